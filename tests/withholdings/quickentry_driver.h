#pragma once
// The quick-entry panels opened as the deductions panel opens them: the
// next number from the kind's numbering procedure, the panel through the
// form registry, and again after Esc or the close box, until the panel
// comes back with its leave flag set ("Salir"). Each opening runs the
// next session of the test inside the panel's wait.

#include "tests/withholdings/panelfixture.h"
#include "withholdings/procedures.h"
#include "withholdings/register.h"

#include <functional>
#include <vector>

namespace whpanel {

class QuickEntryTest : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        withholdings::registerForms();
        ui.setNow(QDateTime(QDate(2016, 3, 1), QTime(10, 0)));
    }

    // The declaration the panel is opened for.
    Currency cuitArg = cuit(20123456786LL);
    int16_t year = 2015, month = 6, sequence = 0;
    Date due = ymd(2015, 7, 15);
    int16_t situation = 3;

    // What came back from each opening.
    struct Back {
        int16_t leave = 0, number = 0;
        std::vector<Value> args;
    };

    // Runs the loop for the form `F` registered as `name`; `perception`
    // passes the eighth argument. Stops after the sessions run out (the
    // last one should leave with "Salir").
    template <typename F>
    std::vector<Back> loop(const QString& name, bool perception, const std::vector<std::function<void(F*)>>& sessions) {
        std::vector<Back> backs;
        int16_t leave = 0;
        for (size_t i = 0; i < sessions.size() && leave != 1; ++i) {
            int16_t number = 0;
            if (perception) {
                PCARGAPER_MOD::Execute(cuitArg, year, month, sequence, number);
            } else {
                PCARGARET_MOD::Execute(cuitArg, year, month, sequence, number);
            }
            bool ran = false;
            later([&] {
                F* p = FormSlot<F>::current();
                ASSERT_TRUE(p && p->isRunning());
                ran = true;
                sessions[i](p);
                if (p->isLoaded()) focusKey(Qt::Key_Escape);
            });
            std::vector<Value> a{Value(cuitArg), Value(year), Value(month), Value(sequence), Value(leave), Value(number),
                                 Value(due)};
            if (perception) a.push_back(Value(situation));
            openForm(name, a);
            EXPECT_TRUE(ran);
            // The declaration, the due date (and the situation) come back as passed.
            EXPECT_EQ(a[0].toCurrency(), cuitArg);
            EXPECT_EQ(a[1].toInteger(), year);
            EXPECT_EQ(a[2].toInteger(), month);
            EXPECT_EQ(a[3].toInteger(), sequence);
            EXPECT_EQ(a[6].toDate(), due);
            if (perception) {
                EXPECT_EQ(a[7].toInteger(), situation);
            }
            leave = a[4].toInteger();
            backs.push_back({leave, a[5].toInteger(), a});
        }
        return backs;
    }
    // One opening.
    template <typename F>
    Back once(const QString& name, bool perception, const std::function<void(F*)>& session) {
        return loop<F>(name, perception, {session}).front();
    }

    // The messages shown from `from` on, their texts.
    QStringList shown(size_t from = 0) const {
        QStringList l;
        const auto m = ui.messages();
        for (size_t i = from; i < m.size(); ++i) l << m[i].text;
        return l;
    }
    // Scripts the messages, in order (each answered OK).
    void expectMessages(const QStringList& texts) {
        for (const QString& t : texts) ui.expectMessage(t);
    }
    // Types the boxes in order (each left with Tab).
    static void fill(QWidget* p, const std::vector<std::pair<const char*, QString>>& boxes) {
        for (const auto& [name, text] : boxes) type(child<QLineEdit>(p, name), text);
    }
    static QString text(QWidget* p, const char* box) { return child<QLineEdit>(p, box)->text(); }
    static QString focused() {
        QWidget* f = QApplication::focusWidget();
        return f ? f->objectName() : QString();
    }

    // The declaration's row with the given totals.
    void addDeclaration(int16_t seq, const char* determined) {
        d->insert("IBDJMAE", {{"IbCuit", cuitArg}, {"DJMAno", year}, {"DJMMes", month}, {"DJMSec", seq},
                              {"DJMIDet", decltest::money(determined)}});
    }
    Currency masterAmount(int16_t seq, const char* field) {
        auto rs = d->find("IBDJMAE", {Value(cuitArg), Value(year), Value(month), Value(seq)});
        EXPECT_TRUE(rs.has_value());
        return rs ? rs->currency(field) : Currency();
    }
};

}  // namespace whpanel
