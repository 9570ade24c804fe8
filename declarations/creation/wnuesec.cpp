/*
 * Builds a fixed-size dialog that shows a taxpayer's CUIT, name, year, month and sequence
 * read-only, above seven check boxes whose states are kept as 0 or 1 in options. ZQObjDsp copies
 * the caller's values into the panel's fields before it opens, and startEvent runs PPRC34_MOD on
 * that key and shows everything. Clicks go through boxClicked, which stores the new state and lets
 * the first two boxes clear or enable the others. The event filter keeps focused_ up to date, so
 * Enter, F5, accept and close can first read the focused box. Accepting runs PNUEVASEC_MOD with
 * all seven options and closes, but only when the first or second box is set.
 */
#include "declarations/creation/wnuesec.h"

#include "declarations/creation/newsequence.h"
#include "runtime/forms/panelparts.h"
#include "runtime/format/format.h"
#include "runtime/forms/helpers.h"
#include "runtime/forms/transaction_controls.h"
#include "runtime/ui/uiservices.h"

#include <QCheckBox>
#include <QEvent>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

namespace {

const Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;

// The style selector names the frame by its object name, so the colours and border apply to this
// frame only and not to the widgets placed over it. The rectangle is in twips and is converted by
// pixelRect.
QFrame* area(QWidget* parent, const char* name, const QRect& twipsRect, const QColor& colour, const QColor& border) {
    auto* f = new QFrame(parent);
    f->setObjectName(QString::fromLatin1(name));
    f->setGeometry(zq::pixelRect(twipsRect));
    f->setStyleSheet(QStringLiteral("QFrame#%1 { background-color: %2; border: 1px solid %3; }")
                         .arg(QString::fromLatin1(name), colour.name(), border.name()));
    return f;
}

QLabel* addCaption(QWidget* parent, const char* name, const QString& text, const QRect& r) {
    QLabel* l = zq::addLabel(parent, name, text, r);
    // MS Sans Serif 8.25 bold, as the reports map it.
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPointSizeF(8.25);
    f.setBold(true);
    l->setFont(f);
    l->setAttribute(Qt::WA_TranslucentBackground);
    return l;
}

// Every value box here is read-only: the panel only shows the key it was given, and the user's
// choices come through the check boxes.
QLineEdit* shownBox(QWidget* parent, const char* name, const QRect& r, int length, Qt::Alignment a) {
    QLineEdit* b = zq::addBox(parent, name, r, a, length);
    b->setFont(QFont(QStringLiteral("Courier New"), 9));
    b->setReadOnly(true);
    return b;
}

}  // namespace

// The size is in twips, like every rectangle below.
WNUESEC::WNUESEC() : WorkPanel(QStringLiteral("WNUESEC"), 9765, 3945) {
    setWindowTitle(QStringLiteral("Nueva Secuencia"));
    setWindowStyle({.border = zq::Border::FixedSingle, .minButton = false, .maxButton = false, .icon = true});
    background_ = zq::addBackground(this);
    background_->setGeometry(zq::pixelRect({0, 30, 9765, 3915}));
    // Both frames are created before the controls, and Qt stacks later siblings above earlier
    // ones, so the controls created afterwards appear on top of the frames.
    area(this, "fraCampos", {150, 150, 8715, 3630}, QColor(0xC0, 0xC0, 0xC0), Qt::blue);
    area(this, "fraBotones", {8925, 150, 780, 3630}, QColor(0xC3, 0xC3, 0xC3), Qt::blue);
    btnGrabar_ = zq::addButton(this, "Btn_grabar", {9015, 225, 615, 615});

    addCaption(this, "lblContribuyente", QStringLiteral("Contribuyente"), {480, 330, 1260, 255});
    edtCuit_ = shownBox(this, "edtZQVIbcuit", {1770, 270, 1515, 315}, 13, kRight);
    edtRazon_ = shownBox(this, "edtZQVIbrazon", {3330, 270, 5400, 315}, 50, Qt::AlignLeft | Qt::AlignVCenter);
    zq::fitBoxToLength(edtRazon_);

    const char* names[7] = {"chkZQVXopc",  "chkZQVXopc1", "chkZQVXopc2", "chkZQVXopc3",
                            "chkZQVXopc4", "chkZQVXopc5", "chkZQVXopc6"};
    const QString captions[7] = {QStringLiteral("No Importar Datos "),
                                 QStringLiteral("Importar Datos de Secuencia Seleccionada :"),
                                 QStringLiteral("Retenciones"),
                                 QStringLiteral("Percepciones"),
                                 QStringLiteral("Recaudación Bancaria"),
                                 QStringLiteral("Saldo Anterior"),
                                 QStringLiteral("Desgravaciones")};
    // Each box gets the panel as its event filter, so its focus changes reach eventFilter. It also
    // gets a caption label whose buddy is the box, and a slot in boxes_ at index i. A click goes
    // through guarded into boxClicked(i). Each caption starts 15 twips lower than its box: box 0
    // at top 765 has its caption at 780.
    auto addCheck = [&](int i, int left, int top, int captionLeft, int captionWidth) {
        auto* c = new QCheckBox(this);
        c->setObjectName(QString::fromLatin1(names[i]));
        c->setGeometry(zq::pixelRect({left, top, 315, 240}));
        c->installEventFilter(this);
        QLabel* l = addCaption(this, (std::string("lbl") + names[i]).c_str(), captions[i], {captionLeft, top + 15, captionWidth, 255});
        l->setBuddy(c);
        boxes_[static_cast<size_t>(i)] = c;
        connect(c, &QCheckBox::clicked, this, [this, i] { guarded([this, i] { boxClicked(i); }); });
    };
    addCheck(0, 480, 765, 855, 3000);
    // The period of the selected sequence in its black frame.
    auto* period = new QFrame(this);
    period->setObjectName(QStringLiteral("fraPeriodo"));
    period->setGeometry(zq::pixelRect({4725, 1005, 3975, 450}));
    period->setFrameShape(QFrame::Box);
    addCaption(this, "lblPeriodo", QStringLiteral("Periodo"), {4845, 1095, 900, 255});
    edtMes_ = shownBox(this, "edtZQVDjmmes", {5790, 1065, 360, 315}, 2, kRight);
    addCaption(this, "lblBarra", QStringLiteral("/"), {6165, 1095, 120, 255});
    edtAno_ = shownBox(this, "edtZQVDjmano", {6285, 1065, 570, 315}, 4, kRight);
    addCaption(this, "lblSecuencia", QStringLiteral("Secuencia"), {7005, 1095, 1140, 255});
    // (As wide as the month box: a sequence of 10 and more shows whole.)
    edtSec_ = shownBox(this, "edtZQVDjmsec", {8205, 1065, 360, 315}, 0, kRight);
    // Whenever a new sequence is written into the box, the whole text is selected.
    connect(edtSec_, &QLineEdit::textChanged, edtSec_, [this] { edtSec_->selectAll(); });
    // Box 1 sits below the period frame. Boxes 2 to 6 go into the kinds frame one under another,
    // at the five tops 360 twips apart.
    addCheck(1, 480, 1245, 855, 3900);
    auto* kinds = new QFrame(this);
    kinds->setObjectName(QStringLiteral("fraTipos"));
    kinds->setGeometry(zq::pixelRect({3195, 1665, 3045, 1965}));
    kinds->setFrameShape(QFrame::Box);
    const int tops[5] = {1830, 2190, 2550, 2910, 3270};
    for (int i = 2; i < 7; ++i) addCheck(i, 3585, tops[i - 2], 4050, 2100);
    onClick(btnGrabar_, [this] { accept(); });
}

// The setup lambda copies each reference into the new panel's public fields before the panel is
// shown. The second lambda is empty, so nothing is written back to the caller.
int16_t WNUESEC::ZQObjDsp(zq::Currency& IbCuit, QString& IbRazon, int16_t& DJMAno, int16_t& DJMMes, int16_t& DJMSec,
                          int16_t& Xstop) {
    // The arguments are only read: they come back as they were passed.
    return zq::FormSlot<WNUESEC>::open(
        [&](WNUESEC* f) {
            f->IbCuit = IbCuit;
            f->IbRazon = IbRazon;
            f->DJMAno = DJMAno;
            f->DJMMes = DJMMes;
            f->DJMSec = DJMSec;
            f->Xstop = Xstop;
        },
        [](WNUESEC*) {});
}

// One menu action, whose id "Aceptar" is the one ZQDspMnu matches to call accept.
std::vector<zq::ZqForm::Action> WNUESEC::actions() const { return {{QStringLiteral("Aceptar"), QStringLiteral("Aceptar")}}; }

// All seven options start at 0, so no box is checked until the user picks one.
void WNUESEC::zq_Init_all() { options.fill(0); }

void WNUESEC::loadPictures() {
    setPicture(btnGrabar_, QStringLiteral(".\\Grabar.jpg"));
    // The background gets the same rectangle as in the constructor again, starting 30 twips down.
    zq::loadBackground(background_, this);
    background_->setGeometry(zq::pixelRect({0, 30, 9765, 3915}));
}

void WNUESEC::startStep() {
    // Every box is enabled here; startEvent disables boxes 2 to 6 again until import is chosen.
    for (QCheckBox* c : boxes_) c->setEnabled(true);
    WorkPanel::startStep();
}

void WNUESEC::startEvent() {
    btnGrabar_->setToolTip(QStringLiteral("Aceptar"));
    enableKinds(false);
    // The procedure receives only the key. display then shows the fields and the seven options as
    // they stand.
    runProcedureRedrawing([this] { PPRC34_MOD::Execute(IbCuit, DJMAno, DJMMes, DJMSec); });
    display();
}

void WNUESEC::enableKinds(bool on) {
    for (int i = 2; i < 7; ++i) boxes_[static_cast<size_t>(i)]->setEnabled(on);
}

void WNUESEC::showBox(int i) {
    QCheckBox* c = boxes_[static_cast<size_t>(i)];
    const int16_t v = options[static_cast<size_t>(i)];
    // Showing a value is no click: the box's own handling must not run.
    QSignalBlocker block(c);
    // 0 shows unchecked, 1 shows checked, and any other value shows partly checked. Qt turns
    // tristate on when a box is set partly checked, so it is turned off again for 0 and 1, and
    // later clicks then toggle between two states only.
    c->setCheckState(v == 0 ? Qt::Unchecked : v == 1 ? Qt::Checked : Qt::PartiallyChecked);
    if (v == 0 || v == 1) c->setTristate(false);
}

void WNUESEC::display() {
    edtCuit_->setText(zq_stdfu_mod::FormatPicture(zq::Value(IbCuit), QStringLiteral("00-00000000-0;-0-00000000-0")));
    edtRazon_->setText(IbRazon.toUpper());
    edtMes_->setText(zq_stdfu_mod::FormatPicture(zq::Value(DJMMes), QStringLiteral("#0;-0")));
    edtAno_->setText(zq_stdfu_mod::FormatPicture(zq::Value(DJMAno), QStringLiteral("###0;-##0")));
    // The sequence whole, also from 10 on.
    edtSec_->setText(QString::number(DJMSec));
    // Each box is redrawn from options, and showBox blocks the box's signals while it does so.
    for (int i = 0; i < 7; ++i) showBox(i);
}

void WNUESEC::readFocusedField() {
    // focused_ is 0 when no box has the focus; otherwise it is one more than the box's index, so
    // focused_ 3 reads box 2. A partly checked box leaves its stored option unchanged.
    if (focused_ < 1 || focused_ > 7) return;
    QCheckBox* c = boxes_[static_cast<size_t>(focused_ - 1)];
    if (c->checkState() == Qt::Checked) options[static_cast<size_t>(focused_ - 1)] = 1;
    else if (c->checkState() == Qt::Unchecked) options[static_cast<size_t>(focused_ - 1)] = 0;
}

void WNUESEC::boxClicked(int i) {
    QCheckBox* c = boxes_[static_cast<size_t>(i)];
    int16_t& stored = options[static_cast<size_t>(i)];
    // A partly checked state maps to the stored value, so it never counts as a change. For
    // example, clicking box 1 from unchecked gives v 1 against stored 0: the method stores 1,
    // redraws the box and calls importClicked. A click that leaves the value as stored stops here.
    const int16_t v = c->checkState() == Qt::Checked ? int16_t(1) : c->checkState() == Qt::Unchecked ? int16_t(0) : stored;
    if (v == stored) return;
    stored = v;
    showBox(i);
    // Only the first two boxes have follow-up handling; boxes 2 to 6 just store their value.
    if (i == 0) noImportClicked();
    else if (i == 1) importClicked();
}

void WNUESEC::noImportClicked() {
    // Setting "no import" clears boxes 1 to 6 and redraws them; clearing it changes nothing else
    // before the redisplay.
    if (options[0] == 1)
        for (int i = 1; i < 7; ++i) {
            options[static_cast<size_t>(i)] = 0;
            showBox(i);
        }
    display();
}

void WNUESEC::importClicked() {
    // Checking import enables the five kinds and clears "no import". Unchecking it disables the
    // kinds and clears all five, so no kind stays checked once import is off.
    if (options[1] == 1) {
        enableKinds(true);
        options[0] = 0;
        showBox(0);
    } else {
        enableKinds(false);
        for (int i = 2; i < 7; ++i) {
            options[static_cast<size_t>(i)] = 0;
            showBox(i);
        }
    }
    display();
}

void WNUESEC::accept() {
    // The focused box is read first, so its current state counts even if its click was not
    // handled.
    readFocusedField();
    // Either of the first two options is enough. The procedure then receives all seven options and
    // Xstop by reference, and the panel asks to close. Otherwise the panel stays open after the
    // notice.
    if (options[0] != 0 || options[1] != 0) {
        runProcedureRedrawing([this] {
            PNUEVASEC_MOD::Execute(IbCuit, DJMAno, DJMMes, DJMSec, options[0], options[1], options[2], options[3],
                                   options[4], options[5], options[6], Xstop);
        });
        requestExit();
        return;
    }
    display();
    zq::msgBox(QStringLiteral("Debe marcar una Opción"), zq::MsgButtons::Ok, zq::MsgIcon::Information);
    display();
}

void WNUESEC::Zq_Enter_exec() {
    // Enter, refresh and confirm only read the focused box and redisplay.
    readFocusedField();
    display();
}

void WNUESEC::ZQMoveMnu(int16_t code) {
    // Menu codes 4 and 7 run the same reading and redisplay as Enter; other codes are ignored.
    if (code == 4 || code == 7) Zq_Enter_exec();
}

void WNUESEC::ZQDspMnu(const QString& id) {
    // Any other id goes to the base panel.
    if (id == u"Aceptar") accept();
    else WorkPanel::ZQDspMnu(id);
}

bool WNUESEC::formKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    // F5 refreshes like Enter, but leaves the focus where it is.
    if (key == Qt::Key_F5) {
        Zq_Enter_exec();
        return true;
    }
    // Enter without Shift refreshes and then moves on as Tab does; Shift+Enter goes to the base
    // panel's handling.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !(modifiers & Qt::ShiftModifier)) {
        Zq_Enter_exec();
        ZQ_AXFUN::SendTab();
        return true;
    }
    return WorkPanel::formKeyDown(key, modifiers);
}

bool WNUESEC::eventFilter(QObject* watched, QEvent* event) {
    // GotFocus and LostFocus of the check boxes keep the focused field's number.
    for (int i = 0; i < 7; ++i) {
        if (watched != boxes_[static_cast<size_t>(i)]) continue;
        if (event->type() == QEvent::FocusIn) focused_ = i + 1;
        else if (event->type() == QEvent::FocusOut) focused_ = 0;
    }
    // The event is not consumed here; it is always passed on to the base filter.
    return WorkPanel::eventFilter(watched, event);
}

void WNUESEC::formUnload() {
    // The close check, on every close.
    readFocusedField();
    // Only the check and the notice happen here. The base unload runs whether or not a box is
    // checked, and no procedure is run.
    if (options[0] == 0 && options[1] == 0) {
        display();
        zq::msgBox(QStringLiteral("Debe marcar una Opción"), zq::MsgButtons::Ok, zq::MsgIcon::Information);
    }
    WorkPanel::formUnload();
}
