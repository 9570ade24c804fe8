/*
 * Deletes a declaration's rows table by table, tells whether a sequence is the last one of its
 * period, and writes the presented mark. deleteRows opens each table of a range of
 * declarationTables() with its index and hands them all to deleteRowsLocked with the declaration's
 * key; the per-table counts show whether the master row existed. PPRC04_MOD and
 * PBORRATODORETPERBAN_MOD split that list at index 2. confirmAndDelete chains PPRC30_MOD, two
 * questions and deleteDeclaration.
 */
#include "declarations/register/procedures.h"

#include "declarations/creation/declarationkey.h"
#include "runtime/core/error.h"
#include "runtime/data/procframe.h"
#include "runtime/data/recordaccess.h"
#include "runtime/db/rowlockset.h"
#include "runtime/errors/handleerror.h"
#include "runtime/forms/appcontext.h"
#include "runtime/ui/uiservices.h"

namespace declarations::reg {

const std::vector<DeclarationTable>& declarationTables() {
    // The order matters: the first two entries, IBDJACT and IBDJMAE, form the range PPRC04_MOD
    // deletes, and the entries from index 2 to the end are the ones PBORRATODORETPERBAN_MOD
    // deletes.
    static const std::vector<DeclarationTable> tables{
        {"IBDJACT", "IIBDJACT"},     {"IBDJMAE", "IIBDJMAE"},     {"IBDJRETEN", "IIBDJRETEN"},
        {"IBDJPERCEP", "IIBDJPERCEP"}, {"IBDJBANCA", "IIBDJBANCA"}, {"IBSALDO", "IIBSALDO"},
        {"IBDESGRA", "IIBDESGRA"},   {"IBPAGACUE", "IIBPAGACUE"},
    };
    return tables;
}

namespace {

std::vector<zq::Value> keyValues(const DeclarationKey& k) {
    return declarations::creation::declarationKey(k.cuit, k.year, k.month, k.seq);
}

// Deletes every row of the key from tables [first, last) of
// declarationTables(), all or nothing. `masterFound` tells whether IBDJMAE
// (when among them) held the key's row.
bool deleteRows(const DeclarationKey& k, size_t first, size_t last, bool* masterFound) {
    zq::ProcedureEnd end;
    zq::Database db = zq::mainDb();
    const std::vector<zq::Value> key = keyValues(k);
    try {
        std::vector<zq::TableRecordset> tables;
        for (size_t i = first; i < last; ++i) {
            const DeclarationTable& t = declarationTables()[i];
            tables.push_back(db.openTable(QString::fromLatin1(t.table)));
            tables.back().setIndex(QString::fromLatin1(t.index));
        }
        // deleted holds one count per table, in the same order as tables, so index i of both
        // refers to the same table.
        const std::vector<long> deleted = zq::deleteRowsLocked(db, tables, key);
        bool master = false;
        for (size_t i = 0; i < tables.size(); ++i)
            if (tables[i].tableName().compare(u"IBDJMAE", Qt::CaseInsensitive) == 0 && deleted[i] > 0) master = true;
        if (masterFound) *masterFound = master;
        return true;
    } catch (const zq::Error& e) {
        ZQ_LOCFU_MOD::HandleError(e);
        return false;
    }
}

void info(const QString& text) { zq::msgBox(text, zq::MsgButtons::Ok, zq::MsgIcon::Information); }
bool askNoDefault(const QString& text) {
    return zq::msgBox(text, zq::MsgButtons::YesNo, zq::MsgIcon::Question, 1) == zq::MsgResult::Yes;
}

}  // namespace

// The caller gets no information about the master row here.
bool deleteRowsOf(const DeclarationKey& key, size_t first, size_t last) { return deleteRows(key, first, last, nullptr); }

DeletionResult deleteDeclaration(const DeclarationKey& key) {
    bool master = false;
    // For example, a key with activity lines but no master row has those lines deleted and returns
    // NoMaster.
    if (!deleteRows(key, 0, declarationTables().size(), &master)) return DeletionResult::Failed;
    return master ? DeletionResult::Deleted : DeletionResult::NoMaster;
}

bool confirmAndDelete(const DeclarationKey& key) {
    // Execute takes non-const references, so it is given a copy of the key.
    DeclarationKey k = key;
    QString flag;
    PPRC30_MOD::Execute(k.cuit, k.year, k.month, k.seq, flag);
    // Leading and trailing blanks of the flag are ignored; any value other than "S" refuses the
    // deletion.
    if (flag.trimmed() != u"S") {
        info(QStringLiteral("Tiene Secuencias posteriores generadas, no puede Eliminar"));
        return false;
    }
    if (askNoDefault(QStringLiteral("Presentó la DDJJ en la KVT ???"))) {
        info(QStringLiteral("Ud. confirmó que esta DDJJ esta presentada en la KVT, Verifique por favor !!"));
        return false;
    }
    if (!askNoDefault(QStringLiteral("Confirma la ELIMINACION de esta DDJJ?"))) return false;
    // A NoMaster or Failed deletion returns false without the success notice.
    if (deleteDeclaration(key) != DeletionResult::Deleted) return false;
    info(QStringLiteral("DDJJ Eliminada"));
    return true;
}

}  // namespace declarations::reg

using declarations::reg::DeclarationKey;

namespace PPRC30_MOD {

void Execute(zq::Currency& IbCuit, int16_t& DJMAno, int16_t& DJMMes, int16_t& DJMSec, QString& Flag) {
    zq::ProcedureEnd end;
    int16_t highest = 0;
    zq::TableRecordset rs = zq::openForReading(QStringLiteral("IBDJMAE"), QStringLiteral("IIBDJMAE"));
    // 32767 is the largest int16_t, so the Le seek lands on the last row of the period in key
    // order, and matchesPrefix rejects a row of an earlier period found instead.
    const std::vector<zq::Value> period{zq::Value(IbCuit), zq::Value(DJMAno), zq::Value(DJMMes)};
    // The last row of the period in key order holds its highest sequence.
    if (rs.seek(zq::Seek::Le, {zq::Value(IbCuit), zq::Value(DJMAno), zq::Value(DJMMes), zq::Value(int16_t(32767))}) &&
        rs.matchesPrefix(period))
        highest = rs.integer("DJMSec");
    // Example: with sequences 0, 1 and 2 stored, DJMSec 2 gives "S" and DJMSec 1 gives "N".
    Flag = highest == DJMSec ? QStringLiteral("S") : QStringLiteral("N");
}

}  // namespace PPRC30_MOD

namespace PPRC31_MOD {

void Execute(zq::Currency& IbCuit, int16_t& DJMAno, int16_t& DJMMes, int16_t& DJMSec, QString& DJMMarc1) {
    zq::ProcedureEnd end;
    const std::vector<zq::Value> key = declarations::creation::declarationKey(IbCuit, DJMAno, DJMMes, DJMSec);
    try {
        zq::TableRecordset rs = zq::mainDb().openTable(QStringLiteral("IBDJMAE"));
        rs.setIndex(QStringLiteral("IIBDJMAE"));
        // If there is no row with the exact key, nothing is written.
        if (!rs.seek(zq::Seek::Eq, key)) return;
        if (zq_stdfu_mod::LockEdit(rs) && !rs.matchesPrefix(key)) return;
        // (writeEditedRow rolls a failed update back and reports it once.)
        zq::writeEditedRow(rs, [&](zq::TableRecordset& r) { r.set("DJMMarc1", zq::Value(DJMMarc1)); });
    } catch (const zq::Error& e) {
        ZQ_LOCFU_MOD::HandleError(e);
    }
}

}  // namespace PPRC31_MOD

namespace PPRC04_MOD {

void Execute(zq::Currency& IbCuit, int16_t& DJMAno, int16_t& DJMMes, int16_t& DJMSec) {
    // Range [0, 2): IBDJACT and IBDJMAE.
    declarations::reg::deleteRowsOf(DeclarationKey{IbCuit, DJMAno, DJMMes, DJMSec}, 0, 2);
}

}  // namespace PPRC04_MOD

namespace PBORRATODORETPERBAN_MOD {

void Execute(zq::Currency& IbCuit, int16_t& DJMAno, int16_t& DJMMes, int16_t& DJMSec) {
    // From index 2 to the end of the list.
    declarations::reg::deleteRowsOf(DeclarationKey{IbCuit, DJMAno, DJMMes, DJMSec}, 2,
                                    declarations::reg::declarationTables().size());
}

}  // namespace PBORRATODORETPERBAN_MOD
