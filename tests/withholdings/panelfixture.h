#pragma once
// The withholding panels over a database of the program's schema in a
// fresh folder: a host form that stays open (as the main menu form does),
// helpers that add the rows the panels read, and helpers that drive the
// widgets.

#include "runtime/core/currency.h"
#include "runtime/core/serialdate.h"
#include "runtime/db/database.h"
#include "runtime/forms/zqform.h"
#include "tests/support/formtest.h"
#include "tests/declarations/creation/decldb.h"

#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QTableView>
#include <QApplication>
#include <QTest>
#include <memory>
#include <optional>
#include <ostream>

// Texts print as texts in the failures of these tests.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace whpanel {

using namespace zq;
using namespace zqtest;

Currency cuit(long long digits);
Date ymd(int year, int month, int day);

// A form that stays open, as the main menu form does.
class WHOST : public ZqForm {
public:
    WHOST() : ZqForm("WHOST", 2000, 1000) {}
    bool waits() const override { return false; }
};

class PanelTest : public FormTest {
protected:
    void SetUp() override;
    void TearDown() override;

    Database& db() { return d->db(); }
    // The database, with its generic row helpers and forced failures.
    std::unique_ptr<decltest::DeclDb> d;
    // Starts again on a new, empty database.
    void freshDb() {
        d.reset();
        d = std::make_unique<decltest::DeclDb>();
    }

    void addAgent(const QString& code, const QString& group, const QString& name, std::optional<Date> from = {},
                  std::optional<Date> to = {}, long long agentCuit = 0);
    struct Account {
        long long cuit;
        QString cbu;
        int16_t est = 1;
        long long number = 0;
        QString agent;
        int16_t type = 1;
        QString mark;
        int16_t cp02 = 0;
    };
    void addAccount(const Account& a);
    void addTaxpayer(long long c, std::optional<Date> start = {});

    static void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center()); }
    // Gives the box the focus with a click, replaces its text and moves on with Tab.
    static void type(QLineEdit* box, const QString& text) {
        click(box);
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Tab);
    }
    template <typename T>
    static T* child(QWidget* form, const char* name) {
        T* w = form->findChild<T*>(QString::fromLatin1(name));
        EXPECT_TRUE(w) << name;
        return w;
    }
    // The texts of a grid's column, row by row, of the rows loaded.
    static QStringList column(QTableView* grid, int c);
};

}  // namespace whpanel
