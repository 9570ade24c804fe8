// Every form the registry knows, opened the way the screenshot tool opens
// it over a demo data folder, at the program's fonts: its frame, buttons
// and icon as the table below says; every caption of a label, button,
// check box, option or frame and every grid column header whole inside
// its control (measured with the control's own font); no shown control
// over another. A form registered later is looked at without being added
// anywhere, and fails until it has a line in the frame table.

#include "runtime/forms/panelparts.h"
#include "runtime/core/paths.h"
#include "runtime/db/database.h"
#include "runtime/forms/appcontext.h"
#include "runtime/forms/mainform.h"
#include "runtime/forms/registry.h"
#include "runtime/forms/zqform.h"
#include "runtime/ui/programstyle.h"
#include "runtime/forms/transaction_text.h"
#include "runtime/ui/qtui.h"
#include "runtime/ui/uiservices.h"
#include "shell/disp.h"
#include "shell/registerall.h"
#include "shell/unorvek.h"
#include "tests/support/formtest.h"
#include "tests/support/testdb.h"
#include "tools/demo/demo.h"
#include "tools/screens/shots.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRadioButton>
#include <QSet>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTabBar>
#include <QTableView>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>

#include <memory>

#include <gtest/gtest.h>

using zq::Border;

namespace {

// The window of each form. Where a form's own description says nothing of
// its frame it follows its sister forms (the entries of one table, the
// panels of one subsystem).
struct Frame {
    const char* form;
    Border border;
    bool minButton, maxButton, icon;
    bool closeBox = true;
};

const Frame kFrames[] = {
    // The shell's panels.
    {"WACERCA", Border::Sizable, true, true, true},
    {"WFRM03", Border::FixedSingle, false, false, true},
    {"WLEYES", Border::FixedDialog, false, false, true},
    // Reference data.
    {"WACTUALTASA", Border::Sizable, true, true, false},
    {"WACTUALNOMEN", Border::Sizable, true, true, false},
    {"WVENCIMIENTOS", Border::FixedSingle, false, false, true},
    {"TFECVENCI", Border::FixedSingle, false, false, true},
    {"WLOCALIDAD", Border::FixedSingle, true, true, true},
    {"TLOCALIDAD", Border::FixedSingle, false, false, false},
    {"WACTIVIDADES", Border::FixedSingle, false, false, true},
    {"WTABLAAGENTE", Border::FixedSingle, false, false, false},
    // Taxpayers and their sub-records.
    {"WCONTRIB", Border::FixedSingle, false, false, true},
    {"WDATOS", Border::FixedSingle, false, false, true},
    {"WDATOS2", Border::FixedSingle, false, false, true},
    {"WMUESTRADATOS", Border::Sizable, true, true, true},
    {"TIBACTIV", Border::FixedSingle, false, false, false},
    {"TIBUNIDAD", Border::FixedSingle, false, false, false},
    {"TIBSOCIOS", Border::FixedSingle, false, false, false},
    {"TIBCBU", Border::FixedSingle, false, false, false},
    {"WBANCOS2", Border::FixedSingle, false, false, true},
    // Declarations.
    {"WFRM01", Border::FixedSingle, false, false, true},
    {"WFRM01P", Border::FixedSingle, false, false, true},
    {"WNUESEC", Border::FixedSingle, false, false, true},
    {"TIBDJACT", Border::Sizable, false, false, false, false},
    {"WFRM022", Border::FixedDialog, false, false, false},
    {"WFRM02", Border::Sizable, false, false, false, false},
    {"WFRM02REC", Border::Sizable, false, false, false, false},
    // Withholdings and deductions.
    {"TIBDJRETEN", Border::FixedSingle, false, false, true},
    {"TIBDJPERCEP", Border::FixedSingle, false, false, true},
    {"TIBDJBANCA", Border::FixedDialog, false, false, false},
    {"WRETENCIONES", Border::FixedSingle, false, false, true},
    {"WPERCEPCIONES", Border::FixedSingle, false, false, true},
    {"WBANCOS", Border::FixedSingle, false, false, true},
    {"WZQ00Z1", Border::Sizable, true, true, true},
    {"WCARGARETPERBAN", Border::FixedSingle, false, false, false},
    {"WNUEVARPB", Border::FixedSingle, false, false, true},
    {"TIBSALDO", Border::FixedSingle, false, false, true},
    {"TIBDESGRA", Border::FixedSingle, false, false, true},
    // Payments.
    {"WCARGAPAGOACTACREDFIS", Border::FixedSingle, false, false, true},
    {"WNUEVOPC", Border::FixedSingle, false, false, true},
    {"TIBPAGACUE", Border::FixedSingle, false, false, true},
    {"TIBBENEF", Border::FixedSingle, false, false, true},
    // Output and import.
    {"WFRM04", Border::FixedSingle, false, false, true},
    {"WFRM04CP", Border::FixedSingle, false, false, true},
    {"WDJFORM16", Border::FixedSingle, false, false, true},
    {"WIMPORTACION", Border::FixedSingle, false, false, false},
    {"WERRORES", Border::FixedSingle, false, false, true},
};

// Captions that their own description places in a control too small for
// them: "form/control".
const QSet<QString> kCaptionsTooWide = {};

// Controls placed over one another on purpose: "form/control/control".
const QSet<QString> kOverlaps = {
    // The title of the generated declarations drawn over its own shadow.
    QStringLiteral("WFRM04/lbl8/lbl7"),
};

const Frame* frameOf(const QString& form) {
    for (const Frame& f : kFrames)
        if (form.compare(QLatin1String(f.form), Qt::CaseInsensitive) == 0) return &f;
    return nullptr;
}

zq::ZqForm* formOf(QWidget* window) {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window)) return qobject_cast<zq::ZqForm*>(sub->widget());
    return qobject_cast<zq::ZqForm*>(window);
}

// Whether the icon has a picture (a form without an icon of its own shows a transparent one).
bool drawn(const QIcon& icon) {
    if (icon.isNull()) return false;
    const QImage img = icon.pixmap(16, 16).toImage();
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(img.pixel(x, y)) != 0) return true;
    return false;
}

QString plain(const QString& caption) {
    QString s = caption;
    s.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    return s.replace(QStringLiteral("&&"), QStringLiteral("&"));
}

QString nameOf(const QWidget* w) {
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

void checkFrame(const QString& name, zq::ZqForm* form, QStringList& faults) {
    const Frame* want = frameOf(name);
    if (!want) {
        faults << QStringLiteral("no line in the frame table");
        return;
    }
    const zq::WindowStyle& style = form->windowStyle();
    if (style.border != want->border) faults << QStringLiteral("border %1, wanted %2").arg(int(style.border)).arg(int(want->border));
    QMdiSubWindow* sub = form->subWindow();
    if (!sub) {
        faults << QStringLiteral("not a child window of the main window");
        return;
    }
    const Qt::WindowFlags flags = sub->windowFlags();
    const bool fixed = want->border == Border::FixedSingle || want->border == Border::FixedDialog;
    if (bool(flags & Qt::WindowMinimizeButtonHint) != want->minButton)
        faults << QStringLiteral("minimise button %1").arg(want->minButton ? "missing" : "shown");
    if (bool(flags & Qt::WindowMaximizeButtonHint) != (want->maxButton && !fixed))
        faults << QStringLiteral("maximise button %1").arg(want->maxButton && !fixed ? "missing" : "shown");
    if (bool(flags & Qt::WindowCloseButtonHint) != want->closeBox)
        faults << QStringLiteral("close box %1").arg(want->closeBox ? "missing" : "shown");
    if ((sub->minimumSize() == sub->maximumSize()) != fixed)
        faults << QString::fromLatin1(fixed ? "can be resized" : "cannot be resized");
    if (drawn(sub->windowIcon()) != want->icon) faults << QString::fromLatin1(want->icon ? "no icon" : "an icon of its own");
}

// The size a caption needs inside its control, with the control's own font.
QSize textSize(const QFontMetrics& fm, const QString& text) {
    return fm.boundingRect(QRect(0, 0, 100000, 100000), Qt::AlignLeft | Qt::AlignTop, text).size();
}

void checkCaption(QWidget* w, QStringList& faults) {
    const QFontMetrics fm = w->fontMetrics();
    QStyle* style = w->style();
    auto fault = [&](const QString& caption, QSize need, QSize room) {
        faults << QStringLiteral("%1: \"%2\" needs %3x%4, has %5x%6")
                      .arg(nameOf(w), caption)
                      .arg(need.width())
                      .arg(need.height())
                      .arg(room.width())
                      .arg(room.height());
    };
    if (auto* l = qobject_cast<QLabel*>(w)) {
        const QString text = l->text();
        if (text.isEmpty() || l->textFormat() == Qt::RichText || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(text)))
            return;
        const int margin = l->margin() + std::max(0, l->indent());
        const QRect room = l->contentsRect().adjusted(margin, margin, -margin, -margin);
        QSize need = textSize(fm, text);
        if (l->wordWrap()) need = fm.boundingRect(QRect(0, 0, room.width(), 100000), Qt::TextWordWrap, text).size();
        if (need.width() > room.width() || need.height() > room.height()) fault(text, need, room.size());
        return;
    }
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        const QString text = plain(b->text());
        if (text.isEmpty()) return;
        QSize need = textSize(fm, text);
        if (qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b)) {
            const bool radio = qobject_cast<QRadioButton*>(b);
            const int indicator = style->pixelMetric(radio ? QStyle::PM_ExclusiveIndicatorWidth : QStyle::PM_IndicatorWidth, nullptr, b);
            const int spacing = style->pixelMetric(radio ? QStyle::PM_RadioButtonLabelSpacing : QStyle::PM_CheckBoxLabelSpacing, nullptr, b);
            need.rwidth() += indicator + spacing;
        } else {
            need.rwidth() += 4;  // the button's frame
        }
        if (need.width() > b->width() || need.height() > b->height()) fault(text, need, b->size());
        return;
    }
    if (auto* g = qobject_cast<QGroupBox*>(w)) {
        const QString text = plain(g->title());
        if (text.isEmpty()) return;
        QStyleOptionGroupBox opt;
        opt.initFrom(g);
        opt.text = g->title();
        opt.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
        const QRect label = style->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g);
        const QSize need = textSize(fm, text);
        if (label.left() + need.width() > g->width()) fault(text, need, g->size());
    }
}

void checkHeaders(QTableView* view, QStringList& faults) {
    QHeaderView* h = view->horizontalHeader();
    if (!h || h->isHidden() || !view->model()) return;
    const QFontMetrics fm = h->fontMetrics();
    const int margin = 2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
    for (int c = 0; c < h->count(); ++c) {
        if (h->isSectionHidden(c) || h->sectionSize(c) == 0) continue;
        const QString caption = view->model()->headerData(c, Qt::Horizontal).toString();
        const int need = fm.horizontalAdvance(caption) + margin;
        if (need > h->sectionSize(c))
            faults << QStringLiteral("%1: column \"%2\" needs %3, has %4").arg(nameOf(view), caption).arg(need).arg(h->sectionSize(c));
    }
}

// A control a person reads or works: what may not lie under another.
bool isControl(QWidget* w) {
    if (auto* l = qobject_cast<QLabel*>(w)) return !l->text().isEmpty();
    return qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) ||
           qobject_cast<QAbstractItemView*>(w) || qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QTextEdit*>(w) ||
           qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTabBar*>(w);
}

// The shown controls of `parent`, its containers looked into; each with its place in `form`.
void collect(QWidget* parent, QWidget* form, std::vector<std::pair<QWidget*, QRect>>& out) {
    for (QObject* o : parent->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w->isWindow() || !w->isVisibleTo(form) || w->width() <= 0 || w->height() <= 0) continue;
        if (isControl(w)) {
            out.push_back({w, QRect(w->mapTo(form, QPoint(0, 0)), w->size())});
            continue;
        }
        if (qobject_cast<QLabel*>(w)) continue;  // a picture
        collect(w, form, out);
    }
}

void checkLooks(const QString& name, zq::ZqForm* form, QStringList& faults) {
    std::vector<std::pair<QWidget*, QRect>> controls;
    collect(form, form, controls);
    for (const auto& [w, r] : controls) {
        if (!kCaptionsTooWide.contains(name + u'/' + nameOf(w))) checkCaption(w, faults);
        if (auto* t = qobject_cast<QTableView*>(w)) checkHeaders(t, faults);
    }
    for (size_t i = 0; i < controls.size(); ++i)
        for (size_t j = i + 1; j < controls.size(); ++j) {
            const auto& [a, ra] = controls[i];
            const auto& [b, rb] = controls[j];
            if (!ra.intersects(rb)) continue;
            const QString pair = name + u'/' + nameOf(a) + u'/' + nameOf(b);
            const QString back = name + u'/' + nameOf(b) + u'/' + nameOf(a);
            if (kOverlaps.contains(pair) || kOverlaps.contains(back)) continue;
            const QRect both = ra.intersected(rb);
            faults << QStringLiteral("%1 and %2 overlap (%3x%4 at %5,%6)")
                          .arg(nameOf(a), nameOf(b))
                          .arg(both.width())
                          .arg(both.height())
                          .arg(both.x())
                          .arg(both.y());
        }
}

}  // namespace

// The demo folder and the main window with the main menu form, made once
// for the tests below, as the screenshot tool makes them.
class EveryForm : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new zqtest::TempFolder;
        zqtest::TempFolder& dir = *dir_;
        QString error;
        const QString samples = QStringLiteral(NORVEK_SOURCE_DIR "/assets/samples");
        ASSERT_TRUE(demo::build({dir.file("Datos"), dir.file("NORVEK.INI"), NORVEK_PICTURES_DIR, samples, QString(), QString()},
                                &error))
            << error.toStdString();
        auto& app = zq::app();
        app.dataPath = zq::withClosingSeparator(dir.file("Datos"));
        app.graphPath = zq::withClosingSeparator(QStringLiteral(NORVEK_PICTURES_DIR));
        zq::DatabaseOptions options;
        options.password = zq::iniFileValue(dir.file("NORVEK.INI"), QStringLiteral("DbPassword")).value_or(QString());
        app.dbPassword = options.password;
        app.db = zq::Database::open(dir.file("Datos/ZQ_DATA.MDB"), options);
        zq::setUi(&ui_);
        zq::installProgramStyle();
        // The program's fonts as the setup installs them.
        EXPECT_EQ(QFontInfo(QApplication::font()).family(), QStringLiteral("DejaVu Sans"));
        EXPECT_EQ(QFontInfo(QFont(QStringLiteral("Courier New"))).family(), QStringLiteral("Liberation Mono"));

        shell::registerAllForms();
        main_ = new zq::MainForm;
        auto* main = main_;
        main->resize(1280, 800);
        main->show();
        ZQ_DISP_MOD::ObjCount(1);
        UNORVEK::ZQObjDsp();
        ZQ_DISP_MOD::ObjCount(-1);
        screens::settle(200);
    }
    // The main window and its forms stay until the process ends, as they do in the program.
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }

    // Opens the view and runs `look` on its form while it is shown.
    static void look(const screens::Take& take, const std::function<void(zq::ZqForm*)>& check) {
        bool looked = false;
        take(main_, [&](QWidget* window) {
            zq::ZqForm* form = formOf(window);
            if (form) check(form);
            looked = form != nullptr;
            return true;
        });
        EXPECT_TRUE(looked);
    }
    static void look(const char* shot, const std::function<void(zq::ZqForm*)>& check) {
        const screens::Shot* s = screens::findShot(QString::fromLatin1(shot));
        ASSERT_TRUE(s) << shot;
        look(s->take, check);
    }

    static inline zqtest::TempFolder* dir_ = nullptr;
    static inline zq::MainForm* main_ = nullptr;
    static inline screens::UnattendedUi ui_;
    zqtest::Watchdog watchdog_{600};
};

TEST_F(EveryForm, FrameCaptionsAndPlaces) {
    zq::MainForm* main = main_;
    const QStringList forms = zq::registeredForms();
    ASSERT_GT(forms.size(), 40);
    for (const QString& name : forms) {
        // The printouts registered beside the forms show the report viewer, not a form.
        if (name.endsWith(QLatin1String("_MOD"))) continue;
        // Each view the screenshot tool takes of the form ("WNUEVARPB", "WNUEVARPB-5"), else the form as registered.
        std::vector<std::pair<QString, screens::Take>> views;
        for (const screens::Shot& s : screens::shots()) {
            const QString shot = QString::fromLatin1(s.name);
            if (shot.compare(name, Qt::CaseInsensitive) == 0 || shot.startsWith(name + u'-', Qt::CaseInsensitive))
                views.emplace_back(shot, s.take);
        }
        if (views.empty()) views.emplace_back(name, screens::form(name));
        for (const auto& [view, take] : views) {
            QStringList faults;
            bool looked = false;
            const bool opened = take(main, [&](QWidget* window) {
                looked = true;
                zq::ZqForm* form = formOf(window);
                if (!form) {
                    faults << QStringLiteral("not a form");
                    return true;
                }
                checkFrame(name, form, faults);
                checkLooks(name, form, faults);
                return true;
            });
            EXPECT_TRUE(opened && looked) << view.toStdString() << " was not shown";
            EXPECT_TRUE(faults.isEmpty()) << view.toStdString() << ":\n  " << faults.join(QStringLiteral("\n  ")).toStdString();
        }
    }
}

// The settlement panels' determined-tax column, their description column,
// their pictures and the reload button's picture.
TEST_F(EveryForm, SettlementPanelsColumnsAndPictures) {
    for (const char* panel : {"WFRM022", "WFRM02", "WFRM02REC"}) {
        SCOPED_TRACE(panel);
        look(panel, [&](zq::ZqForm* form) {
            auto* view = form->findChild<QTableView*>(QString::fromLatin1(panel) == u"WFRM022" ? "ctrS16gs" : "ctrS18gs");
            ASSERT_TRUE(view);
            EXPECT_EQ(view->model()->headerData(4, Qt::Horizontal).toString(),
                      QString::fromLatin1(panel) == u"WFRM022" ? QStringLiteral("I Determinado") : QStringLiteral("I. Determinado"));
            const int description = view->columnWidth(1);
            for (int c = 0; c < view->model()->columnCount(); ++c)
                if (c != 1 && !view->isColumnHidden(c)) {
                    EXPECT_GT(description, view->columnWidth(c)) << "column " << c;
                }
            for (const char* picture : {"imgDeterminacion", "imgLogo"}) {
                auto* l = form->findChild<QLabel*>(picture);
                ASSERT_TRUE(l) << picture;
                EXPECT_FALSE(l->pixmap().isNull()) << picture;
            }
            if (QString::fromLatin1(panel) != u"WFRM022") {
                auto* reload = form->findChild<QPushButton*>("Btn_refresh");
                ASSERT_TRUE(reload);
                EXPECT_FALSE(reload->icon().isNull());
            }
        });
    }
}

// Whole texts: a two-digit sequence in the import's box, and the reliefs
// grid's columns inside the grid beside its buttons.
TEST_F(EveryForm, SequenceAndReliefAmountShowWhole) {
    look(screens::form(QStringLiteral("WIMPORTACION"),
                       {zq::Currency::fromInt(20123456786LL), QStringLiteral("Lopez y Cia"), int16_t(2016), int16_t(3), int16_t(12)}),
         [](zq::ZqForm* form) {
             auto* box = form->findChild<QLineEdit*>("edtZQVDjmsec");
             ASSERT_TRUE(box);
             EXPECT_EQ(box->text(), QStringLiteral("12"));
             QStyleOptionFrame opt;
             opt.initFrom(box);
             const QRect room = box->style()->subElementRect(QStyle::SE_LineEditContents, &opt, box);
             EXPECT_LE(box->fontMetrics().horizontalAdvance(box->text()) + 4, room.width());
         });
    look("WNUEVARPB-5", [](zq::ZqForm* form) {
        auto* view = form->findChild<QTableView*>("ctrS113gs");
        ASSERT_TRUE(view);
        int shown = 0;
        for (int c = 0; c < view->model()->columnCount(); ++c)
            if (!view->isColumnHidden(c)) shown += view->columnWidth(c);
        EXPECT_LE(shown, view->viewport()->width());
    });
}

// Every message box: the program's icon in its title bar, a close box
// without minimise or maximise, and wide enough for its whole title
// however short its text; the picture inside is the one asked for.
TEST(MessageBoxes, ProgramIconCloseBoxAndWholeTitle) {
    zq::app().graphPath = zq::withClosingSeparator(QStringLiteral(NORVEK_PICTURES_DIR));
    const QString title = QStringLiteral("Norvek - Impuesto sobre los Ingresos Brutos");
    zq::QtUi ui;
    QStringList faults;
    bool seen = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || seen || !box->isVisible()) return;
        seen = true;
        const Qt::WindowFlags f = box->windowFlags();
        // Without its own set of title-bar buttons a window manager gives it all of them.
        if (!(f & Qt::CustomizeWindowHint) || (f & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)))
            faults << "minimise or maximise";
        if (!(f & Qt::WindowCloseButtonHint)) faults << "no close box";
        if (!drawn(box->windowIcon())) faults << "no icon";
        if (box->icon() != QMessageBox::Information) faults << "not the information picture";
        const int need = QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(title);
        if (box->width() < need + 60) faults << QStringLiteral("%1 wide for a title of %2").arg(box->width()).arg(need);
        box->done(0);
    });
    poll.start(20);
    ui.message({QStringLiteral("Generado"), title, zq::MsgIcon::Information, zq::MsgButtons::Ok, 0});
    EXPECT_TRUE(seen);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u", ").toStdString();
}

// The box with the focus is framed by a thick dark blue line; the
// platform's own frame is not.
TEST(ProgramStyle, FocusedBoxFramedPlainly) {
    QLineEdit box;
    box.resize(100, 24);
    auto frameColour = [&](QStyle* style, bool focus) {
        QStyleOptionFrame opt;
        opt.initFrom(&box);
        opt.rect = box.rect();
        opt.lineWidth = 1;
        opt.state |= QStyle::State_Enabled;
        if (focus) opt.state |= QStyle::State_HasFocus;
        QImage img(box.size(), QImage::Format_ARGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        style->drawPrimitive(QStyle::PE_PanelLineEdit, &opt, &p, &box);
        p.end();
        return std::pair{img.pixel(0, 12) & 0xFFFFFF, img.pixel(1, 12) & 0xFFFFFF};
    };
    std::unique_ptr<QStyle> program(zq::makeProgramStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
    EXPECT_EQ(frameColour(program.get(), true), std::pair(zq::kFocusFrameRgb, zq::kFocusFrameRgb));
    EXPECT_NE(frameColour(program.get(), false).first, zq::kFocusFrameRgb);
    std::unique_ptr<QStyle> platform(QStyleFactory::create(QStringLiteral("Fusion")));
    EXPECT_NE(frameColour(platform.get(), true), std::pair(zq::kFocusFrameRgb, zq::kFocusFrameRgb));
}

// A text longer than its box is shown from its start.
TEST(TransactionText, LongTextShowsItsStart) {
    QLineEdit box;
    box.resize(60, 24);
    zq::txtext::setControlText(&box, QStringLiteral("SERVICIOS DE RESTAURANTES Y CANTINAS SIN ESPECTACULO"));
    EXPECT_EQ(box.cursorPosition(), 0);
}

// A column that fills its grid: the room the others leave, and never less
// than its longest text (the grid then scrolls sideways).
TEST(GridColumns, NameColumnFillsAndShowsWhole) {
    zq::SubfileGrid view;
    QStandardItemModel model(0, 3);
    model.setHorizontalHeaderLabels({QStringLiteral("Cuit"), QStringLiteral("Nombre Agente"), QStringLiteral("Fecha")});
    view.setModel(&model);
    view.resize(400, 200);
    view.show();
    zq::fitColumn(&view, 0, QStringLiteral("00-00000000-0"));
    zq::fitColumn(&view, 2, QStringLiteral("00/00/0000"));
    zq::fillWithColumn(&view, 1);
    QCoreApplication::processEvents();
    const int others = view.columnWidth(0) + view.columnWidth(2);
    EXPECT_EQ(view.columnWidth(1), view.viewport()->width() - others);
    const QString longName = QStringLiteral("BANCO DE KALMERIA SOCIEDAD ANONIMA SUCURSAL CENTRO");
    model.appendRow({new QStandardItem(QStringLiteral("30-50000001-7")), new QStandardItem(longName),
                     new QStandardItem(QStringLiteral("01/01/2016"))});
    QCoreApplication::processEvents();
    EXPECT_GE(view.columnWidth(1), view.fontMetrics().horizontalAdvance(longName));
}
