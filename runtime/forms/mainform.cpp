#include "runtime/forms/mainform.h"

#include "runtime/forms/appcontext.h"
#include "runtime/forms/menus.h"
#include "runtime/forms/zqform.h"
#include "runtime/ui/uiservices.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenuBar>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QToolBar>

namespace zq {

MainForm::MainForm() {
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QString::fromUtf8(kCaption));
    mdi_ = new QMdiArea(this);
    mdi_->setObjectName(QStringLiteral("MDIClient"));
    mdi_->setBackground(palette().brush(QPalette::Dark));
    setCentralWidget(mdi_);

    toolbar_ = addToolBar(QStringLiteral("zqtbr"));
    toolbar_->setObjectName(QStringLiteral("zqtbr"));
    toolbar_->setMovable(true);
    toolbar_->hide();

    auto* sb = statusBar();
    sb->setObjectName(QStringLiteral("ZqStatusBar"));
    const int widths[] = {120, 120, 0};
    for (int i = 0; i < 3; ++i) {
        panels_[i] = new QLabel(this);
        panels_[i]->setObjectName(QStringLiteral("Panel%1").arg(i + 1));
        panels_[i]->setFrameShape(QFrame::StyledPanel);
        panels_[i]->setFrameShadow(QFrame::Sunken);
        if (widths[i]) panels_[i]->setMinimumWidth(widths[i]);
        sb->addWidget(panels_[i], widths[i] ? 0 : 1);
    }

    menuBar_.setCommandHandler([this](int k) { dispatch(menuBar_.ZQMnuId(k)); });
    toolBarObj_.setButtonHandler([this](const QString& key) { dispatch(key); });
    connect(mdi_, &QMdiArea::subWindowActivated, this, &MainForm::subWindowActivated);
    menuBar()->installEventFilter(this);
    app().mainForm = this;
}

MainForm::~MainForm() {
    // The area's children go after this body has run: their last activation
    // signals must not reach a main window that is already half destroyed.
    disconnect(mdi_, nullptr, this, nullptr);
    if (app().mainForm == this) app().mainForm = nullptr;
    resetMenuModules();
}

ZqForm* MainForm::activeForm() const {
    QMdiSubWindow* w = mdi_->activeSubWindow();
    if (!w) {
        // The active window of the area may be unset while a dialog has the focus.
        auto list = mdi_->subWindowList(QMdiArea::ActivationHistoryOrder);
        for (auto it = list.rbegin(); it != list.rend(); ++it)
            if ((*it)->isVisible()) { w = *it; break; }
    }
    return w ? qobject_cast<ZqForm*>(w->widget()) : nullptr;
}

QList<ZqForm*> MainForm::childForms() const {
    QList<ZqForm*> out;
    for (QMdiSubWindow* w : mdi_->subWindowList())
        if (auto* f = qobject_cast<ZqForm*>(w->widget())) out << f;
    return out;
}

void MainForm::setPanel(int n, const QString& text) {
    if (n >= 1 && n <= 3) panels_[n - 1]->setText(text);
}

QString MainForm::panel(int n) const { return n >= 1 && n <= 3 ? panels_[n - 1]->text() : QString(); }

void MainForm::clearPanels() {
    for (auto* p : panels_) p->clear();
}

void MainForm::dispatch(const QString& id) {
    if (id.left(2).toUpper() == u"ZQ") {
        BZQM_MOD::DoStdAction(this, menuBar_, id);
        return;
    }
    ZqForm* f = activeForm();
    if (!f) return;
    f->callDspMnu(id);
}

void MainForm::subWindowActivated(QMdiSubWindow* w) {
    ZqForm* f = w ? qobject_cast<ZqForm*>(w->widget()) : nullptr;
    if (f == lastActive_) return;
    if (lastActive_) lastActive_->formDeactivate();
    lastActive_ = f;
    if (f) f->formActivate();
}

bool MainForm::eventFilter(QObject* watched, QEvent* event) {
    // A menu closed with Esc leaves the menu bar holding the keyboard (to
    // move along its titles with the arrows). The application's Alt keys
    // still belong to the active form: the bar lets go of the keyboard, as
    // Esc on it would, and the key goes to the control that has the focus
    // again, through the form's key handling.
    if (watched == menuBar() && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const int shift = ((key->modifiers() & Qt::ShiftModifier) ? 1 : 0) | ((key->modifiers() & Qt::ControlModifier) ? 2 : 0) |
                          ((key->modifiers() & Qt::AltModifier) ? 4 : 0);
        ZqForm* form = activeForm();
        if (form && !BMNUBAR_MOD::ShortcutId(key->key(), shift).isEmpty()) {
            QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(menuBar(), &esc);
            QWidget* target = QApplication::focusWidget();
            if (!target || target == menuBar() || !(target == form || form->isAncestorOf(target))) {
                form->bringToFront();
                target = QApplication::focusWidget();
                if (!target || target == menuBar()) target = form;
            }
            QKeyEvent again(QEvent::KeyPress, key->key(), key->modifiers(), key->text());
            QApplication::sendEvent(target, &again);
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainForm::closeEvent(QCloseEvent* e) {
    closing_ = true;
    // Every child is asked to close first, the front one first and a form
    // that fills the window (the one that carries out the menu) last, so
    // that a form refusing leaves the program as it was, commands and all.
    // One that refuses stops the closing and comes to the front with its
    // question. (Unloading lets events run, so forms closed before may be
    // deleted meanwhile.)
    QList<QPointer<ZqForm>> open, background;
    const auto stack = mdi_->subWindowList(QMdiArea::StackingOrder);
    for (auto it = stack.rbegin(); it != stack.rend(); ++it)
        if (auto* f = qobject_cast<ZqForm*>((*it)->widget())) (f->fillsMainWindow() ? background : open) << f;
    open << background;
    // A form whose start step has not finished (it may be waiting for a form
    // it opened there) refuses, and then no form closes at all: a form
    // closed before it would leave it waiting for nothing, and disabled.
    for (const auto& f : open)
        if (f && f->isLoaded() && !f->isRunning()) {
            closing_ = false;
            f->bringToFront();
            e->ignore();
            return;
        }
    for (const auto& f : open) {
        if (!f || !f->isLoaded()) continue;
        if (!f->unloadForm()) {
            closing_ = false;
            if (f && f->isLoaded()) f->bringToFront();
            e->ignore();
            return;
        }
        if (programEnded()) break;
    }
    // The last child's unload ended the program, or no child was open.
    if (app().db.isOpen()) app().db.close();
    app().db = Database();
    if (app().closeTempDatabase) {
        try {
            app().closeTempDatabase();
        } catch (...) {
        }
    }
    e->accept();
    if (!programEnded()) endProgram(0);
}

}  // namespace zq
