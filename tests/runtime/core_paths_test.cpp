/*
 * Checks that zq::nativePath turns Windows-style paths into native ones. The drive letter is
 * dropped and backslashes become slashes, and only an exact top folder name, in any case, is moved
 * under the home folder. withClosingSeparator adds a slash only when one is missing.
 */
#include "runtime/core/paths.h"

#include <QDir>
#include <gtest/gtest.h>

TEST(Paths, WindowsPathsBecomeNative) {
    const QString home = QDir::homePath();
    struct Case { const char* in; QString out; };
    const Case cases[] = {
        {"C:\\Norvek", home + "/Norvek"},           {"c:\\NORVEK\\Datos\\", home + "/Norvek/Datos/"},
        {"D:\\norvek\\x.MDB", home + "/Norvek/x.MDB"}, {"C:\\NorvekViejo", "/NorvekViejo"},
        {"C:\\Data\\", "/Data/"},                    {"C:\\", "/"},
        {".\\WIN.JPG", "./WIN.JPG"},                  {"/srv/datos/", "/srv/datos/"},
        {"\\", "/"},
    };
    // Each case reports its input text on failure, so a bad mapping can be found in the table
    // above.
    for (const auto& c : cases) EXPECT_EQ(zq::nativePath(QString::fromLatin1(c.in)), c.out) << c.in;
    EXPECT_EQ(zq::withClosingSeparator("/a"), "/a/");
    EXPECT_EQ(zq::withClosingSeparator("/a/"), "/a/");
}
