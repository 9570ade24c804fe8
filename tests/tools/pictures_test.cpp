// The drawn pictures: every name the program asks for exists, loads in the
// format its extension says, has its size and is not blank; the forms show
// them on their buttons without shrinking them.

#include "runtime/forms/appcontext.h"
#include "runtime/forms/mainform.h"
#include "runtime/forms/menus.h"
#include "shell/infopanels.h"
#include "shell/unorvek.h"
#include "tests/support/formtest.h"
#include "tests/support/testdb.h"
#include "tools/pictures/pictures.h"

#include <QDirIterator>
#include <QFile>
#include <QIcon>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolBar>
#include <set>

using namespace zqtest;

namespace {

// The pictures, drawn once for all the tests of this file.
const QString& pictureFolder() {
    // Function-local statics: the folder and the pictures live until the process exits and are
    // written only on the first call. A write failure is reported by whichever test calls first.
    static TempFolder folder;
    static const bool written = [] {
        QString error;
        bool ok = pictures::writeAll(folder.path(), &error);
        EXPECT_TRUE(ok) << error.toStdString();
        return ok;
    }();
    (void)written;
    // Ends with a slash so callers can append a bare file name.
    static const QString path = folder.path() + u'/';
    return path;
}

// Share of pixels that differ clearly from the picture's top-left pixel.
double drawnShare(const QImage& img) {
    // The top-left pixel is taken as the background colour.
    const QColor ground = img.pixelColor(0, 0);
    qint64 differ = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            QColor c = img.pixelColor(x, y);
            // A pixel counts as drawn when the absolute differences of its red, green, blue and
            // alpha from the background add up to more than 60.
            if (std::abs(c.red() - ground.red()) + std::abs(c.green() - ground.green()) + std::abs(c.blue() - ground.blue()) +
                    std::abs(c.alpha() - ground.alpha()) >
                60)
                ++differ;
        }
    return double(differ) / (img.width() * img.height());
}

// Names of picture files written as string literals in the program's sources.
std::set<QString> namesInSources() {
    static const QRegularExpression literal(QStringLiteral(R"re("(?:\.\\\\)?([^"\\\n]+\.(?:jpe?g|bmp|ico|png|gif))")re"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QDir root(QStringLiteral(NORVEK_SOURCE_DIR));
    std::set<QString> names;
    // Hidden folders, build folders, tests, tools and bench are skipped. Only names used by the
    // program itself are collected, not those of its tests or of the picture tool.
    for (const QString& top : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (top.startsWith(u'.') || top.startsWith(QStringLiteral("build")) || top == u"tests" || top == u"tools" ||
            top == u"bench")
            continue;
        QDirIterator it(root.filePath(top), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            if (!f.open(QIODevice::ReadOnly)) continue;
            const QString text = QString::fromUtf8(f.readAll());
            // Every match in every file goes into a set, so a name used in many places is checked
            // once.
            for (auto m = literal.globalMatch(text); m.hasNext();) names.insert(m.next().captured(1));
        }
    }
    return names;
}

}  // namespace

TEST(Pictures, EveryPictureNamedInTheProgramIsDrawn) {
    const auto names = namesInSources();
    // The scan must see the forms' pictures at all.
    ASSERT_TRUE(names.count(QStringLiteral("Norvek407.jpg")) && names.count(QStringLiteral("Cancelar2.bmp")))
        << "no picture names found under " << NORVEK_SOURCE_DIR;
    for (const QString& name : names)
        EXPECT_FALSE(pictures::draw(name).isNull()) << "no picture is drawn for \"" << name.toStdString() << "\"";
}

TEST(Pictures, EachFileLoadsInItsFormatWithItsSizeAndShowsSomething) {
    const QString folder = pictureFolder();
    std::set<QString> seen;
    for (const auto& pic : pictures::catalogue()) {
        SCOPED_TRACE(pic.name.toStdString());
        // Lower-cased because lookups ignore case: two catalogue entries differing only in case
        // would collide.
        EXPECT_TRUE(seen.insert(pic.name.toLower()).second) << "drawn twice (names are looked up in any case)";
        const QString path = folder + pic.name;
        ASSERT_TRUE(QFile::exists(path));
        QImageReader reader(path);
        // The format is read from the file's bytes, not from its extension, so a mismatch between
        // the two shows up.
        reader.setDecideFormatFromContent(true);
        EXPECT_EQ(reader.format(), pictures::formatOf(pic.name)) << "the contents do not match the extension";
        const QImage img = reader.read();
        ASSERT_FALSE(img.isNull()) << reader.errorString().toStdString();
        EXPECT_EQ(img.size(), pic.size);
        // Buttons without caption show nothing but their picture.
        const double least = pic.kind == pictures::Kind::Background ? 0.02 : 0.12;
        EXPECT_GT(drawnShare(img), least) << "the picture is (nearly) blank";
    }
    EXPECT_EQ(seen.size(), pictures::catalogue().size());
}

TEST(Pictures, WindowIconLoadsAsAnIconWithATransparentCorner) {
    const QString path = pictureFolder() + QStringLiteral("kalmeria.ico");
    QIcon icon(path);
    ASSERT_FALSE(icon.isNull());
    const QImage img = icon.pixmap(QSize(32, 32)).toImage();
    ASSERT_FALSE(img.isNull());
    // Corner fully transparent, centre fully opaque.
    EXPECT_EQ(qAlpha(img.pixel(0, 0)), 0) << "the icon's corners are see-through";
    EXPECT_EQ(qAlpha(img.pixel(16, 16)), 255);
}

class PicturesOnForms : public FormTest {
protected:
    void SetUp() override {
        FormTest::SetUp();
        saved_ = zq::app().graphPath;
        zq::app().graphPath = pictureFolder();
        zq::app().objCount = 1;  // as while the program runs: closing a panel ends nothing
    }
    void TearDown() override {
        FormTest::TearDown();
        zq::app().graphPath = saved_;
    }
    // Every picture button of the form shows its picture at its own size.
    static void expectPictureButtons(QWidget* form) {
        int buttons = 0;
        for (auto* b : form->findChildren<QPushButton*>()) {
            // Only captionless buttons are checked, since those show nothing but their picture.
            if (!b->text().isEmpty()) continue;
            ++buttons;
            SCOPED_TRACE(b->objectName().toStdString());
            ASSERT_FALSE(b->icon().isNull()) << "a button without caption and without picture";
            // The icon's first available size is the size the picture was drawn at. An icon size
            // equal to it means the button shows it unshrunk.
            const QSize natural = b->icon().availableSizes().value(0);
            EXPECT_EQ(b->iconSize(), natural) << "the picture does not fit its " << b->width() << " x " << b->height()
                                              << " button and is shrunk";
        }
        EXPECT_GT(buttons, 0);
        for (auto* l : form->findChildren<QLabel*>()) {
            // Only labels whose names begin with bmp are expected to carry a picture.
            if (l->objectName().startsWith(QStringLiteral("bmp"))) {
                EXPECT_FALSE(l->pixmap().isNull()) << l->objectName().toStdString() << " shows no picture";
            }
        }
    }

private:
    QString saved_;
};

TEST_F(PicturesOnForms, InformationPanelsShowEveryPicture) {
    struct Panel {
        const char* name;
        std::function<int16_t()> open;
        std::function<zq::ZqForm*()> current;
    };
    const Panel panels[] = {
        {"WACERCA", [] { return WACERCA::ZQObjDsp(); }, [] { return zq::FormSlot<WACERCA>::current(); }},
        {"WFRM03", [] { return WFRM03::ZQObjDsp(); }, [] { return zq::FormSlot<WFRM03>::current(); }},
        {"WLEYES", [] { return WLEYES::ZQObjDsp(); }, [] { return zq::FormSlot<WLEYES>::current(); }}};
    for (const auto& p : panels) {
        SCOPED_TRACE(p.name);
        bool looked = false;
        // The inspection is queued before open() and must have run by the time open() returns. It
        // unloads the form itself so that open() can return.
        later([&] {
            zq::ZqForm* form = p.current();
            // Without a current form, looked stays false and the expectation after open() fails.
            if (!form) return;
            expectPictureButtons(form);
            EXPECT_FALSE(form->windowIcon().isNull());
            looked = true;
            form->unloadForm();
        });
        p.open();
        EXPECT_TRUE(looked);
    }
}

TEST_F(PicturesOnForms, MainMenuFormShowsItsBackgroundAndTheDefaultToolbarItsButtons) {
    UNORVEK::ZQObjDsp();
    auto* menu = zq::FormSlot<UNORVEK>::current();
    ASSERT_TRUE(menu);
    auto* bmp2 = menu->findChild<QLabel*>(QStringLiteral("bmp2"));
    ASSERT_TRUE(bmp2);
    EXPECT_FALSE(bmp2->pixmap().isNull());

    QToolBar bar;
    ZQToolBar tools;
    // BuildToolBar fills the plain QToolBar; the separators and the actions without an icon are
    // not counted.
    BZQM_MOD::BuildToolBar(tools, &bar);
    int pictured = 0;
    for (QAction* a : bar.actions())
        if (!a->isSeparator() && !a->icon().isNull()) ++pictured;
    EXPECT_EQ(pictured, 5) << "cut, copy, paste, refresh and help";
}
