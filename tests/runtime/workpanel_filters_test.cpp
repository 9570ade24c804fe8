#include "runtime/forms/workpanel.h"
#include "tests/support/formtest.h"
#include "tests/support/drivers.h"

#include <QPointer>
#include <QTest>

using namespace zq;
using namespace zqtest;

namespace {

// A panel with a year filter box and another box to move the focus to; it
// lists nothing and leaves Esc to the frame.
class WTESTFILTER : public WorkPanel {
public:
    WTESTFILTER() : WorkPanel("WTESTFILTER", 6000, 3000) {
        year = addFilterBox("edtAno", {120, 120, 690, 315}, BoxKind::Numeric, 4, Qt::AlignRight | Qt::AlignVCenter);
        other = new QLineEdit(this);
        other->setObjectName("edtOtro");
        other->move(twips(1200), twips(120));
    }
    static int16_t ZQObjDsp() { return FormSlot<WTESTFILTER>::open(); }
    QLineEdit* year;
    QLineEdit* other;
    int16_t yearValue = 0;
    int loads = 0;

protected:
    bool takeFilters() override {
        if (!isLoaded()) return false;
        int16_t v = static_cast<int16_t>(year->text().toInt());
        bool changed = v != yearValue;
        yearValue = v;
        return changed;
    }
    void beforeLoad() override { ++loads; }
};

class WFILTERHOST : public ZqForm {
public:
    WFILTERHOST() : ZqForm("WFILTERHOST", 2000, 1000) {}
    bool waits() const override { return false; }
};

class WorkPanelFilters : public FormTest {
protected:
    void SetUp() override {
        FormTest::SetUp();
        FormSlot<WFILTERHOST>::open();  // closing the panel does not end the program
    }
};

TEST_F(WorkPanelFilters, FilterBoxIsTakenWhenLeftSelectsItsTextOnFocusAndEscCloses) {
    bool ran = false;
    later([&] {
        QPointer<WTESTFILTER> p = FormSlot<WTESTFILTER>::current();
        ASSERT_TRUE(p);
        ran = true;
        EXPECT_EQ(p->year->maxLength(), 4);
        EXPECT_EQ(p->year->alignment(), Qt::AlignRight | Qt::AlignVCenter);
        const int firstLoads = p->loads;

        p->year->setFocus();
        pump();  // the box takes the focus before a person types
        zqtest::Drivers::keys(p->year, "2016");
        p->other->setFocus();  // leaving the box takes it
        EXPECT_EQ(p->yearValue, 2016);
        p->refresh();
        EXPECT_EQ(p->loads, firstLoads + 1) << "a changed filter is a reason to reload";
        p->refresh();
        EXPECT_EQ(p->loads, firstLoads + 1) << "nothing changed since";

        p->year->setFocus();
        pump();
        EXPECT_EQ(p->year->selectedText(), "2016") << "taking the focus selects the text";
        zqtest::Drivers::keys(p->year, "2017");
        EXPECT_EQ(p->year->text(), "2017") << "typing replaces the text";
        p->other->setFocus();
        EXPECT_EQ(p->yearValue, 2017);

        // (No events may run here: the panel is deleted once they do, while its wait still runs.)
        zqtest::Drivers::key(p->other, Qt::Key_Escape);
        ASSERT_TRUE(p);
        EXPECT_FALSE(p->isLoaded()) << "Esc closes the panel";
        if (p->isLoaded()) p->unloadForm();
    });
    WTESTFILTER::ZQObjDsp();
    EXPECT_TRUE(ran);
}

}  // namespace
