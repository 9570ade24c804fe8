// Keys and mouse in a transaction's fields: the numeric filter, capitals,
// Enter as Tab, F4 and the not-found question opening the prompt, the
// right-button calendar and calculator, list and check-box clicks.

#include "runtime/forms/fieldbox.h"
#include "tests/runtime/transaction_fixture.h"
#include "tests/support/drivers.h"

#include <QApplication>
#include <QTest>
#include <algorithm>
#include <functional>

using namespace zq;
using namespace txtest;

namespace {
Date ymd(int y, int m, int d) { return *Date::fromYmd(y, m, d); }
}  // namespace

TEST_F(TransactionTest, TypedKeysAreFilteredByTheKindOfBox) {
    run("INS", 5, [&](TPRUEBA& f) {
        // In screen order, each box left with a value that lets the focus move on.
        struct Case {
            QLineEdit* box;
            const char* typed;
            const char* shown;
        };
        for (const Case& c : {Case{f.edtDes, "abc 1", "ABC 1"}, Case{f.edtTip, "1b2", "12"}, Case{f.edtTip, "2", "2"},
                              Case{f.edtImp, "12a.5x", "12.5"}, Case{f.edtImp, "-1,0 ", "-1,0"}}) {
            SCOPED_TRACE(c.typed);
            type(c.box, QString::fromLatin1(c.typed), false);
            EXPECT_EQ(c.box->text(), c.shown);
        }
        zqtest::Drivers::key(f.edtImp, Qt::Key_Backspace);
        EXPECT_EQ(f.edtImp->text(), "-1,") << "control keys pass";
        click(f.edtDes);
        zqtest::Drivers::key(f.edtDes, Qt::Key_End);
        zqtest::Drivers::keys(f.edtDes, QStringLiteral("ñ"));
        EXPECT_EQ(f.edtDes->text(), "ABC 1Ñ");
    });
}

TEST_F(TransactionTest, EnterMovesOnAsTab) {
    ui.expectMessage("No existe Tipos", MsgResult::No);
    run("INS", 5, [&](TPRUEBA& f) {
        type(f.edtDes, "uno", false);
        zqtest::Drivers::key(f.edtDes, Qt::Key_Return);
        zqtest::pump();
        EXPECT_EQ(QApplication::focusWidget(), f.edtTip);
        EXPECT_EQ(f.nextToValidate(), 3) << "the description was validated on the way";
        zqtest::Drivers::key(f.edtTip, Qt::Key_Enter);  // type 0 names no row: refused, the focus stays
        zqtest::pump();
        EXPECT_EQ(QApplication::focusWidget(), f.edtTip);
    });
}

TEST_F(TransactionTest, PromptOpensFromF4AndFromTheNotFoundQuestion) {
    run("INS", 5, [&](TPRUEBA& f) {
        f.typePrompt = [](TPRUEBA& t) { t.PruTip = 2; };
        type(f.edtDes, "uno");
        zqtest::Drivers::key(f.edtTip, Qt::Key_F4);
        EXPECT_EQ(f.events, (std::vector<QString>{"prompt (calling)"})) << "the calling flag is set around the prompt";
        EXPECT_FALSE(f.isCalling());
        EXPECT_EQ(f.edtTip->text(), "2");
        EXPECT_EQ(f.nextToValidate(), 3) << "the chosen key is validated when the box is left";

        // A type that names no row asks whether to open the prompt; Yes opens it.
        f.typePrompt = [](TPRUEBA& t) { t.PruTip = 1; };
        type(f.edtTip, "7", false);
        ui.expectMessage("No existe Tipos. DESEA VISUALIZAR?", MsgResult::Yes);
        click(f.edtFec);
        const zqtest::Shown question = ui.messages().back();
        EXPECT_EQ(question.buttons, MsgButtons::YesNo);
        EXPECT_EQ(question.icon, MsgIcon::Question);
        EXPECT_EQ(question.defaultButton, 0);
        EXPECT_EQ(f.events.back(), "prompt (calling)");
        EXPECT_EQ(f.edtTip->text(), "1") << "the chosen key is shown";
        EXPECT_EQ(QApplication::focusWidget(), f.edtTip) << "the field stays not validated";
        EXPECT_EQ(f.nextToValidate(), 3);
        click(f.edtFec);  // now it passes
        EXPECT_EQ(f.edtTipDes->text(), "MAYORISTA");
    });
}

TEST_F(TransactionTest, RightButtonOpensTheCalendarOnDatesAndTheCalculatorOnNumbers) {
    run("INS", 5, [&](TPRUEBA& f) {
        auto duringDialog = [&](QLineEdit* box) {
            return [&f, box] {
                EXPECT_FALSE(box->isEnabled()) << "the box is disabled while its dialog is open";
                EXPECT_TRUE(f.inFieldDialog());
            };
        };
        type(f.edtDes, "uno");
        type(f.edtTip, "1");
        type(f.edtFec, "01/02/2020", false);
        ui.expectCalendar(ymd(2021, 5, 6)).whenShown(duringDialog(f.edtFec));
        zqtest::Drivers::rightClick(f.edtFec);
        EXPECT_EQ(ui.log().back().text, "2020-02-01") << "the calendar starts at the box's date";
        EXPECT_EQ(f.edtFec->text(), "06/05/2021");
        EXPECT_EQ(f.PruFec, ymd(2021, 5, 6));
        EXPECT_TRUE(f.edtFec->isEnabled());
        EXPECT_FALSE(f.inFieldDialog());
        EXPECT_EQ(QApplication::focusWidget(), f.edtFec);

        type(f.edtImp, "12", false);
        ui.expectCalculator(30.5).whenShown(duringDialog(f.edtImp));
        zqtest::Drivers::rightClick(f.edtImp);
        EXPECT_EQ(ui.log().back().text, "12");
        EXPECT_EQ(f.edtImp->text(), "30.50");
        EXPECT_EQ(f.PruImp, *Currency::parse(u"30.5"));
        EXPECT_EQ(QApplication::focusWidget(), f.edtImp);

        f.edtImp->clear();
        ui.expectCalculator(std::nullopt);  // an empty box starts at 0; cancelling keeps its value
        zqtest::Drivers::rightClick(f.edtImp);
        EXPECT_EQ(ui.log().back().text, "0");
        EXPECT_EQ(f.PruImp, Currency());

        zqtest::Drivers::rightClick(f.edtDes);  // a text box opens nothing
        // A press on a later box whose earlier field fails opens nothing either.
        f.edtDes->clear();
        ui.expectMessage("Ingrese Descripción");
        zqtest::Drivers::rightClick(f.edtFec);
        EXPECT_EQ(QApplication::focusWidget(), f.edtDes);
    });
}

namespace {
// A prompt panel: a form its caller waits for.
class WPROMPT : public zq::ZqForm {
public:
    WPROMPT() : ZqForm(QStringLiteral("WPROMPT"), 2000, 1000) {}
};
}  // namespace

// While a write transaction is open, what a person asks for with the right
// button or F4 does not open (it would hold every other user's writes until
// closed): it is refused with a beep, and the box keeps its value as a
// cancel leaves it. Once the transaction has ended they open again.
TEST_F(TransactionTest, NoCalendarCalculatorOrPromptOpensInsideAWriteTransaction) {
    run("INS", 5, [&](TPRUEBA& f) {
        type(f.edtDes, "uno");
        type(f.edtTip, "1");
        type(f.edtFec, "01/02/2020");
        type(f.edtImp, "12");
        // The type's prompt is a prompt panel; once it shows, the person
        // chooses type 2 and it closes.
        bool promptShown = false;
        f.typePrompt = [&promptShown](TPRUEBA& t) {
            zqtest::later([&promptShown] {
                WPROMPT* prompt = FormSlot<WPROMPT>::current();
                if (!prompt || !prompt->isLoaded()) return;
                promptShown = true;
                prompt->unloadForm();
            });
            FormSlot<WPROMPT>::open([](WPROMPT*) {}, [&t](WPROMPT*) { t.PruTip = 2; });
        };
        auto dialogsShown = [this] {
            return std::count_if(ui.log().begin(), ui.log().end(), [](const zqtest::Shown& s) {
                return s.kind == zqtest::Shown::Calendar || s.kind == zqtest::Shown::Calculator;
            });
        };
        struct Case {
            const char* what;
            std::function<void()> ask;
            QLineEdit* box;
            const char* kept;
            const char* refused;  // kind, and detail as promptRefused names them
            const char* detail;
        };
        const Case cases[] = {
            {"right button on the date", [&] { zqtest::Drivers::rightClick(f.edtFec); }, f.edtFec, "01/02/2020",
             "calendar", "2020-02-01"},
            {"right button on the amount", [&] { zqtest::Drivers::rightClick(f.edtImp); }, f.edtImp, "12.00",
             "calculator", "12"},
            {"F4 on the type",
             [&] {
                 click(f.edtTip);
                 zqtest::Drivers::key(f.edtTip, Qt::Key_F4);
             },
             f.edtTip, "1", "waiting form", "WPROMPT"},
        };
        {
            Transaction open(app().db);
            for (const Case& c : cases) {
                SCOPED_TRACE(c.what);
                const int beeps = ui.beeps();
                ui.expectRefusal(QString::fromLatin1(c.refused), QString::fromLatin1(c.detail));
                c.ask();
                zqtest::pump();
                EXPECT_TRUE(ui.allAnswered()) << "the " << c.refused << " was refused";
                EXPECT_EQ(ui.beeps(), beeps + 1);
                EXPECT_EQ(dialogsShown(), 0);
                EXPECT_FALSE(promptShown);
                EXPECT_EQ(c.box->text(), c.kept);
            }
            EXPECT_EQ(f.PruTip, 1) << "the prompt handed back nothing";
        }
        ui.expectCalendar(ymd(2021, 5, 6));
        zqtest::Drivers::rightClick(f.edtFec);
        EXPECT_EQ(f.edtFec->text(), "06/05/2021");
        click(f.edtTip);
        zqtest::Drivers::key(f.edtTip, Qt::Key_F4);
        EXPECT_TRUE(promptShown);
        EXPECT_EQ(f.edtTip->text(), "2");
    });
}

TEST_F(TransactionTest, CalculatorResultsAreWrittenInPlainDigits) {
    struct Case {
        const char* text;
        std::optional<double> chosen;
        std::optional<QString> written;
    };
    const Case cases[] = {
        {"12", 30.5, "30.5"},
        {"", 0.1 + 0.2, "0.3"},                           // fifteen significant digits
        {"1", 1e20, "100000000000000000000"},             // never an exponent
        {"1", -2.5e-7, "-0.00000025"},
        {"7", -0.0, "0"},
        {"4.5", 4.5, std::nullopt},                       // the number as it was
        {"x", std::nullopt, std::nullopt},                // cancelled
    };
    for (const Case& c : cases) {
        ui.expectCalculator(c.chosen);
        EXPECT_EQ(zq::FieldBox::calculatorText(QString::fromUtf8(c.text)), c.written) << c.text;
    }
}

TEST_F(TransactionTest, UnreadableDateIsRefusedWithTheFormsShortName) {
    run("INS", 5, [&](TPRUEBA& f) {
        type(f.edtDes, "uno");
        type(f.edtTip, "1");
        type(f.edtFec, "31/02/2021", false);
        ui.expectMessage("Fecha inválida");
        click(f.edtImp);
        const zqtest::Shown m = ui.messages().back();
        EXPECT_EQ(m.title, "Prueba");
        EXPECT_EQ(m.icon, MsgIcon::None);
        EXPECT_EQ(QApplication::focusWidget(), f.edtFec);
        EXPECT_EQ(f.edtFec->text(), "") << "the date became the empty date";
        EXPECT_EQ(f.nextToValidate(), 4);
        click(f.edtImp);  // the empty box is an empty date, which is accepted
        EXPECT_EQ(f.nextToValidate(), 5);
    });
}

TEST_F(TransactionTest, ListAndCheckBoxClicksReadTheFieldAndRunTheirEvents) {
    addRow(Row{5, "UNO", 1, Date(), *Currency::parse(u"1"), 1, 2, ""});
    run("UPD", 5, [&](TPRUEBA& f) {
        EXPECT_EQ(f.cmbCla->currentIndex(), 0);
        EXPECT_EQ(f.chkAct->checkState(), Qt::PartiallyChecked) << "a value other than 0 and 1 shows grey";
        f.chkAct->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(f.nextToValidate(), 7);
        f.classes.InSet = true;  // a click while the combo object selects an item is ignored
        f.cmbCla->setCurrentIndex(1);
        emit f.cmbCla->activated(1);
        EXPECT_EQ(f.PruCla, 1);
        f.classes.InSet = false;
        emit f.cmbCla->activated(1);
        EXPECT_EQ(f.PruCla, 2);
        EXPECT_EQ(f.nextToValidate(), 6) << "a click marks the list and every later field";
        zqtest::Drivers::click(f.chkAct, QPoint(8, 11));
        EXPECT_EQ(f.PruAct, 1);
        EXPECT_EQ(f.events, (std::vector<QString>{"class", "active"}));
        zqtest::Drivers::click(f.chkAct, QPoint(8, 11));
        EXPECT_EQ(f.PruAct, 0);
        EXPECT_EQ(f.chkAct->checkState(), Qt::Unchecked);
    });
}
