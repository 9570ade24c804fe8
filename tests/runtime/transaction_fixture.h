#pragma once
// A small transaction over test tables, driven through its widgets.
//
// PRUEBA (key PruCod) is the own table; TIPOS is the table that the type
// field names (with a prompt); HIJOS holds dependent rows that stop a
// delete. Fields in screen order: 1 code (the key, from the caller, in a
// disabled box), 2 description (capitals, required), 3 type (a reference
// to TIPOS), 4 date, 5 amount (required), 6 class (a list), 7 active (a
// check box). The description box takes 40 characters while its table
// field holds 30, so that a write can be made to fail.

#include "runtime/combo/zqdcjet.h"
#include "runtime/db/database.h"
#include "runtime/forms/transaction.h"
#include "tests/support/formtest.h"
#include "tests/support/testdb.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <functional>
#include <optional>

// Readable QString values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace txtest {

class TPRUEBA : public zq::TransactionForm {
public:
    TPRUEBA() : TPRUEBA(QStringLiteral("TPRUEBA")) {}
    static int16_t ZQObjDsp(QString& mode, int16_t& code);

    // Argument.
    int16_t frCode = 0;
    // Screen variables.
    int16_t PruCod = 0, PruTip = 0, PruCla = 0, PruAct = 0;
    QString PruDes, TipDes;
    zq::Date PruFec;
    zq::Currency PruImp;

    QLineEdit *edtCod, *edtDes, *edtTip, *edtTipDes, *edtFec, *edtImp;
    QComboBox* cmbCla;
    QCheckBox* chkAct;
    QPushButton *btnEnter, *btnCancel;

    // What the test observes and steers. After every write the argument
    // takes the next number, as the numbering forms do.
    std::vector<int> checksRun;
    std::vector<QString> events;
    int afterWrites = 0;
    bool closeAfterWrite = false;
    std::function<void(TPRUEBA&)> typePrompt;  // the prompt of the type field
    ZQDCJET classes;                           // the class list's items
    // The start event gives the focus to the amount (as a form may give it to a later field).
    static inline bool focusAmountAtStart = false;

    using TransactionForm::navigate;

protected:
    // `guarded`: HIJOS rows stop a delete.
    explicit TPRUEBA(const QString& name, bool guarded = true);
    void startEvent() override;
    void setStartValues() override;
    void screenLoaded() override;
    void afterWrite() override;
};

// The same transaction with a second level: the lines are the HIJOS rows of
// the row, shown in a list. Leaving the lines stores their count in the
// row's PruObs (in the row still locked) unless `refuseLeaving` is set.
class TPRUEBALIN : public TPRUEBA {
public:
    TPRUEBALIN();
    static int16_t ZQObjDsp(QString& mode, int16_t& code);
    QListWidget* lines;
    bool refuseLeaving = false;

protected:
    void linesEntered() override;
    bool leavingLines() override;
    bool deleteLines() override;
    void afterWrite() override;
};

// The same transaction always editing (no mode argument), with the menu's
// navigation codes.
class TPRUEBAEDIT : public TPRUEBA {
public:
    TPRUEBAEDIT() : TPRUEBA(QStringLiteral("TPRUEBAEDIT")) { setAlwaysEdit(true); }
    static int16_t ZQObjDsp(int16_t& code);
};

struct Row {
    int16_t cod = 0;
    QString des;
    int16_t tip = 0;
    zq::Date fec;
    zq::Currency imp;
    int16_t cla = 0, act = 0;
    QString obs;
};

class TransactionTest : public zqtest::FormTest {
protected:
    void SetUp() override;
    void TearDown() override;

    void addRow(const Row& r);
    void addChild(int16_t cod, int16_t nro);
    std::optional<Row> row(int16_t cod);
    int rowCount();
    // Another user (a second connection) changes a field of a row.
    void otherUserSets(int16_t cod, const QString& field, const zq::Value& v);

    // Opens TPRUEBA (or another transaction F) in `mode` on `code` and runs
    // `body` once the form waits; the form is cancelled afterwards if the
    // body left it open. Returns the mode handed back.
    template <typename F = TPRUEBA, typename Body>
    QString run(QString mode, int16_t code, Body body) {
        bool ran = false;
        zqtest::later([&] {
            F* f = zq::FormSlot<F>::current();
            if (!f || !f->isLoaded()) return;
            ran = true;
            body(*f);
            if (f->isLoaded()) f->unloadForm();
        });
        F::ZQObjDsp(mode, code);
        EXPECT_TRUE(ran) << "the form did not wait";
        return mode;
    }

    // Gives the box the focus with a click, replaces its text and moves on with Tab.
    static void type(QLineEdit* box, const QString& text, bool tab = true);
    static void tab();
    static void click(QWidget* w);
    static QString panel(int n);

    zqtest::TestDb db;
};

}  // namespace txtest
