#pragma once
// The payment and credit forms over a database of the program's schema
// (DeclDb), a host form that stays open (as the main menu form does), and
// helpers that drive the widgets and store the rows the forms read.

#include "runtime/forms/zqform.h"
#include "runtime/tempdb/tempdb.h"
#include "tests/declarations/creation/decldb.h"
#include "tests/support/drivers.h"
#include "tests/support/formtest.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>
#include <optional>

namespace paytest {

using namespace zq;
using namespace zqtest;
using decltest::Fields;
using decltest::kCuit;
using decltest::kNeighbour;
using decltest::money;
using decltest::ymd;

class WHOST : public ZqForm {
public:
    WHOST() : ZqForm("WHOST", 2000, 1000) {}
    bool waits() const override { return false; }
};

struct DeclKey {
    Currency cuit = kCuit;
    int16_t year = 2015, month = 4, seq = 0;
};

class PayFormTest : public FormTest, public Drivers {
protected:
    void SetUp() override;
    void TearDown() override;

    // Chooses the item with that text in a list ("" clears the choice).
    static void choose(QComboBox* list, const QString& text);
    QStringList messageTexts() const;

    // Rows.
    void declaration(const DeclKey& k, const char* idet = "1000", const char* marc = "");
    void payment(const DeclKey& k, int16_t nr, const char* amount, int16_t kind = 1, int16_t office = 1,
                 int32_t liqNro = 0, int16_t liqAno = 0, Date paid = Date(), const QString& remark = {});
    void credit(const Currency& cuit, int16_t year, const char* tax, int16_t regime, const char* amount,
                const char* used = "0");
    void creditLine(const Currency& cuit, int16_t year, int16_t month, const char* amount);
    void regimes();
    Currency declTotal(const DeclKey& k, const char* field);
    std::optional<TableRecordset> paymentRow(const DeclKey& k, int16_t nr);

    std::unique_ptr<decltest::DeclDb> d;
};

}  // namespace paytest
