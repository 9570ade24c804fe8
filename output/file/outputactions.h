#pragma once
// The three outputs of a declaration that both output panels start: the
// printed form, the declaration file and the form as an RTF document. Each
// first runs the partners test and the activities test (both always, so
// that both messages can appear) and produces its output only when neither
// refused. The printed form and the document are reached through the form
// registry ("RRPT02_MOD", "RRPT03_MOD"); while they are not registered those
// outputs produce nothing after their tests.

#include "output/file/records.h"
#include "runtime/core/currency.h"

#include <QString>

namespace zq {
class ZqForm;
}

namespace output::file {

enum class Output { Print, File, Document };

enum class OutputEnd {
    Done,       // the output ran (or had nothing to run)
    Refused,    // a test refused it
    Cancelled,  // the document's folder was not chosen: the panel closes
    Kept,       // the user kept an existing document: nothing written
};

// The tests: "Debe ingresar Socios", then "Debe cargar actividad del
// Contribuyente"; true when neither refused.
bool taxpayerReady(const zq::Currency& cuit);

// The document's name (without extension): the folder, "IB", the CUIT in
// 11, the year in 4, the month and the sequence without blanks or leading
// zeros, and "W", joined as paths are.
QString documentName(const QString& folder, const DeclarationKey& key);

// Runs the output of the declaration from `form` (the calling panel, which
// is marked as calling meanwhile). `total` is the amount the declaration
// file's control code is computed from.
OutputEnd runOutput(zq::ZqForm& form, Output output, const DeclarationKey& key, const zq::Currency& total);

}  // namespace output::file
