/*
 * Moves a transaction field's value between its variable and its widget. show works by the field's
 * kind: a list selects the item whose data equals the key, a check sets a check state, and any
 * other kind writes the value formatted through its picture. read goes the other way, parsing text
 * through the number or date routines with lengths and decimal places taken from the field, its
 * picture or the box. Lists use the field's own callbacks when they are set, and otherwise the
 * combo box's item data.
 */
#include "runtime/forms/transaction_text.h"

#include "runtime/format/format.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <algorithm>

namespace zq::txtext {

namespace {

const QString kDatePicture = QStringLiteral("dd/mm/yyyy");

// Places of a number box: the declared ones, else the box's maximum length.
int boxLength(const TxField& f, int declared, int fallback) {
    if (declared > 0) return declared;
    // A QLineEdit's default maximum length is 32767, so only a smaller one counts as set. For
    // example, declared 0 with maxLength 6 gives 6, and declared 0 with no maxLength gives the
    // fallback.
    if (auto* le = qobject_cast<const QLineEdit*>(f.control()); le && le->maxLength() < 32767) return le->maxLength();
    return fallback;
}

Value listKeyOf(const QComboBox* combo, const VarRef& var) {
    int i = combo->currentIndex();
    // No current item, or an item without data, gives an empty Value rather than zero or a blank
    // text.
    if (i < 0) return Value();
    QVariant d = combo->itemData(i);
    if (!d.isValid()) return Value();
    if (var.isText()) return Value(d.toString());
    return Value(static_cast<long>(d.toLongLong()));
}

void selectListKey(QComboBox* combo, const Value& key, bool text) {
    int found = -1;
    for (int i = 0; i < combo->count() && found < 0; ++i) {
        QVariant d = combo->itemData(i);
        if (!d.isValid()) continue;
        // Texts compare without trailing blanks, so the key "AB " matches item data "AB". The loop
        // stops at the first match, and no match leaves found at -1, which clears the combo's
        // selection.
        if (text ? rtrim(d.toString()) == rtrim(key.toText()) : d.toLongLong() == key.toLong()) found = i;
    }
    combo->setCurrentIndex(found);
}

}  // namespace

bool isUpperPicture(const QString& picture) {
    // A picture beginning with "!" also asks for capitals, besides ">" and the exact "@!".
    return picture.startsWith(u'>') || picture == u"@!" || picture.startsWith(u'!');
}

QString rtrim(const QString& s) {
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == u' ') --n;
    return s.left(n);
}

int pictureDecimals(const QString& picture) {
    QString first = picture.section(u';', 0, 0);
    qsizetype dot = first.indexOf(u'.');
    if (dot < 0) return 0;
    int n = 0;
    // Only the 0 and # characters right after the first dot are counted. For example,
    // "#,##0.00;(#,##0.00)" gives 2 and "0.0x0" gives 1.
    for (qsizetype i = dot + 1; i < first.size() && (first[i] == u'0' || first[i] == u'#'); ++i) ++n;
    return n;
}

QString controlText(const QWidget* control) {
    if (auto* le = qobject_cast<const QLineEdit*>(control)) return le->text();
    if (auto* te = qobject_cast<const QTextEdit*>(control)) return te->toPlainText();
    if (auto* pe = qobject_cast<const QPlainTextEdit*>(control)) return pe->toPlainText();
    if (auto* l = qobject_cast<const QLabel*>(control)) return l->text();
    return QString();
}

void setControlText(QWidget* control, const QString& text) {
    if (auto* le = qobject_cast<QLineEdit*>(control)) {
        le->setText(text);
        // A text longer than its box shows its start, not its end.
        if (!le->hasFocus()) le->setCursorPosition(0);
    } else if (auto* te = qobject_cast<QTextEdit*>(control)) te->setPlainText(text);
    else if (auto* pe = qobject_cast<QPlainTextEdit*>(control)) pe->setPlainText(text);
    else if (auto* l = qobject_cast<QLabel*>(control)) l->setText(text);
}

QString format(const VarRef& var, const QString& picture, bool upper) {
    // An unset variable shows as empty text, whatever its picture.
    if (!var.isSet()) return QString();
    if (var.isText()) {
        QString s = rtrim(var.get().toText());
        return upper || isUpperPicture(picture) ? s.toUpper() : s;
    }
    if (var.isDate()) return zqdtfun_mod::FormatDate(var.get(), picture.isEmpty() ? kDatePicture : picture);
    if (picture.isEmpty()) return var.get().toText();
    return zq_stdfu_mod::FormatPicture(var.get(), picture);
}

void show(TxField& f) {
    QWidget* c = f.control_;
    if (!c) return;
    switch (f.kind_) {
    case FieldKind::List: {
        Value key = f.var_.get();
        if (f.listSelect_) f.listSelect_(key);
        else if (auto* combo = qobject_cast<QComboBox*>(c)) selectListKey(combo, key, f.var_.isText());
        break;
    }
    case FieldKind::Check: {
        long v = f.var_.get().toLong();
        if (auto* box = qobject_cast<QCheckBox*>(c)) {
            // Any value other than 0 or 1 (say 2 or -1) shows the partial state. Both 0 and 1 turn
            // tristate off, so a later click toggles between just two states.
            if (v == 0 || v == 1) {
                box->setTristate(false);
                box->setCheckState(v == 1 ? Qt::Checked : Qt::Unchecked);
            } else {
                box->setCheckState(Qt::PartiallyChecked);
            }
        } else if (auto* b = qobject_cast<QAbstractButton*>(c)) {
            b->setChecked(v == 1);
        }
        break;
    }
    case FieldKind::None: break;
    default: setControlText(c, format(f.var_, f.picture_, f.upper_)); break;
    }
}

void read(TxField& f) {
    QWidget* c = f.control_;
    if (!c) return;
    switch (f.kind_) {
    case FieldKind::Text: {
        QString text = controlText(c);
        f.var_.set(f.upper_ ? text.toUpper() : text);
        break;
    }
    case FieldKind::Number: {
        QString text = controlText(c);
        // With a read picture, the text is first turned into a number through it; without one, the
        // raw text goes on to the conversion.
        Value src = f.readPicture_.isEmpty() ? Value(text) : Value(ZQ_AXFUN::PictureToNumber(text, f.readPicture_));
        // Decimals declared as 0 or more win; a negative value falls back to the places of the
        // display picture.
        int decimals = f.decimals_ >= 0 ? f.decimals_ : pictureDecimals(f.picture_);
        switch (f.var_.get().kind()) {
        // Integer keeps at most 4 places and Long at most 9, whatever the box allows: a box of
        // length 6 read into an Integer uses 4. Currency and other kinds fall back to 15 places
        // when neither the field nor the box gives a length.
        case ValueKind::Integer: f.var_.set(ZQ_AXFUN::TextToInt(src, std::min(boxLength(f, f.length_, 4), 4))); break;
        case ValueKind::Long: f.var_.set(ZQ_AXFUN::TextToLong(src, std::min(boxLength(f, f.length_, 9), 9))); break;
        case ValueKind::Currency: f.var_.set(ZQ_AXFUN::TextToCurrency(src, boxLength(f, f.length_, 15), decimals)); break;
        default: f.var_.set(ZQ_AXFUN::TextToDouble(src, boxLength(f, f.length_, 15), decimals)); break;
        }
        break;
    }
    case FieldKind::Date: {
        bool error = false;
        // The variable's current date goes to the parser along with the picture. The parsed date
        // is stored either way, and the failure is kept in dateError_ for the caller.
        Date d = zq_stdfu_mod::ParseDateTime(controlText(c), f.picture_.isEmpty() ? kDatePicture : f.picture_,
                                             f.var_.get().toDate(), error);
        f.var_.set(d);
        f.dateError_ = error;
        break;
    }
    case FieldKind::List: {
        if (f.listKey_) f.var_.set(f.listKey_());
        else if (auto* combo = qobject_cast<QComboBox*>(c)) f.var_.set(listKeyOf(combo, f.var_));
        break;
    }
    case FieldKind::Check: {
        if (auto* b = qobject_cast<QAbstractButton*>(c)) {
            Qt::CheckState s = Qt::Unchecked;
            if (auto* box = qobject_cast<QCheckBox*>(c)) s = box->checkState();
            else s = b->isChecked() ? Qt::Checked : Qt::Unchecked;
            // A partially checked box leaves the variable untouched, so a value other than 0 or 1
            // survives a read.
            if (s == Qt::Unchecked) f.var_.set(Value(int16_t(0)));
            else if (s == Qt::Checked) f.var_.set(Value(int16_t(1)));
        }
        break;
    }
    case FieldKind::None: break;
    }
}

}  // namespace zq::txtext
