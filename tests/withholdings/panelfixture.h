#pragma once
// The withholding panels over a database of the program's schema in a
// fresh folder, with the shared host form and widget drivers, and helpers
// that add the rows the panels read.

#include "runtime/core/currency.h"
#include "runtime/core/serialdate.h"
#include "runtime/db/database.h"
#include "runtime/forms/zqform.h"
#include "tests/declarations/creation/decldb.h"
#include "tests/support/drivers.h"
#include "tests/support/formtest.h"
#include "tests/support/printers.h"

#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QTableView>
#include <QApplication>
#include <QTest>
#include <memory>
#include <optional>

namespace whpanel {

using namespace zq;
using namespace zqtest;

Currency cuit(long long digits);
Date ymd(int year, int month, int day);

class PanelTest : public FormTest, public Drivers {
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
};

}  // namespace whpanel
