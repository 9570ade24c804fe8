/*
 * Tests the locality lookups. PLOCALTRAE_MOD proposes a new code, PCHEQUEACODPOS_MOD reports
 * whether a postal code is taken, and PPOSTALTRAE_MOD fetches the locality matching part of a
 * postal code. The tests also check the fixed province list from reference::provinces(). Each test
 * starts from a fresh RefDb with rows added through addLocality, and a scripted UI is present for
 * the fixture.
 */
#include "reference/localities.h"
#include "runtime/core/error.h"
#include "tests/reference/refdb.h"
#include "tests/support/scriptedui.h"

#include <gtest/gtest.h>

using namespace reftest;

namespace {

class LocalityLookups : public ::testing::Test {
protected:
    zqtest::ScriptedUi ui;
    RefDb db;
};

}  // namespace

// On an empty table the code passed in is raised by one. Once rows exist, the result is the
// highest stored code plus one, whatever was passed.
TEST_F(LocalityLookups, NewCodeIsOneAboveTheHighest) {
    int16_t code = 0;
    PLOCALTRAE_MOD::Execute(code);
    EXPECT_EQ(code, 1) << "empty table: the value passed + 1";
    code = 41;
    PLOCALTRAE_MOD::Execute(code);
    EXPECT_EQ(code, 42);

    db.addLocality(5, "9400", "A");
    db.addLocality(1, "9401", "B");
    db.addLocality(2, "9402", "C");
    code = 0;
    PLOCALTRAE_MOD::Execute(code);
    // The highest of 5, 1 and 2 is 5, so the result is 6 even though 0 was passed.
    EXPECT_EQ(code, 6);

    db.addLocality(99, "9499", "D");
    PLOCALTRAE_MOD::Execute(code);
    EXPECT_EQ(code, 100) << "codes go on past 99";
    db.addLocality(250, "9500", "E");
    PLOCALTRAE_MOD::Execute(code);
    EXPECT_EQ(code, 251);

    // With 32767 stored, the next code cannot fit in int16_t: Execute throws Overflow and leaves
    // code untouched.
    db.addLocality(32767, "9501", "F");
    try {
        PLOCALTRAE_MOD::Execute(code);
        FAIL() << "no code above 32767";
    } catch (const zq::Error& e) {
        EXPECT_EQ(e.number(), zq::err::Overflow);
    }
    EXPECT_EQ(code, 251) << "left alone";
}

TEST_F(LocalityLookups, PostalCodeTaken) {
    db.addLocality(1, "9400", "RIO GRANDE");
    db.addLocality(2, " 9410 ", "USHUAIA");
    db.addLocality(3, std::nullopt, "SIN CODIGO");
    struct Case { const char* postal; int16_t found; };
    // Blanks are trimmed on both sides, so " 9410 " matches "9410". An empty or blank entry
    // matches the locality stored without a postal code. "%" and "_" are compared literally here,
    // and partial codes do not match.
    const Case cases[] = {
        {"9400", 1}, {"  9400  ", 1}, {"9410", 1}, {"940", 0}, {"94000", 0}, {"9401", 0}, {"", 1}, {"   ", 1},
        {"%", 0},    {"9_00", 0},
    };
    for (const auto& c : cases) {
        QString postal = QString::fromLatin1(c.postal);
        // Starting at 7 shows that found is written in every case, 0 included.
        int16_t found = 7;
        PCHEQUEACODPOS_MOD::Execute(postal, found);
        EXPECT_EQ(found, c.found) << '"' << c.postal << '"';
    }
}

TEST_F(LocalityLookups, EmptyPostalCodeIsFreeWhenNoLocalityLacksOne) {
    db.addLocality(1, "9400", "RIO GRANDE");
    QString postal;
    int16_t found = 7;
    PCHEQUEACODPOS_MOD::Execute(postal, found);
    EXPECT_EQ(found, 0);
}

// This lookup matches the typed text anywhere in the postal code, treats "_" as any one character
// and "[" as itself, and picks the highest locality code among the matches.
TEST_F(LocalityLookups, LocalityOfAPostalCode) {
    db.addLocality(3, "9400", "RIO GRANDE", 1);
    db.addLocality(120, "9401", "TOLHUIN", 2);
    db.addLocality(7, "9410", "USHUAIA", 3);
    db.addLocality(9, "A[1]B", "CORCHETE", 4);
    struct Case { const char* postal; int16_t found; int16_t code; const char* name; int16_t province; };
    const Case cases[] = {
        {"9400", 1, 3, "RIO GRANDE", 1},
        {" 9410 ", 1, 7, "USHUAIA", 3},         // blanks around a typed code
        {"940", 1, 120, "TOLHUIN", 2},          // within 9400 and 9401: the highest code wins
        {"41", 1, 7, "USHUAIA", 3},             // anywhere in the code
        {"94_0", 1, 7, "USHUAIA", 3},           // "_" any one character: 9400 and 9410
        {"[1]", 1, 9, "CORCHETE", 4},           // "[" stands for itself
        {"", 1, 120, "TOLHUIN", 2},             // empty: every locality, the highest code
        {"8000", 0, -1, "ANTES", -2},           // none: outputs as they were
    };
    for (const auto& c : cases) {
        QString postal = QString::fromLatin1(c.postal);
        // Preset outputs let the case with no match show they are left as they were.
        int16_t code = -1, province = -2, found = 7;
        QString name = QStringLiteral("ANTES");
        PPOSTALTRAE_MOD::Execute(postal, code, name, province, found);
        EXPECT_EQ(found, c.found) << c.postal;
        EXPECT_EQ(code, c.code) << c.postal;
        EXPECT_EQ(name, QString::fromLatin1(c.name)) << c.postal;
        EXPECT_EQ(province, c.province) << c.postal;
    }
}

TEST(Provinces, TwentyThreeKeysInOrderWithTheHomeProvinceFirst) {
    const auto& list = reference::provinces();
    ASSERT_EQ(list.size(), 23u);
    EXPECT_STREQ(list[0].name, "Vestra");
    QStringList names;
    for (size_t i = 0; i < list.size(); ++i) {
        // Keys run 1 to 23 in list order, so a key minus one is its index.
        EXPECT_EQ(list[i].key, static_cast<int16_t>(i + 1));
        names << QString::fromUtf8(list[i].name);
    }
    // Dropping duplicates must leave all 23 names.
    names.removeDuplicates();
    EXPECT_EQ(names.size(), 23) << "every name once";
}
