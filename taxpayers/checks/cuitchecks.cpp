/*
 * Checks CUITs for the taxpayer forms. checkCuit splits the amount into eleven digits and weighs
 * the first ten. It rebuilds the number the computed check digit asks for and compares it with the
 * input to choose one of four verdicts. PCUIT_MOD maps the verdict to Valid and at most one
 * message. PCUITREPE_MOD makes one equality seek on IBMAE by IIBMAE, while PCONTROLREGIS_MOD reads
 * IBMAE in full; both only read, and both close their recordset before returning.
 */
#include "taxpayers/checks/cuitchecks.h"

#include "runtime/data/procframe.h"
#include "runtime/ui/uiservices.h"

#include <array>

namespace {

const QString kTable = QStringLiteral("IBMAE");
const QString kIndex = QStringLiteral("IIBMAE");

constexpr int64_t kSmallest = 20'000'000'000LL;
constexpr int64_t kLargest = 99'999'999'999LL;

QString withoutTrailingBlanks(QString s) {
    while (s.endsWith(u' ')) s.chop(1);
    return s;
}

// The check digit of a weighted sum: 0 for remainder 0, otherwise 11 - r.
int checkDigitOf(int sum) {
    // The remainder of sum divided by 11; sum is never negative, since digits and weights are not.
    // For example, sum 148 gives 148 - 143 = 5 and check digit 6.
    int r = sum - 11 * (sum / 11);
    // Remainder 1 gives 10, which checkCuit handles itself.
    return r == 0 ? 0 : 11 - r;
}

}  // namespace

namespace taxpayers {

CuitVerdict checkCuit(const zq::Currency& cuit) {
    // Anything outside 20,000,000,000 to 99,999,999,999 is reported as TooShort, values above the
    // range included.
    if (cuit < zq::Currency::fromInt(kSmallest) || cuit > zq::Currency::fromInt(kLargest)) return CuitVerdict::TooShort;
    int64_t whole = cuit.wholePart();
    std::array<int, 11> d{};
    // Fills d from the right, so d[0] is the first digit. The range check ensures the number has
    // exactly eleven.
    for (int i = 10; i >= 0; --i) {
        d[static_cast<size_t>(i)] = static_cast<int>(whole % 10);
        whole /= 10;
    }
    static constexpr std::array<int, 10> kWeights{5, 4, 3, 2, 7, 6, 5, 4, 3, 2};
    // For 20-12345678-?, the digits 2,0,1,2,3,4,5,6,7,8 weigh to 10+0+3+4+21+24+25+24+21+16 = 148.
    // The check digit is then 6, so 20123456786 is Valid.
    int sum = 0;
    for (size_t i = 0; i < kWeights.size(); ++i) sum += kWeights[i] * d[i];
    int c = checkDigitOf(sum);
    std::array<int, 11> expected = d;
    if (c == 10) {
        // The prefix must then have 3 as its second digit.
        sum = sum - 4 * d[1] + 12;
        c = checkDigitOf(sum);
        expected[1] = 3;
    }
    // With the second digit already 3 the digit comes out 10 again; the
    // expected CUIT then ends in its first figure, 1.
    expected[10] = c == 10 ? 1 : c;
    int64_t expectedNumber = 0;
    for (int x : expected) expectedNumber = expectedNumber * 10 + x;
    // On a mismatch the first ten digits decide. Any difference there, including a prefix forced
    // to a second digit of 3, is WrongBody; otherwise only the check digit differs.
    if (zq::Currency::fromInt(expectedNumber) == cuit) return CuitVerdict::Valid;
    for (size_t i = 0; i < 10; ++i)
        if (expected[i] != d[i]) return CuitVerdict::WrongBody;
    return CuitVerdict::WrongDigit;
}

}  // namespace taxpayers

namespace PCUIT_MOD {

void Execute(zq::Currency& IbCuit, int16_t& Valid) {
    zq::ProcedureEnd end;
    // Valid starts at 0, so every verdict but Valid leaves it 0.
    Valid = 0;
    QString text;
    switch (taxpayers::checkCuit(IbCuit)) {
    case taxpayers::CuitVerdict::Valid: Valid = 1; break;
    case taxpayers::CuitVerdict::TooShort:
        text = QStringLiteral("Cantidad de Digitos de Cuit Invalidos - Verifique.!!!!!!");
        break;
    case taxpayers::CuitVerdict::WrongBody: text = QStringLiteral("CUIT Erronea - Verifique Por Favor......!!!!!!!"); break;
    case taxpayers::CuitVerdict::WrongDigit: text = QStringLiteral("Digito Verificador Erroneo - Verifique.....!!!!"); break;
    }
    // Only the Valid case leaves text empty, so each failing verdict shows exactly one message.
    if (!text.isEmpty()) zq::msgBox(text, zq::MsgButtons::Ok, zq::MsgIcon::Information);
}

}  // namespace PCUIT_MOD

namespace PCUITREPE_MOD {

void Execute(zq::Currency& IbCuit, int16_t& Exists) {
    zq::ProcedureEnd end;
    Exists = 0;
    zq::TableRecordset rs = zq::openForReading(kTable, kIndex);
    // One equality seek on the CUIT through IIBMAE; Exists stays 0 when the seek fails.
    if (rs.seek(zq::Seek::Eq, {zq::Value(IbCuit)})) Exists = 1;
    rs.close();
}

}  // namespace PCUITREPE_MOD

namespace PCONTROLREGIS_MOD {

void Execute(zq::Currency& IbCuit, QString& IbLetra, int16_t& IbMop, int32_t& IbReg, int16_t& Duplicate) {
    zq::ProcedureEnd end;
    Duplicate = 0;
    // The argument's trailing blanks are cut once, before the scan.
    const QString letter = withoutTrailingBlanks(IbLetra);
    zq::TableRecordset rs = zq::openForReading(kTable, kIndex);
    // Reads every row with no seek, and goes on after a match, so Duplicate only ever moves from 0
    // to 1.
    for (; !rs.eof(); rs.moveNext()) {
        // Rows of the taxpayer's own CUIT are skipped, so a taxpayer being edited never matches
        // its own registration.
        if (rs.currency("IbCuit") == IbCuit) continue;
        if (rs.longValue("IbReg") != IbReg || rs.integer("IbMop") != IbMop) continue;
        // Letter case and leading blanks count.
        if (withoutTrailingBlanks(rs.text("IbLetra")) == letter) Duplicate = 1;
    }
    rs.close();
}

}  // namespace PCONTROLREGIS_MOD
