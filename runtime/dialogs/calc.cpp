/*
 * Builds the calculator dialog and passes its buttons and keys to CalcEngine. Each button's click
 * goes through onClick(), which runs the button's action only when the press came from the mouse
 * and otherwise runs "=". A filter on the dialog and every button sets the mouse flag on a press
 * and feeds typed keys to the engine. Prompt() starts the engine at a value and returns the shown
 * number when "Select" is clicked.
 */
#include "runtime/dialogs/calc.h"

#include "runtime/core/error.h"
#include "runtime/ui/programicon.h"

#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace zq {

namespace {
// Grid of cells: a cell is 39 x 30 pixels with a 3-pixel gap, and the first row starts 46 pixels
// down, below the display.
constexpr int kMargin = 6, kCellW = 39, kCellH = 30, kGap = 3, kTop = 46;
}  // namespace

Calc::Calc(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Calculator"));
    // A fixed tool window over the window it was called from: a title and a
    // close box, neither minimise nor maximise, and no entry in the taskbar
    // (window managers give a utility window no iconify or maximise button).
    setWindowFlags(Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(221, 265);  // 3315 x 3975 twips
    if (const QIcon icon = programIcon(); !icon.isNull()) setWindowIcon(icon);

    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::Panel);
    frame->setFrameShadow(QFrame::Sunken);
    frame->setGeometry(kMargin, kMargin, width() - 2 * kMargin, 32);
    // The display always shows the engine's text followed by one space; refresh() keeps that form.
    result_ = new QLabel(QStringLiteral("0 "), frame);
    result_->setObjectName(QStringLiteral("Result"));
    result_->setGeometry(2, 2, frame->width() - 4, frame->height() - 4);
    result_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    result_->setAutoFillBackground(true);
    QPalette pal = result_->palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, Qt::black);
    result_->setPalette(pal);
    QFont courier(QStringLiteral("Courier"), 12);
    courier.setStyleHint(QFont::TypeWriter);
    result_->setFont(courier);

    // Digits 7 8 9 / 4 5 6 / 1 2 3 / 0 00 .
    const int digitCells[11][2] = {{0, 4}, {0, 3}, {1, 3}, {2, 3}, {0, 2}, {1, 2},
                                   {2, 2}, {0, 1}, {1, 1}, {2, 1}, {1, 4}};
    for (int i = 0; i <= 10; ++i) {
        QString caption = i == 10 ? QStringLiteral("00") : QString::number(i);
        // The "00" button sends ':' to the engine, not a digit.
        QChar key = i == 10 ? QChar(u':') : QChar(u'0' + i);
        auto* b = addButton(QStringLiteral("Digit(%1)").arg(i), caption, digitCells[i][0], digitCells[i][1]);
        connect(b, &QPushButton::clicked, this, [this, b, key] { onClick(b, [this, key] { engine_.key(key); }, false); });
    }
    auto* point = addButton(QStringLiteral("Point"), QStringLiteral("."), 2, 4);
    connect(point, &QPushButton::clicked, this, [this, point] { onClick(point, [this] { engine_.key(u'.'); }, true); });

    const char16_t ops[5] = {u'+', u'-', u'*', u'/', u'%'};
    const int opCells[5][2] = {{3, 4}, {3, 3}, {3, 2}, {3, 1}, {4, 3}};
    for (int i = 0; i < 5; ++i) {
        QChar key(ops[i]);
        auto* b = addButton(QStringLiteral("Operator(%1)").arg(i), QString(key), opCells[i][0], opCells[i][1]);
        connect(b, &QPushButton::clicked, this, [this, b, key] { onClick(b, [this, key] { engine_.key(key); }, true); });
    }

    struct M { const char* caption; const char* tip; int column, row; };
    const M macros[8] = {{"C", nullptr, 0, 0},         {"CE", nullptr, 1, 0},
                         {"(", nullptr, 2, 0},         {")", nullptr, 3, 0},
                         {"M", "Memory", 4, 1},        {"MR", "Memory Reset", 4, 2},
                         {"+/-", nullptr, 4, 0},       {"=", nullptr, 4, 4}};
    for (int i = 0; i < 8; ++i) {
        auto* b = addButton(QStringLiteral("Macros(%1)").arg(i), QString::fromLatin1(macros[i].caption),
                            macros[i].column, macros[i].row);
        if (macros[i].tip) b->setToolTip(QString::fromLatin1(macros[i].tip));
        // The button's position in macros is passed as the CalcEngine::Function value, so the
        // order of the array decides what each button does.
        auto f = static_cast<CalcEngine::Function>(i);
        connect(b, &QPushButton::clicked, this, [this, b, f] { onClick(b, [this, f] { engine_.function(f); }, false); });
    }

    // At column 0, row 5 and two cells wide: x 6, y 211, 81 x 30 pixels.
    auto* select = addButton(QStringLiteral("Select"), QStringLiteral("&Select"), 0, 5, 2);
    select->setToolTip(QStringLiteral("Select this Value"));
    select->setDefault(true);
    connect(select, &QPushButton::clicked, this, [this] { this->select(true); });
    auto* cancel = addButton(QStringLiteral("Cancel"), QStringLiteral("OFF"), 3, 5, 2);
    connect(cancel, &QPushButton::clicked, this, [this] { this->select(false); });

    // The filter on the dialog catches keys pressed while no button has the focus. addButton()
    // installs it on each button as well.
    installEventFilter(this);
    refresh();
}

QPushButton* Calc::addButton(const QString& name, const QString& caption, int column, int row, int columns) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(name);
    b->setAutoDefault(false);
    // A button at column c and row r starts at 6 + 42c, 46 + 33r, and is columns × 39 plus the
    // inner gaps wide.
    b->setGeometry(kMargin + column * (kCellW + kGap), kTop + row * (kCellH + kGap),
                   columns * kCellW + (columns - 1) * kGap, kCellH);
    b->installEventFilter(this);
    return b;
}

void Calc::start(double value) {
    engine_.start(value);
    // Reset, so that an earlier mouse press or selected value does not carry into this run.
    mouse_ = false;
    selected_ = 0;
    refresh();
}

bool Calc::Prompt(double& value) {
    start(value);
    if (exec() != QDialog::Accepted) return false;
    // The value is written only when the dialog was accepted; cancelling leaves it unchanged.
    value = selected_;
    return true;
}

void Calc::refresh() { result_->setText(engine_.display() + u' '); }

// A click acts only when the button was pressed with the mouse; any other
// click (Space on a focused button) is "=".
void Calc::onClick(QPushButton*, const std::function<void()>& action, bool keepsMouseFlag) {
    if (mouse_) {
        action();
        // Digits, "00" and the function buttons clear the flag after acting, so their next click
        // needs a new mouse press. "." and the operators keep it.
        if (!keepsMouseFlag) mouse_ = false;
    } else {
        engine_.function(CalcEngine::Equals);
    }
    refresh();
}

void Calc::select(bool take) {
    // Without a mouse press, such as Space on a focused Select or OFF, this works as "=" and the
    // dialog stays open.
    if (!mouse_) {
        engine_.function(CalcEngine::Equals);
        refresh();
        return;
    }
    if (!take) {
        reject();
        return;
    }
    try {
        // number() may throw zq::Error. The dialog then stays open, and selected_ keeps its last
        // value.
        selected_ = engine_.number();
    } catch (const Error&) {
        return;  // a number too large to take: the click has no effect
    }
    accept();
}

bool Calc::eventFilter(QObject* watched, QEvent* event) {
    // Only presses on buttons set the flag. A press elsewhere in the dialog leaves it as it was.
    if (event->type() == QEvent::MouseButtonPress && qobject_cast<QPushButton*>(watched)) {
        mouse_ = true;
    } else if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        QChar c;
        switch (k->key()) {
        // Backspace, Enter and Escape are given to the engine as the control characters '\b', '\r'
        // and 0x1B, since their key text is not used.
        case Qt::Key_Backspace: c = u'\b'; break;
        case Qt::Key_Return:
        case Qt::Key_Enter: c = u'\r'; break;
        case Qt::Key_Escape: c = u'\x1b'; break;
        default:
            if (k->text().size() == 1) c = k->text()[0];
        }
        // A key the engine handles is consumed, so the focused button or the dialog never sees it.
        // This keeps Enter and Escape from reaching the default button or closing the dialog,
        // whenever the engine accepts them.
        if (!c.isNull() && engine_.key(c)) {
            refresh();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace zq
