#pragma once
// Drivers of widgets as a person uses them, for form test fixtures to
// inherit (or to call as Drivers::...).
//
// Keys and mouse buttons go the way a window system delivers them: to the
// window (QWindow) first, which hands a key to its focus widget (or to the
// open popup) and a click to the widget under the pointer. Application-wide
// event filters, modality and popups see them as they see a person's input.
// Each call lets the events it caused run (as QTest does), no more.

#include <QAbstractItemView>
#include <QApplication>
#include <QLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>

namespace zqtest {

struct Drivers {
    // The window that takes the keyboard now: an open popup's, else the
    // active modal dialog's, else that of `w` (or the active window's).
    static QWindow* keyWindow(QWidget* w = nullptr) {
        QWidget* top = QApplication::activePopupWidget();
        if (!top) top = QApplication::activeModalWidget();
        if (!top && w) top = w->window();
        if (!top) top = QApplication::activeWindow();
        QWindow* window = top ? top->windowHandle() : QGuiApplication::focusWindow();
        EXPECT_TRUE(window) << "no window takes the keys (is the widget shown?)";
        return window;
    }

    // Keys to the focus widget, through its window. `w` is the widget the
    // test means to type into: a failed expectation when the focus is
    // elsewhere (the key still goes where a person's would).
    static void key(QWidget* w, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        expectFocus(w);
        if (QWindow* window = keyWindow(w)) QTest::keyClick(window, k, m);
    }
    static void keys(QWidget* w, const QString& text) {
        expectFocus(w);
        for (QChar c : text) {
            QWindow* window = keyWindow(w);
            if (!window) return;
            // The key code as a keyboard gives it (upper-case letters), the text as typed.
            const QChar upper = c.toUpper();
            const int code = upper.unicode() < 0x100 ? upper.unicode() : int(Qt::Key_unknown);
            QTest::sendKeyEvent(QTest::Click, window, Qt::Key(code), QString(c), Qt::NoModifier);
        }
    }
    // A key to whatever has the focus now (the active window's focus widget, or the open popup).
    static void focusKey(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        if (QWindow* window = keyWindow()) QTest::keyClick(window, k, m);
    }

    // Mouse buttons through the window of `w`, at `pos` in w's coordinates
    // (its centre when null): the widget under that point takes it.
    static void click(QWidget* w, QPoint pos = {}, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers m = Qt::NoModifier) {
        // Older tests still press buttons of pages not shown: straight to the widget then.
        if (w && !w->isVisible()) return QTest::mouseClick(w, b, m, pos.isNull() ? w->rect().center() : pos);
        if (QWindow* window = mouseWindow(w, pos)) QTest::mouseClick(window, b, m, pos);
    }
    static void rightClick(QWidget* w, QPoint pos = {}) { click(w, pos, Qt::RightButton); }
    static void doubleClick(QWidget* w, QPoint pos = {}, Qt::MouseButton b = Qt::LeftButton) {
        if (QWindow* window = mouseWindow(w, pos)) QTest::mouseDClick(window, b, Qt::NoModifier, pos);
    }
    // A cell of a grid, through the window (the grid scrolls to it first, as its keys would).
    static QPoint cellPoint(QAbstractItemView* view, const QModelIndex& index) {
        view->scrollTo(index);
        return view->viewport()->mapTo(view, view->visualRect(index).center());
    }
    static void clickCell(QAbstractItemView* view, int row, int column) {
        click(view, cellPoint(view, view->model()->index(row, column)));
    }
    static void doubleClickCell(QAbstractItemView* view, int row, int column) {
        doubleClick(view, cellPoint(view, view->model()->index(row, column)));
    }

    // Opens the menu `title` of the window's menu bar with a click and clicks
    // its entry `entry` (texts with their & marks, an entry's without its shortcut).
    static void chooseMenu(QMainWindow* window, const QString& title, const QString& entry) {
        QMenuBar* bar = window->menuBar();
        window->layout()->activate();  // a bar built after the window showed takes its height
        QAction* menu = nullptr;
        for (QAction* a : bar->actions())
            if (a->text() == title) menu = a;
        ASSERT_TRUE(menu && menu->menu()) << "no menu " << title.toStdString() << " in the bar";
        click(bar, bar->actionGeometry(menu).center());
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_TRUE(popup) << "the menu " << title.toStdString() << " did not open";
        QAction* item = nullptr;
        for (QAction* a : popup->actions())
            if (a->text().section(u'\t', 0, 0) == entry) item = a;  // (the text without its shortcut)
        ASSERT_TRUE(item) << "no entry " << entry.toStdString() << " in the menu " << title.toStdString();
        click(popup, popup->actionGeometry(item).center());
    }

    // Gives the box the focus with a click and replaces its text by typing.
    static void replaceText(QLineEdit* box, const QString& text) {
        click(box);
        key(box, Qt::Key_End);
        key(box, Qt::Key_Home, Qt::ShiftModifier);
        key(box, Qt::Key_Delete);
        keys(box, text);
    }
    // Replaces the box's text and moves on with Tab.
    static void type(QLineEdit* box, const QString& text) {
        replaceText(box, text);
        key(box, Qt::Key_Tab);
    }
    // The named child of the form (a failed expectation when there is none).
    template <typename T>
    static T* child(QWidget* form, const char* name) {
        T* w = form->findChild<T*>(QString::fromLatin1(name));
        EXPECT_TRUE(w) << name;
        return w;
    }
    // The texts of a grid's column, row by row, of the rows loaded.
    static QStringList column(QTableView* grid, int c) {
        QStringList l;
        auto* m = grid->model();
        for (int r = 0; r < m->rowCount(); ++r) l << m->data(m->index(r, c)).toString();
        return l;
    }

    // Runs `step` on the modal dialog of type D once it is shown (timers
    // owned by `owner`); a dialog still open after 10 s fails the test and
    // is hidden, which ends its wait whatever holds its input.
    template <typename D>
    static void whenShown(QObject* owner, std::function<void(D*)> step) {
        auto* poll = new QTimer(owner);
        poll->start(20);
        QObject::connect(poll, &QTimer::timeout, [poll, step] {
            auto* d = qobject_cast<D*>(QApplication::activeModalWidget());
            if (!d || !d->isVisible()) return;
            poll->stop();
            poll->deleteLater();
            step(d);
        });
        QTimer::singleShot(10000, owner, [] {
            if (QWidget* d = QApplication::activeModalWidget()) {
                auto* box = qobject_cast<QMessageBox*>(d);
                ADD_FAILURE() << "the dialog took no input within 10 s" << (box ? ": " + box->text().toStdString() : std::string());
                d->hide();
            }
        });
    }

private:
    static void expectFocus(QWidget* w) {
        if (!w || QApplication::activePopupWidget()) return;
        // The window that takes the key hands it to its own focus widget.
        QWidget* top = QApplication::activeModalWidget();
        if (!top) top = w->window();
        QWidget* focus = top->focusWidget();
        if (!focus) focus = top;
        EXPECT_TRUE(focus && (focus == w || w->isAncestorOf(focus)))
            << "the key meant for " << w->objectName().toStdString() << " (" << w->metaObject()->className()
            << ") goes to " << (focus ? focus->objectName().toStdString() + " (" + focus->metaObject()->className() + ")"
                                      : std::string("nothing"));
    }
    // The top-level window holding `w`, with `pos` turned into its coordinates.
    static QWindow* mouseWindow(QWidget* w, QPoint& pos) {
        if (!w) {
            ADD_FAILURE() << "no widget to click";
            return nullptr;
        }
        if (pos.isNull()) pos = w->rect().center();
        QWidget* top = w->window();
        QWindow* window = top->windowHandle();
        EXPECT_TRUE(window && w->isVisible()) << w->objectName().toStdString() << " is not shown: a person cannot click it";
        if (!window) return nullptr;
        pos = w->mapTo(top, pos);
        // A person's click lands on whatever is drawn at that point: a point
        // outside the widget's window, or covered by another widget, misses it.
        // (A widget that lets the mouse through is meant to be missed.)
        QWidget* hit = top->rect().contains(pos) ? top->childAt(pos) : nullptr;
        if (!hit && top->rect().contains(pos)) hit = top;
        EXPECT_TRUE(hit && (hit == w || w->isAncestorOf(hit) || w->testAttribute(Qt::WA_TransparentForMouseEvents)))
            << "the click meant for " << w->objectName().toStdString() << " (" << w->metaObject()->className()
            << ") lands on " << (hit ? hit->objectName().toStdString() + " (" + hit->metaObject()->className() + ")"
                                     : std::string("nothing: it is outside its window"));
        return window;
    }
};

}  // namespace zqtest
