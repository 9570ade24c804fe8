/*
 * Shows a finished report in its own window, one page at a time. Toolbar actions and the zoom box
 * call showPage and setZoom, which update a PageView inside a scroll area that paints the current
 * page of the shared document at the chosen scale. g_open counts viewers constructed and not yet
 * released; each is released once, at an accepted close or at destruction, whichever comes first.
 * A window registration also opens a viewer on a fixed one-page document.
 */
#include "runtime/report/reportviewer.h"

#include "runtime/report/pagepainter.h"
#include "runtime/forms/registry.h"
#include "runtime/ui/programicon.h"
#include "runtime/ui/uiservices.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QToolBar>

namespace zq::report {

namespace {
int g_open = 0;
constexpr int kGap = 16;  // screen pixels around the sheet
}  // namespace

// The sheet of the current page, drawn at the viewer's scale.
class PageView : public QWidget {
public:
    PageView(const ReportDocument& doc, QWidget* parent) : QWidget(parent), doc_(doc) {
        setObjectName(QStringLiteral("pageView"));
        // Left unfilled so the gap around the sheet shows the scroll area's grey background.
        setAutoFillBackground(false);
    }
    void setPage(int page) {
        page_ = page;
        update();
    }
    void setScale(double scale) {
        scale_ = scale;
        // The widget is the scaled sheet plus the gap on every side: a sheet 800 units wide at
        // scale 0.5 gives 400 + 32 = 432 pixels.
        setFixedSize(QSize(qCeil(doc_.sheetWidth() * scale_) + 2 * kGap, qCeil(doc_.sheetHeight() * scale_) + 2 * kGap));
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        QRectF sheet(kGap, kGap, doc_.sheetWidth() * scale_, doc_.sheetHeight() * scale_);
        // Filled first, so the sheet covers all of the shadow but its lower and right edges.
        p.fillRect(sheet.translated(3, 3), QColor(64, 64, 64));
        p.fillRect(sheet, Qt::white);
        // With no pages, or an index out of range, only the blank sheet is shown.
        if (page_ < 0 || page_ >= int(doc_.pages.size())) return;
        p.translate(kGap, kGap);
        p.setClipRect(QRectF(0, 0, sheet.width(), sheet.height()));
        useDrawingUnits(p, scale_ * kUnitsPerInch, scale_ * kUnitsPerInch);
        paintPage(p, doc_, doc_.pages[size_t(page_)]);
    }

private:
    const ReportDocument& doc_;
    int page_ = 0;
    double scale_ = 1.0;
};

ReportViewer::ReportViewer(DocumentPtr doc) : doc_(std::move(doc)) {
    ++g_open;
    setObjectName(QStringLiteral("ZQReportViewer"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Not one of the program's forms: the end of the program leaves it
    // shown and waits until the user closes it.
    setProperty("zqStaysOpenAtEnd", true);
    // The title also names the proposed PDF file and the print failure message.
    setWindowTitle(doc_->name.trimmed().isEmpty() ? QStringLiteral("Informe") : doc_->name);
    if (const QIcon icon = programIcon(); !icon.isNull()) setWindowIcon(icon);

    auto* bar = addToolBar(QStringLiteral("Informe"));
    bar->setObjectName(QStringLiteral("tbrViewer"));
    bar->setMovable(false);
    // Each action gets its text as tooltip, a name and a shortcut; the returned pointer lets
    // updateState enable the navigation ones.
    auto action = [&](const char* name, const QString& text, QKeySequence key, auto slot) {
        auto* a = bar->addAction(text);
        a->setToolTip(text);
        a->setObjectName(QLatin1String(name));
        a->setShortcut(key);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    first_ = action("actFirst", QStringLiteral("Primera página"), QKeySequence(Qt::CTRL | Qt::Key_Home), [this] { showPage(0); });
    first_->setIcon(style()->standardIcon(QStyle::SP_MediaSkipBackward));
    // Indices past either end are passed on as they are; showPage clamps them.
    prev_ = action("actPrevious", QStringLiteral("Página anterior"), QKeySequence(Qt::Key_PageUp), [this] { showPage(page_ - 1); });
    prev_->setIcon(style()->standardIcon(QStyle::SP_ArrowLeft));
    pageLabel_ = new QLabel(bar);
    pageLabel_->setObjectName(QStringLiteral("lblPage"));
    pageLabel_->setContentsMargins(8, 0, 8, 0);
    bar->addWidget(pageLabel_);
    next_ = action("actNext", QStringLiteral("Página siguiente"), QKeySequence(Qt::Key_PageDown), [this] { showPage(page_ + 1); });
    next_->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
    last_ = action("actLast", QStringLiteral("Última página"), QKeySequence(Qt::CTRL | Qt::Key_End), [this] { showPage(pageCount() - 1); });
    last_->setIcon(style()->standardIcon(QStyle::SP_MediaSkipForward));
    bar->addSeparator();
    zoomBox_ = new QComboBox(bar);
    zoomBox_->setObjectName(QStringLiteral("cboZoom"));
    // The order must match the Zoom enum, as the selected index is cast to it.
    zoomBox_->addItems({QStringLiteral("Ajustar al ancho"), QStringLiteral("Página completa"), QStringLiteral("50%"),
                        QStringLiteral("75%"), QStringLiteral("100%"), QStringLiteral("125%"), QStringLiteral("150%"),
                        QStringLiteral("200%")});
    zoomBox_->setToolTip(QStringLiteral("Zoom"));
    bar->addWidget(zoomBox_);
    bar->addSeparator();
    action("actPrint", QStringLiteral("Imprimir"), QKeySequence(Qt::CTRL | Qt::Key_P), [this] { print(); });
    action("actSavePdf", QStringLiteral("Guardar PDF"), QKeySequence(Qt::CTRL | Qt::Key_S), [this] { savePdf(); });
    action("actClose", QStringLiteral("Cerrar"), QKeySequence(Qt::Key_Escape), [this] { close(); });

    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("scrPage"));
    scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QPalette around = scroll_->palette();
    around.setColor(QPalette::Dark, QColor(128, 128, 128));
    scroll_->setPalette(around);
    scroll_->setBackgroundRole(QPalette::Dark);
    view_ = new PageView(*doc_, scroll_);
    scroll_->setWidget(view_);
    setCentralWidget(scroll_);

    // Big enough for a whole page width at 100% where the screen allows.
    QSize want(qCeil(doc_->sheetWidth()) + 2 * kGap + 40, qCeil(doc_->sheetHeight()) + 2 * kGap + 80);
    // Sheet size plus gaps and room for toolbar and borders, capped at nine tenths of the screen:
    // a sheet of 800 by 1000 wants 872 by 1112, cut to 872 by 972 on an area of 1920 by 1080, then
    // centred.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect avail = screen->availableGeometry();
        want = want.boundedTo(QSize(avail.width() * 9 / 10, avail.height() * 9 / 10));
        resize(want);
        move(avail.center() - rect().center());
    } else {
        resize(want);
    }

    // The index is set before the signal is connected, so it calls no setZoom; applyZoom then
    // applies the starting Z100.
    zoomBox_->setCurrentIndex(zoom_);
    connect(zoomBox_, &QComboBox::currentIndexChanged, this, [this](int i) { setZoom(Zoom(i)); });
    applyZoom();
    showPage(0);
}

// Covers a viewer deleted without a close; release counts it down only once.
ReportViewer::~ReportViewer() { release(); }

// A window counts as open until it is closed, not until it is deleted
// (deletion waits for the event loop).
void ReportViewer::release() {
    if (counted_) --g_open;
    counted_ = false;
}

void ReportViewer::closeEvent(QCloseEvent* event) {
    QMainWindow::closeEvent(event);
    // A close that stays refused keeps the window counted.
    if (event->isAccepted()) release();
}

int ReportViewer::openCount() { return g_open; }

int ReportViewer::pageCount() const { return int(doc_->pages.size()); }

// The fit zooms measure the viewport less the gaps and never go below 0.1; fit width also takes
// off the vertical bar, so a 900-wide viewport with a 17-pixel bar gives (868 - 17) / 800, about
// 1.06, for an 800-unit sheet.
double ReportViewer::scale() const {
    double sheetW = doc_->sheetWidth(), sheetH = doc_->sheetHeight();
    QSize room = scroll_->viewport()->size() - QSize(2 * kGap, 2 * kGap);
    switch (zoom_) {
    case FitWidth: return std::max(0.1, (room.width() - scroll_->verticalScrollBar()->sizeHint().width()) / sheetW);
    case FitPage: return std::max(0.1, std::min(room.width() / sheetW, room.height() / sheetH));
    case Z50: return 0.5;
    case Z75: return 0.75;
    case Z125: return 1.25;
    case Z150: return 1.5;
    case Z200: return 2.0;
    case Z100: break;
    }
    return 1.0;
}

void ReportViewer::showPage(int index) {
    // Clamped into 0..pageCount()-1, or 0 with no pages: 7 with five pages shows index 4; each
    // change scrolls back to the top.
    page_ = std::clamp(index, 0, std::max(0, pageCount() - 1));
    view_->setPage(page_);
    scroll_->verticalScrollBar()->setValue(0);
    updateState();
}

void ReportViewer::setZoom(Zoom zoom) {
    zoom_ = zoom;
    // Setting the box fires currentIndexChanged and calls setZoom again; the comparison keeps that
    // call from setting it once more.
    if (zoomBox_->currentIndex() != zoom) zoomBox_->setCurrentIndex(zoom);
    applyZoom();
}

void ReportViewer::applyZoom() { view_->setScale(scale()); }

void ReportViewer::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    if (zoom_ == FitWidth || zoom_ == FitPage) applyZoom();
}

void ReportViewer::updateState() {
    int n = pageCount();
    // page_ 2 of 5 reads "Página 3 de 5"; with no pages all four actions are disabled, as 0 + 1 <
    // 0 fails.
    pageLabel_->setText(n == 0 ? QStringLiteral("Sin páginas") : QStringLiteral("Página %1 de %2").arg(page_ + 1).arg(n));
    first_->setEnabled(page_ > 0);
    prev_->setEnabled(page_ > 0);
    next_->setEnabled(page_ + 1 < n);
    last_->setEnabled(page_ + 1 < n);
}

void ReportViewer::print() {
    QPrinter printer(QPrinter::HighResolution);
    preparePrinter(printer, *doc_);
    // A cancelled dialog prints nothing; a failed print is reported in a message box.
    if (!ui().setupPrinter(printer, QStringLiteral("Imprimir"))) return;
    QString error;
    if (!printDocument(*doc_, printer, &error))
        msgBox(printFailureMessage(windowTitle(), printer, error), MsgButtons::Ok, MsgIcon::Exclamation);
}

void ReportViewer::savePdf() {
    // The proposal is the title with ".pdf" in the current folder; separators go native for the
    // dialog and back after it.
    QString proposal = QDir::current().filePath(windowTitle() + QStringLiteral(".pdf"));
    auto chosen = ui().chooseSaveFile({QDir::toNativeSeparators(proposal), QStringLiteral("pdf"), QStringLiteral("Guardar como PDF")});
    if (!chosen) return;
    QString path = QDir::fromNativeSeparators(*chosen);
    if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".pdf");
    QString error;
    if (!writePdf(*doc_, path, &error))
        msgBox(QStringLiteral("No se pudo grabar el archivo \"%1\": %2").arg(QDir::toNativeSeparators(path), error),
               MsgButtons::Ok, MsgIcon::Exclamation);
}

namespace {
// The viewer of a one-page screen report, as a report's end shows it; it
// stays open until it is closed.
const WindowRegistration registration("ReportViewer", [](std::vector<Value>&) {
    // The lambda ignores its arguments, builds a one-item document and shows an unparented viewer,
    // which deletes itself on close; it returns 0.
    auto doc = std::make_shared<ReportDocument>();
    doc->name = QStringLiteral("Retenciones");
    DisplayItem line;
    line.text = QStringLiteral("Retenciones");
    line.right = 400;
    line.bottom = 20;
    doc->pages.push_back(DisplayPage{{line}});
    auto* viewer = new ReportViewer(doc);
    viewer->show();
    return int16_t(0);
});
}  // namespace

}  // namespace zq::report
