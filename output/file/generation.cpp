/*
 * Builds the record lines of one monthly declaration, stages them in IBARCHIVO and writes them to
 * a file in a folder the user chooses. Execute calls buildRecords, refuses with the list of field
 * faults when the records are not ok, and then has stageLines replace every IBARCHIVO row under
 * row locks in one transaction. Only after that block ends does it open the folder chooser. The
 * file is written through QSaveFile from the lines kept in memory.
 */
#include "output/file/generation.h"

#include "output/file/wdjform16.h"
#include "runtime/core/writefailure.h"
#include "runtime/data/procframe.h"
#include "runtime/data/recordaccess.h"
#include "runtime/db/rowlockset.h"
#include "runtime/errors/handleerror.h"
#include "runtime/format/numbers.h"
#include "runtime/forms/appcontext.h"
#include "runtime/text/cp1252.h"
#include "runtime/ui/uiservices.h"

#include <QDir>
#include <QSaveFile>

namespace output::file {

QString declarationFileName(const DeclarationKey& key) {
    // With CUIT 20123456789, year 2024, month 3 and sequence 12 this gives "IB20123456789202403"
    // followed by "12D.txt"; only the month is zero-padded, and the sequence has no fixed width.
    return QStringLiteral("IB") + zq_stdfu_mod::StrNumber(zq::Value(key.cuit), 11, 0) +
           zq_stdfu_mod::StrNumber(zq::Value(key.year), 4, 0) +
           QString::number(key.month).rightJustified(2, u'0') + QString::number(key.sequence) +
           QStringLiteral("D.txt");
}

QByteArray fileBytes(const std::vector<RecordLine>& lines) {
    QByteArray out;
    for (const RecordLine& line : lines) {
        // Every line gets CR LF, the last one included; an empty vector gives an empty byte array.
        out += zq::cp1252::encode(line.text());
        out += "\r\n";
    }
    return out;
}

void stageLines(zq::Database& db, const DeclarationKey& key, const std::vector<RecordLine>& lines) {
    zq::TableRecordset rs = db.openTable(QStringLiteral("IBARCHIVO"));
    rs.setIndex(QStringLiteral("IIBARCHIVO"));
    // The loop repeats only on a lock conflict, with a fresh lock set each time; any other error
    // leaves at once.
    for (;;) {
        // Every row's lock first (waiting for rows other users hold), then
        // the emptying and the new lines in one transaction.
        zq::RowLockSet locks(db);
        // Each row of the table is locked, whatever its taxpayer, because the transaction below
        // deletes them all.
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) zq_stdfu_mod::LockHold(locks, rs);
        db.idle();
        try {
            zq::Transaction tr(db);
            for (rs.moveFirst(); !rs.eof(); rs.moveNext()) rs.deleteRow();
            int32_t number = 0;
            for (const RecordLine& line : lines) {
                rs.addNew();
                rs.set("IbCuit", zq::Value(key.cuit));
                rs.set("DJMAno", zq::Value(key.year));
                rs.set("DJMMes", zq::Value(key.month));
                rs.set("DJMSec", zq::Value(key.sequence));
                // Pre-increment, so the first line is numbered 1 and the numbers follow the order
                // of the vector.
                rs.set("IbArchNro", zq::Value(++number));
                rs.set("IbArchLinea", zq::Value(int16_t(line.type)));
                rs.set("IbArch", zq::Value(line.fields));
                rs.update();
            }
            tr.commit();
            return;
        } catch (const zq::Error& e) {
            // A row staged since by another user and held: take the locks again.
            if (!zq_stdfu_mod::IsLockConflict(e.number())) throw;
        }
    }
}

}  // namespace output::file

namespace PGENERAARCHIVO_MOD {

namespace {

void info(const QString& text) { zq::msgBox(text, zq::MsgButtons::Ok, zq::MsgIcon::Information); }

// The faults that stop a generation: the first kShownFaults of them and how many more there are.
constexpr size_t kShownFaults = 20;

// Each fault shows its own plain text when it has one, otherwise its record, field, reason and
// value. With 23 faults the message has 20 lines and then "y 3 errores más."; with 21 faults the
// last line is "y 1 error más.".
QString refusal(const std::vector<output::file::FieldFault>& faults) {
    QStringList lines;
    for (size_t n = 0; n < faults.size() && n < kShownFaults; ++n) {
        const auto& f = faults[n];
        lines << (f.plain.isEmpty()
                      ? QStringLiteral("registro %1, campo %2 %3 (%4)").arg(f.record).arg(f.field, f.reason, f.value)
                      : f.plain);
    }
    if (faults.size() > kShownFaults) {
        const size_t rest = faults.size() - kShownFaults;
        lines << (rest == 1 ? QStringLiteral("y 1 error más.") : QStringLiteral("y %1 errores más.").arg(rest));
    }
    return QStringLiteral("No se puede generar el archivo: ") + lines.join(QStringLiteral("\n"));
}

}  // namespace

void Execute(zq::Currency& IbCuit, int16_t& DJMAno, int16_t& DJMMes, int16_t& DJMSec, zq::Currency& Amount) {
    using namespace output::file;
    const DeclarationKey key{IbCuit, DJMAno, DJMMes, DJMSec};
    std::vector<RecordLine> lines;
    bool found = false;
    {
        zq::ProcedureEnd end;
        RecordSet records;
        try {
            records = buildRecords(key, Amount);
        } catch (const zq::Error& e) {
            ZQ_LOCFU_MOD::HandleError(e);
            return;
        }
        if (!records.ok()) {
            zq::msgBox(refusal(records.faults), zq::MsgButtons::Ok, zq::MsgIcon::Exclamation);
            return;
        }
        // A build of one line or none counts as a missing declaration. Staging still runs in that
        // case, and the message comes only after it.
        found = records.lines.size() > 1;
        try {
            stageLines(zq::app().db, key, records.lines);
        } catch (const zq::Error& e) {
            ZQ_LOCFU_MOD::HandleError(e);
            return;
        }
        // The lines are kept from this call rather than read back from IBARCHIVO, which another
        // user's generation may have replaced by now.
        lines = std::move(records.lines);
    }
    if (!found) {
        info(QStringLiteral("Periodo Inexistente"));
        return;
    }

    // No transaction and no lock is held while the chooser is open.
    QString title = QStringLiteral("Seleccione una Carpeta para GRABAR el Archivo");
    QString folder;
    WDJFORM16::ZQObjDsp(title, folder);
    folder = folder.trimmed();
    // An empty or blank folder ends the generation without a message; the staged rows stay in
    // place.
    if (folder.isEmpty()) return;

    const QString path = QDir::toNativeSeparators(QDir(folder).filePath(declarationFileName(key)));
    QSaveFile file(path);
    const QByteArray bytes = fileBytes(lines);
    // Short-circuits in order. A short write counts as a failure, and the file takes its final
    // name only when commit succeeds.
    const bool written =
        file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
    if (!written) {
        const QString reason = zq::writeFailureReason(path, file);
        // Discards the temporary file, so no partial file is left under the final name.
        file.cancelWriting();
        zq::msgBox(QStringLiteral("No se pudo grabar el archivo %1: %2").arg(path, reason), zq::MsgButtons::Ok,
                   zq::MsgIcon::Exclamation);
        return;
    }
    info(QStringLiteral("Generado"));
}

}  // namespace PGENERAARCHIVO_MOD
