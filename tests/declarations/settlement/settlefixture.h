#pragma once
// What the settlement panel tests share: the declarations database with a
// host form (each test file's own), the taxpayer "Lopez y Cia" of the
// fixtures with its two activities, due dates and lines, and drivers of the
// panels' boxes as the keyboard works them.

#include "declarations/settlement/wfrm022.h"
#include "runtime/forms/zqform.h"
#include "runtime/grid/subfilegrid.h"
#include "tests/declarations/creation/decldb.h"
#include "tests/support/dbformtest.h"

#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QString>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>
#include <optional>

namespace settletest {

// Types into the box as a person does: a click on it, its text replaced, Tab.
inline void type(QLineEdit* b, const QString& text) { zqtest::Drivers::type(b, text); }

template <zqtest::HostName Host>
class SettlementTest : public zqtest::DbFormTest<decltest::DeclDb, Host> {
protected:
    // The activity codes 930990 (when `with930990`) and 750000.
    void otherCodes(bool with930990 = true) {
        if (with930990) this->db->insert("ACTIVIDADES", {{"ActCod", int32_t(930990)}, {"ACTALIC17", 3.0}});
        this->db->insert("ACTIVIDADES", {{"ActCod", int32_t(750000)}});
    }
    // The activity code 111111 "Comercio" at 3%.
    void code111111() {
        this->db->insert("ACTIVIDADES", {{"ActCod", int32_t(111111)}, {"ActDes", QStringLiteral("Comercio")},
                                         {"ActAlic", decltest::money("3")}, {"ActAlic12", decltest::money("3")},
                                         {"ACTALIC17", 3.0}});
    }
    // The taxpayer with `employees`, and its two activities of code 111111 when `activities`.
    void taxpayer(int16_t employees, bool activities = true) {
        using decltest::kCuit;
        this->db->insert("IBMAE", {{"IbCuit", kCuit}, {"IbRazon", QStringLiteral("Lopez y Cia")},
                                   {"IbEmp", employees}, {"IbSiti", int16_t(1)}});
        if (activities)
            for (int16_t nr : {int16_t(1), int16_t(2)})
                this->db->insert("IBACTIV", {{"IbCuit", kCuit}, {"IbActivNro", nr}, {"ActCod", int32_t(111111)},
                                             {"IbActivFecIni", decltest::ymd(2010, 1, 1)}});
    }
    // The due date of period 3 of `year` (category 1, digit 6): April 15.
    void dueDate(int16_t year) {
        this->db->insert("FECVENCI", {{"FecCat", int16_t(1)}, {"FecDig", int16_t(6)}, {"FecPAno", year},
                                      {"FecPMes", int16_t(3)}, {"FecVen", decltest::ymd(year, 4, 15)}});
    }
    // Sets the bases and taxes of the two lines of period 3 of `year`, sequence `seq`, straight in the table.
    void lineAmounts(int16_t year, int16_t seq, const char* base1, const char* tax1, const char* base2,
                     const char* tax2) {
        using decltest::money;
        const char* amounts[2][2] = {{base1, tax1}, {base2, tax2}};
        for (int16_t nr : {int16_t(1), int16_t(2)}) {
            auto rs = this->db->db().openTable("IBDJACT");
            rs.setIndex("IIBDJACT");
            ASSERT_TRUE(rs.seek(zq::Seek::Ge, {decltest::kCuit, year, int16_t(3), seq, nr}));
            rs.edit();
            rs.set("DJAImp", money(amounts[nr - 1][0]));
            rs.set("DJAImpDet", money(amounts[nr - 1][1]));
            rs.update();
        }
    }
    // The master row of period 3 of `year`, sequence `seq`.
    std::optional<zq::TableRecordset> master(int16_t year, int16_t seq) {
        return this->db->find("IBDJMAE", {decltest::kCuit, year, int16_t(3), seq});
    }

    static QLineEdit* box(QWidget* f, const char* name) {
        auto* b = f->findChild<QLineEdit*>(name);
        EXPECT_TRUE(b) << name;
        return b;
    }
    static QPushButton* button(QWidget* f, const char* name) {
        auto* b = f->findChild<QPushButton*>(name);
        EXPECT_TRUE(b) << name;
        return b;
    }
    static void type(QLineEdit* b, const QString& text) { settletest::type(b, text); }
    // The notice of the days of a delay without an interest rate, from `day` (dd/mm/yyyy).
    static QString missingRateNotice(const char* day) {
        return QStringLiteral("No hay tasa de interés cargada desde el %1. Actualice las tasas de interés.")
            .arg(QLatin1String(day));
    }
    // Drags the lower edge of the panel's window `dy` pixels down (at most to
    // the bottom of the main window's work area), as a person enlarges it to
    // reach what lies below the panel's edge.
    static void enlarge(zq::ZqForm* f, int dy) {
        QWidget* sub = f->subWindow();
        ASSERT_TRUE(sub);
        QWidget* top = sub->window();
        const int before = f->height();
        const QPoint edge = sub->mapTo(top, QPoint(sub->width() / 2, sub->height() - 2));
        // The pointer stays in the area the window lies in.
        QWidget* area = sub->parentWidget();
        dy = std::min(dy, area->mapTo(top, QPoint(0, area->height() - 1)).y() - edge.y());
        // The pointer onto the edge first (the frame then offers to resize), pressed, moved down in steps.
        QTest::mouseMove(top->windowHandle(), edge - QPoint(0, 20));
        QTest::mouseMove(top->windowHandle(), edge);
        QTest::mousePress(top->windowHandle(), Qt::LeftButton, Qt::NoModifier, edge);
        for (int step = 1; step <= 4; ++step) QTest::mouseMove(top->windowHandle(), edge + QPoint(0, dy * step / 4));
        QTest::mouseRelease(top->windowHandle(), Qt::LeftButton, Qt::NoModifier, edge + QPoint(0, dy));
        ASSERT_GT(f->height(), before) << "the window could not be enlarged";
    }
    static void period(QWidget* f, const QString& y, const QString& m) {
        type(box(f, "edtZQVDjmano"), y);
        type(box(f, "edtZQVDjmmes"), m);
    }
    // The new-declaration panel settled up to Continuar: period 2014/03, the
    // lines' bases 1000 and 500 with taxes `tax1` and `tax2`, the grid
    // reloaded (F5 where the focus is), Continuar clicked.
    void upToContinuar(WFRM022* f, const char* tax1 = "50", const char* tax2 = "30") {
        period(f, "2014", "3");
        lineAmounts(2014, 0, "1000", tax1, "500", tax2);
        zqtest::Drivers::focusKey(Qt::Key_F5);
        zqtest::Drivers::click(button(f, "Btncontinua"));
    }
};

}  // namespace settletest
