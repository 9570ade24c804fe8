#pragma once
// The start-up upgrade of the database the program opened: the columns
// that later versions added to MINESP, IBACTIV, IBUNIDAD and ACTIVIDADES,
// the secondary indexes that files made before them lack
// (schema::startupIndexes; not on a file opened read-only) and the table
// IBANOS, with a safety copy of the file first when a unit minimum column
// of 2016 or 2017 is missing; the 2017 special-minimum update
// on the start that adds UniMinimo2017 (and on every start of a database
// without IBUNIDAD); then, on every start, the roles, regimes and fixed
// categories and the 2017 unit fill-in.
//
// The columns and the 2017 update are one transaction on the main
// connection, so an interrupted start leaves the file as it was and the next
// start does it all again; the copy is made once, before that transaction.
// Columns are recognised without regard to letter case (the engine refuses
// two names that differ only in case) and added with the names, types and
// letter case of schema/. While the upgrade runs, user input waits: its
// yields only repaint the windows.
//
// Registered in the form registry as "UNORVEK.UpgradeDatabase", the
// procedure the main menu form's start step runs.

#include "runtime/db/database.h"
#include "schema/maker.h"

#include <QString>
#include <QStringList>

namespace subrecords {

// The name the main menu form runs the upgrade by.
inline constexpr const char* kUpgradeProcedureName = "UNORVEK.UpgradeDatabase";

struct UpgradeResult {
    bool copied = false;        // the safety copy was made
    bool copyFailed = false;    // it was needed and could not be made (reported)
    QStringList added;          // "TABLE.Column", "TABLE.Index" and "IBANOS", in the order added
    bool updated2017 = false;   // the 2017 special-minimum update ran and was committed
    bool schemaFailed = false;  // the columns and the 2017 update failed (reported; nothing written)
};

// Upgrades the main connection's database (zq::mainDb()).
UpgradeResult upgradeDatabase();

// For the tools that make a new database in the original shape: the same
// upgrade on the main connection without showing anything (no nomenclature
// warning: the nomenclature comes later; no safety copy left behind of a
// file just made). False with the reasons in `error` when it failed.
bool upgradeNewDatabase(QString* error);

// Makes a new database at `path` in the shape the program works with: the
// delivered (original) shape brought up to date by upgradeNewDatabase, all
// under a temporary name, so that the real name only ever holds a whole,
// upgraded file. Throws zq::Error as schema::makeDatabase does; the main
// connection is closed again afterwards.
void makeCurrentDatabase(const QString& path, schema::MakeOptions options);

// The safety copy's file name, beside the database.
inline constexpr const char* kSafetyCopyName = "ZQ_DATA_AntesAct17.MDB";

}  // namespace subrecords

// Copies the database the program opened, in-process, to
// "ZQ_DATA_AntesAct17.MDB" in the same folder (replacing an older copy). A
// failure shows a message with the path and the reason and returns false.
namespace PSALVA_MOD {
bool Execute();
}
