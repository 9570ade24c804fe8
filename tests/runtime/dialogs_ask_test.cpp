/*
 * Drives the ask dialog the way a user would, with keys and clicks posted from a zero-delay timer
 * that fires once the modal run() loop has started, and checks what run() returns. The first
 * button returns the code of the chosen list entry. The second button, Escape and closing the
 * window return no value. Text rows are checked for the characters their pictures let through, for
 * their order down the dialog and for the tab chain. The same request then goes through the Qt
 * services, and through AskParameters with a scripted UI, to show that values are written back
 * only when the answer is not cancelled.
 */
#include "runtime/dialogs/askdia2.h"
#include "runtime/dialogs/zqaskm.h"
#include "runtime/ui/qtui.h"
#include "tests/support/drivers.h"
#include "tests/support/scriptedui.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using zq::AskDia2;
using zq::AskRequest;
using zq::AskRow;
using zqtest::Drivers;

namespace {
// The destination question of the list reports.
AskRequest destination(const QString& title) {
    // Builds a one-row request whose label is split at each bar: the first part becomes the label
    // text and the remaining three parts become the combo entries, with the first entry selected.
    AskRequest r;
    r.title = title;
    AskRow row;
    row.type = 2;
    row.length = 1;
    row.label = QStringLiteral("Seleccione destino|Pantalla|Impresora|Archivo");
    row.picture = QStringLiteral("!");
    row.kind = 1;
    r.rows.push_back(row);
    return r;
}
// The dialog shown becomes the active window, and its first control takes the focus, as a person sees it.
void waitActive(QWidget* dlg) {
    // qWaitForWindowActive fails the expectation if the dialog never becomes active, since keys
    // sent before that would not reach its controls.
    dlg->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(dlg));
}
// Looks up a named child control; when it is missing, the failure names the control and null is
// returned.
template <class T> T* child(QWidget& w, const QString& name) {
    auto* c = w.findChild<T*>(name);
    if (!c) ADD_FAILURE() << "no control " << name.toStdString();
    return c;
}
}  // namespace

TEST(AskDialog, DeviceListReturnsTheCodeOfTheChoice) {
    // choice is the number of Down presses from the first entry, button is the button clicked, and
    // result is what run() must return; -1 presses nothing.
    struct Case { int choice; const char* button; std::optional<QStringList> result; };
    const Case cases[] = {
        {-1, "AskBtn(0)", QStringList{"SCR"}},   // confirmed unchanged
        {1, "AskBtn(0)", QStringList{"PRN"}},
        {2, "AskBtn(0)", QStringList{"FIL"}},
        {1, "AskBtn(1)", std::nullopt},
    };
    for (const auto& c : cases) {
        AskDia2 dlg(destination(QStringLiteral("Importa")));
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Importa"));
        auto* list = child<QComboBox>(dlg, QStringLiteral("AskCombo(0)"));
        EXPECT_EQ(child<QLabel>(dlg, QStringLiteral("AskLabel(0)"))->text(), QStringLiteral("Seleccione destino"));
        ASSERT_EQ(list->count(), 3);
        EXPECT_EQ(list->itemText(1), QStringLiteral("Impresora"));
        EXPECT_EQ(list->currentIndex(), 0);
        // Posted before run(), so the callback runs inside the dialog's modal loop; dlg and c are
        // captured by reference and outlive the callback because run() returns only after the
        // dialog closes.
        QTimer::singleShot(0, [&] {
            waitActive(&dlg);
            for (int i = 0; i < c.choice; ++i) Drivers::key(list, Qt::Key_Down);
            Drivers::click(child<QPushButton>(dlg, QString::fromLatin1(c.button)));
            // If the click left the dialog open, done(-1) ends the modal loop so that the case
            // fails instead of hanging.
            if (dlg.isVisible()) dlg.done(-1);
        });
        // No presses with OK gives the first code, one Down gives PRN, two give FIL, and the
        // second button gives no value even after a move.
        EXPECT_EQ(dlg.run(), c.result) << c.choice << c.button;
        // A list row hides its text box and its type label, but its picture label still shows the
        // picture string.
        EXPECT_FALSE(child<QLineEdit>(dlg, QStringLiteral("AskTBox(0)"))->isVisibleTo(&dlg));
        EXPECT_FALSE(child<QLabel>(dlg, QStringLiteral("LType(0)"))->isVisibleTo(&dlg));
        EXPECT_EQ(child<QLabel>(dlg, QStringLiteral("LPic(0)"))->text(), QStringLiteral("!"));
    }
}

TEST(AskDialog, EscapeAndClosingCancel) {
    for (bool escape : {true, false}) {
        AskDia2 dlg(destination(QStringLiteral("Percepciones")));
        QTimer::singleShot(0, [&] {
            waitActive(&dlg);
            if (escape) Drivers::key(child<QComboBox>(dlg, QStringLiteral("AskCombo(0)")), Qt::Key_Escape);
            else dlg.close();
            // accept() runs only if neither Escape nor close() ended the dialog, and then makes
            // the expectation fail rather than hang.
            if (dlg.isVisible()) dlg.accept();
        });
        EXPECT_EQ(dlg.run(), std::nullopt) << escape;
    }
}

TEST(AskDialog, TextRowsFilterTheirKeys) {
    AskRequest r;
    r.title = QStringLiteral("Parámetros");
    auto row = [](int type, int length, const char* label, const char* value, const char* picture) {
        AskRow a;
        a.type = type;
        a.length = length;
        a.label = QString::fromUtf8(label);
        a.value = QString::fromUtf8(value);
        a.picture = QString::fromUtf8(picture);
        return a;
    };
    // Rows 0 and 1 differ only in type; rows 2 to 4 share a type and differ in length and picture;
    // the last row starts with a value.
    r.rows = {row(0, 10, "Importe", "", ""), row(1, 10, "Fecha", "", ""), row(2, 8, "Nombre", "", "@!"),
              row(2, 3, "Letra", "", "!!!"), row(2, 10, "Libre", "inicio", "!!")};
    AskDia2 dlg(r);
    dlg.show();
    waitActive(&dlg);
    struct Case { int row; const char* typed; const char* text; };
    // Row 0 keeps only digits, the point and the minus from 12a.5-x; row 2 upper-cases letters and
    // keeps spaces and digits; row 3 stops at its length of 3; row 4 appends after its start value
    // because End moves the cursor there.
    const Case cases[] = {{0, "12a.5-x", "12.5-"}, {1, "31/12/2024x", "31/12/2024"}, {2, "abc d1", "ABC D1"},
                          {3, "abcd", "ABC"}, {4, "xy", "inicioxy"}};
    for (const auto& c : cases) {
        auto* box = child<QLineEdit>(dlg, QStringLiteral("AskTBox(%1)").arg(c.row));
        EXPECT_TRUE(box->isVisibleTo(&dlg));
        Drivers::click(box);
        Drivers::key(box, Qt::Key_End);
        Drivers::keys(box, QString::fromLatin1(c.typed));
        EXPECT_EQ(box->text(), QString::fromUtf8(c.text)) << c.row;
    }
    // values() gives each row's current text in row order.
    EXPECT_EQ(dlg.values(), (QStringList{"12.5-", "31/12/2024", "ABC D1", "ABC", "inicioxy"}));
    // Rows go down the dialog in order, and so does the tab order.
    auto* first = child<QLineEdit>(dlg, QStringLiteral("AskTBox(0)"));
    auto* second = child<QLineEdit>(dlg, QStringLiteral("AskTBox(1)"));
    EXPECT_LT(first->y(), second->y());
    EXPECT_EQ(first->nextInFocusChain(), second);
    auto* ok = child<QPushButton>(dlg, QStringLiteral("AskBtn(0)"));
    // OK sits below the last row and within the dialog's height, and it is the default button,
    // which Enter in a box presses.
    EXPECT_GT(ok->y(), child<QLineEdit>(dlg, QStringLiteral("AskTBox(4)"))->geometry().bottom());
    EXPECT_LE(ok->geometry().bottom(), dlg.height());
    EXPECT_EQ(ok->text(), QStringLiteral("OK"));
    EXPECT_TRUE(ok->isDefault());
}

TEST(AskDialog, AskThroughTheQtServices) {
    QTimer::singleShot(0, [] {
        // QtUi::ask runs the dialog modally, so the callback finds it as the active modal widget;
        // one Down then OK must return the second entry's code.
        auto* dlg = qobject_cast<AskDia2*>(QApplication::activeModalWidget());
        if (!dlg) return ADD_FAILURE() << "no ask dialog shown";
        waitActive(dlg);
        Drivers::key(dlg->findChild<QComboBox*>(QStringLiteral("AskCombo(0)")), Qt::Key_Down);
        Drivers::click(dlg->findChild<QPushButton*>(QStringLiteral("AskBtn(0)")));
        if (dlg->isVisible()) dlg->reject();
    });
    EXPECT_EQ(zq::QtUi().ask(destination(QStringLiteral("Importa"))), QStringList{"PRN"});
}

TEST(AskParameters, ValuesOnOkLeftAloneOnCancel) {
    zqtest::ScriptedUi ui;
    // The scripted UI answers the first ask with FIL and the second with no answer, logging each
    // request with its title as text.
    ui.expectAsk(QStringList{"FIL"}).expectAsk(std::nullopt);
    std::vector<int> types{2}, lengths{1}, kinds{1};
    QStringList labels{"Seleccione destino|Pantalla|Impresora|Archivo"}, pictures{"!"}, values{""};
    // cancelled starts true, so the first call must clear it.
    bool cancelled = true;
    zq_askm_mod::AskParameters(1, QStringLiteral("Importa"), types, lengths, labels, values, pictures, kinds, cancelled);
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(values, QStringList{"FIL"});
    zq_askm_mod::AskParameters(1, QStringLiteral("Percepciones"), types, lengths, labels, values, pictures, kinds,
                               cancelled);
    EXPECT_TRUE(cancelled);
    // The cancelled call leaves values as the first call wrote them.
    EXPECT_EQ(values, QStringList{"FIL"});
    EXPECT_EQ(ui.log()[1].text, QStringLiteral("Percepciones"));
}
