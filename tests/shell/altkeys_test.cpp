// The main menu form's Alt keys pressed through the main window, as a
// person presses them: each opens its panel, also after another panel has
// come and gone.
#include "runtime/forms/appcontext.h"
#include "runtime/forms/mainform.h"
#include "runtime/forms/registry.h"
#include "shell/unorvek.h"
#include "tests/support/drivers.h"
#include "tests/support/formtest.h"

#include <QMdiArea>
#include <QTest>

using namespace zq;
using namespace zqtest;

namespace {

class WKEYPANEL : public ZqForm {
public:
    WKEYPANEL() : ZqForm("WKEYPANEL", 3000, 2000) {}
    bool waits() const override { return waitsFlag; }
    static inline bool waitsFlag = true;
};

class AltKeys : public FormTest {
protected:
    void SetUp() override {
        FormTest::SetUp();
        UNORVEK::ZQObjDsp();
        menu = FormSlot<UNORVEK>::current();
        ASSERT_TRUE(menu);
        ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    }
    void TearDown() override {
        for (const auto& n : registered) unregisterForm(n);
        FormTest::TearDown();
    }
    // A panel under `name` that records its opening; a waiting one is closed
    // from the event loop once it is up, a returning one is left open.
    void panel(const QString& name, bool waits) {
        registered << name;
        registerForm(name, [this, name, waits](std::vector<Value>&) {
            opened << name;
            WKEYPANEL::waitsFlag = waits;
            if (waits) later([] { FormSlot<WKEYPANEL>::current()->unloadForm(); });
            return FormSlot<WKEYPANEL>::open();
        });
    }
    UNORVEK* menu = nullptr;
    QStringList registered, opened;
};

}  // namespace

TEST_F(AltKeys, EachKeyOpensItsPanelThroughTheWindow) {
    struct Case { Qt::Key key; const char* form; bool waits; };
    const Case cases[] = {{Qt::Key_C, "WCONTRIB", true}, {Qt::Key_D, "WFRM01", false}, {Qt::Key_G, "WFRM04", false}};
    for (const auto& c : cases) panel(c.form, c.waits);
    for (int round = 0; round < 2; ++round) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.form);
            opened.clear();
            ASSERT_EQ(main->activeForm(), menu) << "the menu form is the active one";
            Drivers::focusKey(c.key, Qt::AltModifier);
            EXPECT_EQ(opened, QStringList{c.form});
            // A returning panel stays open: closed as a person closes it, the menu form comes back.
            if (ZqForm* p = FormSlot<WKEYPANEL>::current(); p && p->isLoaded()) p->unloadForm();
            pump();
        }
    }
}
