#pragma once
// The report engine: the routines that ZQRView drives. A report is one job
// at a time: initialised with its destination and page set-up, named,
// drawn page by page into a display list, then ended. At the end of the
// document the job goes to its destination: the printer (through the print
// dialog), a file (PDF, or RTF with format 1) or, at the end of the
// printer use, a viewer window that stays open until the user closes it.
//
// Every routine returns 0 when it cannot do its work (unknown handle,
// document refused, no page open ...). A refused document draws nothing
// and leaves no file behind.

#include "runtime/report/displaylist.h"

#include <QString>
#include <cstdint>

namespace zq::report {

// Starts a report and writes its handle into `handle` (0 when the
// destination code is not 0, 1 or 2). `px`, `py`: the resolution, in dots
// per inch, in which the report gives its coordinates; on return `py` holds
// the usable page height in those units. The settings file is read as
// reportsettings.h says; `form` may name a standard paper ("A4", "Legal");
// `printerName` preselects a printer. A job still open is dropped.
int32_t ZqPrInit(int32_t& handle, int32_t destination, int32_t& px, int32_t& py, int32_t reserved,
                 const QString& settingsFile, const QString& form, const QString& printerName, int32_t nMode,
                 int32_t nOrientation, int32_t nPSize, int32_t nPLen, int32_t nPWidth, int32_t nScale, int32_t copies,
                 int32_t defSrc, int32_t pquality, int32_t pColor, int32_t duplex);
// The language of the engine's own texts; "spa" is the one it has (1).
int32_t ZqRVSetLanguage(const QString& language);
// Names the document. For the printer it shows the print dialog; for a
// file the name is the file's path ("\" or "/" separated; a bare name asks
// where to save it), and a folder that cannot be written to is reported
// and refused. 0: the report cannot go on.
int32_t ZqSetDocName(int32_t handle, const QString& name);
// 1: RTF for a file destination (".rtf" is added to a name without an
// extension); any other code is refused.
int32_t ZqSetDocFormat(int32_t handle, int32_t format);
int32_t ZqStartPg(int32_t handle, int32_t reserved);
int32_t ZqEndPg(int32_t handle, int32_t reserved);
int32_t ZqEndDoc(int32_t handle, int32_t reserved);
int32_t ZqEndPrn(int32_t handle, int32_t reserved);
int32_t ZqDwText(int32_t handle, const QString& text, int32_t l, int32_t t, int32_t r, int32_t b, const QString& font,
                 double fSize, int32_t align, int32_t fBold, int32_t fItalic, int32_t fUnder, int32_t fStrike,
                 int32_t pen, int32_t fr, int32_t fg, int32_t fb, int32_t backMode, int32_t br, int32_t bg, int32_t bb);
int32_t ZqDwLine(int32_t handle, int32_t l, int32_t t, int32_t r, int32_t b, int32_t pen, int32_t fr, int32_t fg,
                 int32_t fb);
int32_t ZqDwRect(int32_t handle, int32_t l, int32_t t, int32_t r, int32_t b, int32_t pen, int32_t fr, int32_t fg,
                 int32_t fb, int32_t backMode, int32_t br, int32_t bg, int32_t bb);
// The picture file ("\" or "/" separated, found in any letter case) drawn
// scaled into the box; 0 and nothing drawn when it cannot be read.
int32_t ZqDwBMap(int32_t handle, const QString& picture, int32_t l, int32_t t, int32_t r, int32_t b);
// The number of viewer windows open.
int32_t ZqIsAlive();

// The document of the job in progress, or of the last one ended with
// ZqEndPrn when none is in progress; null before the first report.
DocumentPtr currentDocument();

}  // namespace zq::report
