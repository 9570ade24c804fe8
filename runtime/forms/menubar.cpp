/*
 * Keeps a 1-based table of menu entries and turns it into Qt menus on a main window's menu bar,
 * plus a picture toolbar whose buttons report their keys. A menu is built in a fixed order of
 * calls: setItemCount, then TargetForm, then AddMnu for each entry, with parents before children.
 * Clicks arrive as command numbers, which Level and ZQMnuId map back to a position and an id.
 * ClearOptions drops entries beyond ItemTotal, and ClearMenu drops everything. Entry states are
 * saved and restored by name.
 */
#include "runtime/forms/menubar.h"

#include "runtime/forms/appcontext.h"
#include "runtime/forms/zqform.h"
#include "runtime/ui/uiservices.h"

#include <QAction>
#include <QIcon>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

void ZQMenuBar::SetCount(int16_t n) {
    // Unlike setItemCount, this keeps the entries already created; it only grows or trims the
    // table.
    if (n < 0) n = 0;
    items_.resize(static_cast<size_t>(n));
}

void ZQMenuBar::setItemCount(int16_t n) {
    // ClearMenu does nothing unless the table is ready, so the old Qt objects are deleted only if
    // TargetForm succeeded earlier.
    if (!items_.empty()) ClearMenu(true);
    items_.assign(static_cast<size_t>(std::max<int16_t>(n, 0)), Item{});
    ready_ = false;
}

void ZQMenuBar::TargetForm(QMainWindow* frame) {
    ready_ = false;
    // An empty table never becomes ready, so every AddMnu call is then ignored.
    if (items_.empty()) return;
    frame_ = frame;
    // Command numbers start again at 0 for each new menu.
    nextHost_ = 0;
    ready_ = frame != nullptr;
}

void ZQMenuBar::Refresh() {
    if (ready_ && frame_) frame_->menuBar()->update();
}

QMenu* ZQMenuBar::parentMenu(int parentIndex) {
    if (parentIndex <= 0 || parentIndex > ItemCount()) return nullptr;
    return at(static_cast<int16_t>(parentIndex)).ownMenu;
}

void ZQMenuBar::AddMnu(int16_t parentIndex, int16_t index, const QString& caption, const QString& id, bool popup,
                       bool visible, bool enabled, bool checked, bool separator, const QString& shortcut) {
    // A position that is already filled is left as it is; DelMnu must empty it first.
    if (index < 1 || index > ItemCount() || !ready_ || at(index).created) return;
    Item it;
    it.caption = shortcut.isEmpty() ? caption : caption + u'\t' + shortcut;
    it.id = id;
    it.enabled = enabled;
    it.checked = checked;
    it.visible = visible;
    it.separator = separator;
    it.parent = parentIndex;
    if (parentIndex != 0) {
        QMenu* parent = parentMenu(parentIndex);
        // The parent must be a menu created earlier, so each parent has to come before its
        // children.
        if (!parent) return;
        if (popup) {
            it.ownMenu = parent->addMenu(it.caption);
            it.action = it.ownMenu->menuAction();
            it.popup = true;
        } else if (separator) {
            it.action = parent->addSeparator();
            // Separators use up a command number too, so the numbers follow the order in which
            // commands and separators were created.
            it.hostNumber = nextHost_++;
        } else {
            it.action = parent->addAction(it.caption);
            it.hostNumber = nextHost_++;
            // A check mark shows only when the entry is checked.
            it.action->setCheckable(checked);
            it.action->setChecked(checked);
            // The number is captured by value when the entry is created, so a click always reports
            // the number this entry was given.
            int k = it.hostNumber;
            QObject::connect(it.action, &QAction::triggered, [this, k] {
                if (onCommand_) onCommand_(k);
            });
        }
    } else {
        it.ownMenu = frame_->menuBar()->addMenu(it.caption);
        it.action = it.ownMenu->menuAction();
        it.popup = true;
    }
    it.action->setEnabled(enabled);
    it.created = true;
    at(index) = it;
}

void ZQMenuBar::DelMnu(int16_t index) {
    if (index < 1 || index > ItemCount() || !ready_) return;
    Item& it = at(index);
    if (!it.created) return;
    if (it.ownMenu) {
        if (it.parent == 0 && frame_) frame_->menuBar()->removeAction(it.ownMenu->menuAction());
        else if (QMenu* p = parentMenu(it.parent)) p->removeAction(it.ownMenu->menuAction());
        delete it.ownMenu;
    } else if (it.action) {
        if (QMenu* p = parentMenu(it.parent)) p->removeAction(it.action);
        delete it.action;
        // The next number drops by one, so deleting from the last created entry backwards lets the
        // freed numbers be handed out again in order.
        --nextHost_;
    }
    it.created = false;
    it.popup = false;
    it.ownMenu = nullptr;
    it.action = nullptr;
    it.hostNumber = -1;
}

void ZQMenuBar::ClearMenu(bool redraw) {
    if (items_.empty() || !ready_) return;
    // Commands and separators are deleted first and menus after, so each action is deleted while
    // the menu that owns it still exists. Going from high to low positions deletes a submenu
    // before its parent menu.
    for (int16_t i = ItemCount(); i >= 1; --i)
        if (at(i).created && !at(i).ownMenu) DelMnu(i);
    for (int16_t i = ItemCount(); i >= 1; --i)
        if (at(i).created) DelMnu(i);
    if (redraw) Refresh();
    // After this the table is empty and not ready; setItemCount and TargetForm must be called
    // again before AddMnu.
    items_.clear();
    itemTotal_ = 0;
    nextHost_ = 0;
    ready_ = false;
    frame_ = nullptr;
}

void ZQMenuBar::ClearOptions() {
    if (items_.empty() || !ready_) return;
    // Only commands above the fixed total are removed, which are the options a form added; menus
    // there stay. For example, with a total of 28 and 5 extra, positions 33 down to 29 are
    // checked.
    for (int16_t i = ItemCount(); i > itemTotal_; --i)
        if (at(i).created && !at(i).ownMenu) DelMnu(i);
}

int16_t ZQMenuBar::GetLevel(const QString& id) const {
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].id == id) return static_cast<int16_t>(i + 1);
    return 0;
}

int16_t ZQMenuBar::Level(int k) const {
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].created && items_[i].hostNumber == k) return static_cast<int16_t>(i + 1);
    return 0;
}

QString ZQMenuBar::ZQMnuId(int k) const {
    int16_t l = Level(k);
    return l ? items_[static_cast<size_t>(l - 1)].id : QString();
}

void ZQMenuBar::SetCaption(const QString& id, const QString& caption) {
    int16_t l = GetLevel(id);
    if (!l || !at(l).created) return;
    at(l).caption = caption;
    if (at(l).action) at(l).action->setText(caption);
}

void ZQMenuBar::Check(const QString& id, bool checked) {
    int16_t l = GetLevel(id);
    if (!l || !at(l).created) return;
    at(l).checked = checked;
    // On a menu, only the stored state changes. Unchecking also makes the entry uncheckable, so no
    // check mark is shown.
    if (QAction* a = at(l).action; a && !at(l).ownMenu) {
        a->setCheckable(checked);
        a->setChecked(checked);
    }
}

void ZQMenuBar::Enable(const QString& id, bool enabled) {
    int16_t l = GetLevel(id);
    if (!l || !at(l).created) return;
    at(l).enabled = enabled;
    if (at(l).action) at(l).action->setEnabled(enabled);
}

bool ZQMenuBar::userFormMaximized() const {
    if (!UserForm) return false;
    // A form's parent widget is its MDI subwindow.
    auto* sub = qobject_cast<QMdiSubWindow*>(UserForm->parentWidget());
    return sub && sub->isMaximized();
}

void ZQMenuBar::SaveStatus(const QString& name) {
    if (name.isEmpty()) return;
    SavedSet* set = nullptr;
    for (auto& s : saved_)
        if (s.name == name) set = &s;
    if (!set) {
        saved_.push_back({name, {}});
        set = &saved_.back();
    }
    set->items.clear();
    // Captions are saved as they are shown, with the shortcut text after the tab.
    for (const auto& it : items_) set->items.push_back({it.id, it.caption, it.enabled, it.checked, it.visible, it.separator});
}

void ZQMenuBar::LoadStatus(const QString& name) {
    // Nothing is restored while the user form is maximised.
    if (name.isEmpty() || userFormMaximized()) return;
    const SavedSet* set = nullptr;
    for (const auto& s : saved_)
        if (s.name == name) set = &s;
    if (!set) return;
    // Saved and current entries are matched by position, up to the shorter of the two lists. An
    // entry whose id differs is reported and skipped, and an entry not yet created only gets its
    // visible and separator flags.
    for (size_t j = 0; j < items_.size() && j < set->items.size(); ++j) {
        const Saved& sv = set->items[j];
        Item& it = items_[j];
        if (sv.id != it.id) {
            zq::msgBox(QStringLiteral("Menu Bar exception: No matching data"));
            continue;
        }
        if (it.created) {
            SetCaption(it.id, sv.caption);
            Check(it.id, sv.checked);
            Enable(it.id, sv.enabled);
        }
        it.visible = sv.visible;
        it.separator = sv.separator;
    }
}

void ZQToolBar::setTBar(QToolBar* bar) {
    bar_ = bar;
    // This removes every action already on the toolbar it was given.
    ClearToolBar();
}

void ZQToolBar::setItemCount(int16_t n) {
    count_ = n;
    if (!bar_) return;
    // The grips by which the toolbar is dragged.
    for (int i = 0; i < 3; ++i) {
        // These three actions are still listed by keys, named zqgrip0 to zqgrip2.
        QAction* a = bar_->addAction(QString());
        a->setObjectName(QStringLiteral("zqgrip%1").arg(i));
        a->setEnabled(false);
        a->setVisible(false);  // the toolbar's own handle does the dragging
    }
}

void ZQToolBar::AddBtn(int16_t, const QString& key, const QString& tip, const QString& bitmap, bool separator, bool,
                       bool, bool, bool, bool) {
    if (!bar_) return;
    if (separator) {
        bar_->addSeparator()->setObjectName(key);
        return;
    }
    QString path = zq_stdfu_mod::FindToolbarPicture(bitmap);
    QIcon icon(path);
    if (path.isEmpty() || icon.isNull()) return;  // a button without its picture is left out
    QAction* a = bar_->addAction(icon, QString());
    a->setObjectName(key);
    QString plainTip = tip;
    // For example, the tip "Cor&tar" is shown as "Cortar".
    plainTip.remove(u'&');
    a->setToolTip(plainTip);
    QObject::connect(a, &QAction::triggered, [this, key] {
        if (onButton_) onButton_(key);
    });
}

void ZQToolBar::ClearToolBar() {
    if (bar_) bar_->clear();
}

QStringList ZQToolBar::keys() const {
    QStringList out;
    if (!bar_) return out;
    // Separators are listed with the key they were given, and the empty name when they had none.
    for (QAction* a : bar_->actions()) out << a->objectName();
    return out;
}
