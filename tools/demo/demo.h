#pragma once
// The demo data folder a newcomer starts with: a database made by the
// maker in its delivered shape and brought up to date by the start-up
// upgrade, loaded with the sample reference files through the program's own
// imports and activations, a few localities entered the way the localities
// entry writes them, twenty fictional taxpayers written the way the
// new-taxpayer panel writes them, and the configuration file that points
// the program at it all. Beside it: small made-up PDF documents under the
// names the legal documents panel opens, and a copy of the sample files in
// the folder the import dialogs open in.

#include <QString>

namespace demo {

struct Options {
    QString dataFolder;     // where ZQ_DATA.MDB lives
    QString iniFile;        // the program's configuration file to write
    QString pictureFolder;  // GraphPath
    QString samplesFolder;  // the sample reference files
    QString documentsFolder;  // where the program runs (documents are opened from there); empty: none written
    QString importFolder;     // the folder the import dialogs open in; empty: no copy
    // A new database's data filled to its bounds (widest.h), for looking at the forms.
    bool atBounds = false;
};

// The folder the import dialogs open in ("C:\Norvek", a "Norvek" folder in the home folder).
QString defaultImportFolder();

// Writes the configuration file (a new one with a database password of its
// own, chosen at random: the folder's database opens only with the password
// its configuration file holds), the documents and the copies of the
// sample files that are missing, and makes the database when it is
// missing; what exists is kept as it is (the user's data). Returns false with `error` set when something failed; a database
// half made is removed again.
bool build(const Options& options, QString* error, QString* log = nullptr);

}  // namespace demo
