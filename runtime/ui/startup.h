#pragma once
// What every program of the system does around creating its QApplication:
// a quiet start (nothing printed on a normal start) and Qt's own texts
// (standard dialogs and buttons) in Spanish.

#include <QString>

namespace zq {

// Before the QApplication exists. When the environment names no runtime
// folder (XDG_RUNTIME_DIR), the process gets a private one (the user's own
// "norvek-runtime-<uid>" under the temporary folder, mode 0700) instead of
// Qt announcing its fallback on every start. Notices of the offscreen
// platform about window hints it cannot pass on are kept out of the
// output; every other message goes through as before.
void prepareQuietStart();

// After the QApplication exists: installs Qt's Spanish translations from
// Qt's translations folder, once. False when they are not installed (the
// standard dialogs then keep Qt's English texts).
bool installSpanishQtTranslations();

// Qt's translations folder.
QString qtTranslationsFolder();

}  // namespace zq
