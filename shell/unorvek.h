#pragma once
// The main menu form: a borderless child filling the main window with its
// background picture; the one form that carries out the application menu's
// commands. It stays beneath every other form. Its start step runs the
// database upgrade; Esc ends the program when no other form is open, and
// brings the open form to the front otherwise.

#include "runtime/core/value.h"
#include "runtime/forms/zqform.h"
#include "shell/clszqshell.h"

class QLabel;

class UNORVEK : public zq::ZqForm {
    Q_OBJECT
public:
    UNORVEK();
    static int16_t ZQObjDsp();
    bool waits() const override { return false; }
    void ZQDspMnu(const QString& id) override;
    void ZQMoveMnu(int16_t code) override;
    void Zq_Enter_exec() override;
    void zq_Init_all() override;
    // Whether a command is running (a second one is refused meanwhile).
    bool isCommandRunning() const { return commandRunning_; }
    // The name under which the start-up upgrade registers itself.
    static constexpr const char* kUpgradeProcedure = "UNORVEK.UpgradeDatabase";

protected:
    void formLoad() override;
    void loadPictures() override;
    void startStep() override;
    bool formKeyDown(int key, Qt::KeyboardModifiers modifiers) override;
    bool fillsMainWindow() const override { return true; }
    void resizeEvent(QResizeEvent* e) override;

private:
    void openWaiting(const QString& form, std::vector<zq::Value>& args);
    void redisplay();
    // The open form nearest the front other than this one (nullptr when none).
    zq::ZqForm* frontOtherForm() const;

    QLabel* bmp2_ = nullptr;
    bool commandRunning_ = false;
    clsZQShell shell_;
    // Arguments of the commands; what the panels hand back lands here.
    QString locPos_, locDes_, agent_;
    int16_t locMode_ = 0, locCod_ = 0, locProv_ = 0, agentMode_ = 0, agentGroup_ = 0, nomenOption_ = 0, backupMode_ = 0;
    int32_t actCod_ = 0;
};
