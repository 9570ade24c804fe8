#include "runtime/forms/panelparts.h"
#include "runtime/forms/appcontext.h"
#include "tests/support/formtest.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

using zq::twips;

namespace {

// The background and the button strip follow the form's size as the user
// resizes it: the picture covers the whole form, the strip keeps its width
// along the right edge with its buttons where they were placed.
TEST(PanelParts, BackgroundAndButtonStripFollowTheFormsSize) {
    QWidget form;
    QLabel* background = zq::addBackground(&form, "bmp3");
    zq::ButtonStrip strip = zq::addButtonStrip(&form, "Btn_actual", "Btn_cancel", 1740);
    form.resize(600, 300);
    form.show();
    zqtest::pump();
    EXPECT_EQ(background->objectName(), "bmp3");
    const int w = twips(zq::kStripTwips);
    for (QSize size : {QSize(600, 300), QSize(900, 450), QSize(400, 200)}) {
        form.resize(size);
        zqtest::pump();
        EXPECT_EQ(background->geometry(), form.rect()) << size.width();
        EXPECT_EQ(strip.frame->geometry(), QRect(size.width() - w, 0, w, size.height())) << size.width();
        EXPECT_EQ(strip.top->geometry(), QRect(twips(240), twips(240), twips(720), twips(615)));
        EXPECT_EQ(strip.bottom->geometry(), QRect(twips(240), twips(1740), twips(720), twips(615)));
    }
    EXPECT_EQ(form.children().indexOf(background), 0) << "the background stays behind every control";
}

}  // namespace
