// The activity entry with the program's real message boxes: a box shown
// while the focus moves between fields closes and the window system gives
// the main window its activation back only afterwards, as an X display does.
#include "runtime/ui/qtui.h"
#include "subrecords/tibactiv.h"
#include "tests/subrecords/formfixture.h"

#include <QMessageBox>
#include <QTimer>

using namespace subtest;

namespace {

constexpr long long kFirm = 30500000017;

// Real message boxes, their texts recorded.
class RealBoxes : public zq::QtUi {
public:
    zq::MsgResult message(const zq::MessageRequest& r) override {
        texts << r.text;
        return QtUi::message(r);
    }
    QStringList texts;
};

class ActivityBoxes : public SubFormTest {
protected:
    void SetUp() override {
        SubFormTest::SetUp();
        addTaxpayerRow(db->db(), kFirm, 2, 0, ymd(2010, 1, 1));
        auto rs = db->db().openTable("ACTIVIDADES");
        rs.addNew();
        rs.set("ActCod", int32_t(642021));
        rs.set("ActDes", QStringLiteral("TELEFONIA MOVIL"));
        rs.set("ActAlic12", money("6"));
        rs.update();
        previous_ = zq::setUi(&boxes);
    }
    void TearDown() override {
        zq::setUi(previous_);
        SubFormTest::TearDown();
    }
    // Answers the next message box with Enter through its window; the main
    // window is activated again only once the box has gone (a window
    // manager's activation arrives after the program went on). A box still
    // open after 10 s fails the test and is closed.
    void answerNextBox() {
        zqtest::Drivers::whenShown<QMessageBox>(main.get(), [this](QMessageBox*) {
            zqtest::Drivers::focusKey(Qt::Key_Return);
            QTimer::singleShot(50, main.get(), [this] { QApplication::setActiveWindow(main.get()); });
        });
    }
    static QLineEdit* box(TIBACTIV* t, const char* name) { return child<QLineEdit>(t, name); }
    // Opens the entry of a new activity of the firm and waits for it to end.
    static void openNewActivity() {
        QString mode = "INS";
        Currency c = cuit(kFirm);
        int16_t nro = 1, type = 0;
        TIBACTIV::ZQObjDsp(mode, c, nro, type);
        pump();
    }

    RealBoxes boxes;
    zq::UiServices* previous_ = nullptr;
};

}  // namespace

// The code's notice ("vigencia") is answered with Enter; the start date
// typed right after it, with the main window active again, is the one read.
TEST_F(ActivityBoxes, TheStartTypedAfterTheCodesNoticeIsRead) {
    bool ran = false;
    later([&] {
        TIBACTIV* t = FormSlot<TIBACTIV>::current();
        ASSERT_TRUE(t && t->isLoaded());
        ran = true;
        replaceText(box(t, "edtZQA5"), "642021");
        answerNextBox();
        key(box(t, "edtZQA5"), Qt::Key_Tab);
        // The notice was shown and answered; the window is active again.
        QTest::qWait(150);
        EXPECT_EQ(boxes.texts, QStringList{"Esta actividad tiene vigencia a partir del Periodo Fiscal 2016 en adelante.!"});
        EXPECT_EQ(QApplication::activeWindow(), main.get());
        keys(box(t, "edtZQA18"), "01/01/2016");
        // A refusal of the start would show a box: it is answered so that the test goes on.
        answerNextBox();
        key(box(t, "edtZQA18"), Qt::Key_Tab);
        QTest::qWait(150);
        EXPECT_EQ(boxes.texts.size(), 1) << boxes.texts.join(u'|').toStdString();
        EXPECT_EQ(t->IbActivFecIni, ymd(2016, 1, 1));
        EXPECT_EQ(QApplication::focusWidget(), box(t, "edtZQA19")) << "the focus went on to the end date";
        if (t->isLoaded()) click(child<QPushButton>(t, "Btn_cancel"));
    });
    openNewActivity();
    EXPECT_TRUE(ran);
}

// Keys typed as the entry opens reach its first field, the type list: "S"
// chooses "SECUNDARIA" before anything else has run.
TEST_F(ActivityBoxes, KeysTypedAsTheEntryOpensReachTheTypeList) {
    bool ran = false;
    later([&] {
        TIBACTIV* t = FormSlot<TIBACTIV>::current();
        ASSERT_TRUE(t && t->isLoaded());
        ran = true;
        auto* types = child<QComboBox>(t, "cmbZQA17");
        EXPECT_EQ(types->currentText(), "PRINCIPAL");
        keys(types, "S");
        EXPECT_EQ(types->currentText(), "SECUNDARIA");
        if (t->isLoaded()) click(child<QPushButton>(t, "Btn_cancel"));
    });
    openNewActivity();
    EXPECT_TRUE(ran);
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(u'|').toStdString();
}
