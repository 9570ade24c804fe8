#include "runtime/forms/fieldbox.h"

#include "runtime/format/format.h"
#include "runtime/forms/helpers.h"
#include "runtime/forms/zqform.h"
#include "runtime/ui/uiservices.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>

namespace zq {

FieldBox::FieldBox(ZqForm* form, QLineEdit* box, BoxKind kind, std::function<void()> afterDialog)
    : QObject(box), form_(form), box_(box), kind_(kind), afterDialog_(std::move(afterDialog)) {
    box->installEventFilter(this);
    box->setContextMenuPolicy(Qt::NoContextMenu);
}

FieldBox* FieldBox::attach(ZqForm* form, QLineEdit* box, BoxKind kind, std::function<void()> afterDialog) {
    return new FieldBox(form, box, kind, std::move(afterDialog));
}

bool FieldBox::numericKeyAccepted(QChar c) {
    return c.isDigit() || c == u'.' || c == u',' || c == u'-' || zq_stdfu_mod::IsControlKey(c.unicode());
}

void FieldBox::openDialog() {
    if (!dialogs_ || (kind_ != BoxKind::Date && kind_ != BoxKind::Numeric)) return;
    if (form_) form_->setInFieldDialog(true);
    box_->setEnabled(false);
    if (kind_ == BoxKind::Date) {
        bool error = false;
        Date start = zq_stdfu_mod::ParseDateTime(box_->text(), QStringLiteral("dd/mm/yyyy"), Date(), error);
        QRect anchor(box_->mapToGlobal(QPoint(0, 0)), box_->size());
        auto picked = ui().pickDate({error ? Date() : start, anchor});
        // No choice: the box takes the date it was opened on (today for an unreadable text).
        Date shown = picked ? *picked : start;
        if (!picked && error) {
            QDate today = ui().now().date();
            shown = *Date::fromYmd(today.year(), today.month(), today.day());
        }
        box_->setText(zqdtfun_mod::FormatDate(Value(shown), QStringLiteral("dd/mm/yyyy")));
        if (!picked && shown.isEmpty()) box_->setText(QStringLiteral("01/01/0100"));
    } else {
        bool ok = false;
        double start = box_->text().trimmed().isEmpty() ? 0.0 : box_->text().trimmed().toDouble(&ok);
        if (!ok) start = 0.0;
        if (auto v = ui().calculator(start)) box_->setText(QString::number(*v, 'g', 15));
    }
    box_->setEnabled(true);
    if (form_) form_->setInFieldDialog(false);
    box_->setFocus();
    if (afterDialog_) afterDialog_();
}

bool FieldBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched != box_) return false;
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && !(k->modifiers() & Qt::ShiftModifier)) {
            // The form sees the key too (its Enter action); the focus moves on afterwards.
            QTimer::singleShot(0, box_, [] { ZQ_AXFUN::SendTab(); });
            return false;
        }
        QString t = k->text();
        bool plain = !(k->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier));
        if (plain && t.size() == 1 && !zq_stdfu_mod::IsControlKey(t[0].unicode())) {
            if (kind_ == BoxKind::Numeric && !numericKeyAccepted(t[0])) return true;
            if (kind_ == BoxKind::Upper && t[0].isLower()) {
                QKeyEvent upper(QEvent::KeyPress, k->key(), k->modifiers(), t.toUpper(), k->isAutoRepeat(), k->count());
                box_->event(&upper);
                return true;
            }
        }
    } else if (event->type() == QEvent::MouseButtonPress) {
        auto* m = static_cast<QMouseEvent*>(event);
        if (m->button() == Qt::RightButton && (kind_ == BoxKind::Date || kind_ == BoxKind::Numeric)) {
            openDialog();
            return true;
        }
    }
    return false;
}

}  // namespace zq
