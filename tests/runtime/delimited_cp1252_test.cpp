/*
 * Checks the Windows-1252 codec both ways: all 256 byte values decode to one character each and
 * encode back unchanged, and characters outside the code page encode as '?' and clear the lossless
 * flag.
 */
#include "runtime/text/cp1252.h"

#include <gtest/gtest.h>

TEST(Cp1252, EveryByteSurvivesADecodeAndEncode) {
    QByteArray all;
    for (int b = 0; b < 256; ++b) all.append(char(b));
    QString text = zq::cp1252::decode(all);
    ASSERT_EQ(text.size(), 256);
    // Starts false so that only encode can set it true.
    bool lossless = false;
    EXPECT_EQ(zq::cp1252::encode(text, &lossless), all);
    EXPECT_TRUE(lossless);
}

TEST(Cp1252, TheLettersOfTheOfficesFiles) {
    EXPECT_EQ(zq::cp1252::decode(QByteArray("\xD1" "and\xFA \xC1\xE9\x80\x96\x94")), QStringLiteral("Ñandú Áé€–”"));
    bool lossless = true;
    EXPECT_EQ(zq::cp1252::encode(QStringLiteral("Año 2€ ✓ 😀"), &lossless), QByteArray("A\xF1o 2\x80 ? ?"));
    EXPECT_FALSE(lossless);
}
