/*
 * Holds the helpers that turn a CBU into its parts, the fixed table from CBU bank codes to agent
 * codes, and the lookup of an agent's name. decomposeCbu reads fragments through cbuNumber, which
 * skips blanks and stops at the first other character. The agent code that PTRAEBANCO returns is
 * the kind of key PTRAEAGENTE looks up in AGENTES.
 */
#include "subrecords/banks.h"

#include "runtime/data/procframe.h"
#include "runtime/forms/appcontext.h"

#include <iterator>

namespace subrecords {

namespace {

// Only trailing spaces are removed; tabs and leading spaces stay.
QString rtrim(QString s) {
    while (s.endsWith(u' ')) s.chop(1);
    return s;
}

bool isBlank(QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }

}  // namespace

int64_t cbuNumber(const QString& fragment, int maxDigits) {
    int64_t n = 0;
    int digits = 0;
    for (QChar c : fragment) {
        if (isBlank(c)) continue;
        // Digits accumulate until another character or until maxDigits digits are read: " 12a3"
        // gives 12, and "12345" with maxDigits 3 gives 123.
        if (c < u'0' || c > u'9' || digits >= maxDigits) break;
        n = n * 10 + (c.unicode() - u'0');
        ++digits;
    }
    return n;
}

CbuParts decomposeCbu(const QString& cbu) {
    CbuParts p;
    // The account is read from the CBU as typed, but the bank code and type digit from the trimmed
    // text, and only when the CBU is not all spaces; a blank CBU leaves both 0.
    p.account = zq::Currency::fromInt(cbuNumber(cbu.mid(8, 13)));
    QString trimmed = cbu.trimmed();
    if (!rtrim(cbu).isEmpty()) {
        p.bankCode = static_cast<int16_t>(cbuNumber(trimmed.left(3), 3));
        p.typeDigit = static_cast<int16_t>(cbuNumber(trimmed.mid(8, 1), 1));
    }
    return p;
}

}  // namespace subrecords

namespace PTRAEBANCO_MOD {

namespace {

struct Bank {
    int16_t code;
    const char* agent;
};

// There is no bank of agent "AR-010".
const Bank kBanks[] = {
    {265, "AR-001"}, {191, "AR-002"}, {7, "AR-003"},   {72, "AR-004"},  {15, "AR-005"},
    {17, "AR-006"},  {44, "AR-007"},  {34, "AR-008"},  {11, "AR-009"},  {285, "AR-011"},
    {1, "AR-012"},   {389, "AR-013"}, {150, "AR-014"},
};

}  // namespace

void Execute(int16_t& BankCode, QString& AGAgente, int16_t& Found) {
    zq::ProcedureEnd end;
    AGAgente.clear();
    Found = 0;
    // A linear scan that returns on the first matching code.
    for (const Bank& b : kBanks)
        if (b.code == BankCode) {
            AGAgente = QString::fromLatin1(b.agent);
            Found = 1;
            return;
        }
}

}  // namespace PTRAEBANCO_MOD

namespace PTRAEAGENTE_MOD {

void Execute(QString& AGAgente, QString& AGNombre) {
    zq::ProcedureEnd end;
    zq::TableRecordset rs = zq::openForReading(QStringLiteral("AGENTES"), QStringLiteral("IAGENTES"));
    // A seek at or after the code can land on a different agent; the comparison, with trailing
    // spaces ignored, keeps the name only for an exact match.
    bool found = rs.seek(zq::Seek::Ge, {zq::Value(AGAgente)});
    zq::app().db.idle();
    if (found && subrecords::rtrim(AGAgente) == subrecords::rtrim(rs.text("AGAgente"))) AGNombre = rs.text("AGNombre");
    rs.close();
}

}  // namespace PTRAEAGENTE_MOD
