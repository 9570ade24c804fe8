#include "runtime/ui/uiservices.h"

#include "runtime/ui/qtui.h"

#include <cstdio>
#include <cstdlib>

namespace zq {

UiServices::~UiServices() = default;

namespace {
UiServices* g_current = nullptr;
Terminator g_terminator = nullptr;
}  // namespace

UiServices& ui() {
    static QtUi qt;
    return g_current ? *g_current : qt;
}

UiServices* setUi(UiServices* services) {
    UiServices* old = g_current;
    g_current = services;
    return old;
}

MsgResult msgBox(const QString& text, MsgButtons buttons, MsgIcon icon, int defaultButton, const QString& title) {
    return ui().message({text, title, icon, buttons, defaultButton});
}

void beep() { ui().beep(); }

Terminator setTerminator(Terminator t) {
    Terminator old = g_terminator;
    g_terminator = t;
    return old;
}

namespace {
bool g_ended = false;
}

void endProgram(int code) {
    g_ended = true;
    if (g_terminator) {
        g_terminator(code);
        return;
    }
    // Everything that holds data was closed before; nothing else may run.
    std::fflush(nullptr);
    std::_Exit(code);
}

bool programEnded() { return g_ended; }
void resetProgramEnded() { g_ended = false; }

}  // namespace zq
