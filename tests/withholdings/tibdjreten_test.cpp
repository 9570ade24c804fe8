// The retention entry form driven through its widgets, opened as the
// deductions panel opens it ("UPD" with the row's number) and in the other
// modes.

#include "withholdings/tibdjreten.h"

#include "reference/wtablaagente.h"
#include "runtime/forms/registry.h"
#include "tests/withholdings/entryfixture.h"
#include "withholdings/register.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QTableView>

using namespace whtest;

namespace {

// Each test starts with row 1: agent RB1, branch 1, certificate 100/2016, dated 10/03/2016, amount
// 50.
class Retentions : public EntryTest {
protected:
    void SetUp() override {
        EntryTest::SetUp();
        retention(1, "RB1", 1, "100", 2016, ymd(2016, 3, 10), "50");
    }
    // month and seq default to the tested declaration; other values place a row in another month
    // or sequence.
    void retention(int16_t nro, const char* agent, int16_t suc, const char* ncons, int16_t acons, zq::Date fec,
                   const char* imp, int16_t month = kMonth, int16_t seq = 0) {
        d->insert("IBDJRETEN", {{"IbCuit", kCuit}, {"DJMAno", kYear}, {"DJMMes", month}, {"DJMSec", seq},
                                {"DJRETNro", nro}, {"DJRETAgente", QString::fromLatin1(agent)}, {"DJRETSuc", suc},
                                {"DJRETNCons", money(ncons)}, {"DJRETACons", acons}, {"DJRETFec", fec},
                                {"DJRETImp", money(imp)}});
    }
    // Opens the form; `nro` receives the number handed back.
    void open(QString mode, int16_t& nro, const std::function<void(TIBDJRETEN*)>& body) {
        withForm<TIBDJRETEN>(
            [&] {
                zq::Currency c = kCuit;
                int16_t y = kYear, m = kMonth, s = 0;
                TIBDJRETEN::ZQObjDsp(mode, c, y, m, s, nro);
            },
            body);
    }
    // An empty optional means no row with that number exists in sequence 0 of the tested month.
    std::optional<zq::TableRecordset> row(int16_t nro) {
        return d->find("IBDJRETEN", {kCuit, kYear, kMonth, int16_t(0), nro});
    }
};

}  // namespace

// In "UPD" the agent's details are filled in from the stored code, and the number box is disabled.
// Branch, certificate number and year are read-only, while agent, date and amount stay editable.
TEST_F(Retentions, UpdateOpensTheRowWithItsAgentAndLocksTheCertificate) {
    int16_t nro = 1;
    open("UPD", nro, [&](TIBDJRETEN* t) {
        EXPECT_EQ(t->windowTitle(), "Retenciones");
        EXPECT_EQ(focused(), box(t, "edtZQA59"));
        EXPECT_EQ(box(t, "edtZQA59")->text(), "RB1");
        EXPECT_EQ(box(t, "edtZQA58")->text(), "30-50000001-7");
        EXPECT_EQ(box(t, "edtZQA121")->text(), "RETENEDOR UNO");
        EXPECT_EQ(box(t, "edtZQA57")->text(), "1");
        EXPECT_FALSE(box(t, "edtZQA57")->isEnabled());
        EXPECT_EQ(box(t, "edtZQA60")->text(), "100");
        EXPECT_EQ(box(t, "edtZQA62")->text(), "10/03/2016");
        EXPECT_EQ(box(t, "edtZQA63")->text(), "50.00");
        for (const char* name : {"edtZQA244", "edtZQA60", "edtZQA61"}) EXPECT_TRUE(box(t, name)->isReadOnly()) << name;
        for (const char* name : {"edtZQA59", "edtZQA62", "edtZQA63"}) EXPECT_FALSE(box(t, name)->isReadOnly()) << name;
    });
}

TEST_F(Retentions, UpdateWritesTotalsAndHandsBackTheNextNumber) {
    // Adds row 3 with amount 25, giving a declaration total of 50 + 25 = 75 once the form writes.
    retention(3, "RB2", 2, "300", 2015, ymd(2015, 7, 1), "25");
    // The same certificate as row 3, in another month: no duplicate test in "UPD".
    retention(1, "RB1", 1, "100", 2016, ymd(2016, 3, 10), "50", int16_t(2));
    int16_t nro = 1;
    // Saving with nothing changed still writes and recomputes the totals.
    open("UPD", nro, [&](TIBDJRETEN* t) { click(t->findChild<QPushButton*>("Btn_enter")); EXPECT_FALSE(t->isLoaded()); });
    EXPECT_EQ(nro, 4) << "the declaration's next free number, not the row's";
    EXPECT_EQ(total("DJMReten"), money("75"));
    EXPECT_EQ(total("DJMTotal"), money("925"));

    nro = 1;
    open("UPD", nro, [&](TIBDJRETEN* t) {
        // A negative amount is accepted: the total becomes 25 − 12.5 = 12.5.
        type(box(t, "edtZQA63"), "-12.5");
        click(t->findChild<QPushButton*>("Btn_enter"));
        EXPECT_FALSE(t->isLoaded());
    });
    EXPECT_EQ(row(1)->currency("DJRETImp"), money("-12.5"));
    EXPECT_EQ(total("DJMReten"), money("12.5"));
    EXPECT_EQ(nro, 4);
    // Neither write showed a message.
    EXPECT_TRUE(ui.log().empty());
}

TEST_F(Retentions, CertificateYearRules) {
    // Certificates already recorded in February, with the years 2000 and 2001.
    retention(1, "RB1", 1, "555", 2000, ymd(2016, 2, 1), "1", int16_t(2));
    retention(2, "RB1", 1, "555", 2001, ymd(2016, 2, 1), "1", int16_t(2));
    struct Case {
        const char* ncons;
        const char* year;
        QString notice;   // the certificate number's information notice
        QString refusal;  // empty: the year passes
    };
    const Case cases[] = {
        {"555", "0", {}, "Año de Constancia Incorrecto"},
        {"555", "1999", {}, "Año de Constancia Incorrecto"},
        {"555", "2000", {}, {}},
        {"555", "2001", {}, "NºConstancia ya cargado"},
        {"556", "2001", {}, {}},
        {"556", "2016", {}, {}},
        {"556", "2017", {}, "Año Incorrecto"},
        {"0", "0", "Ingrese NºConstancia", "Año de Constancia Incorrecto"},
        {"0", "2015", "Ingrese NºConstancia", "Ingrese NºConstancia"},
    };
    // A single insert form is used for every case, and each case retypes the certificate number
    // and year. The focus moves on to the date box when the year passes and stays in the year box
    // when it is refused.
    int16_t nro = 2;
    open("INS", nro, [&](TIBDJRETEN* t) {
        // A lower-case code is shown upper-cased.
        type(box(t, "edtZQA59"), "rb1");
        EXPECT_EQ(box(t, "edtZQA59")->text(), "RB1");
        type(box(t, "edtZQA244"), "1");
        for (const Case& c : cases) {
            SCOPED_TRACE(QStringLiteral("%1 / %2").arg(c.ncons, c.year).toStdString());
            // A certificate number of 0 shows an information notice as the number box is left,
            // before the year is checked.
            if (!c.notice.isEmpty()) ui.expectMessage(c.notice);
            type(box(t, "edtZQA60"), c.ncons);
            if (!c.notice.isEmpty()) {
                EXPECT_EQ(lastIcon(), MsgIcon::Information);
            }
            if (!c.refusal.isEmpty()) ui.expectMessage(c.refusal);
            type(box(t, "edtZQA61"), c.year);
            if (c.refusal.isEmpty()) {
                EXPECT_EQ(focused(), box(t, "edtZQA62"));
            } else {
                EXPECT_EQ(focused(), box(t, "edtZQA61"));
                EXPECT_EQ(lastIcon(), MsgIcon::Exclamation);
            }
            EXPECT_TRUE(ui.allAnswered());
        }
    });
}

// With the clock set in 2041, 2040 passes and 2042 is refused, so the year limit comes from the
// clock in four digits.
TEST_F(Retentions, CurrentYearComesFromTheClockWithFourDigits) {
    ui.setNow(QDateTime(QDate(2041, 1, 5), QTime(9, 0)));
    int16_t nro = 2;
    open("INS", nro, [&](TIBDJRETEN* t) {
        type(box(t, "edtZQA59"), "RB1");
        type(box(t, "edtZQA244"), "1");
        type(box(t, "edtZQA60"), "9");
        type(box(t, "edtZQA61"), "2040");
        EXPECT_EQ(focused(), box(t, "edtZQA62"));
        ui.expectMessage("Año Incorrecto");
        type(box(t, "edtZQA61"), "2042");
        EXPECT_EQ(focused(), box(t, "edtZQA61"));
    });
}

// Each case opens row 1 in "UPD", types an agent and then the date. A passing date moves the focus
// to the amount box; a refused one keeps it in the date box with the case's icon.
TEST_F(Retentions, DateRules) {
    struct Case {
        const char* agent;
        std::optional<zq::Date> taxpayerStart;
        const char* date;
        QString refusal;
        // Only the impossible date 32/01/2016 uses another icon: its message has none.
        MsgIcon icon = MsgIcon::Exclamation;
    };
    const Case cases[] = {
        {"RB1", ymd(2010, 1, 1), "31/03/2016", {}},
        {"RB1", ymd(2010, 1, 1), "01/04/2016", "Fecha de Constancia posterior a Periodo"},
        {"RB1", ymd(2010, 1, 1), "20/01/2017", "Fecha de Constancia posterior a Periodo"},
        {"RB1", ymd(2010, 1, 1), "15/06/2014", {}},
        {"RB1", ymd(2010, 1, 1), "", "Año de Constancia Incorrecta"},
        {"RB1", ymd(2010, 1, 1), "31/12/1999", "Año de Constancia Incorrecta"},
        {"RB1", ymd(2010, 1, 1), "32/01/2016", "Fecha inválida", MsgIcon::None},
        {"RB1", ymd(2010, 1, 1), "31/12/2009", "Fecha de Constancia Anterior a Fecha Inicio del Agente"},
        {"RB3", ymd(2010, 1, 1), "16/03/2016", "Fecha de Constancia Posterior a Fecha Cierre del Agente"},
        {"RB3", ymd(2010, 1, 1), "15/03/2016", {}},
        // An agent without start or end.
        {"RB2", ymd(2000, 1, 1), "02/01/2000", {}},
        {"RB2", ymd(2010, 1, 1), "31/12/2009", "Fecha de Constancia Anterior a Fecha de Inicio"},
        // A taxpayer without start.
        {"RB2", std::nullopt, "01/01/2000", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(QLatin1String(c.agent), QLatin1String(c.date)).toStdString());
        setTaxpayerStart(c.taxpayerStart);
        int16_t nro = 1;
        open("UPD", nro, [&](TIBDJRETEN* t) {
            type(box(t, "edtZQA59"), c.agent);
            if (!c.refusal.isEmpty()) ui.expectMessage(c.refusal);
            type(box(t, "edtZQA62"), c.date);
            EXPECT_TRUE(ui.allAnswered());
            if (c.refusal.isEmpty()) {
                EXPECT_EQ(focused(), box(t, "edtZQA63"));
            } else {
                EXPECT_EQ(focused(), box(t, "edtZQA62"));
                EXPECT_EQ(lastIcon(), c.icon);
                if (c.icon == MsgIcon::None) {
                    // That message carries the form's own title.
                    EXPECT_EQ(ui.log().back().title, "IbDJReten");
                }
            }
        });
    }
}

TEST_F(Retentions, AgentMustBeARetentionAgentAndTheListFindsOne) {
    int16_t nro = 1;
    open("UPD", nro, [&](TIBDJRETEN* t) {
        // PB1 exists only as a perception agent, so it is refused here.
        ui.expectMessage("No es Agente de Retención");
        type(box(t, "edtZQA59"), "PB1");
        EXPECT_EQ(focused(), box(t, "edtZQA59"));
        EXPECT_EQ(lastIcon(), MsgIcon::Exclamation);

        // Answering No to the question about an unknown code keeps the typed text and the focus.
        ui.expectMessage("No existe Agentes. DESEA VISUALIZAR?", MsgResult::No);
        type(box(t, "edtZQA59"), "ZZZ");
        EXPECT_EQ(focused(), box(t, "edtZQA59"));
        EXPECT_EQ(ui.log().back().icon, MsgIcon::Question);
        EXPECT_EQ(box(t, "edtZQA59")->text(), "ZZZ");

        // Yes opens the list of retention agents; the chosen code is tested when the box is left.
        bool listed = false;
        // Answering Yes opens the agent list. The nested later() waits until that list is running,
        // then chooses RB2 by searching on the name.
        ui.expectMessage("No existe Agentes. DESEA VISUALIZAR?", MsgResult::Yes).whenShown([&] {
            zqtest::later([&] {
                WTABLAAGENTE* p = zq::FormSlot<WTABLAAGENTE>::current();
                ASSERT_TRUE(p && p->isRunning());
                listed = true;
                // The list is opened for group 1.
                EXPECT_EQ(p->group(), 1);
                for (QRadioButton* r : p->findChildren<QRadioButton*>("radZQVXopc"))
                    if (r->text() == "Nombre") click(r);
                auto* name = p->findChild<QLineEdit*>("edtZQVAgnombre");
                click(name);
                key(name, Qt::Key_Return);
                auto* grid = p->findChild<QTableView*>("ctrS7gs");
                auto* m = grid->model();
                int r = 0;
                while (r < m->rowCount() && m->data(m->index(r, 0)).toString() != "RB2") ++r;
                ASSERT_LT(r, m->rowCount());
                clickCell(grid, r, 2);
                click(p->findChild<QPushButton*>("Btnselec"));
            });
        });
        // The picked RB2 replaces YYY in the box, but it is only tested, and its name shown, when
        // the box is left with Tab.
        type(box(t, "edtZQA59"), "YYY");
        EXPECT_TRUE(listed);
        EXPECT_EQ(focused(), box(t, "edtZQA59"));
        EXPECT_EQ(box(t, "edtZQA59")->text(), "RB2");
        key(box(t, "edtZQA59"), Qt::Key_Tab);
        EXPECT_EQ(box(t, "edtZQA121")->text(), "RETENEDOR DOS");
        click(t->findChild<QPushButton*>("Btn_enter"));
        EXPECT_FALSE(t->isLoaded());
    });
    EXPECT_EQ(row(1)->text("DJRETAgente"), "RB2");
}

TEST_F(Retentions, AnotherUserHoldingOrChangingTheRow) {
    zq::Database other = d->openAnother();
    // The other connection positions itself on row 1 before the form opens.
    auto theirs = other.openTable("IBDJRETEN");
    theirs.setIndex("IIBDJRETEN");
    ASSERT_TRUE(theirs.seek(zq::Seek::Eq, {kCuit, kYear, kMonth, int16_t(0), int16_t(1)}));
    int16_t nro = 1;
    open("UPD", nro, [&](TIBDJRETEN* t) {
        type(box(t, "edtZQA63"), "70");
        // edit() holds the row, so the form's save is refused without writing.
        theirs.edit();
        ui.expectMessage("Registro reservado por otro");
        click(t->findChild<QPushButton*>("Btn_enter"));
        EXPECT_TRUE(t->isLoaded());
        EXPECT_EQ(row(1)->currency("DJRETImp"), money("50"));

        // Once the other user stores 60 and releases the row, the form's save is refused again,
        // now with an information icon, and the form stays open.
        theirs.set("DJRETImp", money("60"));
        theirs.update();
        ui.expectMessage("IBDJRETEN fue modificada.");
        click(t->findChild<QPushButton*>("Btn_enter"));
        EXPECT_EQ(lastIcon(), MsgIcon::Information);
        EXPECT_TRUE(t->isLoaded());
        EXPECT_EQ(row(1)->currency("DJRETImp"), money("60"));
        EXPECT_EQ(focused(), box(t, "edtZQA59"));
        // Leaving the agent reads the row again and shows what the other user stored.
        key(box(t, "edtZQA59"), Qt::Key_Tab);
        EXPECT_EQ(box(t, "edtZQA63")->text(), "60.00");
    });
    // Neither write went through, so the number comes back as passed and the totals were never
    // written.
    EXPECT_EQ(nro, 1) << "nothing written: the number comes back as passed";
    EXPECT_EQ(total("DJMReten"), zq::Currency());
}

TEST_F(Retentions, InsertStaysOpenForTheNextRowAndRefusesAUsedNumber) {
    int16_t nro = 2;
    // An insert form stays open after each save. It clears the agent, sets the amount to 0.00 and
    // shows the next number.
    open("INS", nro, [&](TIBDJRETEN* t) {
        EXPECT_EQ(box(t, "edtZQA57")->text(), "2");
        // Columns: agent, branch, certificate number, certificate year, date, amount.
        const char* rows[][6] = {{"RB1", "4", "700", "2016", "01/03/2016", "10"},
                                 {"RB2", "5", "800", "2015", "28/02/2016", "20.25"}};
        int16_t expect = 2;
        for (const auto& r : rows) {
            type(box(t, "edtZQA59"), r[0]);
            type(box(t, "edtZQA244"), r[1]);
            type(box(t, "edtZQA60"), r[2]);
            type(box(t, "edtZQA61"), r[3]);
            type(box(t, "edtZQA62"), r[4]);
            type(box(t, "edtZQA63"), r[5]);
            click(t->findChild<QPushButton*>("Btn_enter"));
            ASSERT_TRUE(t->isLoaded());
            ASSERT_TRUE(row(expect)) << expect;
            EXPECT_EQ(row(expect)->text("DJRETAgente"), r[0]);
            ++expect;
            EXPECT_EQ(box(t, "edtZQA57")->text(), QString::number(expect));
            EXPECT_EQ(box(t, "edtZQA59")->text(), "");
            EXPECT_EQ(box(t, "edtZQA63")->text(), "0.00");
        }
    });
    EXPECT_EQ(nro, 4);
    EXPECT_EQ(row(3)->currency("DJRETImp"), money("20.25"));
    EXPECT_EQ(row(3)->integer("DJRETSuc"), 5);
    // 50 from row 1, plus 10 and 20.25 from the two rows inserted.
    EXPECT_EQ(total("DJMReten"), money("80.25"));

    // A number in use: the message whenever a field is entered (the first
    // box takes the focus at the start), and nothing can be saved.
    nro = 1;
    // Queued before open(), because the form opens with the focus in its first box and that entry
    // already shows the message.
    ui.expectMessage("Ya existe el registro");
    open("INS", nro, [&](TIBDJRETEN* t) {
        EXPECT_TRUE(ui.allAnswered());
        EXPECT_EQ(box(t, "edtZQA63")->text(), "50.00") << "the stored row is shown";
        ui.expectMessage("Ya existe el registro");
        click(box(t, "edtZQA244"));
        EXPECT_TRUE(ui.allAnswered());
        ui.expectMessage("Ya existe el registro");
        click(t->findChild<QPushButton*>("Btn_enter"));
        EXPECT_TRUE(ui.allAnswered());
    });
    EXPECT_EQ(nro, 1);
    // The refused insert added nothing: still rows 1, 2 and 3.
    EXPECT_EQ(d->count("IBDJRETEN", {kCuit}), 3);
}

TEST_F(Retentions, DeleteAsksWithoutTestingTheFieldsAndDisplayRefusesEdits) {
    retention(2, "RB1", 1, "100", 2016, ymd(2016, 3, 11), "5");
    int16_t nro = 1;
    // The delete question comes as the form opens, before any box is tested; No leaves row 1 in
    // place.
    ui.expectMessage("¿Realmente desea eliminar estos datos? ", MsgResult::No);
    open("DLT", nro, [](TIBDJRETEN*) {});
    EXPECT_TRUE(row(1));

    ui.expectMessage("¿Realmente desea eliminar estos datos? ", MsgResult::Yes);
    open("DLT", nro, [](TIBDJRETEN*) {});
    // Row 1 is deleted; the total is now row 2's 5, and the next number after row 2 is 3.
    EXPECT_FALSE(row(1)) << "a certificate that is its own duplicate is deleted";
    EXPECT_EQ(total("DJMReten"), money("5"));
    EXPECT_EQ(nro, 3);

    nro = 2;
    // In display mode every box is read-only or disabled, so typing 9 into each changes nothing.
    open("DSP", nro, [&](TIBDJRETEN* t) {
        for (const char* name : {"edtZQA59", "edtZQA244", "edtZQA60", "edtZQA61", "edtZQA62", "edtZQA63"}) {
            QLineEdit* b = box(t, name);
            EXPECT_TRUE(b->isReadOnly() || !b->isEnabled()) << name;
            click(b);
            // A disabled box takes no focus: the key goes where the focus is, as a person's would.
            keys(b->hasFocus() || !QApplication::focusWidget() ? b : QApplication::focusWidget(), "9");
        }
        EXPECT_EQ(box(t, "edtZQA63")->text(), "5.00");
        click(t->findChild<QPushButton*>("Btn_enter"));
        // The log holds only the two delete questions.
        EXPECT_TRUE(ui.log().size() == 2u) << "no message in display mode";
    });
    EXPECT_EQ(row(2)->currency("DJRETImp"), money("5"));
}

TEST_F(Retentions, FailedWriteKeepsTheFormAndTheTypedValues) {
    // The database refuses this update of IBDJRETEN; the condition is set so the amount typed
    // below triggers it.
    d->failOn("IBDJRETEN", "UPDATE", "NEW.DJRETImp = 990000");
    int16_t nro = 1;
    open("UPD", nro, [&](TIBDJRETEN* t) {
        type(box(t, "edtZQA63"), "99");
        ui.expectMessage("forced failure");
        click(t->findChild<QPushButton*>("Btn_enter"));
        EXPECT_TRUE(t->isLoaded());
        EXPECT_EQ(box(t, "edtZQA63")->text(), "99.00");
        // The failure is reported once, and the typed 99 stays in the box.
        EXPECT_EQ(ui.messages().size(), 1u);
    });
    EXPECT_EQ(nro, 1);
    EXPECT_EQ(row(1)->currency("DJRETImp"), money("50"));
    // The row keeps its 50, and the totals are not touched.
    EXPECT_EQ(total("DJMReten"), zq::Currency()) << "no totals after a failed write";
}

// The row and the declaration's totals go together: a failed total keeps
// the row as it was, changed or deleted, reported once each time.
TEST_F(Retentions, AFailedTotalKeepsTheRowAsItWas) {
    // Every update of the totals table fails.
    d->failOn("IBDJMAE", "UPDATE", "1");
    int16_t nro = 1;
    open("UPD", nro, [&](TIBDJRETEN* t) {
        type(box(t, "edtZQA63"), "99");
        ui.expectMessage("forced failure");
        click(t->findChild<QPushButton*>("Btn_enter"));
        EXPECT_TRUE(t->isLoaded());
        EXPECT_EQ(box(t, "edtZQA63")->text(), "99.00");
    });
    EXPECT_EQ(row(1)->currency("DJRETImp"), money("50"));
    // The delete is confirmed, and its total then fails the same way.
    ui.expectMessage("¿Realmente desea eliminar estos datos? ", MsgResult::Yes).expectMessage("forced failure");
    open("DLT", nro, [](TIBDJRETEN*) {});
    EXPECT_TRUE(row(1));
    // One failure for the update, plus the question and the failure for the delete.
    EXPECT_EQ(ui.messages().size(), 3u);
    EXPECT_EQ(total("DJMReten"), zq::Currency());
    // No transaction is left open after either failure.
    EXPECT_EQ(d->db().transactionLevel(), 0);
}

TEST_F(Retentions, RegisteredForTheDeductionsPanel) {
    withholdings::registerForms();
    // The same arguments the deductions panel passes: mode, the declaration's key and the row
    // number.
    std::vector<zq::Value> a{QStringLiteral("UPD"), kCuit, kYear, kMonth, int16_t(0), int16_t(1)};
    zqtest::later([&] {
        auto* t = zq::FormSlot<TIBDJRETEN>::current();
        ASSERT_TRUE(t && t->isLoaded());
        type(box(t, "edtZQA63"), "51");
        click(t->findChild<QPushButton*>("Btn_enter"));
    });
    zq::openForm(QStringLiteral("TIBDJRETEN"), a);
    // The number slot receives the next number after row 1, while the mode slot is left as passed.
    EXPECT_EQ(a[5].toInteger(), 2);
    EXPECT_EQ(a[0].toText(), "UPD");
    EXPECT_EQ(row(1)->currency("DJRETImp"), money("51"));
    zq::unregisterForm(QStringLiteral("TIBDJRETEN"));
}
