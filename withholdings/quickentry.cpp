/*
 * Runs the save-and-continue entry of one withholding at a time for the retention and perception
 * panels. Each box is registered in entries_ with a read closure (text into its variable), a show
 * closure (variable back into text) and an optional leave closure. Focus moving to another control
 * of the panel runs all three, and every action first reads whichever box holds the focus. The
 * agent is looked up in AGENTES only when its code changed or a load was asked for. save() runs
 * the kind's checks and afterChecks(), then either shows "No Graba!" or calls the kind's insert();
 * on success it clears amount and date.
 */
#include "withholdings/quickentry.h"

#include "runtime/forms/panelparts.h"
#include "runtime/format/format.h"
#include "runtime/forms/appcontext.h"
#include "runtime/forms/helpers.h"
#include "runtime/forms/registry.h"
#include "runtime/ui/uiservices.h"
#include "withholdings/entryparts.h"
#include "withholdings/procedures.h"

#include <QFocusEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using zq::twips;
using zq::Value;

namespace withholdings {

namespace {

const QString kDatePicture = QStringLiteral("dd/mm/yyyy");
const QString kCuitPicture = QStringLiteral("00-00000000-0;-0-00000000-0");
const QString kNumberPicture = QStringLiteral("###0;-##0");
const QString kAmountPicture = QStringLiteral("######0.00;-#####0.00");

// Writes only changed text, so a box whose text would stay the same keeps its cursor and
// selection.
void setText(QLineEdit* box, const QString& text) {
    if (box->text() != text) box->setText(text);
}

}  // namespace

// The window gets a fixed single border with no minimize or maximize button.
QuickEntry::QuickEntry(const QString& name, int widthTwips, int heightTwips, Policy policy)
    : WorkPanel(name, widthTwips, heightTwips), policy_(std::move(policy)) {
    setWindowStyle({.border = zq::Border::FixedSingle, .minButton = false, .maxButton = false, .icon = true});
    background_ = zq::addBackground(this);
}

// The reference date starts as the due date's date part; setReferenceToMonthEnd replaces it once
// an agent is found.
void QuickEntry::takeArguments(const zq::Currency& cuit, int16_t year, int16_t month, int16_t sequence, int16_t leave,
                               int16_t number, const zq::Date& dueDate) {
    cuit_ = cuit;
    year_ = year;
    month_ = month;
    sequence_ = sequence;
    leave_ = leave;
    number_ = number;
    dueDate_ = dueDate;
    reference_ = zqdtfun_mod::DatePart(Value(dueDate));
}

QLabel* QuickEntry::label(const char* name, const QString& text, const QRect& t, bool framed) {
    QLabel* l = fieldLabel(this, name, text, t);
    if (framed) {
        l->setFrameShape(QFrame::Box);
        l->setAlignment(Qt::AlignCenter);
    }
    return l;
}

QLineEdit* QuickEntry::entry(const char* name, const QRect& t, zq::BoxKind kind, int length, bool rightAligned,
                             std::function<void()> read, std::function<void()> show, std::function<void()> leave) {
    QLineEdit* b = entryBox(this, name, t, length, rightAligned);
    b->setEnabled(false);  // until the start step
    // A calendar's or calculator's result is read back and the box takes the focus.
    zq::FieldBox::attach(this, b, kind, [b, read, show] {
        read();
        show();
        b->setFocus();
    });
    // entries_ keeps creation order; box() finds an entry by object name, so the first box with a
    // given name wins.
    entries_.push_back({b, std::move(read), std::move(show), std::move(leave)});
    return b;
}

// The closures keep the raw pointer, so value must stay valid as long as the box exists; read
// converts with the digit count and show formats with the picture.
QLineEdit* QuickEntry::integerEntry(const char* name, const QRect& t, int16_t* value, int digits, const QString& picture) {
    return entry(
        name, t, zq::BoxKind::Numeric, digits, true,
        [value, digits, this, name] { *value = ZQ_AXFUN::TextToInt(Value(box(name)->text()), digits); },
        [value, picture, this, name] { setText(box(name), zq_stdfu_mod::FormatPicture(Value(*value), picture)); });
}

QLineEdit* QuickEntry::longEntry(const char* name, const QRect& t, int32_t* value, int digits, const QString& picture) {
    return entry(
        name, t, zq::BoxKind::Numeric, digits, true,
        [value, digits, this, name] { *value = ZQ_AXFUN::TextToLong(Value(box(name)->text()), digits); },
        [value, picture, this, name] { setText(box(name), zq_stdfu_mod::FormatPicture(Value(*value), picture)); });
}

QLineEdit* QuickEntry::currencyEntry(const char* name, const QRect& t, zq::Currency* value, int length, int decimals,
                                     const QString& picture) {
    return entry(
        name, t, zq::BoxKind::Numeric, length, true,
        [value, length, decimals, this, name] {
            *value = ZQ_AXFUN::TextToCurrency(Value(box(name)->text()), length, decimals);
        },
        [value, picture, this, name] { setText(box(name), zq_stdfu_mod::FormatPicture(Value(*value), picture)); });
}

// A linear search by object name that gives null when no entry has that name; only focusBox checks
// for null.
QLineEdit* QuickEntry::box(const char* name) const {
    const QString n = QString::fromLatin1(name);
    for (const auto& e : entries_)
        if (e.box->objectName() == n) return e.box;
    return nullptr;
}

// Read-only rather than disabled: a locked box still shows its text normally.
void QuickEntry::lock(QLineEdit* b, bool locked) { b->setReadOnly(locked); }

void QuickEntry::focusBox(const char* name) {
    if (QLineEdit* b = box(name)) ZQ_AXFUN::FocusControl(this, b);
}

void QuickEntry::addCommonParts(const QRect& numberFrame, int agentTop) {
    // "Nro" in a small box of its own.
    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("fraNro"));
    frame->setFrameShape(QFrame::Box);
    frame->setGeometry(zq::pixelRect(numberFrame));
    // The label and the Nro box are placed in twips relative to the frame's top-left corner.
    const int x = numberFrame.x(), y = numberFrame.y();
    label("lblNro", QStringLiteral("Nro"), {x + 90, y + 90, 450, 255});
    // The read does nothing, so number_ can only be changed by code (the kind's insert), never by
    // typing in this box.
    QLineEdit* nro = entry(policy_.numberBox, {x + 600, y + 45, numberFrame.width() - 690, numberFrame.height() - 90},
                           zq::BoxKind::Numeric, 4, true, [] {},
                           [this] { setText(box(policy_.numberBox), zq_stdfu_mod::FormatPicture(Value(number_), kNumberPicture)); });
    lock(nro, true);
    nro->setFocusPolicy(Qt::NoFocus);

    label("lblAgente", QStringLiteral("Agente"), {120, agentTop + 45, 900, 285});
    entry(
        policy_.agentBox, {1080, agentTop, 1260, 330}, zq::BoxKind::Upper, 10, false,
        [this] {
            // The code is cut and upper-cased, so "ab12  " becomes "AB12"; any change sets
            // agentMarked_, which makes the next loadAgent look the agent up again.
            const QString code = trimTrailing(box(policy_.agentBox)->text()).toUpper();
            if (code != agentCode_) agentMarked_ = true;
            agentCode_ = code;
        },
        [this] { setText(box(policy_.agentBox), agentCode_); }, [this] { agentLeft(); });
    btnPrompt_ = searchButton(this, {2400, agentTop, 360, 330});
    onClick(btnPrompt_, [this] { prompt(); });

    label("lblCuit", QStringLiteral("Cuit"), {120, agentTop + 435, 900, 285});
    // The CUIT and name boxes read nothing back; they only show the agent that loadAgent last
    // found.
    QLineEdit* c = entry("edtZQA116", {1080, agentTop + 390, 1500, 330}, zq::BoxKind::Numeric, 13, true, [] {},
                         [this] { setText(box("edtZQA116"), zq_stdfu_mod::FormatPicture(Value(agentCuit_), kCuitPicture)); });
    QLineEdit* n = entry("edtZQA117", {120, agentTop + 780, 5040, 330}, zq::BoxKind::Upper, 44, false, [] {},
                         [this] { setText(box("edtZQA117"), agentName_.toUpper()); });
    for (QLineEdit* b : {c, n}) {
        lock(b, true);
        b->setFocusPolicy(Qt::NoFocus);
    }
}

QLineEdit* QuickEntry::dateEntry(const QRect& t) {
    return entry(
        policy_.dateBox, t, zq::BoxKind::Date, 10, false,
        [this] {
            // Cleared first, so the flag describes only this parse; show and dateLeft both depend
            // on it.
            dateError_ = false;
            date_ = zq_stdfu_mod::ParseDateTime(box(policy_.dateBox)->text(), kDatePicture, date_, dateError_);
        },
        [this] {
            // An unreadable text stays for the user to mend.
            if (!dateError_) setText(box(policy_.dateBox), zqdtfun_mod::FormatDate(Value(date_), kDatePicture));
        },
        [this] { dateLeft(); });
}

QLineEdit* QuickEntry::amountEntry(const QRect& t) {
    return currencyEntry(policy_.amountBox, t, &amount_, 10, 2, kAmountPicture);
}

// The leave button sits 660 twips below the save button: 555 of height plus a 105 gap.
void QuickEntry::addButtons(int left, int top) {
    btnEnter_ = new QPushButton(this);
    btnEnter_->setObjectName(QStringLiteral("Btn_enter"));
    btnEnter_->setGeometry(zq::pixelRect({left, top, 615, 555}));
    btnEnter_->setToolTip(QStringLiteral("Grabar"));
    btnLeave_ = new QPushButton(this);
    btnLeave_->setObjectName(QString::fromLatin1(policy_.leaveButton));
    btnLeave_->setGeometry(zq::pixelRect({left, top + 660, 615, 555}));
    btnLeave_->setToolTip(QStringLiteral("Salir"));
    onClick(btnEnter_, [this] { save(); });
    onClick(btnLeave_, [this] { leave(); });
}

// The picture paths are relative to the working directory.
void QuickEntry::loadPictures() {
    setPicture(btnEnter_, QStringLiteral(".\\Grabar.jpg"));
    setPicture(btnLeave_, QStringLiteral(".\\Cancelar2.bmp"));
    setPicture(btnPrompt_, policy_.promptPicture);
    zq::loadBackground(background_, this);
}

std::vector<zq::ZqForm::Action> QuickEntry::actions() const {
    return {{QStringLiteral("..."), policy_.promptAction},
            {QStringLiteral("Salir"), QStringLiteral("Salir")},
            {QStringLiteral("Grabar"), QStringLiteral("Grabar")}};
}

// Ids that are not the prompt, "Salir" or "Grabar" go to the base panel.
void QuickEntry::ZQDspMnu(const QString& id) {
    if (id == policy_.promptAction) prompt();
    else if (id == u"Salir") leave();
    else if (id == u"Grabar") save();
    else WorkPanel::ZQDspMnu(id);
}

void QuickEntry::ZQMoveMnu(int16_t code) {
    // Code 4 asks for a load first, so the agent is looked up even when its code has not changed.
    if (code == 4) {
        askAgentLoad();
        loadAgent();
    } else if (code == 7) {
        Zq_Enter_exec();
    }
}

void QuickEntry::Zq_Enter_exec() { loadAgent(); }

// F5 is consumed here and never reaches the base panel.
bool QuickEntry::formKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    if (key == Qt::Key_F5) {
        ZQMoveMnu(4);
        return true;
    }
    return WorkPanel::formKeyDown(key, modifiers);
}

bool QuickEntry::eventFilter(QObject* watched, QEvent* event) {
    // Ignored until the panel is loaded, during the start step and once exit was requested, so
    // closing or starting tests no box.
    if (event->type() == QEvent::FocusOut && isLoaded() && !isStarting() && !exitRequested()) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Leaving a box for another control of the panel (not another window or a popup).
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            for (auto& e : entries_) {
                if (watched != e.box) continue;
                // The entry is copied out of entries_ before guarded runs it, so the closures do
                // not depend on the vector element staying in place.
                Entry en = e;
                guarded([en] {
                    en.read();
                    en.show();
                    if (en.leave) en.leave();
                });
                break;
            }
        }
    }
    return WorkPanel::eventFilter(watched, event);
}

// Reads every entry that has the focus, then the kind's own controls.
void QuickEntry::readFocused() {
    for (auto& e : entries_) {
        if (!e.box->hasFocus()) continue;
        e.read();
        e.show();
    }
    readOwnFocused();
}

// AGENTES is opened on its IAGENTES index; loadAgent seeks it by agent code.
void QuickEntry::openRecordsets() { openListed(agents_, QStringLiteral("AGENTES"), QStringLiteral("IAGENTES")); }

void QuickEntry::closeRecordsets() { agents_.close(); }

// Boxes stay disabled until this point; the taxpayer's start is fetched before the first display,
// and the agent load is forced.
void QuickEntry::startEvent() {
    for (auto& e : entries_) e.box->setEnabled(true);
    PTRAEFECHAINICIO_MOD::Execute(cuit_, taxpayerStart_);
    display();
    askAgentLoad();
    loadAgent();
    focusBox(policy_.agentBox);
}

void QuickEntry::display() {
    for (auto& e : entries_) e.show();
    displayOwn();
}

// The load runs even when the test has just cleared the code.
void QuickEntry::agentLeft() {
    agentTest();
    loadAgent();
}

void QuickEntry::agentTest() {
    readFocused();
    const QString code = trimTrailing(agentCode_);
    if (code.isEmpty()) return;
    // Reset to 0 before the procedure, because the procedure leaves it unchanged for a kind other
    // than 1, 2 or 3.
    notAgent_ = 0;
    runProcedureRedrawing([&] { PCONTROLARETPERBAN_MOD::Execute(policy_.kind, notAgent_, code); });
    if (notAgent_ == 1) {
        display();
        zq::msgBox(policy_.notAgent, zq::MsgButtons::Ok, zq::MsgIcon::Information);
        // Clearing the code does not set agentMarked_, so the agent shown beside the box stays
        // until a later load is due.
        agentCode_.clear();
        display();
        focusBox(policy_.agentBox);
    } else {
        agentPassed();
    }
}

void QuickEntry::dateLeft() {
    // A readable date passes silently; an unreadable one gets the message and the focus back.
    if (!dateError_) return;
    zq::msgBox(QStringLiteral("Fecha inválida"), zq::MsgButtons::Ok, zq::MsgIcon::None, 0, policy_.dateTitle);
    focusBox(policy_.dateBox);
}

void QuickEntry::setReferenceToMonthEnd() {
    // The last day of the declaration's month, from its four-digit year.
    if (month_ < 1 || month_ > 12 || year_ < 100 || year_ > 9999) return;
    reference_ = zqdtfun_mod::DatePart(Value(zqdtfun_mod::EndOfMonth(Value(zqdtfun_mod::YMDToD(year_, month_, 1)))));
}

void QuickEntry::loadAgent() {
    readFocused();
    if (!agentMarked_ && !loadAsked_) {
        display();
        return;
    }
    // Both flags are cleared before the lookup, so a code that is not found is not looked up again
    // until it changes or a load is asked for.
    agentMarked_ = loadAsked_ = false;
    const QString code = trimTrailing(agentCode_);
    if (agents_.isOpen() && !code.isEmpty() && agents_.seek(zq::Seek::Ge, {Value(code)})) {
        // The seek goes to the first code at or above the search code, so searching "AB1" may land
        // on "AB10"; the exact comparison then fails and the previous agent's fields stay.
        if (trimTrailing(agents_.text("AGAgente")) == code) {
            agentAgente_ = agents_.text("AGAgente");
            agentStart_ = agents_.date("AGFecIni");
            agentEnd_ = agents_.date("AGFecFin");
            agentName_ = agents_.text("AGNombre");
            agentCuit_ = agents_.currency("AGCuit");
            setReferenceToMonthEnd();
        }
        // Runs only after a successful seek, whether or not the row matched.
        zq::app().db.idle();
    }
    display();
}

void QuickEntry::prompt() {
    readFocused();
    const QString code = trimTrailing(agentCode_);
    // The list opens on the code in the box; closed without a choice it
    // hands that code back, so the box stays as it was.
    std::vector<Value> args{Value(code), Value(int16_t(1)), Value(policy_.kind)};
    // The list form may overwrite args[0] with the chosen code; that value is read back below.
    callForm([&] { return zq::openForm(QStringLiteral("WTABLAAGENTE"), args); });
    const QString chosen = trimTrailing(args.empty() ? code : args[0].toText()).toUpper();
    if (chosen != agentCode_) agentMarked_ = true;
    agentCode_ = chosen;
    display();
    focusBox(policy_.agentBox);
    askAgentLoad();
    loadAgent();
}

// The flag is set before the exit request; Esc and the close box never set it.
void QuickEntry::leave() {
    readFocused();
    leave_ = 1;
    requestExit();
}

void QuickEntry::fail(const QString& message) {
    display();
    zq::msgBox(message, zq::MsgButtons::Ok, zq::MsgIcon::Information);
    // The checks keep running after a failure; only save clears error_, so any failing check
    // blocks the store.
    error_ = true;
}

bool QuickEntry::withinTwelveMonths(const zq::Date& date) const {
    // With reference 31/03/2024 the range is 31/03/2023 to 31/03/2024, both ends included; an
    // empty reference gives a range from the empty date to the empty date.
    const zq::Date start = reference_.isEmpty() ? zq::Date() : zqdtfun_mod::DateAdd(QStringLiteral("m"), -12, Value(reference_));
    return start <= date && date <= reference_;
}

void QuickEntry::save() {
    readFocused();
    error_ = false;
    runChecks();
    // Runs whether or not a check failed, and can itself call fail() before error_ is tested.
    afterChecks();
    if (error_) {
        display();
        zq::msgBox(QStringLiteral("No Graba!"), zq::MsgButtons::Ok, zq::MsgIcon::Information);
    } else {
        bool stored = false;
        // The row and the declaration's totals are stored together.
        runProcedureRedrawing([&] { stored = insert(); });
        // A row that was not stored keeps the entry on screen and the number
        // as it was (the insert reported why); the totals have nothing new.
        if (stored) {
            amount_ = zq::Currency();
            date_ = zq::Date();
            dateError_ = false;
            display();
            // Asking for a load makes the loadAgent call below look the agent up again, which
            // resets the reference to the month end.
            askAgentLoad();
            afterSave();
        }
    }
    // Runs on every path, so the agent fields are refreshed after a failed check or insert as
    // well.
    loadAgent();
}

}  // namespace withholdings
