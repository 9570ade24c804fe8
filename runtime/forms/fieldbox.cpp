#include "runtime/forms/fieldbox.h"

#include "runtime/dialogs/zqcalc.h"
#include "runtime/dialogs/zqmcal.h"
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
    // The form sees the box's keys first: installing its filter again puts
    // it before this one. Where the form uses Enter (a work panel's Enter
    // action) the frame moves on afterwards; otherwise this filter does.
    ZqForm::setEnterMovesOn(box);
    if (form) box->installEventFilter(form);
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
    if (condition_ && !condition_()) return;
    if (form_) form_->setInFieldDialog(true);
    box_->setEnabled(false);
    if (kind_ == BoxKind::Date) {
        box_->setText(zq_mcal_mod::PickDate(box_->text(), form_, 0, 0, 0, QStringLiteral("dd/mm/yyyy"), 0, box_));
    } else {
        bool ok = false;
        double start = box_->text().trimmed().toDouble(&ok);
        if (!ok) start = 0.0;  // an empty box counts as 0
        double v = ZQCALC_MOD::Calculator(start);
        // The result is written whole, as a program writes a box's text; the
        // box's own length limit holds again once the form has read it.
        if (v != start) {
            const int limit = box_->maxLength();
            box_->setMaxLength(32767);
            box_->setText(QString::number(v, 'g', 15));  // a cancel leaves the box as it was
            box_->setEnabled(true);
            if (form_) form_->setInFieldDialog(false);
            box_->setFocus();
            if (afterDialog_) afterDialog_();
            box_->setMaxLength(limit);
            return;
        }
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
            // The form did not use the key: the focus moves on, as Tab does.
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
