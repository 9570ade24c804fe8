#pragma once
// The two menus of the main window: the application menu (every form but
// four shows it; only the main menu form acts on its commands) and the
// default menu with its file, edit, view, actions, window and help menus
// and picture toolbar, and the standard actions behind the "Zq" ids.

#include "runtime/forms/menubar.h"

#include <QString>
#include <cstdint>

class QToolBar;

namespace zq {
class MainForm;
class ZqForm;
}

namespace BMNUBAR_MOD {
void BuildMenu(ZQMenuBar& menuBar, zq::MainForm* frame, int16_t extra);
void BuildToolBar(ZQToolBar& toolBar, QToolBar* control);
// Alt+C, Alt+D and Alt+G (key code x 10 + shift state 674, 684, 714) give
// the ids "Datos", "Determina" and "Id_generacion_ddjj"; any other key the
// empty id. The id goes to the active form's ZQDspMnu.
void MenuKeys(int keyCode, int shift, zq::MainForm* frame, ZQMenuBar& menuBar);
// Where forms send the ids they do not handle: nothing happens.
void DspMnu(zq::ZqForm* form, ZQMenuBar& menuBar, const QString& id);
// The id of a key (code x 10 + shift), or "".
QString ShortcutId(int keyCode, int shift);
}  // namespace BMNUBAR_MOD

namespace BZQM_MOD {
void BuildMenu(ZQMenuBar& menuBar, zq::MainForm* frame, int16_t extra);
void BuildToolBar(ZQToolBar& toolBar, QToolBar* control);
void MenuKeys(int keyCode, int shift, zq::MainForm* frame, ZQMenuBar& menuBar);
// The standard actions: close, exit, clipboard on a text box, record
// navigation codes 0..7 to the active form, cascade, tile, the toolbar and
// status-bar toggles, F1 for help, the about box.
void DoStdAction(zq::MainForm* frame, ZQMenuBar& menuBar, const QString& id);
}  // namespace BZQM_MOD

namespace zq {
// Which menu is built now ("BMNUBAR", "ZQDefMenu" or empty), and which toolbar.
QString currentMenuName();
QString currentToolbarName();
void resetMenuModules();
// Opens the about box; set by the part that owns it.
void setAboutBoxOpener(std::function<void()> open);
}  // namespace zq
