/*
 * Runs the three outputs of a declaration for a calling panel. taxpayerReady runs the partners
 * procedure and the activities procedure and shows a message for each one that refuses. runOutput
 * returns Refused unless both passed, then does one of three things: it opens the printed report
 * form, runs the file generation procedure, or asks for a folder and opens the document report
 * with a name built by documentName. Each long call runs inside the calling form's
 * runProcedureRedrawing and callForm.
 */
#include "output/file/outputactions.h"

#include "output/file/generation.h"
#include "runtime/dialogs/zqcmddlg.h"
#include "runtime/format/numbers.h"
#include "runtime/forms/registry.h"
#include "runtime/forms/zqform.h"
#include "runtime/ui/uiservices.h"
#include "subrecords/activities.h"
#include "subrecords/partners.h"

#include <QDir>
#include <QFileInfo>

namespace output::file {

namespace {

// Shows an information box with only an OK button and ignores its result, so it serves for plain
// notices.
void info(const QString& text) { zq::msgBox(text, zq::MsgButtons::Ok, zq::MsgIcon::Information); }

// The path the document engine writes for a name: ".rtf" added to a name without one.
QString documentFile(const QString& name) {
    // The suffix is read from the file name only, so a dot in the folder part does not count; the
    // names built by documentName end in "W" and so get ".rtf" added.
    return QFileInfo(name).suffix().isEmpty() ? name + QStringLiteral(".rtf") : name;
}

}  // namespace

bool taxpayerReady(const zq::Currency& cuit) {
    bool refused = false;
    // Execute takes its arguments by reference, so the key is copied and copied again before the
    // second procedure in case the first changed it.
    zq::Currency c = cuit;
    int16_t partners = 0;
    PCONTROLSOCIOS_MOD::Execute(c, partners);
    // Only a result of 2 refuses here; both procedures always run so that the user can see both
    // messages in one try.
    if (partners == 2) {
        info(QStringLiteral("Debe ingresar Socios"));
        refused = true;
    }
    c = cuit;
    int16_t activities = 0;
    PCONTROLACTIV_MOD::Execute(c, activities);
    if (activities == 0) {
        refused = true;
        info(QStringLiteral("Debe cargar actividad del Contribuyente"));
    }
    return !refused;
}

QString documentName(const QString& folder, const DeclarationKey& key) {
    // The month and sequence are trimmed after StrNumber, so their width of 10 adds no blanks to
    // the name, while the cuit and year keep their widths of 11 and 4.
    const QString name = QStringLiteral("IB") + zq_stdfu_mod::StrNumber(zq::Value(key.cuit), 11, 0) +
                         zq_stdfu_mod::StrNumber(zq::Value(key.year), 4, 0) +
                         zq_stdfu_mod::StrNumber(zq::Value(key.month), 10, 0).trimmed() +
                         zq_stdfu_mod::StrNumber(zq::Value(key.sequence), 10, 0).trimmed() + QStringLiteral("W");
    // The folder is trimmed before the join, and the result uses the platform's separators because
    // it is shown to the user and passed to the report.
    return QDir::toNativeSeparators(QDir(folder.trimmed()).filePath(name));
}

OutputEnd runOutput(zq::ZqForm& form, Output output, const DeclarationKey& key, const zq::Currency& total) {
    // The tests run before the switch, so a refused declaration opens no dialog and produces
    // nothing.
    if (!taxpayerReady(key.cuit)) return OutputEnd::Refused;
    switch (output) {
    case Output::Print: {
        std::vector<zq::Value> args{zq::Value(key.cuit), zq::Value(key.year), zq::Value(key.month),
                                    zq::Value(key.sequence)};
        // The report form receives the key as four values in the order cuit, year, month,
        // sequence.
        form.runProcedureRedrawing([&] { form.callForm([&] { return zq::openForm(QStringLiteral("RRPT02_MOD"), args); }); });
        return OutputEnd::Done;
    }
    case Output::File: {
        // Locals are needed because Execute takes references; `total` becomes the amount the
        // generation computes its control code from.
        zq::Currency cuit = key.cuit, amount = total;
        int16_t year = key.year, month = key.month, seq = key.sequence;
        form.runProcedureRedrawing([&] {
            form.callForm([&] {
                PGENERAARCHIVO_MOD::Execute(cuit, year, month, seq, amount);
                return 0;
            });
        });
        return OutputEnd::Done;
    }
    case Output::Document: {
        QString folder;
        int16_t chosen = 0;
        form.callForm([&] {
            return ZQCMDDLG_MOD::BrowseFolder(folder, QStringLiteral("C:\\NORVEK"),
                                              QStringLiteral("Seleccione una Carpeta para GRABAR el Archivo"), chosen);
        });
        // Only a value of 1 counts as a chosen folder; any other value shows "Cancelado" and
        // returns Cancelled.
        if (chosen != 1) {
            info(QStringLiteral("Cancelado"));
            return OutputEnd::Cancelled;
        }
        const QString name = documentName(folder, key);
        const QString file = documentFile(name);
        // The question is asked only when the .rtf file already exists, and any answer other than
        // Yes returns Kept without writing anything.
        if (QFileInfo::exists(file) &&
            zq::msgBox(QStringLiteral("Ya existe el archivo %1. ¿Desea reemplazarlo?").arg(file), zq::MsgButtons::YesNo,
                       zq::MsgIcon::Question, 1) != zq::MsgResult::Yes)
            return OutputEnd::Kept;
        // The document report gets the name without its extension as a fifth value after the key.
        std::vector<zq::Value> args{zq::Value(key.cuit), zq::Value(key.year), zq::Value(key.month),
                                    zq::Value(key.sequence), zq::Value(name)};
        form.runProcedureRedrawing([&] { form.callForm([&] { return zq::openForm(QStringLiteral("RRPT03_MOD"), args); }); });
        return OutputEnd::Done;
    }
    }
    // Reached only when `output` holds a value outside the three enumerators.
    return OutputEnd::Done;
}

}  // namespace output::file
