/*
 * Carries out the follow-up work of a new rectifying sequence. PNUEVASEC reads five flags to
 * choose which kinds of deduction rows to copy from sequence S to S+1, collects the total setters
 * those kinds need, and hands the copies to writeWithTotals so copies and totals are written
 * together. copyKind renumbers each copied row and gives it the target sequence. PPRC34 resets the
 * new master row's amounts under its lock through LockedRows. statusText reports progress in panel
 * 3 of the main form.
 */
#include "declarations/creation/newsequence.h"

#include "declarations/creation/rowwrite.h"
#include "declarations/creation/totals.h"
#include "runtime/data/procframe.h"
#include "runtime/errors/handleerror.h"
#include "runtime/forms/appcontext.h"
#include "runtime/forms/mainform.h"

#include <memory>
#include <vector>

namespace declarations::creation {

QString periodText(int year, int month, int source, int target) {
    // Each number is left-padded with spaces to its width, and wider numbers are not cut. Example:
    // 2016, 3, 1, 2 gives "Periodo:2016- 3-1- 2".
    auto n = [](int v, int width) { return QString::number(v).rightJustified(width, u' '); };
    return QStringLiteral("Periodo:") + n(year, 4) + u'-' + n(month, 2) + u'-' + n(source, 1) + u'-' + n(target, 2);
}

namespace {

void statusText(const QString& text) {
    // Without a main form the text is not shown anywhere.
    if (zq::app().mainForm) zq::app().mainForm->setPanel(3, text);
}

// Chooses which total setter a kind adds to the list passed to writeWithTotals.
enum class Totals { RetPerBan, Saldo, Desgrav };

struct Kind {
    const char* table;
    const char* itemField;
    Totals totals;
    const char* copied;
    const char* none;
};

// In the order they are processed.
const Kind kKinds[] = {
    {"IBDJRETEN", "DJRETNro", Totals::RetPerBan, "Importa Retenciones", "No se Importa Retenciones"},
    {"IBDJPERCEP", "DJPERNro", Totals::RetPerBan, "Importa Percepciones", "No se Importa Percepciones"},
    {"IBDJBANCA", "DJBANNro", Totals::RetPerBan, "Importa Bancarización", "No se Importa Bancarización"},
    {"IBSALDO", "IbSaldoNro", Totals::Saldo, "Importa Saldo Anterior", "No se Importa Saldo Anterior"},
    {"IBDESGRA", "IbDesgraNro", Totals::Desgrav, "Importa Desgravaciones Anterior",
     "No se Importa Desgravaciones Anterior"},
};

// The source is walked on a read-only recordset, and the copies are added through a separate
// writable one.
struct Tables {
    zq::TableRecordset reader, writer;
};

// Copies the kind's rows of the source sequence; returns how many source rows it went through.
int copyKind(Tables& t, const Kind& kind, const std::vector<zq::Value>& source, int16_t target) {
    // Field positions are looked up once per kind so each value can be copied by index.
    const zq::TableDef& def = t.reader.def();
    const int item = def.fieldIndex(QLatin1String(kind.itemField));
    const int seq = def.fieldIndex(QStringLiteral("DJMSec"));
    // Copies are numbered 1, 2, 3 in source order. A row left out as a duplicate still uses its
    // number, which leaves a gap.
    int16_t counter = 0;
    for (bool ok = t.reader.seek(zq::Seek::Ge, source); ok && t.reader.matchesPrefix(source); t.reader.moveNext()) {
        ++counter;
        try {
            t.writer.addNew();
            for (int i = 0; i < static_cast<int>(def.fields.size()); ++i) {
                zq::Value v = t.reader.value(i);
                // The sequence becomes the target, the item number becomes the counter, and nulls
                // become the field type's empty value; every other value is copied as it is.
                // Example: the third source row becomes item 3 of sequence S+1.
                if (i == seq) v = target;
                else if (i == item) v = counter;
                else if (v.isNull()) v = zq::emptyValue(def.fields[static_cast<size_t>(i)].type);
                t.writer.set(i, v);
            }
            t.writer.update();
        } catch (const zq::Error& e) {
            // The pending add is cancelled before the error is judged, so the writer is ready for
            // the next addNew in either case.
            if (t.writer.isOpen() && t.writer.editMode() != zq::EditMode::None) t.writer.cancelUpdate();
            // Any other error leaves the lambda and reaches writeWithTotals.
            if (e.number() != zq::err::DuplicateKey) throw;  // a key the target holds already: left out
        }
    }
    zq::mainDb().idle();
    // The count includes rows left out as duplicates, so the "Importa" text shows whenever the
    // source had rows of the kind.
    return counter;
}

}  // namespace

}  // namespace declarations::creation

namespace dc = declarations::creation;

namespace PNUEVASEC_MOD {

void Execute(zq::Currency& IbCuit, int16_t& DJMAno, int16_t& DJMMes, int16_t& DJMSec, int16_t&, int16_t& XopcImport,
             int16_t& XopcReten, int16_t& XopcPercep, int16_t& XopcBanca, int16_t& XopcSaldo, int16_t& XopcDesgra,
             int16_t&) {
    zq::ProcedureEnd end;
    // Local copies are passed on, so the caller's arguments stay unchanged.
    zq::Currency cuit = IbCuit;
    int16_t year = DJMAno, month = DJMMes;
    // The target sequence is the next one, for example 2 when DJMSec is 1.
    int16_t target = static_cast<int16_t>(DJMSec + 1);
    dc::statusText(dc::periodText(DJMAno, DJMMes, DJMSec, target));
    // Without import, only the retention, perception and bank totals of the target are recomputed.
    if (XopcImport != 1) {
        PTOTALRETPERBAN_MOD::Execute(cuit, year, month, target);
        return;
    }
    // Flags follow the order of kKinds, so index i ties together a flag, its kind, its count and
    // its tables.
    const int16_t flags[] = {XopcReten, XopcPercep, XopcBanca, XopcSaldo, XopcDesgra};
    const std::vector<zq::Value> source{IbCuit, DJMAno, DJMMes, DJMSec};
    int copied[5] = {0, 0, 0, 0, 0};
    // The totals each chosen kind keeps, in the order of the kinds.
    std::vector<dc::SetSums> sums;
    // Setters are added in kind order for the chosen kinds only. Each chosen kind of retentions,
    // perceptions or bank collections adds its own setAllSums entry.
    for (int i = 0; i < 5; ++i) {
        if (flags[i] != 1) continue;
        switch (dc::kKinds[i].totals) {
        case dc::Totals::RetPerBan: sums.push_back(dc::setAllSums); break;
        case dc::Totals::Saldo: sums.push_back(dc::setPriorBalance); break;
        case dc::Totals::Desgrav: sums.push_back(dc::setRelief); break;
        }
    }
    try {
        // The new sequence's master row is locked before anything is
        // written; the copies and the totals that sum them are then one
        // transaction, so that no one ever sees (and no crash leaves) copied
        // rows beside totals that do not add them up.
        dc::writeWithTotals(cuit, year, month, target, {}, [&] {
            // Every table is opened before the first copy, whatever is chosen.
            std::vector<std::unique_ptr<dc::Tables>> tables;
            for (const dc::Kind& k : dc::kKinds) {
                auto t = std::make_unique<dc::Tables>();
                const QString name = QString::fromLatin1(k.table);
                t->reader = zq::openForReading(name, QStringLiteral("I") + name);
                t->writer = zq::mainDb().openTable(name);
                t->writer.setIndex(QStringLiteral("I") + name);
                tables.push_back(std::move(t));
            }
            // All five kinds were opened, so tables[i] belongs to kKinds[i].
            for (int i = 0; i < 5; ++i)
                if (flags[i] == 1)
                    copied[i] = dc::copyKind(*tables[static_cast<size_t>(i)], dc::kKinds[i], source, target);
        }, sums);
    } catch (const zq::Error& e) {
        // After a failure no status text is shown for any kind.
        ZQ_LOCFU_MOD::HandleError(e);
        return;
    }
    // Each chosen kind shows either its "Importa" text or its "No se Importa" text, depending on
    // its count.
    for (int i = 0; i < 5; ++i)
        if (flags[i] == 1)
            dc::statusText(QString::fromUtf8(copied[i] > 0 ? dc::kKinds[i].copied : dc::kKinds[i].none));
}

}  // namespace PNUEVASEC_MOD

namespace PPRC34_MOD {

bool Execute(zq::Currency& IbCuit, int16_t& DJMAno, int16_t& DJMMes, int16_t& DJMSec) {
    zq::ProcedureEnd end;
    // The row reset is the master row of sequence DJMSec+1.
    const int16_t next = static_cast<int16_t>(DJMSec + 1);
    dc::LockedRows row;
    try {
        // A false result means the lock failure was already reported.
        if (!row.lock(QStringLiteral("IBDJMAE"), QStringLiteral("IIBDJMAE"), {IbCuit, DJMAno, DJMMes, next})) return false;
    } catch (const zq::Error& e) {
        ZQ_LOCFU_MOD::HandleError(e);
        return false;
    }
    // When sequence DJMSec+1 has no master row, nothing is written and the result is true.
    if (row.empty()) return true;
    return row.write([](zq::TableRecordset& r) {
        // The total becomes the determined tax alone, with interest and deposit set to zero.
        r.set("DJMTotal", r.currency("DJMIDet"));
        r.set("DJMInteres", zq::Currency());
        r.set("DJMDepTotal", zq::Currency());
    });
}

}  // namespace PPRC34_MOD
