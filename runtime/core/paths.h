#pragma once
// Paths written the Windows way (in settings and in the program's own
// names) turned into native ones: "\" becomes "/", a "C:\Norvek" folder
// (any drive, any letter case) is the "Norvek" folder in the user's home,
// and any other drive letter is dropped.

#include <QString>

namespace zq {

QString nativePath(const QString& path);
// The folder of the running program, with a closing "/".
QString programFolder();
// The path with a closing "/" (an empty path gives "/").
QString withClosingSeparator(const QString& path);

}  // namespace zq
