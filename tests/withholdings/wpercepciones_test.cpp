// The quick entry of perceptions, driven through its widgets and opened as
// the deductions panel opens it: what differs from the retentions (type,
// service agents, its own checks and their order, the duplicate search).

#include "runtime/forms/registry.h"
#include "tests/withholdings/quickentry_driver.h"
#include "withholdings/wpercepciones.h"

#include <QComboBox>

using namespace whpanel;

namespace {

// Drives the perception quick entry through its widgets, opened as the deductions panel opens it,
// and checks where it differs from the retention entry. SetUp fixes the period at 2015-03 with a
// due date of 2015-04-15 and stores six agents: five in group PB, which pass, and one in RB, which
// is refused. Every session goes through once(). attempt() scripts the expected messages, enters
// an Entry, presses save and returns only the messages shown since it began, so messages from
// earlier sessions never leak into a case.
const QString kEmptyAgent = QStringLiteral("Ingrese Agente de Percepción");
const QString kNotAgent = QStringLiteral("No es Agente de Percepción");
const QString kNoType = QStringLiteral("Seleccione Tipo Comprobante");
const QString kNoDate = QStringLiteral("Ingrese Fecha de Comprobante");
const QString kDateYear = QStringLiteral("Fecha de Comprobante Incorrecta");
const QString kTwelve = QStringLiteral("Fecha de Constancia Percepción Exede los 12 meses de validez. Res. 2875/2013");
const QString kPeriod = QStringLiteral("Fecha de Comprobante no válida para este Período. Res. 2871/2013");
const QString kAmount = QStringLiteral("Importe Incorrecto");
const QString kNoInvoice = QStringLiteral("Ingrese Nº de Factura");
const QString kNoCert = QStringLiteral("Ingrese Nº de Constancia");
const QString kNoCertYear = QStringLiteral("Ingrese Año de Constancia");
const QString kCertYear = QStringLiteral("Año de Constancia incorrecto");
const QString kBeforeAgent = QStringLiteral("Fecha de Comprobante Anterior a Fecha Inicio del Agente");
const QString kAfterAgent = QStringLiteral("Fecha de Constancia Posterior a Fecha Cierre del Agente");
const QString kBeforeStart = QStringLiteral("Fecha de Comprobante Anterior a Fecha de Inicio");
const QString kDuplicate = QStringLiteral("NºComprobante ya cargado");
const QString kNoSave = QStringLiteral("No Graba!");

// The five number boxes whose lock follows the type. Con Constancia leaves the first two open, De
// Proveedor the two invoice boxes, and De Servicio those plus the last one.
const char* const kNcons = "edtZQVDjperncons";
const char* const kAcons = "edtZQVDjperacons";
const char* const kFact1 = "edtZQVDjperfact1";
const char* const kFact2 = "edtZQVDjperfact2";
const char* const kNserv = "edtZQVDjpernserv";

using Boxes = std::vector<std::pair<const char*, QString>>;

class QuickPerceptions : public QuickEntryTest {
protected:
    void SetUp() override {
        QuickEntryTest::SetUp();
        // ChecksInTheirOrder depends on this period. A date of 15/04/2015 falls after it, and the
        // twelve-month window opens on 31/03/2014.
        year = 2015;
        month = 3;
        due = ymd(2015, 4, 15);
        addAgents();
    }
    void addAgents() {
        addAgent("P-001", "PB", "PERCEPTOR UNO");
        // Closed on 2015-02-28, so the default March date is refused with kAfterAgent.
        addAgent("P-002", "PB", "PERCEPTOR CERRADO", std::nullopt, ymd(2015, 2, 28));
        // Starts on 2015-03-20, so the default date 15/03/2015 is refused with kBeforeAgent.
        addAgent("P-003", "PB", "PERCEPTOR NUEVO", ymd(2015, 3, 20));
        // P-106 and P-045 are the codes that force De Servicio.
        addAgent("P-106", "PB", "SERVICIOS 106");
        addAgent("P-045", "PB", "SERVICIOS 045");
        // Group RB, so the perception entry refuses it as not an agent of perception.
        addAgent("R-001", "RB", "RETENEDOR");
    }
    Back once(const std::function<void(WPERCEPCIONES*)>& session) {
        // The form is opened with true here; the retention fixture passes false.
        return QuickEntryTest::once<WPERCEPCIONES>(QStringLiteral("WPERCEPCIONES"), true, session);
    }
    static QComboBox* types(WPERCEPCIONES* p) { return child<QComboBox>(p, "cmbZQVDjpertipo"); }
    // The user opens the list of types, clicks one and moves on.
    static void choose(WPERCEPCIONES* p, const QString& text) {
        QComboBox* c = types(p);
        // findText gives -1 when the text is not in the list. The ASSERT then stops only this
        // helper, and the test goes on.
        int i = c->findText(text);
        ASSERT_GE(i, 0);
        click(c);
        ASSERT_TRUE(c->view()->isVisible()) << "the click opens the list";
        clickCell(c->view(), i, 0);
        EXPECT_EQ(c->currentIndex(), i);
        // Tab leaves the list the way a user would after picking.
        key(c, Qt::Key_Tab);
    }
    static void save(WPERCEPCIONES* p) { click(child<QPushButton>(p, "Btn_enter")); }
    static bool locked(WPERCEPCIONES* p, const char* box) { return child<QLineEdit>(p, box)->isReadOnly(); }
    int stored() { return d->count("IBDJPERCEP", {Value(cuitArg)}); }

    // An invoice of a supplier that passes every check in the period 2015-03.
    struct Entry {
        QString agent = QStringLiteral("P-001");
        QString type = QStringLiteral("De Proveedor");
        Boxes boxes = {{"edtZQVDjperfecha", "15/03/2015"}, {kFact1, "1"}, {kFact2, "123"}, {"edtZQVDjperimp", "50.00"}};
    };
    // Replaces the text of a box already in the list, or appends the box if it is absent. For
    // example, with(base, kNcons, "5") appends, because base has no kNcons. The Entry is taken by
    // value, so the caller's copy stays unchanged.
    static Entry with(Entry e, const char* box, const QString& text) {
        bool found = false;
        for (auto& [name, t] : e.boxes)
            if (qstrcmp(name, box) == 0) {
                t = text;
                found = true;
            }
        if (!found) e.boxes.push_back({box, text});
        return e;
    }
    // The order matters. The agent can force the type, and choosing a type zeroes and locks the
    // boxes it does not use, so boxes filled before the choice could be lost. An empty type skips
    // the choice.
    static void enter(WPERCEPCIONES* p, const Entry& e) {
        type(child<QLineEdit>(p, "edtZQVDjperagente"), e.agent);
        if (!e.type.isEmpty()) choose(p, e.type);
        fill(p, e.boxes);
    }
    QStringList attempt(const Entry& e, const QStringList& messages) {
        // Taken before this session's messages, so that shown(before) returns only what this
        // attempt displayed.
        const size_t before = ui.messages().size();
        expectMessages(messages);
        once([&](WPERCEPCIONES* p) {
            enter(p, e);
            save(p);
        });
        return shown(before);
    }
};

TEST_F(QuickPerceptions, ServiceAgentsForceDeServicioUntilAnotherAgentPassesAndATypeIsPicked) {
    // The lower-case code with trailing blanks must behave exactly like P-106.
    for (const char* code : {"P-106", "P-045", "p-106  "}) {
        SCOPED_TRACE(code);
        once([&](WPERCEPCIONES* p) {
            EXPECT_EQ(p->windowTitle(), "Carga de Percepciones");
            // Certificate boxes are filled first, so the zeros checked below prove that the
            // service agent cleared them.
            fill(p, {{kNcons, "77"}, {kAcons, "2015"}});
            type(child<QLineEdit>(p, "edtZQVDjperagente"), QString::fromLatin1(code));
            // Type codes as the tests use them: 1 Con Constancia, 2 De Proveedor (the stored
            // DJPERTipo below), 3 De Servicio.
            EXPECT_EQ(p->documentType(), 3);
            EXPECT_EQ(types(p)->currentText(), "De Servicio");
            EXPECT_FALSE(types(p)->isEnabled());
            EXPECT_TRUE(locked(p, kNcons) && locked(p, kAcons));
            EXPECT_FALSE(locked(p, kFact1) || locked(p, kFact2) || locked(p, kNserv));
            EXPECT_EQ(text(p, kNcons), "0");
            EXPECT_EQ(text(p, kAcons), "0");
            EXPECT_EQ(focused(), "edtZQVDjperfecha");
            // Another agent that passes opens the type list again; the type stays until one is picked.
            type(child<QLineEdit>(p, "edtZQVDjperagente"), "P-001");
            EXPECT_TRUE(types(p)->isEnabled());
            // The list is enabled again, but the forced type stays until the user picks one.
            EXPECT_EQ(p->documentType(), 3);
            EXPECT_TRUE(locked(p, kNcons));
            choose(p, "Con Constancia");
            EXPECT_EQ(p->documentType(), 1);
            EXPECT_FALSE(locked(p, kNcons));
        });
    }
}

TEST_F(QuickPerceptions, PickingATypeClearsAndLocksTheNumbersItDoesNotUse) {
    struct Case {
        const char* type;
        std::vector<const char*> open, closed;
    };
    const std::vector<Case> cases = {
        {"Con Constancia", {kNcons, kAcons}, {kFact1, kFact2, kNserv}},
        {"De Proveedor", {kFact1, kFact2}, {kNcons, kAcons, kNserv}},
        {"De Servicio", {kFact1, kFact2, kNserv}, {kNcons, kAcons}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        once([&](WPERCEPCIONES* p) {
            // All five boxes start non-zero, so a "0" afterwards can only come from the type's
            // clearing.
            fill(p, {{kNcons, "11"}, {kAcons, "2015"}, {kFact1, "22"}, {kFact2, "33"}, {kNserv, "44"}});
            choose(p, QString::fromLatin1(c.type));
            for (const char* b : c.open) {
                EXPECT_FALSE(locked(p, b)) << b;
                EXPECT_NE(text(p, b), "0") << b;
            }
            for (const char* b : c.closed) {
                EXPECT_TRUE(locked(p, b)) << b;
                EXPECT_EQ(text(p, b), "0") << b;
            }
        });
    }
}

TEST_F(QuickPerceptions, NoTypeChosenIsRefusedAndClearsTheNumbersWithoutADuplicateSearch) {
    // An identical row stored in another month would be a duplicate of any type.
    d->insert("IBDJPERCEP", {{"IbCuit", cuitArg}, {"DJMAno", int16_t(2015)}, {"DJMMes", int16_t(2)}, {"DJMSec", int16_t(0)},
                             {"DJPERNro", int16_t(1)}, {"DJPERAgente", QStringLiteral("P-001")}});
    // With no type, only the type check and the certificate-year check (2017) fail. There is no
    // duplicate message, although the stored row matches the agent and month.
    expectMessages({kNoType, kCertYear, kNoSave});
    const size_t before = ui.messages().size();
    once([&](WPERCEPCIONES* p) {
        Entry e;
        e.type.clear();
        e.boxes = {{"edtZQVDjperfecha", "15/03/2015"}, {kNcons, "5"}, {kAcons, "2017"}, {kNserv, "9"}, {"edtZQVDjperimp", "1"}};
        enter(p, e);
        save(p);
        // The refusal zeroes the number boxes. The amount keeps its value, shown with two
        // decimals.
        for (const char* b : {kNcons, kAcons, kNserv}) EXPECT_EQ(text(p, b), "0") << b;
        EXPECT_EQ(text(p, "edtZQVDjperimp"), "1.00");
    });
    EXPECT_EQ(shown(before), (QStringList{kNoType, kCertYear, kNoSave}));
}

TEST_F(QuickPerceptions, ChecksInTheirOrder) {
    // The taxpayer starts on 2015-03-12, so 11/03/2015 fails kBeforeStart while the default
    // 15/03/2015 passes.
    addTaxpayer(20123456786LL, ymd(2015, 3, 12));
    struct Case {
        const char* what;
        Entry entry;
        QStringList messages;  // before "No Graba!"; empty: stored
    };
    Entry base;
    Entry certificate;
    certificate.type = QStringLiteral("Con Constancia");
    // A certificate entry that passes on its own and is stored as the third saved case.
    certificate.boxes = {{"edtZQVDjperfecha", "15/03/2015"}, {kNcons, "900"}, {kAcons, "2015"}, {"edtZQVDjperimp", "5"}};
    // Only the agent differs from base, so each refusal comes from the agent's dates alone.
    Entry p002 = base, p003 = base;
    p002.agent = QStringLiteral("P-002");
    p003.agent = QStringLiteral("P-003");
    const std::vector<Case> cases = {
        {"invoice 1-0", with(base, kFact2, "0"), {kNoInvoice}},
        {"invoice 0-123", with(with(base, kFact1, "0"), kFact2, "124"), {}},
        {"after the period", with(base, "edtZQVDjperfecha", "15/04/2015"), {kTwelve, kPeriod}},
        {"a year back", with(with(base, "edtZQVDjperfecha", "15/04/2014"), kFact2, "125"), {kBeforeStart}},
        {"window start", with(with(base, "edtZQVDjperfecha", "31/03/2014"), kFact2, "126"), {kBeforeStart}},
        {"before the window", with(base, "edtZQVDjperfecha", "30/03/2014"), {kTwelve, kBeforeStart}},
        {"1996", with(base, "edtZQVDjperfecha", "10/10/1996"), {kDateYear, kTwelve, kBeforeStart}},
        {"no date", with(base, "edtZQVDjperfecha", ""), {kNoDate, kDateYear, kTwelve, kBeforeStart}},
        {"amount 0", with(base, "edtZQVDjperimp", "0"), {kAmount}},
        {"negative amount", with(with(base, "edtZQVDjperimp", "-3"), kFact2, "127"), {}},
        {"certificate 0", with(certificate, kNcons, "0"), {kNoCert}},
        {"certificate 1996", with(certificate, kAcons, "1996"), {kNoCertYear}},
        {"certificate ahead", with(certificate, kAcons, "2017"), {kCertYear}},
        {"certificate", certificate, {}},
        {"agent closed", p002, {kAfterAgent}},
        {"agent not started", p003, {kBeforeAgent}},
        {"before the taxpayer", with(base, "edtZQVDjperfecha", "11/03/2015"), {kBeforeStart}},
    };
    int saved = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList expected = c.messages;
        // Any refusal ends with kNoSave. An empty list means the row was stored.
        if (!expected.isEmpty()) expected << kNoSave;
        EXPECT_EQ(attempt(c.entry, expected), expected);
        if (c.messages.isEmpty()) ++saved;
        // Stored rows grow by exactly one per passing case: "invoice 0-123", "negative amount" and
        // "certificate", in that order.
        EXPECT_EQ(stored(), saved);
    }
}

TEST_F(QuickPerceptions, DuplicateInvoiceBySequenceAndMonth) {
    // Stores invoice 1-123 of type 2 for agent P-001 in month m of 2015 under sequence seq,
    // matching the default Entry.
    auto storedIn = [&](int16_t m, int16_t seq) {
        d->insert("IBDJPERCEP", {{"IbCuit", cuitArg}, {"DJMAno", int16_t(2015)}, {"DJMMes", m}, {"DJMSec", seq},
                                 {"DJPERNro", int16_t(1)}, {"DJPERAgente", QStringLiteral("P-001")},
                                 {"DJPERTipo", int16_t(2)}, {"DJPERFact1", int16_t(1)}, {"DJPERFact2", int32_t(123)}});
    };
    storedIn(3, 0);
    // The same month, but under sequence 0 while the entry saves under 1, so no duplicate is
    // found.
    sequence = 1;
    EXPECT_EQ(attempt(Entry{}, {}), QStringList{}) << "the same month under another sequence";
    // freshDb also removes the agents, so they are stored again before the next attempt.
    freshDb();
    addAgents();
    storedIn(2, 0);
    // A February row blocks a March entry under sequence 0, so the search covers other months of
    // the year.
    EXPECT_EQ(attempt(Entry{}, {kDuplicate, kNoSave}), (QStringList{kDuplicate, kNoSave})) << "another month";
}

TEST_F(QuickPerceptions, SaveStoresRecomputesTotalsAndFocusesTheDate) {
    addDeclaration(0, "1000");
    // Answers the agent prompt. It checks that the third argument is 2 and puts P-001 into the
    // first argument, which the form then loads.
    registerForm(QStringLiteral("WTABLAAGENTE"), [](std::vector<Value>& a) {
        EXPECT_EQ(a.at(2).toInteger(), 2) << "the perception agents";
        a[0] = QStringLiteral("P-001");
        return int16_t(0);
    });
    auto backs = loop<WPERCEPCIONES>(
        QStringLiteral("WPERCEPCIONES"), true,
        {[&](WPERCEPCIONES* p) {
             // The Traer menu opens the prompt instead of typing the agent.
             p->ZQDspMnu(QStringLiteral("Traer"));
             EXPECT_EQ(text(p, "edtZQVDjperagente"), "P-001");
             EXPECT_EQ(text(p, "edtZQA117"), "PERCEPTOR UNO");
             Entry e;
             choose(p, e.type);
             fill(p, e.boxes);
             save(p);
             // After a save the number advances, and the date and amount clear while the type and
             // invoice numbers stay.
             EXPECT_EQ(text(p, "edtZQVDjpernro"), "2");
             EXPECT_EQ(text(p, "edtZQVDjperimp"), "0.00");
             EXPECT_EQ(text(p, "edtZQVDjperfecha"), "");
             EXPECT_EQ(text(p, kFact2), "123") << "the numbers stay";
             EXPECT_EQ(types(p)->currentText(), "De Proveedor");
             EXPECT_EQ(focused(), "edtZQVDjperfecha");
             EXPECT_EQ(masterAmount(0, "DJMPercep"), decltest::money("50"));
             // The declaration starts at 1000 and the 50 perception lowers the total: 1000 - 50 =
             // 950.
             EXPECT_EQ(masterAmount(0, "DJMTotal"), decltest::money("950"));
             // Escape closes the form without the leave flag, so loop opens it again, and the
             // second session still shows number 2.
             focusKey(Qt::Key_Escape);
         },
         [&](WPERCEPCIONES* p) {
             EXPECT_EQ(text(p, "edtZQVDjpernro"), "2");
             click(child<QPushButton>(p, "Btn_cancel"));
         }});
    unregisterForm(QStringLiteral("WTABLAAGENTE"));
    ASSERT_EQ(backs.size(), 2u);
    EXPECT_EQ(backs[0].leave, 0);
    EXPECT_EQ(backs[0].number, 2);
    // Btn_cancel sets leave to 1, which ends the loop after two sessions.
    EXPECT_EQ(backs[1].leave, 1);
    // The stored row is keyed by taxpayer, year, month, sequence 0 and number 1.
    auto row = d->find("IBDJPERCEP", {Value(cuitArg), Value(year), Value(month), Value(int16_t(0)), Value(int16_t(1))});
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->integer("DJPERTipo"), 2);
    EXPECT_EQ(row->integer("DJPERFact1"), 1);
    EXPECT_EQ(row->longValue("DJPERFact2"), 123);
    EXPECT_EQ(row->date("DJPERFecha"), ymd(2015, 3, 15));
    EXPECT_EQ(row->currency("DJPERImp"), decltest::money("50"));
}

TEST_F(QuickPerceptions, FailedInsertKeepsTheEntryAndTheNumber) {
    addDeclaration(0, "1000");
    // Makes the INSERT into IBDJPERCEP fail, which shows the single "forced failure" message.
    d->failOn("IBDJPERCEP", "INSERT", "1");
    ui.expectMessage("forced failure");
    auto back = once([&](WPERCEPCIONES* p) {
        enter(p, Entry{});
        save(p);
        // The failed save keeps the number and every box as entered, so the user can try again.
        EXPECT_EQ(text(p, "edtZQVDjpernro"), "1");
        EXPECT_EQ(text(p, "edtZQVDjperimp"), "50.00");
        EXPECT_EQ(text(p, "edtZQVDjperfecha"), "15/03/2015");
    });
    EXPECT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(stored(), 0);
    EXPECT_EQ(back.number, 1);
    // Totals stay at an empty Currency, so no recomputation ran after the failure.
    EXPECT_EQ(masterAmount(0, "DJMTotal"), Currency()) << "no totals ran";
}

TEST_F(QuickPerceptions, NotAnAgentAndAnUnreadableDate) {
    expectMessages({kNotAgent, "Fecha inválida"});
    once([&](WPERCEPCIONES* p) {
        // A retention agent is refused: its box is emptied and keeps the focus.
        type(child<QLineEdit>(p, "edtZQVDjperagente"), "R-001");
        EXPECT_EQ(text(p, "edtZQVDjperagente"), "");
        EXPECT_EQ(focused(), "edtZQVDjperagente");
        type(child<QLineEdit>(p, "edtZQVDjperfecha"), "xx/03/2015");
        // The unreadable date message carries the form's own title, and the focus stays on the
        // date.
        EXPECT_EQ(ui.messages().back().title, "Percepciones");
        EXPECT_EQ(focused(), "edtZQVDjperfecha");
    });
}

}  // namespace
