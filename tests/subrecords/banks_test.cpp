/*
 * Checks how a CBU is split into bank code, type digit and account (decomposeCbu, with cbuNumber
 * reading the digits) and how codes are looked up. Each decomposed bank code is fed straight into
 * PTRAEBANCO_MOD::Execute, which returns the agent code and a found flag. PTRAEAGENTE_MOD::Execute
 * reads an agent's name from the AGENTES rows the fixture adds.
 */
#include "subrecords/banks.h"
#include "tests/subrecords/formfixture.h"

#include <gtest/gtest.h>

using namespace subtest;

namespace {

// One row of the decomposition table: bank from characters 1 to 3, type from character 9, account
// from characters 9 to 21. For example "0170000030000000123456" gives 17, 3 and 3000000012345, and
// its last character is left out.
struct CbuCase {
    const char* cbu;
    int16_t bank;
    int16_t type;
    long long account;
    const char* agent;  // what the bank code maps to ("" when unknown)
};

}  // namespace

TEST(CbuDecomposition, BankTypeAndAccountFromTheCbu) {
    const CbuCase cases[] = {
        {"0170000030000000123456", 17, 3, 3000000012345, "AR-006"},
        {"2850590930000000000017", 285, 3, 3000000000001, "AR-011"},
        {"0100000010000000000000", 10, 1, 1000000000000, ""},   // no bank 10
        {"0010000020000000000555", 1, 2, 2000000000055, "AR-012"},
        {"0110000090000000000000", 11, 9, 9000000000000, "AR-009"},
        {"01700000", 17, 0, 0, "AR-006"},                         // 8 characters: no type, no account
        {"0170000030", 17, 3, 30, "AR-006"},                      // shorter than 22: what is there
        // Leading blanks: bank and type from the trimmed CBU, the account
        // from characters 9 to 21 as typed.
        {"   0170000030000000123", 17, 3, 3000000012, "AR-006"},
        // Digits only: no exponent, no hexadecimal, no sign, no point.
        {"017000001E10000000000X", 17, 1, 1, "AR-006"},
        {"01700000&H7F0000000000", 17, 0, 0, "AR-006"},
        {"01700000-5000000000000", 17, 0, 0, "AR-006"},
        {"01700000 7.5000000000 ", 17, 0, 7, "AR-006"},           // blank passed over, the point stops
        {"ABC0000030000000000000", 0, 3, 3000000000000, ""},
        {"", 0, 0, 0, ""},
        {"          ", 0, 0, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cbu);
        subrecords::CbuParts p = subrecords::decomposeCbu(QString::fromLatin1(c.cbu));
        EXPECT_EQ(p.bankCode, c.bank);
        EXPECT_EQ(p.typeDigit, c.type);
        EXPECT_EQ(p.account, zq::Currency::fromInt(c.account));
        // found starts at -1 and agent at "X", so each case shows that Execute writes both: an
        // empty agent and 0 when the code is unknown.
        int16_t bank = p.bankCode, found = -1;
        QString agent = QStringLiteral("X");
        PTRAEBANCO_MOD::Execute(bank, agent, found);
        EXPECT_EQ(agent, QString::fromLatin1(c.agent));
        EXPECT_EQ(found, *c.agent ? 1 : 0);
    }
}

TEST(CbuDecomposition, NumbersOfAnyTextFitTheirPlaces) {
    EXPECT_EQ(subrecords::cbuNumber(QStringLiteral("12 34")), 1234);
    // Twenty-six nines read as thirteen nines, so by default no more than thirteen digits are
    // taken; with 3 as the second argument, "999" still reads whole.
    EXPECT_EQ(subrecords::cbuNumber(QStringLiteral("99999999999999999999999999")), 9999999999999);
    EXPECT_EQ(subrecords::cbuNumber(QStringLiteral("999"), 3), 999);
    EXPECT_EQ(subrecords::cbuNumber(QStringLiteral("\u00bd1")), 0) << "a fraction sign is no digit";
    EXPECT_EQ(subrecords::cbuNumber(QStringLiteral("\u0663")), 0) << "only the digits 0 to 9";
}

TEST(BankCodes, TheThirteenBanksAndNoTenth) {
    const std::pair<int16_t, const char*> table[] = {
        {265, "AR-001"}, {191, "AR-002"}, {7, "AR-003"},   {72, "AR-004"}, {15, "AR-005"},
        {17, "AR-006"},  {44, "AR-007"},  {34, "AR-008"},  {11, "AR-009"}, {285, "AR-011"},
        {1, "AR-012"},   {389, "AR-013"}, {150, "AR-014"},
    };
    QStringList agents;
    // Every code from -1 to 999 is tried, so the count of 13 also proves that no code outside the
    // table is known.
    for (int16_t code = -1; code <= 999; ++code) {
        int16_t c = code, found = 0;
        QString agent;
        PTRAEBANCO_MOD::Execute(c, agent, found);
        if (found) agents << agent;
    }
    ASSERT_EQ(agents.size(), 13);
    for (const auto& [code, agent] : table) {
        int16_t c = code, found = 0;
        QString a;
        PTRAEBANCO_MOD::Execute(c, a, found);
        EXPECT_EQ(a, QString::fromLatin1(agent));
    }
    EXPECT_FALSE(agents.contains(QStringLiteral("AR-010")));
}

class BankName : public SubFormTest {};

TEST_F(BankName, FoundByTheWholeCodeOnly) {
    addAgent(db->db(), "AR-006", "AR", "BANCO DEL OESTE");
    // A longer code sharing the prefix, so a lookup that matched by prefix or by the start of a
    // code would be caught.
    addAgent(db->db(), "AR-0061", "AR", "OTRO");
    struct Case { const char* code; const char* name; };
    const Case cases[] = {{"AR-006", "BANCO DEL OESTE"},
                          {"AR-00", "ANTES"}, {"AR-007", "ANTES"}, {"", "ANTES"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        QString code = QString::fromLatin1(c.code), name = QStringLiteral("ANTES");
        PTRAEAGENTE_MOD::Execute(code, name);
        EXPECT_EQ(name, QString::fromLatin1(c.name));
    }
}
