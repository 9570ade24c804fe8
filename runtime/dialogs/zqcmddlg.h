#pragma once
// Choosing a file to read and a folder to write into. Folders may be written
// the Windows way ("C:\Norvek"), as zq::nativePath reads them. Neither
// dialog changes the program's current folder.

#include <QString>
#include <cstdint>

namespace ZQCMDDLG_MOD {

// The open-file dialog: files with the extension (any letter case) shown
// first, all files second; the chosen file must exist. Returns 1 with the
// file's full path in `selected`, or 0 with `selected` empty when the user
// cancelled; `ok` receives the same. An empty initial folder is the current
// folder, an empty extension every file, an empty title "File Name: ". The
// button caption and kind are not used.
int16_t SelFile(QString& selected, const QString& initialFolder, const QString& extension, const QString& title,
                const QString& buttonCaption, int16_t buttonKind, int16_t& ok);
int16_t SelFile(QString& selected, const QString& initialFolder, const QString& extension = {},
                const QString& title = {}, const QString& buttonCaption = {}, int16_t buttonKind = 0);

// The folder chooser, opened on the initial folder (the current folder when
// it is empty). Returns 1 with the folder's path (no closing separator) in
// `selected`, or 0 with `selected` empty when cancelled; `chosen` receives
// the same.
int16_t BrowseFolder(QString& selected, const QString& initialFolder, const QString& title, int16_t& chosen);
int16_t BrowseFolder(QString& selected, const QString& initialFolder, const QString& title = {});

}  // namespace ZQCMDDLG_MOD
