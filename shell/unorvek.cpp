/*
 * Runs the main menu form: a borderless form whose background picture label is kept the size of
 * the whole form on load, on resize and on each redisplay. Its start step runs the registered
 * upgrade procedure, then redisplays unless an exit was requested meanwhile. Menu commands reach
 * ZQDspMnu, which refuses a second command while one runs. Each command opens a panel and waits
 * for it, runs the backup or restore, or hands a document or program to the shell object; unknown
 * ids go to the shared menu handler. The argument fields persist between commands, so a panel's
 * answers are passed back in on its next opening.
 */
#include "shell/unorvek.h"

#include "runtime/errors/handleerror.h"
#include "runtime/forms/appcontext.h"
#include "runtime/forms/mainform.h"
#include "runtime/forms/menus.h"
#include "runtime/forms/registry.h"

#include "shell/psalvabase.h"

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>

using zq::Value;

UNORVEK::UNORVEK() : ZqForm(QStringLiteral("UNORVEK"), 13980, 8625) {
    setWindowTitle(QStringLiteral("R.U.D. VESTRA - Impuesto a los Ingresos Brutos -  - Norvek Vs 4.07"));
    setWindowStyle({.border = zq::Border::None, .minButton = false, .maxButton = false, .icon = false});
    // The label stretches its picture to its own size, so setting its geometry is enough to
    // rescale the background.
    bmp2_ = new QLabel(this);
    bmp2_->setObjectName(QStringLiteral("bmp2"));
    bmp2_->setScaledContents(true);
}

// Opened through FormSlot<UNORVEK>; the registration at the end of this file calls it.
int16_t UNORVEK::ZQObjDsp() { return zq::FormSlot<UNORVEK>::open(); }

void UNORVEK::zq_Init_all() {
    // Clears every command argument and the running flag.
    locPos_.clear();
    locDes_.clear();
    agent_.clear();
    locMode_ = locCod_ = locProv_ = agentMode_ = agentGroup_ = nomenOption_ = backupMode_ = 0;
    actCod_ = 0;
    commandRunning_ = false;
}

void UNORVEK::formLoad() { bmp2_->setGeometry(rect()); }

void UNORVEK::loadPictures() {
    // When the picture cannot be set, the error handler is called with code 0.
    if (!setPicture(bmp2_, QStringLiteral(".\\Norvek407.jpg"))) {
        int16_t code = 0;
        ZQ_LOCFU_MOD::HandleError(code);
    }
}

void UNORVEK::startStep() {
    // The schema and data upgrade runs on every start.
    zq::runProcedure(QString::fromLatin1(kUpgradeProcedure));
    // When an exit was requested during the upgrade, the redisplay and the pointer restore are
    // both skipped.
    if (exitRequested()) return;
    redisplay();
    zq::restoreNormalPointer();
}

void UNORVEK::resizeEvent(QResizeEvent* e) {
    ZqForm::resizeEvent(e);
    bmp2_->setGeometry(rect());
}

void UNORVEK::redisplay() {
    // Stretches the picture over the whole form, then repaints.
    bmp2_->setGeometry(rect());
    update();
}

void UNORVEK::ZQMoveMnu(int16_t code) {
    // Only codes 4 and 7 do anything; any other code is ignored.
    if (code == 4) redisplay();
    else if (code == 7) Zq_Enter_exec();
}

void UNORVEK::Zq_Enter_exec() { redisplay(); }

bool UNORVEK::formKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    // Shift+Enter is not taken here and falls through to return false, leaving the key unhandled.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !(modifiers & Qt::ShiftModifier)) {
        Zq_Enter_exec();
        return true;
    }
    if (key == Qt::Key_Escape) {
        // With another form open this form stays (it alone carries out the
        // menu's commands): the form in front of the others comes forward.
        // With none, Esc ends the program.
        if (ZqForm* other = frontOtherForm()) other->bringToFront();
        else requestExit();
        return true;
    }
    return false;
}

zq::ZqForm* UNORVEK::frontOtherForm() const {
    zq::MainForm* main = zq::app().mainForm;
    if (!main) return nullptr;
    const auto stack = main->mdi()->subWindowList(QMdiArea::StackingOrder);
    // In StackingOrder the frontmost subwindow comes last, so walking the list backwards finds the
    // front form first; hidden subwindows, unloaded forms and this form are skipped.
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        auto* f = qobject_cast<zq::ZqForm*>((*it)->widget());
        if (f && f != this && f->isLoaded() && (*it)->isVisible()) return f;
    }
    return nullptr;
}

void UNORVEK::openWaiting(const QString& form, std::vector<Value>& args) {
    // args is captured by reference, so whatever the opened form writes into it is there when
    // callForm returns, and the caller copies it back.
    callForm([&] { return zq::openForm(form, args); });
}

void UNORVEK::ZQDspMnu(const QString& id) {
    // A command can be chosen again while a panel opened by this one is still showing; the guard
    // ignores it.
    if (commandRunning_) return;  // one command at a time
    commandRunning_ = true;
    // The destructor clears the flag when the function returns or throws, so a failed command
    // never leaves the menu blocked.
    struct Done {
        bool& b;
        ~Done() { b = false; }
    } done{commandRunning_};

    std::vector<Value> none;
    if (id == u"Datos") openWaiting(QStringLiteral("WCONTRIB"), none);
    else if (id == u"Determina") openWaiting(QStringLiteral("WFRM01"), none);
    else if (id == u"Retper") openWaiting(QStringLiteral("WCARGARETPERBAN"), none);
    else if (id == u"Id_pagocta") openWaiting(QStringLiteral("WCARGAPAGOACTACREDFIS"), none);
    else if (id == u"Id_generacion_ddjj") openWaiting(QStringLiteral("WFRM04"), none);
    else if (id == u"Localidad") {
        // Mode and code restart at 0 on each opening, while position, description and province
        // carry what the panel returned last time.
        locMode_ = 0;
        locCod_ = 0;
        std::vector<Value> a{locPos_, locMode_, locCod_, locDes_, locProv_};
        openWaiting(QStringLiteral("WLOCALIDAD"), a);
        // The results are read back by position, so the order of the vector must match the panel's
        // parameters.
        locPos_ = a[0].toText();
        locMode_ = a[1].toInteger();
        locCod_ = a[2].toInteger();
        locDes_ = a[3].toText();
        locProv_ = a[4].toInteger();
    } else if (id == u"Tablaagentes") {
        // Mode and group restart at 0; the agent text is kept from the last answer.
        agentMode_ = 0;
        agentGroup_ = 0;
        std::vector<Value> a{agent_, agentMode_, agentGroup_};
        openWaiting(QStringLiteral("WTABLAAGENTE"), a);
        agent_ = a[0].toText();
        agentMode_ = a[1].toInteger();
        agentGroup_ = a[2].toInteger();
    } else if (id == u"Vencim") openWaiting(QStringLiteral("WVENCIMIENTOS"), none);
    else if (id == u"Id_tasas") openWaiting(QStringLiteral("WACTUALTASA"), none);
    else if (id == u"Id_nomenclador_de_actvidades") {
        // Code 0 and option 1 on each opening; the answers are copied back into both.
        actCod_ = 0;
        nomenOption_ = 1;
        std::vector<Value> a{actCod_, nomenOption_};
        openWaiting(QStringLiteral("WACTIVIDADES"), a);
        actCod_ = a[0].toLong();
        nomenOption_ = a[1].toInteger();
    } else if (id == u"Id_normativa") openWaiting(QStringLiteral("WLEYES"), none);
    else if (id == u"Id_links_de_utilidad") openWaiting(QStringLiteral("WFRM03"), none);
    else if (id == u"Id_a_cerca") openWaiting(QStringLiteral("WACERCA"), none);
    else if (id == u"Salva" || id == u"Restaura") {
        // Salva gives mode 1 and Restaura mode 2; the mode is stored in the field before
        // PSALVABASE runs.
        backupMode_ = id == u"Salva" ? 1 : 2;
        runProcedureRedrawing([&] { PSALVABASE_MOD::Execute(backupMode_); });
    } else if (id == u"Id_manual") shell_.ZQShellApp(QStringLiteral("MANUAL.pdf"), QStringLiteral("0"));
    else if (id == u"Id_nueva_version") shell_.ZQShellApp(QStringLiteral("NovedadesVersion.pdf"), QStringLiteral("0"));
    else if (id == u"Id_acontribuyente") shell_.ZQShellApp(QStringLiteral("AVisual01.Exe"), QStringLiteral("0"));
    else if (id == u"Id_elaboro") shell_.ZQShellApp(QStringLiteral("AVisual02.Exe"), QStringLiteral("0"));
    else if (id == u"Id_consideraciones") shell_.ZQShellApp(QStringLiteral("AVisual03.Exe"), QStringLiteral("0"));
    else BMNUBAR_MOD::DspMnu(this, zq::app().mainForm->menus(), id);
}

namespace {
// The main menu form, opened by the start-up.
const zq::WindowRegistration registration("UNORVEK", [](std::vector<zq::Value>&) { return UNORVEK::ZQObjDsp(); });
}  // namespace
