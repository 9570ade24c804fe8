#pragma once
// The imports of the revenue office's reference files. Due dates and
// withholding agents are staged for the activation to put live: FECAUX and
// AGEAUX hold the rows of the last file imported, none after a cancel or a
// file that could not be opened or read. Interest-rate brackets, activities,
// rubros and subrubros are merged by key into IBTASAS, ACTIVIDADES, ACTRUBRO
// and ACTSRUBRO: a key the file names is overwritten or added, other rows stay.
//
// The files are Windows-1252 text, one record per line, fields by position,
// a text optionally in double quotes. Each import runs in one transaction
// and lets the event loop run while it reads (see runtime/forms/batchrun.h); the third
// status-bar panel counts the records read ("TASAS" + the count in ten
// characters).
//
// A record that lacks a field of its layout, or whose number field is not a
// number (or does not fit its column), is never written with values of
// another record: a staging import skips it, a merge stops at it as at an
// invalid key ("Error en Archivo No Actualiza!", the rows before it kept).
// A staged agent without a code is skipped. A staging import that skips a
// record it cannot read (or that the engine refuses) ends with a message
// that says how many and where the first one was.
//
// The staging tables are shared by every user: an import stages its rows
// under its connection (runtime/db/staging.h) and replaces only those.
// A second import while a batch runs is refused with a message.

#include <QString>
#include <cstdint>

namespace reference {

enum class ReferenceFile { DueDates, Agents, InterestRates, Nomenclature, Rubros, Subrubros };

struct ImportResult {
    // 0: the import ran (to the end of the file or to a stop on a bad
    // record); 1: cancelled, the file could not be opened or read, or the
    // import could not be written.
    int16_t outFlag = 1;
    // The information message of the run ("Actualizado!", "Cancela",
    // "Error de Apertura"...); empty when it has none. Engine failures are
    // shown by the error handler as they happen and are not repeated here.
    QString message;
    int64_t records = 0;  // records read
    int64_t written = 0;  // rows added or overwritten
    // Staging imports: records that could not be read or that the engine
    // refused, and the position in the file (from 1) of the first of them.
    // The message then says both.
    int64_t skipped = 0;
    int64_t firstSkipped = 0;
};

struct SkippedRecords {
    int64_t count = 0;
    int64_t first = 0;
};

// What the last import of a staged file by this program skipped (nothing
// after a cancel or a failure); its activation asks before it goes on.
SkippedRecords lastImportSkipped(ReferenceFile file);

// Imports the file at `path` without the chooser and without showing the
// message, which is returned (for programs that load files themselves).
ImportResult importReferenceFile(ReferenceFile file, const QString& path);

}  // namespace reference

// The procedures the panels run: each lets the user choose the file from
// "C:\Norvek", imports it and shows its information message. outFlag: 0 the
// import ran, 1 it did not.
namespace PIMPORTAVENC_MOD {
void Execute(int16_t& outFlag);
}
namespace PIMPORTAAGENTE_MOD {
void Execute(int16_t& outFlag);
}
namespace PIMPORTAINTERES_MOD {
void Execute(int16_t& outFlag);
}
namespace PIMPORTANOMEN_MOD {
void Execute(int16_t& outFlag);
}
namespace PIMPORTARUBRO_MOD {
void Execute(int16_t& outFlag);
}
namespace PIMPORTASUBRUBRO_MOD {
void Execute(int16_t& outFlag);
}
