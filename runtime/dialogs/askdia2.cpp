/*
 * Builds the report parameter dialog from an AskRequest. The constructor lays out one row per
 * AskRow, stacked at 1.5 control heights apart, with the OK and Cancel buttons below. A row is
 * either a text box or a combo box of three device choices. values() reads the rows back in order,
 * turning a list choice into its device code. An event filter on the text boxes selects their text
 * on focus and limits or upper-cases the typed characters according to the row's type and picture.
 */
#include "runtime/dialogs/askdia2.h"

#include "runtime/ui/programicon.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace zq {

namespace {
// The pixel sizes are the twips values divided by 15.
constexpr int kWidth = 491;       // 7365 twips
constexpr int kLabelLeft = 53;    // 800 twips
constexpr int kBoxLeft = 267;     // 4000 twips
constexpr int kBottomSpace = 27;  // 400 twips

// "@!", or "!" repeated as often as the row is long: letters become capitals.
bool turnsToCapitals(const AskRow& row) {
    // For example, a row of length 3 with picture "!!!" turns letters into capitals, as does "@!".
    return row.picture == QLatin1String("@!") ||
           (row.length > 0 && row.picture == QString(row.length, u'!'));
}
}  // namespace

const QStringList& AskDia2::deviceCodes() {
    static const QStringList codes{QStringLiteral("SCR"), QStringLiteral("PRN"), QStringLiteral("FIL")};
    return codes;
}

AskDia2::AskDia2(const AskRequest& request, QWidget* parent) : QDialog(parent) {
    setWindowTitle(request.title);
    if (const QIcon icon = programIcon(); !icon.isNull()) setWindowIcon(icon);
    QFont f = font();
    f.setPointSizeF(8.25);
    f.setBold(true);
    setFont(f);

    // A line edit that is never shown, used only to get the height h of an input control in the
    // dialog's font. All vertical spacing is measured in h.
    QLineEdit probe;
    probe.setFont(f);
    const int h = probe.sizeHint().height();
    // Here 491 - 267 - 3 = 221 pixels, the widest a box or list may be.
    const int maxBoxWidth = kWidth - kBoxLeft - 3;  // the width less 4000 and 50 twips

    QWidget* previous = nullptr;
    int lastTop = h;
    for (size_t i = 0; i < request.rows.size(); ++i) {
        Row row;
        row.spec = request.rows[i];
        const QString n = QString::number(i);
        // With h = 20, rows 0, 1 and 2 start at 20, 50 and 80.
        const int top = int((1 + 1.5 * double(i)) * h);
        lastTop = top;

        row.label = new QLabel(this);
        row.label->setObjectName(QStringLiteral("AskLabel(%1)").arg(n));
        row.label->setGeometry(kLabelLeft, top, kBoxLeft - kLabelLeft - 8, h);

        row.box = new QLineEdit(this);
        row.box->setObjectName(QStringLiteral("AskTBox(%1)").arg(n));
        if (row.spec.length > 0) row.box->setMaxLength(row.spec.length);
        // The box is as wide as length + 1 letters 'N' plus 8 pixels, but no wider than
        // maxBoxWidth. A row without a length is one 'N' wide.
        int w = row.box->fontMetrics().horizontalAdvance(QString(std::max(0, row.spec.length) + 1, u'N'));
        row.box->setGeometry(kBoxLeft, top, std::min(w + 8, maxBoxWidth), h);
        row.box->setText(row.spec.value);
        row.box->installEventFilter(this);

        row.list = new QComboBox(this);
        row.list->setObjectName(QStringLiteral("AskCombo(%1)").arg(n));
        row.list->setEditable(false);

        // Hidden labels that keep the row's type and picture under the names "LType(i)" and
        // "LPic(i)".
        auto* type = new QLabel(QString::number(row.spec.type), this);
        type->setObjectName(QStringLiteral("LType(%1)").arg(n));
        type->hide();
        auto* pic = new QLabel(row.spec.picture, this);
        pic->setObjectName(QStringLiteral("LPic(%1)").arg(n));
        pic->hide();

        QWidget* input = nullptr;
        if (row.spec.kind == 1) {
            // The label text is "caption|first|second|third". A missing part gives an empty
            // caption or item.
            QStringList parts = row.spec.label.split(u'|');
            row.label->setText(parts.value(0));
            for (int c = 1; c <= 3; ++c) row.list->addItem(parts.value(c));
            row.list->setCurrentIndex(0);
            row.list->setGeometry(kBoxLeft, top, std::min(row.list->sizeHint().width(), maxBoxWidth),
                                  row.list->sizeHint().height());
            row.box->hide();
            input = row.list;
        } else {
            row.label->setText(row.spec.label);
            row.list->hide();
            row.capitals = turnsToCapitals(row.spec);
            input = row.box;
        }
        // Tab moves through the inputs in row order, skipping the hidden control of each row.
        if (previous) setTabOrder(previous, input);
        previous = input;
        rows_.push_back(row);
    }

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("AskBtn(0)"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("AskBtn(1)"));
    cancel->setAutoDefault(false);
    const QSize button(81, 25);
    // With h = 20 and three rows, the buttons start at 80 + 40 + 12 = 132, and the height set
    // below is 80 + 40 + 27 + 50 = 197. With no rows, lastTop stays h.
    const int buttonTop = lastTop + 2 * h + button.height() / 2;
    ok->setGeometry(kWidth / 2 - button.width() - 8, buttonTop, button.width(), button.height());
    cancel->setGeometry(kWidth / 2 + 8, buttonTop, button.width(), button.height());
    if (previous) {
        setTabOrder(previous, ok);
        setTabOrder(ok, cancel);
    }
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    setFixedSize(kWidth, lastTop + 2 * h + kBottomSpace + 2 * button.height());
}

QStringList AskDia2::values() const {
    QStringList out;
    for (const Row& row : rows_) {
        // The item's index selects the device code. An index with no code (-1 when nothing is
        // selected) gives "SCR".
        if (row.spec.kind == 1) out << deviceCodes().value(row.list->currentIndex(), deviceCodes().first());
        else out << row.box->text();
    }
    return out;
}

std::optional<QStringList> AskDia2::run() {
    if (exec() != QDialog::Accepted) return std::nullopt;
    return values();
}

bool AskDia2::eventFilter(QObject* watched, QEvent* event) {
    for (const Row& row : rows_) {
        if (watched != row.box) continue;
        if (event->type() == QEvent::FocusIn) {
            // Queued so that the selection is made after the focus event has been handled.
            QMetaObject::invokeMethod(row.box, &QLineEdit::selectAll, Qt::QueuedConnection);
        } else if (event->type() == QEvent::KeyPress) {
            const QString text = static_cast<QKeyEvent*>(event)->text();
            // Keys with no single printable character, such as editing and moving keys, reach the
            // box unchanged.
            if (text.size() != 1 || !text[0].isPrint()) break;  // editing and moving keys
            const QChar c = text[0];
            if (row.spec.type == 0 || row.spec.type == 1) {
                static const QString number = QStringLiteral("0123456789.-"), date = QStringLiteral("0123456789./-");
                // Type 0 accepts only digits, '.' and '-', and type 1 also accepts '/'. Any other
                // key is consumed, so nothing is typed.
                if (!(row.spec.type == 0 ? number : date).contains(c)) return true;
            } else if (row.capitals && c.toUpper() != c) {
                // The capital is inserted in place of the typed key, and the original key is
                // consumed.
                row.box->insert(c.toUpper());
                return true;
            }
        }
        break;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace zq
