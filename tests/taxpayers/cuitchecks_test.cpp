/*
 * Tests three CUIT checks against the scripted UI and a taxpayer table. PCUIT_MOD gives a verdict
 * and a message for each number in a table of cases. PCUITREPE_MOD looks a CUIT up among the
 * stored taxpayers. PCONTROLREGIS_MOD searches for a registration held by another taxpayer. Each
 * output argument starts at a value outside 0 and 1, so a routine that leaves it unset fails.
 */
#include "taxpayers/checks/cuitchecks.h"
#include "tests/taxpayers/taxdb.h"

using namespace taxtest;

namespace {

// These are the exact texts the check shows; each case compares the whole text, not a part.
const QString kLength = QStringLiteral("Cantidad de Digitos de Cuit Invalidos - Verifique.!!!!!!");
const QString kBody = QStringLiteral("CUIT Erronea - Verifique Por Favor......!!!!!!!");
const QString kDigit = QStringLiteral("Digito Verificador Erroneo - Verifique.....!!!!");

}  // namespace

TEST_F(TaxTest, CheckDigitOfCuits) {
    struct Case {
        long long cuit;
        int16_t valid;
        QString message;  // empty: none shown
    };
    // Each case gives the expected validity flag and, if any, the message; the comments say which
    // part of the CUIT is wrong.
    const Case cases[] = {
        {20123456786, 1, {}},       // a natural person
        {27000000006, 1, {}},
        {30712345671, 1, {}},       // a legal person
        {20123456780, 0, kDigit},   // only the check digit wrong
        {20100000130, 1, {}},       // remainder 0: check digit 0
        {20100000131, 0, kDigit},
        {20100000076, 1, {}},       // remainder 5: check digit 6
        // Check digit 10 with prefix 20: the CUIT is expected with prefix 23
        // and the digit recomputed; with 20, whatever its last digit, the body is wrong.
        {20100000051, 0, kBody},
        {20100000059, 0, kBody},
        {23100000059, 1, {}},
        // Second digit already 3 and check digit 10: the expected CUIT ends in 1.
        {23100000131, 1, {}},
        {23100000130, 0, kDigit},
        {20000000001, 1, {}},       // the smallest number that reaches the check
        {20000000000, 0, kDigit},
        {19999999999, 0, kLength},
        {0, 0, kLength},
        {-20123456786, 0, kLength},
        {120123456786, 0, kLength}, // more than eleven digits
    };
    for (const Case& c : cases) {
        // Scripting the message first makes ScriptedUi fail on any other prompt. With nothing
        // scripted, any message fails the test at once.
        if (!c.message.isEmpty()) ui.expectMessage(c.message);
        // Messages are counted from just before the call, so each case checks only what it showed
        // itself.
        size_t before = ui.messages().size();
        zq::Currency v = cuit(c.cuit);
        // 7 is neither 0 nor 1, so a flag left unset fails.
        int16_t valid = 7;
        PCUIT_MOD::Execute(v, valid);
        EXPECT_EQ(valid, c.valid) << c.cuit;
        auto shown = ui.messages();
        ASSERT_EQ(shown.size() - before, c.message.isEmpty() ? 0u : 1u) << c.cuit;
        if (!c.message.isEmpty()) {
            EXPECT_EQ(shown.back().text, c.message) << c.cuit;
            EXPECT_EQ(shown.back().icon, zq::MsgIcon::Information);
            EXPECT_TRUE(shown.back().title.isEmpty()) << "no title of its own";
        }
        // The CUIT is passed by reference and must come back unchanged.
        EXPECT_EQ(v, cuit(c.cuit)) << "the CUIT is not changed";
    }
}

TEST_F(TaxTest, DuplicateCuitIsOneSeek) {
    zq::Currency c = cuit(20123456786);
    // 9 is a sentinel, so the first call must set the flag itself.
    int16_t exists = 9;
    PCUITREPE_MOD::Execute(c, exists);
    EXPECT_EQ(exists, 0) << "an empty IBMAE";
    data.addTaxpayer(20123456786, "PEREZ JUAN");
    data.addTaxpayer(27000000006, "GOMEZ ANA");
    PCUITREPE_MOD::Execute(c, exists);
    EXPECT_EQ(exists, 1);
    zq::Currency between = cuit(23100000059);
    // 23100000059 sorts between the two stored CUITs, so the seek stops on 27000000006, which
    // differs.
    PCUITREPE_MOD::Execute(between, exists);
    EXPECT_EQ(exists, 0) << "the seek lands on the next CUIT, which differs";
    zq::Currency above = cuit(30712345671);
    PCUITREPE_MOD::Execute(above, exists);
    // The CUIT lies past the last one stored, so the seek finds no row.
    EXPECT_EQ(exists, 0);
}

TEST_F(TaxTest, RegistrationNumberHeldByAnotherTaxpayer) {
    zq::Currency own = cuit(20123456786);
    struct Case {
        QString letter;
        int16_t mop;
        int32_t reg;
        int16_t duplicate;
        const char* why;
    };
    auto run = [&](const Case& c) {
        QString letter = c.letter;
        // dup starts at 9, so each run shows that the routine set it.
        int16_t mop = c.mop, dup = 9;
        int32_t reg = c.reg;
        PCONTROLREGIS_MOD::Execute(own, letter, mop, reg, dup);
        EXPECT_EQ(dup, c.duplicate) << c.why;
    };
    run({"A", 1, 4521, 0, "an empty IBMAE"});
    // The arguments after the name are the letter, the middle number and the registration number,
    // in the order the cases give them.
    data.addTaxpayer(20123456786, "PEREZ JUAN", "A", 1, 4521);   // the taxpayer itself
    data.addTaxpayer(27000000006, "GOMEZ ANA", "B ", 2, 100);    // stored with a trailing blank
    data.addTaxpayer(30712345671, "SUR SA", "c", 3, 77);         // stored in lower case
    data.addTaxpayer(20100000076, "DIAZ LUIS", {}, 0, 0);       // Null letter
    // Trailing blanks are ignored on both sides, while leading blanks and letter case count. The
    // taxpayer's own CUIT is excluded, and an empty letter with zero numbers matches the row
    // stored with a Null letter.
    const Case cases[] = {
        {"A", 1, 4521, 0, "its own row never counts"},
        {"B", 2, 100, 1, "a trailing blank of the stored letter does not count"},
        {"B  ", 2, 100, 1, "nor one of the letter asked"},
        {" B", 2, 100, 0, "a leading blank counts"},
        {"b", 2, 100, 0, "letter case counts"},
        {"C", 3, 77, 0, "a lower-case letter does not match its capital"},
        {"c", 3, 77, 1, ""},
        {"B", 2, 101, 0, "another number"},
        {"B", 1, 100, 0, "another middle part"},
        {"", 0, 0, 1, "an empty number matches a Null one"},
    };
    for (const Case& c : cases) run(c);
}
