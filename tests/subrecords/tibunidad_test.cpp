/*
 * Tests the TIBUNIDAD special-units form. minimumsOf turns a quantity and a category's four
 * amounts into four minimums, and it is checked on its own. The form is driven in update mode to
 * check the quantity rules, the locking of computed minimums, the roll-up into the unit's
 * activity, and the refusals when rows are missing, locked or deleted. The fixture's category
 * seeds MINESP, and db->addActivity and db->addUnit seed the activity and the unit. withEntry
 * opens the form around a test body. unitValue and activityValue read the stored results back,
 * giving a null Value when the row is missing.
 */
#include "runtime/core/error.h"
#include "subrecords/tibunidad.h"
#include "tests/subrecords/formfixture.h"

#include <functional>

using namespace subtest;

namespace {

constexpr long long kFirm = 30500000017;

class Units : public SubFormTest {
protected:
    void SetUp() override {
        SubFormTest::SetUp();
        addTaxpayerRow(db->db(), kFirm, 2);
    }
    // A category with its four amounts per unit.
    void category(int16_t minNro, int32_t code, const char* categ, const char* imp, const char* imp2013,
                  const char* imp2016, const char* imp2017) {
        auto rs = db->db().openTable("MINESP");
        rs.addNew();
        rs.set("MinNro", minNro);
        rs.set("MinAct", code);
        rs.set("MinCateg", QString::fromLatin1(categ));
        rs.set("MinImp", money(imp));
        rs.set("MINIMP2013", money(imp2013));
        rs.set("MINIMP2016", money(imp2016));
        rs.set("MINIMP2017", money(imp2017));
        rs.set("MINCONCE", QStringLiteral("CONCEPTO 2016"));
        rs.update();
    }
    // Works like a queued body in the partner tests: it runs while the form is up, is skipped if
    // the form closed as it started, and Cancel closes a form that the body leaves open. The mode
    // defaults to UPD.
    void withEntry(int16_t activity, int16_t unit, const std::function<void(TIBUNIDAD*)>& body, QString mode = "UPD") {
        later([&] {
            TIBUNIDAD* t = FormSlot<TIBUNIDAD>::current();
            if (!t || !t->isLoaded()) return;
            body(t);
            if (t->isLoaded()) click(child<QPushButton>(t, "Btn_cancel"));
        });
        Currency c = cuit(kFirm);
        TIBUNIDAD::ZQObjDsp(mode, c, activity, unit);
        pump();  // a form that closed during its start leaves the body to run now, while its locals live
    }
    static QLineEdit* box(TIBUNIDAD* t, const char* name) { return child<QLineEdit>(t, name); }
    Value unitValue(int16_t activity, int16_t unit, const char* field) {
        auto rs = db->db().openTable("IBUNIDAD", OpenMode::ReadOnly);
        rs.setIndex("IIBUNIDAD");
        // A missing unit gives a null Value, so callers can tell it from a stored 0.
        if (!rs.seek(Seek::Eq, {Value(cuit(kFirm)), Value(activity), Value(unit)})) return Value();
        return rs.value(QString::fromLatin1(field));
    }
    Value activityValue(int16_t activity, const char* field) {
        auto rs = db->db().openTable("IBACTIV", OpenMode::ReadOnly);
        rs.setIndex("IIBACTIV");
        if (!rs.seek(Seek::Eq, {Value(cuit(kFirm)), Value(activity)})) return Value();
        return rs.value(QString::fromLatin1(field));
    }
};

}  // namespace

TEST(MinimumRule, QuantityTimesTheAmountsTwelveTimesFrom2016) {
    struct Case {
        int16_t q;
        const char *imp, *imp2013, *imp2016, *imp2017;
        const char *m, *m2013, *m2016, *m2017;
    };
    // Worked example for q 2 with amounts 600, 1200, 100 and 150: the minimums are 1200, 2400,
    // 2400 and 3600. The first two are quantity times amount; the 2016 and 2017 ones are also
    // multiplied by 12. Four decimals are kept without rounding: 83.3333 × 7 × 12 gives 6999.9972.
    // A quantity of 0 gives all zeros.
    const Case cases[] = {
        {0, "600", "1200", "100", "150", "0", "0", "0", "0"},
        {2, "600", "1200", "100", "150", "1200", "2400", "2400", "3600"},
        {3, "100", "50", "330", "429", "300", "150", "11880", "15444"},
        {7, "0.0001", "33.3333", "0.0001", "83.3333", "0.0007", "233.3331", "0.0084", "6999.9972"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.q);
        auto m = TIBUNIDAD::minimumsOf(c.q, money(c.imp), money(c.imp2013), money(c.imp2016), money(c.imp2017));
        EXPECT_EQ(m.m, money(c.m));
        EXPECT_EQ(m.m2013, money(c.m2013));
        EXPECT_EQ(m.m2016, money(c.m2016));
        EXPECT_EQ(m.m2017, money(c.m2017));
    }
    // Beyond the Currency range: an error, never a wrapped amount.
    EXPECT_THROW(TIBUNIDAD::minimumsOf(9999, Currency::fromRaw(INT64_MAX / 10), Currency(), Currency(), Currency()),
                 zq::Error);
}

TEST_F(Units, QuantityGivesTheMinimumsLocksThemAndRollsUp) {
    // Category 3 of code 552111, with amounts 600, 1200, 100 and 150.
    category(1, 552111, "3", "600", "1200", "100", "150");
    db->addActivity(cuit(kFirm), 1, 552111);
    db->addUnit(cuit(kFirm), 1, 1, 1);
    // A second unit of the same activity with quantity 1 and no stored minimums; it takes part
    // only in the roll-up.
    db->addUnit(cuit(kFirm), 1, 2, 1, int16_t(1));
    withEntry(1, 1, [&](TIBUNIDAD* t) {
        EXPECT_EQ(t->windowTitle(), "Unidades Especiales");
        EXPECT_EQ(box(t, "edtZQA5")->text(), "552111");
        EXPECT_EQ(box(t, "edtZQA99")->text(), "3");
        EXPECT_EQ(box(t, "edtZQA100")->text(), "600.00");
        EXPECT_FALSE(box(t, "edtZQA156")->isReadOnly()) << "open while the quantity is 0";
        // Quantity 2 fills in 2 × 600, 2 × 1200, 2 × 100 × 12 and 2 × 150 × 12, and locks all four
        // boxes.
        type(box(t, "edtZQA101"), "2");
        EXPECT_EQ(box(t, "edtZQA156")->text(), "1200.00");
        EXPECT_EQ(box(t, "edtZQA322")->text(), "2400.00");
        EXPECT_EQ(box(t, "edtZQA330")->text(), "2400.00");
        EXPECT_EQ(box(t, "edtZQA336")->text(), "3600.00");
        for (const char* b : {"edtZQA156", "edtZQA322", "edtZQA330", "edtZQA336"}) EXPECT_TRUE(box(t, b)->isReadOnly()) << b;
        // No calculator writes into a locked minimum.
        rightClick(box(t, "edtZQA156"));
        click(child<QPushButton>(t, "Btn_enter"));
        EXPECT_FALSE(t->isLoaded());
    });
    EXPECT_EQ(unitValue(1, 1, "UniCant").toInteger(), 2);
    EXPECT_EQ(unitValue(1, 1, "UniMinimo").toCurrency(), money("1200"));
    EXPECT_EQ(unitValue(1, 1, "UniMinimo2017").toCurrency(), money("3600"));
    // Both units of the activity roll up (the second one of quantity 1 has no minimums stored).
    EXPECT_EQ(activityValue(1, "IbActivTotalUni").toInteger(), 3);
    // Expected as 100, a twelfth of unit 1's 1200, while the 2016 and 2017 totals are compared as
    // summed.
    EXPECT_EQ(activityValue(1, "IbActivMinAnual").toCurrency(), money("100"));
    EXPECT_EQ(activityValue(1, "IbActivMinAnual2016").toCurrency(), money("2400"));
    EXPECT_EQ(activityValue(1, "IbActivMinAnual2017").toCurrency(), money("3600")) << "the 2017 sum, undivided";
}

TEST_F(Units, QuantityRuleOfTheBoundedCodes) {
    // Categories 1 and 2 of code 552111 carry the quantity bound; category 1 of 552113 has none.
    category(1, 552111, "1", "10", "10", "10", "10");
    category(2, 552111, "2", "10", "10", "10", "10");
    category(3, 552113, "1", "10", "10", "10", "10");
    db->addActivity(cuit(kFirm), 1, 552111);
    db->addActivity(cuit(kFirm), 2, 552113);
    // Unit 1/1 is in category 1, unit 1/2 in category 2, and unit 2/1 in MINESP row 3, which is
    // code 552113.
    db->addUnit(cuit(kFirm), 1, 1, 1);
    db->addUnit(cuit(kFirm), 1, 2, 2);
    db->addUnit(cuit(kFirm), 2, 1, 3);
    struct Case {
        int16_t activity, unit;
        const char* q;
        const char* message;
    };
    const char* more = "Para esta Categoria la Cantidad debe ser mayor a 10 Unidades.!";
    const char* less = "Para esta Categoria la Cantidad debe ser menor a 10 Unidades.!";
    // Category 1 needs more than 10 units, so 10 is refused and 11 accepted. Category 2 needs
    // fewer, so 10 is accepted and 11 refused.
    const Case cases[] = {
        {1, 1, "10", more}, {1, 1, "11", nullptr}, {1, 2, "10", nullptr}, {1, 2, "11", less},
        {2, 1, "3", nullptr},                      // 552113 has no rule
        {1, 2, "-1", "Valor Incorrecto"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.activity) + "/" + std::to_string(c.unit) + " " + c.q);
        withEntry(c.activity, c.unit, [&](TIBUNIDAD* t) {
            if (c.message) ui.expectMessage(QString::fromUtf8(c.message));
            type(box(t, "edtZQA101"), QString::fromLatin1(c.q));
            // Only a refused quantity keeps the focus in the quantity box.
            EXPECT_EQ(QApplication::focusWidget() == box(t, "edtZQA101"), c.message != nullptr);
        });
        EXPECT_TRUE(ui.allAnswered());
        EXPECT_EQ(unitValue(c.activity, c.unit, "UniCant").toInteger(), 0) << "cancelled: nothing written";
    }
    EXPECT_EQ(activityValue(1, "IbActivTotalUni").toInteger(), 0) << "no roll-up after Cancel";
}

TEST_F(Units, StoredMinimumsThatBreakTheRuleShowRecomputed) {
    category(1, 552111, "3", "100", "50", "330", "429");
    db->addActivity(cuit(kFirm), 1, 552111);
    db->addUnit(cuit(kFirm), 1, 1, 1, int16_t(3), money("429"));  // the start-up fill-in's factor
    withEntry(1, 1, [&](TIBUNIDAD* t) {
        // Entering the quantity box recomputes from the stored quantity 3: 3 × 429 × 12 = 15444
        // and 3 × 330 × 12 = 11880.
        click(box(t, "edtZQA101"));
        EXPECT_EQ(box(t, "edtZQA336")->text(), "15444.00");
        EXPECT_EQ(box(t, "edtZQA330")->text(), "11880.00");
        EXPECT_TRUE(box(t, "edtZQA336")->isReadOnly());
        click(child<QPushButton>(t, "Btn_enter"));
    });
    // Saving writes the recomputed minimum and carries it into the activity's 2017 total.
    EXPECT_EQ(unitValue(1, 1, "UniMinimo2017").toCurrency(), money("15444"));
    EXPECT_EQ(activityValue(1, "IbActivMinAnual2017").toCurrency(), money("15444"));
}

TEST_F(Units, MissingCategoryUnitOrActivity) {
    db->addActivity(cuit(kFirm), 1, 552111);
    // Unit 1/1 points at category 9, which MINESP does not hold.
    db->addUnit(cuit(kFirm), 1, 1, 9);
    // The unit is read as the form starts in Cantidad.
    ui.expectMessage("No existe Minimo Especial");
    withEntry(1, 1, [&](TIBUNIDAD* t) {
        // The confirm repeats the category check; with no category the form stays open.
        ui.expectMessage("No existe Minimo Especial");
        t->callMoveMnu(7);
        EXPECT_TRUE(t->isLoaded());
    });
    ui.expectMessage("No se encontro el registro");
    // Unit 5 does not exist, so the form closes as it starts and the body must never run.
    withEntry(1, 5, [&](TIBUNIDAD*) { ADD_FAILURE() << "the form closed as it started"; });
    EXPECT_FALSE(FormSlot<TIBUNIDAD>::current() && FormSlot<TIBUNIDAD>::current()->isLoaded());

    // A unit whose activity is gone: code 0, still saved.
    category(2, 552111, "3", "10", "10", "10", "10");
    // Activity 7 was never added, yet its unit can still be edited and saved.
    db->addUnit(cuit(kFirm), 7, 1, 2);
    withEntry(7, 1, [&](TIBUNIDAD* t) {
        EXPECT_EQ(box(t, "edtZQA5")->text(), "0");
        type(box(t, "edtZQA101"), "4");
        click(child<QPushButton>(t, "Btn_enter"));
        EXPECT_FALSE(t->isLoaded());
    });
    EXPECT_EQ(unitValue(7, 1, "UniCant").toInteger(), 4);
    EXPECT_TRUE(ui.allAnswered());
}

TEST_F(Units, LockedOrDeletedMeanwhileWritesNothing) {
    category(1, 552111, "3", "10", "10", "10", "10");
    db->addActivity(cuit(kFirm), 1, 552111);
    db->addUnit(cuit(kFirm), 1, 1, 1);
    // A second connection to the same file plays the other user.
    Database other = db->openAnother();
    withEntry(1, 1, [&](TIBUNIDAD* t) {
        type(box(t, "edtZQA101"), "4");
        auto rs = other.openTable("IBUNIDAD");
        rs.setIndex("IIBUNIDAD");
        ASSERT_TRUE(rs.seek(Seek::Eq, {Value(cuit(kFirm)), Value(int16_t(1)), Value(int16_t(1))}));
        // While this edit holds the row, the save reports it reserved and the form stays open.
        rs.edit();
        ui.expectMessage("Registro reservado por otro");
        click(child<QPushButton>(t, "Btn_enter"));
        EXPECT_TRUE(t->isLoaded());
        rs.cancelUpdate();
        // Once the edit is dropped the row is deleted, so the next save reports the table changed.
        rs.deleteRow();
        ui.expectMessage("IBUNIDAD fue modificada.");
        click(child<QPushButton>(t, "Btn_enter"));
        EXPECT_TRUE(t->isLoaded());
    });
    // Passes when the row is gone or does not hold the typed quantity 4.
    EXPECT_FALSE(unitValue(1, 1, "UniCant").isNull() == false && unitValue(1, 1, "UniCant").toInteger() == 4);
    EXPECT_EQ(activityValue(1, "IbActivTotalUni").toInteger(), 0) << "no roll-up";
}
