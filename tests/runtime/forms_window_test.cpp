// A form's window follows the form's own description: border, minimise and
// maximise buttons, icon; a fixed form cannot be resized.

#include "runtime/forms/appcontext.h"
#include "runtime/forms/mainform.h"
#include "runtime/forms/zqform.h"
#include "tests/support/formtest.h"
#include "tests/support/testdb.h"

#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTest>
#include <QWindow>

using namespace zq;
using namespace zqtest;

namespace {

// A form that returns at once, with the window style the test gives it.
class WSTYLE : public ZqForm {
public:
    // FormSlot builds the form without arguments, so each case sets this static before opening the
    // form.
    static inline WindowStyle next;
    WSTYLE() : ZqForm("WSTYLE", 4500, 3000) { setWindowStyle(next); }
    bool waits() const override { return false; }
};

// Whether the icon shows anything (a blank icon has no opaque pixel).
bool showsSomething(const QIcon& icon) {
    // The icon is rendered at 16 by 16, and any pixel with a non-zero alpha counts as showing
    // something.
    QImage img = icon.pixmap(16, 16).toImage();
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(img.pixel(x, y)) > 0) return true;
    return false;
}

}  // namespace

class WindowFrames : public FormTest {
protected:
    void SetUp() override {
        FormTest::SetUp();
        // The program's icon file in the picture folder.
        QImage icon(32, 32, QImage::Format_ARGB32);
        icon.fill(Qt::darkBlue);
        // The file is written in PNG format even though its name ends in .ico.
        ASSERT_TRUE(icon.save(pictures_.file("kalmeria.ico"), "PNG"));
        app().graphPath = pictures_.path() + "/";
    }
    void TearDown() override {
        // Clearing the path keeps later tests from looking in the temporary folder, which is
        // deleted after this test.
        app().graphPath.clear();
        FormTest::TearDown();
    }
    TempFolder pictures_;
};

TEST_F(WindowFrames, BorderButtonsAndIconComeFromTheFormsDescription) {
    struct Case {
        const char* what;
        WindowStyle style;
        bool min, max, title, resizable, icon;
        bool close = true;
    };
    // A fixed border with both buttons requested still shows only minimise. The last case turns
    // off the control box, which removes the close button as well.
    const Case cases[] = {
        {"fixed single, no buttons, icon", {Border::FixedSingle, false, false, true}, false, false, true, false, true},
        {"fixed dialog, no buttons, no icon", {Border::FixedDialog, false, false, false}, false, false, true, false, false},
        {"fixed with buttons: no maximise", {Border::FixedSingle, true, true, true}, true, false, true, false, true},
        {"sizable with both buttons", {Border::Sizable, true, true, false}, true, true, true, true, false},
        {"no border", {Border::None, false, false, false}, false, false, false, true, false},
        {"sizable without control box", {Border::Sizable, false, false, false, false}, false, false, true, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WSTYLE::next = c.style;
        FormSlot<WSTYLE>::open();
        WSTYLE* f = FormSlot<WSTYLE>::current();
        ASSERT_TRUE(f && f->subWindow());
        QMdiSubWindow* w = f->subWindow();
        const Qt::WindowFlags flags = w->windowFlags();
        EXPECT_EQ(flags.testFlag(Qt::WindowMinimizeButtonHint), c.min);
        EXPECT_EQ(flags.testFlag(Qt::WindowMaximizeButtonHint), c.max);
        // The close button is only checked when the window has a title bar to carry it.
        if (c.title) {
            EXPECT_EQ(flags.testFlag(Qt::WindowCloseButtonHint), c.close);
        }
        EXPECT_EQ(flags.testFlag(Qt::WindowTitleHint) && !flags.testFlag(Qt::FramelessWindowHint), c.title);
        // WSTYLE's 4500 by 3000 gives a client area of 300 by 200, whatever the border.
        EXPECT_EQ(f->size(), QSize(300, 200)) << "the design size is the client area";

        // A person drags the bottom-right corner outwards.
        const QSize before = w->size();
        // (Through the main window, as the window system delivers the mouse.)
        QWindow* window = w->window()->windowHandle();
        ASSERT_TRUE(window);
        // The point two pixels inside the bottom-right corner is mapped into the main window's
        // coordinates, where the window system delivers the mouse.
        const QPoint corner = w->mapTo(w->window(), QPoint(w->width() - 2, w->height() - 2));
        QTest::mousePress(window, Qt::LeftButton, {}, corner);
        QTest::mouseMove(window, corner + QPoint(80, 60));
        QTest::mouseRelease(window, Qt::LeftButton, {}, corner + QPoint(80, 60));
        // The direct resize is tried as well, so a fixed form must refuse both the drag and the
        // call.
        w->resize(before + QSize(80, 60));
        EXPECT_EQ(w->size() != before, c.resizable);
        if (!c.resizable && c.title) {
            // Emitting aboutToShow lets the sub-window update its system menu entries before they
            // are read.
            emit w->systemMenu()->aboutToShow();
            for (QAction* a : w->systemMenu()->actions())
                EXPECT_FALSE(a->isVisible() && a->text().contains("Size")) << "a fixed form offers no Size";
        }
        EXPECT_EQ(showsSomething(w->windowIcon()), c.icon);
        f->unloadForm();
        // pump() completes the unload so that the next case opens a new form.
        pump();
    }
}
