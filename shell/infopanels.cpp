/*
 * Builds three picture panels and an about box. InfoPanel keeps a scaled background label that is
 * resized with the form. It records each picture button with its picture file in pictures_, and
 * loadPictures assigns the pictures. Each link is also kept in links_, so a menu id opens the same
 * target as its button through ZQDspMnu. WACERCA, WFRM03 and WLEYES place their controls in twips
 * in their constructors. WZQABOUT is a plain dialog held by one static QPointer, so at most one
 * exists.
 */
#include "shell/infopanels.h"
#include "runtime/forms/registry.h"

#include "runtime/core/version.h"
#include "runtime/forms/appcontext.h"
#include "runtime/ui/programicon.h"
#include "runtime/forms/mainform.h"
#include "runtime/forms/menus.h"
#include "runtime/ui/uiservices.h"
#include "shell/links.h"

#include <algorithm>

#include <QApplication>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>

using zq::twips;

namespace {
// All four geometry values are converted from twips. The font size stays in points, and word wrap
// is always on.
QLabel* label(QWidget* parent, const char* name, const QString& text, int x, int y, int w, int h, const QString& family,
              double points, bool bold, bool underline = false, Qt::Alignment align = Qt::AlignCenter) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(twips(x), twips(y), twips(w), twips(h));
    QFont f(family);
    f.setPointSizeF(points);
    f.setBold(bold);
    f.setUnderline(underline);
    l->setFont(f);
    l->setAlignment(align);
    l->setWordWrap(true);
    return l;
}
}  // namespace

InfoPanel::InfoPanel(const QString& name, int widthTwips, int heightTwips, const QString& background)
    : ZqForm(name, widthTwips, heightTwips), backgroundPicture_(background) {
    background_ = new QLabel(this);
    background_->setObjectName(QStringLiteral("bmp2"));
    background_->setScaledContents(true);
    // lower() puts it below any child the base form already made. Children created afterwards
    // stack above it by creation order.
    background_->lower();
}

void InfoPanel::resizeEvent(QResizeEvent* e) {
    ZqForm::resizeEvent(e);
    // The scaled picture fills the whole form after every resize.
    background_->setGeometry(rect());
}

QPushButton* InfoPanel::addLink(const Link& link, int x, int y, int w, int h) {
    auto* b = new QPushButton(this);
    b->setObjectName(link.control);
    b->setGeometry(twips(x), twips(y), twips(w), twips(h));
    if (!link.tip.isEmpty()) b->setToolTip(link.tip);
    // Only the pair is stored here; the picture is set later, in loadPictures.
    pictures_.emplace_back(b, link.picture);
    links_.push_back(link);
    // The target is copied because the Link usually lives in a constructor's local array that is
    // gone by the time the button is clicked.
    QString target = link.target;
    // With isModal "0" the shell opens without waiting and returns 0. A missing document therefore
    // does nothing and shows no message.
    onClick(b, [this, target] { shell_.ZQShellApp(target, QStringLiteral("0")); });
    return b;
}

QPushButton* InfoPanel::addCancel(int x, int y) {
    auto* b = new QPushButton(this);
    b->setObjectName(QStringLiteral("Btn_cancel"));
    // Every panel's cancel button is 615 by 555 twips; only its position varies.
    b->setGeometry(twips(x), twips(y), twips(615), twips(555));
    b->setToolTip(QStringLiteral("Cancelar"));
    pictures_.emplace_back(b, QStringLiteral(".\\Cancelar2.bmp"));
    onClick(b, [this] { requestExit(); });
    return b;
}

void InfoPanel::loadPictures() {
    // Buttons come first, then the background. Its geometry is set again to the form's current
    // rect.
    for (auto& [button, picture] : pictures_) setPicture(button, picture);
    setPicture(background_, backgroundPicture_);
    background_->setGeometry(rect());
}

bool InfoPanel::formKeyDown(int key, Qt::KeyboardModifiers) {
    // Escape closes the panel like the cancel button, and true marks the key as handled. Other
    // keys return false.
    if (key == Qt::Key_Escape) {
        requestExit();
        return true;
    }
    return false;
}

void InfoPanel::ZQDspMnu(const QString& id) {
    // Ids are compared exactly, including letter case. The first matching link opens, and an
    // unknown id goes to the base form.
    for (const auto& l : links_)
        if (l.id == id) {
            shell_.ZQShellApp(l.target, QStringLiteral("0"));
            return;
        }
    ZqForm::ZQDspMnu(id);
}

WACERCA::WACERCA() : InfoPanel(QStringLiteral("WACERCA"), 7575, 5145, QStringLiteral(".\\WIN.JPG")) {
    setWindowTitle(QStringLiteral("Acerca de ..."));
    setWindowStyle({.border = zq::Border::Sizable, .icon = true});
    label(this, "lbl8", QStringLiteral("No.Rv.Ek."), 0, 120, 7575, 420, QStringLiteral("MS Sans Serif"), 15, true, true);
    label(this, "lbl9", QStringLiteral("Sistema de Declaración Jurada"), 0, 600, 7575, 360, QStringLiteral("MS Sans Serif"), 13.5, true);
    label(this, "lbl6", QStringLiteral("Impuesto Sobre los Ingresos Brutos"), 0, 1000, 7575, 380, QStringLiteral("Arial"), 14.25, true);
    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("Rect5"));
    frame->setFrameShape(QFrame::Box);
    frame->setGeometry(twips(2400), twips(1500), twips(2775), twips(1935));
    auto* bmp15 = new QLabel(frame);
    bmp15->setObjectName(QStringLiteral("bmp15"));
    bmp15->setScaledContents(true);
    bmp15->setGeometry(twips(30), twips(30), twips(2715), twips(1875));
    auto* bmp14 = new QLabel(this);
    bmp14->setObjectName(QStringLiteral("bmp14"));
    bmp14->setScaledContents(true);
    bmp14->setGeometry(twips(240), twips(1500), twips(1800), twips(1500));
    label(this, "lbl7", QStringLiteral("Versión 4.00"), 240, 3060, 1800, 240, QStringLiteral("Arial"), 8.25, true);
    label(this, "lbl17", QStringLiteral("Año 2013"), 240, 3300, 1800, 240, QStringLiteral("Arial"), 8.25, false);
    label(this, "lbl10", QStringLiteral("Dirección Provincial de Kalmeria"), 0, 3540, 7575, 260, QStringLiteral("Arial"), 9, true);
    label(this, "lbl11", QStringLiteral("Gobierno de la Provincia de Vestra"), 0, 3800, 7575, 280, QStringLiteral("Arial"), 9.75, true);
    auto* l12 = label(this, "lbl12", QString(), 1200, 4140, 4800, 780, QStringLiteral("MS Sans Serif"), 8.25, true);
    l12->setFrameShape(QFrame::Box);
    l12->setText(QStringLiteral(".\nCorreo electrónico de Consultas:\n."));
    addCancel(6840, 4500);
    // These labels are not buttons, so they go in stretched_, which the subclass's own
    // loadPictures handles. bmp15 sits inside the 2775 by 1935 frame, 30 twips in on every side:
    // 2775 − 60 = 2715 and 1935 − 60 = 1875.
    stretched_ = {{bmp15, QStringLiteral(".\\form.jpg")}, {bmp14, QStringLiteral(".\\escuacerca.bmp")}};
}

void WACERCA::loadPictures() {
    // The base runs first, setting the background and the cancel button, then the two stretched
    // labels.
    InfoPanel::loadPictures();
    for (auto& [target, picture] : stretched_) setPicture(target, picture);
}

int16_t WACERCA::ZQObjDsp() { return zq::FormSlot<WACERCA>::open(); }

WFRM03::WFRM03() : InfoPanel(QStringLiteral("WFRM03"), 8175, 2325, QStringLiteral(".\\WIN.JPG")) {
    setWindowTitle(QStringLiteral("Enlaces WEB de Interes"));
    setWindowStyle({.border = zq::Border::FixedSingle, .minButton = false, .maxButton = false, .icon = true});
    // All four targets are web addresses, so the shell's web branch opens every one of them.
    const Link row[] = {
        {"Btn1", ".\\logoVestra.jpg", "Sitio del Gobierno de la Pcia de Vestra", links::kGovernment, "Gobierno"},
        {"Btn2", ".\\logo_kvt.jpg", "Sitio de La Dirección Provincial de Kalmeria de Vestra", links::kRevenueOffice, "Kalmeria"},
        {"Btn3", ".\\logo_afip.jpg", "Sitio de la AFIP", links::kFederalTaxAgency, "AFIP"},
        {"Btn4", ".\\logo_Anses.JPG", "Sitio de ANSES", links::kSocialSecurity, "ANSES"},
    };
    // Buttons 1635 wide stepped by 1755 leave 120-twip gaps: x = 150, 1905, 3660, 5415. The last
    // ends at 7050, left of the cancel button at 7380.
    int x = 150;
    for (const auto& l : row) {
        addLink(l, x, 450, 1635, 1335);
        x += 1755;
    }
    addCancel(7380, 1230);
}

int16_t WFRM03::ZQObjDsp() { return zq::FormSlot<WFRM03>::open(); }

std::vector<zq::ZqForm::Action> WFRM03::actions() const {
    // Each pair's second string equals a Link id from the constructor ("Kalmeria", "AFIP",
    // "ANSES", "Gobierno"). Renaming either side breaks the menu entry, which then falls to the
    // base ZQDspMnu.
    return {{QStringLiteral("Dirección Provincial de Kalmeria"), QStringLiteral("Kalmeria")},
            {QStringLiteral("AFIP"), QStringLiteral("AFIP")},
            {QStringLiteral("ANSES"), QStringLiteral("ANSES")},
            {QStringLiteral("Gobierno de Vestra"), QStringLiteral("Gobierno")}};
}

WLEYES::WLEYES() : InfoPanel(QStringLiteral("WLEYES"), 4230, 3570, QStringLiteral(".\\win.jpg")) {
    setWindowTitle(QStringLiteral("Consulta Legal"));
    setWindowStyle({.border = zq::Border::FixedDialog, .minButton = false, .maxButton = false, .icon = true});
    // kTaxLaw7114 is a web address and the rest are bare file names. So that one button takes the
    // shell's web branch, and the others are looked for in the current folder.
    const Link column[] = {
        {"Btn_codigo", ".\\1Codi.jpg", "Código Fiscal", links::kTaxCode.file, "Codigo"},
        {"Btn_ley", ".\\1Ley Fiscal.jpg", "Ley Fiscal", links::kTaxLaw.file, "Ley"},
        {"Btn_ley1", ".\\2Ley Fiscal.jpg", "", links::kTaxLaw7114, "Ley7114"},
        {"Btn_decreto", ".\\1DectReg.jpg", "", links::kDecree.file, "Decreto Reglamentario"},
        {"Btn_resolucion", ".\\1ResolGral.jpg", "Resolución Fiscal", links::kResolution.file, "Resolucion General"},
        {"Btn_estructura1", ".\\Nomenclador.jpg", "", links::kNomenclature.file, "Nomenclador"},
        {"Btn_estructura", ".\\1Estruct. Import.jpg",
         "Diseños de Registros para Importación de datos de Retenciones/Percepciones", links::kImportLayouts.file, "Estructuras de Importación"},
    };
    // Seven buttons 420 high stepped by 480 sit at y = 120, 600, …, 3000. The last ends at 3420,
    // inside the 3570-twip form, and the cancel button sits beside the column at x 3420.
    int y = 120;
    for (const auto& l : column) {
        addLink(l, 240, y, 2895, 420);
        y += 480;
    }
    addCancel(3420, 120);
}

int16_t WLEYES::ZQObjDsp() { return zq::FormSlot<WLEYES>::open(); }

std::vector<zq::ZqForm::Action> WLEYES::actions() const {
    // Every second string must match an id in the constructor's column, letter case and accents
    // included (e.g. "Estructuras de Importación").
    return {{QStringLiteral("Ley Fiscal"), QStringLiteral("Ley")},
            {QStringLiteral("Decreto Reglamentario"), QStringLiteral("Decreto Reglamentario")},
            {QStringLiteral("Resolucion General"), QStringLiteral("Resolucion General")},
            {QStringLiteral("Codigo Fiscal"), QStringLiteral("Codigo")},
            {QStringLiteral("Estructuras de Importación"), QStringLiteral("Estructuras de Importación")},
            {QStringLiteral("Nomenclador"), QStringLiteral("Nomenclador")},
            {QStringLiteral("Ley7114"), QStringLiteral("Ley7114")}};
}

namespace {
QPointer<WZQABOUT>& aboutBox() {
    // The QPointer becomes null once the dialog, marked WA_DeleteOnClose, is destroyed. The next
    // ZQObjDsp then builds a new box instead of touching freed memory.
    static QPointer<WZQABOUT> box;
    return box;
}
}  // namespace

// Parented to the main form, which, as its Qt parent, also deletes it.
WZQABOUT::WZQABOUT() : QDialog(zq::app().mainForm) {
    setObjectName(QStringLiteral("WZQABOUT"));
    setWindowTitle(QStringLiteral("Acerca de"));
    if (const QIcon icon = zq::programIcon(); !icon.isNull()) setWindowIcon(icon);
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(twips(5655), twips(3525));
    auto* pic = new QLabel(this);
    pic->setObjectName(QStringLiteral("Picture1"));
    pic->setGeometry(twips(240), twips(240), twips(480), twips(480));
    // Without the icon file the picture area stays empty.
    if (QString icon = zq_stdfu_mod::FindPicture(QStringLiteral("kalmeria.ico")); !icon.isEmpty())
        pic->setPixmap(QIcon(icon).pixmap(twips(480), twips(480)));
    auto* title = label(this, "lblTitle", QCoreApplication::applicationName(), 1050, 240, 4400, 480, font().family(), 14, true,
                        false, Qt::AlignLeft | Qt::AlignVCenter);
    title->setText(QCoreApplication::applicationName());
    label(this, "lblVersion", QStringLiteral("Version ") + QString::fromLatin1(zq::kProgramVersion), 1050, 780, 4400, 225, font().family(), 8.25, false, false,
          Qt::AlignLeft);
    label(this, "lblDescription", QString(), 1050, 1125, 4400, 1170, font().family(), 8.25, false, false, Qt::AlignLeft);
    auto* line = new QFrame(this);
    line->setObjectName(QStringLiteral("Line1"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(twips(100), twips(2400), twips(5400), twips(30));
    label(this, "lblDisclaimer", QStringLiteral("Generado por"), 255, 2625, 1500, 500, font().family(), 8.25, false, false,
          Qt::AlignLeft);
    auto* ok = new QPushButton(QStringLiteral("&Aceptar"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setGeometry(twips(4245), twips(2625), twips(1260), twips(345));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* sys = new QPushButton(QStringLiteral("&Info. del Sistema..."), this);
    sys->setObjectName(QStringLiteral("cmdSysInfo"));
    // Wide enough for its caption in the fonts this system has, its right edge where the layout puts it.
    const int width = std::max(twips(1665), sys->sizeHint().width() + 8);
    // The right edge stays at 3840 + 1665 = 5505 twips. When the hint plus 8 pixels exceeds
    // twips(1665), the button grows leftward: x = twips(5505) − width.
    sys->setGeometry(twips(3840 + 1665) - width, twips(3075), width, twips(345));
    connect(sys, &QPushButton::clicked, this, &WZQABOUT::StartSysInfo);
}

int16_t WZQABOUT::ZQObjDsp() {
    // A second call reuses and raises the open box rather than making another.
    if (!aboutBox()) aboutBox() = new WZQABOUT;
    aboutBox()->show();
    aboutBox()->raise();
    return 0;
}

// Null when no box is open.
WZQABOUT* WZQABOUT::current() { return aboutBox(); }

void WZQABOUT::StartSysInfo() { zq::msgBox(QStringLiteral("Información del Sistema no disponible")); }

namespace {
// The default menu's about box: shown, it returns at once.
const zq::WindowRegistration registration("WZQABOUT", [](std::vector<zq::Value>&) { return WZQABOUT::ZQObjDsp(); });
}  // namespace
