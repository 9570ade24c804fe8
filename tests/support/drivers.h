#pragma once
// Drivers of widgets as a person uses them, for form test fixtures to
// inherit; none lets events run afterwards.

#include <QLineEdit>
#include <QString>
#include <QStringList>
#include <QTableView>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace zqtest {

struct Drivers {
    static void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center()); }
    // Gives the box the focus with a click, replaces its text and moves on with Tab.
    static void type(QLineEdit* box, const QString& text) {
        click(box);
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Tab);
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
};

}  // namespace zqtest
