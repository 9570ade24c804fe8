#pragma once
// What the tests of the due-date and agents panels share: a database of the
// program's schema as the main connection, a host form that stays open (as
// the main menu form does, so that closing a panel ends nothing), rows of
// FECVENCI and AGENTES, and small drivers of the widgets.

#include "runtime/core/currency.h"
#include "runtime/core/serialdate.h"
#include "runtime/db/database.h"
#include "runtime/forms/zqform.h"
#include "tests/reference/refdb.h"
#include "tests/support/formtest.h"
#include "tests/support/testdb.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QLineEdit;
class QTableView;

// Readable QString values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace ddtest {

using reftest::ymd;

struct DueDate {
    int16_t cat, dig, ano, mes;
    zq::Date ven;
    QString desc = {};
};

struct Agent {
    QString code;
    long long cuit;
    QString name;
    QString group;
    zq::Date start, end;
};

class PanelTest : public zqtest::FormTest {
protected:
    void SetUp() override;
    void TearDown() override;

    void addDueDate(const DueDate& d);
    // The due date stored for the key; nullopt when there is no row.
    std::optional<DueDate> dueDate(int16_t cat, int16_t dig, int16_t ano, int16_t mes);
    int dueDateCount();
    // Adds the agents in one transaction.
    void addAgents(const std::vector<Agent>& agents);

    // The texts a grid shows in one column, top to bottom.
    static QStringList column(QTableView* grid, int c);
    // Gives the box the focus, replaces its text by typing and, when `key`
    // is set, presses it (Tab moves on, Return reloads).
    static void type(QLineEdit* box, const QString& text, std::optional<Qt::Key> key = Qt::Key_Tab);
    static void click(QWidget* w);
    // A reference file of the revenue office: the lines, each ended by CR LF.
    QString writeFile(const QString& name, const QStringList& lines);

    zqtest::TempFolder files;
    std::unique_ptr<reftest::RefDb> ref;
    zq::Database db;
};

}  // namespace ddtest
