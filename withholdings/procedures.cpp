#include "withholdings/procedures.h"

#include "declarations/creation/creation.h"
#include "declarations/creation/declarationkey.h"
#include "declarations/creation/totals.h"
#include "runtime/core/error.h"
#include "runtime/data/procframe.h"
#include "runtime/data/recordaccess.h"
#include "runtime/db/count.h"
#include "runtime/db/database.h"
#include "runtime/db/rowlockset.h"
#include "runtime/errors/handleerror.h"
#include "runtime/forms/appcontext.h"

#include <functional>
#include <limits>
#include <optional>
#include <vector>

namespace withholdings {

namespace {

const KindTable kTables[] = {
    {"IBDJRETEN", "IIBDJRETEN", "DJRETNro", "DJRETImp"},
    {"IBDJPERCEP", "IIBDJPERCEP", "DJPERNro", "DJPERImp"},
    {"IBDJBANCA", "IIBDJBANCA", "DJBANNro", "DJBANImp"},
};

QString name(const char* text) { return QString::fromLatin1(text); }

// The numbering's questions, asked of the engine in statements the
// connection keeps prepared (the numbering runs on every save: opening the
// tables for a seek cost several times the answers). ?1 to ?4 are the
// declaration's key.
//
// Whether the taxpayer has a declaration of the period under any sequence
// (through the declarations' primary index).
const QString& periodSql() {
    static const QString sql =
        QStringLiteral("SELECT 1 FROM IBDJMAE WHERE IbCuit = ?1 AND DJMAno = ?2 AND DJMMes = ?3 LIMIT 1");
    return sql;
}

// The highest item number of the declaration (Null without rows): the
// primary index orders the numbers upwards within the declaration, so the
// engine takes it from the index's last entry of the declaration.
const QString& highestNumberSql(Kind kind) {
    static const auto texts = [] {
        std::vector<QString> v;
        for (const KindTable& t : kTables)
            v.push_back(QStringLiteral("SELECT max(%1) FROM %2 WHERE IbCuit = ?1 AND DJMAno = ?2 AND DJMMes = ?3 AND DJMSec = ?4")
                            .arg(name(t.number), name(t.table)));
        return v;
    }();
    return texts[static_cast<size_t>(kind) - 1];
}

// Both questions in one statement, so one read of the database answers them.
const QString& periodAndHighestSql(Kind kind) {
    static const auto texts = [] {
        std::vector<QString> v;
        for (Kind k : {Kind::Retention, Kind::Perception, Kind::Bank})
            v.push_back(QStringLiteral("SELECT EXISTS (%1), (%2)").arg(periodSql(), highestNumberSql(k)));
        return v;
    }();
    return texts[static_cast<size_t>(kind) - 1];
}

bool periodExists(const zq::Currency& cuit, int16_t year, int16_t month) {
    return zq::mainDb().query(periodSql(), {zq::Value(cuit), zq::Value(year), zq::Value(month)}).recordCount() > 0;
}

// The number after the highest one (Null: none), error 6 when the numbers are used up.
int16_t numberAfter(const zq::Value& highest) {
    const int64_t n = highest.isNull() ? 0 : highest.toLong();
    if (n >= std::numeric_limits<int16_t>::max()) throw zq::Error(zq::err::Overflow, QStringLiteral("Desbordamiento"));
    return static_cast<int16_t>(n + 1);
}

using Fill = std::function<void(zq::TableRecordset&)>;

// The row under the declaration's next number, the period added first when
// missing; the declaration's master row locked, then the number found, the
// row inserted and the totals written in one transaction (with the period). A number another
// user took meanwhile is tried once more. Number := the stored number + 1
// when stored.
bool storeRow(Kind kind, const zq::Currency& cuit, int16_t year, int16_t month, int16_t sequence, const Fill& fill,
              int16_t& Number) {
    const KindTable& t = tableOf(kind);
    zq::ProcedureEnd end;
    bool retriedDuplicate = false;
    for (;;) {
        try {
            // The taxpayer first, outside any transaction: its deletion by
            // another user waits for the store, or the store finds it gone
            // and writes nothing (no declaration comes back for it).
            zq::RowLockSet taxpayer(zq::mainDb());
            declarations::creation::holdTaxpayer(taxpayer, cuit);
            // A missing period is added in the row's transaction: a failed
            // row leaves no period either. The declaration's key is taken
            // exclusive first, outside the transaction: another user adding
            // the same period meanwhile is waited for here, and the master
            // row inside the transaction then needs no lock (a wait for a
            // row while holding the database's write lock could be for ever).
            std::optional<zq::Transaction> period;
            if (!periodExists(cuit, year, month)) {
                zq_stdfu_mod::KeyHold(taxpayer, u"declaracion",
                                      declarations::creation::declarationKey(cuit, year, month, sequence));
                period.emplace(zq::mainDb());
                // Its errors reach the handler below once the transaction is undone.
                declarations::creation::addPeriod(cuit, year, month);
            }
            int16_t number = 0;
            declarations::creation::writeWithTotals(
                cuit, year, month, sequence, {},
                [&] {
                    number = nextNumber(kind, cuit, year, month, sequence);
                    zq::TableRecordset rs = zq::mainDb().openTable(name(t.table));
                    rs.setIndex(name(t.index));
                    rs.addNew();
                    declarations::creation::setDeclarationKey(rs, cuit, year, month, sequence);
                    rs.set(name(t.number), number);
                    fill(rs);
                    rs.update();
                },
                {declarations::creation::setAllSums});
            if (period) period->commit();
            Number = number < std::numeric_limits<int16_t>::max() ? static_cast<int16_t>(number + 1) : number;
            return true;
        } catch (const zq::Error& e) {
            // A number another user took meanwhile: once more with a fresh one.
            if (e.number() == zq::err::DuplicateKey && !retriedDuplicate) {
                retriedDuplicate = true;
                continue;
            }
            ZQ_LOCFU_MOD::HandleError(e);
            return false;
        }
    }
}

// Deletes the row with the full key and writes the declaration's totals:
// the master row's lock, then the row's (waiting while another user holds
// either), then both writes in one transaction.
bool removeRow(Kind kind, const zq::Currency& cuit, int16_t year, int16_t month, int16_t sequence, int16_t number) {
    const KindTable& t = tableOf(kind);
    zq::ProcedureEnd end;
    try {
        zq::TableRecordset rs = zq::mainDb().openTable(name(t.table));
        rs.setIndex(name(t.index));
        const std::vector<zq::Value> key{cuit, year, month, sequence, number};
        const bool stored = rs.seek(zq::Seek::Eq, key);
        zq::mainDb().idle();
        if (!stored) return false;
        bool gone = false;
        declarations::creation::writeWithTotals(
            cuit, year, month, sequence,
            [&](zq::RowLockSet& locks) {
                if (rs.seek(zq::Seek::Eq, key)) zq_stdfu_mod::LockHold(locks, rs);
            },
            [&] {
                // Gone meanwhile (its user deleted it): nothing to delete.
                if (!rs.seek(zq::Seek::Eq, key)) return;
                rs.deleteRow();
                gone = true;
            },
            {declarations::creation::setAllSums});
        return gone;
    } catch (const zq::Error& e) {
        ZQ_LOCFU_MOD::HandleError(e);
        return false;
    }
}

// Whether a stored row of the taxpayer is a duplicate: its fields `equal`
// hold the values (the engine finds those rows) and its field `textField`,
// trailing blanks cut, is exactly `text`; a row of the same year and month
// counts only under the same sequence. `exceptNumber` above 0 leaves out
// that row of the declaration itself.
int16_t findDuplicate(Kind kind, const zq::Currency& cuit, int16_t year, int16_t month, int16_t sequence,
                      std::vector<std::pair<QString, zq::Value>> equal, const char* textField, const QString& text,
                      int16_t exceptNumber = 0) {
    const KindTable& t = tableOf(kind);
    zq::ProcedureEnd end;
    try {
        equal.insert(equal.begin(), {QStringLiteral("IbCuit"), zq::Value(cuit)});
        zq::SqlRecordset rs = zq::rowsEqual(
            zq::mainDb(), name(t.table), equal,
            {QStringLiteral("DJMAno"), QStringLiteral("DJMMes"), QStringLiteral("DJMSec"), name(t.number), name(textField)});
        for (; !rs.eof(); rs.moveNext()) {
            const bool samePeriod = rs.integer("DJMAno") == year && rs.integer("DJMMes") == month;
            if (samePeriod && rs.integer("DJMSec") != sequence) continue;
            if (samePeriod && exceptNumber > 0 && rs.integer(t.number) == exceptNumber) continue;
            if (trimTrailing(rs.text(textField)) == text) return 1;
        }
    } catch (const zq::Error& e) {
        ZQ_LOCFU_MOD::HandleError(e);
    }
    return 0;
}

void numberInto(Kind kind, const zq::Currency& cuit, int16_t year, int16_t month, int16_t sequence,
                int16_t& Number) {
    zq::ProcedureEnd end;
    try {
        const zq::SqlRecordset answer = zq::mainDb().query(
            periodAndHighestSql(kind), declarations::creation::declarationKey(cuit, year, month, sequence));
        zq::mainDb().idle();
        if (answer.value(0).toLong() != 0) {
            Number = numberAfter(answer.value(1));
            return;
        }
        // The period is added (in a write transaction) only when it is
        // missing; the number is then read again.
        zq::Currency c = cuit;
        int16_t y = year, m = month;
        PAGREGAPERYSEC_MOD::Execute(c, y, m);
        Number = nextNumber(kind, cuit, year, month, sequence);
    } catch (const zq::Error& e) {
        ZQ_LOCFU_MOD::HandleError(e);
    }
}

}  // namespace

const KindTable& tableOf(Kind kind) { return kTables[static_cast<int>(kind) - 1]; }

QString trimTrailing(const QString& text) {
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1) == u' ') --n;
    return text.left(n);
}

int16_t nextNumber(Kind kind, const zq::Currency& cuit, int16_t year, int16_t month, int16_t sequence) {
    const zq::SqlRecordset rs =
        zq::mainDb().query(highestNumberSql(kind), declarations::creation::declarationKey(cuit, year, month, sequence));
    zq::mainDb().idle();
    return numberAfter(rs.value(0));
}

}  // namespace withholdings

namespace wh = withholdings;

namespace PCARGARET_MOD {
void Execute(const zq::Currency& IbCuit, const int16_t& DJMAno, const int16_t& DJMMes, const int16_t& DJMSec,
             int16_t& Number) {
    wh::numberInto(wh::Kind::Retention, IbCuit, DJMAno, DJMMes, DJMSec, Number);
}
}  // namespace PCARGARET_MOD

namespace PCARGAPER_MOD {
void Execute(const zq::Currency& IbCuit, const int16_t& DJMAno, const int16_t& DJMMes, const int16_t& DJMSec,
             int16_t& Number) {
    wh::numberInto(wh::Kind::Perception, IbCuit, DJMAno, DJMMes, DJMSec, Number);
}
}  // namespace PCARGAPER_MOD

namespace PCARGABAN_MOD {
void Execute(const zq::Currency& IbCuit, const int16_t& DJMAno, const int16_t& DJMMes, const int16_t& DJMSec,
             int16_t& Number) {
    wh::numberInto(wh::Kind::Bank, IbCuit, DJMAno, DJMMes, DJMSec, Number);
}
}  // namespace PCARGABAN_MOD

namespace PGRABARET_MOD {
bool Execute(const zq::Currency& IbCuit, const int16_t& DJMAno, const int16_t& DJMMes, const int16_t& DJMSec,
             const int16_t& DJRETACons, const QString& DJRETAgente, const zq::Date& DJRETFec,
             const zq::Currency& DJRETImp, const zq::Currency& DJRETNCons, const int16_t& DJRETSuc, int16_t& Number) {
    return wh::storeRow(
        wh::Kind::Retention, IbCuit, DJMAno, DJMMes, DJMSec,
        [&](zq::TableRecordset& rs) {
            rs.set("DJRETAgente", DJRETAgente);
            rs.set("DJRETNCons", DJRETNCons);
            rs.set("DJRETACons", DJRETACons);
            rs.set("DJRETFec", DJRETFec);
            rs.set("DJRETImp", DJRETImp);
            rs.set("DJRETSuc", DJRETSuc);
        },
        Number);
}
}  // namespace PGRABARET_MOD

namespace PGRABAPER_MOD {
bool Execute(const zq::Currency& IbCuit, const int16_t& DJMAno, const int16_t& DJMMes, const int16_t& DJMSec,
             const int16_t& DJPERACons, const QString& DJPERAgente, const int16_t& DJPERFact1,
             const int32_t& DJPERFact2, const zq::Date& DJPERFecha, const zq::Currency& DJPERImp,
             const zq::Currency& DJPERNCons, const zq::Currency& DJPERNServ, const int16_t& DJPERTipo,
             int16_t& Number) {
    return wh::storeRow(
        wh::Kind::Perception, IbCuit, DJMAno, DJMMes, DJMSec,
        [&](zq::TableRecordset& rs) {
            rs.set("DJPERAgente", DJPERAgente);
            rs.set("DJPERTipo", DJPERTipo);
            rs.set("DJPERFecha", DJPERFecha);
            rs.set("DJPERNCons", DJPERNCons);
            rs.set("DJPERACons", DJPERACons);
            rs.set("DJPERFact1", DJPERFact1);
            rs.set("DJPERFact2", DJPERFact2);
            rs.set("DJPERImp", DJPERImp);
            rs.set("DJPERNServ", DJPERNServ);
        },
        Number);
}
}  // namespace PGRABAPER_MOD

namespace PBORRARET_MOD {
bool Execute(const zq::Currency& IbCuit, const int16_t& DJMAno, const int16_t& DJMMes, const int16_t& DJMSec,
             const int16_t& DJRETNro) {
    return wh::removeRow(wh::Kind::Retention, IbCuit, DJMAno, DJMMes, DJMSec, DJRETNro);
}
}  // namespace PBORRARET_MOD

namespace PBORRAPER_MOD {
bool Execute(const zq::Currency& IbCuit, const int16_t& DJMAno, const int16_t& DJMMes, const int16_t& DJMSec,
             const int16_t& DJPERNro) {
    return wh::removeRow(wh::Kind::Perception, IbCuit, DJMAno, DJMMes, DJMSec, DJPERNro);
}
}  // namespace PBORRAPER_MOD

namespace PBORRABAN_MOD {
bool Execute(const zq::Currency& IbCuit, const int16_t& DJMAno, const int16_t& DJMMes, const int16_t& DJMSec,
             const int16_t& DJBANNro) {
    return wh::removeRow(wh::Kind::Bank, IbCuit, DJMAno, DJMMes, DJMSec, DJBANNro);
}
}  // namespace PBORRABAN_MOD

namespace PBUSCARET_MOD {
void Execute(const zq::Currency& IbCuit, const int16_t& DJMAno, const int16_t& DJMMes, const int16_t& DJMSec,
             const QString& Agente, const int16_t& Suc, const int16_t& ACons, const zq::Currency& NCons,
             int16_t& Found) {
    Found = 0;
    const QString agent = wh::trimTrailing(Agente);
    Found = wh::findDuplicate(wh::Kind::Retention, IbCuit, DJMAno, DJMMes, DJMSec,
                              {{QStringLiteral("DJRETSuc"), zq::Value(Suc)},
                               {QStringLiteral("DJRETNCons"), zq::Value(NCons)},
                               {QStringLiteral("DJRETACons"), zq::Value(ACons)}},
                              "DJRETAgente", agent);
}
}  // namespace PBUSCARET_MOD

namespace PBUSCAPER_MOD {
void Execute(const zq::Currency& IbCuit, const int16_t& DJMAno, const int16_t& DJMMes, const int16_t& DJMSec,
             const QString& Agente, const int16_t& ACons, const zq::Currency& NCons, const int16_t& Fact1,
             const int32_t& Fact2, const int16_t& Tipo, int16_t& Found) {
    Found = 0;
    if (Tipo <= 0) return;
    const QString agent = wh::trimTrailing(Agente);
    const bool byCertificate = Tipo == 1;
    std::vector<std::pair<QString, zq::Value>> document;
    if (byCertificate)
        document = {{QStringLiteral("DJPERNCons"), zq::Value(NCons)}, {QStringLiteral("DJPERACons"), zq::Value(ACons)}};
    else
        document = {{QStringLiteral("DJPERFact1"), zq::Value(Fact1)}, {QStringLiteral("DJPERFact2"), zq::Value(Fact2)}};
    Found = wh::findDuplicate(wh::Kind::Perception, IbCuit, DJMAno, DJMMes, DJMSec, std::move(document), "DJPERAgente",
                              agent);
}
}  // namespace PBUSCAPER_MOD

namespace PBUSCABAN_MOD {
void Execute(const zq::Currency& IbCuit, const int16_t& DJMAno, const int16_t& DJMMes, const int16_t& DJMSec,
             const QString& CBUNro, const zq::Date& Fecha, const zq::Currency& Importe, int16_t& Found,
             int16_t ExceptNro) {
    Found = 0;
    const QString cbu = wh::trimTrailing(CBUNro);
    Found = wh::findDuplicate(wh::Kind::Bank, IbCuit, DJMAno, DJMMes, DJMSec,
                              {{QStringLiteral("DJBANFec"), zq::Value(Fecha)},
                               {QStringLiteral("DJBANImp"), zq::Value(Importe)}},
                              "CBUNro", cbu, ExceptNro);
}
}  // namespace PBUSCABAN_MOD

namespace PCONTROLARETPERBAN_MOD {
void Execute(const int16_t& Kind, int16_t& NotAgent, const QString& Agente) {
    NotAgent = 0;
    if (Kind < 1 || Kind > 3) return;
    NotAgent = 1;
    zq::ProcedureEnd end;
    try {
        const QString agent = wh::trimTrailing(Agente);
        zq::TableRecordset rs = zq::openForReading(QStringLiteral("AGENTES"), QStringLiteral("IAGENTES"));
        // The index ignores letter case and orders a code followed by blanks
        // right after the code: walk those rows and compare exactly.
        for (bool ok = rs.seek(zq::Seek::Ge, {agent}); ok && !rs.eof(); rs.moveNext()) {
            const QString code = wh::trimTrailing(rs.text("AGAgente"));
            if (code.compare(agent, Qt::CaseInsensitive) != 0) break;
            if (code != agent) continue;
            const QString group = wh::trimTrailing(rs.text("AGGrupo"));
            const bool inGroup = Kind == 1   ? group == u"RB"
                                 : Kind == 2 ? group == u"PB"
                                             : group == u"AR" || group == u"AS";
            if (inGroup) {
                NotAgent = 0;
                return;
            }
        }
    } catch (const zq::Error& e) {
        ZQ_LOCFU_MOD::HandleError(e);
    }
}
}  // namespace PCONTROLARETPERBAN_MOD

namespace PTRAEFECHAINICIO_MOD {
void Execute(const zq::Currency& IbCuit, zq::Date& StartDate) {
    zq::ProcedureEnd end;
    try {
        zq::TableRecordset rs = zq::openForReading(QStringLiteral("IBMAE"), QStringLiteral("IIBMAE"));
        if (rs.seek(zq::Seek::Eq, {IbCuit})) StartDate = rs.date("IbFecInicio");
    } catch (const zq::Error& e) {
        ZQ_LOCFU_MOD::HandleError(e);
    }
}
}  // namespace PTRAEFECHAINICIO_MOD
