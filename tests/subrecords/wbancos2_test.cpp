/*
 * Tests of the bank prompt WBANCOS2, which lists the banks of one group, filters them by a search
 * text and hands a code back to its caller. Each test opens the prompt through the registry with
 * withPrompt, drives it inside its wait, and checks the grid's first column, the count box and the
 * code returned. The banks AR-006, AR-009 and AR-012 must already be present, since the
 * expectations list them although the tests do not add them.
 */
#include "subrecords/register.h"
#include "runtime/forms/registry.h"
#include "tests/subrecords/bankaccount_fixture.h"

using namespace subtest;

namespace {

class BankPrompt : public BankAccounts {
protected:
    // Opens the prompt through the registry with `code`, runs `test` in its
    // wait; returns the code handed back.
    QString withPrompt(const QString& code, const std::function<void(WBANCOS2*)>& test) {
        // Registers the forms first so that openForm can find WBANCOS2 by name.
        subrecords::registerForms();
        bool ran = false;
        inPrompt([&](WBANCOS2* p) {
            ran = true;
            test(p);
        });
        // The code goes in by reference: the prompt may overwrite a[0], and that value is the one
        // returned.
        std::vector<Value> a{Value(code)};
        openForm(QStringLiteral("WBANCOS2"), a);
        EXPECT_TRUE(ran);
        return a[0].toText();
    }
    static QLineEdit* search(WBANCOS2* p) { return p->findChild<QLineEdit*>("edtZQVAgnombre2"); }
    static QString count(WBANCOS2* p) { return p->findChild<QLineEdit*>("edtZQVCantidad")->text(); }
    static void find(WBANCOS2* p, const QString& text) {
        replaceText(search(p), text);
        key(search(p), Qt::Key_Return);
    }
};

}  // namespace

TEST_F(BankPrompt, ListsTheBanksWhoseNameHoldsTheSearchText) {
    // AS-001 belongs to group AS and must never be listed; the trailing blanks and the [ ] % _
    // marks in these names test how the search treats them.
    addAgent(db->db(), "AR-001", "AR", "BANCO [UNO] 50%_");
    addAgent(db->db(), "AR-0X1", "AR", "NUEVO BANCO DEL OESTE  ");
    addAgent(db->db(), "AS-001", "AS", "BANCO DEL OESTE SA");
    withPrompt("", [&](WBANCOS2* p) {
        EXPECT_EQ(p->windowTitle(), "Consulta de Entidades Bancarias");
        EXPECT_EQ(column(p, 0), (QStringList{"AR-001", "AR-006", "AR-009", "AR-012", "AR-0X1"}))
            << "group AR only, in code order";
        EXPECT_EQ(count(p), "5");
        struct Case { const char* text; QStringList codes; };
        const std::vector<Case> cases = {
            {"oeste", {"AR-006", "AR-0X1"}},          // typed in capitals, anywhere in the name
            {"[UNO]", {"AR-001"}},                    // "[" is itself
            {"BANCO%SUR", {"AR-012"}},                // "%" any run
            {"BANCO DE_", {"AR-006", "AR-009", "AR-0X1"}},  // "_" one character
            {"50%_", {"AR-001"}},
            {"NINGUNO", {}},
            {"", {"AR-001", "AR-006", "AR-009", "AR-012", "AR-0X1"}},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.text);
            find(p, QString::fromLatin1(c.text));
            EXPECT_EQ(column(p, 0), c.codes);
            EXPECT_EQ(count(p), QString::number(c.codes.size()));
        }
        // After the last case, the empty search, the box is left empty.
        EXPECT_EQ(search(p)->text(), "");
    });
}

TEST_F(BankPrompt, CancelEscAndCloseBoxHandBackTheCodePassedIn) {
    // Way 0 presses Cancel, way 1 presses Esc in the grid, way 2 closes the sub-window; each must
    // hand back AR-012 and not the selected AR-006.
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way);
        QString back = withPrompt("AR-012", [&](WBANCOS2* p) {
            selectRow(p, 0);
            EXPECT_EQ(p->currentAgent(), "AR-006");
            if (way == 0) click(p->findChild<QPushButton*>("Btn_cancel"));
            else if (way == 1) key(grid(p), Qt::Key_Escape);
            else p->subWindow()->close();
            EXPECT_FALSE(p->isLoaded());
        });
        EXPECT_EQ(back, "AR-012");
    }
    // With nothing listed, the code passed in comes back unchanged.
    EXPECT_EQ(withPrompt("ZZ", [](WBANCOS2* p) { find(p, "NINGUNO"); }), "ZZ");
    // Seleccionar hands back the current row's code.
    EXPECT_EQ(withPrompt("AR-012", [](WBANCOS2* p) {
                  selectRow(p, 1);
                  click(p->findChild<QPushButton*>("Btn_seleccionar"));
              }),
              "AR-009");
}

TEST_F(BankPrompt, CountsEveryMatchingBankWhileLoadingPageByPage) {
    {
        Transaction tr(db->db());
        // Adds AR-100 to AR-349, named CAJA 0 to CAJA 249, in one transaction.
        for (int i = 0; i < 250; ++i) addAgent(db->db(), QStringLiteral("AR-%1").arg(100 + i), "AR", QStringLiteral("CAJA %1").arg(i));
        tr.commit();
    }
    withPrompt("", [&](WBANCOS2* p) {
        EXPECT_EQ(grid(p)->model()->rowCount(), 101) << "the first page";
        // 250 added plus the 3 AR banks already present gives 253, although only 101 rows are
        // loaded.
        EXPECT_EQ(count(p), "253") << "every matching bank, not the lines loaded";
        find(p, "CAJA 1");
        EXPECT_EQ(count(p), "111");  // 1, 10-19, 100-199
        // Ctrl+End must load the remaining pages, until all 111 matches are in the grid.
        key(grid(p), Qt::Key_End, Qt::ControlModifier);
        EXPECT_EQ(grid(p)->model()->rowCount(), 111);
    });
}
