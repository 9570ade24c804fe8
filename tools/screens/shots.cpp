/*
 * Builds the catalogue of named shots, each pairing a name and a description with a Take that
 * opens one window over the main form, hands it to a Look and closes it again. The openers are
 * combinators: opened and window start a 50 ms poll timer, trigger the opening and pump events for
 * up to 10 s until the form is running or a new top-level window appears, while grown, onPage and
 * agentsByName wrap another Take's Look to change the window before it is looked at. Arguments
 * come from the main database (first declarant, the first row of a table in some order), and every
 * lookup falls back to an empty value when the database throws. UnattendedUi answers message
 * requests with their default button so that openings never block on a person. shots() builds the
 * list once, and findShot searches it by name in any letter case.
 */
#include "tools/screens/shots.h"

#include "declarations/register/registerpanel.h"
#include "deductions/tibdesgra.h"
#include "deductions/tibsaldo.h"
#include "payments/tibbenef.h"
#include "reference/tfecvenci.h"
#include "runtime/core/error.h"
#include "runtime/core/paths.h"
#include "runtime/core/value.h"
#include "runtime/forms/appcontext.h"
#include "runtime/forms/mainform.h"
#include "runtime/forms/registry.h"
#include "runtime/forms/workpanel.h"
#include "shell/infopanels.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTextStream>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

namespace screens {

// A function-local static, so the stream on stderr is created on the first call and shared by
// every report; only message() flushes it explicitly.
QTextStream& err() {
    static QTextStream s(stderr);
    return s;
}

// Lets pending events run for a while, so that windows are laid out and painted.
void settle(int ms) {
    // Events run in slices of at most 20 ms, so the wait can overrun `ms` by up to one slice; with
    // `ms` of zero or less, elapsed() is not below it and nothing is processed.
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// The text is logged, then the default button index is mapped onto the result for that button set:
// for OkCancel, default 1 gives Cancel and any other value (0, 2, -1) gives Ok; YesNo and
// RetryCancel follow the same rule.
zq::MsgResult UnattendedUi::message(const zq::MessageRequest& r) {
    err() << "screens: mensaje: " << r.text << "\n";
    err().flush();
    using zq::MsgButtons, zq::MsgResult;
    switch (r.buttons) {
    case MsgButtons::Ok: return MsgResult::Ok;
    case MsgButtons::OkCancel: return r.defaultButton == 1 ? MsgResult::Cancel : MsgResult::Ok;
    case MsgButtons::AbortRetryIgnore: {
        const MsgResult a[] = {MsgResult::Abort, MsgResult::Retry, MsgResult::Ignore};
        // qBound clamps the index into 0..2, so a default of 5 answers Ignore and -1 answers Abort
        // instead of reading outside the array.
        return a[qBound(0, r.defaultButton, 2)];
    }
    case MsgButtons::YesNoCancel: {
        const MsgResult a[] = {MsgResult::Yes, MsgResult::No, MsgResult::Cancel};
        return a[qBound(0, r.defaultButton, 2)];
    }
    case MsgButtons::YesNo: return r.defaultButton == 1 ? MsgResult::No : MsgResult::Yes;
    case MsgButtons::RetryCancel: return r.defaultButton == 1 ? MsgResult::Cancel : MsgResult::Retry;
    }
    // Reached only for a button set that none of the cases names.
    return MsgResult::Ok;
}

namespace {

// The main window with the main menu form.
bool mainWindow(zq::MainForm* main, const Look& look) { return look(main); }

// A dialog outside the form frame, opened by `open`.
Take dialog(std::function<QWidget*()> open) {
    // A null widget from `open` fails the shot without a look; otherwise the widget is closed
    // whether the look succeeded or not.
    return [open](zq::MainForm*, const Look& look) {
        QWidget* w = open();
        if (!w) return false;
        bool ok = look(w);
        w->close();
        return ok;
    };
}

// The form called `name`, opened by `open` (false: it could not be). The
// picture is taken once the form runs (inside its wait, for the forms that
// wait); then the form is closed.
Take opened(const QString& name, std::function<bool()> open) {
    // The form is matched by name in any letter case and must report isRunning, so a form that
    // exists but has not started yet is skipped until a later poll.
    return [name, open](zq::MainForm* main, const Look& look) {
        // Empty until the form has been looked at once; after that attempt returns at once, so a
        // poll tick firing again during the look or the unload cannot look twice.
        std::optional<bool> result;
        auto attempt = [&] {
            if (result) return;
            for (zq::ZqForm* f : main->childForms()) {
                if (f->formName().compare(name, Qt::CaseInsensitive) != 0 || !f->isRunning()) continue;
                // The MDI subwindow is preferred when the form has one, so the picture includes
                // its frame; a form without one is looked at directly.
                result = look(f->subWindow() ? static_cast<QWidget*>(f->subWindow()) : f);
                f->unloadForm();
                return;
            }
        };
        // The timer starts before open() is called so that it can fire inside the event loop of a
        // form that waits while it runs; the form is looked at from within that wait, and
        // unloadForm ends it.
        QTimer poll;
        poll.setInterval(50);
        QObject::connect(&poll, &QTimer::timeout, attempt);
        poll.start();
        // On a failed opening, returning destroys the local timer, so no poll outlives this call.
        if (!open()) return false;
        // The wait is capped at 10000 ms in 50 ms slices; a form that never shows is reported and
        // counts as a failure through value_or(false).
        QElapsedTimer t;
        t.start();
        while (!result && t.elapsed() < 10000) QApplication::processEvents(QEventLoop::AllEvents, 50);
        if (!result) err() << "screens: " << name << " no llegó a mostrarse\n";
        return result.value_or(false);
    };
}

// The view of `take` with the form's inside made `width` x `height` pixels
// first (the settlement panels grow to show their settlement after Continuar).
Take grown(Take take, int width, int height) {
    // Only the look is replaced: the wrapped Take still opens and closes the window, and the
    // resize happens just before the inner look runs.
    return [take, width, height](zq::MainForm* main, const Look& look) {
        return take(main, [&](QWidget* window) {
            auto* sub = qobject_cast<QMdiSubWindow*>(window);
            QWidget* inside = sub ? sub->widget() : window;
            // The frame is the difference between the window and its content, zero for a plain
            // widget; with a frame of 8 x 30 and a request of 753 x 545, the window becomes 761 x
            // 575.
            const QSize frame = window->size() - inside->size();
            // Records whether the window was fixed-size before its limits are lifted, so that it
            // is fixed again, at the new size, after the resize.
            const bool fixed = window->minimumSize() == window->maximumSize();
            // Minimums are cleared on both the content and the window, and the window maximum is
            // lifted, so that resize can both shrink and grow the window.
            inside->setMinimumSize(0, 0);
            window->setMinimumSize(0, 0);
            window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
            window->resize(frame + QSize(width, height));
            if (fixed) window->setFixedSize(window->size());
            settle();
            return look(window);
        });
    };
}

// The view of `take` with the page of the tab `index` of its tab strip shown.
Take onPage(Take take, int index) {
    // Only the first QTabBar among the window's descendants is used; an index at or past its count
    // fails without calling the look.
    return [take, index](zq::MainForm* main, const Look& look) {
        return take(main, [&](QWidget* window) {
            auto* bar = window->findChild<QTabBar*>();
            if (!bar || index >= bar->count()) return false;
            bar->setCurrentIndex(index);
            // Gives the newly chosen page time to lay out and paint before it is looked at.
            settle();
            return look(window);
        });
    };
}

// The first taxpayer with declarations (0 when there is none).
zq::Currency firstDeclarant() {
    // Walks IBDJMAE in the order of index IIBDJMAE and takes IbCuit from its first row; an empty
    // table and a thrown zq::Error both give a default Currency.
    try {
        auto rs = zq::mainDb().openTable(QStringLiteral("IBDJMAE"), zq::OpenMode::ReadOnly);
        rs.setIndex(QStringLiteral("IIBDJMAE"));
        rs.moveFirst();
        return rs.eof() ? zq::Currency() : rs.currency("IbCuit");
    } catch (const zq::Error&) {
        return zq::Currency();  // no database
    }
}

// The first taxpayer with declarations, where a view shows one taxpayer's
// data (its declarations of 2016, their deductions); its name.
zq::Currency declarant() { return firstDeclarant(); }
// Seeks IBMAE by the declarant's key with an equality seek and returns IbRazon; no match or a
// database error gives an empty string.
QString declarantName() {
    try {
        auto rs = zq::mainDb().openTable(QStringLiteral("IBMAE"), zq::OpenMode::ReadOnly);
        rs.setIndex(QStringLiteral("IIBMAE"));
        if (rs.seek(zq::Seek::Eq, {zq::Value(declarant())})) return rs.text("IbRazon");
    } catch (const zq::Error&) {
    }
    return QString();
}

// The key of the first stored tax credit, when there is one.
std::optional<std::pair<zq::Currency, int16_t>> firstCredit() {
    // The key is IbCuit and IbBenefAno of the first IBBENEF row in index IIBBENEF order; an empty
    // table or an error gives nullopt.
    try {
        auto rs = zq::mainDb().openTable(QStringLiteral("IBBENEF"), zq::OpenMode::ReadOnly);
        rs.setIndex(QStringLiteral("IIBBENEF"));
        rs.moveFirst();
        if (rs.eof()) return std::nullopt;
        return std::pair{rs.currency("IbCuit"), rs.integer("IbBenefAno")};
    } catch (const zq::Error&) {
        return std::nullopt;  // no database
    }
}

// The declaration register with the first taxpayer that has declarations chosen.
bool declarationRegister(zq::MainForm*, const Look& look) {
    // Unlike opened, nothing is polled: WFRM01 must be running as soon as openForm returns, and
    // the form slot is read right away, else the shot fails at once.
    zq::openForm(QStringLiteral("WFRM01"));
    WFRM01* f = zq::FormSlot<WFRM01>::current();
    if (!f || !f->isRunning()) {
        err() << "screens: WFRM01 no llegó a mostrarse\n";
        return false;
    }
    // The taxpayer is chosen before the look, so the register is shown with that taxpayer's rows;
    // when there is no declarant, the empty Currency is passed.
    f->chooseTaxpayer(firstDeclarant());
    bool ok = look(f->subWindow() ? static_cast<QWidget*>(f->subWindow()) : f);
    f->unloadForm();
    return ok;
}

// The register of one taxpayer, opened for the first that has declarations.
Take singleRegister() {
    // The only argument is the first declarant, and the opener always reports success, so only the
    // poll in opened decides whether the shot fails.
    return opened(QStringLiteral("WFRM01P"), [] {
        std::vector<zq::Value> a{zq::Value(firstDeclarant())};
        zq::openForm(QStringLiteral("WFRM01P"), a);
        return true;
    });
}

// The key fields of the row of `table` that comes first in `order`, the
// number of the last row at the bounds (where the rows at their bounds are
// numbered past the others); empty without a row.
std::vector<zq::Value> rowKey(const char* table, const char* fields, const char* order) {
    // The query text is assembled from the three arguments; for example, ("LOCALIDAD", "LocCod",
    // "LocCod DESC") yields the highest LocCod. Values are pushed in the order the fields are
    // listed.
    std::vector<zq::Value> key;
    try {
        auto rs = zq::mainDb().query(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3 LIMIT 1")
                                         .arg(QLatin1String(fields), QLatin1String(table), QLatin1String(order)));
        if (!rs.eof())
            for (int i = 0; i < rs.fieldCount(); ++i) key.push_back(rs.value(i));
    } catch (const zq::Error&) {
        // no database
    }
    return key;
}

// An entry form in modify mode ("UPD") on the row of `table` that `order`
// puts first, its key fields (`fields`) in the order the form takes them
// and then `more`; without such a row, as its own view shows it (a new
// row), else as its opening does by default.
Take modified(const char* name, const char* table, const char* fields, const char* order,
              std::vector<zq::Value> more = {}) {
    // Captures by copy, so the constant strings and `more` stay with the Take; the key row is read
    // again each time the shot runs, not when the list is built.
    return [=](zq::MainForm* main, const Look& look) {
        std::vector<zq::Value> args = rowKey(table, fields, order);
        // The entries that start an update in a later box read and show the
        // stored row as the focus reaches it: in the active window, as a
        // person opens them.
        main->activateWindow();
        if (args.empty()) {
            // With no row to modify, the shot named like the form itself (TFECVENCI for
            // TFECVENCI-mod) is run instead; when no shot has that name, as for TIBPAGACUE,
            // control falls through and the window opens with no arguments.
            if (const Shot* own = findShot(QString::fromLatin1(name))) return own->take(main, look);
        } else {
            // The mode comes first, then the key, then the extras; for TIBSALDO-mod, that is UPD,
            // IbCuit, DJMAno, DJMMes, DJMSec, IbSaldoNro, 0, 1.
            args.insert(args.begin(), zq::Value(QStringLiteral("UPD")));
            args.insert(args.end(), more.begin(), more.end());
        }
        // Goes through the registered opener rather than openForm, so a dialog that the opening
        // shows can be looked at as well.
        return window(QString::fromLatin1(name), args)(main, look);
    };
}

// The agents list after a search by name for the first letter of the
// first agent's name (at the bounds every name: the list is longer than
// its grid), typed and confirmed with Enter as a person does.
Take agentsByName() {
    // The form opens exactly as in the WTABLAAGENTE shot; only the look differs: it runs the
    // search and then hands the window on.
    return [](zq::MainForm* main, const Look& look) {
        return form(QStringLiteral("WTABLAAGENTE"), {QString(), int16_t(0), int16_t(0)})(main, [&](QWidget* window) {
            auto* sub = qobject_cast<QMdiSubWindow*>(window);
            auto* panel = qobject_cast<zq::WorkPanel*>(sub ? sub->widget() : window);
            auto* box = window->findChild<QLineEdit*>(QStringLiteral("edtZQVAgnombre"));
            QRadioButton* byName = nullptr;
            // The last radio button whose text is Nombre is used; a missing panel, box or button
            // fails the shot without a look.
            for (auto* r : window->findChildren<QRadioButton*>())
                if (r->text() == u"Nombre") byName = r;
            if (!panel || !box || !byName) return false;
            const std::vector<zq::Value> first = rowKey("AGENTES", "AGNombre", "AGAgente");
            // The letter comes from the AGNombre of the row that is first by AGAgente; with no
            // row, or a blank name, an empty search text is typed.
            const QString letter = first.empty() ? QString() : first.front().toText().trimmed().left(1);
            byName->click();
            settle();
            box->setFocus(Qt::OtherFocusReason);
            box->setText(letter);
            // A press and a release of Return are both sent synchronously to the focused box, as a
            // key stroke arrives, so handlers on either event run before waitForLoad.
            for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
                QKeyEvent enter(type, Qt::Key_Return, Qt::NoModifier);
                QApplication::sendEvent(box, &enter);
            }
            panel->waitForLoad();
            settle();
            return look(window);
        });
    };
}

}  // namespace

// A form registered under `name`, opened with the arguments `args` gives
// when it opens (they may read the data folder).
Take later(const QString& name, std::function<std::vector<zq::Value>()> args) {
    // The argument function is called at open time, not when shots() builds the list, so reads
    // such as declarant() happen each time the shot runs.
    return opened(name, [name, args] {
        if (!zq::isFormRegistered(name)) {
            err() << "screens: " << name << " no está registrado\n";
            return false;
        }
        std::vector<zq::Value> a = args();
        zq::openForm(name, a);
        return true;
    });
}

// A form registered under `name`, opened with `args` as the program opens it.
Take form(const QString& name, std::vector<zq::Value> args) {
    // Unlike later, the arguments are fixed when the Take is made; each opening passes a local
    // copy, not the captured list itself.
    return opened(name, [name, args] {
        if (!zq::isFormRegistered(name)) {
            err() << "screens: " << name << " no está registrado\n";
            return false;
        }
        std::vector<zq::Value> a = args;
        zq::openForm(name, a);
        return true;
    });
}

// A form that is already running is looked at in place and left open; otherwise the name must be
// among the registered windows under its uppercase key.
Take window(const QString& name, std::vector<zq::Value> args) {
    return [name, args](zq::MainForm* main, const Look& look) {
        auto running = [&]() -> zq::ZqForm* {
            for (zq::ZqForm* f : main->childForms())
                if (f->formName().compare(name, Qt::CaseInsensitive) == 0 && f->isRunning()) return f;
            return nullptr;
        };
        auto windowOf = [](zq::ZqForm* f) { return f->subWindow() ? static_cast<QWidget*>(f->subWindow()) : f; };
        if (zq::ZqForm* f = running()) return look(windowOf(f));
        if (!zq::registeredWindows().contains(name.toUpper())) {
            err() << "screens: " << name << " no está registrado\n";
            return false;
        }
        // Top-level widgets that exist before the opening are excluded below, so only a window
        // that the opening creates can be taken.
        const QWidgetList before = QApplication::topLevelWidgets();
        std::optional<bool> result;
        auto attempt = [&] {
            if (result) return;
            QWidget* shown = nullptr;
            zq::ZqForm* form = running();
            // A running form of that name is preferred; otherwise the first new visible top-level
            // window is taken, skipping the main window, popups and tooltips.
            if (form) {
                shown = windowOf(form);
            } else {
                for (QWidget* w : QApplication::topLevelWidgets()) {
                    const Qt::WindowType type = w->windowType();
                    if (w == main || before.contains(w) || !w->isVisible() || type == Qt::Popup || type == Qt::ToolTip) continue;
                    shown = w;
                    break;
                }
            }
            if (!shown) return;
            result = false;  // looked at once, even when the look opens windows of its own
            settle();
            result = look(shown);
            // Each kind of window is closed in its own way: a form is unloaded, a dialog is
            // rejected so that it does not count as accepted, and any other window is closed.
            if (form) form->unloadForm();
            else if (auto* dialog = qobject_cast<QDialog*>(shown)) dialog->reject();
            else shown->close();
        };
        // As in opened, polling starts before openWindow so that a window that runs its own wait
        // is still found from inside it.
        QTimer poll;
        poll.setInterval(50);
        QObject::connect(&poll, &QTimer::timeout, attempt);
        poll.start();
        std::vector<zq::Value> a = args;
        zq::openWindow(name, a);
        QElapsedTimer t;
        t.start();
        while (!result && t.elapsed() < 10000) QApplication::processEvents(QEventLoop::AllEvents, 50);
        if (!result) err() << "screens: " << name << " no llegó a mostrarse\n";
        return result.value_or(false);
    };
}

// Everything that can be asked for, in the order taken by default.
const std::vector<Shot>& shots() {
    // Built once on the first call. Entries made with form capture their arguments now, while
    // those made with later, modified and opened read the database only when run; findShot returns
    // the first match, so names must stay unique, and modified relies on the base names staying
    // unsuffixed.
    static const std::vector<Shot> all = {
        {"main", "ventana principal con el menú principal", mainWindow},
        {"WZQABOUT", "Acerca de (menú por omisión)", dialog([] {
             // The widget returned by current() after ZQObjDsp is the one looked at; a null result
             // fails the shot.
             WZQABOUT::ZQObjDsp();
             return static_cast<QWidget*>(WZQABOUT::current());
         })},
        {"WACERCA", "Acerca de ...", form(QStringLiteral("WACERCA"))},
        {"WFRM03", "Enlaces WEB de Interes", form(QStringLiteral("WFRM03"))},
        {"WLEYES", "Consulta Legal", form(QStringLiteral("WLEYES"))},
        {"WVENCIMIENTOS", "Vencimientos", form(QStringLiteral("WVENCIMIENTOS"))},
        {"TFECVENCI", "Fecha de Vencimientos (nuevo)", opened(QStringLiteral("TFECVENCI"), [] {
             // Opened in mode INS with all four numbers at 0; the opener always returns true, so
             // only the poll decides success.
             QString mode = QStringLiteral("INS");
             int16_t cat = 0, dig = 0, ano = 0, mes = 0;
             TFECVENCI::ZQObjDsp(mode, cat, dig, ano, mes);
             return true;
         })},
        {"TFECVENCI-mod", "Fecha de Vencimientos (modificación)",
         modified("TFECVENCI", "FECVENCI", "FecCat, FecDig, FecPAno, FecPMes", "FecPAno DESC, FecPMes DESC")},
        {"TLOCALIDAD-mod", "Localidad (modificación)", modified("TLOCALIDAD", "LOCALIDAD", "LocCod", "LocCod DESC")},
        {"WTABLAAGENTE", "Consulta de Agentes", form(QStringLiteral("WTABLAAGENTE"), {QString(), int16_t(0), int16_t(0)})},
        {"WTABLAAGENTE-nombre", "Consulta de Agentes, tras buscar por nombre", agentsByName()},
        {"WLOCALIDAD", "Localidades", form(QStringLiteral("WLOCALIDAD"), {QString(), int16_t(0), int16_t(0), QString(), int16_t(0)})},
        {"WACTIVIDADES", "Nomenclador de Actividades", form(QStringLiteral("WACTIVIDADES"), {int32_t(0), int16_t(1)})},
        {"WACTUALTASA", "Actualiza Tasas de Interes", form(QStringLiteral("WACTUALTASA"))},
        {"WCONTRIB", "Padrón de Contribuyentes", form(QStringLiteral("WCONTRIB"))},
        {"WBANCOS2", "Consulta de Entidades Bancarias", form(QStringLiteral("WBANCOS2"), {QString()})},
        {"WBANCOS", "Consulta de Entidades Bancarias (cuentas)",
         later(QStringLiteral("WBANCOS"), [] { return std::vector<zq::Value>{declarant(), QString(), int16_t(0)}; })},
        {"WZQ00Z1", "Lista de Selección IBCBU", later(QStringLiteral("WZQ00Z1"), [] { return std::vector<zq::Value>{declarant(), QString()}; })},
        {"WRETENCIONES", "Carga de Retenciones",
         later(QStringLiteral("WRETENCIONES"), [] { return std::vector<zq::Value>{declarant(), int16_t(2016), int16_t(3), int16_t(0),
                                               int16_t(0), int16_t(1), zq::Date()}; })},
        {"WPERCEPCIONES", "Carga de Percepciones",
         later(QStringLiteral("WPERCEPCIONES"), [] { return std::vector<zq::Value>{declarant(), int16_t(2016), int16_t(3), int16_t(0),
                                                int16_t(0), int16_t(1), zq::Date(), int16_t(1)}; })},
        {"TIBCBU", "CBU del Contribuyente (nuevo)",
         later(QStringLiteral("TIBCBU"), [] { return std::vector<zq::Value>{QStringLiteral("INS"), declarant(), QString()}; })},
        {"TIBACTIV", "Actividades del Contribuyente (nueva)",
         later(QStringLiteral("TIBACTIV"), [] { return std::vector<zq::Value>{QStringLiteral("INS"), declarant(), int16_t(1), int16_t(0)}; })},
        {"TIBUNIDAD", "Unidades Especiales (nueva)",
         later(QStringLiteral("TIBUNIDAD"), [] { return std::vector<zq::Value>{QStringLiteral("INS"), declarant(), int16_t(1), int16_t(1)}; })},
        {"TIBSOCIOS", "Socios (nuevo)",
         later(QStringLiteral("TIBSOCIOS"), [] { return std::vector<zq::Value>{QStringLiteral("INS"), declarant(), int16_t(1)}; })},
        {"TIBCBU-mod", "CBU del Contribuyente (modificación)", modified("TIBCBU", "IBCBU", "IbCuit, CBUNro", "CBUNro DESC")},
        {"TIBACTIV-mod", "Actividades del Contribuyente (modificación)",
         modified("TIBACTIV", "IBACTIV", "IbCuit, IbActivNro", "IbActivNro DESC, IbCuit", {int16_t(0)})},
        {"TIBUNIDAD-mod", "Unidades Especiales (modificación)",
         modified("TIBUNIDAD", "IBUNIDAD", "IbCuit, IbActivNro, UniNro", "UniNro DESC, IbCuit, IbActivNro")},
        {"TIBSOCIOS-mod", "Socios (modificación)", modified("TIBSOCIOS", "IBSOCIOS", "IbCuit, SocioNro", "SocioNro DESC, IbCuit")},
        {"WDATOS", "Datos del Contribuyente (nuevo)", form(QStringLiteral("WDATOS"), {int16_t(1), zq::Currency()})},
        {"WDATOS2", "Datos del Contribuyente", form(QStringLiteral("WDATOS2"), {int16_t(2), zq::Currency::fromInt(30712345612)})},
        {"WDATOS2-2", "Datos del Contribuyente, página Actividades", onPage(form(QStringLiteral("WDATOS2"), {int16_t(2), zq::Currency::fromInt(30712345612)}), 1)},
        {"WDATOS2-3", "Datos del Contribuyente, página Habitaciones y/o Plazas", onPage(form(QStringLiteral("WDATOS2"), {int16_t(2), zq::Currency::fromInt(30712345612)}), 2)},
        {"WMUESTRADATOS", "Eliminar Datos del Contribuyente",
         form(QStringLiteral("WMUESTRADATOS"), {zq::Currency::fromInt(30712345612LL)})},
        {"WNUESEC", "Nueva Secuencia", later(QStringLiteral("WNUESEC"), [] { return std::vector<zq::Value>{declarant(), declarantName(), int16_t(2016), int16_t(3), int16_t(12), int16_t(1)}; })},
        {"WFRM01", "DDJJ Mensual", declarationRegister},
        {"WFRM01P", "DDJJ Mensual Gravadas", singleRegister()},
        // The first activity's line of a declaration shown (nothing is written).
        {"TIBDJACT", "Determinación por Actividad", later(QStringLiteral("TIBDJACT"), [] { return std::vector<zq::Value>{declarant(), int16_t(2016), int16_t(3), int16_t(0), int16_t(1), int16_t(1), int16_t(2)}; })},
        {"TIBDJRETEN", "Retenciones (nueva)", later(QStringLiteral("TIBDJRETEN"), [] { return std::vector<zq::Value>{QStringLiteral("INS"), declarant(), int16_t(2016), int16_t(3), int16_t(0), int16_t(99)}; })},
        {"TIBDJPERCEP", "Carga de Percepciónes (nueva)", later(QStringLiteral("TIBDJPERCEP"), [] { return std::vector<zq::Value>{QStringLiteral("INS"), declarant(), int16_t(2016), int16_t(3), int16_t(0), int16_t(99), zq::Date()}; })},
        {"TIBDJRETEN-mod", "Retenciones (modificación)",
         modified("TIBDJRETEN", "IBDJRETEN", "IbCuit, DJMAno, DJMMes, DJMSec, DJRETNro", "DJRETNro DESC, IbCuit")},
        {"TIBDJPERCEP-mod", "Carga de Percepciónes (modificación)",
         modified("TIBDJPERCEP", "IBDJPERCEP", "IbCuit, DJMAno, DJMMes, DJMSec, DJPERNro", "DJPERNro DESC, IbCuit", {zq::Date()})},
        {"TIBDJBANCA-mod", "Carga de Bancarización (modificación)",
         modified("TIBDJBANCA", "IBDJBANCA", "IbCuit, DJMAno, DJMMes, DJMSec, DJBANNro", "DJBANNro DESC, IbCuit")},
        {"TIBDJBANCA", "Carga de Bancarización (nueva)", later(QStringLiteral("TIBDJBANCA"), [] { return std::vector<zq::Value>{QStringLiteral("INS"), declarant(), int16_t(2016), int16_t(3), int16_t(0), int16_t(99)}; })},
        {"WFRM022", "Nueva DDJJ Mensual - Hecho Imponible", later(QStringLiteral("WFRM022"), [] { return std::vector<zq::Value>{declarant(), declarantName(), int16_t(0), int16_t(0), int16_t(0), QStringLiteral("S")}; })},
        {"WFRM022-grown", "Nueva DDJJ Mensual - Hecho Imponible (del tamaño tras Continuar)", grown(later(QStringLiteral("WFRM022"), [] { return std::vector<zq::Value>{declarant(), declarantName(), int16_t(0), int16_t(0), int16_t(0), QStringLiteral("S")}; }), 753, 545)},
        {"WFRM02", "Modifica DDJJ Mensual - Hecho Imponible", later(QStringLiteral("WFRM02"), [] { return std::vector<zq::Value>{declarant(), declarantName(), int16_t(2016), int16_t(3), int16_t(0), QStringLiteral("N")}; })},
        {"WFRM02-grown", "Modifica DDJJ Mensual - Hecho Imponible (del tamaño tras Continuar)", grown(later(QStringLiteral("WFRM02"), [] { return std::vector<zq::Value>{declarant(), declarantName(), int16_t(2016), int16_t(3), int16_t(0), QStringLiteral("N")}; }), 753, 560)},
        // Opened without a declaration (year 0), so that no sequence is created in the data.
        {"WFRM02REC", "Rectificativa DDJJ Mensual (sin período)", later(QStringLiteral("WFRM02REC"), [] { return std::vector<zq::Value>{declarant(), declarantName(), int16_t(0), int16_t(0), int16_t(0), QStringLiteral("S")}; })},
        {"WFRM02REC-grown", "Rectificativa DDJJ Mensual (sin período, del tamaño tras Continuar)", grown(later(QStringLiteral("WFRM02REC"), [] { return std::vector<zq::Value>{declarant(), declarantName(), int16_t(0), int16_t(0), int16_t(0), QStringLiteral("S")}; }), 753, 560)},
        {"WNUEVARPB", "Carga de Deducciones", later(QStringLiteral("WNUEVARPB"), [] { return std::vector<zq::Value>{int16_t(1), declarant(), declarantName(), int16_t(3), int16_t(2016), int16_t(0), int16_t(1), zq::Date(), int16_t(1)}; })},
        {"WNUEVARPB-3", "Carga de Deducciones, página Recaudación Bancaria", later(QStringLiteral("WNUEVARPB"), [] { return std::vector<zq::Value>{int16_t(1), declarant(), declarantName(), int16_t(3), int16_t(2016), int16_t(0), int16_t(3), zq::Date(), int16_t(1)}; })},
        {"WNUEVARPB-5", "Carga de Deducciones, página Desgravaciones", later(QStringLiteral("WNUEVARPB"), [] { return std::vector<zq::Value>{int16_t(1), declarant(), declarantName(), int16_t(3), int16_t(2016), int16_t(0), int16_t(5), zq::Date(), int16_t(1)}; })},
        {"TIBSALDO", "Carga de Saldo Anterior", opened(QStringLiteral("TIBSALDO"), [] {
             // Mode INS for the declarant, year 2016, month 3, sequence 0, number 99, with 0 and 1
             // for the last two arguments.
             QString mode = QStringLiteral("INS");
             zq::Currency cuit = declarant();
             int16_t ano = 2016, mes = 3, sec = 0, nro = 99, avisa = 0, pri = 1;
             TIBSALDO::ZQObjDsp(mode, cuit, ano, mes, sec, nro, avisa, pri);
             return true;
         })},
        {"TIBDESGRA", "Carga de Desgravacion", opened(QStringLiteral("TIBDESGRA"), [] {
             // The same period and number as TIBSALDO, without its last two arguments.
             QString mode = QStringLiteral("INS");
             zq::Currency cuit = declarant();
             int16_t ano = 2016, mes = 3, sec = 0, nro = 99;
             TIBDESGRA::ZQObjDsp(mode, cuit, ano, mes, sec, nro);
             return true;
         })},
        {"TIBSALDO-mod", "Carga de Saldo Anterior (modificación)",
         modified("TIBSALDO", "IBSALDO", "IbCuit, DJMAno, DJMMes, DJMSec, IbSaldoNro", "IbSaldoNro DESC, IbCuit", {int16_t(0), int16_t(1)})},
        {"TIBDESGRA-mod", "Carga de Desgravacion (modificación)",
         modified("TIBDESGRA", "IBDESGRA", "IbCuit, DJMAno, DJMMes, DJMSec, IbDesgraNro", "IbDesgraNro DESC, IbCuit")},
        {"TIBPAGACUE-mod", "Carga de Pago a Cuenta (modificación)",
         modified("TIBPAGACUE", "IBPAGACUE", "IbCuit, DJMAno, DJMMes, DJMSec, IbPagaCueNro", "IbPagaCueNro DESC, IbCuit")},
        {"TIBBENEF-mod", "Crédito Fiscal (modificación)",
         modified("TIBBENEF", "IBBENEF", "IbCuit, IbBenefAno", "IbBenefAno DESC, IbCuit", {int16_t(2016), int16_t(3), int16_t(0)})},
        // The first stored credit with its lines, in display; without one, a new
        // credit of the first taxpayer with declarations. Nothing is written.
        {"TIBBENEF", "Crédito Fiscal", opened(QStringLiteral("TIBBENEF"), [] {
             // Defaults to a new credit (INS, year 0) for the first declarant; a stored credit
             // switches to DSP with that credit's taxpayer and year, while ano, mes and sec stay
             // 2016, 3 and 0.
             QString mode = QStringLiteral("INS");
             zq::Currency cuit = firstDeclarant();
             int16_t year = 0, ano = 2016, mes = 3, sec = 0;
             if (const auto credit = firstCredit()) {
                 mode = QStringLiteral("DSP");
                 std::tie(cuit, year) = *credit;
             }
             TIBBENEF::ZQObjDsp(mode, cuit, year, ano, mes, sec);
             return true;
         })},
        {"WCARGAPAGOACTACREDFIS", "Carga Pago a Cuenta y Crédito Fiscal", form(QStringLiteral("WCARGAPAGOACTACREDFIS"))},
        {"WNUEVOPC", "Carga Pago a Cuenta y Crédito Fiscal (de una DDJJ)", later(QStringLiteral("WNUEVOPC"), [] { return std::vector<zq::Value>{declarant(), declarantName(), int16_t(3), int16_t(2016), int16_t(0), int16_t(1)}; })},
        {"WNUEVOPC-2", "Carga Pago a Cuenta y Crédito Fiscal (de una DDJJ), página Crédito Fiscal", later(QStringLiteral("WNUEVOPC"), [] { return std::vector<zq::Value>{declarant(), declarantName(), int16_t(3), int16_t(2016), int16_t(0), int16_t(2)}; })},
        {"WCARGARETPERBAN", "Carga de Retenciones/Percepciones/Bancarización", form(QStringLiteral("WCARGARETPERBAN"))},
        {"WIMPORTACION", "Importación de Retenciones y Percepciones (de una DDJJ)", later(QStringLiteral("WIMPORTACION"), [] { return std::vector<zq::Value>{declarant(), declarantName(), int16_t(2016), int16_t(3), int16_t(0)}; })},
        {"WERRORES", "Errores de la importación", later(QStringLiteral("WERRORES"), [] { return std::vector<zq::Value>{declarant()}; })},
        {"WFRM04", "Generación de DDJJ", form(QStringLiteral("WFRM04"))},
        {"WFRM04CP", "Generación de DDJJ (de una DDJJ)", later(QStringLiteral("WFRM04CP"), [] { return std::vector<zq::Value>{declarant(), int16_t(2016), int16_t(3), int16_t(0)}; })},
    };
    return all;
}

// A linear scan comparing each Latin-1 name in any letter case; the first match in list order
// wins.
const Shot* findShot(const QString& name) {
    for (const auto& s : shots())
        if (name.compare(QString::fromLatin1(s.name), Qt::CaseInsensitive) == 0) return &s;
    return nullptr;
}

}  // namespace screens
