// The "Datos" page and the new-taxpayer panel: reading and showing each
// kind of field, the entry aids, the tab order of both panels, the person
// types, the defaults and the modes.

#include "taxpayers/register.h"
#include "tests/taxpayers/panels_fixture.h"

#include <QStyle>
#include <QStyleOptionFrame>

using namespace taxtest;

// Each case types or pastes into one box and leaves it, then compares two things as text: what the
// box shows, and the stored value read through the case's accessor.
TEST_F(Panels, ReadsAndShowsEachKindOfField) {
    using V = taxpayers::TaxpayerValues;
    // text, number, money and date each take a pointer to a member of V and return a function that
    // reads that member and turns it into a QString, so one table can hold fields of every type.
    auto text = [](QString V::*m) { return [m](const V& v) { return v.*m; }; };
    // auto is needed because the numeric members are not all of one type.
    auto number = [](auto m) { return [m](const V& v) { return QString::number(v.*m); }; };
    auto money = [](zq::Currency V::*m) { return [m](const V& v) { return (v.*m).toString(); }; };
    auto date = [](zq::Date V::*m) {
        // The "yyyymmdd" format turns a day-first typed date into year, month and day digits, and
        // turns an empty date into an empty string.
        return [m](const V& v) { return zqdtfun_mod::FormatDate(zq::Value(v.*m), QStringLiteral("yyyymmdd")); };
    };
    // box is the widget's object name, pasted chooses paste over typing, shownAfter is the box's
    // text after leaving, and valueAfter is the accessor's text.
    struct Case {
        const char* box;
        const char* typed;
        bool pasted;
        const char* shownAfter;
        std::function<QString(const V&)> value;
        const char* valueAfter;
    };
    // Text boxes drop trailing spaces and fanta upper-cases, while torre and mail keep their case.
    // Number boxes cut input to their length: 1234567 pasted into the five-character puerta box
    // keeps 12345. The CUIT box shows dashes but stores only the digits.
    const Case cases[] = {
        {"edtZQVIbfanta", "la esquina  ", false, "LA ESQUINA", text(&V::IbFanta), "LA ESQUINA"},
        {"edtZQVIbfanta", "pegado", true, "PEGADO", text(&V::IbFanta), "PEGADO"},
        {"edtZQVIbtorre", "t1b  ", false, "t1b", text(&V::IbTorre), "t1b"},
        {"edtZQVIbmail", "a@b.test ", false, "a@b.test", text(&V::IbMail), "a@b.test"},
        {"edtZQVIbemp", "-5", false, "-5", number(&V::IbEmp), "-5"},
        {"edtZQVIbemp", "7x", false, "7", number(&V::IbEmp), "7"},  // a typed letter is not taken
        {"edtZQVIbemp", "ab", true, "0", number(&V::IbEmp), "0"},   // pasted letters read as no number
        {"edtZQVIbsuc", "99", false, "99", number(&V::IbSuc), "99"},
        {"edtZQVIbpuerta", "99999", false, "99999", number(&V::IbPuerta), "99999"},
        {"edtZQVIbpuerta", "1234567", true, "12345", number(&V::IbPuerta), "12345"},  // the box holds five
        {"edtZQVIbreg", "123456", false, "123456", number(&V::IbReg), "123456"},
        {"edtZQVIbreg", "-99999", false, "-99999", number(&V::IbReg), "-99999"},
        {"edtZQVIbfeccierre", "11", false, "11", number(&V::IbFecCierre), "11"},
        {"edtZQVIbtel", "123456789012", false, "123456789012", [](const V& v) { return QString::number(v.IbTel, 'f', 0); },
         "123456789012"},
        {"edtZQVIbcaraccuit", "20-17345812-7", false, "20-17345812-7", money(&V::IbCaracCuit), "20173458127"},
        // Digits without the dashes (typed or pasted) are the same CUIT.
        {"edtZQVIbcaraccuit", "20173458127", true, "20-17345812-7", money(&V::IbCaracCuit), "20173458127"},
        {"edtZQVIbfecinicio", "05/03/2020", false, "05/03/2020", date(&V::IbFecInicio), "20200305"},
        {"edtZQVIbfecinicio", "", false, "", date(&V::IbFecInicio), ""},
    };
    // Opens the new-taxpayer panel in mode 1 with an empty CUIT argument and runs the lambda while
    // the panel is open.
    withPanel<WDATOS>(1, {}, [&](WDATOS* p) {
        // A right letter first: leaving the empty letter would be refused.
        type(box(p, "edtZQVIbletra"), "a");
        // The letter is stored upper-cased.
        EXPECT_EQ(p->values().IbLetra, "A");
        for (const Case& c : cases) {
            QLineEdit* b = box(p, c.box);
            if (c.pasted) paste(b, QString::fromUtf8(c.typed));
            else type(b, QString::fromUtf8(c.typed));
            // The box name and the typed text go into the failure output so a failing row of the
            // table can be found.
            EXPECT_EQ(b->text(), QString::fromUtf8(c.shownAfter)) << c.box << " " << c.typed;
            EXPECT_EQ(c.value(p->values()), QString::fromUtf8(c.valueAfter)) << c.box << " " << c.typed;
        }
        // No case may beep or raise a message, not even the cut or refused input: the entry aids
        // correct it silently.
        EXPECT_EQ(ui.beeps(), 0);
        EXPECT_TRUE(ui.messages().empty());
    });
}

namespace {

// The page's controls that Tab stops at, in the order Tab visits them.
QStringList tabStops(taxpayers::DatosPage* page, QWidget* first) {
    // Only the page's own widgets count; any other widget in the window's focus chain is skipped.
    std::vector<QWidget*> all = page->tabOrder();
    QStringList names;
    QWidget* w = first;
    // The focus chain is circular, so the walk stops at the first name seen a second time. The
    // 500-step guard ends it if no listed widget ever repeats.
    for (int guard = 0; guard < 500 && w; ++guard) {
        bool ours = std::find(all.begin(), all.end(), w) != all.end();
        // Widgets without Tab focus are passed over, as the Tab key passes them.
        if (ours && (w->focusPolicy() & Qt::TabFocus)) {
            // Widgets are compared by name, so two widgets sharing an object name would end the
            // list early.
            if (names.contains(w->objectName())) break;
            names << w->objectName();
        }
        w = w->nextInFocusChain();
    }
    return names;
}

// Tries the bodies 12345678 to 12345699 after the two-digit prefix (for prefix 20, the first try
// is 2012345678). Returns the first for which validCuit gives a non-zero CUIT; 0 means none of
// those 22 worked.
long long cuitWithPrefix(int prefix) {
    for (long long body = 12345678; body < 12345700; ++body)
        if (long long c = validCuit(prefix * 100000000LL + body)) return c;
    return 0;
}

// Splits an eleven-digit CUIT 2-8-1 with dashes, so 20173458127 becomes "20-17345812-7".
QString cuitText(long long c) {
    QString d = QString::number(c);
    return d.left(2) + "-" + d.mid(2, 8) + "-" + d.right(1);
}

}  // namespace

// Both panels share the middle sections. They differ in where Tab starts, in the person-type,
// legal-form and estate stops, and in the order of the two role lists.
TEST_F(Panels, TabOrderOfBothVariants) {
    const QStringList common1 = {"edtZQVIbrazon", "edtZQVIbfanta", "edtZQVIbletra", "edtZQVIbmop", "edtZQVIbreg",
                                 "cmbZQVIbsiti", "edtZQVIbcalle", "edtZQVIbpuerta", "edtZQVIbpiso", "edtZQVIbdpto",
                                 "edtZQVIbofic", "edtZQVIbtorre", "edtZQVIbmanz", "edtZQVIblote", "edtZQVIbbarrio",
                                 "edtZQVLocpos"};
    const QStringList common2 = {"edtZQVIbemp", "edtZQVIbsuc", "edtZQVIbfecinicio", "edtZQVIbfecinsc",
                                 "edtZQVIbfeccierre", "edtZQVIbfirnomb", "edtZQVIbtel"};
    // The new panel starts at the CUIT box and has no person-type stop.
    const QStringList expectedNew = QStringList{"edtZQVIbcuit2"} + common1 +
                                    QStringList{"chkZQVIbsucesion", "dynZQVPjurcod"} + common2 +
                                    QStringList{"cmbZQVCarcod", "cmbZQVCarcod2", "edtZQVIbcaraccuit", "edtZQVIbmail"};
    // The data panel has no CUIT stop and adds the person-type list before the legal form.
    const QStringList expectedData = common1 + QStringList{"cmbZQVIbpers", "dynZQVPjurcod", "chkZQVIbsucesion"} +
                                     common2 +
                                     QStringList{"cmbZQVCarcod2", "cmbZQVCarcod", "edtZQVIbcaraccuit", "edtZQVIbmail"};
    withPanel<WDATOS>(1, {}, [&](WDATOS* p) {
        EXPECT_EQ(tabStops(p->page(), p->page()->control(DatosPage::Cuit)), expectedNew);
    });
    // A stored taxpayer with an activity gives the mode-2 data panel an existing row to open on.
    const long long c = validCuit(2017345812);
    store(fullRow(c));
    addActivity(c, 1);
    withPanel<WDATOS2>(2, cuit(c), [&](WDATOS2* p) {
        // The walk starts at the name box, because in the data panel the CUIT box is neither a tab
        // stop nor editable, as checked below.
        EXPECT_EQ(tabStops(p->page(), p->page()->control(DatosPage::Razon)), expectedData);
        EXPECT_FALSE(p->page()->control(DatosPage::Cuit)->focusPolicy() & Qt::TabFocus);
        EXPECT_TRUE(p->page()->box(DatosPage::Cuit)->isReadOnly());
    });
}

// Prefix 30 is expected to give a legal person and the other prefixes a natural person. Typing the
// CUIT must switch the labels, lists and values to match.
TEST_F(Panels, PersonTypeFollowsTheCuitsPrefix) {
    for (int prefix : {20, 23, 24, 27, 30}) {
        const long long c = cuitWithPrefix(prefix);
        // ASSERT ends the whole test if no body in the tried range gave a CUIT for this prefix.
        ASSERT_NE(c, 0) << prefix;
        const bool natural = prefix != 30;
        withPanel<WDATOS>(1, {}, [&](WDATOS* p) {
            // Before any CUIT: no "Sucesión Indivisa", the legal-form list locked.
            EXPECT_FALSE(p->findChild<QCheckBox*>("chkZQVIbsucesion")->isVisible());
            EXPECT_TRUE(list(p, "dynZQVPjurcod")->isVisible());
            EXPECT_TRUE(DatosPage::isLocked(list(p, "dynZQVPjurcod")));

            // Leaving the box runs the CUIT check, which sets the person type.
            type(box(p, "edtZQVIbcuit2"), QString::number(c));
            const auto& v = p->values();
            EXPECT_EQ(v.IbCuit, cuit(c)) << prefix;
            EXPECT_EQ(p->findChild<QLabel*>("Titu1")->text(), natural ? "Apellido y Nombre:" : "Razón Social:");
            EXPECT_EQ(list(p, "cmbZQVCarcod")->isVisible(), natural) << prefix;
            EXPECT_EQ(list(p, "cmbZQVCarcod2")->isVisible(), !natural) << prefix;
            EXPECT_EQ(p->findChild<QCheckBox*>("chkZQVIbsucesion")->isVisible(), natural) << prefix;
            EXPECT_EQ(p->findChild<QLabel*>("lblSucesion")->isVisible(), natural) << prefix;
            EXPECT_EQ(list(p, "dynZQVPjurcod")->isVisible(), !natural) << prefix;
            EXPECT_EQ(DatosPage::isLocked(list(p, "dynZQVPjurcod")), natural) << prefix;
            // The person-type list stays locked for both kinds, since it follows the CUIT alone.
            EXPECT_TRUE(DatosPage::isLocked(list(p, "cmbZQVIbpers")));
            // Natural / legal: IbPers 1/2, CarCod 1/0, CarCod2 0/4, PJurCod 0/1. A natural person
            // is its own signer, so IbCaracCuit holds its CUIT. A legal person's signer stays
            // empty and shows as zeros.
            EXPECT_EQ(v.IbPers, natural ? 1 : 2);
            EXPECT_EQ(v.CarCod, natural ? 1 : 0);
            EXPECT_EQ(v.CarCod2, natural ? 0 : 4);
            EXPECT_EQ(v.PJurCod, natural ? 0 : 1);
            EXPECT_EQ(v.IbCaracCuit, natural ? cuit(c) : zq::Currency());
            EXPECT_EQ(list(p, "cmbZQVIbpers")->currentText(), natural ? "Persona Física" : "Persona Jurídica");
            EXPECT_EQ((natural ? list(p, "cmbZQVCarcod") : list(p, "cmbZQVCarcod2"))->currentText(),
                      natural ? "Titular" : "Director");
            EXPECT_EQ(box(p, "edtZQVIbcaraccuit")->text(), natural ? cuitText(c) : "00-00000000-0");
        });
    }
}

// A right click on a number box opens the scripted calculator. Its result goes into the box, cut
// to what the box can hold with one beep, and the focus comes back to the box.
TEST_F(Panels, CalculatorAndCalendarOnTheBoxes) {
    withPanel<WDATOS>(1, {}, [&](WDATOS* p) {
        struct Case {
            const char* box;
            std::optional<double> result;  // nullopt: cancelled
            const char* shownAfter;
            int beeps;
        };
        // Giving the emp box a value first lets the cancelled calculator be seen to keep it.
        type(box(p, "edtZQVIbemp"), "3");
        // Cut results: -25 in the emp box shows "-9" with a beep, 1234567 in reg becomes 999999,
        // and 25 in mop becomes 9.
        const Case cases[] = {
            {"edtZQVIbemp", std::nullopt, "3", 0},  // a cancel leaves the box as it was
            {"edtZQVIbemp", -25, "-9", 1},
            {"edtZQVIbemp", 25, "25", 0},
            {"edtZQVIbreg", 1234567, "999999", 1},
            {"edtZQVIbcuit2", 20173458127.0, "20-17345812-7", 0},
            {"edtZQVIbtel", 3511234567.0, "3511234567", 0},
            {"edtZQVIbmop", 25, "9", 1},
        };
        for (const Case& c : cases) {
            ui.expectCalculator(c.result);
            // Beeps are counted as a difference, since earlier steps may already have beeped.
            int before = ui.beeps();
            click(box(p, c.box), Qt::RightButton);
            EXPECT_EQ(box(p, c.box)->text(), c.shownAfter) << c.box;
            EXPECT_EQ(ui.beeps() - before, c.beeps) << c.box;
            EXPECT_EQ(focusName(), c.box) << "the focus is back in the box";
        }
        // The stored values follow the last text in each box, so the cut values are what is kept.
        EXPECT_EQ(p->values().IbEmp, 25);
        EXPECT_EQ(p->values().IbMop, 9);
        // IbReg keeps the cut 999999, not the 1234567 the calculator gave.
        EXPECT_EQ(p->values().IbReg, 999999);
        EXPECT_EQ(p->values().IbCuit, cuit(20173458127));

        // The calendar: a chosen date, and a cancel on an empty box. (Leaving
        // the middle digit at 9 runs its check.)
        ui.expectMessage("Nro Incorrecto!");
        ui.expectCalendar(ymd(2020, 2, 29));
        click(box(p, "edtZQVIbfecinicio"), Qt::RightButton);
        EXPECT_EQ(box(p, "edtZQVIbfecinicio")->text(), "29/02/2020");
        EXPECT_EQ(p->values().IbFecInicio, ymd(2020, 2, 29));
        // A cancelled calendar leaves both the empty box and the empty value as they were.
        ui.expectCalendar(std::nullopt);
        click(box(p, "edtZQVIbfecinsc"), Qt::RightButton);
        EXPECT_EQ(box(p, "edtZQVIbfecinsc")->text(), "");
        EXPECT_TRUE(p->values().IbFecInsc.isEmpty());
        // A date's check runs when the box is left, not when the calendar closes.
        ui.expectCalendar(ymd(2030, 1, 1));
        click(box(p, "edtZQVIbfecinsc"), Qt::RightButton);
        EXPECT_EQ(box(p, "edtZQVIbfecinsc")->text(), "01/01/2030");
        // Tab runs the date check, which refuses the date the calendar put in and empties the box.
        ui.expectMessage("Fecha Incorrecta!");
        key(box(p, "edtZQVIbfecinsc"), Qt::Key_Tab);
        EXPECT_EQ(box(p, "edtZQVIbfecinsc")->text(), "");

        // A right click on a plain text box does nothing (no prompt is scripted).
        click(box(p, "edtZQVIbfanta"), Qt::RightButton);
        // Confirms every scripted answer was used, with none left over.
        EXPECT_TRUE(ui.allAnswered());
    });
}

// An impossible date is reported in a titled message with no icon, unlike the leave checks, which
// use an untitled information message. The focus stays in the emptied box.
TEST_F(Panels, UnreadableDateEmptiesItsBoxAndKeepsTheFocus) {
    withPanel<WDATOS>(1, {}, [&](WDATOS* p) {
        // A valid date first, so the bad entry has a value to clear.
        type(box(p, "edtZQVIbfecinicio"), "05/03/2020");
        ui.expectMessage("Fecha inválida");
        type(box(p, "edtZQVIbfecinicio"), "32/13/2020");
        // The last shown message is the one the bad date raised.
        const Shown m = ui.messages().back();
        EXPECT_EQ(m.title, "Datos");
        EXPECT_EQ(m.icon, MsgIcon::None);
        EXPECT_EQ(box(p, "edtZQVIbfecinicio")->text(), "");
        EXPECT_TRUE(p->values().IbFecInicio.isEmpty());
        EXPECT_EQ(focusName(), "edtZQVIbfecinicio");
        // The page's own current field must agree with where the focus is.
        EXPECT_EQ(p->page()->currentField(), DatosPage::FecInicio);
    });
}

// registerForms lets the list open the panel by name. The list's callback is set before ZQObjDsp
// runs the list. Inside it, the panel's callback is set before Nuevo, whose call returns only once
// the panel closes.
TEST_F(Panels, NewTaxpayerDefaultsFromTheListsNuevo) {
    taxpayers::registerForms();
    bool checked = false;
    // The list's Nuevo opens the panel; Esc closes it without writing.
    whenRunning<WCONTRIB>([&](WCONTRIB* list) {
        whenRunning<WDATOS>([&](WDATOS* p) {
            // Set inside the callback so the test can tell that the panel's checks ran at all.
            checked = true;
            EXPECT_EQ(p->windowTitle(), "Datos del Contribuyente");
            EXPECT_EQ(box(p, "edtZQVIbcuit2")->text(), "00-00000000-0");
            EXPECT_FALSE(box(p, "edtZQVIbcuit2")->isReadOnly());
            EXPECT_EQ(this->list(p, "cmbZQVIbsiti")->currentText(), "SIR");
            EXPECT_EQ(this->list(p, "cmbZQVIbpers")->currentText(), "Persona Física");
            EXPECT_EQ(this->list(p, "cmbZQVIbcateg")->currentText(), "A");
            EXPECT_EQ(this->list(p, "cmbZQVCarcod")->currentText(), "Titular");
            EXPECT_EQ(box(p, "edtZQVIbfeccierre")->text(), "12");
            EXPECT_EQ(p->values().IbTipoDoc, 1);
            // Two localities, listed by name.
            EXPECT_EQ(this->list(p, "dynZQVLoccod")->count(), 2);
            EXPECT_EQ(this->list(p, "dynZQVLoccod")->itemText(0), "RIO GRANDE");  // ordered by name
            EXPECT_GT(this->list(p, "dynZQVPjurcod")->count(), 0);
            EXPECT_TRUE(p->findChild<QPushButton*>("Grabo")->isVisible());
            EXPECT_EQ(p->findChild<QPushButton*>("Grabo")->toolTip(), "Grabar");
            EXPECT_EQ(p->findChild<QPushButton*>("Btn_refresh")->toolTip(), "Actualizar pantalla");
            EXPECT_EQ(p->findChild<QPushButton*>("Btn_cancel")->toolTip(), "Cancelar");
            // The pattern needs digits after the prefix, so the "lblObligatorios" caption is not
            // counted among the 14 markers.
            EXPECT_EQ(p->findChildren<QLabel*>(QRegularExpression("^lblObligatorio\\d+$")).size(), 14);
            EXPECT_EQ(p->findChild<QLabel*>("lblObligatorios")->text(), "Datos obligatorios");
            EXPECT_EQ(p->findChild<QLabel*>("lblCaracter")->text(), "Carácter:");
            EXPECT_EQ(p->findChild<QLabel*>("lblLey")->text(), "Anexo III Art. 7º ley 3719/92");
            focusKey(Qt::Key_Escape);
            EXPECT_FALSE(p->isLoaded());
            if (p->isLoaded()) p->unloadForm();  // (the list's Nuevo would wait for ever)
        });
        list->callDspMnu("Nuevo");
        // Closing the list lets ZQObjDsp return.
        list->unloadForm();
    });
    WCONTRIB::ZQObjDsp();
    EXPECT_TRUE(checked);
    // Esc stored no taxpayer.
    EXPECT_EQ(data->count("IBMAE"), 0);
    // Unregistering these forms keeps them out of the registry for later tests.
    for (const char* n : {"WCONTRIB", "WMUESTRADATOS", "WDATOS", "WDATOS2"}) unregisterForm(n);
}

TEST_F(Panels, EscHandsBackModeOneAndTheCallersCuit) {
    // withPanel hands back the mode and the CUIT the panel returns through its arguments.
    auto [mode, c] = withPanel<WDATOS>(1, cuit(30712345612), [&](WDATOS* p) {
        focusKey(Qt::Key_Escape);
        EXPECT_FALSE(p->isLoaded());
    });
    // Esc returns mode 1 and the CUIT that was passed, unchanged.
    EXPECT_EQ(mode, 1);
    EXPECT_EQ(c, cuit(30712345612));
}

TEST_F(Panels, ModeTwoShowsTheCuitPassedLockedWithoutSave) {
    auto [mode, c] = withPanel<WDATOS>(2, cuit(30712345612), [&](WDATOS* p) {
        // The CUIT passed, 30712345612, shows with dashes as "30-71234561-2".
        EXPECT_EQ(box(p, "edtZQVIbcuit2")->text(), "30-71234561-2");
        EXPECT_TRUE(box(p, "edtZQVIbcuit2")->isReadOnly());
        EXPECT_FALSE(p->findChild<QPushButton*>("Grabo")->isVisible());
    });
    EXPECT_EQ(mode, 2);
    EXPECT_EQ(c, cuit(30712345612));
}

// Text still being typed in a box reaches the values on refresh, and boxes filled earlier keep
// their text.
TEST_F(Panels, RefreshKeepsEverythingTyped) {
    withPanel<WDATOS>(1, {}, [&](WDATOS* p) {
        type(box(p, "edtZQVIbletra"), "B");
        type(box(p, "edtZQVIbfanta"), "la esquina");
        // The false argument keeps the focus in the box, so its leave check has not run.
        type(box(p, "edtZQVIbcalle"), "mitre", false);  // still in the box
        // F5 refreshes and takes the pending text in, upper-cased.
        key(box(p, "edtZQVIbcalle"), Qt::Key_F5);
        EXPECT_EQ(box(p, "edtZQVIbfanta")->text(), "LA ESQUINA");
        EXPECT_EQ(box(p, "edtZQVIbcalle")->text(), "MITRE");
        EXPECT_EQ(p->values().IbCalle, "MITRE");
        // The refresh button and menu code 4 too.
        type(box(p, "edtZQVIbbarrio"), "centro", false);
        p->callMoveMnu(4);
        EXPECT_EQ(p->values().IbBarrio, "CENTRO");
        // The letter typed first survives both refreshes.
        EXPECT_EQ(box(p, "edtZQVIbletra")->text(), "B");
    });
}

// A taxpayer whose texts fill their fields: every box shows its value
// whole and from its start (the box with the focus aside).
TEST_F(Panels, FullLengthValuesShowWholeFromTheirStart) {
    const long long c = validCuit(3071234561);
    taxpayers::Ibmae r = fullRow(c);
    // Each text is filled to its field's length with W, a wide letter, so any box too narrow for
    // its text fails.
    r.IbRazon = QString(50, u'W');
    r.IbFanta = QString(50, u'W');
    r.IbCalle = QString(30, u'W');
    r.IbBarrio = QString(30, u'W');
    r.IbFirNomb = QString(30, u'W');
    r.IbMail = QString(50, u'W');
    // The phone is stored as a double; its 18 digits must still print whole for the length check.
    r.IbTel = 351000000000000000.0;  // 18 digits
    store(r);
    addActivity(c, 1);
    withPanel<WDATOS2>(2, cuit(c), [&](WDATOS2* p) {
        for (const char* name : {"edtZQVIbrazon", "edtZQVIbfanta", "edtZQVIbcalle", "edtZQVIbbarrio", "edtZQVIbfirnomb",
                                 "edtZQVIbmail", "edtZQVIbtel"}) {
            QLineEdit* b = box(p, name);
            // A text as long as maxLength shows the box's limit equals the field's length.
            EXPECT_EQ(b->text().size(), b->maxLength()) << name;
            // The box with the focus may have its cursor at the end, so only the other boxes must
            // show from the start.
            if (!b->hasFocus()) EXPECT_EQ(b->cursorPosition(), 0) << name;
            // The style option is set up the way a line edit measures its own frame, so room is
            // the width left for text.
            QStyleOptionFrame opt;
            opt.initFrom(b);
            opt.lineWidth = b->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, b);
            const QRect room = b->style()->subElementRect(QStyle::SE_LineEditContents, &opt, b);
            // The box's margin of two pixels either side of the text.
            EXPECT_LE(b->fontMetrics().horizontalAdvance(b->text()) + 4, room.width()) << name;
        }
    });
}
