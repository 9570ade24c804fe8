// The amount in words: both lines compared whole, trailing blanks included.

#include "output/form/amountwords.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct WordsCase {
    const char* amount;  // money text, up to 4 decimals
    std::string line1;
    std::string line2;
};

// A text that does not parse records a non-fatal failure and yields a default Currency, so the
// rest of the case list still runs.
zq::Currency money(const char* text) {
    auto c = zq::Currency::parse(QString::fromLatin1(text));
    if (!c) ADD_FAILURE() << "bad amount " << text;
    return c.value_or(zq::Currency());
}

// Both lines are compared as std::string, so a lost or extra trailing blank fails; SCOPED_TRACE
// tags each failure with its amount.
void expectWords(const std::vector<WordsCase>& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.amount);
        // Both outputs start with text no case expects, so a line the routine leaves unwritten
        // fails instead of passing on an empty value.
        QString l1 = QStringLiteral("stale 1"), l2 = QStringLiteral("stale 2");
        PPESOS_MOD::Execute(money(c.amount), l1, l2);
        EXPECT_EQ(l1.toStdString(), c.line1);
        EXPECT_EQ(l2.toStdString(), c.line2);
    }
}

// The cases pin these rules: a final 1 reads UNO but UN before MIL or MILLON (21 gives VEINTIUNO,
// 21000 VEINTIUN MIL); 100 alone is CIEN, with more after it CIENTO; the sign is never written;
// 10.005 gives 01 cents but -10.005 gives 00, so halves round the signed amount upward before the
// sign is dropped.
TEST(AmountInWords, TheDocumentedCases) {
    expectWords({
        {"0", " CERO CON 00/100", " "},
        {"0.05", " CERO CON 05/100", " "},
        {"1", " UNO CON 00/100", " "},
        {"15", " QUINCE CON 00/100", " "},
        {"21", " VEINTIUNO CON 00/100", " "},
        {"31", " TREINTA Y UNO CON 00/100", " "},
        {"100", " CIEN CON 00/100", " "},
        {"101", " CIENTO UNO CON 00/100", " "},
        {"121", " CIENTO VEINTIUNO CON 00/100", " "},
        {"999", " NOVECIENTOS NOVENTA Y NUEVE CON 00/100", " "},
        {"1000", " UN MIL CON 00/100", " "},
        {"1001", " UN MIL UNO CON 00/100", " "},
        {"1100", " UN MIL CIEN CON 00/100", " "},
        {"21000", " VEINTIUN MIL CON 00/100", " "},
        {"31000", " TREINTA Y UN MIL CON 00/100", " "},
        {"101000", " CIENTO UN MIL CON 00/100", " "},
        {"1000000", " UN MILLON CON 00/100", " "},
        {"1000001", " UN MILLON UNO CON 00/100", " "},
        {"1001000", " UN MILLON UN MIL CON 00/100", " "},
        {"2000000.50", " DOS MILLONES CON 50/100", " "},
        {"21021021.21", " VEINTIUN MILLONES VEINTIUN MIL VEINTIUNO CON 21/100", " "},
        {"100000000", " CIEN MILLONES CON 00/100", " "},
        {"1077477", " UN MILLON SETENTA Y SIETE MIL CUATROCIENTOS SETENTA Y SIETE CON", " 00/100"},
        {"777777777.77", " SETECIENTOS SETENTA Y SIETE MILLONES SETECIENTOS SETENTA Y SIETE",
         " MIL SETECIENTOS SETENTA Y SIETE CON 77/100"},
        {"777021400", " SETECIENTOS SETENTA Y SIETE MILLONES VEINTIUN MIL CUATROCIENTOS  ", " CON 00/100"},
        {"-1234.56", " UN MIL DOSCIENTOS TREINTA Y CUATRO CON 56/100", " "},
        {"10.005", " DIEZ CON 01/100", " "},
        {"-10.005", " DIEZ CON 00/100", " "},
    });
}

// Below 1000: up to 29 each number is one word, from 31 tens and units are joined by Y, and whole
// tens or hundreds have nothing after them.
TEST(AmountInWords, UnitsGroup) {
    expectWords({
        {"0.99", " CERO CON 99/100", " "},
        {"7", " SIETE CON 00/100", " "},
        {"10", " DIEZ CON 00/100", " "},
        {"11", " ONCE CON 00/100", " "},
        {"16", " DIECISEIS CON 00/100", " "},
        {"19", " DIECINUEVE CON 00/100", " "},
        {"20", " VEINTE CON 00/100", " "},
        {"22", " VEINTIDOS CON 00/100", " "},
        {"29", " VEINTINUEVE CON 00/100", " "},
        {"30", " TREINTA CON 00/100", " "},
        {"45", " CUARENTA Y CINCO CON 00/100", " "},
        {"90", " NOVENTA CON 00/100", " "},
        {"110", " CIENTO DIEZ CON 00/100", " "},
        {"200", " DOSCIENTOS CON 00/100", " "},
        {"501", " QUINIENTOS UNO CON 00/100", " "},
        {"680.10", " SEISCIENTOS OCHENTA CON 10/100", " "},
    });
}

// MILLON is singular only when the millions group is exactly 1; 101000000 and 201000000 keep UN
// but take MILLONES.
TEST(AmountInWords, ThousandsAndMillionsGroups) {
    expectWords({
        {"2000", " DOS MIL CON 00/100", " "},
        {"11000", " ONCE MIL CON 00/100", " "},
        {"100000", " CIEN MIL CON 00/100", " "},
        {"121000", " CIENTO VEINTIUN MIL CON 00/100", " "},
        {"2000000", " DOS MILLONES CON 00/100", " "},
        {"11000000", " ONCE MILLONES CON 00/100", " "},
        {"21000000", " VEINTIUN MILLONES CON 00/100", " "},
        {"101000000", " CIENTO UN MILLONES CON 00/100", " "},
        {"201000000", " DOSCIENTOS UN MILLONES CON 00/100", " "},
        // Empty groups between full ones leave no trace.
        {"5000005", " CINCO MILLONES CINCO CON 00/100", " "},
        {"1000100", " UN MILLON CIEN CON 00/100", " "},
        {"300000001", " TRESCIENTOS MILLONES UNO CON 00/100", " "},
        {"40010000", " CUARENTA MILLONES DIEZ MIL CON 00/100", " "},
    });
}

// Rounding can carry into a higher group: 999.995 rounds to 1000.00 and reads UN MIL. Negatives
// round the same way upward: -0.005 becomes 0.00, -0.006 becomes -0.01 and prints 01.
TEST(AmountInWords, HalfCentsAndNegatives) {
    expectWords({
        {"0.005", " CERO CON 01/100", " "},
        {"0.0049", " CERO CON 00/100", " "},
        {"0.995", " UNO CON 00/100", " "},
        {"999.995", " UN MIL CON 00/100", " "},
        {"-0.004", " CERO CON 00/100", " "},
        {"-0.005", " CERO CON 00/100", " "},
        {"-0.006", " CERO CON 01/100", " "},
        {"-5", " CINCO CON 00/100", " "},
        {"-21", " VEINTIUNO CON 00/100", " "},
        {"-100", " CIEN CON 00/100", " "},
        {"-21000", " VEINTIUN MIL CON 00/100", " "},
        {"-100000", " CIEN MIL CON 00/100", " "},
        {"-1000000", " UN MILLON CON 00/100", " "},
        {"-10000000.25", " DIEZ MILLONES CON 25/100", " "},
        {"-99999999.00", " NOVENTA Y NUEVE MILLONES NOVECIENTOS NOVENTA Y NUEVE MIL",
         " NOVECIENTOS NOVENTA Y NUEVE CON 00/100"},
        // Below the range the same rule holds.
        {"-100000000", " CIEN MILLONES CON 00/100", " "},
        {"-1000000000", " UN MIL MILLONES CON 00/100", " "},
    });
}

TEST(AmountInWords, LineBreaks) {
    expectWords({
        // "CON" ends line 1 at exactly 65 characters; the cents go on.
        {"999999", " NOVECIENTOS NOVENTA Y NUEVE MIL NOVECIENTOS NOVENTA Y NUEVE CON", " 00/100"},
        // Exactly 65 before "MIL", at the top of the documented range.
        {"999999999.99", " NOVECIENTOS NOVENTA Y NUEVE MILLONES NOVECIENTOS NOVENTA Y NUEVE",
         " MIL NOVECIENTOS NOVENTA Y NUEVE CON 99/100"},
        // Line 1 stops at 57 characters when the next word would make it 69.
        {"99999999", " NOVENTA Y NUEVE MILLONES NOVECIENTOS NOVENTA Y NUEVE MIL",
         " NOVECIENTOS NOVENTA Y NUEVE CON 00/100"},
    });
    // trimmed() drops the leading blank and any trailing padding, such as the two blanks after
    // CUATROCIENTOS for 777021400; the +1 counts the leading blank back in.
    for (const char* a : {"999999", "999999999.99", "99999999", "777021400", "1077477"}) {
        QString l1, l2;
        PPESOS_MOD::Execute(money(a), l1, l2);
        EXPECT_LE(l1.trimmed().size() + 1, PPESOS_MOD::LineWidth) << a;
    }
}

TEST(AmountInWords, WordsThatNeedAThirdLineGoOnInLine2) {
    // Line 2 would need 66 characters: all of it stays there, nothing is lost.
    expectWords({
        {"354454444", " TRESCIENTOS CINCUENTA Y CUATRO MILLONES CUATROCIENTOS",
         " CINCUENTA Y CUATRO MIL CUATROCIENTOS CUARENTA Y CUATRO CON 00/100"},
        {"1354454444.44", " UN MIL TRESCIENTOS CINCUENTA Y CUATRO MILLONES CUATROCIENTOS",
         " CINCUENTA Y CUATRO MIL CUATROCIENTOS CUARENTA Y CUATRO CON 44/100"},
    });
}

// Past 999 millions the millions group reads as thousands of millions (2500000000: DOS MIL
// QUINIENTOS MILLONES), and a trillion as BILLON, singular only for exactly one.
TEST(AmountInWords, BeyondNineHundredNinetyNineMillions) {
    const std::string max2 =
        " DOSCIENTOS TRES MILLONES SEISCIENTOS OCHENTA Y CINCO MIL CUATROCIENTOS SETENTA Y SIETE CON 58/100";
    expectWords({
        {"999999999.995", " UN MIL MILLONES CON 00/100", " "},
        {"1000000000", " UN MIL MILLONES CON 00/100", " "},
        {"1001000000", " UN MIL UN MILLONES CON 00/100", " "},
        {"2500000000", " DOS MIL QUINIENTOS MILLONES CON 00/100", " "},
        {"21000000000", " VEINTIUN MIL MILLONES CON 00/100", " "},
        {"100000000001.10", " CIEN MIL MILLONES UNO CON 10/100", " "},
        {"1000000000000", " UN BILLON CON 00/100", " "},
        {"2000000000000", " DOS BILLONES CON 00/100", " "},
        {"1000001000000", " UN BILLON UN MILLON CON 00/100", " "},
        {"1001000000000", " UN BILLON UN MIL MILLONES CON 00/100", " "},
        {"-21000000000000", " VEINTIUN BILLONES CON 00/100", " "},
        {"922337203685477.5807", " NOVECIENTOS VEINTIDOS BILLONES TRESCIENTOS TREINTA Y SIETE MIL", max2},
        {"-922337203685477.5808", " NOVECIENTOS VEINTIDOS BILLONES TRESCIENTOS TREINTA Y SIETE MIL", max2},
    });
}

// One group on its own: what the routine does not write keeps the value
// passed in.
struct GroupCase {
    // Three characters of one group; a blank or a minus stands where there is no digit.
    const char* group;
    // Which group: in these cases 1 writes MILLON or MILLONES, 2 writes MIL, and 3 leaves the
    // scale as the caller passed it.
    int16_t number;
    // H, T or S expected means the routine left that value alone; a single blank means it cleared
    // it.
    std::string hundreds, tens, units, scale;
    int hundredsLength, tensLength, unitsLength, scaleLength;
};

// A blank or minus position leaves its hundreds or tens untouched ("-12", " -1"), while a 0 digit
// clears them ("001"). A lone units 1 reads UN in groups 1 and 2. In "021" the tens word takes the
// unit, VEINTIUNO in group 3 and VEINTIUN in group 2. An all-zero group clears every part, the
// scale included.
TEST(GroupWords, WritesOnlyWhatItsCharactersAsk) {
    const std::string H = "h?", T = "t?", S = "s?";  // the caller's values, length 9
    const std::vector<GroupCase> cases = {
        {"   ", 1, H, T, " ", " ", 9, 9, 0, 0},
        {"  -", 2, H, T, " ", " ", 9, 9, 0, 0},
        {" -5", 3, H, T, "CINCO", S, 9, 9, 5, 9},
        {"-12", 1, H, "DOCE", " ", "MILLONES", 9, 4, 0, 8},
        {"  1", 1, H, T, "UN", "MILLON", 9, 9, 2, 6},
        {" -1", 2, H, T, "UN", "MIL", 9, 9, 2, 3},
        {"001", 1, " ", " ", "UN", "MILLON", 0, 0, 2, 6},
        {"021", 3, " ", "VEINTIUNO", " ", S, 0, 9, 0, 9},
        {"021", 2, " ", "VEINTIUN", " ", "MIL", 0, 8, 0, 3},
        {"000", 2, " ", " ", " ", " ", 0, 0, 0, 0},
        {"000", 1, " ", " ", " ", " ", 0, 0, 0, 0},
        {"100", 3, "CIEN", " ", " ", S, 4, 0, 0, 9},
        {"130", 2, "CIENTO", "TREINTA", " ", "MIL", 6, 7, 0, 3},
        {"436", 1, "CUATROCIENTOS", "TREINTA Y", "SEIS", "MILLONES", 13, 9, 4, 8},
        {"-99", 1, H, "NOVENTA Y", "NUEVE", "MILLONES", 9, 9, 5, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("group '") + c.group + "' number " + std::to_string(c.number));
        QString h = QString::fromStdString(H), t = QString::fromStdString(T), u = QStringLiteral("u?"),
                s = QString::fromStdString(S);
        // Lengths start at 9, so a length the routine does not write reads back as 9; every case
        // here expects the units written.
        int16_t hl = 9, tl = 9, ul = 9, sl = 9;
        PLETRA1_MOD::Execute(QString::fromLatin1(c.group), h, t, u, s, c.number, hl, tl, ul, sl);
        EXPECT_EQ(h.toStdString(), c.hundreds);
        EXPECT_EQ(t.toStdString(), c.tens);
        EXPECT_EQ(u.toStdString(), c.units);
        EXPECT_EQ(s.toStdString(), c.scale);
        EXPECT_EQ(hl, c.hundredsLength);
        EXPECT_EQ(tl, c.tensLength);
        EXPECT_EQ(ul, c.unitsLength);
        EXPECT_EQ(sl, c.scaleLength);
    }
}

}  // namespace
