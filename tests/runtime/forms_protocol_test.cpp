/*
 * Tests for the form call protocol. A waiting form such as TWAIT is opened through FormSlot::open,
 * takes its argument through the first callback, blocks its caller until it exits, and hands its
 * value back through the second callback. app().objCount counts open forms, and the program's end
 * runs when that count reaches 0. Because the open call only returns after the form closes, each
 * test schedules its checks and clicks with later(), whose body runs while the waiting form is up.
 * Further tests cover refused starts, re-entrant clicks, closing the main window, and the
 * FindPicture and FindToolbarPicture lookups.
 */
#include "runtime/forms/appcontext.h"
#include "runtime/forms/mainform.h"
#include "runtime/forms/menubar.h"
#include "runtime/forms/zqform.h"
#include "tests/support/drivers.h"
#include "tests/support/formtest.h"
#include "tests/support/testdb.h"

#include <QFile>
#include <QDir>
#include <QToolBar>
#include <QImage>

#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTest>

using namespace zq;
using namespace zqtest;

namespace {

// A waiting form with one by-reference argument and two buttons.
class TWAIT : public ZqForm {
public:
    TWAIT() : ZqForm("TWAIT", 4000, 3000) {
        ok = new QPushButton("Aceptar", this);
        ok->setObjectName("Btn_enter");
        slow = new QPushButton("Lento", this);
        slow->setObjectName("Btn_slow");
        slow->move(0, 40);
        // Adding one and then requesting exit means a caller that passes 41 gets 42 back.
        onClick(ok, [this] {
            value += 1;
            requestExit();
        });
        // Pumping events five times keeps this action running while further events, including a
        // second click, can arrive.
        onClick(slow, [this] {
            ++slowRuns;
            // An action that lets events run meanwhile (a lock wait, a long import).
            for (int i = 0; i < 5; ++i) pump(1);
        });
    }
    // The first callback copies v into the form before it runs; the second copies the form's value
    // back into v when it ends. A second call made while the form is running returns 0 and leaves
    // its argument untouched.
    static int16_t ZQObjDsp(int& v) {
        return FormSlot<TWAIT>::open([&](TWAIT* f) { f->value = v; }, [&](TWAIT* f) { v = f->value; });
    }
    int value = 0;
    int slowRuns = 0;
    bool refuseStart = false;
    QPushButton *ok, *slow;

protected:
    // A form whose refuseStart is set asks to exit during its start step, so it closes without
    // ever running.
    void startStep() override {
        ++starts;
        if (refuseStart) requestExit();
    }

public:
    int starts = 0;
};

// A form that returns right after its start step.
class WTESTPANEL : public ZqForm {
public:
    WTESTPANEL() : ZqForm("WTESTPANEL", 3000, 2000) {}
    // Returning false makes open() come back once the panel is started, leaving it loaded as the
    // caller of later forms.
    bool waits() const override { return false; }
    static int16_t ZQObjDsp() { return FormSlot<WTESTPANEL>::open(); }
    int opened = 0;
    // Opens the waiting form from here.
    int callWait(int v) {
        // While this call is in progress the panel's sub-window is disabled and unloadForm()
        // refuses to close it. Both conditions end when the waiting form returns.
        return callForm([&] {
            TWAIT::ZQObjDsp(v);
            return v;
        });
    }
};

}  // namespace

class Protocol : public FormTest {};

TEST_F(Protocol, WaitingFormBlocksItsCallerAndReturnsItsValues) {
    WTESTPANEL::ZQObjDsp();
    WTESTPANEL* panel = FormSlot<WTESTPANEL>::current();
    ASSERT_TRUE(panel && panel->isRunning());
    // The panel on its own counts as one open form.
    EXPECT_EQ(app().objCount, 1);

    int v = 41;
    bool checked = false;
    // This body runs only once TWAIT is up, because the callWait below blocks until the click on
    // Aceptar closes it.
    later([&] {
        TWAIT* f = FormSlot<TWAIT>::current();
        ASSERT_TRUE(f && f->isRunning());
        EXPECT_EQ(f->value, 41);
        EXPECT_FALSE(panel->subWindow()->isEnabled()) << "the caller is disabled while the form is open";
        EXPECT_EQ(app().objCount, 2);
        EXPECT_EQ(main->activeForm(), f);
        // A second open call while it runs returns at once and changes nothing.
        int other = 7;
        EXPECT_EQ(TWAIT::ZQObjDsp(other), 0);
        EXPECT_EQ(other, 7);
        // The caller cannot be closed while it waits for the form it called.
        EXPECT_FALSE(panel->unloadForm());
        EXPECT_TRUE(panel->isLoaded());
        Drivers::click(f->ok);
        checked = true;
    });
    // The call returns only after the scheduled step has clicked Aceptar.
    int got = panel->callWait(v);
    EXPECT_TRUE(checked);
    EXPECT_EQ(got, 42) << "the value the form held when it closed is copied back";
    EXPECT_TRUE(panel->subWindow()->isEnabled());
    EXPECT_FALSE(panel->isCalling());
    EXPECT_EQ(app().objCount, 1);
    EXPECT_EQ(FormSlot<TWAIT>::current() == nullptr || !FormSlot<TWAIT>::current()->isLoaded(), true);
}

TEST_F(Protocol, FormClosedWhileItsCallerLetsEventsRunLivesUntilItsWaitReturns) {
    WTESTPANEL::ZQObjDsp();  // keeps the count above 0
    int v = 1;
    QPointer<TWAIT> form;
    later([&] {
        form = FormSlot<TWAIT>::current();
        ASSERT_TRUE(form && form->isRunning());
        Drivers::click(form->ok);
        // The code that closed it lets events run before its wait has returned.
        for (int i = 0; i < 5; ++i) pump(1);
        // The QPointer becomes null as soon as the form is deleted, so a non-null value shows the
        // deletion is deferred while the wait is still open.
        EXPECT_TRUE(form) << "not freed under its own wait";
    });
    TWAIT::ZQObjDsp(v);
    EXPECT_EQ(v, 2) << "its values are copied back from the live form";
    // Flushing the deferred deletes frees the form that closed earlier, so the pointer must now be
    // null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(form) << "deleted once the wait returned";
}

TEST_F(Protocol, StartStepThatRefusesClosesAndTheCallReturnsAtOnce) {
    int v = 1;
    // The form asks to close in its start step: unloaded before it ever runs.
    later([] {}, 0);
    struct Refusing : TWAIT {
        Refusing() { refuseStart = true; }
    };
    // Reading starts in the return callback: a value of 1 means the start step ran exactly once
    // before the form closed.
    FormSlot<Refusing>::open([](Refusing*) {}, [&](Refusing* f) { v = f->starts; });
    EXPECT_EQ(v, 1);
    EXPECT_EQ(app().objCount, 0);
    EXPECT_TRUE(ui.programEnded()) << "the count fell to 0: the program's end ran";
}

TEST_F(Protocol, ClickArrivingWhileAnActionPumpsEventsIsIgnored) {
    WTESTPANEL::ZQObjDsp();
    int v = 0;
    later([&] {
        TWAIT* f = FormSlot<TWAIT>::current();
        // The second click arrives while the first action is still running.
        later([f] { Drivers::click(f->slow); });
        Drivers::click(f->slow);
        EXPECT_EQ(f->slowRuns, 1);
        Drivers::click(f->slow);
        EXPECT_EQ(f->slowRuns, 2) << "once the first action ended, clicks act again";
        Drivers::click(f->ok);
    });
    FormSlot<WTESTPANEL>::current()->callWait(v);
}

TEST_F(Protocol, CounterReachingZeroRunsTheEndOnce) {
    int closes = 0;
    app().closeTempDatabase = [&] { ++closes; };
    int viewerChecks = 0;
    // The check returns true on calls 1 and 2 and false on call 3, so the program's end polls
    // three times before going on.
    app().reportViewerAlive = [&] { return ++viewerChecks < 3; };  // the viewer closes after two checks
    WTESTPANEL::ZQObjDsp();
    ASSERT_FALSE(ui.programEnded());
    // Unloading the only open form drops the count to 0, which runs the end.
    FormSlot<WTESTPANEL>::current()->unloadForm();
    EXPECT_TRUE(ui.programEnded());
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(viewerChecks, 3) << "the end waited while the report viewer was open";
    EXPECT_TRUE(main->isHidden()) << "every form is hidden at the end";
}

TEST_F(Protocol, ClosingTheMainWindowClosesEveryForm) {
    int closes = 0;
    app().closeTempDatabase = [&] { ++closes; };
    WTESTPANEL::ZQObjDsp();
    int v = 0;
    later([&] {
        ASSERT_TRUE(FormSlot<TWAIT>::current());
        // The waiting form and its calling panel both close.
        main->close();
    });
    FormSlot<WTESTPANEL>::current()->callWait(v);
    EXPECT_EQ(app().objCount, 0);
    EXPECT_TRUE(ui.programEnded());
    EXPECT_GE(closes, 1);
}

TEST_F(Protocol, FormThatIsStillStartingRefusesToClose) {
    struct Slow : TWAIT {
        bool closedDuringStart = true;
        // During the start step unloadForm() returns false, so seen stays 0 and the form keeps
        // running until Aceptar is clicked.
        void startStep() override { closedDuringStart = unloadForm(); }
    };
    int seen = -1;
    later([&] {
        Slow* f = FormSlot<Slow>::current();
        seen = f->closedDuringStart ? 1 : 0;
        Drivers::click(f->ok);
    });
    FormSlot<Slow>::open([](Slow*) {}, [](Slow*) {});
    EXPECT_EQ(seen, 0);
}

TEST_F(Protocol, UnknownCommandOnAFormWithoutTheMemberSaysSo) {
    struct NoMenu : WTESTPANEL {
        // Without the menu member, a dispatched command is answered with the "Opcion no
        // disponible" message.
        bool hasDspMnu() const override { return false; }
    };
    FormSlot<NoMenu>::open();
    // The expectation must be set before the dispatch, because the message is shown during it.
    ui.expectMessage("Opcion no disponible");
    main->dispatch("Datos");
    // Without any form nothing happens.
    FormSlot<NoMenu>::current()->unloadForm();
}

TEST(FindPicture, LooksInThePictureFolderWithoutRegardToCase) {
    TempFolder dir;
    QFile f(dir.file("Win.jpg"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();
    app().graphPath = dir.path() + "/";
    // The leading ".\" is dropped and case is ignored, so ".\WIN.JPG" finds Win.jpg in the picture
    // folder.
    EXPECT_EQ(zq_stdfu_mod::FindPicture(".\\WIN.JPG"), dir.file("Win.jpg"));
    EXPECT_EQ(zq_stdfu_mod::FindPicture("  "), QString());
    EXPECT_EQ(zq_stdfu_mod::FindPicture("nada.bmp"), QString());
    EXPECT_EQ(zq_stdfu_mod::FindPicture("C:\\Norvek\\nada.bmp"), QString());
}

// A toolbar picture is taken from the picture folder first, then from the
// program's own folder; only a button whose picture is in neither is left out.
TEST(ToolbarPicture, PictureFolderFirstThenTheProgramFolder) {
    TempFolder pictures;
    app().graphPath = pictures.path() + "/";
    // The process id makes the file names unique, since the program folder is shared by every run.
    const QString tag = QString::number(QCoreApplication::applicationPid());
    const QString inPictures = "tb_carpeta_" + tag + ".png", inProgram = "tb_programa_" + tag + ".png";
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(pictures.file(inPictures)));
    const QString programCopy = QDir(QCoreApplication::applicationDirPath()).filePath(inProgram);
    ASSERT_TRUE(image.save(programCopy));
    // The destructor removes the copy in the program folder even when a later assertion ends the
    // test early.
    struct Remove {
        QString path;
        ~Remove() { QFile::remove(path); }
    } cleanup{programCopy};

    QToolBar bar;
    ZQToolBar tb;
    tb.setTBar(&bar);
    tb.AddBtn(1, "Uno", "Uno", inPictures, false, false, true, true, false, true);
    // Upper case still finds the lower-case file in the program folder.
    tb.AddBtn(2, "Dos", "Dos", inProgram.toUpper(), false, false, true, true, false, true);
    // A picture found in neither folder leaves its button out, so only Uno and Dos get keys.
    tb.AddBtn(3, "Tres", "Tres", "tb_ninguna_" + tag + ".png", false, false, true, true, false, true);
    EXPECT_EQ(tb.keys(), (QStringList{"Uno", "Dos"}));
    EXPECT_EQ(zq_stdfu_mod::FindToolbarPicture(inPictures), pictures.file(inPictures));
    EXPECT_EQ(zq_stdfu_mod::FindToolbarPicture(inProgram), programCopy);
    EXPECT_EQ(zq_stdfu_mod::FindPicture(inProgram), QString()) << "other pictures are not looked for in the program folder";
}
