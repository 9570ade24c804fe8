#include "output/file/records.h"

#include <gtest/gtest.h>

using namespace output::file;
using zq::Currency;
using zq::Value;

namespace {

Currency money(const char* text) { return *Currency::parse(QString::fromLatin1(text)); }

struct Case {
    Conversion conv;
    int width;
    Value value;
    QString expected;
};

}  // namespace

TEST(FileConversions, FieldsComeOutAsTheFormatSays) {
    const Case cases[] = {
        {Conversion::Number, 4, Value(int16_t(0)), "   0"},
        {Conversion::Number, 4, Value(), "   0"},
        {Conversion::Number, 4, Value(int16_t(-12)), " -12"},
        {Conversion::Number, 4, Value(int16_t(9999)), "9999"},
        {Conversion::Number, 4, Value(int16_t(-999)), "-999"},
        {Conversion::Number, 11, Value(money("20304050607")), "20304050607"},
        {Conversion::Number, 11, Value(), "          0"},
        {Conversion::Number, 3, Value(2.5), "  3"},
        {Conversion::Number, 3, Value(-2.5), " -2"},
        {Conversion::Number, 18, Value(4514567890.0), "        4514567890"},
        {Conversion::Amount, 10, Value(money("0")), "         0"},
        {Conversion::Amount, 10, Value(), "         0"},
        {Conversion::Amount, 10, Value(money("0.005")), "         1"},
        {Conversion::Amount, 10, Value(money("-0.005")), "         0"},
        {Conversion::Amount, 10, Value(money("12.345")), "      1235"},
        {Conversion::Amount, 10, Value(money("-12.345")), "     -1234"},
        {Conversion::Amount, 10, Value(money("-15")), "     -1500"},
        {Conversion::Amount, 10, Value(money("3.5")), "       350"},
        {Conversion::Amount, 10, Value(money("99999999.99")), "9999999999"},
        {Conversion::Amount, 10, Value(money("-9999999.99")), "-999999999"},
        {Conversion::Date, 0, Value(*zq::Date::fromYmd(2024, 3, 5)), "05/03/24"},
        {Conversion::Date, 0, Value(zq::Date()), ""},
        {Conversion::Date, 0, Value(), ""},
        {Conversion::Text, 0, Value(QStringLiteral(" Peña  ")), " Peña  "},
        {Conversion::Text, 0, Value(), ""},
    };
    for (const auto& c : cases) {
        std::vector<FieldFault> faults;
        EXPECT_EQ(convert(c.conv, c.width, c.value, 2, QStringLiteral("F"), faults), c.expected)
            << int(c.conv) << " " << c.value.toText().toStdString();
        EXPECT_TRUE(faults.empty()) << c.value.toText().toStdString();
    }
}

TEST(FileConversions, ValuesTheFieldCannotCarryAreReportedNotCut) {
    const Case cases[] = {
        {Conversion::Amount, 10, Value(money("100000000")), "100000000"},
        {Conversion::Amount, 10, Value(money("99999999.995")), "99999999.995"},
        {Conversion::Amount, 10, Value(money("-10000000")), "-10000000"},
        {Conversion::Number, 4, Value(int16_t(10000)), "10000"},
        {Conversion::Number, 4, Value(int16_t(-1000)), "-1000"},
        {Conversion::Number, 3, Value(int16_t(1000)), "1000"},
        {Conversion::Number, 1, Value(int16_t(10)), "10"},
        {Conversion::Number, 2, Value(99.5), "99.5"},
        {Conversion::Text, 0, Value(QStringLiteral("Ley; 123")), "Ley; 123"},
        {Conversion::Text, 0, Value(QStringLiteral("calle\r\n2")), "calle\r\n2"},
        {Conversion::Text, 0, Value(QStringLiteral("línea\n")), "línea\n"},
        {Conversion::Text, 0, Value(QString::fromUtf8("S.R.L. \u2713")), QString::fromUtf8("S.R.L. \u2713")},
    };
    for (const auto& c : cases) {
        std::vector<FieldFault> faults;
        convert(c.conv, c.width, c.value, 13, QStringLiteral("IbDesgraLey"), faults);
        ASSERT_EQ(faults.size(), 1u) << c.expected.toStdString();
        EXPECT_EQ(faults[0].record, 13);
        EXPECT_EQ(faults[0].field, "IbDesgraLey");
        EXPECT_EQ(faults[0].value, c.expected);
        EXPECT_TRUE(faults[0].message().startsWith("Registro 13, campo IbDesgraLey")) << faults[0].message().toStdString();
    }
}

// A control character (NUL, tab, escape, DEL, a C1 code) is refused like
// ";" and the line breaks, the value shown with each such character as its code.
TEST(FileConversions, ControlCharactersAreRefusedByRecordAndField) {
    const struct {
        QString text;
        const char* shown;
    } cases[] = {
        {QStringLiteral("Peña") + QChar(0) + QStringLiteral("S.A."), "Peña<0>S.A."},
        {QStringLiteral("Calle	12"), "Calle<9>12"},
        {QStringLiteral("[0m"), "<27>[0m"},
        {QString::fromUtf16(u"fin"), "fin<127>"},
        {QString::fromUtf16(u"nuevalinea"), "nueva<133>linea"},
    };
    for (const auto& c : cases) {
        std::vector<FieldFault> faults;
        EXPECT_EQ(convert(Conversion::Text, 0, Value(c.text), 3, QStringLiteral("IbRazon"), faults), QString());
        ASSERT_EQ(faults.size(), 1u) << c.shown;
        EXPECT_EQ(faults[0].message(),
                  QStringLiteral("Registro 3, campo IbRazon (%1): contiene un carácter de control").arg(QString::fromUtf8(c.shown)));
    }
}

TEST(FileConversions, AFieldOfOneCharacterIsSaidInTheSingular) {
    std::vector<FieldFault> faults;
    convert(Conversion::Number, 1, Value(int16_t(12)), 10, QStringLiteral("IbSaldoCompensa"), faults);
    convert(Conversion::Number, 2, Value(int16_t(123)), 10, QStringLiteral("IbSaldoAntMes"), faults);
    ASSERT_EQ(faults.size(), 2u);
    EXPECT_EQ(faults[0].reason, QStringLiteral("no cabe en 1 carácter"));
    EXPECT_EQ(faults[1].reason, QStringLiteral("no cabe en 2 caracteres"));
}

TEST(FileControlCode, KnownExampleAndEveryInputCounts) {
    DeclarationKey key{Currency::fromInt(20304050607LL), 2023, 7, 1};
    const Currency amount = money("12345.67");
    const QString version = QStringLiteral("1.0.0");
    const QString base = controlCode(key, amount, version);
    EXPECT_EQ(base, "FD6D37584A2D7AF483DACCC980585FBB");

    auto changed = [&](DeclarationKey k, Currency a, QString v) { return controlCode(k, a, v); };
    DeclarationKey k = key;
    k.cuit = Currency::fromInt(20304050608LL);
    EXPECT_NE(changed(k, amount, version), base);
    k = key; k.year = 2024;
    EXPECT_NE(changed(k, amount, version), base);
    k = key; k.month = 8;
    EXPECT_NE(changed(k, amount, version), base);
    k = key; k.sequence = 2;
    EXPECT_NE(changed(k, amount, version), base);
    EXPECT_NE(changed(key, money("12345.68"), version), base);
    EXPECT_NE(changed(key, amount, QStringLiteral("1.0.1")), base);
    // Half a cent rounds up like an amount field; a negative amount keeps its sign.
    EXPECT_EQ(changed(key, money("12345.665"), version), base);
    EXPECT_NE(changed(key, money("-12345.67"), version), base);
    EXPECT_EQ(cents(money("-12345.67")), -1234567);
}
