/*
 * Tests the date picker: where FZQCalendar is placed next to a box, which month it opens on, that
 * a click on a day accepts that day while any key closes it without a choice, and the PickDate
 * routine that reads a box's text, opens the calendar beside the box and writes the answer back
 * with the picture. Modal runs are driven from a zero-delay timer, and ScriptedUi supplies today's
 * date and the scripted calendar answers.
 */
#include "runtime/dialogs/fzqcalendar.h"
#include "runtime/dialogs/zqmcal.h"
#include "runtime/format/dates.h"
#include "runtime/ui/qtui.h"
#include "tests/support/drivers.h"
#include "tests/support/scriptedui.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using zq::Date;
using zq::FZQCalendar;
using zqtest::Drivers;

namespace {
// Dereferences the optional from fromYmd, so it is only called with valid dates.
Date ymd(int y, int m, int d) { return *Date::fromYmd(y, m, d); }

// Shows the calendar as the active window, for keys and clicks to reach it through it.
void showActive(FZQCalendar& cal) {
    cal.show();
    cal.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&cal));
}

// Clicks a day of the month shown (the first cell with that number is in
// the month itself for days 8 to 21).
void clickDay(FZQCalendar& cal, int day) {
    // The day cells live in the month view's table; row 0 is skipped because it holds the day-name
    // header.
    auto* table = cal.monthView()->findChild<QTableView*>();
    ASSERT_TRUE(table);
    auto* model = table->model();
    for (int r = 0; r < model->rowCount(); ++r)
        for (int c = 0; c < model->columnCount(); ++c) {
            QModelIndex i = model->index(r, c);
            if (r > 0 && model->data(i).toString() == QString::number(day)) {
                // Clicks the cell's center in viewport coordinates, where the table receives mouse
                // events.
                Drivers::click(table->viewport(), table->visualRect(i).center());
                return;
            }
        }
    ADD_FAILURE() << "no cell for day " << day;
}
}  // namespace

TEST(Calendar, PlacedBesideTheBoxAndFlippedAtTheScreenEdges) {
    // position puts the calendar to the right of the box, at its top. If it would cross the right
    // edge it goes to the left, 900 - 180 = 720; 764 + 80 + 180 = 1024 just fits. If it would
    // cross the bottom it goes above, 700 - 160 = 540.
    const QRect screen(0, 0, 1024, 768);
    const QSize size(180, 160);
    struct Case { const char* name; QRect box; QPoint expected; };
    const Case cases[] = {
        {"room to the right and below", QRect(100, 100, 80, 20), QPoint(180, 100)},
        {"at the right edge", QRect(900, 100, 80, 20), QPoint(720, 100)},
        {"just fits at the right", QRect(764, 100, 80, 20), QPoint(844, 100)},
        {"at the bottom", QRect(100, 700, 80, 20), QPoint(180, 540)},
        {"in the bottom right corner", QRect(950, 740, 60, 20), QPoint(770, 580)},
    };
    for (const auto& c : cases) EXPECT_EQ(FZQCalendar::position(c.box, size, screen), c.expected) << c.name;
    // A second screen to the right of the first.
    EXPECT_EQ(FZQCalendar::position(QRect(1700, 10, 80, 20), size, QRect(1024, 0, 1024, 768)), QPoint(1780, 10));
    EXPECT_EQ(FZQCalendar::position(QRect(1950, 10, 80, 20), size, QRect(1024, 0, 1024, 768)), QPoint(1770, 10));

    FZQCalendar cal;
    // placeBeside uses the calendar's own size, so the right-edge box puts it at 900 minus its
    // width.
    cal.placeBeside(QRect(900, 100, 80, 20), screen);
    EXPECT_EQ(cal.pos(), QPoint(900 - cal.width(), 100));
}

TEST(Calendar, StartsOnTheDateOrToday) {
    const QDate today(2026, 12, 12);
    struct Case { Date start; QDate shown; };
    // A valid start date is selected and its month shown, while the empty date and the early date
    // both fall back to the given today.
    const Case cases[] = {{ymd(2024, 3, 15), QDate(2024, 3, 15)}, {Date::empty(), today}, {ymd(1500, 6, 1), today}};
    for (const auto& c : cases) {
        FZQCalendar cal;
        cal.showDate(c.start, today);
        EXPECT_EQ(cal.monthView()->selectedDate(), c.shown);
        EXPECT_EQ(cal.monthView()->monthShown(), c.shown.month());
        EXPECT_EQ(cal.monthView()->yearShown(), c.shown.year());
    }
}

TEST(Calendar, AClickChoosesAKeyLeaves) {
    FZQCalendar cal;
    EXPECT_EQ(cal.monthView()->objectName(), QStringLiteral("ZQMonthView"));
    EXPECT_TRUE(cal.windowFlags() & Qt::FramelessWindowHint);
    cal.showDate(ymd(2024, 3, 15), QDate(2026, 12, 12));
    showActive(cal);
    clickDay(cal, 20);
    EXPECT_EQ(cal.result(), QDialog::Accepted);
    EXPECT_EQ(cal.chosen(), ymd(2024, 3, 20));

    FZQCalendar other;
    other.showDate(ymd(2024, 3, 15), QDate(2026, 12, 12));
    showActive(other);
    // Right would move the selection, but any key closes the calendar as rejected.
    Drivers::key(other.monthView()->findChild<QTableView*>(), Qt::Key_Right);
    EXPECT_FALSE(other.isVisible());
    EXPECT_EQ(other.result(), QDialog::Rejected);
    EXPECT_EQ(other.chosen(), std::nullopt) << "a key closes without taking the day it moved to";
}

TEST(Calendar, PickDateThroughTheQtServices) {
    zqtest::ScriptedUi clock;  // today comes from the services' clock
    for (bool click : {true, false}) {
        QTimer::singleShot(0, [&] {
            auto* cal = qobject_cast<FZQCalendar*>(QApplication::activeModalWidget());
            if (!cal) return ADD_FAILURE() << "no calendar shown";
            cal->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(cal));
            if (click) clickDay(*cal, 9);
            else Drivers::key(cal->monthView()->findChild<QTableView*>(), Qt::Key_A);
            if (cal->isVisible()) cal->reject();
        });
        // The request carries the start date and the box rectangle that the calendar is placed
        // beside.
        auto picked = zq::QtUi().pickDate({ymd(2025, 2, 14), QRect(10, 10, 80, 20)});
        EXPECT_EQ(picked, click ? std::optional(ymd(2025, 2, 9)) : std::nullopt);
    }
}

// The entry routine of the date boxes, with the calendar scripted.
namespace {
// Records each calendar request's anchor before returning the scripted answer, so the test can
// check the placement.
class CalendarUi : public zqtest::ScriptedUi {
public:
    QRect anchor;

protected:
    std::optional<Date> showCalendar(const zq::CalendarRequest& r) override {
        anchor = r.anchor;
        return ScriptedUi::showCalendar(r);
    }
};
}  // namespace

TEST(PickDate, ReadsTheBoxAndWritesTheResultWithThePicture) {
    QLineEdit box;
    box.setGeometry(300, 200, 90, 22);
    box.show();
    struct Case {
        const char* text;
        std::optional<Date> clicked;
        const char* result;
        QString startShown;  // the date the calendar opened on
    };
    // Each case gives the box text, the scripted click, the text written back, and the start date
    // logged in ISO form. An empty box opens on the empty date and writes it out when left; text
    // that does not read as a date opens on today and writes today back.
    const Case cases[] = {
        {"15/03/2024", ymd(2024, 3, 20), "20/03/2024", "2024-03-15"},
        {"15/03/2024", std::nullopt, "15/03/2024", "2024-03-15"},
        {"", std::nullopt, "01/01/0100", Date::empty().toIso()},          // the empty date, written out
        {"", ymd(2025, 1, 2), "02/01/2025", Date::empty().toIso()},
        {"45/13/2024", std::nullopt, "12/12/2026", "2026-12-12"},        // unreadable: today
        {"hoy", std::nullopt, "12/12/2026", "2026-12-12"},
    };
    for (const auto& c : cases) {
        CalendarUi ui;  // today is 12/12/2026
        ui.expectCalendar(c.clicked);
        // The box is passed so that its global rectangle becomes the calendar's anchor.
        QString result = zq_mcal_mod::PickDate(QString::fromUtf8(c.text), nullptr, 0, 0, 0,
                                               QStringLiteral("dd/mm/yyyy"), 0, &box);
        EXPECT_EQ(result, QString::fromLatin1(c.result)) << c.text;
        ASSERT_EQ(ui.log().size(), 1u);
        EXPECT_EQ(ui.log()[0].text, c.startShown) << c.text;
        EXPECT_EQ(ui.anchor, QRect(box.mapToGlobal(QPoint(0, 0)), box.size())) << "placed beside the box";
    }
    // What a box receives after a calendar left without a choice reads back
    // as the empty date.
    bool error = true;
    // The written-out empty date parses back as an empty date and clears the error flag, which
    // starts true.
    EXPECT_TRUE(zq_stdfu_mod::ParseDateTime(QStringLiteral("01/01/0100"), QStringLiteral("dd/mm/yyyy"), Date(), error)
                    .isEmpty());
    EXPECT_FALSE(error);
}
