#include "runtime/forms/menus.h"

#include "runtime/forms/mainform.h"
#include "runtime/forms/zqform.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTextEdit>
#include <QToolBar>

#include <algorithm>
#include <vector>

namespace {
QString g_menu, g_toolbar;
int16_t g_appBitmaps = 0, g_defBitmaps = 0;
std::function<void()> g_about;

struct Entry {
    int16_t position, parent;
    enum Kind { Menu, Command, SubMenu, Separator } kind;
    const char* caption;
    const char* id;
    const char* shortcut;
};

const Entry kApplication[] = {
    {2, 0, Entry::Menu, "&Padrón", "Zq_file", ""},
    {3, 2, Entry::Command, "&Contribuyentes", "Datos", "Alt+C"},
    {4, 2, Entry::Command, "&Salir", "Zq_exit", ""},
    {5, 0, Entry::Menu, "&Liquidación", "Zq_edit", ""},
    {6, 5, Entry::Command, "&Determinación", "Determina", "Alt+D"},
    {7, 5, Entry::Command, "&Retenciones/Percepciones", "Retper", ""},
    {8, 5, Entry::Command, "Pago a Cuenta/Crédito Fiscal", "Id_pagocta", ""},
    {9, 5, Entry::Command, "Generacion DDJJ", "Id_generacion_ddjj", "Alt+G"},
    {10, 0, Entry::Menu, "Ma&ntenimiento", "Zq_window", ""},
    {11, 10, Entry::Command, "&Localidades", "Localidad", ""},
    {12, 10, Entry::Command, "Tablas de Agentes", "Tablaagentes", ""},
    {13, 10, Entry::Command, "Tabla de Vencimientos", "Vencim", ""},
    {14, 10, Entry::Command, "Actualiza Tasas de Interes", "Id_tasas", ""},
    {15, 10, Entry::Command, "Salvar Datos del Sistema", "Salva", ""},
    {16, 10, Entry::Command, "Restaurar Datos del Sistema", "Restaura", ""},
    {17, 0, Entry::Menu, "Consulta", "Id_web", ""},
    {18, 17, Entry::Command, "Normativa", "Id_normativa", ""},
    {19, 17, Entry::Command, "Contenido de Nueva Version", "Id_nueva_version", ""},
    {20, 17, Entry::Command, "Nomenclador de Actividades", "Id_nomenclador_de_actvidades", ""},
    {21, 17, Entry::Command, "Links de Utilidad", "Id_links_de_utilidad", ""},
    {22, 0, Entry::Menu, "Ayuda", "Id_ayuda", ""},
    {23, 22, Entry::Command, "Manual", "Id_manual", ""},
    {24, 22, Entry::SubMenu, "Visual", "Id_visual", ""},
    {25, 24, Entry::Command, "Alta de Contribuyente", "Id_acontribuyente", ""},
    {26, 24, Entry::Command, "Nueva DDJJ", "Id_elaboro", ""},
    {27, 24, Entry::Command, "Generación DDJJ", "Id_consideraciones", ""},
    {28, 22, Entry::Command, "Acerca de", "Id_a_cerca", ""},
};

// In the order the entries are created: the six menus first, then the rest by position.
const Entry kDefault[] = {
    {1, 0, Entry::Menu, "&Archivo", "Zq_file", ""},
    {4, 0, Entry::Menu, "&Editar", "Zq_edit", ""},
    {11, 0, Entry::Menu, "&Ver", "Zq_view", ""},
    {12, 0, Entry::Menu, "A&cciones", "Zq_actions", ""},
    {24, 0, Entry::Menu, "Ven&tana", "Zq_window", ""},
    {27, 0, Entry::Menu, "A&yuda", "Zq_help", ""},
    {2, 1, Entry::Command, "C&errar", "Zq_close", ""},
    {3, 1, Entry::Command, "Sa&lir", "Zq_exit", ""},
    {5, 4, Entry::Command, "Cor&tar", "Zq_cut", "Ctrl+X"},
    {6, 4, Entry::Command, "&Copiar", "Zq_copy", "Ctrl+C"},
    {7, 4, Entry::Command, "&Pegar", "Zq_paste", "Ctrl+V"},
    {8, 4, Entry::Command, "Suprimir", "Zq_delete", ""},
    {9, 4, Entry::Separator, "-", "Zq_sep", ""},
    {10, 4, Entry::Command, "Seleccionar &Todo", "Zq_selectall", ""},
    {13, 11, Entry::Command, "&Anterior", "Zq_prev", ""},
    {14, 11, Entry::Command, "&Siguiente", "Zq_next", ""},
    {15, 11, Entry::Command, "&Primero", "Zq_first", ""},
    {16, 11, Entry::Command, "&Ultimo", "Zq_last", ""},
    {17, 11, Entry::Separator, "-", "Zq_sep", ""},
    {18, 11, Entry::Command, "Barra de Botones", "Zq_toolbar", ""},
    {19, 11, Entry::Command, "Barra de Estado", "Zq_statusbar", ""},
    {20, 12, Entry::Command, "Confir&mar", "Zq_confirm", ""},
    {21, 12, Entry::Command, "Seleccionar", "Zq_select", ""},
    {22, 12, Entry::Command, "Renovar", "Zq_refresh", ""},
    {23, 12, Entry::Command, "Eliminar Registro", "Zq_delrec", ""},
    {25, 24, Entry::Command, "&Cascada", "Zq_cascade", ""},
    {26, 24, Entry::Command, "Ordenar &Iconos", "Zq_arrange", ""},
    {28, 27, Entry::Command, "&Contenido", "Zq_index", ""},
    {29, 27, Entry::Command, "&Buscar ...", "Zq_search", ""},
    {30, 27, Entry::Separator, "-", "Zq_sep", ""},
    {31, 27, Entry::Command, "&Acerca de ", "Zq_about", ""},
};

template <size_t N>
void addEntries(ZQMenuBar& mb, const Entry (&entries)[N], const QString& checkedId) {
    for (const auto& e : entries) {
        QString id = QString::fromUtf8(e.id);
        mb.AddMnu(e.parent, e.position, QString::fromUtf8(e.caption), id, e.kind == Entry::Menu || e.kind == Entry::SubMenu,
                  true, true, id == checkedId, e.kind == Entry::Separator, QString::fromUtf8(e.shortcut));
    }
}

// Builds the named menu, or keeps it when it is the one shown and only
// drops the previous form's options.
template <size_t N>
void buildMenu(ZQMenuBar& mb, zq::MainForm* frame, int16_t extra, const QString& name, int16_t total,
               const Entry (&entries)[N], const QString& checkedId, bool refresh) {
    if (g_menu == name) {
        mb.ClearOptions();
        mb.SetCount(static_cast<int16_t>(total + extra));
        return;
    }
    if (!g_menu.trimmed().isEmpty()) mb.ClearMenu(false);
    g_menu = name;
    mb.setItemCount(static_cast<int16_t>(total + extra));
    mb.setItemTotal(total);
    mb.TargetForm(frame);
    addEntries(mb, entries, checkedId);
    if (refresh) mb.Refresh();
}

void dispatchToActiveForm(zq::MainForm* frame, ZQMenuBar&, const QString& id) {
    if (!frame) return;
    if (zq::ZqForm* f = frame->activeForm()) f->callDspMnu(id);
}

QWidget* focusedTextBox() {
    QWidget* w = QApplication::focusWidget();
    if (qobject_cast<QLineEdit*>(w) || qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w)) return w;
    return nullptr;
}

// The windows that Cascada and Ordenar Iconos arrange, front first: those
// shown and not minimised. A form that covers the whole area (the main menu
// form) is the background of the others, not one of them: it keeps its
// place beneath them and its size.
QList<QMdiSubWindow*> arrangedWindows(QMdiArea* area) {
    QList<QMdiSubWindow*> windows;
    const QList<QMdiSubWindow*> stack = area->subWindowList(QMdiArea::StackingOrder);
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        QMdiSubWindow* w = *it;
        auto* form = qobject_cast<zq::ZqForm*>(w->widget());
        if (!w->isVisible() || w->isMinimized() || (form && form->fillsMainWindow())) continue;
        if (w->isMaximized()) w->showNormal();
        windows << w;
    }
    return windows;
}

bool fixedSize(const QMdiSubWindow* w) { return w->minimumSize() == w->maximumSize(); }

// The smallest a window is arranged to: a fixed-size window its size, any
// other the size that shows its form whole (the form's design size and the frame).
QSize smallestSize(const QMdiSubWindow* w) {
    return fixedSize(w) ? w->size() : w->minimumSizeHint().expandedTo(w->minimumSize());
}

// Cascades the child windows from the top left of the area, the front one
// last, each a title bar lower and to the right of the one behind it, so
// that every title shows; each takes the size its form asks for. Windows
// that would run off the bottom start another column.
void cascade(QMdiArea* area) {
    QList<QMdiSubWindow*> windows = arrangedWindows(area);
    if (windows.isEmpty()) return;
    std::reverse(windows.begin(), windows.end());
    QStyleOptionTitleBar option;
    option.initFrom(windows.first());
    const int step = std::max(windows.first()->style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, windows.first()), 8);
    const QRect r = area->viewport()->rect();
    const int n = static_cast<int>(windows.size());
    const int rows = std::max((r.height() - 50) / step, 1);
    const int columns = (n + rows - 1) / rows;
    const int columnWidth = std::max((r.width() - 100) / columns, 0);
    for (int i = 0; i < n; ++i) {
        QMdiSubWindow* w = windows[i];
        const int row = i % rows, column = i / rows;
        const QSize size = fixedSize(w) ? w->size() : w->sizeHint().expandedTo(smallestSize(w));
        w->setGeometry(QRect(QPoint(r.left() + column * columnWidth + row * step, r.top() + row * step), size));
    }
}

// Tiles the child windows horizontally: one band per window, one under the
// other, the active window at the top. A window is never made smaller than
// its smallest size: a fixed-size one keeps its size at the left of its
// band, and the others take the full width and share the height that is
// left. When the windows do not fit one under the other at their smallest,
// they overlap, evenly, each keeping its smallest height and its bottom
// inside the area, so that none of them has controls out of reach.
void tileHorizontally(QMdiArea* area) {
    const QList<QMdiSubWindow*> windows = arrangedWindows(area);
    if (windows.isEmpty()) return;
    const QRect r = area->viewport()->rect();
    const int n = static_cast<int>(windows.size());
    std::vector<int> least(n), height(n);
    std::vector<bool> shares(n);
    int fixedTotal = 0;
    for (int i = 0; i < n; ++i) {
        height[i] = least[i] = smallestSize(windows[i]).height();
        shares[i] = !fixedSize(windows[i]);
        if (!shares[i]) fixedTotal += least[i];
    }
    // The windows that share take equal parts of what the others leave; one
    // whose smallest height is more than its part keeps that height instead.
    for (bool again = true; again;) {
        again = false;
        const int sharing = static_cast<int>(std::count(shares.begin(), shares.end(), true));
        if (sharing == 0) break;
        const int rest = r.height() - fixedTotal;
        int k = 0;
        for (int i = 0; i < n; ++i) {
            if (!shares[i]) continue;
            const int part = rest * (k + 1) / sharing - rest * k / sharing;
            ++k;
            if (part < least[i]) {
                shares[i] = false;
                height[i] = least[i];
                fixedTotal += least[i];
                again = true;
                break;
            }
            height[i] = part;
        }
    }
    std::vector<int> top(n, 0);
    for (int i = 1; i < n; ++i) top[i] = top[i - 1] + height[i - 1];
    if (top[n - 1] + height[n - 1] > r.height()) {
        // The tops drawn together by one factor, as far as the lowest-reaching window needs.
        double factor = 1.0;
        for (int i = 1; i < n; ++i) factor = std::min(factor, std::max(0, r.height() - height[i]) / double(top[i]));
        for (int i = 1; i < n; ++i) top[i] = static_cast<int>(top[i] * factor);
    }
    for (int i = 0; i < n; ++i) {
        QMdiSubWindow* w = windows[i];
        const int width = fixedSize(w) ? w->width() : std::max(r.width(), smallestSize(w).width());
        w->setGeometry(r.left(), r.top() + top[i], width, height[i]);
    }
}
}  // namespace

namespace zq {
QString currentMenuName() { return g_menu; }
QString currentToolbarName() { return g_toolbar; }
void resetMenuModules() {
    g_menu.clear();
    g_toolbar.clear();
    g_appBitmaps = g_defBitmaps = 0;
}
void setAboutBoxOpener(std::function<void()> open) { g_about = std::move(open); }
}  // namespace zq

namespace BMNUBAR_MOD {

void BuildMenu(ZQMenuBar& mb, zq::MainForm* frame, int16_t extra) {
    buildMenu(mb, frame, extra, QStringLiteral("BMNUBAR"), 28, kApplication, QString(), true);
}

void BuildToolBar(ZQToolBar& tb, QToolBar* control) {
    if (g_toolbar == u"BMNUBAR") return;
    if (!g_toolbar.isEmpty()) tb.ClearToolBar();
    g_toolbar = QStringLiteral("BMNUBAR");
    tb.setTBar(control);
    tb.setItemCount(3);
    tb.AddBtn(30, QString(), QString(), QString(), true, false, true, true, false, g_appBitmaps != 0);
    tb.AddBtn(31, QString(), QString(), QString(), true, false, true, true, false, g_appBitmaps != 0);
    tb.ChangeToolbar();
    tb.Refresh();
    g_appBitmaps = -1;
}

QString ShortcutId(int keyCode, int shift) {
    switch (keyCode * 10 + shift) {
    case 674: return QStringLiteral("Datos");
    case 684: return QStringLiteral("Determina");
    case 714: return QStringLiteral("Id_generacion_ddjj");
    default: return QString();
    }
}

void MenuKeys(int keyCode, int shift, zq::MainForm* frame, ZQMenuBar& mb) {
    QString id = ShortcutId(keyCode, shift);
    if (id.left(2).toUpper() == u"ZQ") {
        BZQM_MOD::DoStdAction(frame, mb, id);
        return;
    }
    dispatchToActiveForm(frame, mb, id);
}

void DspMnu(zq::ZqForm*, ZQMenuBar&, const QString&) {}

}  // namespace BMNUBAR_MOD

namespace BZQM_MOD {

void BuildMenu(ZQMenuBar& mb, zq::MainForm* frame, int16_t extra) {
    buildMenu(mb, frame, extra, QStringLiteral("ZQDefMenu"), 32, kDefault, QStringLiteral("Zq_statusbar"), false);
}

void BuildToolBar(ZQToolBar& tb, QToolBar* control) {
    if (g_toolbar == u"ZQDefMenu") return;
    if (!g_toolbar.isEmpty()) tb.ClearToolBar();
    g_toolbar = QStringLiteral("ZQDefMenu");
    tb.setTBar(control);
    tb.setItemCount(9);
    bool loaded = g_defBitmaps != 0;
    tb.AddBtn(35, "Zq_cut", "Cor&tar", "Cut.bmp", false, false, true, true, false, loaded);
    tb.AddBtn(36, "Zq_copy", "&Copiar", "Copy.bmp", false, false, true, true, false, loaded);
    tb.AddBtn(37, "Zq_paste", "&Pegar", "Paste.bmp", false, false, true, true, false, loaded);
    tb.AddBtn(38, QString(), QString(), QString(), true, false, true, true, false, loaded);
    tb.AddBtn(39, "Zq_refresh", "Renovar", "Paint.bmp", false, false, true, true, false, loaded);
    tb.AddBtn(40, QString(), QString(), QString(), true, false, true, true, false, loaded);
    tb.AddBtn(41, "Zq_help", "A&yuda", "Help.bmp", false, false, true, true, false, loaded);
    tb.ChangeToolbar();
    tb.Refresh();
    g_defBitmaps = -1;
}

void MenuKeys(int, int, zq::MainForm*, ZQMenuBar&) {}

void DoStdAction(zq::MainForm* frame, ZQMenuBar& mb, const QString& id) {
    if (!frame) return;
    zq::ZqForm* active = frame->activeForm();
    static const QStringList nav = {"Zq_prev", "Zq_next", "Zq_first", "Zq_last", "Zq_refresh", "Zq_select", "Zq_delrec", "Zq_confirm"};
    if (id == u"Zq_exit") {
        frame->close();
    } else if (id == u"Zq_close") {
        if (active) active->unloadForm();
    } else if (id == u"Zq_cut" || id == u"Zq_copy" || id == u"Zq_paste" || id == u"Zq_delete" || id == u"Zq_selectall") {
        QWidget* box = focusedTextBox();
        if (!box) return;
        if (auto* le = qobject_cast<QLineEdit*>(box)) {
            if (id == u"Zq_cut") le->cut();
            else if (id == u"Zq_copy") le->copy();
            else if (id == u"Zq_paste") le->paste();
            else if (id == u"Zq_delete") {
                // Replaces the selection with ""; without a selection nothing changes.
                if (le->hasSelectedText()) le->del();
            }
            else le->selectAll();
        } else if (auto* te = qobject_cast<QTextEdit*>(box)) {
            if (id == u"Zq_cut") te->cut();
            else if (id == u"Zq_copy") te->copy();
            else if (id == u"Zq_paste") te->paste();
            else if (id == u"Zq_delete") te->textCursor().removeSelectedText();
            else te->selectAll();
        } else if (auto* pe = qobject_cast<QPlainTextEdit*>(box)) {
            if (id == u"Zq_cut") pe->cut();
            else if (id == u"Zq_copy") pe->copy();
            else if (id == u"Zq_paste") pe->paste();
            else if (id == u"Zq_delete") pe->textCursor().removeSelectedText();
            else pe->selectAll();
        }
    } else if (int code = static_cast<int>(nav.indexOf(id)); code >= 0) {
        if (active) active->callMoveMnu(static_cast<int16_t>(code));
    } else if (id == u"Zq_toolbar") {
        QToolBar* tb = frame->toolBar();
        bool show = tb->isHidden();
        tb->setVisible(show);
        mb.Check(QStringLiteral("Zq_toolbar"), show);
    } else if (id == u"Zq_statusbar") {
        QStatusBar* sb = frame->statusBar();
        bool show = sb->isHidden();
        sb->setVisible(show);
        mb.Check(QStringLiteral("Zq_statusbar"), show);
    } else if (id == u"Zq_cascade") {
        cascade(frame->mdi());
    } else if (id == u"Zq_arrange") {
        tileHorizontally(frame->mdi());
    } else if (id == u"Zq_index" || id == u"Zq_search") {
        if (QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : frame) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
            QApplication::sendEvent(target, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_F1, Qt::NoModifier);
            QApplication::sendEvent(target, &release);
        }
    } else if (id == u"Zq_about") {
        if (g_about) g_about();
    }
}

}  // namespace BZQM_MOD
