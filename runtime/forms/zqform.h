#pragma once
// The frame every form of the program follows: opened by one call
// (ZQObjDsp) that loads it, runs its start step and, for the waiting forms,
// waits (the event loop running) until it has closed, copying its argument
// variables back; the flags that keep its life cycle consistent while
// events are pumped (running, exit requested, calling, event busy,
// starting); activation rebuilding the main window's menu; keys seen
// before the controls; and the unload that releases what the form holds.

#include "runtime/ui/waits.h"

#include <QMdiSubWindow>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

class QAbstractButton;
class QMdiSubWindow;

namespace zq {

class MainForm;

enum class MenuKind { Application, Default };

// The window of a form as its description gives it: the border (a fixed
// border cannot be resized, so it offers no maximise button whatever the
// description says; no border means no title bar either), the minimise and
// maximise buttons, and whether the form sets its icon from "kalmeria.ico"
// (a form without one shows no icon of its own).
enum class Border { None, FixedSingle, Sizable, FixedDialog };
struct WindowStyle {
    Border border = Border::Sizable;
    bool minButton = true;
    bool maxButton = true;
    bool icon = false;
    bool controlBox = true;  // the title bar's system menu and close button
    bool fixed() const { return border == Border::FixedSingle || border == Border::FixedDialog; }
};

class ZqForm : public QWidget {
    Q_OBJECT
public:
    // `name` is the form's name (and its topic); `widthTwips` x `heightTwips` its design size.
    ZqForm(const QString& name, int widthTwips, int heightTwips);
    ~ZqForm() override;

    QString formName() const { return objectName(); }
    QString caption() const { return windowTitle(); }

    // Flags of the life cycle.
    bool isLoaded() const { return loaded_; }
    bool isRunning() const { return running_; }
    bool isStarting() const { return starting_; }
    bool isCalling() const { return calling_ > 0; }
    bool isEventBusy() const { return eventBusy_; }
    bool inFieldDialog() const { return inFieldDialog_; }
    void setInFieldDialog(bool on) { inFieldDialog_ = on; }
    void requestExit() { exitRequested_ = true; }
    bool exitRequested() const { return exitRequested_; }
    ZqForm* caller() const { return caller_; }

    // What kind of form this is.
    virtual MenuKind menuKind() const { return MenuKind::Application; }
    // The five forms that return right after their start step answer false.
    virtual bool waits() const { return true; }
    struct Action {
        QString caption;
        QString id;
    };
    // The form's own actions, shown under "A&cciones" where the menu has it.
    virtual std::vector<Action> actions() const { return {}; }
    // A transaction's mode code ("INS", "UPD", "DLT", "DSP"), shown when it activates.
    virtual QString modeCode() const { return {}; }
    // The window as the form describes it (set once, in the form's constructor).
    const WindowStyle& windowStyle() const { return windowStyle_; }
    // A form that covers the main window's whole client area (and follows its size) answers true.
    virtual bool fillsMainWindow() const { return false; }

    // The members every form has.
    virtual void ZQDspMnu(const QString& id);
    virtual void ZQMoveMnu(int16_t code);
    virtual void Zq_Enter_exec() {}
    virtual void zq_Init_all() {}
    // Forms that lack a member answer false; the command then gives "Opcion no disponible".
    virtual bool hasDspMnu() const { return true; }
    virtual bool hasMoveMnu() const { return true; }
    // Entry points of the main window's dispatch: they run the member under
    // the event guard, or say "Opcion no disponible" when the form lacks it.
    void callDspMnu(const QString& id);
    void callMoveMnu(int16_t code);

    // Asks the form to close (the close button, Esc, an exit request):
    // refused while starting or calling; true when it unloaded.
    bool unloadForm();

    // Shows the form in front of the others with the focus; when it waits
    // for a form it opened, that form (the one that takes the work) comes
    // in front of it. A form that fills the main window stays beneath.
    void bringToFront();

    // Runs a call of another form with the calling flag set around it.
    template <typename F>
    auto callForm(F&& f) {
        ++calling_;
        struct Reset {
            int& c;
            ~Reset() { --c; }
        } reset{calling_};
        return f();
    }
    // Runs an action of a click or key under the event guard: an action
    // arriving while another runs (events being pumped) is ignored; the form
    // unloads afterwards when exit was requested.
    void guarded(const std::function<void()>& action);
    // Connects a button's click to an action under the event guard.
    void onClick(QAbstractButton* button, std::function<void()> action);
    // Runs a procedure; afterwards the form takes the focus back when it is
    // enabled and another form became the active one.
    void runProcedureRedrawing(const std::function<void()>& procedure);

    // Called by the main window.
    void formActivate();
    void formDeactivate();
    QMdiSubWindow* subWindow() const { return sub_; }

    // Marks a control whose Enter moves the focus on, as Tab does (the entry
    // boxes are marked by FieldBox). Where the form uses Enter itself (a work
    // panel's Enter action) the focus moves on after that action.
    static void setEnterMovesOn(QWidget* control, bool on = true);

    // Loads a picture (through FindPicture) into a button or label; a
    // missing file leaves it empty. Returns whether it loaded.
    static bool setPicture(QWidget* target, const QString& fileName);

    // The open call. `copyIn` copies the caller's arguments into the form's
    // variables, `copyOut` back; both may be empty. Returns 0. (Forms are
    // opened through FormSlot, which keeps one instance of each.) A form
    // the caller waits for does not open while a write transaction is open
    // (refusedInsideWrite()): the form goes, and `copyOut` does not run.
    int16_t openWith(const std::function<void()>& copyIn, const std::function<void()>& copyOut);

protected:
    // The form's window: border, buttons and icon (see WindowStyle).
    void setWindowStyle(const WindowStyle& style) { windowStyle_ = style; }

    // Steps a form adds: set-up after loading (grids, combos), pictures, the start step.
    virtual void formLoad() {}
    virtual void loadPictures() {}
    virtual void startStep() {}
    // Releases what the form holds (recordsets, grid subfiles); called by the unload.
    virtual void formUnload() {}
    // Runs before each action of a click or a menu command, under the event
    // guard (a work panel waits there for its lists to finish loading).
    virtual void beforeAction() {}
    // Keys after the application shortcuts; true when the key was used.
    virtual bool formKeyDown(int key, Qt::KeyboardModifiers modifiers);
    // Whether Enter in `control` moves on (see setEnterMovesOn).
    virtual bool enterMovesOn(QObject* control) const;
    // Whether the widget is a control whose keys the form sees first.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* e) override;
    void childEvent(QChildEvent* e) override;

    MainForm* mainForm() const;
    // The name of the control that had the focus when F1 was pressed.
    QString helpControl() const { return helpControl_; }

private:
    void doUnload();
    void rebuildMenus(bool restoreStates);
    void watchKeys(QObject* o);
    bool handleKey(QKeyEvent* e);
    void showInWindow(MainForm* main);

    int widthTwips_, heightTwips_;
    WindowStyle windowStyle_;
    bool loaded_ = false, running_ = false, exitRequested_ = false, starting_ = false;
    bool eventBusy_ = false, inFieldDialog_ = false, unloading_ = false, lowering_ = false;
    int calling_ = 0;
    QPointer<ZqForm> caller_;
    // The caller's control that had the focus when this form opened: it takes it back at the end.
    QPointer<QWidget> callerFocus_;
    QPointer<QMdiSubWindow> sub_;
    WaitEvent done_;
    // A waiting form is deleted only once its wait has returned: events run
    // by its caller's code after it closed must not free it under the wait.
    bool waiting_ = false, deleteAfterWait_ = false;
    void deleteWindow();
    QString helpControl_;
};

// The single instance of a form class (a form is open at most once) and
// its open call: `open<F>(in, out)` returns 0 at once when the form is
// loaded already; otherwise it creates the form and runs its open call.
template <typename F>
class FormSlot {
public:
    static F* current() { return slot(); }
    template <typename In, typename Out>
    static int16_t open(In copyIn, Out copyOut) {
        if (slot() && slot()->isLoaded()) {
            // Open already: it comes to the front, and the call returns at once.
            slot()->bringToFront();
            return 0;
        }
        F* f = new F();
        slot() = f;
        return f->openWith([&] { copyIn(f); }, [&] { copyOut(f); });
    }
    static int16_t open() {
        return open([](F*) {}, [](F*) {});
    }

private:
    static QPointer<F>& slot() {
        static QPointer<F> s;
        return s;
    }
};

}  // namespace zq
