#pragma once
// The program's one top-level window: an MDI frame in which every form
// opens as a child, with the menu bar, a dockable toolbar (hidden at start)
// and a status bar of three panels. It routes every menu and toolbar
// command: ids beginning with "ZQ" are standard actions, the others go to
// the active form's ZQDspMnu.

#include "runtime/forms/menubar.h"

#include <QMainWindow>

class QLabel;
class QMdiArea;
class QMdiSubWindow;

namespace zq {

class ZqForm;

class MainForm : public QMainWindow {
    Q_OBJECT
public:
    static constexpr const char* kCaption = "R.U.D. VESTRA - Impuesto a los Ingresos Brutos -- Norvek Vs 4.07";

    MainForm();
    ~MainForm() override;

    QMdiArea* mdi() const { return mdi_; }
    QToolBar* toolBar() const { return toolbar_; }
    ZQMenuBar& menus() { return menuBar_; }
    ZQToolBar& tools() { return toolBarObj_; }

    // The active child form (nullptr when none).
    ZqForm* activeForm() const;
    QList<ZqForm*> childForms() const;
    // Status-bar panels 1 to 3.
    void setPanel(int n, const QString& text);
    QString panel(int n) const;
    void clearPanels();

    // A menu or toolbar command.
    void dispatch(const QString& id);
    // Whether the window is closing (its children may then close while calling).
    bool isClosing() const { return closing_; }

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void subWindowActivated(QMdiSubWindow* w);

    QMdiArea* mdi_;
    QToolBar* toolbar_;
    QLabel* panels_[3];
    ZQMenuBar menuBar_;
    ZQToolBar toolBarObj_;
    QPointer<ZqForm> lastActive_;
    bool closing_ = false;
};

}  // namespace zq
