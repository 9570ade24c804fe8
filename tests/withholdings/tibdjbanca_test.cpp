// The bank-collection entry form driven through its widgets: the account
// and its bank, the date and amount rules, duplicates, "UPD" of an
// unchanged row, an "INS" session of three collections, and both account
// prompts (stand-ins registered under their names).

#include "withholdings/tibdjbanca.h"

#include "runtime/forms/registry.h"
#include "tests/withholdings/entryfixture.h"
#include "withholdings/procedures.h"
#include "withholdings/register.h"

using namespace whtest;

namespace {

// Active account of the taxpayer under test, with bank "AR1"; SetUp stores collection 1 on it,
// dated 2/3/2016 for 100, so cases that repeat those values meet that row.
const char* kCbu = "0110599520000001234567";
// Stored with state 0, yet the rule cases accept it and the prompt test expects its bank's name to
// be shown, so the state is not checked when the account is typed.
const char* kInactive = "0110599520000007654321";
// Its bank code "XX9" has no bank behind it, so typing it is refused with "No existe Agentes".
const char* kNoBank = "2850590940090418135201";
// Belongs to the neighbouring taxpayer, so typing it for the tested taxpayer is refused with "No
// existe IbCBU".
const char* kNeighbourCbu = "0170000030000000123456";

// A prompt registered under a form's name: counts its calls, records the
// arguments and hands back `answer` as the CBU ("" as a list closed
// without a choice; nullopt leaves the argument as passed).
struct PromptStandIn {
    QString name;
    std::vector<std::vector<zq::Value>> calls;
    std::optional<QString> answer;
    explicit PromptStandIn(const char* n) : name(QString::fromLatin1(n)) {
        zq::registerForm(name, [this](std::vector<zq::Value>& a) {
            calls.push_back(a);
            // An empty answer is still written into the CBU slot; the prompt test expects the form
            // to keep its CBU when it gets one back.
            if (answer && a.size() > 1) a[1] = *answer;
            return int16_t(0);
        });
    }
    ~PromptStandIn() { zq::unregisterForm(name); }
};

// SetUp leaves four accounts and one stored collection (number 1, sequence 0), so the next free
// number in every test starts at 2.
class BankCollections : public EntryTest {
protected:
    void SetUp() override {
        EntryTest::SetUp();
        account(kCuit, kCbu, 1, "AR1");
        account(kCuit, kInactive, 0, "AS1");
        account(kCuit, kNoBank, 1, "XX9");
        account(kNeighbour, kNeighbourCbu, 1, "AR1");
        collection(1, kCbu, ymd(2016, 3, 2), "100");
    }
    void account(const zq::Currency& cuit, const char* cbu, int16_t est, const char* bank) {
        d->insert("IBCBU", {{"IbCuit", cuit}, {"CBUNro", QString::fromLatin1(cbu)}, {"CBUEst", est},
                            {"AGAgente", QString::fromLatin1(bank)}});
    }
    // Year and taxpayer are fixed; month defaults to the tested period and sequence to 0, so
    // passing another month or sequence places the row where the duplicate cases need it.
    void collection(int16_t nro, const char* cbu, zq::Date fec, const char* imp, int16_t month = kMonth,
                    int16_t seq = 0) {
        d->insert("IBDJBANCA", {{"IbCuit", kCuit}, {"DJMAno", kYear}, {"DJMMes", month}, {"DJMSec", seq},
                                {"DJBANNro", nro}, {"CBUNro", QString::fromLatin1(cbu)}, {"DJBANFec", fec},
                                {"DJBANImp", money(imp)}});
    }
    // The form receives local copies of the declaration; `nro` is the caller's own variable, so
    // the number the form leaves in it can be checked after `body` has run inside the form.
    void open(QString mode, int16_t& nro, const std::function<void(TIBDJBANCA*)>& body, int16_t seq = 0) {
        withForm<TIBDJBANCA>(
            [&] {
                zq::Currency c = kCuit;
                int16_t y = kYear, m = kMonth, s = seq;
                TIBDJBANCA::ZQObjDsp(mode, c, y, m, s, nro);
            },
            body);
    }
    // Key order is taxpayer, year, month, sequence, number; the month is always the tested period.
    std::optional<zq::TableRecordset> row(int16_t nro, int16_t seq = 0) {
        return d->find("IBDJBANCA", {kCuit, kYear, kMonth, seq, nro});
    }
    static QPushButton* save(QWidget* f) { return f->findChild<QPushButton*>("Btn_enter"); }
};

}  // namespace

TEST_F(BankCollections, AccountDateAndAmountRules) {
    struct Case {
        const char* cbu;
        std::optional<zq::Date> taxpayerStart;
        const char* date;
        const char* amount;
        QString refusal;
        const char* where;  // the box refused ("" when stored)
    };
    const Case cases[] = {
        {kNeighbourCbu, ymd(2010, 1, 1), "10/03/2016", "5", "No existe IbCBU", "edtZQA149"},
        {kNoBank, ymd(2010, 1, 1), "10/03/2016", "5", "No existe Agentes", "edtZQA149"},
        {kInactive, ymd(2010, 1, 1), "10/03/2016", "5", {}, ""},
        {kCbu, ymd(2010, 1, 1), "01/04/2016", "5", "Fecha de Constancia posterior a Periodo", "edtZQA30"},
        {kCbu, ymd(2010, 1, 1), "15/01/2017", "5", "Fecha de Constancia posterior a Periodo", "edtZQA30"},
        {kCbu, ymd(2010, 1, 1), "31/03/2016", "5", {}, ""},
        {kCbu, std::nullopt, "28/02/2010", "5", "Fecha de Constancia Incorrecta", "edtZQA30"},
        {kCbu, std::nullopt, "01/03/2010", "5", {}, ""},
        {kCbu, ymd(2012, 6, 1), "31/05/2012", "5", "Fecha de Constancia Anterior a Fecha de Inicio", "edtZQA30"},
        {kCbu, ymd(2012, 6, 1), "", "5", "Fecha de Constancia Anterior a Fecha de Inicio", "edtZQA30"},
        {kInactive, std::nullopt, "", "5", "Fecha de Comprobante Incorrecta", "edtZQA31"},
        {kInactive, std::nullopt, "31/12/1996", "5", "Fecha de Comprobante Incorrecta", "edtZQA31"},
        {kCbu, ymd(2010, 1, 1), "10/03/2016", "0", "Ingrese Importe", "edtZQA31"},
        // The stored collection's account, date and amount, but negative: stored.
        {kCbu, ymd(2010, 1, 1), "02/03/2016", "-100", {}, ""},
    };
    // Each case opens a fresh "INS" form for number 2 and stops at the box named in `where`; an
    // empty `where` means the row must be saved.
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 '%2' %3").arg(QLatin1String(c.cbu), QLatin1String(c.date), QLatin1String(c.amount)).toStdString());
        // The start date decides the lower bound: with none, 28/02/2010 is refused and 01/03/2010
        // stored; with 2012-06-01, 31/05/2012 and an empty date are refused.
        setTaxpayerStart(c.taxpayerStart);
        int16_t nro = 2;
        open("INS", nro, [&](TIBDJBANCA* t) {
            const QString where = QString::fromLatin1(c.where);
            // A refusal is scripted before the typing that raises it, since the message box is
            // answered while the Tab out of the box is still being handled.
            if (where == u"edtZQA149") ui.expectMessage(c.refusal);
            type(box(t, "edtZQA149"), c.cbu);
            if (where == u"edtZQA149") {
                // A refused box keeps the focus, so the user cannot move past it.
                EXPECT_EQ(focused(), box(t, "edtZQA149"));
                EXPECT_EQ(lastIcon(), MsgIcon::Exclamation);
                return;
            }
            EXPECT_EQ(box(t, "edtZQA117")->text().isEmpty(), false) << "the bank's name is shown";
            if (where == u"edtZQA30") ui.expectMessage(c.refusal);
            type(box(t, "edtZQA30"), c.date);
            if (where == u"edtZQA30") {
                EXPECT_EQ(focused(), box(t, "edtZQA30"));
                return;
            }
            // With no start date, an empty or 1996 date is let through the date box, and the
            // refusal "Fecha de Comprobante Incorrecta" only comes when the amount box is left.
            if (where == u"edtZQA31") ui.expectMessage(c.refusal);
            type(box(t, "edtZQA31"), c.amount);
            EXPECT_TRUE(ui.allAnswered());
            if (where == u"edtZQA31") {
                EXPECT_EQ(focused(), box(t, "edtZQA31"));
                return;
            }
            click(save(t));
            EXPECT_TRUE(row(2)) << "stored";
        });
        EXPECT_TRUE(ui.allAnswered());
        // Removing row 2 lets the next case insert number 2 again without meeting the previous
        // case's row.
        d->db().execute(QStringLiteral("DELETE FROM IBDJBANCA WHERE DJBANNro = 2"));
    }
}

TEST_F(BankCollections, DuplicatesAndANegativeAmountAfterOne) {
    // Same account, date and amount in another month; the cases show this still counts as a
    // duplicate.
    collection(1, kCbu, ymd(2016, 2, 20), "70", int16_t(2));
    // Same values in sequence 1 of the tested month; the cases show this does not count as a
    // duplicate for sequence 0.
    collection(1, kCbu, ymd(2016, 3, 9), "90", kMonth, int16_t(1));
    struct Case {
        const char* date;
        const char* amount;
        bool duplicate;
    };
    const Case cases[] = {
        {"20/02/2016", "70", true},   // another month
        {"02/03/2016", "100", true},  // the same sequence
        {"09/03/2016", "90", false},  // another sequence of the same month
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date);
        int16_t nro = 2;
        open("INS", nro, [&](TIBDJBANCA* t) {
            type(box(t, "edtZQA149"), kCbu);
            type(box(t, "edtZQA30"), c.date);
            if (c.duplicate) ui.expectMessage("NºConstancia ya cargado");
            type(box(t, "edtZQA31"), c.amount);
            EXPECT_TRUE(ui.allAnswered());
            if (c.duplicate) {
                EXPECT_EQ(focused(), box(t, "edtZQA31"));
                // A negative amount is not searched for, nor refused for the search before.
                type(box(t, "edtZQA31"), "-5");
            }
            click(save(t));
        });
        ASSERT_TRUE(row(2));
        EXPECT_EQ(row(2)->currency("DJBANImp"), money(c.duplicate ? "-5" : c.amount));
        // Narrowed to the period and sequence the form writes to, so the two rows numbered 1 that
        // this test added stay for the next case.
        d->db().execute(QStringLiteral("DELETE FROM IBDJBANCA WHERE DJBANNro = 2 AND DJMSec = 0 AND DJMMes = 3"));
    }
}

TEST_F(BankCollections, UpdateOfAnUnchangedRowAndOfItsAmount) {
    // A second row, number 4 for 10, makes the period total 110 and the highest number 4.
    collection(4, kInactive, ymd(2016, 3, 3), "10");
    int16_t nro = 1;
    open("UPD", nro, [&](TIBDJBANCA* t) {
        EXPECT_EQ(box(t, "edtZQA149")->text(), kCbu);
        EXPECT_EQ(box(t, "edtZQA115")->text(), "AR1");
        EXPECT_EQ(box(t, "edtZQA117")->text(), "BANCO UNO");
        click(save(t));
        // Saving an "UPD" with nothing changed closes the form without the duplicate message,
        // though the row matches itself.
        EXPECT_FALSE(t->isLoaded()) << "an unchanged row is no duplicate of itself";
    });
    EXPECT_TRUE(ui.log().empty());
    // On leaving, the number is one past the highest stored (4 + 1); the insert test ends on 5 the
    // same way.
    EXPECT_EQ(nro, 5);
    EXPECT_EQ(total("DJMBanca"), money("110"));

    nro = 1;
    open("UPD", nro, [&](TIBDJBANCA* t) {
        type(box(t, "edtZQA31"), "150.5");
        click(save(t));
        EXPECT_FALSE(t->isLoaded());
    });
    EXPECT_EQ(row(1)->currency("DJBANImp"), money("150.5"));
    EXPECT_EQ(row(1)->text("CBUNro"), kCbu);
    // The bank total follows the new amount: 150.5 + 10 = 160.5.
    EXPECT_EQ(total("DJMBanca"), money("160.5"));
    EXPECT_EQ(total("DJMTotal"), money("839.5"));
}

TEST_F(BankCollections, ThreeCollectionsInOneSession) {
    int16_t nro = 0;
    // With only row 1 stored, the numbering procedure gives 2, the first number of the session.
    PCARGABAN_MOD::Execute(kCuit, kYear, kMonth, int16_t(0), nro);
    ASSERT_EQ(nro, 2);
    open("INS", nro, [&](TIBDJBANCA* t) {
        const char* rows[][3] = {{kCbu, "04/03/2016", "10"}, {kInactive, "05/03/2016", "20"}, {kCbu, "06/03/2016", "30"}};
        int expect = 2;
        for (const auto& r : rows) {
            EXPECT_EQ(box(t, "edtZQA26")->text(), QString::number(expect));
            type(box(t, "edtZQA149"), r[0]);
            type(box(t, "edtZQA30"), r[1]);
            type(box(t, "edtZQA31"), r[2]);
            click(save(t));
            // In "INS" the form stays open after each save, clears the account and bank boxes and
            // moves the focus back to the CBU box for the next row.
            ASSERT_TRUE(t->isLoaded());
            ++expect;
            EXPECT_EQ(box(t, "edtZQA149")->text(), "");
            EXPECT_EQ(box(t, "edtZQA117")->text(), "");
            EXPECT_EQ(focused(), box(t, "edtZQA149"));
        }
        // Three saves from 2 leave 5 as the next number shown.
        EXPECT_EQ(box(t, "edtZQA26")->text(), "5");
    });
    EXPECT_EQ(nro, 5);
    EXPECT_EQ(row(4)->text("CBUNro"), kCbu);
    EXPECT_EQ(row(3)->date("DJBANFec"), ymd(2016, 3, 5));
    // 100 stored in SetUp plus 10 + 20 + 30 typed gives 160.
    EXPECT_EQ(total("DJMBanca"), money("160"));
}

TEST_F(BankCollections, AccountPromptsAndTheirCancel) {
    PromptStandIn banks("WBANCOS"), list("WZQ00Z1");
    int16_t nro = 2;
    open("INS", nro, [&](TIBDJBANCA* t) {
        // The search button: the chosen account is tested when the date box takes the focus.
        banks.answer = QString::fromLatin1(kInactive);
        // The search button passes the taxpayer in argument 0 and reads the choice from argument
        // 1; the choice is checked when the focus moves on to the date box, which fills the bank
        // name.
        click(t->findChild<QPushButton*>("Consulta01"));
        ASSERT_EQ(banks.calls.size(), 1u);
        EXPECT_EQ(banks.calls[0][0].toCurrency(), kCuit);
        EXPECT_EQ(banks.calls[0][2].toInteger(), 0);
        EXPECT_EQ(box(t, "edtZQA149")->text(), kInactive);
        EXPECT_EQ(focused(), box(t, "edtZQA30"));
        EXPECT_EQ(box(t, "edtZQA117")->text(), "BANCO DOS");

        // Closed without a choice: the CBU as it was.
        banks.answer = QString();
        click(t->findChild<QPushButton*>("Consulta01"));
        EXPECT_EQ(box(t, "edtZQA149")->text(), kInactive);

        // F4 in the CBU box opens the list of accounts.
        click(box(t, "edtZQA149"));
        list.answer = QString::fromLatin1(kCbu);
        // F4 passes the box's current CBU in argument 1 and leaves the focus in the box, so the
        // bank name is only refreshed on the Tab below.
        key(box(t, "edtZQA149"), Qt::Key_F4);
        ASSERT_EQ(list.calls.size(), 1u);
        EXPECT_EQ(list.calls[0][1].toText(), kInactive);
        EXPECT_EQ(box(t, "edtZQA149")->text(), kCbu);
        EXPECT_EQ(focused(), box(t, "edtZQA149"));
        list.answer = QString();
        key(box(t, "edtZQA149"), Qt::Key_F4);
        EXPECT_EQ(box(t, "edtZQA149")->text(), kCbu) << "a list closed without a choice keeps the CBU";
        key(box(t, "edtZQA149"), Qt::Key_Tab);
        EXPECT_EQ(box(t, "edtZQA117")->text(), "BANCO UNO");
    });
}

TEST_F(BankCollections, FailedInsertKeepsTheFormAndTheValues) {
    // Makes the insert of the row numbered 2 fail, to check that nothing of the session is lost.
    d->failOn("IBDJBANCA", "INSERT", "1");
    int16_t nro = 2;
    open("INS", nro, [&](TIBDJBANCA* t) {
        type(box(t, "edtZQA149"), kCbu);
        type(box(t, "edtZQA30"), "07/03/2016");
        type(box(t, "edtZQA31"), "12");
        ui.expectMessage("forced failure");
        click(save(t));
        EXPECT_TRUE(t->isLoaded());
        // The typed amount is kept, shown formatted with two decimals, and the number does not
        // advance, so the user can save again.
        EXPECT_EQ(box(t, "edtZQA31")->text(), "12.00");
        EXPECT_EQ(box(t, "edtZQA26")->text(), "2");
    });
    EXPECT_EQ(nro, 2);
    EXPECT_FALSE(row(2));
    EXPECT_EQ(ui.messages().size(), 1u);
}

TEST_F(BankCollections, RegisteredForTheDeductionsPanel) {
    withholdings::registerForms();
    // Argument order as the deductions panel passes it: mode, taxpayer, year, month, sequence,
    // number; slot 5 comes back written.
    std::vector<zq::Value> a{QStringLiteral("UPD"), kCuit, kYear, kMonth, int16_t(0), int16_t(1)};
    // Queued before `openForm`, which only returns once the form closes, so the session runs
    // inside the form's wait.
    zqtest::later([&] {
        auto* t = zq::FormSlot<TIBDJBANCA>::current();
        ASSERT_TRUE(t && t->isLoaded());
        type(box(t, "edtZQA31"), "101");
        click(save(t));
    });
    zq::openForm(QStringLiteral("TIBDJBANCA"), a);
    EXPECT_EQ(a[5].toInteger(), 2);
    EXPECT_EQ(row(1)->currency("DJBANImp"), money("101"));
    // Removes the registration so that later tests do not open this form through the registry.
    zq::unregisterForm(QStringLiteral("TIBDJBANCA"));
}
