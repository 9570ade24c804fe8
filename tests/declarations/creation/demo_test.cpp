// The demo's declarations, made through the creation procedures.

#include "tests/declarations/creation/decldb.h"
#include "tests/support/scriptedui.h"
#include "tools/demo/declarations.h"

#include <gtest/gtest.h>

using namespace decltest;

// Runs the demo generator over two taxpayers and three activity codes, then checks a year of
// sequence-0 declarations plus one rectifying June sequence for each, and that a second run adds
// nothing.
TEST(DemoDeclarations, AYearAndOneRectifyingSequencePerTaxpayer) {
    zqtest::ScriptedUi ui;
    DeclDb d;
    d.insert("ACTIVIDADES", {{"ActCod", int32_t(11111)}, {"ActAlic12", money("0")}});  // left out: no rate
    d.insert("ACTIVIDADES", {{"ActCod", int32_t(22222)}, {"ActAlic12", money("3")}});
    d.insert("ACTIVIDADES", {{"ActCod", int32_t(33333)}, {"ActAlic12", money("1.5")}});
    d.insert("IBMAE", {{"IbCuit", kCuit}, {"IbRazon", QStringLiteral("Uno")}});
    d.insert("IBMAE", {{"IbCuit", kNeighbour}, {"IbRazon", QStringLiteral("Dos")}});
    // The neighbour has an activity of its own, kept.
    d.insert("IBACTIV", {{"IbCuit", kNeighbour}, {"IbActivNro", int16_t(1)}, {"ActCod", int32_t(33333)},
                         {"IbActivFecIni", ymd(2015, 1, 1)}});
    QString error, log;
    ASSERT_TRUE(demo::addDeclarations(&error, &log)) << error.toStdString();
    // kCuit gets two activities, one for each code with a non-zero ActAlic12. The neighbour keeps
    // only its own.
    EXPECT_EQ(d.count("IBACTIV", {kCuit}), 2);
    EXPECT_EQ(d.count("IBACTIV", {kNeighbour}), 1);
    for (const zq::Currency& cuit : {kCuit, kNeighbour}) {
        // 13 is the twelve monthly sequence-0 rows plus June's sequence 1.
        EXPECT_EQ(d.count("IBDJMAE", {cuit}), 13);
        for (int16_t m = 1; m <= 12; ++m) {
            auto master = d.find("IBDJMAE", {cuit, int16_t(2016), m, int16_t(0)});
            ASSERT_TRUE(master);
            EXPECT_EQ(master->currency("DJMReten"), zq::Currency::fromInt(40 + m));
            // The total is the tax minus retentions, perceptions and the previous balance. With
            // retentions of 40 + m, January holds 41 and June 46.
            const zq::Currency expected = master->currency("DJMIDet") - master->currency("DJMReten") -
                                          master->currency("DJMPercep") - master->currency("DJMSAnt");
            EXPECT_EQ(master->currency("DJMTotal"), expected);
            EXPECT_GT(master->currency("DJMIDet"), zq::Currency());
        }
        auto june = d.find("IBDJMAE", {cuit, int16_t(2016), int16_t(6), int16_t(1)});
        ASSERT_TRUE(june);
        EXPECT_EQ(june->currency("DJMReten"), zq::Currency::fromInt(46));
        // June's sequence 1 has exactly one IBDJRETEN row and no IBDJPERCEP row.
        EXPECT_EQ(d.count("IBDJRETEN", {cuit, int16_t(2016), int16_t(6), int16_t(1)}), 1);
        EXPECT_EQ(d.count("IBDJPERCEP", {cuit, int16_t(2016), int16_t(6), int16_t(1)}), 0);
    }
    // Only kCuit's February balance is checked, as 15.
    EXPECT_EQ(d.find("IBDJMAE", {kCuit, int16_t(2016), int16_t(2), int16_t(0)})->currency("DJMSAnt"), money("15"));
    // A second run leaves the declarations as they are.
    ASSERT_TRUE(demo::addDeclarations(&error, &log));
    // The count stays at 13, and no message was shown in either run.
    EXPECT_EQ(d.count("IBDJMAE", {kCuit}), 13);
    EXPECT_TRUE(ui.log().empty());
}
