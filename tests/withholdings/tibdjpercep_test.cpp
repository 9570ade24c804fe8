// The perception entry form driven through its widgets: the document type
// and its locks, the service agents, the date rules against the due date
// and the two period rules, the certificate and amount checks, and the
// write with its totals and next number.

#include "withholdings/tibdjpercep.h"

#include "runtime/forms/registry.h"
#include "runtime/forms/transaction_controls.h"
#include "tests/withholdings/entryfixture.h"
#include "withholdings/register.h"

using namespace whtest;

namespace {

// One perception row as store() writes it; the strings are turned into currency with money(), f1
// and f2 fill DJPERFact1 and DJPERFact2, and month defaults to kMonth, so a row lands in the
// tested declaration unless a month is given.
struct Stored {
    int16_t nro;
    const char* agent;
    int16_t tipo;
    zq::Date fecha;
    const char* ncons;
    int16_t acons;
    int16_t f1;
    int32_t f2;
    const char* nserv;
    const char* imp;
    int16_t month = kMonth;
};

// Each test starts with two rows in the declaration: row 1 of type 1 with certificate 100/2016 and
// amount 40, and row 2 of type 2 with invoice 7-1234 and amount 60. The 100 they add up to is the
// base of every perception total checked below.
class Perceptions : public EntryTest {
protected:
    void SetUp() override {
        EntryTest::SetUp();
        store({1, "PB1", 1, ymd(2016, 3, 5), "100", 2016, 0, 0, "0", "40"});
        store({2, "PB2", 2, ymd(2016, 3, 6), "0", 0, 7, 1234, "0", "60"});
    }
    // The key is taxpayer, year, month, sequence 0 and number, the same five parts row() looks up.
    void store(const Stored& s) {
        d->insert("IBDJPERCEP", {{"IbCuit", kCuit}, {"DJMAno", kYear}, {"DJMMes", s.month}, {"DJMSec", int16_t(0)},
                                 {"DJPERNro", s.nro}, {"DJPERAgente", QString::fromLatin1(s.agent)},
                                 {"DJPERTipo", s.tipo}, {"DJPERFecha", s.fecha}, {"DJPERNCons", money(s.ncons)},
                                 {"DJPERACons", s.acons}, {"DJPERFact1", s.f1}, {"DJPERFact2", s.f2},
                                 {"DJPERNServ", money(s.nserv)}, {"DJPERImp", money(s.imp)}});
    }
    // nro is taken by reference and receives the number the form hands back when it closes; due
    // reaches the form as its due date.
    void open(QString mode, int16_t& nro, zq::Date due, const std::function<void(TIBDJPERCEP*)>& body) {
        withForm<TIBDJPERCEP>(
            [&] {
                zq::Currency c = kCuit;
                int16_t y = kYear, m = kMonth, s = 0;
                // ZQObjDsp takes the key parts by reference, so they are copied into locals first
                // and the fixture's constants stay untouched.
                TIBDJPERCEP::ZQObjDsp(mode, c, y, m, s, nro, due);
            },
            body);
    }
    // An empty optional means no row with that number exists in sequence 0 of the tested month.
    std::optional<zq::TableRecordset> row(int16_t nro) {
        return d->find("IBDJPERCEP", {kCuit, kYear, kMonth, int16_t(0), nro});
    }
    static QComboBox* types(QWidget* f) { return f->findChild<QComboBox*>("cmbZQA47"); }
    static QPushButton* save(QWidget* f) { return f->findChild<QPushButton*>("Btn_enter"); }
    // The lock of the certificate, invoice and service boxes.
    static std::vector<bool> locks(QWidget* f) {
        std::vector<bool> l;
        // The order matches Case::locks below: certificate number, certificate year, the two
        // invoice parts, then the service number.
        for (const char* name : {"edtZQA50", "edtZQA51", "edtZQA52", "edtZQA53", "edtZQA54"})
            l.push_back(box(f, name)->isReadOnly());
        return l;
    }
    // Used by every test here except the date-rule cases, which supply their own due date.
    const zq::Date due = ymd(2016, 4, 15);
};

}  // namespace

TEST_F(Perceptions, TypeRulesLockAndZeroTheBoxes) {
    using L = std::vector<bool>;
    // Stored rows holding numbers their type does not use.
    store({3, "PB1", 3, ymd(2016, 3, 7), "5", 2015, 8, 99, "4455", "10"});
    store({4, "PB1", 2, ymd(2016, 3, 7), "5", 2015, 8, 98, "4455", "10"});
    store({5, "PB1", 1, ymd(2016, 3, 7), "6", 2015, 8, 97, "4455", "10"});
    struct Case {
        const char* mode;
        int16_t nro;
        const char* type;  // chosen in the list; "" keeps the stored one
        L locks;           // certificate number and year, both invoice parts, service
        const char *ncons, *acons, *nserv;
    };
    const Case cases[] = {
        // A new row: the choice locks what does not apply.
        {"INS", 9, "Con Constancia", L{false, false, true, true, true}, "0", "0", "0"},
        {"INS", 9, "De Proveedor", L{true, true, false, false, true}, "0", "0", "0"},
        {"INS", 9, "De Servicio", L{true, true, false, false, false}, "0", "0", "0"},
        // "UPD": certificate and invoice locked, except the invoice of type 3;
        // the numbers a type does not use are shown as 0.
        {"UPD", 1, "", L{true, true, true, true, false}, "100", "2016", "0"},
        {"UPD", 5, "", L{true, true, true, true, false}, "6", "2015", "0"},
        {"UPD", 4, "", L{true, true, true, true, false}, "0", "0", "0"},
        {"UPD", 3, "", L{true, true, false, false, false}, "0", "0", "4455"},
        // A type chosen in "UPD" locks as in a new row until the type is validated.
        {"UPD", 5, "De Servicio", L{true, true, false, false, false}, "0", "0", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(QLatin1String(c.mode)).arg(c.nro).arg(QLatin1String(c.type)).toStdString());
        // A copy, because open() writes the returned number back into it.
        int16_t nro = c.nro;
        open(c.mode, nro, due, [&](TIBDJPERCEP* t) {
            type(box(t, "edtZQA49"), "PB1");
            if (*c.type) {
                choose(types(t), c.type);
                EXPECT_EQ(locks(t), c.locks) << "after the choice";
            }
            type(box(t, "edtZQA112"), "10/03/2016");
            if (!*c.type) {
                EXPECT_EQ(locks(t), c.locks);
            }
            // For example, row 5 (type 1) keeps its certificate 6/2015 but shows service 0, while
            // row 3 (type 3) shows service 4455 and zeros for the certificate.
            EXPECT_EQ(box(t, "edtZQA50")->text(), c.ncons);
            EXPECT_EQ(box(t, "edtZQA51")->text(), c.acons);
            EXPECT_EQ(box(t, "edtZQA54")->text(), c.nserv);
        });
    }
}

// Entering the date box before any type is chosen is refused with an exclamation, and the focus
// goes back to the type list.
TEST_F(Perceptions, RowNeedsAType) {
    int16_t nro = 9;
    open("INS", nro, due, [&](TIBDJPERCEP* t) {
        type(box(t, "edtZQA49"), "PB1");
        ui.expectMessage("Seleccione Tipo Comprobante");
        click(box(t, "edtZQA112"));
        EXPECT_EQ(lastIcon(), MsgIcon::Exclamation);
        EXPECT_EQ(focused(), types(t));
    });
}

TEST_F(Perceptions, ServiceAgentsGiveType3AndLockTheList) {
    int16_t nro = 9;
    open("INS", nro, due, [&](TIBDJPERCEP* t) {
        type(box(t, "edtZQA49"), "PB1");
        choose(types(t), "Con Constancia");
        // The agent is typed in lower case with trailing spaces, and the box shows it trimmed and
        // in upper case. This agent forces "De Servicio" over the earlier "Con Constancia" choice
        // and locks the list.
        type(box(t, "edtZQA49"), "p-106   ");
        EXPECT_EQ(box(t, "edtZQA49")->text(), "P-106");
        EXPECT_EQ(types(t)->currentText(), "De Servicio");
        EXPECT_TRUE(zq::txctl::isLocked(types(t)));
        // A click on the locked list changes nothing.
        choose(types(t), "De Proveedor");
        EXPECT_EQ(types(t)->currentText(), "De Servicio");
        type(box(t, "edtZQA112"), "10/03/2016");
        EXPECT_EQ(locks(t), (std::vector<bool>{true, true, false, false, false}));
        type(box(t, "edtZQA52"), "0");
        type(box(t, "edtZQA53"), "5555");
        type(box(t, "edtZQA54"), "123456789012");
        type(box(t, "edtZQA56"), "12.34");
        click(save(t));
        EXPECT_EQ(box(t, "edtZQA46")->text(), "10");
    });
    EXPECT_EQ(nro, 10);
    auto r = row(9);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->integer("DJPERTipo"), 3);
    EXPECT_EQ(r->longValue("DJPERFact2"), 5555);
    EXPECT_EQ(r->currency("DJPERNServ"), money("123456789012"));
    // 40 + 60 from the seeded rows, plus the 12.34 just written.
    EXPECT_EQ(total("DJMPercep"), money("112.34"));
}

// Each case reopens row 1 in "UPD" with its own due date and taxpayer start, then types only the
// date. Refused dates keep the focus with an exclamation. Dates that get period notices pass with
// an information icon but leave confirm disabled. With the due date 15/04/2015, for instance,
// 31/03/2015 and 15/04/2014 pass cleanly, 14/04/2014 gets the shorter notice, and 15/04/2015
// itself is refused.
TEST_F(Perceptions, DateRulesAgainstTheDueDateAndThePeriod) {
    struct Case {
        zq::Date due;
        std::optional<zq::Date> taxpayerStart;
        const char* date;
        QString refusal;                 // the date refused with this
        QStringList notices;             // period notices (the date passes)
        bool confirm;                    // the confirm button afterwards
    };
    const QString a = QStringLiteral("Fecha de Comprobante no válida para este Período. Res. 2871/2013");
    const QString b = QStringLiteral("Fecha de Comprobante no válida para este Período");
    const QString late = QStringLiteral("Fecha de Percepcion excede validez de los 12 Meses. Res. 2871/2013");
    const Case cases[] = {
        {ymd(2015, 4, 15), ymd(2010, 1, 1), "15/04/2015", late, {}, true},
        {ymd(2015, 4, 15), ymd(2010, 1, 1), "14/04/2015", {}, {a}, false},
        {ymd(2015, 4, 15), ymd(2010, 1, 1), "01/04/2015", {}, {a}, false},
        {ymd(2015, 4, 15), ymd(2010, 1, 1), "31/03/2015", {}, {}, true},
        {ymd(2015, 4, 15), ymd(2010, 1, 1), "15/04/2014", {}, {}, true},
        {ymd(2015, 4, 15), ymd(2010, 1, 1), "14/04/2014", {}, {b}, false},
        {ymd(2016, 1, 15), ymd(2010, 1, 1), "05/01/2016", {}, {}, true},
        {ymd(2015, 4, 15), ymd(2010, 1, 1), "31/12/2009", "Fecha de Constancia Anterior a Fecha Inicio del Agente", {}, true},
        {ymd(2015, 4, 15), ymd(2012, 1, 1), "31/12/2011", "Fecha de Constancia Anterior a Fecha de Inicio", {}, true},
        {ymd(2015, 4, 15), ymd(2012, 1, 1), "", "Fecha de Constancia Anterior a Fecha de Inicio", {}, true},
        {ymd(2015, 4, 15), std::nullopt, "", {}, {b}, false},
        // Without a due date only the earlier rules apply.
        {zq::Date::empty(), ymd(2010, 1, 1), "20/05/2016", {}, {}, true},
    };
    for (const Case& c : cases) {
        // The trace shows the due year, or "-" when there is no due date.
        SCOPED_TRACE(QStringLiteral("due %1 date '%2'").arg(c.due.isEmpty() ? QString("-") : QString::number(c.due.year())).arg(QLatin1String(c.date)).toStdString());
        // Set before open() so the form reads the start date as it loads.
        setTaxpayerStart(c.taxpayerStart);
        int16_t nro = 1;
        open("UPD", nro, c.due, [&](TIBDJPERCEP* t) {
            // The date box is then entered from the agent box, as a person would reach it.
            click(box(t, "edtZQA49"));
            // The expectations are queued before typing, in the order the messages appear: the
            // refusal first, then the notices.
            if (!c.refusal.isEmpty()) ui.expectMessage(c.refusal);
            for (const QString& n : c.notices) ui.expectMessage(n);
            type(box(t, "edtZQA112"), c.date);
            // Fails if any queued message was not shown.
            EXPECT_TRUE(ui.allAnswered());
            if (!c.refusal.isEmpty()) {
                EXPECT_EQ(focused(), box(t, "edtZQA112"));
                EXPECT_EQ(lastIcon(), MsgIcon::Exclamation);
            } else {
                if (!c.notices.isEmpty()) {
                    EXPECT_EQ(lastIcon(), MsgIcon::Information);
                }
                // Confirm is checked only when the date passes, since a refusal leaves the focus
                // in the date box.
                EXPECT_EQ(save(t)->isEnabled(), c.confirm);
            }
        });
    }
}

TEST_F(Perceptions, CorrectedDateEnablesConfirmAndEmptyDateMeetsTheAmountCheck) {
    setTaxpayerStart(std::nullopt);
    int16_t nro = 1;
    open("UPD", nro, ymd(2016, 4, 15), [&](TIBDJPERCEP* t) {
        click(box(t, "edtZQA49"));
        ui.expectMessage("Fecha de Comprobante no válida para este Período. Res. 2871/2013");
        // 02/04/2016 gets the notice and disables confirm; correcting it to 30/03/2016 enables
        // confirm again without any message.
        type(box(t, "edtZQA112"), "02/04/2016");
        EXPECT_FALSE(save(t)->isEnabled());
        type(box(t, "edtZQA112"), "30/03/2016");
        EXPECT_TRUE(save(t)->isEnabled());

        ui.expectMessage("Fecha de Comprobante no válida para este Período");
        type(box(t, "edtZQA112"), "");
        EXPECT_FALSE(save(t)->isEnabled());
        // The menu's confirm runs the checks whatever the button's state.
        ui.expectMessage("Fecha de Constancia Incorrecta");
        t->callMoveMnu(7);
        EXPECT_EQ(focused(), box(t, "edtZQA56"));
    });
    EXPECT_EQ(row(1)->date("DJPERFecha"), ymd(2016, 3, 5));
}

// Each case inserts row 9 for agent PB2 with one type. A certificate refusal stops at the year
// box; the other cases go on through the invoice parts to the amount, whose exit runs the confirm
// checks. Invoice 7-1234 matches the seeded row 2, so it is refused for type 2 and for type 3
// alike, while 0-12 passes and 7-0 is refused.
TEST_F(Perceptions, CertificateYearAndAmountMessages) {
    struct Case {
        const char* type;
        const char* ncons;
        const char* year;
        const char* f1;
        const char* f2;
        const char* amount;
        QString refusal;
        const char* where;  // the box that keeps the focus
    };
    const Case cases[] = {
        {"Con Constancia", "0", "2015", "", "", "5", "Ingrese NºConstancia", "edtZQA51"},
        {"Con Constancia", "0", "0", "", "", "5", "Ingrese Año de Constancia", "edtZQA51"},
        {"Con Constancia", "44", "0", "", "", "5", "Ingrese Año de Constancia", "edtZQA51"},
        {"Con Constancia", "44", "2017", "", "", "5", "Año Incorrecto", "edtZQA51"},
        {"Con Constancia", "44", "1990", "", "", "0", "Ingrese Importe", "edtZQA56"},
        {"Con Constancia", "44", "1990", "", "", "5", {}, ""},
        {"De Proveedor", "", "", "7", "0", "5", "Ingrese NºFactura", "edtZQA56"},
        {"De Proveedor", "", "", "0", "12", "5", {}, ""},
        // Stored as row 2 in this declaration and sequence.
        {"De Proveedor", "", "", "7", "1234", "5", "Nº de Comprobante ya cargado", "edtZQA56"},
        {"De Servicio", "", "", "7", "1234", "5", "Nº de Comprobante ya cargado", "edtZQA56"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2/%3 %4-%5 %6").arg(c.type, c.ncons, c.year, c.f1, c.f2, c.amount).toStdString());
        int16_t nro = 9;
        open("INS", nro, due, [&](TIBDJPERCEP* t) {
            type(box(t, "edtZQA49"), "PB2");
            choose(types(t), c.type);
            type(box(t, "edtZQA112"), "10/03/2016");
            if (*c.ncons) type(box(t, "edtZQA50"), c.ncons);
            // Only refusals with the focus kept in the year box end the case early.
            const bool atYear = QLatin1String(c.where) == QLatin1String("edtZQA51");
            if (atYear) ui.expectMessage(c.refusal);
            if (*c.year) type(box(t, "edtZQA51"), c.year);
            EXPECT_TRUE(ui.allAnswered());
            if (atYear) {
                EXPECT_EQ(focused(), box(t, "edtZQA51"));
                return;
            }
            if (*c.f1) type(box(t, "edtZQA52"), c.f1);
            if (*c.f2) type(box(t, "edtZQA53"), c.f2);
            // Leaving the amount for the confirm button runs its check.
            if (!c.refusal.isEmpty()) ui.expectMessage(c.refusal);
            type(box(t, "edtZQA56"), c.amount);
            EXPECT_TRUE(ui.allAnswered());
            if (c.refusal.isEmpty()) {
                click(save(t));
                EXPECT_TRUE(row(9)) << "stored";
            } else {
                EXPECT_EQ(focused()->objectName(), c.where);
                EXPECT_EQ(lastIcon(), MsgIcon::Exclamation);
            }
        });
        // Raw SQL removes the row a passing case wrote, so the next case can insert number 9
        // again.
        d->db().execute(QStringLiteral("DELETE FROM IBDJPERCEP WHERE DJPERNro = 9"));
    }
}

TEST_F(Perceptions, UpdateSkipsTheDuplicateTestAndReturnsTheNextNumber) {
    // The same invoice recorded in February: a duplicate for any new row.
    store({1, "PB2", 2, ymd(2016, 2, 6), "0", 0, 7, 1234, "0", "60", int16_t(2)});
    int16_t nro = 2;
    open("UPD", nro, due, [&](TIBDJPERCEP* t) {
        type(box(t, "edtZQA56"), "65.5");
        click(save(t));
        // The update form closes after the write, unlike the insert form.
        EXPECT_FALSE(t->isLoaded());
    });
    // No message at all: the duplicate test is skipped in "UPD".
    EXPECT_TRUE(ui.log().empty());
    EXPECT_EQ(row(2)->currency("DJPERImp"), money("65.5"));
    // 40 from row 1 plus the new 65.5 for row 2.
    EXPECT_EQ(total("DJMPercep"), money("105.5"));
    // The next number after rows 1 and 2 of the tested declaration.
    EXPECT_EQ(nro, 3);
}

TEST_F(Perceptions, AnotherUserChangingAFieldStopsTheWrite) {
    // A second connection stands in for another user.
    zq::Database other = d->openAnother();
    int16_t nro = 1;
    open("UPD", nro, due, [&](TIBDJPERCEP* t) {
        type(box(t, "edtZQA56"), "41");
        auto theirs = other.openTable("IBDJPERCEP");
        theirs.setIndex("IIBDJPERCEP");
        ASSERT_TRUE(theirs.seek(zq::Seek::Eq, {kCuit, kYear, kMonth, int16_t(0), int16_t(1)}));
        theirs.edit();
        // The other user changes only the service number, not the amount being edited here, and
        // that alone stops the write.
        theirs.set("DJPERNServ", money("1"));
        theirs.update();
        ui.expectMessage("IBDJPERCEP fue modificada.");
        click(save(t));
        // The form stays open after the message.
        EXPECT_TRUE(t->isLoaded());
    });
    // The row keeps its 40, and nro comes back unchanged as 1.
    EXPECT_EQ(row(1)->currency("DJPERImp"), money("40"));
    EXPECT_EQ(nro, 1);
}

TEST_F(Perceptions, RegisteredWithTheDueDate) {
    withholdings::registerForms();
    // The due date is given with three quarters of a day of time added, to show the form returns
    // only the date part.
    std::vector<zq::Value> a{QStringLiteral("UPD"), kCuit, kYear, kMonth, int16_t(0), int16_t(1),
                             zq::Date::fromDayAndTime(due.dayNumber(), 0.75)};
    // Queued before openForm, so it runs while the form is open and does the typing and saving.
    zqtest::later([&] {
        auto* t = zq::FormSlot<TIBDJPERCEP>::current();
        ASSERT_TRUE(t && t->isLoaded());
        type(box(t, "edtZQA56"), "45");
        click(save(t));
    });
    zq::openForm(QStringLiteral("TIBDJPERCEP"), a);
    // The number slot is overwritten with the next number after rows 1 and 2.
    EXPECT_EQ(a[5].toInteger(), 3);
    EXPECT_EQ(a[6].toDate(), due) << "handed back without its time";
    EXPECT_EQ(row(1)->currency("DJPERImp"), money("45"));
    // Removes the registration so it does not carry into the other tests.
    zq::unregisterForm(QStringLiteral("TIBDJPERCEP"));
}
