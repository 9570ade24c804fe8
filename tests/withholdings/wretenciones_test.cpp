// The quick entry of retentions, driven through its widgets and opened as
// the deductions panel opens it.

#include "runtime/forms/registry.h"
#include "tests/withholdings/quickentry_driver.h"
#include "withholdings/wretenciones.h"

using namespace whpanel;

namespace {

// Drives the retention quick entry through its widgets, opened as the deductions panel opens it,
// with false where the perception entry passes true. SetUp stores two RB agents and one PB agent:
// one open since 2010 with a CUIT, one limited to May 2015, and a perception agent that must be
// refused. valid() gives a retention that passes in 2015-06, and with() alters one of its boxes.
// attempt() opens a fresh form, scripts the expected messages, fills, saves and returns only what
// was shown. Tests compare the messages in order and count stored IBDJRETEN rows for the taxpayer.
const QString kEmptyAgent = QStringLiteral("Ingrese Agente de Retención");
const QString kNotAgent = QStringLiteral("No es Agente de Retención");
const QString kNoCert = QStringLiteral("Ingrese Nº de Constancia!");
const QString kCertYear = QStringLiteral("Año de Constancia incorrecto!");
const QString kDuplicate = QStringLiteral("NºConstancia ya cargado");
const QString kDateYear = QStringLiteral("Año de Fecha Constancia incorrecto!");
const QString kAmount = QStringLiteral("Importe incorrecto!");
const QString kNoDate = QStringLiteral("Ingrese Fecha de Constancia!");
const QString kBeforeAgent = QStringLiteral("Fecha de Constancia Anterior a Fecha Inicio del Agente");
const QString kAfterAgent = QStringLiteral("Fecha de Constancia Posterior a Fecha Cierre del Agente");
const QString kAfterPeriod = QStringLiteral("Fecha de Constancia posterior a Periodo");
const QString kBeforeStart = QStringLiteral("Fecha de Constancia Anterior a Fecha de Inicio");
const QString kTwelve = QStringLiteral("Fecha de Constancia Exede los 12 meses de validez. Res. 2875/2013");
const QString kNoSave = QStringLiteral("No Graba!");

using Boxes = std::vector<std::pair<const char*, QString>>;

class QuickRetentions : public QuickEntryTest {
protected:
    void SetUp() override {
        QuickEntryTest::SetUp();
        // Starts long before any tested date. Its CUIT is shown formatted as 30-11111111-8.
        addAgent("R-001", "RB", "AGENTE RETENEDOR", ymd(2010, 1, 1), std::nullopt, 30111111118LL);
        // Closed on 2015-05-31, so a June date fails kAfterAgent.
        addAgent("R-002", "RB", "AGENTE DE MAYO", ymd(2015, 5, 1), ymd(2015, 5, 31));
        addAgent("P-001", "PB", "AGENTE PERCEPTOR");
    }
    Back once(const std::function<void(WRETENCIONES*)>& session) {
        return QuickEntryTest::once<WRETENCIONES>(QStringLiteral("WRETENCIONES"), false, session);
    }
    // A retention that passes every check in the period 2015-06.
    static Boxes valid() {
        return {{"edtZQVDjretagente", "R-001"}, {"edtZQVDjretsuc", "1"},         {"edtZQVDjretncons", "123"},
                {"edtZQVDjretacons", "2015"},   {"edtZQVDjretfec", "10/06/2015"}, {"edtZQVDjretimp", "100.50"}};
    }
    // Unlike the perception helper, this only replaces a box already in the list; a name not found
    // is ignored.
    static Boxes with(Boxes b, const char* box, const QString& text) {
        for (auto& [name, t] : b)
            if (qstrcmp(name, box) == 0) t = text;
        return b;
    }
    static void save(WRETENCIONES* p) { click(child<QPushButton>(p, "Btn_enter")); }
    int stored() { return d->count("IBDJRETEN", {Value(cuitArg)}); }
    // Saves `boxes` in a fresh panel with `messages` scripted; returns what was shown.
    QStringList attempt(const Boxes& boxes, const QStringList& messages) {
        const size_t before = ui.messages().size();
        expectMessages(messages);
        once([&](WRETENCIONES* p) {
            fill(p, boxes);
            save(p);
        });
        return shown(before);
    }
};

TEST_F(QuickRetentions, SavingEmptyShowsEveryFailingCheckInOrder) {
    struct Case {
        bool start, due;
    };
    // Each case is combined with a taxpayer start and a due date in every way, on a fresh
    // database.
    for (const Case c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
        SCOPED_TRACE(QStringLiteral("start %1 due %2").arg(c.start).arg(c.due).toStdString());
        freshDb();
        if (c.start) addTaxpayer(20123456786LL, ymd(2001, 1, 1));
        // An empty Date means no due date, and the twelve-month message is then absent.
        due = c.due ? ymd(2015, 7, 15) : Date();
        // The six checks of an empty form in their fixed order. The start and twelve-month checks
        // follow only when their data exists.
        QStringList expected{kEmptyAgent, kNoCert, kCertYear, kDateYear, kAmount, kNoDate};
        if (c.start) expected << kBeforeStart;
        if (c.due) expected << kTwelve;
        expected << kNoSave;
        expectMessages(expected);
        const size_t before = ui.messages().size();
        once([&](WRETENCIONES* p) {
            EXPECT_EQ(p->windowTitle(), "Carga de Retenciones");
            EXPECT_EQ(focused(), "edtZQVDjretagente");
            save(p);
        });
        EXPECT_EQ(shown(before), expected);
        // The closing kNoSave is shown with the information icon.
        EXPECT_EQ(ui.messages().back().icon, MsgIcon::Information);
        EXPECT_EQ(stored(), 0);
    }
}

TEST_F(QuickRetentions, EachCheckFailsAlone) {
    // The taxpayer starts on 2015-06-05, so 05/06/2015 passes and 04/06/2015 fails kBeforeStart.
    addTaxpayer(20123456786LL, ymd(2015, 6, 5));
    struct Case {
        const char* box;
        const char* text;
        QStringList messages;  // before "No Graba!"; empty: stored
    };
    const std::vector<Case> cases = {
        {"edtZQVDjretncons", "0", {kNoCert}},
        {"edtZQVDjretacons", "1996", {kCertYear}},
        {"edtZQVDjretacons", "1997", {}},
        {"edtZQVDjretacons", "2016", {}},
        {"edtZQVDjretacons", "2017", {kCertYear}},  // above the clock's year
        {"edtZQVDjretfec", "31/12/1996", {kDateYear, kBeforeAgent, kBeforeStart, kTwelve}},
        {"edtZQVDjretimp", "0", {kAmount}},
        {"edtZQVDjretimp", "-5", {}},
        {"edtZQVDjretagente", "R-002", {kAfterAgent}},
        {"edtZQVDjretfec", "01/07/2015", {kAfterPeriod, kTwelve}},
        {"edtZQVDjretfec", "05/06/2015", {}},
        {"edtZQVDjretfec", "04/06/2015", {kBeforeStart}},
    };
    int saved = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.box) + " " + c.text);
        QStringList expected = c.messages;
        if (!expected.isEmpty()) expected << kNoSave;
        // Each case its own certificate number, so that none is a duplicate of another.
        Boxes b = with(valid(), "edtZQVDjretncons", QString::number(1000 + saved + static_cast<int>(&c - &cases[0])));
        EXPECT_EQ(attempt(with(b, c.box, QString::fromLatin1(c.text)), expected), expected);
        if (c.messages.isEmpty()) ++saved;
        EXPECT_EQ(stored(), saved);
    }
    // The agent's start.
    d->insert("AGENTES", {{"AGAgente", QStringLiteral("R-003")}, {"AGGrupo", QStringLiteral("RB")},
                          {"AGFecIni", ymd(2015, 6, 20)}});
    EXPECT_EQ(attempt(with(valid(), "edtZQVDjretagente", "R-003"), {kBeforeAgent, kNoSave}),
              (QStringList{kBeforeAgent, kNoSave}));
}

TEST_F(QuickRetentions, CertificateYearAgainstTheClockAlsoFrom2040) {
    // With the clock in 2040, the upper bound on the certificate year moves with it.
    ui.setNow(QDateTime(QDate(2040, 1, 2), QTime(9, 0)));
    EXPECT_EQ(attempt(with(valid(), "edtZQVDjretacons", "2040"), {}), QStringList{});
    // The certificate number changes to 9, so the refusal comes only from the year 2041 and not
    // from a duplicate of the row just stored.
    EXPECT_EQ(attempt(with(with(valid(), "edtZQVDjretacons", "2041"), "edtZQVDjretncons", "9"), {kCertYear, kNoSave}),
              (QStringList{kCertYear, kNoSave}));
    EXPECT_EQ(stored(), 1);
}

TEST_F(QuickRetentions, TwelveMonthWindowEndsOnTheLastDayOfTheMonth) {
    struct Case {
        int16_t year, month;
        const char* date;
        bool passes;
    };
    // The window opens one year before the last day of the period. For 2015-06 that is 30/06/2014;
    // for 2016-02, which ends on the 29th, it is 28/02/2015.
    const std::vector<Case> cases = {
        {2015, 6, "30/06/2014", true},  {2015, 6, "29/06/2014", false}, {2015, 6, "30/06/2015", true},
        {2016, 2, "29/02/2016", true},  {2016, 2, "28/02/2015", true},  {2016, 2, "27/02/2015", false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.date);
        year = c.year;
        month = c.month;
        due = ymd(2000, 1, 1);  // the agent's month end replaces it
        const QStringList expected = c.passes ? QStringList{} : QStringList{kTwelve, kNoSave};
        // ++n gives each case its own certificate number.
        Boxes b = with(with(valid(), "edtZQVDjretfec", QString::fromLatin1(c.date)), "edtZQVDjretncons", QString::number(++n));
        EXPECT_EQ(attempt(b, expected), expected);
    }
}

TEST_F(QuickRetentions, DuplicateCertificateBySequenceAndMonth) {
    // Stores certificate 123 of 2015 for R-001 branch 1 in month m of 2015 under sequence seq.
    auto stored = [&](int16_t m, int16_t seq) {
        d->insert("IBDJRETEN", {{"IbCuit", cuitArg}, {"DJMAno", int16_t(2015)}, {"DJMMes", m}, {"DJMSec", seq},
                                {"DJRETNro", int16_t(1)}, {"DJRETAgente", QStringLiteral("R-001")},
                                {"DJRETSuc", int16_t(1)}, {"DJRETNCons", Currency::fromInt(123)},
                                {"DJRETACons", int16_t(2015)}});
    };
    stored(6, 0);
    sequence = 1;
    // Passes because the entry saves under sequence 1 while the stored row is under 0.
    EXPECT_EQ(attempt(valid(), {}), QStringList{}) << "the same month under sequence 0";
    sequence = 0;
    EXPECT_EQ(attempt(valid(), {kDuplicate, kNoSave}), (QStringList{kDuplicate, kNoSave})) << "the same sequence";
    freshDb();
    addAgent("R-001", "RB", "AGENTE RETENEDOR", ymd(2010, 1, 1));
    stored(5, 0);
    sequence = 1;
    // A May row blocks a June entry, so other months of the year are searched.
    EXPECT_EQ(attempt(valid(), {kDuplicate, kNoSave}), (QStringList{kDuplicate, kNoSave})) << "another month";
    // A year of 1997 is not searched for.
    d->insert("IBDJRETEN", {{"IbCuit", cuitArg}, {"DJMAno", int16_t(2015)}, {"DJMMes", int16_t(5)}, {"DJMSec", int16_t(0)},
                            {"DJRETNro", int16_t(2)}, {"DJRETAgente", QStringLiteral("R-001")}, {"DJRETSuc", int16_t(1)},
                            {"DJRETNCons", Currency::fromInt(123)}, {"DJRETACons", int16_t(1997)}});
    // Both rows carry certificate 123, yet a 1997 entry is stored, so the duplicate search skips
    // that year.
    EXPECT_EQ(attempt(with(valid(), "edtZQVDjretacons", "1997"), {}), QStringList{});
}

TEST_F(QuickRetentions, AgentTestOnLeavingTheBoxAndThePrompt) {
    int prompts = 0;
    std::vector<Value> promptArgs;
    QString choice;
    // Records each prompt call and, when choice is set, answers it through the first argument.
    registerForm(QStringLiteral("WTABLAAGENTE"), [&](std::vector<Value>& a) {
        ++prompts;
        promptArgs = a;
        if (!choice.isEmpty()) a[0] = choice;
        return int16_t(0);
    });
    ui.expectMessage(kNotAgent);
    // The save on an empty box fails both agent checks, then the rest of the empty-form list.
    // kBeforeStart is absent because no taxpayer start is stored.
    expectMessages({kEmptyAgent, kNotAgent, kNoCert, kCertYear, kDateYear, kAmount, kNoDate, kTwelve, kNoSave});
    once([&](WRETENCIONES* p) {
        QLineEdit* agent = child<QLineEdit>(p, "edtZQVDjretagente");
        // The box empties and keeps the focus, showing the single kNotAgent set up above.
        type(agent, "p-001");  // a perception agent, typed in lower case
        EXPECT_EQ(agent->text(), "");
        EXPECT_EQ(focused(), "edtZQVDjretagente");
        EXPECT_EQ(ui.messages().back().icon, MsgIcon::Information);
        save(p);
        // The lower-case code is stored upper-cased, and the agent's name and CUIT are filled in.
        type(agent, "r-001");
        EXPECT_EQ(agent->text(), "R-001");
        EXPECT_EQ(focused(), "edtZQVDjretsuc") << "a passing agent moves the focus to the branch";
        EXPECT_EQ(text(p, "edtZQA117"), "AGENTE RETENEDOR");
        EXPECT_EQ(text(p, "edtZQA116"), "30-11111111-8");
        // The reference date is the last day of the period 2015-06.
        EXPECT_EQ(p->referenceDate(), ymd(2015, 6, 30));
        // The prompt opens on the code in the box; closed without a choice the box stays.
        click(child<QPushButton>(p, "Consulta01"));
        EXPECT_EQ(prompts, 1);
        EXPECT_EQ(promptArgs.at(0).toText(), "R-001");
        EXPECT_EQ(promptArgs.at(1).toInteger(), 1);
        // Both numeric arguments are 1 here, where the perception prompt receives 2 in the third.
        EXPECT_EQ(promptArgs.at(2).toInteger(), 1);
        EXPECT_EQ(agent->text(), "R-001");
        EXPECT_EQ(focused(), "edtZQVDjretagente");
        choice = QStringLiteral("R-002");
        // The TraeAge menu opens the prompt again, and this time the answer replaces the agent and
        // reloads the name.
        p->ZQDspMnu(QStringLiteral("TraeAge"));
        EXPECT_EQ(agent->text(), "R-002");
        EXPECT_EQ(text(p, "edtZQA117"), "AGENTE DE MAYO");
        // Enter in the agent box loads the agent and moves on; the agent test runs as the box is left.
        click(agent);
        // Selects the whole text and deletes it, so that only R-001 is typed into the box.
        key(agent, Qt::Key_End);
        key(agent, Qt::Key_Home, Qt::ShiftModifier);
        key(agent, Qt::Key_Delete);
        keys(agent, "R-001");
        key(agent, Qt::Key_Return);
        EXPECT_EQ(text(p, "edtZQA117"), "AGENTE RETENEDOR");
        // The focus move takes effect only after the event loop runs.
        pump();
        EXPECT_EQ(focused(), "edtZQVDjretsuc");
    });
    unregisterForm(QStringLiteral("WTABLAAGENTE"));
}

TEST_F(QuickRetentions, SaveStoresTheRowRecomputesTotalsAndClearsForTheNext) {
    // A declaration of 1000 for sequence 0, which the totals recompute from.
    addDeclaration(0, "1000");
    auto backs = loop<WRETENCIONES>(
        QStringLiteral("WRETENCIONES"), false,
        {[&](WRETENCIONES* p) {
             EXPECT_EQ(text(p, "edtZQVDjretnro"), "1");
             fill(p, valid());
             save(p);
             EXPECT_EQ(text(p, "edtZQVDjretnro"), "2");
             EXPECT_EQ(text(p, "edtZQVDjretimp"), "0.00");
             EXPECT_EQ(text(p, "edtZQVDjretfec"), "");
             for (const char* kept : {"edtZQVDjretagente", "edtZQVDjretsuc", "edtZQVDjretncons", "edtZQVDjretacons"})
                 EXPECT_FALSE(text(p, kept).isEmpty()) << kept;
             // The agent, branch and certificate stay for the next entry, and the focus goes to
             // the certificate number.
             EXPECT_EQ(focused(), "edtZQVDjretncons");
             EXPECT_EQ(masterAmount(0, "DJMReten"), decltest::money("100.50"));
             // 1000 - 100.50 = 899.50.
             EXPECT_EQ(masterAmount(0, "DJMTotal"), decltest::money("899.50"));
             // The next one: another certificate, a negative amount.
             fill(p, {{"edtZQVDjretncons", "124"}, {"edtZQVDjretfec", "11/06/2015"}, {"edtZQVDjretimp", "-0.50"}});
             save(p);
             EXPECT_EQ(text(p, "edtZQVDjretnro"), "3");
             // 100.50 - 0.50 = 100, so a negative amount lowers the retention total.
             EXPECT_EQ(masterAmount(0, "DJMReten"), decltest::money("100"));
             focusKey(Qt::Key_Escape);  // closed without the leave flag: opened again
         },
         [&](WRETENCIONES* p) {
             EXPECT_EQ(text(p, "edtZQVDjretnro"), "3") << "a fresh number";
             EXPECT_EQ(text(p, "edtZQVDjretagente"), "") << "an empty panel";
             // Closing the subwindow also returns leave 0, and the form opens again.
             p->subWindow()->close();
         },
         [&](WRETENCIONES* p) { click(child<QPushButton>(p, "Btn_cancel1")); },
         [&](WRETENCIONES*) { ADD_FAILURE() << "opened again after Salir"; }});
    ASSERT_EQ(backs.size(), 3u);
    EXPECT_EQ(backs[0].leave, 0);
    EXPECT_EQ(backs[0].number, 3) << "the next free number after the last save";
    EXPECT_EQ(backs[1].leave, 0);
    EXPECT_EQ(backs[1].number, 3) << "as passed";
    EXPECT_EQ(backs[2].leave, 1);
    auto row = d->find("IBDJRETEN", {Value(cuitArg), Value(year), Value(month), Value(int16_t(0)), Value(int16_t(1))});
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->text("DJRETAgente"), "R-001");
    EXPECT_EQ(row->integer("DJRETSuc"), 1);
    EXPECT_EQ(row->currency("DJRETNCons"), Currency::fromInt(123));
    EXPECT_EQ(row->integer("DJRETACons"), 2015);
    EXPECT_EQ(row->date("DJRETFec"), ymd(2015, 6, 10));
    EXPECT_EQ(row->currency("DJRETImp"), decltest::money("100.50"));
}

TEST_F(QuickRetentions, FailedInsertKeepsTheEntryAndTheNumber) {
    addDeclaration(0, "1000");
    // Makes the INSERT into IBDJRETEN fail, which shows the single "forced failure" message.
    d->failOn("IBDJRETEN", "INSERT", "1");
    ui.expectMessage("forced failure");
    auto back = once([&](WRETENCIONES* p) {
        fill(p, valid());
        save(p);
        EXPECT_EQ(text(p, "edtZQVDjretnro"), "1");
        EXPECT_EQ(text(p, "edtZQVDjretimp"), "100.50");
        EXPECT_EQ(text(p, "edtZQVDjretfec"), "10/06/2015");
        // The failed save leaves the number and every box as entered.
        EXPECT_EQ(text(p, "edtZQVDjretncons"), "123");
    });
    EXPECT_EQ(ui.messages().size(), 1u) << "one message, nothing after it";
    EXPECT_EQ(stored(), 0);
    EXPECT_EQ(back.number, 1);
    // The totals were never recomputed after the failure.
    EXPECT_EQ(masterAmount(0, "DJMTotal"), Currency()) << "no totals ran";
}

TEST_F(QuickRetentions, UnreadableDateIsRefusedOnLeavingTheBox) {
    ui.expectMessage("Fecha inválida");
    once([&](WRETENCIONES* p) {
        // 31 February is not a date, so it is refused as soon as the box is left.
        type(child<QLineEdit>(p, "edtZQVDjretfec"), "31/02/2015");
        EXPECT_EQ(ui.messages().back().title, "Retenciones");
        // This message has no icon, unlike the information icon of the check messages.
        EXPECT_EQ(ui.messages().back().icon, MsgIcon::None);
        EXPECT_EQ(focused(), "edtZQVDjretfec");
    });
}

}  // namespace
