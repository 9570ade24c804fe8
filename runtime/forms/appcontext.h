#pragma once
// State kept for the whole run: the data and picture folders, the main
// database connection, the open-object counter that ends the program when
// the last form closes, and the main window.

#include "runtime/db/database.h"

#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

namespace zq {

class MainForm;

struct AppState {
    QString dataPath;   // folder of the database, with a closing "/"
    QString graphPath;  // folder of the pictures, with a closing "/"
    Database db;        // the main connection; closed when the open failed
    QString dbPassword; // from the configuration file; kept only in memory
    int16_t objCount = 0;
    QPointer<MainForm> mainForm;
    // Set by the parts that own them: closes and deletes the temporary work
    // database; tells whether the report viewer's window is open.
    std::function<void()> closeTempDatabase;
    std::function<bool()> reportViewerAlive;
};

AppState& app();
// The main connection.
Database& mainDb();

// The mouse pointer: busy (hourglass) during start-up and long work, and
// back to the normal pointer recorded at start.
void showBusyPointer();
void restoreNormalPointer();

// Pixels of a length in twips, the unit the forms' layouts are given in
// (15 twips to a pixel at 96 dpi), rounded to the nearest pixel.
constexpr int twips(int t) { return (t + 7) / 15; }

// The raw value of a key of section ZQFiles of the given INI file, read as
// the program reads its configuration file (nullopt when the file or the key
// is missing).
std::optional<QString> iniFileValue(const QString& file, const QString& key);

}  // namespace zq

namespace ZQ_DISP_MOD {
// Adds the change to the open-object counter; at 0 the program ends: the
// main connection and the temporary work database are closed, every form
// is hidden, the end waits while the report viewer is open, and the
// process ends.
void ObjCount(int16_t change);
// Hides every form and waits (in steps of up to 800 ms) until the report
// viewer's window has closed.
void CloseDown();
}  // namespace ZQ_DISP_MOD

namespace zq_stdfu_mod {
// The value of a key of section ZQFiles of "<folder>/<program name>.INI"
// as a native folder with a closing "/"; the folder itself when the file
// or the key is missing.
QString GetIniPath(const QString& folder, const QString& key);
// The raw value of a key of section ZQFiles (nullopt when the file or key is missing).
std::optional<QString> GetIniValue(const QString& folder, const QString& key);
// The path of a picture file, or "" when there is none. Names without a
// drive or network prefix are looked up (without regard to letter case)
// in the picture folder.
QString FindPicture(const QString& fileName);
// A toolbar button's picture: looked up as FindPicture does, then, for a
// name without a folder, in the program's own folder; "" when neither has it.
QString FindToolbarPicture(const QString& fileName);
}  // namespace zq_stdfu_mod
