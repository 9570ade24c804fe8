// The bank-account prompt WBANCOS and the selection list WZQ00Z1, opened
// through the form registry as the bank-collection form opens them.

#include "runtime/forms/registry.h"
#include "runtime/grid/subfilegrid.h"
#include "runtime/db/database.h"
#include "tests/withholdings/panelfixture.h"
#include "withholdings/register.h"
#include "withholdings/wbancos.h"
#include "withholdings/wzq00z1.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <functional>

using namespace whpanel;

namespace {

constexpr long long kCuit = 30500000017;
constexpr long long kOther = 30600000010;
constexpr long long kEmpty = 30700000015;

const QString k0715 = QStringLiteral("0715000100000000000003");
const QString k0720 = QStringLiteral("0720000100000000000001");
const QString k0790 = QStringLiteral("0790000100000000000002");
const QString k1111 = QStringLiteral("1111000100000000000004");
const QString k2222 = QStringLiteral("2222000100000000000005");
const QString kOther0720 = QStringLiteral("0720999900000000000006");

class BankPrompts : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        withholdings::registerForms();
        addAgent("AR-006", "AR", "BANCO DEL OESTE");
        addAgent("AR-009", "AR", "BANCO DE LA NACION");
        addAgent("AR-012", "AR", "banco central del sur");
        addAgent("AS-001", "AS", "BANCO [UNO] #1 50%");
        // The taxpayer's five accounts: one inactive, one of a bank and type that do not exist.
        addAccount({kCuit, k0720, 1, 1000, "AR-006", 1, "S"});
        addAccount({kCuit, k0790, 1, 6000, "AR-009", 2, ""});
        addAccount({kCuit, k0715, 0, 5000, "AS-001", 3, "S"});
        addAccount({kCuit, k1111, 1, 200, "AR-012", 0, "s"});
        addAccount({kCuit, k2222, 1, 7000, "ZZ-999", 99, "N"});
        addAccount({kOther, kOther0720, 1, 300, "AR-006", 1, ""});
        addAccount({kOther, QStringLiteral("3333000000000000000007"), 1, 400, "AS-001", 1, ""});
    }

    // Opens the form through the registry with `args`, runs `test` in its
    // wait, presses Esc if it is still open; returns the arguments handed back.
    template <typename F>
    std::vector<Value> withForm(const QString& name, std::vector<Value> args, const std::function<void(F*)>& test) {
        bool ran = false;
        later([&] {
            F* p = FormSlot<F>::current();
            ASSERT_TRUE(p && p->isRunning());
            ran = true;
            test(p);
            if (p->isLoaded()) focusKey(Qt::Key_Escape);
        });
        openForm(name, args);
        EXPECT_TRUE(ran);
        return args;
    }
    QString prompt(long long c, const QString& cbu, int16_t mode, const std::function<void(WBANCOS*)>& test) {
        auto a = withForm<WBANCOS>(QStringLiteral("WBANCOS"), {Value(cuit(c)), Value(cbu), Value(mode)}, test);
        EXPECT_EQ(a.size(), 3u);
        EXPECT_EQ(a[0].toCurrency(), cuit(c));
        EXPECT_EQ(a[2].toInteger(), mode);
        return a[1].toText();
    }
    QString list(long long c, const QString& cbu, const std::function<void(WZQ00Z1*)>& test) {
        auto a = withForm<WZQ00Z1>(QStringLiteral("WZQ00Z1"), {Value(cuit(c)), Value(cbu)}, test);
        EXPECT_EQ(a[0].toCurrency(), cuit(c));
        return a[1].toText();
    }

    static QTableView* grid(QWidget* p, const char* name) { return child<QTableView>(p, name); }
    static QStringList cbus(WBANCOS* p) { return column(grid(p, "ctrS7gs"), 5); }
    static QStringList cbus(WZQ00Z1* p) { return column(grid(p, "ctrS19gs"), 0); }
    static QString count(WBANCOS* p) { return child<QLineEdit>(p, "edtZQVXcontt")->text(); }
    static void search(WBANCOS* p, const QString& text) {
        QLineEdit* box = child<QLineEdit>(p, "edtZQVAgnombre2");
        replaceText(box, text);
        key(box, Qt::Key_Return);
    }
    static void selectRow(QTableView* g, int row) {
        g->setFocus();
        g->setCurrentIndex(g->model()->index(row, g->currentIndex().isValid() ? g->currentIndex().column() : 2));
    }
};

TEST_F(BankPrompts, ListsTheTaxpayersAccountsOrTheBanksAccountsByMode) {
    prompt(kCuit, "", 0, [&](WBANCOS* p) {
        EXPECT_EQ(p->windowTitle(), "Consulta de Entidades Bancarias");
        EXPECT_TRUE(child<QCheckBox>(p, "chkZQVCbuest")->isChecked());
        EXPECT_EQ(cbus(p), (QStringList{k0720, k0790, k1111, k2222})) << "active accounts of the taxpayer";
        EXPECT_EQ(count(p), "4");
        QTableView* g = grid(p, "ctrS7gs");
        // The bank's name and the account type; a missing bank or type shows empty.
        EXPECT_EQ(column(g, 2), (QStringList{"BANCO DEL OESTE", "BANCO DE LA NACION", "banco central del sur", ""}));
        EXPECT_EQ(column(g, 4), (QStringList{"Caja de Ahorro en Pesos", "Caja de Ahorro en Dólares",
                                             "Cuenta sin tipo informado", ""}));
        EXPECT_EQ(column(g, 3).first(), "1000");
        for (int c : {0, 1, 6, 7, 8}) EXPECT_TRUE(g->isColumnHidden(c)) << c;
        // Unmarking "Cuentas Activas" and pressing Enter lists the inactive one too.
        click(child<QCheckBox>(p, "chkZQVCbuest"));
        EXPECT_EQ(cbus(p).size(), 4) << "a reload is only pending";
        click(child<QLineEdit>(p, "edtZQVAgnombre2"));
        key(child<QLineEdit>(p, "edtZQVAgnombre2"), Qt::Key_Return);
        EXPECT_EQ(cbus(p), (QStringList{k0715, k0720, k0790, k1111, k2222}));
        EXPECT_EQ(count(p), "5");
        // Marking it again and pressing F5.
        click(child<QCheckBox>(p, "chkZQVCbuest"));
        focusKey(Qt::Key_F5);
        EXPECT_EQ(count(p), "4");
    });
    prompt(kCuit, "", 1, [&](WBANCOS* p) {
        EXPECT_EQ(cbus(p), (QStringList{k0720, k0790, k1111, kOther0720})) << "accounts at banks of group AR, any taxpayer";
        EXPECT_EQ(count(p), "4");
    });
    for (int16_t mode : {2, -1}) {
        prompt(kCuit, "", mode, [&](WBANCOS* p) {
            EXPECT_EQ(cbus(p), QStringList{});
            EXPECT_EQ(count(p), "0");
        });
    }
}

TEST_F(BankPrompts, SearchesTheBanksNameWithOnlyPercentAndUnderscoreAsWildcards) {
    prompt(kCuit, "", 0, [&](WBANCOS* p) {
        click(child<QCheckBox>(p, "chkZQVCbuest"));
        struct Case {
            const char* text;
            QStringList cbus;
        };
        const std::vector<Case> cases = {
            {"oeste", {k0720}},                        // typed in capitals, anywhere in the name
            {"BANCO%SUR", {k1111}},                    // two words; the name stored in lower case
            {"BANCO%NACION", {k0790}},
            {"[UNO]", {k0715}},                        // "[" and "]" stand for themselves
            {"#1", {k0715}},                           // "#" is no digit
            {"#2", {}},
            {"50%", {k0715}},
            {"*", {}},
            {"?", {}},
            {"_", {k0715, k0720, k0790, k1111}},       // any one character: the missing bank's empty name fails
            {"%%", {k0715, k0720, k0790, k1111, k2222}},
            {"   ", {k0715, k0720, k0790, k1111, k2222}},
            {"[", {k0715}},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.text);
            search(p, QString::fromUtf8(c.text));
            EXPECT_EQ(cbus(p), c.cbus);
            EXPECT_EQ(count(p), QString::number(c.cbus.size()));
        }
        EXPECT_TRUE(ui.messages().empty());
    });
}

TEST_F(BankPrompts, SeleccionarHandsBackTheCurrentRowAndAnyOtherCloseTheCbuPassedIn) {
    EXPECT_EQ(prompt(kCuit, "PASADO", 0, [&](WBANCOS* p) {
                  selectRow(grid(p, "ctrS7gs"), 2);
                  EXPECT_EQ(p->currentCbu(), k1111);
                  click(child<QPushButton>(p, "Btn_seleccionar"));
                  EXPECT_FALSE(p->isLoaded());
              }),
              k1111);
    // The action id of the menu chooses as the button does.
    EXPECT_EQ(prompt(kCuit, "PASADO", 0, [&](WBANCOS* p) { p->ZQDspMnu(QStringLiteral("Seleccionar")); }), k0720);
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way);
        EXPECT_EQ(prompt(kCuit, "PASADO", 0, [&](WBANCOS* p) {
                      selectRow(grid(p, "ctrS7gs"), 2);
                      if (way == 0) click(child<QPushButton>(p, "Btn_cancel"));
                      else if (way == 1) key(grid(p, "ctrS7gs"), Qt::Key_Escape);
                      else p->subWindow()->close();
                      EXPECT_FALSE(p->isLoaded());
                  }),
                  "PASADO");
    }
    // A taxpayer without accounts: a choice gives an empty CBU, a cancel the one passed in.
    EXPECT_EQ(prompt(kEmpty, "PASADO", 0, [&](WBANCOS* p) {
                  EXPECT_EQ(count(p), "0");
                  click(child<QPushButton>(p, "Btn_seleccionar"));
              }),
              "");
    EXPECT_EQ(prompt(kEmpty, "PASADO", 0, [](WBANCOS*) {}), "PASADO");
    // A changed search and Seleccionar: no reload first, the row shown is chosen.
    EXPECT_EQ(prompt(kCuit, "", 0, [&](WBANCOS* p) {
                  QLineEdit* box = child<QLineEdit>(p, "edtZQVAgnombre2");
                  click(box);
                  keys(box, "NACION");
                  click(child<QPushButton>(p, "Btn_seleccionar"));
              }),
              k0720);
}

TEST_F(BankPrompts, CountsEveryListedAccountAndLoadsThemPageByPage) {
    {
        Transaction t(db());
        for (int i = 0; i < 250; ++i)
            addAccount({kEmpty, QStringLiteral("9%1").arg(i, 21, 10, QChar(u'0')), 1, i, "AR-006", 1, ""});
        t.commit();
    }
    prompt(kEmpty, "", 0, [&](WBANCOS* p) {
        QTableView* g = grid(p, "ctrS7gs");
        EXPECT_EQ(g->model()->rowCount(), 101) << "the first page";
        EXPECT_EQ(count(p), "250") << "every listed account, not the lines loaded";
        g->setFocus();
        key(g, Qt::Key_End, Qt::ControlModifier);
        EXPECT_EQ(g->model()->rowCount(), 250);
        EXPECT_EQ(count(p), "250");
    });
    list(kEmpty, "", [&](WZQ00Z1* p) {
        QTableView* g = grid(p, "ctrS19gs");
        EXPECT_EQ(g->model()->rowCount(), 101);
        g->setFocus();
        key(g, Qt::Key_End, Qt::ControlModifier);
        EXPECT_EQ(g->model()->rowCount(), 250);
    });
}

TEST_F(BankPrompts, SelectionListFiltersTheTaxpayersAccounts) {
    list(kCuit, "", [&](WZQ00Z1* p) {
        EXPECT_EQ(p->windowTitle(), "Lista de Selección IBCBU");
        EXPECT_EQ(p->menuKind(), MenuKind::Default);
        EXPECT_EQ(child<QLineEdit>(p, "edtZQA15")->text(), "30-50000001-7");
        const QStringList all{k0715, k0720, k0790, k1111, k2222};
        EXPECT_EQ(cbus(p), all) << "every account of the taxpayer, none of the other's";
        struct Case {
            const char* box;
            const char* text;
            QStringList cbus;
        };
        const std::vector<Case> cases = {
            {"edtZQVC149", "0720", {k0720}},
            {"edtZQVC149", "07%0", {k0715, k0720, k0790}},
            {"edtZQVC149", "[", {}},
            {"edtZQVC149", "#", {}},
            {"edtZQVC149", "_", all},
            {"edtZQVC149", "", all},
            {"edtZQVC115", "ar", {k0720, k0790, k1111}},  // typed in capitals
            {"edtZQVC115", "", all},
            {"edtZQVC283", "5000", {k0715, k0790, k2222}},
            {"edtZQVC283", "abc", all},                    // letters are not taken: 0
            {"edtZQVC283", "0", all},
            {"edtZQVC285", "2", {k0715, k0790, k2222}},
            {"edtZQVC285", "x9", {k2222}},                 // only the digit is taken
            {"edtZQVC285", "0", all},
            {"edtZQVC315", "S", {k0715, k0720}},            // the mark compared as stored
            {"edtZQVC315", "", all},
        };
        QTableView* g = grid(p, "ctrS19gs");
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.box) + " " + c.text);
            type(child<QLineEdit>(p, c.box), QString::fromUtf8(c.text));
            g->setFocus();  // the grid taking the focus runs the pending reload
            EXPECT_EQ(cbus(p), c.cbus);
        }
        EXPECT_EQ(child<QLineEdit>(p, "edtZQVC283")->text(), "0");
        // The state box: clear lists every state, grey keeps the value, ticked lists the active.
        QCheckBox* state = child<QCheckBox>(p, "chkZQVC284");
        const std::vector<std::pair<Qt::CheckState, QStringList>> states = {
            {Qt::PartiallyChecked, all}, {Qt::Checked, {k0720, k0790, k1111, k2222}}, {Qt::Unchecked, all}};
        for (const auto& [shown, rows] : states) {
            SCOPED_TRACE(shown);
            click(state);
            EXPECT_EQ(state->checkState(), shown);
            g->setFocus();
            EXPECT_EQ(cbus(p), rows);
        }
        // F5 and "Renovar" reload with the filters as they stand.
        type(child<QLineEdit>(p, "edtZQVC285"), "3");
        click(child<QPushButton>(p, "Btn_refresh"));
        EXPECT_EQ(cbus(p), (QStringList{k0715, k2222}));
        EXPECT_TRUE(ui.messages().empty());
    });
}

TEST_F(BankPrompts, SelectionListChoosesTheCurrentRowAndCloseHandsBackTheCbuPassedIn) {
    // A filter typed and "Confirmar": the list is reloaded first, its first line chosen.
    EXPECT_EQ(list(kCuit, "PASADO", [&](WZQ00Z1* p) {
                  QLineEdit* box = child<QLineEdit>(p, "edtZQVC149");
                  click(box);
                  keys(box, "1111");
                  click(child<QPushButton>(p, "Btn_enter"));
                  EXPECT_FALSE(p->isLoaded());
              }),
              k1111);
    // A double click and the record action 7 choose the current row.
    EXPECT_EQ(list(kCuit, "PASADO", [&](WZQ00Z1* p) {
                  QTableView* g = grid(p, "ctrS19gs");
                  selectRow(g, 2);
                  QPoint at = cellPoint(g, g->currentIndex());
                  click(g, at);
                  doubleClick(g, at);
              }),
              k0790);
    EXPECT_EQ(list(kCuit, "PASADO", [&](WZQ00Z1* p) {
                  selectRow(grid(p, "ctrS19gs"), 3);
                  p->ZQMoveMnu(7);
              }),
              k1111);
    // Enter in a filter box or on a grid cell chooses nothing.
    EXPECT_EQ(list(kCuit, "PASADO", [&](WZQ00Z1* p) {
                  click(child<QLineEdit>(p, "edtZQVC149"));
                  key(child<QLineEdit>(p, "edtZQVC149"), Qt::Key_Return);
                  QTableView* g = grid(p, "ctrS19gs");
                  selectRow(g, 1);
                  key(g, Qt::Key_Return);
                  pump();
                  EXPECT_TRUE(p->isLoaded());
              }),
              "PASADO");
    // A header click sorts; the choice is the row shown.
    EXPECT_EQ(list(kCuit, "", [&](WZQ00Z1* p) {
                  QTableView* g = grid(p, "ctrS19gs");
                  QHeaderView* h = g->horizontalHeader();
                  for (int i = 0; i < 2; ++i)  // account number, descending on the second click
                      click(h->viewport(), QPoint(h->sectionViewportPosition(2) + 5, h->height() / 2));
                  EXPECT_EQ(cbus(p), (QStringList{k2222, k0790, k0715, k0720, k1111}));
                  selectRow(g, 0);
                  click(child<QPushButton>(p, "Btn_enter"));
              }),
              k2222);
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way);
        EXPECT_EQ(list(kCuit, "PASADO", [&](WZQ00Z1* p) {
                      selectRow(grid(p, "ctrS19gs"), 2);
                      if (way == 0) click(child<QPushButton>(p, "Btn_cancel"));
                      else if (way == 1) key(grid(p, "ctrS19gs"), Qt::Key_Escape);
                      else p->subWindow()->close();
                      EXPECT_FALSE(p->isLoaded());
                  }),
                  "PASADO");
    }
    // Without accounts: the choice is empty, closing keeps the CBU passed in.
    EXPECT_EQ(list(kEmpty, "PASADO", [&](WZQ00Z1* p) { click(child<QPushButton>(p, "Btn_enter")); }), "");
    EXPECT_EQ(list(kEmpty, "PASADO", [](WZQ00Z1*) {}), "PASADO");
    // A filter that matches nothing, then Confirmar: empty.
    EXPECT_EQ(list(kCuit, "PASADO", [&](WZQ00Z1* p) {
                  type(child<QLineEdit>(p, "edtZQVC315"), "X");
                  click(child<QPushButton>(p, "Btn_enter"));
              }),
              "");
}

}  // namespace

// With a long bank name listed, every shown column of the prompt is in
// sight without scrolling sideways: the whole CBU, the account and its
// kind, the captions whole; the long name shows whole as its cell's tip.
TEST_F(BankPrompts, EveryColumnInSightWithTheWholeCbu) {
    addAgent("AR-044", "AR", "BANCO COOPERATIVO DE CREDITO DEL NORTE Y SUR");
    addAccount({kCuit, QStringLiteral("0070999000001234567890"), 1, 12345678, "AR-044", 2, "S"});
    prompt(kCuit, QString(), 0, [&](WBANCOS* p) {
        QTableView* g = grid(p, "ctrS7gs");
        ASSERT_TRUE(cbus(p).contains(QStringLiteral("0070999000001234567890")));
        int shown = 0;
        for (int c = 0; c < g->model()->columnCount(); ++c) {
            if (g->isColumnHidden(c)) continue;
            shown += g->columnWidth(c);
            const QString caption = g->model()->headerData(c, Qt::Horizontal).toString();
            EXPECT_LE(g->horizontalHeader()->fontMetrics().horizontalAdvance(caption), g->columnWidth(c)) << caption.toStdString();
        }
        EXPECT_LE(shown, g->viewport()->width());
        EXPECT_EQ(g->horizontalScrollBar()->maximum(), 0) << "nothing to scroll to sideways";
        const int cbuColumn = 5;
        for (const QString& cbu : cbus(p))
            EXPECT_LE(g->fontMetrics().horizontalAdvance(cbu) + 6, g->columnWidth(cbuColumn)) << cbu.toStdString();
        EXPECT_LE(p->window()->width(), 1280) << "within the screen";
    });
}
