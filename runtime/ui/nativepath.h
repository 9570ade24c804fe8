#pragma once
// Paths written the Windows way, as the program's texts and settings hold
// them, turned into paths of this system.

#include <QString>

namespace zq {

// "\" becomes the native separator, and "C:\Norvek" (any letter case, alone
// or followed by more of the path) becomes the folder "Norvek" in the
// user's home: "c:\NORVEK\datos\" gives "/home/ana/Norvek/datos/". Other
// paths only change their separators; an empty path stays empty.
QString nativePath(const QString& windowsPath);

}  // namespace zq
