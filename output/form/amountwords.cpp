#include "output/form/amountwords.h"

#include "runtime/data/procframe.h"
#include "runtime/format/numbers.h"

#include <array>

namespace {

const QString kBlank = QStringLiteral(" ");

// A character of the number text compared as the program compares it:
// trailing blanks removed, so a blank is an empty text.
QString charAt(const QString& text, qsizetype i) {
    QString c = text.mid(i, 1);
    return c == kBlank ? QString() : c;
}

bool isNonZeroDigit(const QString& c) { return c.size() == 1 && c[0] >= u'1' && c[0] <= u'9'; }
bool isDigit(const QString& c) { return c.size() == 1 && c[0] >= u'0' && c[0] <= u'9'; }

void setWord(QString& word, int16_t& length, const QString& text) {
    word = text;
    length = text == kBlank ? 0 : static_cast<int16_t>(text.size());
}

QString trimmedRight(const QString& s) {
    qsizetype n = s.size();
    while (n > 0 && s[n - 1] == u' ') --n;
    return s.left(n);
}

// One slot of the amount's words: its text and its length (0 for an empty
// slot, whose text is a blank or nothing).
struct Slot {
    QString text;
    int16_t length = 0;
};

// The number text holds five groups of three digits, from the left:
// 10^12 (billions), thousands of millions, millions, thousands and units,
// then the point and two cents characters.
constexpr int kGroups = 5;
constexpr int kNumberWidth = kGroups * 3 + 3;
constexpr int kSlots = kGroups * 4 - 1 + 2;  // the units group has no scale word; then "CON" and the cents

// Appends the slot to the line: trailing blanks removed, one blank, the text.
void place(QString& line, const Slot& slot) { line = trimmedRight(line) + kBlank + slot.text; }

}  // namespace

namespace PLETRA1_MOD {

void Execute(const QString& Group, QString& HundredsWord, QString& TensWord, QString& UnitsWord,
             QString& ScaleWord, const int16_t& GroupNumber, int16_t& HundredsLength,
             int16_t& TensLength, int16_t& UnitsLength, int16_t& ScaleLength) {
    zq::ProcedureEnd end;
    const QString h = charAt(Group, 0), t = charAt(Group, 1), u = charAt(Group, 2);
    const bool unitsGroup = GroupNumber == 3;

    // Hundreds.
    static const std::array<const char*, 10> hundreds = {
        " ", "CIENTO", "DOSCIENTOS", "TRESCIENTOS", "CUATROCIENTOS",
        "QUINIENTOS", "SEISCIENTOS", "SETECIENTOS", "OCHOCIENTOS", "NOVECIENTOS"};
    if (isDigit(h)) {
        const int d = h[0].digitValue();
        if (d == 1 && t == u"0" && u == u"0") setWord(HundredsWord, HundredsLength, QStringLiteral("CIEN"));
        else setWord(HundredsWord, HundredsLength, QString::fromLatin1(hundreds[d]));
    }

    // Ten to nineteen.
    static const std::array<const char*, 10> teens = {
        "DIEZ", "ONCE", "DOCE", "TRECE", "CATORCE",
        "QUINCE", "DIECISEIS", "DIECISIETE", "DIECIOCHO", "DIECINUEVE"};
    if (t == u"1" && isDigit(u)) setWord(TensWord, TensLength, QString::fromLatin1(teens[u[0].digitValue()]));

    setWord(UnitsWord, UnitsLength, kBlank);

    // Twenty to twenty-nine.
    static const std::array<const char*, 10> twenties = {
        "VEINTE", "VEINTIUNO", "VEINTIDOS", "VEINTITRES", "VEINTICUATRO",
        "VEINTICINCO", "VEINTISEIS", "VEINTISIETE", "VEINTIOCHO", "VEINTINUEVE"};
    if (t == u"2" && isDigit(u)) {
        const int d = u[0].digitValue();
        if (d == 1 && !unitsGroup) setWord(TensWord, TensLength, QStringLiteral("VEINTIUN"));
        else setWord(TensWord, TensLength, QString::fromLatin1(twenties[d]));
    }

    // Thirty to ninety, with " Y" when units follow.
    static const std::array<const char*, 10> tens = {
        "", "", "", "TREINTA", "CUARENTA", "CINCUENTA", "SESENTA", "SETENTA", "OCHENTA", "NOVENTA"};
    if (isDigit(t) && t[0].digitValue() >= 3) {
        QString word = QString::fromLatin1(tens[t[0].digitValue()]);
        if (u != u"0") word += QStringLiteral(" Y");
        setWord(TensWord, TensLength, word);
    }
    if (t == u"0") setWord(TensWord, TensLength, kBlank);

    // Units.
    static const std::array<const char*, 10> units = {
        " ", "UNO", "DOS", "TRES", "CUATRO", "CINCO", "SEIS", "SIETE", "OCHO", "NUEVE"};
    if (isNonZeroDigit(u)) {
        const int d = u[0].digitValue();
        if (d == 1 && !unitsGroup) setWord(UnitsWord, UnitsLength, QStringLiteral("UN"));
        else setWord(UnitsWord, UnitsLength, QString::fromLatin1(units[d]));
    }
    if (u == u"0" || t == u"1" || t == u"2") setWord(UnitsWord, UnitsLength, kBlank);

    const bool anyWord = isNonZeroDigit(h) || isNonZeroDigit(t) || isNonZeroDigit(u);
    if (GroupNumber == 1) {
        const bool one = !isNonZeroDigit(h) && !isNonZeroDigit(t) && u == u"1";
        setWord(ScaleWord, ScaleLength, one ? QStringLiteral("MILLON") : QStringLiteral("MILLONES"));
        if (!anyWord) setWord(ScaleWord, ScaleLength, kBlank);
    } else if (GroupNumber == 2) {
        setWord(ScaleWord, ScaleLength, anyWord ? QStringLiteral("MIL") : kBlank);
    }
}

}  // namespace PLETRA1_MOD

namespace PPESOS_MOD {

void Execute(const zq::Currency& Amount, QString& Line1, QString& Line2) {
    zq::ProcedureEnd end;
    Line1 = kBlank;
    Line2 = kBlank;
    std::array<Slot, kSlots> words{};

    // Rounded to cents half up first, then read without its sign. The number
    // text is wide enough for every money value, so each group and the
    // cents always stand at the same positions.
    zq::Currency rounded = zq_stdfu_mod::Round(Amount, 2);
    if (rounded < zq::Currency()) rounded = -rounded;
    const QString number = zq_stdfu_mod::StrNumber(zq::Value(rounded), kNumberWidth, 2);

    // Slots 4 per group (hundreds, tens, units, scale), from the billions
    // down to the units group, whose fourth slot is "CON"; then the cents.
    auto group = [&](int g, int16_t groupNumber) {
        Slot* s = &words[static_cast<size_t>(g) * 4];
        PLETRA1_MOD::Execute(number.mid(g * 3, 3), s[0].text, s[1].text, s[2].text, s[3].text, groupNumber,
                             s[0].length, s[1].length, s[2].length, s[3].length);
        return s;
    };
    Slot* billions = group(0, 1);
    if (billions[3].text == u"MILLON") setWord(billions[3].text, billions[3].length, QStringLiteral("BILLON"));
    else if (billions[3].text == u"MILLONES") setWord(billions[3].text, billions[3].length, QStringLiteral("BILLONES"));
    Slot* thousandMillions = group(1, 2);
    Slot* millions = group(2, 1);
    // "UN MIL MILLONES", "UN MIL UN MILLONES": the thousands of millions
    // share the millions' scale word.
    if (thousandMillions[3].length > 0) setWord(millions[3].text, millions[3].length, QStringLiteral("MILLONES"));
    Slot* thousands = group(3, 2);
    Slot* units = group(4, 3);

    Slot& con = words[kSlots - 2];
    Slot& cents = words[kSlots - 1];
    con = {QStringLiteral("CON"), 3};
    cents.text = trimmedRight(number.mid(kNumberWidth - 2, 2)) + QStringLiteral("/100");
    cents.length = static_cast<int16_t>(cents.text.size());

    if (billions[3].length == 0 && thousandMillions[3].length == 0 && millions[3].length == 0 &&
        thousands[3].length == 0 && units[0].length == 0 && units[1].length == 0 && units[2].length == 0)
        units[2] = {QStringLiteral("CERO"), 4};

    // Line 1 takes the words while its visible text stays within the width
    // and ends before the first word that would pass it; line 2 takes all
    // the rest, so that no word is lost even when it passes the width.
    QString* line = &Line1;
    int first = 0, width = 0;
    const int last = kSlots - 1;
    for (int i = 0; i <= last;) {
        if (words[static_cast<size_t>(i)].length == 0) {
            ++i;
            continue;
        }
        width += words[static_cast<size_t>(i)].length + 1;
        if (i != last && (width <= LineWidth || line == &Line2)) {
            ++i;
            continue;
        }
        if (width > LineWidth && line == &Line1) {
            for (int k = first; k < i; ++k) place(Line1, words[static_cast<size_t>(k)]);
            line = &Line2;
            first = i;
            width = 0;
            continue;  // the slot that did not fit opens line 2
        }
        for (int k = first; k <= last; ++k) place(*line, words[static_cast<size_t>(k)]);
        break;
    }
}

}  // namespace PPESOS_MOD
