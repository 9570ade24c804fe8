/*
 * Implements the report engine's call interface: ZqPrInit opens a job, ZqSetDocName and
 * ZqSetDocFormat choose where and how it goes, ZqStartPg and ZqEndPg bracket pages, the ZqDw calls
 * append items to the open page, ZqEndDoc delivers the document and ZqEndPrn closes the job,
 * opening a viewer for a delivered screen report. Only one job exists at a time, in g_job, reached
 * by its handle; a new ZqPrInit drops any job still open. Coordinates arrive in the report's own
 * units per inch and are converted to drawing units as each item is recorded.
 */
#include "runtime/report/reportengine.h"

#include "runtime/core/paths.h"
#include "runtime/forms/appcontext.h"
#include "runtime/report/pagepainter.h"
#include "runtime/report/reportsettings.h"
#include "runtime/report/reportviewer.h"
#include "runtime/report/rtfwriter.h"
#include "runtime/ui/uiservices.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryFile>
#include <memory>

namespace zq::report {

namespace {

struct Job {
    int32_t handle = 0;
    std::shared_ptr<ReportDocument> doc = std::make_shared<ReportDocument>();
    // Example: px = 600 makes resX 600, so a report x of 600 is recorded as 96 drawing units.
    double resX = kUnitsPerInch, resY = kUnitsPerInch;  // the report's units per inch
    QString printerName;
    // The raw codes given to ZqPrInit; namePrinter turns them into printer settings.
    int copies = 1, color = 0, duplex = 0, source = 0;
    bool refused = false;   // the document name or format was refused: nothing is made
    bool pageOpen = false;
    bool ended = false;     // ZqEndDoc done
    bool delivered = false; // went to its printer or file
    bool named = false;
    QString target;         // the file of a file report, as given or chosen
    // Why a file named without an extension cannot be made, while the
    // refusal is not yet told: the format, and so the extension the file
    // would get, may still change.
    QString untold;
    std::unique_ptr<QPrinter> printer;
};

// The one open job; ZqEndPrn moves it out and keeps its document in g_last, so currentDocument
// still has the last finished report.
std::unique_ptr<Job> g_job;
DocumentPtr g_last;
int32_t g_nextHandle = 0;

// A handle from a dropped job no longer matches and gets nullptr, as does 0.
Job* jobOf(int32_t handle) { return g_job && handle != 0 && g_job->handle == handle ? g_job.get() : nullptr; }

// A job that may still draw.
Job* drawingJob(int32_t handle) {
    Job* j = jobOf(handle);
    // Drawing needs a page opened by ZqStartPg and not yet closed; a call outside a page answers 0
    // and records nothing.
    return j && !j->refused && !j->ended && j->pageOpen ? j : nullptr;
}

// Components outside 0..255 are clamped: -5 reads as 0 and 300 as 255.
int component(int32_t v) { return std::clamp(v, 0, 255); }

QColor colorOf(int32_t r, int32_t g, int32_t b) { return QColor(component(r), component(g), component(b)); }

// The paper of the set-up: a named standard form, the length and width
// given in twips, or the size code of the printer settings.
QPageSize paperOf(const QString& form, int32_t code, int32_t lengthTwips, int32_t widthTwips) {
    QString name = form.trimmed();
    if (!name.isEmpty()) {
        // A named form is matched against every size id by Qt's display name or key, case ignored;
        // the first match wins.
        for (int id = 0; id <= int(QPageSize::LastPageSize); ++id) {
            auto pid = QPageSize::PageSizeId(id);
            if (QPageSize::name(pid).compare(name, Qt::CaseInsensitive) == 0 ||
                QPageSize::key(pid).compare(name, Qt::CaseInsensitive) == 0)
                return QPageSize(pid);
        }
    }
    // Twips are 1/20 point and the width goes first: 12240 x 15840 twips give 612 x 792 points,
    // which FuzzyMatch snaps to standard Letter.
    if (lengthTwips > 0 && widthTwips > 0)
        return QPageSize(QSizeF(widthTwips / 20.0, lengthTwips / 20.0), QPageSize::Point, QString(), QPageSize::FuzzyMatch);
    // QPageSize::id(int) reads the code as a Windows paper id; a code of 0 or less, or one it does
    // not know, gives Letter.
    QPageSize::PageSizeId id = QPageSize::id(code);
    if (code > 0 && id != QPageSize::Custom) return QPageSize(id);
    return QPageSize(QPageSize::Letter);
}

QPrinter::PaperSource sourceOf(int32_t bin) {
    // Codes without a case, 0 and 7 among them, fall to Auto.
    switch (bin) {
    case 2: return QPrinter::Lower;
    case 3: return QPrinter::Middle;
    case 4: return QPrinter::Manual;
    case 5: return QPrinter::Envelope;
    case 6: return QPrinter::EnvelopeManual;
    case 8: return QPrinter::Tractor;
    case 9: return QPrinter::SmallFormat;
    case 10: return QPrinter::LargeFormat;
    case 11: return QPrinter::LargeCapacity;
    case 14: return QPrinter::Cassette;
    case 15: return QPrinter::FormSource;
    case 1: return QPrinter::OnlyOne;
    default: return QPrinter::Auto;
    }
}

void notify(const QString& text) { msgBox(text, MsgButtons::Ok, MsgIcon::Exclamation); }

QString shown(const QString& path) { return QDir::toNativeSeparators(path); }

// Why no file can be made at `path` (its folder is missing or takes no new
// file, the name is a folder or a file that cannot be replaced); empty
// when one can.
QString cannotWrite(const QString& path) {
    QFileInfo info(path);
    // An empty file name, as for a path ending in a separator, or an existing folder cannot take a
    // file.
    if (info.fileName().isEmpty() || info.isDir()) return QStringLiteral("el nombre es el de una carpeta");
    if (info.exists() && !info.isWritable()) return QStringLiteral("el archivo existente no se puede reemplazar");
    QFileInfo folder(info.absolutePath());
    if (!folder.isDir()) return QStringLiteral("la carpeta \"%1\" no existe").arg(shown(folder.absoluteFilePath()));
    // Creating a temporary file in the folder tests that new files can be made there; the probe is
    // removed again when it goes out of scope.
    QTemporaryFile probe(folder.absoluteFilePath() + QStringLiteral("/.zqprobe-XXXXXX"));
    if (!probe.open()) return QStringLiteral("la carpeta \"%1\" no admite archivos nuevos").arg(shown(folder.absoluteFilePath()));
    return {};
}

void tellCannotCreate(const QString& path, const QString& why) {
    notify(QStringLiteral("No se puede crear el archivo \"%1\": %2.").arg(shown(path), why));
}

// Whether the document can be made at `path`; when not, says why.
bool checkWritable(const QString& path) {
    const QString why = cannotWrite(path);
    if (why.isEmpty()) return true;
    tellCannotCreate(path, why);
    return false;
}

// The path the document is written to: the target, with the format's
// extension when its name has none.
QString finalPath(const Job& j) {
    QString path = j.target;
    // Example: target "informe" in RTF gives "informe.rtf"; "informe.txt" stays as it is whatever
    // the format.
    if (QFileInfo(path).suffix().isEmpty()) path += j.doc->format == FileFormat::Rtf ? QStringLiteral(".rtf") : QStringLiteral(".pdf");
    return path;
}

int32_t refuse(Job& j) {
    j.refused = true;
    // Closing the page makes drawingJob reject every later drawing call.
    j.pageOpen = false;
    return 0;
}

bool nameFile(Job& j, const QString& name) {
    QString path = zq::nativePath(name.trimmed());
    // A name holding no '/' after zq::nativePath is taken as a title; the save dialog proposes it
    // in the current folder, with ".pdf" added when it has no extension, and "Informe" when it is
    // empty.
    if (!path.contains(u'/')) {
        // A title rather than a path: ask where to save it.
        QString proposal = QDir::current().filePath(path.isEmpty() ? QStringLiteral("Informe") : path);
        if (QFileInfo(proposal).suffix().isEmpty()) proposal += QStringLiteral(".pdf");
        auto chosen = ui().chooseSaveFile({shown(proposal), QStringLiteral("pdf"), QStringLiteral("Guardar informe")});
        // Cancelling the dialog fails the naming, and the callers then refuse or fail the job.
        if (!chosen) return false;
        path = zq::nativePath(chosen->trimmed());
    }
    j.target = path;
    // A name with its own extension is checked now and a failure is told at once.
    if (!QFileInfo(path).suffix().isEmpty()) return checkWritable(path);
    // A name without an extension gets the one of its format, which may
    // still change: a refusal is told once the format is known, naming the
    // file as it would be written.
    j.untold = cannotWrite(finalPath(j));
    return j.untold.isEmpty();
}

// Tells the refusal of a file named without an extension, if one waits.
void tellUntold(Job& j) {
    // Clearing afterwards tells each refusal once, though ZqStartPg, ZqEndDoc, ZqEndPrn and
    // ZqPrInit all come here.
    if (j.untold.isEmpty()) return;
    tellCannotCreate(finalPath(j), j.untold);
    j.untold.clear();
}

bool namePrinter(Job& j) {
    // A new printer each time, so the dialog starts from the document's layout and the codes read
    // by ZqPrInit.
    j.printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QPrinter& p = *j.printer;
    // A printer name the system does not know is ignored, leaving QPrinter's default printer.
    if (!j.printerName.isEmpty() && !QPrinterInfo::printerInfo(j.printerName).isNull()) p.setPrinterName(j.printerName);
    preparePrinter(p, *j.doc);
    // At least one copy, even for 0 or a negative count; colour and duplex codes without a branch
    // leave the printer's own setting.
    p.setCopyCount(std::max(1, j.copies));
    if (j.color == 1) p.setColorMode(QPrinter::GrayScale);
    else if (j.color == 2) p.setColorMode(QPrinter::Color);
    if (j.duplex == 1) p.setDuplex(QPrinter::DuplexNone);
    else if (j.duplex == 2) p.setDuplex(QPrinter::DuplexLongSide);
    else if (j.duplex == 3) p.setDuplex(QPrinter::DuplexShortSide);
    p.setPaperSource(sourceOf(j.source));
    QString title = QStringLiteral("Imprimir");
    if (!j.doc->name.trimmed().isEmpty()) title += QStringLiteral(" - ") + j.doc->name.trimmed();
    // A cancelled dialog returns false, which refuses the job in ZqSetDocName and fails delivery
    // in deliver.
    return ui().setupPrinter(p, title);
}

bool deliver(Job& j) {
    ReportDocument& doc = *j.doc;
    switch (doc.destination) {
    // A screen report is only recorded; ZqEndPrn opens its viewer.
    case Destination::Screen: return true;
    case Destination::Printer: {
        // A printer not chosen yet by ZqSetDocName gets its dialog now.
        if (!j.printer && !namePrinter(j)) return false;
        QString error;
        if (!printDocument(doc, *j.printer, &error)) {
            notify(printFailureMessage(doc.name, *j.printer, error));
            return false;
        }
        return true;
    }
    case Destination::File: {
        // A file report not named yet is named from the document name now.
        if (j.target.isEmpty() && !nameFile(j, doc.name)) return false;
        QString path = finalPath(j), error;
        bool ok = doc.format == FileFormat::Rtf ? writeRtf(doc, path, &error) : writePdf(doc, path, &error);
        if (!ok) notify(QStringLiteral("No se pudo grabar el archivo \"%1\": %2").arg(shown(path), error));
        return ok;
    }
    }
    return false;
}

// Converts the report's units to drawing units.
int unitsX(const Job& j, int32_t v) {
    // Reports at 96 units per inch are kept exact; otherwise values are rounded to the nearest
    // unit, so at 1440 per inch x = 100 gives 6.67, recorded as 7.
    return j.resX == kUnitsPerInch ? v : int(std::lround(v * double(kUnitsPerInch) / j.resX));
}
int unitsY(const Job& j, int32_t v) {
    return j.resY == kUnitsPerInch ? v : int(std::lround(v * double(kUnitsPerInch) / j.resY));
}

DisplayItem placed(const Job& j, DisplayItem::Kind kind, int32_t l, int32_t t, int32_t r, int32_t b) {
    DisplayItem i;
    i.kind = kind;
    i.left = unitsX(j, l);
    i.top = unitsY(j, t);
    i.right = unitsX(j, r);
    i.bottom = unitsY(j, b);
    return i;
}

int32_t append(Job& j, DisplayItem item) {
    // pages.back() needs a page, which the pageOpen check in drawingJob ensures because only
    // ZqStartPg opens one.
    j.doc->pages.back().items.push_back(std::move(item));
    return 1;
}

}  // namespace

int32_t ZqPrInit(int32_t& handle, int32_t destination, int32_t& px, int32_t& py, int32_t, const QString& settingsFile,
                 const QString& form, const QString& printerName, int32_t, int32_t nOrientation, int32_t nPSize,
                 int32_t nPLen, int32_t nPWidth, int32_t, int32_t copies, int32_t defSrc, int32_t, int32_t pColor,
                 int32_t duplex) {
    // A refusal still waiting is told before the old job is dropped.
    if (g_job) tellUntold(*g_job);
    g_job.reset();  // a report left unfinished is dropped
    handle = 0;
    // A destination outside 0..2 opens no job and leaves the handle 0.
    if (destination < 0 || destination > 2) return 0;
    auto j = std::make_unique<Job>();
    j->handle = ++g_nextHandle;
    if (g_nextHandle == INT32_MAX) g_nextHandle = 0;
    ReportSettings settings = readReportSettings(settingsFile);
    ReportDocument& doc = *j->doc;
    doc.destination = Destination(destination);
    doc.pageSize = paperOf(form, nPSize, nPLen, nPWidth);
    doc.landscape = nOrientation == 2;
    // Settings margins are in twips, 15 per drawing unit, so 1440 twips (one inch) give 96 units.
    doc.margins = QMarginsF(settings.margins.left() / kTwipsPerUnit, settings.margins.top() / kTwipsPerUnit,
                            settings.margins.right() / kTwipsPerUnit, settings.margins.bottom() / kTwipsPerUnit);
    // A resolution of 0 or less means 96, the drawing unit itself.
    j->resX = px > 0 ? px : kUnitsPerInch;
    j->resY = py > 0 ? py : kUnitsPerInch;
    j->printerName = printerName.trimmed().isEmpty() ? settings.printer : printerName.trimmed();
    j->copies = copies;
    j->color = pColor;
    j->duplex = duplex;
    j->source = defSrc;
    // py is given back as the printable height in the report's units, rounded down: Letter
    // portrait with 24-unit top and bottom margins and py 600 gives floor(1008 x 600 / 96) = 6300.
    py = int32_t(std::floor(doc.usableHeight() * j->resY / kUnitsPerInch));
    handle = j->handle;
    g_job = std::move(j);
    return 1;
}

int32_t ZqRVSetLanguage(const QString& language) {
    // Only "spa" is accepted; any other language answers 0 and changes nothing.
    return language == QLatin1String("spa") ? 1 : 0;
}

int32_t ZqSetDocName(int32_t handle, const QString& name) {
    Job* j = jobOf(handle);
    if (!j || j->ended) return 0;
    if (j->refused) return 0;
    j->doc->name = name;
    j->named = true;
    // A printer shows its dialog now, a file gets its path chosen and checked, and a screen report
    // only takes the name.
    switch (j->doc->destination) {
    case Destination::Screen: return 1;
    case Destination::Printer: return namePrinter(*j) ? 1 : refuse(*j);
    case Destination::File: return nameFile(*j, name) ? 1 : refuse(*j);
    }
    return 0;
}

int32_t ZqSetDocFormat(int32_t handle, int32_t format) {
    Job* j = jobOf(handle);
    if (!j || j->ended) return 0;
    // Refused for anything but a name whose extension was still to come: stays refused.
    if (j->refused && j->untold.isEmpty()) return 0;
    // Any code other than RTF's, PDF's 0 included, tells a waiting refusal and refuses the job.
    if (format != int32_t(FileFormat::Rtf)) {
        tellUntold(*j);
        return refuse(*j);
    }
    j->doc->format = FileFormat::Rtf;
    // A file already named is checked again under the path it now gets, since RTF may add ".rtf"
    // where ".pdf" was assumed.
    if (j->doc->destination == Destination::File && !j->target.isEmpty()) {
        // Checked again by the name the file now gets.
        j->untold.clear();
        j->refused = false;
        if (!checkWritable(finalPath(*j))) return refuse(*j);
    }
    return 1;
}

int32_t ZqStartPg(int32_t handle, int32_t) {
    Job* j = jobOf(handle);
    // A waiting refusal is told at the latest when a page starts, before the report draws into a
    // job that makes nothing.
    if (j) tellUntold(*j);
    if (!j || j->refused || j->ended) return 0;
    // Nothing requires the previous page to be closed: a new ZqStartPg simply moves drawing to a
    // fresh page.
    j->doc->pages.emplace_back();
    j->pageOpen = true;
    return 1;
}

int32_t ZqEndPg(int32_t handle, int32_t) {
    Job* j = jobOf(handle);
    if (!j || !j->pageOpen) return 0;
    j->pageOpen = false;
    return 1;
}

int32_t ZqEndDoc(int32_t handle, int32_t) {
    Job* j = jobOf(handle);
    if (j) tellUntold(*j);
    // ended makes delivery happen once and stops later pages and drawing.
    if (!j || j->refused || j->ended) return 0;
    j->pageOpen = false;
    j->ended = true;
    // delivered decides in ZqEndPrn whether a viewer is opened.
    j->delivered = deliver(*j);
    return j->delivered ? 1 : 0;
}

int32_t ZqEndPrn(int32_t handle, int32_t) {
    Job* j = jobOf(handle);
    if (!j) return 0;
    tellUntold(*j);
    // Any matching job ends here, refused or not, and its document becomes the last one for
    // currentDocument even when nothing was delivered.
    std::unique_ptr<Job> job = std::move(g_job);
    g_last = job->doc;
    if (job->doc->destination == Destination::Screen && job->delivered) {
        // The end of the program waits while a viewer is open.
        zq::app().reportViewerAlive = [] { return ZqIsAlive() > 0; };
        // The viewer holds the document through the shared pointer, so the pages stay after the
        // job is gone.
        auto* viewer = new ReportViewer(job->doc);
        viewer->show();
        viewer->raise();
        viewer->activateWindow();
    }
    return 1;
}

int32_t ZqDwText(int32_t handle, const QString& text, int32_t l, int32_t t, int32_t r, int32_t b, const QString& font,
                 double fSize, int32_t align, int32_t fBold, int32_t fItalic, int32_t fUnder, int32_t fStrike,
                 int32_t pen, int32_t fr, int32_t fg, int32_t fb, int32_t backMode, int32_t br, int32_t bg, int32_t bb) {
    Job* j = drawingJob(handle);
    if (!j) return 0;
    DisplayItem i = placed(*j, DisplayItem::Kind::Text, l, t, r, b);
    i.text = text;
    // Negative sizes and pens become 0, the default size and the thinnest line; any non-zero flag
    // counts as set.
    i.style = {font, std::max(0.0, fSize), fBold != 0, fItalic != 0, fUnder != 0, fStrike != 0};
    i.align = align;
    i.pen = std::max(0, pen);
    i.color = colorOf(fr, fg, fb);
    // Only backMode 1 fills; with other values the background colour is stored but not painted.
    i.filled = backMode == 1;
    i.background = colorOf(br, bg, bb);
    return append(*j, std::move(i));
}

int32_t ZqDwLine(int32_t handle, int32_t l, int32_t t, int32_t r, int32_t b, int32_t pen, int32_t fr, int32_t fg,
                 int32_t fb) {
    Job* j = drawingJob(handle);
    if (!j) return 0;
    DisplayItem i = placed(*j, DisplayItem::Kind::Line, l, t, r, b);
    i.pen = std::max(0, pen);
    i.color = colorOf(fr, fg, fb);
    return append(*j, std::move(i));
}

int32_t ZqDwRect(int32_t handle, int32_t l, int32_t t, int32_t r, int32_t b, int32_t pen, int32_t fr, int32_t fg,
                 int32_t fb, int32_t backMode, int32_t br, int32_t bg, int32_t bb) {
    Job* j = drawingJob(handle);
    if (!j) return 0;
    DisplayItem i = placed(*j, DisplayItem::Kind::Rect, l, t, r, b);
    i.pen = std::max(0, pen);
    i.color = colorOf(fr, fg, fb);
    i.filled = backMode == 1;
    i.background = colorOf(br, bg, bb);
    return append(*j, std::move(i));
}

int32_t ZqDwBMap(int32_t handle, const QString& picture, int32_t l, int32_t t, int32_t r, int32_t b) {
    Job* j = drawingJob(handle);
    if (!j) return 0;
    // A picture findFileAnyCase cannot find, or one that does not load, records nothing and
    // answers 0; setAutoTransform applies the image's own orientation metadata.
    QString path = findFileAnyCase(picture, QDir::currentPath());
    if (path.isEmpty()) return 0;
    QImageReader reader(path);
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull()) return 0;
    DisplayItem i = placed(*j, DisplayItem::Kind::Bitmap, l, t, r, b);
    i.text = picture;
    i.image = std::move(image);
    return append(*j, std::move(i));
}

// The hook set in ZqEndPrn uses this count to keep the program running while a viewer is open.
int32_t ZqIsAlive() { return ReportViewer::openCount(); }

// The open job's document while there is one, else the last one ZqEndPrn closed, or null before
// any.
DocumentPtr currentDocument() { return g_job ? g_job->doc : g_last; }

}  // namespace zq::report
