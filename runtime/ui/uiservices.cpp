/*
 * Routes the program's prompts through one UiServices object. ui() returns the installed services,
 * or else a built-in QtUi. The calendar and calculator entry points check for open write
 * transactions before showing anything: a prompt that opens anyway is logged, and a refused one
 * beeps. endProgram marks the run as ended, then either passes the code to an installed terminator
 * or flushes the C streams and exits at once.
 */
#include "runtime/ui/uiservices.h"

#include "runtime/db/database.h"
#include "runtime/ui/qtui.h"

#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

namespace zq {

UiServices::~UiServices() = default;

void UiServices::promptOpening(const QString& kind, const QString& text) {
    const QStringList open = openWriteTransactions();
    if (open.isEmpty()) return;
    promptInsideWrite(QStringLiteral("%1 \"%2\" opened while a write transaction is open on %3")
                          .arg(kind, text, open.join(QStringLiteral(", "))));
}

void UiServices::promptInsideWrite(const QString& what) { qCritical("%s", qUtf8Printable(what)); }

void UiServices::promptRefused(const QString&, const QString&, const QStringList&) { beep(); }

std::optional<Date> UiServices::pickDate(const CalendarRequest& request) {
    // The refusal check runs before showCalendar, so no dialog opens while a write lock is held;
    // the caller gets nullopt, as on a cancel.
    if (refusedInsideWrite(QStringLiteral("calendar"), request.start.toIso())) return std::nullopt;
    return showCalendar(request);
}

std::optional<double> UiServices::calculator(double start) {
    if (refusedInsideWrite(QStringLiteral("calculator"), QString::number(start, 'g', 15))) return std::nullopt;
    return showCalculator(start);
}

bool refusedInsideWrite(const QString& kind, const QString& detail) {
    const QStringList open = openWriteTransactions();
    if (open.isEmpty()) return false;
    ui().promptRefused(kind, detail, open);
    return true;
}

namespace {
UiServices* g_current = nullptr;
Terminator g_terminator = nullptr;
}  // namespace

UiServices& ui() {
    // The QtUi is built on the first call and lives to the end of the process; setUi only
    // redirects to another object, whose lifetime stays with whoever installed it.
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
    // Set before either path, so programEnded reports true even when the terminator returns.
    g_ended = true;
    if (g_terminator) {
        g_terminator(code);
        return;
    }
    // Everything that holds data was closed before; nothing else may run.
    std::fflush(nullptr);
    // _Exit skips atexit handlers and static destructors, so the fflush before it keeps buffered
    // output on every C stream from being lost.
    std::_Exit(code);
}

bool programEnded() { return g_ended; }
void resetProgramEnded() { g_ended = false; }

}  // namespace zq
