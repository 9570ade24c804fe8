/*
 * Lays out the import dialog, fills its locked boxes from the key ZQObjDsp hands in, keeps the two
 * tick flags in step with their boxes, and runs the withholding import from the "Continuar" button
 * or menu entry. ZQObjDsp copies the caller's key and name into the panel before it shows and
 * copies them back when it closes; display writes those fields and flags into the widgets. A box's
 * flag is read when the box is clicked and when it loses focus. U11V1T2 reads the focused box once
 * more before testing the flags, so a change made just before the command still counts.
 */
#include "import/wimportacion.h"

#include "import/withholdingimport.h"
#include "runtime/forms/panelparts.h"
#include "runtime/errors/handleerror.h"
#include "runtime/format/format.h"
#include "runtime/forms/batchrun.h"
#include "runtime/ui/uiservices.h"
#include "taxpayers/panelstyle.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using zq::Value;

namespace {

// Every label gets the same fixed size and the shared label font. A translucent background lets
// the shapes behind it show through.
QLabel* label(QWidget* form, const char* name, const QString& text, int x, int y) {
    QLabel* l = zq::addLabel(form, name, text, QRect(x, y, 1200, 240));
    taxpayers::setLabelFont(l);
    l->setAttribute(Qt::WA_TranslucentBackground);
    return l;
}

// The key boxes are display-only: read-only, and right-aligned when they hold numbers. Enter moves
// on, so focus can still pass through them in order.
QLineEdit* lockedBox(QWidget* form, const char* name, const QRect& twips, int maxLength, bool right) {
    QLineEdit* b = zq::addBox(form, name, twips, right ? Qt::AlignRight | Qt::AlignVCenter : Qt::Alignment(),
                                     maxLength);
    b->setFont(taxpayers::boxFont());
    b->setReadOnly(true);
    zq::ZqForm::setEnterMovesOn(b);
    return b;
}

}  // namespace

WIMPORTACION::WIMPORTACION() : WorkPanel(QStringLiteral("WIMPORTACION"), 9525, 2490) {
    setWindowTitle(QStringLiteral("Importación de Datos"));
    setWindowStyle({zq::Border::FixedSingle, false, false, false});
    background_ = zq::addBackground(this, "bmpFondo");
    shapes_.push_back(taxpayers::addShape(this, "Shape1", QRect(135, 135, 8445, 2235), "#c0c0c0", "#0000ff"));
    shapes_.push_back(taxpayers::addShape(this, "Shape2", QRect(8670, 150, 780, 2220), "#c3c3c3", "#0000ff"));
    shapes_.push_back(taxpayers::addShape(this, "Shape3", QRect(2400, 630, 3975, 450), "#00000000", "#000000"));
    shapes_.push_back(taxpayers::addShape(this, "Shape4", QRect(3150, 1260, 2355, 960), "#00000000", "#000000"));

    label(this, "lbl1", QStringLiteral("Contribuyente"), 195, 255);
    cuit_ = lockedBox(this, "edtZQVIbcuit", QRect(1485, 195, 1515, 315), 13, true);
    razon_ = lockedBox(this, "edtZQVIbrazon", QRect(3045, 195, 5400, 315), 50, false);
    zq::fitBoxToLength(razon_);
    label(this, "lbl2", QStringLiteral("Periodo"), 2625, 750);
    mes_ = lockedBox(this, "edtZQVDjmmes", QRect(3465, 690, 360, 315), 2, true);
    label(this, "lbl3", QStringLiteral("/"), 3840, 750);
    ano_ = lockedBox(this, "edtZQVDjmano", QRect(3960, 690, 570, 315), 4, true);
    label(this, "lbl4", QStringLiteral("Secuencia"), 4845, 750);
    // Wide enough for a two-digit sequence.
    sec_ = lockedBox(this, "edtZQVDjmsec", QRect(5880, 690, 420, 315), 2, true);

    // Each box filters its own events, so eventFilter sees its focus-out. A click reads the flag
    // at once, so the flag never waits for the box to lose focus.
    auto box = [this](const char* name, int y) {
        auto* c = new QCheckBox(this);
        c->setObjectName(QString::fromLatin1(name));
        c->setGeometry(zq::pixelRect(QRect(3495, y, 300, 240)));
        c->installEventFilter(this);
        zq::ZqForm::setEnterMovesOn(c);
        connect(c, &QCheckBox::clicked, this, [this, c] { readBox(c); });
        return c;
    };
    ret_ = box("chkZQVXopcret", 1425);
    label(this, "lbl5", QStringLiteral("Retenciones"), 3885, 1440);
    per_ = box("chkZQVXopcper", 1755);
    label(this, "lbl6", QStringLiteral("Percepciones"), 3885, 1770);

    continuar_ = zq::addButton(this, "Btn_continuar", QRect(8745, 225, 645, 645));
    refresh_ = zq::addButton(this, "Btn_refresh", QRect(8745, 945, 645, 645));
    cancel_ = zq::addButton(this, "Btn_cancel", QRect(8745, 1650, 645, 645));
    onClick(continuar_, [this] { U11V1T2(); });
    onClick(refresh_, [this] { zq::showErrors([this] { reload(); }); });
    onClick(cancel_, [this] { requestExit(); });
}

WIMPORTACION::~WIMPORTACION() = default;

// The first lambda fills the panel before it is shown. The second copies the same five fields back
// into the caller's variables when it closes.
int16_t WIMPORTACION::ZQObjDsp(zq::Currency& IbCuit, QString& IbRazon, int16_t& DJMAno, int16_t& DJMMes,
                               int16_t& DJMSec) {
    return zq::FormSlot<WIMPORTACION>::open(
        [&](WIMPORTACION* f) {
            f->IbCuit_ = IbCuit;
            f->IbRazon_ = IbRazon;
            f->DJMAno_ = DJMAno;
            f->DJMMes_ = DJMMes;
            f->DJMSec_ = DJMSec;
        },
        [&](WIMPORTACION* f) {
            IbCuit = f->IbCuit_;
            IbRazon = f->IbRazon_;
            DJMAno = f->DJMAno_;
            DJMMes = f->DJMMes_;
            DJMSec = f->DJMSec_;
        });
}

void WIMPORTACION::loadPictures() {
    setPicture(continuar_, QStringLiteral(".\\Continuar1.bmp"));
    setPicture(refresh_, QStringLiteral(".\\Refrescar1.jpg"));
    setPicture(cancel_, QStringLiteral(".\\Cancelar2.bmp"));
    zq::loadBackground(background_, this);
    // Lowering in reverse order leaves Shape4 on top and Shape1 at the bottom of the shapes. The
    // background is then lowered beneath all of them, so the boxes and buttons stay above every
    // shape.
    for (auto it = shapes_.rbegin(); it != shapes_.rend(); ++it) (*it)->lower();
    background_->lower();
}

void WIMPORTACION::formLoad() {
    // The frame is fixed before the base class's load runs.
    taxpayers::fixPanelFrame(subWindow());
    WorkPanel::formLoad();
}

void WIMPORTACION::startEvent() {
    // The flags start at 0 for each new panel, so both boxes open unticked; display then shows
    // them that way.
    ret_->setEnabled(true);
    per_->setEnabled(true);
    continuar_->setToolTip(QStringLiteral("Continuar"));
    refresh_->setToolTip(QStringLiteral("Actualizar Datos"));
    cancel_->setToolTip(QStringLiteral("Cancelar"));
    display();
}

void WIMPORTACION::display() {
    // The CUIT is shown in dashed groups; for example, 30000000000 shows as 30-00000000-0. The
    // month, year and sequence are shown without padding.
    cuit_->setText(zq_stdfu_mod::FormatPicture(Value(IbCuit_), QStringLiteral("00-00000000-0;-0-00000000-0")));
    razon_->setText(IbRazon_.toUpper());
    mes_->setText(zq_stdfu_mod::FormatPicture(Value(DJMMes_), QStringLiteral("#0;-0")));
    ano_->setText(zq_stdfu_mod::FormatPicture(Value(DJMAno_), QStringLiteral("###0;-##0")));
    sec_->setText(zq_stdfu_mod::FormatPicture(Value(DJMSec_), QStringLiteral("0")));
    ret_->setChecked(AV10Xopcre_ == 1);
    per_->setChecked(AV11Xopcpe_ == 1);
}

void WIMPORTACION::readBox(QCheckBox* box) {
    // Only the box passed in changes its flag. The box is then set from its flag, so the two
    // always agree afterwards.
    if (box == ret_) AV10Xopcre_ = ret_->isChecked() ? 1 : 0;
    if (box == per_) AV11Xopcpe_ = per_->isChecked() ? 1 : 0;
    box->setChecked((box == ret_ ? AV10Xopcre_ : AV11Xopcpe_) == 1);
}

void WIMPORTACION::readCurrentBox() {
    // At most the focused box is read. A box without focus already updated its flag when it was
    // clicked or when it lost focus.
    if (ret_->hasFocus()) readBox(ret_);
    if (per_->hasFocus()) readBox(per_);
}

bool WIMPORTACION::eventFilter(QObject* watched, QEvent* event) {
    // Leaving a box commits its state to its flag even if no click was reported. The event still
    // goes on to the base filter.
    if ((watched == ret_ || watched == per_) && event->type() == QEvent::FocusOut)
        readBox(static_cast<QCheckBox*>(watched));
    return WorkPanel::eventFilter(watched, event);
}

void WIMPORTACION::ZQDspMnu(const QString& id) {
    if (id == u"Continuar") U11V1T2();
    else WorkPanel::ZQDspMnu(id);
}

// Errors raised here, including errors from the import, are shown by showErrors instead of leaving
// the dialog.
void WIMPORTACION::U11V1T2() {
    zq::showErrors([this] {
        readCurrentBox();
        // At least one kind must be ticked. With neither ticked, the import is never started and
        // the message is shown instead.
        if (AV11Xopcpe_ == 1 || AV10Xopcre_ == 1) {
            // The arguments go by reference: copies, so that the dialog's key never changes.
            zq::Currency cuit = IbCuit_;
            int16_t year = DJMAno_, month = DJMMes_, seq = DJMSec_, per = AV11Xopcpe_, ret = AV10Xopcre_;
            // The batch form and callForm hold the dialog in its calling state until the import
            // procedure returns.
            zq::BatchForm batchForm(this);
            callForm([&] {
                runProcedureRedrawing([&] { PIMPORTARRETPER_MOD::Execute(cuit, year, month, seq, per, ret); });
                return 0;
            });
        } else {
            display();
            zq::msgBox(QStringLiteral("No Selecciono Opción"), zq::MsgButtons::Ok, zq::MsgIcon::Information);
        }
        // The boxes are redrawn from the flags after either branch.
        display();
    });
}
