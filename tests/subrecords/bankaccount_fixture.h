#pragma once
// The bank-account entry and the bank prompt over a database with a few
// banks and a taxpayer.

#include "subrecords/tibcbu.h"
#include "subrecords/wbancos2.h"
#include "tests/subrecords/formfixture.h"

#include <QTableView>
#include <functional>
#include <optional>

namespace subtest {

constexpr long long kCuit = 30500000017;
constexpr long long kOther = 30600000010;

class BankAccounts : public SubFormTest {
protected:
    void SetUp() override {
        SubFormTest::SetUp();
        addTaxpayerRow(db->db(), kCuit, 2);
        addTaxpayerRow(db->db(), kOther, 2);
        addAgent(db->db(), "AR-006", "AR", "BANCO DEL OESTE");
        addAgent(db->db(), "AR-009", "AR", "BANCO DE LA NACION");
        addAgent(db->db(), "AR-012", "AR", "BANCO CENTRAL DEL SUR");
        addAgent(db->db(), "RB-001", "RB", "BANCO RETENEDOR");
    }

    // Opens the entry and runs `body` once it waits (not at all when it
    // closed during its start); cancels it if the body left it open.
    // Returns the mode handed back.
    QString withEntry(QString mode, long long c, QString cbu, const std::function<void(TIBCBU*)>& body) {
        later([&] {
            TIBCBU* t = FormSlot<TIBCBU>::current();
            if (!t || !t->isLoaded()) return;
            body(t);
            if (t->isLoaded()) click(child<QPushButton>(t, "Btn_cancel"));
        });
        Currency cu = cuit(c);
        TIBCBU::ZQObjDsp(mode, cu, cbu);
        pump();  // a form that closed during its start leaves the body to run now, while its locals live
        return mode;
    }
    static QLineEdit* box(QWidget* t, const char* name) { return child<QLineEdit>(t, name); }
    static QCheckBox* active(TIBCBU* t) { return child<QCheckBox>(t, "chkZQA284"); }
    static QComboBox* types(TIBCBU* t) { return child<QComboBox>(t, "dynZQA285"); }
    static QPushButton* save(QWidget* t) { return child<QPushButton>(t, "Btn_enter"); }

    struct Account {
        int16_t est;
        long long account;
        QString agent;
        int16_t type;
    };
    std::optional<Account> account(long long c, const QString& cbu) {
        auto rs = db->db().openTable("IBCBU", OpenMode::ReadOnly);
        rs.setIndex("IIBCBU");
        if (!rs.seek(Seek::Eq, {Value(cuit(c)), Value(cbu)})) return std::nullopt;
        return Account{rs.integer("CBUEst"), rs.currency("CBUCuenta").raw() / 10000, rs.text("AGAgente"),
                       rs.integer("TipoCuenta")};
    }
    long accounts() { return static_cast<long>(db->db().openTable("IBCBU", OpenMode::ReadOnly).recordCount()); }
    QStringList storedCbus() {
        QStringList l;
        auto rs = db->db().openTable("IBCBU", OpenMode::ReadOnly);
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) l << rs.text("CBUNro");
        return l;
    }

    // Runs `test` inside the prompt's wait once it opens (from a click, a
    // key or a question answered Yes), then presses Esc if it is still open.
    static void inPrompt(const std::function<void(WBANCOS2*)>& test) {
        later([test] {
            WBANCOS2* p = FormSlot<WBANCOS2>::current();
            ASSERT_TRUE(p && p->isRunning());
            test(p);
            if (p->isLoaded()) {
                focusKey(Qt::Key_Escape);
                EXPECT_FALSE(p->isLoaded()) << "Esc closes the prompt";
                if (p->isLoaded()) p->unloadForm();  // (else it would wait for ever)
            }
        });
    }
    static QTableView* grid(WBANCOS2* p) { return p->findChild<QTableView*>("ctrS7gs"); }
    static QStringList column(WBANCOS2* p, int c) {
        QStringList l;
        auto* m = grid(p)->model();
        for (int r = 0; r < m->rowCount(); ++r) l << m->data(m->index(r, c)).toString();
        return l;
    }
    static void selectRow(WBANCOS2* p, int row) {
        grid(p)->setFocus();
        grid(p)->setCurrentIndex(grid(p)->model()->index(row, 0));
    }
};

}  // namespace subtest
