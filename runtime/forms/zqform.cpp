#include "runtime/forms/zqform.h"

#include "runtime/errors/handleerror.h"
#include "runtime/forms/appcontext.h"
#include "runtime/forms/helpers.h"
#include "runtime/forms/mainform.h"
#include "runtime/forms/menus.h"
#include "runtime/ui/uiservices.h"

#include <utility>
#include <QAbstractButton>
#include <QApplication>
#include <QChildEvent>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QTimer>

namespace zq {

ZqForm::ZqForm(const QString& name, int widthTwips, int heightTwips) : widthTwips_(widthTwips), heightTwips_(heightTwips) {
    setObjectName(name);
    setAttribute(Qt::WA_DeleteOnClose, false);
}

ZqForm::~ZqForm() = default;

MainForm* ZqForm::mainForm() const { return app().mainForm; }

void ZqForm::ZQDspMnu(const QString& id) {
    if (menuKind() == MenuKind::Default) BZQM_MOD::DoStdAction(mainForm(), mainForm()->menus(), id);
    else BMNUBAR_MOD::DspMnu(this, mainForm()->menus(), id);
}

void ZqForm::ZQMoveMnu(int16_t) {}

void ZqForm::callDspMnu(const QString& id) {
    if (!hasDspMnu()) {
        msgBox(QStringLiteral("Opcion no disponible"));
        return;
    }
    beforeAction();
    ZQDspMnu(id);
    if (exitRequested_ && !eventBusy_) unloadForm();
}

void ZqForm::callMoveMnu(int16_t code) {
    if (!hasMoveMnu()) {
        msgBox(QStringLiteral("Opcion no disponible"));
        return;
    }
    ZQMoveMnu(code);
    if (exitRequested_ && !eventBusy_) unloadForm();
}

int16_t ZqForm::openWith(const std::function<void()>& copyIn, const std::function<void()>& copyOut) {
    // A form the caller waits for (a prompt panel, an entry form) is asked
    // for by a person: it does not open inside a write transaction, and the
    // caller's arguments stay as they were.
    if (waits() && refusedInsideWrite(QStringLiteral("waiting form"), formName())) {
        deleteLater();
        return 0;
    }
    MainForm* main = mainForm();
    // The caller: the active child, disabled unless it is marked as the main
    // window or a menu form (no form of the program is), or is this form.
    if (waits() && main) {
        ZqForm* active = main->activeForm();
        if (active && active != this) {
            QString topic = active->formName().toUpper();
            if (topic != u"MAINFORM" && topic != u"ZQ_MENU") {
                caller_ = active;
                QWidget* focus = QApplication::focusWidget();
                callerFocus_ = focus && active->isAncestorOf(focus) ? focus : nullptr;
                if (active->subWindow()) active->subWindow()->setEnabled(false);
                else active->setEnabled(false);
            }
        }
    }
    starting_ = true;
    inFieldDialog_ = false;
    zq_Init_all();

    // Load: window, icon, placement, the counter.
    loaded_ = true;
    showInWindow(main);
    ZQ_DISP_MOD::ObjCount(1);

    formLoad();
    if (copyIn) copyIn();
    loadPictures();
    starting_ = false;

    watchKeys(this);
    if (sub_) watchKeys(sub_);  // the keys that reach the frame itself (a form without focusable controls)
    if (sub_) sub_->show();
    if (sub_ && fillsMainWindow()) sub_->lower();
    else show();
    rebuildMenus(false);

    done_.reset();
    startStep();
    running_ = true;  // a start step that asked to close still closes through the normal unload
    if (exitRequested_) unloadForm();

    if (!waits()) return 0;
    waiting_ = true;
    zq_stdfu_mod::WaitForHandle(done_);
    waiting_ = false;
    if (copyOut) copyOut();
    if (std::exchange(deleteAfterWait_, false)) deleteWindow();
    return 0;
}

void ZqForm::showInWindow(MainForm* main) {
    const WindowStyle& style = windowStyle_;
    QIcon icon;
    if (style.icon) {
        if (QString file = zq_stdfu_mod::FindPicture(QStringLiteral("kalmeria.ico")); !file.isEmpty()) icon = QIcon(file);
    } else {
        // No icon of its own: a blank one, rather than the main window's.
        QPixmap blank(16, 16);
        blank.fill(Qt::transparent);
        icon = QIcon(blank);
    }
    if (!icon.isNull()) setWindowIcon(icon);
    const QSize client(twips(widthTwips_), twips(heightTwips_));
    if (!main) {
        resize(client);
        return;
    }
    Qt::WindowFlags flags = Qt::SubWindow;
    if (style.border == Border::None) {
        flags |= Qt::FramelessWindowHint;
    } else {
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        if (style.controlBox) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (style.minButton) flags |= Qt::WindowMinimizeButtonHint;
        if (style.maxButton && !style.fixed()) flags |= Qt::WindowMaximizeButtonHint;
    }
    sub_ = main->mdi()->addSubWindow(this, flags);
    sub_->setObjectName(formName() + QStringLiteral("Window"));
    sub_->setAttribute(Qt::WA_DeleteOnClose, false);
    if (!icon.isNull()) sub_->setWindowIcon(icon);
    // The design size is the client area; the window adds its frame around it.
    setMinimumSize(client);
    resize(client);
    sub_->adjustSize();
    if (style.fixed()) {
        sub_->setFixedSize(sub_->size());
        // Its system menu offers no "Size" either.
        QMenu* menu = sub_->systemMenu();
        if (menu) {
            const QString size = QCoreApplication::translate("QMdiSubWindow", "&Size");
            connect(menu, &QMenu::aboutToShow, sub_, [menu, size] {
                for (QAction* a : menu->actions())
                    if (a->text() == size || a->text() == u"&Size") a->setVisible(false);
            });
        }
    }
    QSize area = main->mdi()->viewport()->size();
    sub_->move(std::max(0, (area.width() - sub_->width()) / 2), std::max(0, (area.height() - sub_->height()) / 2));
    if (fillsMainWindow()) {
        setMinimumSize(0, 0);
        sub_->setGeometry(main->mdi()->viewport()->rect());
        main->mdi()->viewport()->installEventFilter(this);
    }
}

void ZqForm::rebuildMenus(bool restoreStates) {
    MainForm* main = mainForm();
    if (!main) return;
    ZQMenuBar& mb = main->menus();
    mb.SaveStatus(mb.CurrentForm);
    auto own = actions();
    int16_t n = static_cast<int16_t>(own.size());
    if (menuKind() == MenuKind::Default) BZQM_MOD::BuildMenu(mb, main, n);
    else BMNUBAR_MOD::BuildMenu(mb, main, n);
    mb.ClearOptions();
    int16_t level = mb.GetLevel(QStringLiteral("Zq_actions"));
    if (level > 0)
        for (int16_t k = 1; k <= n; ++k)
            mb.AddMnu(level, static_cast<int16_t>(mb.ItemTotal() + k), own[static_cast<size_t>(k - 1)].caption,
                      own[static_cast<size_t>(k - 1)].id, false, true, true, false, false, QString());
    mb.CurrentForm = formName();
    mb.EventsForm = this;
    mb.UserForm = this;
    if (restoreStates) mb.LoadStatus(formName());
    main->setUpdatesEnabled(false);
    if (menuKind() == MenuKind::Default) BZQM_MOD::BuildToolBar(main->tools(), main->toolBar());
    else BMNUBAR_MOD::BuildToolBar(main->tools(), main->toolBar());
    main->setUpdatesEnabled(true);
}

void ZqForm::formActivate() {
    if (!loaded_ || unloading_) return;
    rebuildMenus(true);
    if (MainForm* main = mainForm()) {
        main->setPanel(1, modeCode());
        main->setPanel(2, QString());
        main->setPanel(3, QString());
    }
    if (exitRequested_) {
        unloadForm();
        return;
    }
    // The pointer goes back to the normal one (an hourglass left by another form ends here).
    restoreNormalPointer();
}

void ZqForm::formDeactivate() {
    if (MainForm* main = mainForm()) main->clearPanels();
}

void ZqForm::bringToFront() {
    MainForm* main = mainForm();
    if (!loaded_ || !sub_ || !main || fillsMainWindow()) return;
    // The last of the forms that wait, one opened by the other, from this one.
    ZqForm* front = this;
    for (bool found = true; found;) {
        found = false;
        for (ZqForm* f : main->childForms())
            if (f != front && f->isLoaded() && f->caller_ == front && f->sub_) {
                front = f;
                found = true;
                break;
            }
    }
    if (front->sub_->isMinimized()) front->sub_->showNormal();
    front->sub_->raise();
    main->mdi()->setActiveSubWindow(front->sub_);
    QWidget* focus = front->focusWidget();
    if (focus && focus->isVisible() && focus->isEnabled()) focus->setFocus(Qt::ActiveWindowFocusReason);
    else front->setFocus(Qt::ActiveWindowFocusReason);
}

bool ZqForm::unloadForm() {
    if (!loaded_) return true;
    if (sub_) return sub_->close();  // reaches closeEvent through the sub-window
    return close();
}

void ZqForm::closeEvent(QCloseEvent* e) {
    if (!loaded_ || unloading_) {
        e->accept();
        return;
    }
    MainForm* main = mainForm();
    if (main && main->isClosing()) {
        calling_ = 0;
        caller_ = nullptr;
    }
    if (!running_ || calling_ > 0) {
        exitRequested_ = false;
        e->ignore();
        return;
    }
    exitRequested_ = true;
    e->accept();
    doUnload();
}

void ZqForm::doUnload() {
    unloading_ = true;
    running_ = false;
    loaded_ = false;
    if (MainForm* main = mainForm()) main->clearPanels();
    formUnload();
    if (app().db.isOpen()) app().db.idle();
    if (caller_) {
        if (caller_->subWindow()) caller_->subWindow()->setEnabled(true);
        else caller_->setEnabled(true);
        if (caller_->subWindow() && mainForm()) mainForm()->mdi()->setActiveSubWindow(caller_->subWindow());
        // The form's focus goes back to its control that had it, as a window
        // activated again gives it (the form itself when that control is gone).
        QWidget* back = callerFocus_;
        if (back && back->isVisible() && back->isEnabled() && caller_->isAncestorOf(back)) back->setFocus(Qt::ActiveWindowFocusReason);
        else caller_->setFocus();
    }
    caller_ = nullptr;
    callerFocus_ = nullptr;
    if (sub_) sub_->hide();
    if (waiting_) deleteAfterWait_ = true;
    else deleteWindow();
    done_.signal();
    ZQ_DISP_MOD::ObjCount(-1);
}

void ZqForm::deleteWindow() {
    if (sub_) sub_->deleteLater();
    else deleteLater();
}

void ZqForm::guarded(const std::function<void()>& action) {
    if (eventBusy_) return;
    eventBusy_ = true;
    struct Reset {
        bool& b;
        ~Reset() { b = false; }
    } reset{eventBusy_};
    beforeAction();
    action();
    eventBusy_ = false;
    if (exitRequested_ && loaded_) unloadForm();
}

void ZqForm::onClick(QAbstractButton* button, std::function<void()> action) {
    connect(button, &QAbstractButton::clicked, this, [this, action = std::move(action)] { guarded(action); });
}

void ZqForm::runProcedureRedrawing(const std::function<void()>& procedure) {
    procedure();
    MainForm* main = mainForm();
    if (loaded_ && isEnabled() && main && main->activeForm() != this) {
        if (sub_) main->mdi()->setActiveSubWindow(sub_);
        setFocus();
    }
}

bool ZqForm::setPicture(QWidget* target, const QString& fileName) {
    QString path = zq_stdfu_mod::FindPicture(fileName);
    QPixmap pm;
    if (!path.isEmpty()) pm.load(path);
    if (auto* b = qobject_cast<QAbstractButton*>(target)) {
        b->setIcon(QIcon(pm));
        if (!pm.isNull()) b->setIconSize(pm.size().boundedTo(b->size() - QSize(4, 4)));
    } else if (auto* l = qobject_cast<QLabel*>(target)) {
        l->setPixmap(pm);
    }
    return !pm.isNull();
}

bool ZqForm::formKeyDown(int, Qt::KeyboardModifiers) { return false; }

void ZqForm::childEvent(QChildEvent* e) {
    QWidget::childEvent(e);
    if (e->added()) watchKeys(e->child());
}

namespace {
// Whether `o` is the form, its frame in the main window or one of its
// controls. isAncestorOf stops at a window: a popup (a list's drop-down) or
// a dialog parented to a control is none of the form's controls.
bool ownControl(const QWidget* form, QObject* o) {
    auto* w = o && o->isWidgetType() ? static_cast<QWidget*>(o) : nullptr;
    return w && (w == form || (!form->isWindow() && w == form->parentWidget()) || form->isAncestorOf(w));
}
}  // namespace

void ZqForm::watchKeys(QObject* o) {
    if (!ownControl(this, o)) return;
    o->installEventFilter(this);
    if (!isWindow() && o == parentWidget()) return;  // the frame's other children are its own (and the form, watched by itself)
    for (QObject* c : o->children()) watchKeys(c);
}

bool ZqForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize && sub_ && fillsMainWindow() && mainForm() && watched == mainForm()->mdi()->viewport())
        sub_->setGeometry(mainForm()->mdi()->viewport()->rect());
    // A form that fills the main window is the background of the others:
    // whatever raises its window (a click that activates it, the area's own
    // activation) puts it back beneath them.
    if (event->type() == QEvent::ZOrderChange && sub_ && watched == sub_ && fillsMainWindow() && !lowering_) {
        lowering_ = true;
        sub_->lower();
        lowering_ = false;
    }
    // Only the form's own controls: the keys of another window, of another
    // form in the main window or of an open drop-down list are theirs.
    if (!ownControl(this, watched)) return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::ChildAdded) watchKeys(static_cast<QChildEvent*>(event)->child());
    if (event->type() == QEvent::KeyPress && loaded_) {
        // Keys reach the form before its controls; a key that arrives while
        // another is being handled is swallowed.
        auto* key = static_cast<QKeyEvent*>(event);
        const bool busy = eventBusy_;
        if (handleKey(key)) {
            // The form used the key. Enter in a control that moves on with it
            // still moves on, as Tab does, once the form's action has run.
            const bool enter = (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                               !(key->modifiers() & Qt::ShiftModifier);
            if (!busy && enter && enterMovesOn(watched)) QTimer::singleShot(0, this, [] { ZQ_AXFUN::SendTab(); });
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

namespace {
constexpr const char* kEnterMovesOn = "zqEnterMovesOn";
}

void ZqForm::setEnterMovesOn(QWidget* control, bool on) {
    if (control) control->setProperty(kEnterMovesOn, on);
}

bool ZqForm::enterMovesOn(QObject* control) const { return control && control->property(kEnterMovesOn).toBool(); }

bool ZqForm::handleKey(QKeyEvent* e) {
    if (eventBusy_) return true;
    int key = e->key();
    if (key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta) return false;
    eventBusy_ = true;
    if (key == Qt::Key_F1) {
        QWidget* f = QApplication::focusWidget();
        helpControl_ = f ? f->objectName() : QString();
    }
    bool used = false;
    {
        struct Reset {
            bool& b;
            ~Reset() { b = false; }
        } reset{eventBusy_};
        int shift = ((e->modifiers() & Qt::ShiftModifier) ? 1 : 0) | ((e->modifiers() & Qt::ControlModifier) ? 2 : 0) |
                    ((e->modifiers() & Qt::AltModifier) ? 4 : 0);
        if (MainForm* main = mainForm()) {
            if (menuKind() == MenuKind::Default) BZQM_MOD::MenuKeys(key, shift, main, main->menus());
            else {
                QString id = BMNUBAR_MOD::ShortcutId(key, shift);
                used = !id.isEmpty();
                BMNUBAR_MOD::MenuKeys(key, shift, main, main->menus());
            }
        }
        if (loaded_ && !used) used = formKeyDown(key, e->modifiers());
    }
    if (exitRequested_ && loaded_) unloadForm();
    return used;
}

}  // namespace zq
