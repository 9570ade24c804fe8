// Every window of the program, reached through the list where each one
// registers itself (the forms the commands open, the forms only their
// callers open, the dialogs, the report viewer), opened over a demo data
// folder at the fonts the setup installs: its caption and frame as the
// tables below say, the program's own icon where it should carry one, every
// caption, column header and value text whole inside its control (measured
// with the control's own font), every column of a grid inside the grid, and
// no shown control over another; the settlement panels also after
// Continuar. A window registered later is looked at without being added
// anywhere, and fails until it has a line in both tables.

#include "runtime/forms/panelparts.h"
#include "runtime/core/currency.h"
#include "runtime/core/error.h"
#include "runtime/format/numbers.h"
#include "runtime/grid/subfilemodel.h"
#include "runtime/tempdb/tempdb.h"
#include "runtime/core/paths.h"
#include "runtime/db/database.h"
#include "runtime/forms/appcontext.h"
#include "runtime/forms/fieldbox.h"
#include "runtime/forms/mainform.h"
#include "runtime/forms/registry.h"
#include "runtime/forms/zqform.h"
#include "runtime/ui/programstyle.h"
#include "runtime/forms/transaction_text.h"
#include "runtime/ui/qtui.h"
#include "runtime/ui/uiservices.h"
#include "shell/disp.h"
#include "shell/registerall.h"
#include "shell/unorvek.h"
#include "tests/support/drivers.h"
#include "tests/support/formtest.h"
#include "tests/support/testdb.h"
#include "payments/lists.h"
#include "reference/codelists.h"
#include "schema/maker.h"
#include "tools/demo/demo.h"
#include "tools/screens/shots.h"

#include <QAbstractButton>
#include <QStyledItemDelegate>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRadioButton>
#include <QScrollBar>
#include <QSet>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTabBar>
#include <QTableView>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include <functional>

#include <map>
#include <memory>

#include <gtest/gtest.h>

using zq::Border;

namespace {

// The window of each form and dialog, as its own description gives it: the
// border, the minimise and maximise buttons, whether it carries the
// program's icon, and its close box. Where a description says nothing of
// its frame the window follows its sister windows (the entries of one
// table, the panels of one subsystem); a fixed border offers no maximise
// button whatever the line says.
struct Frame {
    const char* window;
    Border border;
    bool minButton, maxButton, icon;
    bool closeBox = true;
};

const Frame kFrames[] = {
    // The shell's panels and the main menu form.
    {"UNORVEK", Border::None, false, false, false, false},
    {"WACERCA", Border::Sizable, true, true, true},
    {"WFRM03", Border::FixedSingle, false, false, true},
    {"WLEYES", Border::FixedDialog, false, false, true},
    // The default menu's about box: a window of its own, not a child of the main window.
    {"WZQABOUT", Border::FixedDialog, false, false, true},
    // Reference data.
    {"WACTUALTASA", Border::Sizable, true, true, false},
    {"WACTUALNOMEN", Border::Sizable, true, true, false},
    {"WVENCIMIENTOS", Border::FixedSingle, false, false, true},
    {"TFECVENCI", Border::FixedSingle, false, false, true},
    // A fixed border and no buttons besides the close box, as its sister panels.
    {"WLOCALIDAD", Border::FixedSingle, false, false, true},
    {"TLOCALIDAD", Border::FixedSingle, false, false, false},
    {"WACTIVIDADES", Border::FixedSingle, false, false, true},
    {"WTABLAAGENTE", Border::FixedSingle, false, false, false},
    // Taxpayers and their sub-records.
    {"WCONTRIB", Border::FixedSingle, false, false, true},
    {"WDATOS", Border::FixedSingle, false, false, true},
    {"WDATOS2", Border::FixedSingle, false, false, true},
    {"WMUESTRADATOS", Border::Sizable, true, true, true},
    {"TIBACTIV", Border::FixedSingle, false, false, false},
    {"TIBUNIDAD", Border::FixedSingle, false, false, false},
    {"TIBSOCIOS", Border::FixedSingle, false, false, false},
    {"TIBCBU", Border::FixedSingle, false, false, false},
    {"WBANCOS2", Border::FixedSingle, false, false, true},
    // Declarations.
    {"WFRM01", Border::FixedSingle, false, false, true},
    {"WFRM01P", Border::FixedSingle, false, false, true},
    {"WNUESEC", Border::FixedSingle, false, false, true},
    {"TIBDJACT", Border::Sizable, false, false, false, false},
    {"WFRM022", Border::FixedDialog, false, false, false},
    {"WFRM02", Border::Sizable, false, false, false, false},
    {"WFRM02REC", Border::Sizable, false, false, false, false},
    // Withholdings and deductions.
    {"TIBDJRETEN", Border::FixedSingle, false, false, true},
    {"TIBDJPERCEP", Border::FixedSingle, false, false, true},
    {"TIBDJBANCA", Border::FixedDialog, false, false, false},
    {"WRETENCIONES", Border::FixedSingle, false, false, true},
    {"WPERCEPCIONES", Border::FixedSingle, false, false, true},
    {"WBANCOS", Border::FixedSingle, false, false, true},
    {"WZQ00Z1", Border::Sizable, true, true, true},
    {"WNUEVARPB", Border::FixedSingle, false, false, true},
    {"TIBSALDO", Border::FixedSingle, false, false, true},
    {"TIBDESGRA", Border::FixedSingle, false, false, true},
    // Payments.
    {"WCARGAPAGOACTACREDFIS", Border::FixedSingle, false, false, true},
    {"WNUEVOPC", Border::FixedSingle, false, false, true},
    {"TIBPAGACUE", Border::FixedSingle, false, false, true},
    {"TIBBENEF", Border::FixedSingle, false, false, true},
    // Output and import.
    {"WFRM04", Border::FixedSingle, false, false, true},
    {"WFRM04CP", Border::FixedSingle, false, false, true},
    {"WDJFORM16", Border::FixedSingle, false, false, true},
    {"WCARGARETPERBAN", Border::FixedSingle, false, false, false},
    {"WIMPORTACION", Border::FixedSingle, false, false, false},
    {"WERRORES", Border::FixedSingle, false, false, true},
    // The dialogs, each a window of its own with the program's icon: the
    // calendar has no border or title bar at all; the calculator is a
    // fixed tool window; the ask dialog has a fixed dialog border.
    {"FZQCALENDAR", Border::None, false, false, false, false},
    {"CALC", Border::FixedDialog, false, false, true},
    {"ASKDIA2", Border::FixedDialog, false, false, true},
    {"MESSAGEBOX", Border::FixedDialog, false, false, true},
    // The platform's print dialog and the report viewer, a window of its own.
    {"PRINTDIALOG", Border::Sizable, false, false, true},
    // Qt's own file dialogs (open, folder, save), laid out by Qt for their
    // texts, with the program's icon.
    {"FILEDIALOG", Border::Sizable, false, false, true},
    {"FOLDERDIALOG", Border::Sizable, false, false, true},
    {"SAVEDIALOG", Border::Sizable, false, false, true},
    {"REPORTVIEWER", Border::Sizable, true, true, true},
};

// The caption of each window as its description gives it (the dialogs'
// as the opening that shows them asks: the ask dialog and the print dialog
// take their caller's, the message box without one the program's name,
// the report viewer its document's name). The calendar has no title bar.
const std::map<QString, QString> kCaptions = {
    {"UNORVEK", "R.U.D. VESTRA - Impuesto a los Ingresos Brutos -  - Norvek Vs 4.07"},
    {"WACERCA", "Acerca de ..."},
    {"WFRM03", "Enlaces WEB de Interes"},
    {"WLEYES", "Consulta Legal"},
    {"WZQABOUT", "Acerca de"},
    {"WACTUALTASA", "Actualizar Tasas de Interés"},
    {"WACTUALNOMEN", "Actualizar Nomenclador"},
    {"WVENCIMIENTOS", "Vencimientos"},
    {"TFECVENCI", "Fecha de Vencimientos"},
    {"WLOCALIDAD", "Consulta de Localidades"},
    {"TLOCALIDAD", "Localidad"},
    {"WACTIVIDADES", "Consulta de Actividades"},
    {"WTABLAAGENTE", "Consulta de Agentes"},
    {"WCONTRIB", "Padrón de Contribuyentes"},
    {"WDATOS", "Datos del Contribuyente"},
    {"WDATOS2", "Datos del Contribuyente"},
    {"WMUESTRADATOS", "Eliminar Datos del Contribuyente"},
    {"TIBACTIV", "Actividades del Contribuyente"},
    {"TIBUNIDAD", "Unidades Especiales"},
    {"TIBSOCIOS", "Socios"},
    {"TIBCBU", "CBU del Contribuyente"},
    {"WBANCOS2", "Consulta de Entidades Bancarias"},
    {"WFRM01", "DDJJ Mensual"},
    {"WFRM01P", "DDJJ Mensual Gravadas"},
    {"WNUESEC", "Nueva Secuencia"},
    {"TIBDJACT", "Determinación por Actividad"},
    {"WFRM022", "Nueva DDJJ Mensual - Hecho Imponible"},
    {"WFRM02", "Modifica DDJJ Mensual - Hecho Imponible"},
    // Opened without a period, as the views below open it, it keeps its design
    // caption; opened on a declaration it takes its own.
    {"WFRM02REC", "Modifica DDJJ Mensual - Hecho Imponible"},
    {"WFRM02REC-CONTINUAR", "Nueva Rectificativa DDJJ Mensual - Hecho Imponible"},
    {"TIBDJRETEN", "Retenciones"},
    {"TIBDJPERCEP", "Carga de Percepciónes"},
    {"TIBDJBANCA", "Carga de Bancarización"},
    {"WRETENCIONES", "Carga de Retenciones"},
    {"WPERCEPCIONES", "Carga de Percepciones"},
    {"WBANCOS", "Consulta de Entidades Bancarias"},
    {"WZQ00Z1", "Lista de Selección IBCBU"},
    {"WNUEVARPB", "Carga de Deducciones"},
    {"TIBSALDO", "Carga de Saldo Anterior"},
    {"TIBSALDO-MOD", "Modificación de Saldo Anterior"},
    {"TIBDESGRA", "Carga de Desgravacion"},
    {"TIBDESGRA-MOD", "Modificación de la Desgravación"},
    {"WCARGAPAGOACTACREDFIS", "Carga Pago a Cuenta y Crédito Fiscal"},
    {"WNUEVOPC", "Carga Pago a Cuenta y Crédito Fiscal"},
    {"TIBPAGACUE", "Carga de Pago a Cuenta"},
    {"TIBPAGACUE-MOD", "Modificación de Pago a Cuenta"},
    {"TIBBENEF", "Crédito Fiscal"},
    {"WFRM04", "Generación de DDJJ"},
    {"WFRM04CP", "Generación de DDJJ"},
    {"WDJFORM16", "Generación de Archivos"},
    {"WCARGARETPERBAN", "Carga Retención - Percepción - Bancarización - Saldo Anterior - Desgravaciones"},
    {"WIMPORTACION", "Importación de Datos"},
    {"WERRORES", "Errores de Importación"},
    {"FZQCALENDAR", ""},
    {"CALC", "Calculator"},
    {"ASKDIA2", "Percepciones"},
    {"MESSAGEBOX", "Norvek"},
    {"PRINTDIALOG", "Imprimir"},
    {"FILEDIALOG", "RESTAURACION DE DATOS DEL SISTEMA"},
    {"FOLDERDIALOG", "Seleccione una Carpeta para SALVAR DATOS DEL SISTEMA"},
    {"SAVEDIALOG", "Guardar como PDF"},
    {"REPORTVIEWER", "Retenciones"},
};

// Captions that their own description places in a control too small for
// them: "window/control".
const QSet<QString> kCaptionsTooWide = {
    // The taxpayer list stands between its caption and the panel of the
    // generated declarations: 328 px for a name of 50 characters, which
    // takes 386 in the boxes' face. It drops down as wide as such a name.
    QStringLiteral("WFRM04/dynZQVIbcuit"),
};

// Lists whose items are the machine's own and are measured by the item
// they show: "window/list".
const QSet<QString> kListsOfTheMachine = {
    // The machine's drives and mounted folders, as long as their paths.
    QStringLiteral("WDJFORM16/cmbZQVDriveletter"),
};

// Grids whose description gives them more columns than their width; they
// scroll sideways: "window/grid".
const QSet<QString> kGridsWiderThanTheirPlace = {
    // The activities' description and observations, each many times the grid's width.
    QStringLiteral("WACTIVIDADES/ctrS6gs"),
    // Eleven columns of a taxpayer's activities, four of them monthly
    // minimums of ten digits under captions such as "Min Mensual 2017".
    QStringLiteral("WDATOS2/ctrS79gs"),
    // Thirteen columns of the special units: eight annual and monthly minimums and two amounts.
    QStringLiteral("WDATOS2/ctrS98gs"),
    // Eleven columns of a perception: the agent, three numbers of the
    // certificate and the invoice, the date, the amount and the service number.
    QStringLiteral("WNUEVARPB/ctrS39gs"),
    // The bank collections: the agent's number, CUIT and whole name, the
    // date, the amount and the whole 22-digit CBU.
    QStringLiteral("WNUEVARPB/ctrS69gs"),
};

// Columns whose cells show a longer text cut, and whole as their tip
// (names and descriptions, many times a column's width at their length):
// "window/grid/caption".
const QSet<QString> kColumnsShownAsTips = {
    // Names.
    QStringLiteral("WBANCOS/ctrS7gs/Nombre Banco"),
    QStringLiteral("WBANCOS2/ctrS7gs/Nombre Banco"),
    QStringLiteral("WCONTRIB/ctrS5gs/Razon Social"),
    QStringLiteral("WDATOS2/ctrS121gs/Nombre"),
    QStringLiteral("WDATOS2/ctrS121gs/Cargo"),
    QStringLiteral("WDATOS2/ctrS136gs/Nombre de Banco"),
    QStringLiteral("WLOCALIDAD/ctrS7gs/Localidad"),
    // Concepts and descriptions.
    QStringLiteral("WERRORES/ctrS6gs/Descripcion"),
    QStringLiteral("WFRM022/ctrS16gs/Descripcion"),
    QStringLiteral("WFRM02/ctrS18gs/Descripcion"),
    QStringLiteral("WFRM02REC/ctrS18gs/Descripcion"),
    QStringLiteral("WFRM04CP/ctrS46gs/Descripcion"),
    QStringLiteral("WNUEVARPB/ctrS94gs/Concepto"),
    QStringLiteral("WNUEVOPC/ctrS21gs/Concepto"),
};

// Boxes that show a rate (two integer digits and two decimals) without a
// length of their own, which the check would take for amounts: names
// starting so.
const QStringList kRatesShown = {
    // The activities' rates of each year.
    QStringLiteral("edtZQVActalic"),
};

// Boxes of one line whose length is many times their width: they show
// their whole text as their tip: "window/box".
const QSet<QString> kBoxesShownAsTips = {
    // The activity's description, of up to 254 characters.
    QStringLiteral("TIBDJACT/edtZQA6"),
};

// Boxes and lists that reach past the edge of their form: "window/control".
const QSet<QString> kPastTheirEdge = {};

// Controls placed over one another on purpose: "window/control/control".
const QSet<QString> kOverlaps = {
    // The title of the generated declarations drawn over its own shadow.
    QStringLiteral("WFRM04/lbl8/lbl7"),
};

const Frame* frameOf(const QString& window) {
    for (const Frame& f : kFrames)
        if (window.compare(QLatin1String(f.window), Qt::CaseInsensitive) == 0) return &f;
    return nullptr;
}

zq::ZqForm* formOf(QWidget* window) {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window)) return qobject_cast<zq::ZqForm*>(sub->widget());
    return qobject_cast<zq::ZqForm*>(window);
}

// The inside of a window: the form of a child window, else the window itself.
QWidget* insideOf(QWidget* window) {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window)) return sub->widget();
    return window;
}

// Whether the icon has a picture (a form without an icon of its own shows a transparent one).
bool drawn(const QIcon& icon) {
    if (icon.isNull()) return false;
    const QImage img = icon.pixmap(16, 16).toImage();
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(img.pixel(x, y)) != 0) return true;
    return false;
}

// The program's icon as the build draws it.
QString programIconFile() { return QStringLiteral(NORVEK_PICTURES_DIR "/kalmeria.ico"); }

// Whether `icon` shows the program's picture: the same pixels at the
// sizes a title bar and a task switcher use.
bool isProgramIcon(const QIcon& icon) {
    if (icon.isNull()) return false;
    const QIcon program(programIconFile());
    for (int size : {16, 32}) {
        const QImage want = program.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32);
        const QImage have = icon.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32);
        if (want.isNull() || want != have) return false;
    }
    return true;
}

QString plain(const QString& caption) {
    QString s = caption;
    s.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    return s.replace(QStringLiteral("&&"), QStringLiteral("&"));
}

QString nameOf(const QWidget* w) {
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

void checkCaption(const QString& name, const QString& view, QWidget* window, QStringList& faults) {
    auto it = kCaptions.find(view.toUpper());
    if (it == kCaptions.end()) it = kCaptions.find(name.toUpper());
    if (it == kCaptions.end()) {
        faults << QStringLiteral("no line in the caption table");
        return;
    }
    if (window->windowTitle() != it->second)
        faults << QStringLiteral("caption \"%1\", wanted \"%2\"").arg(window->windowTitle(), it->second);
}

void checkIcon(const Frame& want, QWidget* window, QStringList& faults) {
    if (want.border == Border::None) return;  // no title bar to show one
    const QIcon icon = window->windowIcon();
    if (want.icon && !isProgramIcon(icon))
        faults << QString::fromLatin1(drawn(icon) ? "an icon other than the program's" : "no icon");
    if (!want.icon && window->parentWidget() && drawn(icon)) faults << QStringLiteral("an icon of its own");
}

// The frame of a child window of the main window.
void checkChildFrame(const Frame& want, zq::ZqForm* form, QMdiSubWindow* sub, QStringList& faults) {
    const zq::WindowStyle& style = form->windowStyle();
    if (style.border != want.border) faults << QStringLiteral("border %1, wanted %2").arg(int(style.border)).arg(int(want.border));
    const Qt::WindowFlags flags = sub->windowFlags();
    const bool fixed = want.border == Border::FixedSingle || want.border == Border::FixedDialog;
    if (want.border == Border::None) {
        if (!(flags & Qt::FramelessWindowHint)) faults << QStringLiteral("a border");
        return;
    }
    if (bool(flags & Qt::WindowMinimizeButtonHint) != want.minButton)
        faults << QStringLiteral("minimise button %1").arg(want.minButton ? "missing" : "shown");
    if (bool(flags & Qt::WindowMaximizeButtonHint) != (want.maxButton && !fixed))
        faults << QStringLiteral("maximise button %1").arg(want.maxButton && !fixed ? "missing" : "shown");
    if (bool(flags & Qt::WindowCloseButtonHint) != want.closeBox)
        faults << QStringLiteral("close box %1").arg(want.closeBox ? "missing" : "shown");
    if ((sub->minimumSize() == sub->maximumSize()) != fixed)
        faults << QString::fromLatin1(fixed ? "can be resized" : "cannot be resized");
}

// The frame of a window of its own: the buttons the program asks the
// window manager for (without a set of its own, a dialog gets a close box
// and a plain window every button).
void checkTopFrame(const Frame& want, QWidget* window, QStringList& faults) {
    const Qt::WindowFlags flags = window->windowFlags();
    if (want.border == Border::None) {
        if (!(flags & Qt::FramelessWindowHint)) faults << QStringLiteral("a border and a title bar");
        return;
    }
    if (flags & Qt::FramelessWindowHint) faults << QStringLiteral("no border");
    const bool fixed = want.border == Border::FixedSingle || want.border == Border::FixedDialog;
    const bool minShown = flags & Qt::WindowMinimizeButtonHint;
    const bool maxShown = (flags & Qt::WindowMaximizeButtonHint) && window->minimumSize() != window->maximumSize();
    if (minShown != want.minButton) faults << QStringLiteral("minimise button %1").arg(want.minButton ? "missing" : "shown");
    if (maxShown != (want.maxButton && !fixed))
        faults << QStringLiteral("maximise button %1").arg(want.maxButton && !fixed ? "missing" : "shown");
    if (bool(flags & Qt::WindowCloseButtonHint) != want.closeBox)
        faults << QStringLiteral("close box %1").arg(want.closeBox ? "missing" : "shown");
    if ((window->minimumSize() == window->maximumSize()) != fixed)
        faults << QString::fromLatin1(fixed ? "can be resized" : "cannot be resized");
}

void checkFrame(const QString& name, QWidget* window, QStringList& faults) {
    const Frame* want = frameOf(name);
    if (!want) {
        faults << QStringLiteral("no line in the frame table");
        return;
    }
    zq::ZqForm* form = formOf(window);
    if (form && form->subWindow()) checkChildFrame(*want, form, form->subWindow(), faults);
    else if (form && name.compare(QLatin1String("UNORVEK"), Qt::CaseInsensitive) != 0)
        faults << QStringLiteral("not a child window of the main window");
    else checkTopFrame(*want, window, faults);
    checkIcon(*want, window, faults);
}

// The widest amount a value shows: as many digits as its length (a box)
// or its picture (a grid's column) leaves room for, up to 999,999,999.99,
// the widest total of several amounts; with or without thousands
// separators, as the value shows now. A box is an amount's when it shows
// one and its length is an amount's (rates and small counts have shorter
// ones; a box without a length is measured by what it shows).
const QRegularExpression kAmount(QStringLiteral("^-?\\d{1,3}(,\\d{3})*\\.\\d\\d$|^-?\\d+\\.\\d\\d$"));
constexpr int kAmountLength = 10;
QString amountOf(int digits, bool separators) {
    QString widest(std::clamp(digits, 1, 9), u'9');
    if (separators)
        for (auto i = widest.size() - 3; i > 0; i -= 3) widest.insert(i, u',');
    return widest + QStringLiteral(".99");
}
QString widestAmount(const QLineEdit* box) {
    const QString shown = box->displayText().trimmed();
    const int length = box->maxLength();
    if (!kAmount.match(shown).hasMatch()) return QString();
    const bool separators = shown.contains(u',');
    // A box that only shows an amount (no length): the bound either way;
    // a rate shown so is measured by what it shows.
    if (length >= 32767 && box->isReadOnly()) {
        for (const QString& rates : kRatesShown)
            if (box->objectName().startsWith(rates)) return QString();
        return u'-' + amountOf(9, separators);
    }
    if (length < kAmountLength || length >= 32767) return QString();
    // Each separator takes a character of the length too.
    int digits = length - 3;
    while (separators && digits > 1 && amountOf(digits, true).size() > length) --digits;
    const QString widest = amountOf(digits, separators);
    // A negative amount where the length leaves room for its sign.
    return widest.size() < length ? u'-' + widest : widest;
}
// A box's value at its length, of its widest characters: digits where it
// takes a number or a date (its kind says so, else what it shows), else
// capitals. A box whose length is not set is measured by what it shows,
// and so is a box of text in a face of uneven widths (the entries' names,
// descriptions and concepts): at its length of the widest capital it is
// many times as wide as the text it is typed with, and it scrolls as it
// is typed into; the boxes meant to show a text at its length have a face
// of even widths.
const QRegularExpression kNumberLike(QStringLiteral("^[-+0-9.,/: ]+$"));
QString fullLength(const QLineEdit* box) {
    const int length = box->maxLength();
    if (length <= 0 || length >= 32767 || box->echoMode() != QLineEdit::Normal) return QString();
    const QFontMetrics fm = box->fontMetrics();
    const QString shown = box->displayText().trimmed();
    bool number = !shown.isEmpty() && kNumberLike.match(shown).hasMatch();
    if (const auto* kind = box->findChild<zq::FieldBox*>(QString(), Qt::FindDirectChildrenOnly))
        number = kind->kind() == zq::BoxKind::Numeric || kind->kind() == zq::BoxKind::Date;
    if (!number && !QFontInfo(box->font()).fixedPitch()) return QString();
    QChar widest = number ? u'0' : u'W';
    if (number)
        for (QChar c : QStringLiteral("0123456789"))
            if (fm.horizontalAdvance(c) > fm.horizontalAdvance(widest)) widest = c;
    if (!number)
        for (QChar c : QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"))
            if (fm.horizontalAdvance(c) > fm.horizontalAdvance(widest)) widest = c;
    // A number's own punctuation stays where it is.
    if (number && shown.size() == length) {
        QString text = shown;
        for (QChar& c : text)
            if (c.isDigit()) c = widest;
        return text;
    }
    return QString(length, widest);
}

// Digits before the decimal point that a number picture shows ("##,##0.00": 5).
int integerPlaces(const QString& picture) {
    const QString first = picture.section(u';', 0, 0).section(u'.', 0, 0);
    return static_cast<int>(first.count(u'#') + first.count(u'0'));
}

// The size a caption needs inside its control, with the control's own font.
QSize textSize(const QFontMetrics& fm, const QString& text) {
    return fm.boundingRect(QRect(0, 0, 100000, 100000), Qt::AlignLeft | Qt::AlignTop, text).size();
}

void checkWhole(const QString& window, QWidget* w, QStringList& faults) {
    const QFontMetrics fm = w->fontMetrics();
    QStyle* style = w->style();
    auto fault = [&](const QString& caption, QSize need, QSize room) {
        faults << QStringLiteral("%1: \"%2\" needs %3x%4, has %5x%6")
                      .arg(nameOf(w), caption)
                      .arg(need.width())
                      .arg(need.height())
                      .arg(room.width())
                      .arg(room.height());
    };
    if (auto* l = qobject_cast<QLabel*>(w)) {
        // A label that names a box shows its mnemonic underlined, not as "&".
        const QString text = l->buddy() ? plain(l->text()) : l->text();
        if (text.isEmpty() || l->textFormat() == Qt::RichText || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(text)))
            return;
        const int margin = l->margin() + std::max(0, l->indent());
        const QRect room = l->contentsRect().adjusted(margin, margin, -margin, -margin);
        QSize need = textSize(fm, text);
        if (l->wordWrap()) need = fm.boundingRect(QRect(0, 0, room.width(), 100000), Qt::TextWordWrap, text).size();
        if (need.width() > room.width() || need.height() > room.height()) fault(text, need, room.size());
        return;
    }
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        // A tool button that shows its picture alone keeps its text for the tool tip.
        if (auto* t = qobject_cast<QToolButton*>(b); t && t->toolButtonStyle() == Qt::ToolButtonIconOnly && !t->icon().isNull())
            return;
        const QString text = plain(b->text());
        if (text.isEmpty()) return;
        QSize need = textSize(fm, text);
        if (qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b)) {
            const bool radio = qobject_cast<QRadioButton*>(b);
            const int indicator = style->pixelMetric(radio ? QStyle::PM_ExclusiveIndicatorWidth : QStyle::PM_IndicatorWidth, nullptr, b);
            const int spacing = style->pixelMetric(radio ? QStyle::PM_RadioButtonLabelSpacing : QStyle::PM_CheckBoxLabelSpacing, nullptr, b);
            need.rwidth() += indicator + spacing;
        } else {
            need.rwidth() += 4;  // the button's frame
        }
        if (need.width() > b->width() || need.height() > b->height()) fault(text, need, b->size());
        return;
    }
    if (auto* g = qobject_cast<QGroupBox*>(w)) {
        const QString text = plain(g->title());
        if (text.isEmpty()) return;
        QStyleOptionGroupBox opt;
        opt.initFrom(g);
        opt.text = g->title();
        opt.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
        const QRect label = style->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g);
        const QSize need = textSize(fm, text);
        if (label.left() + need.width() > g->width()) fault(text, need, g->size());
        return;
    }
    // The value a box shows: its text inside the room its frame and margins
    // leave; an amount at its widest, a box of a given length filled to it.
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        QString text = e->displayText();
        if (const QString widest = widestAmount(e); !widest.isEmpty()) text = widest;
        else if (const QString full = fullLength(e); !full.isEmpty()) text = full;
        if (text.isEmpty()) return;
        // A description longer than its box shows whole as the box's tip.
        if (kBoxesShownAsTips.contains(window + u'/' + nameOf(e))) {
            if (e->toolTip() != e->text()) fault(QStringLiteral("tip \"%1\"").arg(e->toolTip()), QSize(), e->size());
            return;
        }
        QStyleOptionFrame opt;
        opt.initFrom(e);
        opt.lineWidth = e->hasFrame() ? style->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
        const QMargins margins = e->textMargins();
        const QRect room = style->subElementRect(QStyle::SE_LineEditContents, &opt, e).marginsRemoved(margins);
        const QSize need(fm.horizontalAdvance(text) + 4, fm.height());  // the box's margin on either side
        if (need.width() > room.width()) fault(text, need, room.size());
        return;
    }
    // A list shows its chosen item: each of its items in turn.
    if (auto* c = qobject_cast<QComboBox*>(w)) {
        QStringList texts{c->currentText()};
        if (!c->isEditable() && !kListsOfTheMachine.contains(window + u'/' + nameOf(c)))
            for (int i = 0; i < c->count(); ++i) texts << c->itemText(i);
        QString widest;
        for (const QString& t : texts)
            if (fm.horizontalAdvance(t) > fm.horizontalAdvance(widest)) widest = t;
        if (widest.isEmpty()) return;
        QStyleOptionComboBox opt;
        opt.initFrom(c);
        opt.editable = c->isEditable();
        opt.frame = c->hasFrame();
        opt.currentText = widest;
        opt.subControls = QStyle::SC_All;
        const QRect room = style->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c);
        const QSize need(fm.horizontalAdvance(widest) + (c->isEditable() ? 4 : 2), fm.height());
        if (need.width() > room.width()) fault(widest, need, room.size());
        return;
    }
    // A page's caption on its tab, where the tab bar leaves its text.
    if (auto* bar = qobject_cast<QTabBar*>(w)) {
        for (int i = 0; i < bar->count(); ++i) {
            const QString text = plain(bar->tabText(i));
            if (text.isEmpty()) continue;
            QStyleOptionTab opt;
            opt.initFrom(bar);
            opt.rect = bar->tabRect(i);
            opt.text = bar->tabText(i);
            opt.shape = bar->shape();
            opt.documentMode = bar->documentMode();
            opt.icon = bar->tabIcon(i);
            opt.iconSize = bar->iconSize();
            const QRect room = style->subElementRect(QStyle::SE_TabBarTabText, &opt, bar);
            const QSize need = textSize(fm, text);
            if (need.width() > room.width() || opt.rect.right() >= bar->width()) fault(text, need, room.size());
        }
    }
}

// A grid's column headers inside their sections, the values of its shown
// rows inside their cells, and its columns inside the grid.
void checkGrid(const QString& name, QTableView* view, QStringList& faults) {
    QAbstractItemModel* model = view->model();
    if (!model) return;
    QHeaderView* h = view->horizontalHeader();
    if (h && !h->isHidden()) {
        const QFontMetrics fm = h->fontMetrics();
        const int margin = 2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
        for (int c = 0; c < h->count(); ++c) {
            if (h->isSectionHidden(c) || h->sectionSize(c) == 0) continue;
            const QString caption = model->headerData(c, Qt::Horizontal).toString();
            const int need = fm.horizontalAdvance(caption) + margin;
            if (need > h->sectionSize(c))
                faults << QStringLiteral("%1: column \"%2\" needs %3, has %4").arg(nameOf(view), caption).arg(need).arg(h->sectionSize(c));
        }
    }
    // A cell's text has the focus frame's margin and one pixel on either
    // side; the grid's line takes the last pixel of its column.
    const int cellMargin = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
    const int gridLine = view->showGrid() ? 1 : 0;
    // Every row, those scrolled out of sight and those still to be fetched too.
    while (model->canFetchMore(QModelIndex())) model->fetchMore(QModelIndex());
    // An amount column shows the widest amount, 999,999,999.99 either way,
    // as its picture writes it.
    auto* subfile = qobject_cast<zq::SubfileModel*>(model);
    auto widestOf = [&](int c) -> QString {
        if (!subfile || c >= subfile->columnCount()) return QString();
        const zq::GridColumn& column = subfile->column(c);
        if (column.type != zq::fieldcode::Currency || column.checked || column.shownAsText) return QString();
        // Rates and percentages have a short picture; amounts a long one, or
        // none; a picture without decimals is a number's (a certificate's).
        if (!column.picture.isEmpty() && integerPlaces(column.picture) < 5) return QString();
        if (!column.picture.isEmpty() && !column.picture.section(u';', 0, 0).contains(u'.')) return QString();
        QString widest;
        for (const QString& amount : {amountOf(9, false), u'-' + amountOf(9, false)}) {
            const zq::Value v(*zq::Currency::parse(amount));
            const QString text = column.format ? column.format(v)
                                 : column.picture.isEmpty() ? v.toText()
                                                            : zq_stdfu_mod::FormatPicture(v, column.picture);
            if (view->fontMetrics().horizontalAdvance(text) > view->fontMetrics().horizontalAdvance(widest)) widest = text;
        }
        return widest;
    };
    int shown = 0;
    for (int c = 0; c < model->columnCount(); ++c) {
        if (view->isColumnHidden(c) || view->columnWidth(c) == 0) continue;
        shown += view->columnWidth(c);
        const int room = view->columnWidth(c) - gridLine;
        if (const QString widest = widestOf(c); !widest.isEmpty()) {
            const int need = view->fontMetrics().horizontalAdvance(widest) + cellMargin;
            if (need > room)
                faults << QStringLiteral("%1: column \"%2\" needs %3 for %4, has %5")
                              .arg(nameOf(view), model->headerData(c, Qt::Horizontal).toString())
                              .arg(need)
                              .arg(widest)
                              .arg(room);
        }
        // A column whose cells show a longer text whole as their tip.
        if (kColumnsShownAsTips.contains(name + u'/' + nameOf(view) + u'/' + model->headerData(c, Qt::Horizontal).toString()))
            continue;
        for (int r = 0; r < model->rowCount(); ++r) {
            if (view->isRowHidden(r)) continue;
            const QModelIndex index = model->index(r, c);
            const QString text = index.data(Qt::DisplayRole).toString();
            if (text.isEmpty() || text.contains(u'\n')) continue;
            const QVariant font = index.data(Qt::FontRole);
            const QFontMetrics fm = font.isValid() ? QFontMetrics(font.value<QFont>()) : view->fontMetrics();
            const int need = fm.horizontalAdvance(text) + cellMargin;
            if (need > room) {
                faults << QStringLiteral("%1: \"%2\" in column \"%3\" needs %4, has %5")
                              .arg(nameOf(view), text, model->headerData(c, Qt::Horizontal).toString())
                              .arg(need)
                              .arg(room);
                break;  // one row of a column tells
            }
        }
    }
    if (!kGridsWiderThanTheirPlace.contains(name + u'/' + nameOf(view)) && shown > view->viewport()->width())
        faults << QStringLiteral("%1: its columns take %2, it shows %3").arg(nameOf(view)).arg(shown).arg(view->viewport()->width());
}

// A control a person reads or works: what may not lie under another.
bool isControl(QWidget* w) {
    if (auto* l = qobject_cast<QLabel*>(w)) return !l->text().isEmpty();
    return qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) ||
           qobject_cast<QAbstractItemView*>(w) || qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QTextEdit*>(w) ||
           qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTabBar*>(w);
}

// The shown controls of `parent`, its containers looked into; each with its place in `form`.
void collect(QWidget* parent, QWidget* form, std::vector<std::pair<QWidget*, QRect>>& out, std::vector<QWidget*>& titled) {
    for (QObject* o : parent->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w->isWindow() || !w->isVisibleTo(form) || w->width() <= 0 || w->height() <= 0) continue;
        if (isControl(w)) {
            out.push_back({w, QRect(w->mapTo(form, QPoint(0, 0)), w->size())});
            continue;
        }
        // A group box's title is measured; the box holds controls of its own.
        if (auto* g = qobject_cast<QGroupBox*>(w); g && !g->title().isEmpty()) titled.push_back(g);
        if (qobject_cast<QLabel*>(w)) continue;  // a picture
        collect(w, form, out, titled);
    }
}

void checkLooks(const QString& name, QWidget* form, QStringList& faults) {
    std::vector<std::pair<QWidget*, QRect>> controls;
    std::vector<QWidget*> titled;
    collect(form, form, controls, titled);
    for (QWidget* g : titled)
        if (!kCaptionsTooWide.contains(name + u'/' + nameOf(g))) checkWhole(name, g, faults);
    for (const auto& [w, r] : controls) {
        if (!kCaptionsTooWide.contains(name + u'/' + nameOf(w))) checkWhole(name, w, faults);
        if (auto* t = qobject_cast<QTableView*>(w)) checkGrid(name, t, faults);
        // A box or a list that reaches past the edge of its frame or its form
        // is cut by it (one wholly outside is out of sight, as the settlement
        // panels' lower part until Continuar grows them).
        if (QWidget* parent = w->parentWidget(); parent && (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w)) &&
                                                 parent->rect().intersects(w->geometry()) &&
                                                 !parent->rect().contains(w->geometry()) &&
                                                 !kPastTheirEdge.contains(name + u'/' + nameOf(w)))
            faults << QStringLiteral("%1: %2x%3 at %4,%5 past the edge of %6 (%7x%8)")
                          .arg(nameOf(w))
                          .arg(w->width())
                          .arg(w->height())
                          .arg(w->x())
                          .arg(w->y())
                          .arg(nameOf(parent))
                          .arg(parent->width())
                          .arg(parent->height());
    }
    for (size_t i = 0; i < controls.size(); ++i)
        for (size_t j = i + 1; j < controls.size(); ++j) {
            const auto& [a, ra] = controls[i];
            const auto& [b, rb] = controls[j];
            if (!ra.intersects(rb)) continue;
            const QString pair = name + u'/' + nameOf(a) + u'/' + nameOf(b);
            const QString back = name + u'/' + nameOf(b) + u'/' + nameOf(a);
            if (kOverlaps.contains(pair) || kOverlaps.contains(back)) continue;
            const QRect both = ra.intersected(rb);
            faults << QStringLiteral("%1 and %2 overlap (%3x%4 at %5,%6)")
                          .arg(nameOf(a), nameOf(b))
                          .arg(both.width())
                          .arg(both.height())
                          .arg(both.x())
                          .arg(both.y());
        }
}

// Runs `look` on the page shown and then on every other page of the
// window's tab strips, each opened with a click on its tab as a person
// opens it; the page shown first is shown again at the end. A tab that
// does not open its page with a click is a fault.
void eachPage(QWidget* inside, QStringList& faults, const std::function<void(const QString& page)>& look) {
    look(QString());
    for (QTabBar* bar : inside->findChildren<QTabBar*>()) {
        if (!bar->isVisibleTo(inside) || !bar->isEnabled()) continue;
        const int first = bar->currentIndex();
        for (int i = 0; i < bar->count(); ++i) {
            if (i == first || !bar->isTabEnabled(i)) continue;
            zqtest::Drivers::click(bar, bar->tabRect(i).center());
            screens::settle(200);
            const QString page = plain(bar->tabText(i));
            if (bar->currentIndex() != i) faults << QStringLiteral("%1: a click on \"%2\" does not open it").arg(nameOf(bar), page);
            look(page);
        }
        if (first >= 0 && bar->currentIndex() != first) {
            zqtest::Drivers::click(bar, bar->tabRect(first).center());
            screens::settle();
        }
    }
}

// Everything looked at in one window, on each of its pages.
QStringList faultsOf(const QString& name, QWidget* window, const QString& view = QString()) {
    // Lists still loading fill in first.
    screens::settle(200);
    QStringList faults;
    checkCaption(name, view, window, faults);
    checkFrame(name, window, faults);
    // A fault of a control outside the pages is told once, on the first page.
    QSet<QString> told;
    eachPage(insideOf(window), faults, [&](const QString& page) {
        QStringList seen;
        checkLooks(name, insideOf(window), seen);
        for (const QString& f : seen) {
            if (told.contains(f)) continue;
            told.insert(f);
            faults << (page.isEmpty() ? f : QStringLiteral("page \"%1\": %2").arg(page, f));
        }
    });
    return faults;
}

// Each view the screenshot tool takes of a window ("WNUEVARPB", "WNUEVARPB-5"),
// with the arguments that show it with data; else the window as registered.
std::vector<std::pair<QString, screens::Take>> viewsOf(const QString& name) {
    std::vector<std::pair<QString, screens::Take>> views;
    for (const screens::Shot& s : screens::shots()) {
        const QString shot = QString::fromLatin1(s.name);
        if (shot.compare(name, Qt::CaseInsensitive) == 0 || shot.startsWith(name + u'-', Qt::CaseInsensitive))
            views.emplace_back(shot, s.take);
    }
    if (views.empty()) views.emplace_back(name, screens::window(name));
    return views;
}

// The font packages the setup installs and the families each brings: the
// program's fonts and those that stand in for the fonts its reports and
// forms name.
const std::map<QString, QStringList> kSetupFonts = {
    {"fonts-dejavu-core", {"DejaVu Sans", "DejaVu Sans Mono", "DejaVu Serif"}},
    {"fonts-liberation2", {"Liberation Sans", "Liberation Serif", "Liberation Mono"}},
};

// The messages a window's opening asks are answered Yes (or OK): the
// settlement goes on where the unattended answers would stop it.
class YesUi : public screens::UnattendedUi {
public:
    zq::MsgResult message(const zq::MessageRequest& r) override {
        if (r.buttons == zq::MsgButtons::YesNo || r.buttons == zq::MsgButtons::YesNoCancel) return zq::MsgResult::Yes;
        return screens::UnattendedUi::message(r);
    }
};

}  // namespace

// The fonts the setup installs, every face of them: without them every
// measure of a text below means nothing.
TEST(SetupFonts, InstalledAndUsed) {
    QFile setup(QStringLiteral(NORVEK_SOURCE_DIR "/scripts/setup"));
    ASSERT_TRUE(setup.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString script = QString::fromUtf8(setup.readAll());
    QStringList packages;
    for (const QRegularExpressionMatch& m : QRegularExpression(QStringLiteral("\\b(fonts-[a-z0-9-]+)")).globalMatch(script))
        packages << m.captured(1);
    packages.removeDuplicates();
    ASSERT_FALSE(packages.isEmpty()) << "the setup installs no fonts";
    const QStringList families = QFontDatabase::families();
    for (const QString& package : packages) {
        const auto it = kSetupFonts.find(package);
        if (it == kSetupFonts.end()) {
            ADD_FAILURE() << package.toStdString() << " has no line in the table of the setup's fonts";
            continue;
        }
        for (const QString& family : it->second) {
            EXPECT_TRUE(families.contains(family)) << family.toStdString() << " (" << package.toStdString() << ") is not installed";
            for (bool bold : {false, true}) {
                QFont font(family, 9);
                font.setBold(bold);
                const QFontInfo info(font);
                EXPECT_EQ(info.family(), family) << (bold ? "bold " : "") << family.toStdString() << " stands in as "
                                                 << info.family().toStdString();
                EXPECT_EQ(info.bold(), bold) << family.toStdString() << " has no bold face";
            }
        }
    }
}

// The demo folder and the main window with the main menu form, made once
// for the tests below, as the screenshot tool makes them.
class EveryForm : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new zqtest::TempFolder;
        zqtest::TempFolder& dir = *dir_;
        QString error;
        const QString samples = QStringLiteral(NORVEK_SOURCE_DIR "/assets/samples");
        // The demo's data at its bounds: every text at its length, every amount at 999,999,999.99.
        ASSERT_TRUE(demo::build({dir.file("Datos"), dir.file("NORVEK.INI"), NORVEK_PICTURES_DIR, samples, QString(), QString(), true},
                                &error))
            << error.toStdString();
        auto& app = zq::app();
        app.dataPath = zq::withClosingSeparator(dir.file("Datos"));
        app.graphPath = zq::withClosingSeparator(QStringLiteral(NORVEK_PICTURES_DIR));
        zq::DatabaseOptions options;
        options.password = zq::iniFileValue(dir.file("NORVEK.INI"), QStringLiteral("DbPassword")).value_or(QString());
        app.dbPassword = options.password;
        app.db = zq::Database::open(dir.file("Datos/ZQ_DATA.MDB"), options);
        zq::setUi(&ui_);
        zq::installProgramStyle();
        // The program's fonts as the setup installs them.
        EXPECT_EQ(QFontInfo(QApplication::font()).family(), QStringLiteral("DejaVu Sans"));
        EXPECT_EQ(QFontInfo(QFont(QStringLiteral("Courier New"))).family(), QStringLiteral("Liberation Mono"));

        QApplication::setApplicationName(QStringLiteral("Norvek"));
        shell::registerAllForms();
        main_ = new zq::MainForm;
        auto* main = main_;
        main->resize(1280, 800);
        main->show();
        ZQ_DISP_MOD::ObjCount(1);
        UNORVEK::ZQObjDsp();
        ZQ_DISP_MOD::ObjCount(-1);
        screens::settle(200);
    }
    // The main window and its forms stay until the process ends, as they do in the program.
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }

    // Opens the view and runs `look` on its form while it is shown.
    static void look(const screens::Take& take, const std::function<void(zq::ZqForm*)>& check) {
        bool looked = false;
        take(main_, [&](QWidget* window) {
            zq::ZqForm* form = formOf(window);
            if (form) check(form);
            looked = form != nullptr;
            return true;
        });
        EXPECT_TRUE(looked);
    }
    static void look(const char* shot, const std::function<void(zq::ZqForm*)>& check) {
        const screens::Shot* s = screens::findShot(QString::fromLatin1(shot));
        ASSERT_TRUE(s) << shot;
        look(s->take, check);
    }

    static inline zqtest::TempFolder* dir_ = nullptr;
    static inline zq::MainForm* main_ = nullptr;
    static inline screens::UnattendedUi ui_;
    zqtest::Watchdog watchdog_{120};  // every window of the program opened and drawn
};

TEST_F(EveryForm, EveryWindowAsDescribedAndWhole) {
    zq::MainForm* main = main_;
    const QStringList windows = zq::registeredWindows();
    // The forms the commands open, the forms only their callers open, the dialogs and the viewer.
    for (const char* known : {"WFRM01", "TFECVENCI", "TIBSALDO", "TIBDESGRA", "TIBBENEF", "TLOCALIDAD", "WACTUALNOMEN",
                              "TIBPAGACUE", "WZQABOUT", "CALC", "FZQCALENDAR", "ASKDIA2", "MESSAGEBOX", "PRINTDIALOG",
                              "FILEDIALOG", "FOLDERDIALOG", "SAVEDIALOG", "REPORTVIEWER"})
        EXPECT_TRUE(windows.contains(QLatin1String(known))) << known << " is not registered";
    for (const QString& name : windows) {
        // The printouts registered beside the forms show the report viewer, looked at once on its own.
        if (name.endsWith(QLatin1String("_MOD"))) continue;
        for (const auto& [view, take] : viewsOf(name)) {
            QStringList faults;
            bool looked = false;
            bool opened = false;
            try {
                opened = take(main, [&](QWidget* window) {
                    looked = true;
                    faults = faultsOf(name, window, view);
                    return true;
                });
            } catch (const zq::Error& e) {
                faults << QStringLiteral("error %1: %2").arg(e.number()).arg(e.text());
            }
            EXPECT_TRUE(opened && looked) << view.toStdString() << " was not shown";
            EXPECT_TRUE(faults.isEmpty()) << view.toStdString() << ":\n  " << faults.join(QStringLiteral("\n  ")).toStdString();
        }
    }
}

// Every line of the tables names a registered window: a window renamed or
// gone takes its lines with it.
TEST_F(EveryForm, TablesNameRegisteredWindows) {
    const QStringList windows = zq::registeredWindows();
    for (const Frame& f : kFrames) EXPECT_TRUE(windows.contains(QLatin1String(f.window))) << f.window;
    for (const auto& [name, caption] : kCaptions) EXPECT_TRUE(windows.contains(name.section(u'-', 0, 0))) << name.toStdString();
}

// The settlement panels after Continuar, at the size Continuar gives them:
// a new declaration of a period without one, a declaration modified and a
// rectifying one of the period the demo holds.
TEST_F(EveryForm, SettlementPanelsAfterContinuar) {
    YesUi yes;
    zq::setUi(&yes);
    const zq::Currency cuit = zq::Currency::fromInt(20123456786LL);
    struct Case {
        const char* panel;
        int16_t year, month;
        const char* newYear;  // the period typed into the new-declaration panel
        const char* newMonth;
        const char* nueva;
    };
    const Case cases[] = {
        {"WFRM022", 0, 0, "2016", "5", "S"},
        {"WFRM02", 2016, 3, nullptr, nullptr, "N"},
        {"WFRM02REC", 2016, 3, nullptr, nullptr, "S"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panel);
        const QString name = QString::fromLatin1(c.panel);
        bool settled = false;
        QStringList faults;
        const bool opened = screens::window(name, {cuit, QStringLiteral("Lopez y Cia"), c.year, c.month, int16_t(0),
                                                   QString::fromLatin1(c.nueva)})(main_, [&](QWidget* window) {
            zq::ZqForm* form = formOf(window);
            if (!form) return false;
            if (c.newYear) {
                zqtest::Drivers::type(form->findChild<QLineEdit*>("edtZQVDjmano"), QString::fromLatin1(c.newYear));
                zqtest::Drivers::type(form->findChild<QLineEdit*>("edtZQVDjmmes"), QString::fromLatin1(c.newMonth));
            }
            auto* continuar = form->findChild<QPushButton*>("Btncontinua");
            if (!continuar) return false;
            zqtest::Drivers::click(continuar);
            screens::settle();
            settled = !continuar->isEnabled();
            faults = faultsOf(name, window, name + QStringLiteral("-continuar"));
            return true;
        });
        EXPECT_TRUE(opened) << "not shown";
        EXPECT_TRUE(settled) << "Continuar did not settle the declaration";
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QStringLiteral("\n  ")).toStdString();
    }
    zq::setUi(&ui_);
}

// The settlement panels' determined-tax column, their description column,
// their pictures and the reload button's picture.
TEST_F(EveryForm, SettlementPanelsColumnsAndPictures) {
    for (const char* panel : {"WFRM022", "WFRM02", "WFRM02REC"}) {
        SCOPED_TRACE(panel);
        look(panel, [&](zq::ZqForm* form) {
            auto* view = form->findChild<QTableView*>(QString::fromLatin1(panel) == u"WFRM022" ? "ctrS16gs" : "ctrS18gs");
            ASSERT_TRUE(view);
            EXPECT_EQ(view->model()->headerData(4, Qt::Horizontal).toString(),
                      QString::fromLatin1(panel) == u"WFRM022" ? QStringLiteral("I Determinado") : QStringLiteral("I. Determinado"));
            const int description = view->columnWidth(1);
            for (int c = 0; c < view->model()->columnCount(); ++c)
                if (c != 1 && !view->isColumnHidden(c)) {
                    EXPECT_GT(description, view->columnWidth(c)) << "column " << c;
                }
            for (const char* picture : {"imgDeterminacion", "imgLogo"}) {
                auto* l = form->findChild<QLabel*>(picture);
                ASSERT_TRUE(l) << picture;
                EXPECT_FALSE(l->pixmap().isNull()) << picture;
            }
            if (QString::fromLatin1(panel) != u"WFRM022") {
                auto* reload = form->findChild<QPushButton*>("Btn_refresh");
                ASSERT_TRUE(reload);
                EXPECT_FALSE(reload->icon().isNull());
            }
        });
    }
}

// Whole texts: a two-digit sequence in the import's box, and the reliefs
// grid's columns inside the grid beside its buttons.
TEST_F(EveryForm, SequenceAndReliefAmountShowWhole) {
    look(screens::form(QStringLiteral("WIMPORTACION"),
                       {zq::Currency::fromInt(20123456786LL), QStringLiteral("Lopez y Cia"), int16_t(2016), int16_t(3), int16_t(12)}),
         [](zq::ZqForm* form) {
             auto* box = form->findChild<QLineEdit*>("edtZQVDjmsec");
             ASSERT_TRUE(box);
             EXPECT_EQ(box->text(), QStringLiteral("12"));
             QStyleOptionFrame opt;
             opt.initFrom(box);
             const QRect room = box->style()->subElementRect(QStyle::SE_LineEditContents, &opt, box);
             EXPECT_LE(box->fontMetrics().horizontalAdvance(box->text()) + 4, room.width());
         });
    look("WNUEVARPB-5", [](zq::ZqForm* form) {
        auto* view = form->findChild<QTableView*>("ctrS113gs");
        ASSERT_TRUE(view);
        int shown = 0;
        for (int c = 0; c < view->model()->columnCount(); ++c)
            if (!view->isColumnHidden(c)) shown += view->columnWidth(c);
        EXPECT_LE(shown, view->viewport()->width());
    });
}

// The agents list after a search by name at the bounds: more rows than
// its grid shows, so that the vertical scroll bar shows; every column in
// sight beside it (no sideways scroll bar), the name of its 44 characters
// and every caption whole.
TEST_F(EveryForm, AgentsListAfterANameSearchShowsEveryColumnWhole) {
    look("WTABLAAGENTE-nombre", [](zq::ZqForm* form) {
        auto* view = form->findChild<QTableView*>("ctrS7gs");
        ASSERT_TRUE(view);
        const int rowHeight = view->rowHeight(0);
        ASSERT_GT(rowHeight, 0) << "the search found no agent";
        EXPECT_GT(view->model()->rowCount() * rowHeight, view->viewport()->height()) << "the list fits in one page";
        EXPECT_TRUE(view->verticalScrollBar()->isVisible());
        EXPECT_FALSE(view->horizontalScrollBar()->isVisible());
        int shown = 0;
        for (int c = 0; c < view->model()->columnCount(); ++c)
            if (!view->isColumnHidden(c)) shown += view->columnWidth(c);
        EXPECT_LE(shown, view->viewport()->width());
        const QString name = view->model()->index(0, 2).data().toString();
        EXPECT_EQ(name.trimmed().size(), 44);
        EXPECT_LE(view->fontMetrics().horizontalAdvance(name), view->columnWidth(2));
        QStringList faults;
        checkGrid(QStringLiteral("WTABLAAGENTE"), view, faults);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    });
}

// At the bounds every fixed list of codes is at its widest item where the
// forms show it: each list shows its widest item chosen, each column of
// codes shown as texts has a row with the widest text of its list.
TEST_F(EveryForm, BoundsShowTheWidestItemOfEveryFixedList) {
    auto texts = [](const reference::CodeList& list) {
        QStringList out;
        for (const auto& item : list) out << item.second;
        return out;
    };
    QStringList accountTypes;
    for (const schema::DeliveredCode& c : schema::deliveredCodes(u"TIPOCUENTA")) accountTypes << c.text;
    struct Column {
        const char* shot;
        const char* grid;
        const char* caption;
        QStringList items;
    };
    const Column columns[] = {
        {"WBANCOS", "ctrS7gs", "Tipo Desc", accountTypes},
        {"WDATOS2-2", "ctrS79gs", "Tipo", texts(reference::activityTypes())},
        {"WDATOS2-2", "ctrS79gs", "Exento", texts(reference::activityExemptions())},
        {"WNUEVARPB", "ctrS39gs", "Tipo Comp", texts(reference::voucherTypes())},
        {"WNUEVOPC", "ctrS21gs", "Tipo", texts(payments::paymentKinds())},
        {"WNUEVOPC", "ctrS21gs", "Deleg.", texts(payments::offices())},
    };
    for (const Column& c : columns) {
        SCOPED_TRACE(std::string(c.shot) + "/" + c.grid + "/" + c.caption);
        look(c.shot, [&](zq::ZqForm* form) {
            auto* view = form->findChild<QTableView*>(QString::fromLatin1(c.grid));
            ASSERT_TRUE(view);
            const QFontMetrics fm = view->fontMetrics();
            QString widest;
            for (const QString& t : c.items)
                if (fm.horizontalAdvance(t) > fm.horizontalAdvance(widest)) widest = t;
            QAbstractItemModel* m = view->model();
            int column = -1;
            for (int i = 0; i < m->columnCount(); ++i)
                if (m->headerData(i, Qt::Horizontal).toString() == QLatin1String(c.caption)) column = i;
            ASSERT_GE(column, 0);
            QStringList shown;
            for (int r = 0; r < m->rowCount(); ++r) shown << m->index(r, column).data().toString().trimmed();
            EXPECT_TRUE(shown.contains(widest)) << "\"" << widest.toStdString() << "\" not among "
                                                << shown.join(u", ").toStdString();
        });
    }
    struct List {
        const char* shot;
        const char* list;
    };
    const List lists[] = {
        {"WDATOS2", "cmbZQVIbsiti"},      {"WDATOS2", "dynZQVPjurcod"},   {"WDATOS2", "cmbZQVCarcod2"},
        {"TLOCALIDAD-mod", "cmbLocProv"}, {"TIBPAGACUE-mod", "cmbZQA255"},   {"TIBDJPERCEP-mod", "cmbZQA47"},
    };
    for (const List& l : lists) {
        SCOPED_TRACE(std::string(l.shot) + "/" + l.list);
        look(l.shot, [&](zq::ZqForm* form) {
            auto* list = form->findChild<QComboBox*>(QString::fromLatin1(l.list));
            ASSERT_TRUE(list);
            const QFontMetrics fm = list->fontMetrics();
            QString widest;
            for (int i = 0; i < list->count(); ++i)
                if (fm.horizontalAdvance(list->itemText(i)) > fm.horizontalAdvance(widest)) widest = list->itemText(i);
            EXPECT_EQ(list->currentText(), widest);
        });
    }
}

// Every message box: the program's icon in its title bar, a close box
// without minimise or maximise, and wide enough for its whole title
// however short its text; the picture inside is the one asked for.
TEST(MessageBoxes, ProgramIconCloseBoxAndWholeTitle) {
    zq::app().graphPath = zq::withClosingSeparator(QStringLiteral(NORVEK_PICTURES_DIR));
    const QString title = QStringLiteral("Norvek - Impuesto sobre los Ingresos Brutos");
    zq::QtUi ui;
    QStringList faults;
    bool seen = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || seen || !box->isVisible()) return;
        seen = true;
        const Qt::WindowFlags f = box->windowFlags();
        // Without its own set of title-bar buttons a window manager gives it all of them.
        if (!(f & Qt::CustomizeWindowHint) || (f & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)))
            faults << "minimise or maximise";
        if (!(f & Qt::WindowCloseButtonHint)) faults << "no close box";
        if (!drawn(box->windowIcon())) faults << "no icon";
        if (box->icon() != QMessageBox::Information) faults << "not the information picture";
        const int need = QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(title);
        if (box->width() < need + 60) faults << QStringLiteral("%1 wide for a title of %2").arg(box->width()).arg(need);
        box->done(0);
    });
    poll.start(20);
    ui.message({QStringLiteral("Generado"), title, zq::MsgIcon::Information, zq::MsgButtons::Ok, 0});
    EXPECT_TRUE(seen);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u", ").toStdString();
}

// The box with the focus is framed by a thick dark blue line; the
// platform's own frame is not.
TEST(ProgramStyle, FocusedBoxFramedPlainly) {
    QLineEdit box;
    box.resize(100, 24);
    auto frameColour = [&](QStyle* style, bool focus) {
        QStyleOptionFrame opt;
        opt.initFrom(&box);
        opt.rect = box.rect();
        opt.lineWidth = 1;
        opt.state |= QStyle::State_Enabled;
        if (focus) opt.state |= QStyle::State_HasFocus;
        QImage img(box.size(), QImage::Format_ARGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        style->drawPrimitive(QStyle::PE_PanelLineEdit, &opt, &p, &box);
        p.end();
        return std::pair{img.pixel(0, 12) & 0xFFFFFF, img.pixel(1, 12) & 0xFFFFFF};
    };
    std::unique_ptr<QStyle> program(zq::makeProgramStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
    EXPECT_EQ(frameColour(program.get(), true), std::pair(zq::kFocusFrameRgb, zq::kFocusFrameRgb));
    EXPECT_NE(frameColour(program.get(), false).first, zq::kFocusFrameRgb);
    std::unique_ptr<QStyle> platform(QStyleFactory::create(QStringLiteral("Fusion")));
    EXPECT_NE(frameColour(platform.get(), true), std::pair(zq::kFocusFrameRgb, zq::kFocusFrameRgb));
}

// A text longer than its box is shown from its start.
TEST(TransactionText, LongTextShowsItsStart) {
    QLineEdit box;
    box.resize(60, 24);
    zq::txtext::setControlText(&box, QStringLiteral("SERVICIOS DE RESTAURANTES Y CANTINAS SIN ESPECTACULO"));
    EXPECT_EQ(box.cursorPosition(), 0);
}

// A column that fills its grid: the room the others leave, and never less
// than its longest text (the grid then scrolls sideways).
TEST(GridColumns, NameColumnFillsAndShowsWhole) {
    zq::SubfileGrid view;
    QStandardItemModel model(0, 3);
    model.setHorizontalHeaderLabels({QStringLiteral("Cuit"), QStringLiteral("Nombre Agente"), QStringLiteral("Fecha")});
    view.setModel(&model);
    view.resize(400, 200);
    view.show();
    zq::fitColumn(&view, 0, QStringLiteral("00-00000000-0"));
    zq::fitColumn(&view, 2, QStringLiteral("00/00/0000"));
    zq::fillWithColumn(&view, 1);
    QCoreApplication::processEvents();
    const int others = view.columnWidth(0) + view.columnWidth(2);
    EXPECT_EQ(view.columnWidth(1), view.viewport()->width() - others);
    const QString longName = QStringLiteral("BANCO DE KALMERIA SOCIEDAD ANONIMA SUCURSAL CENTRO");
    model.appendRow({new QStandardItem(QStringLiteral("30-50000001-7")), new QStandardItem(longName),
                     new QStandardItem(QStringLiteral("01/01/2016"))});
    QCoreApplication::processEvents();
    EXPECT_GE(view.columnWidth(1), view.fontMetrics().horizontalAdvance(longName));
}

// A long list that comes in many slices: each of its first rows is measured
// once, not again for every slice, and a long text that comes late, or among
// the rows already measured, or after a reload still widens the column.
TEST(GridColumns, FillingColumnMeasuresEachRowOnceAsRowsArrive) {
    struct CountingDelegate : QStyledItemDelegate {
        using QStyledItemDelegate::QStyledItemDelegate;
        mutable int asked = 0;
        QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
            ++asked;
            return QStyledItemDelegate::sizeHint(option, index);
        }
    };
    zq::SubfileGrid view;
    auto* counting = new CountingDelegate(&view);
    view.setItemDelegate(counting);
    QStandardItemModel model(0, 2);
    model.setHorizontalHeaderLabels({QStringLiteral("Cuit"), QStringLiteral("Nombre")});
    view.setModel(&model);
    view.resize(400, 200);
    view.show();
    zq::fitColumn(&view, 0, QStringLiteral("00-00000000-0"));
    zq::fillWithColumn(&view, 1);
    QCoreApplication::processEvents();
    const int longWidth = view.fontMetrics().horizontalAdvance(QStringLiteral("BANCO DE KALMERIA SOCIEDAD ANONIMA SUCURSAL CENTRO NORTE"));
    ASSERT_GT(longWidth, view.viewport()->width()) << "the long name is wider than the grid";
    auto appendRows = [&](int n, const QString& name) {
        for (int i = 0; i < n; ++i) model.appendRow({new QStandardItem(QStringLiteral("1")), new QStandardItem(name)});
    };
    const QString longName = QStringLiteral("BANCO DE KALMERIA SOCIEDAD ANONIMA SUCURSAL CENTRO NORTE");
    for (int slice = 0; slice < 40; ++slice) {
        appendRows(50, QStringLiteral("A"));
        QCoreApplication::processEvents();
    }
    EXPECT_LT(view.columnWidth(1), longWidth) << "short names leave the column within the grid";
    counting->asked = 0;
    // Past the rows measured (the first thousand) nothing more is asked.
    for (int slice = 0; slice < 20; ++slice) {
        appendRows(50, QStringLiteral("A"));
        QCoreApplication::processEvents();
    }
    EXPECT_LE(counting->asked, 60) << "rows measured again for every slice (the paint asks for some)";
    // A long text inserted among the measured rows widens the column.
    model.insertRow(3, {new QStandardItem(QStringLiteral("1")), new QStandardItem(longName)});
    QCoreApplication::processEvents();
    EXPECT_GE(view.columnWidth(1), view.fontMetrics().horizontalAdvance(longName));
    // Read afresh with short texts: back to the room the others leave; a
    // long one in a later slice widens it again.
    model.removeRows(0, model.rowCount());
    appendRows(10, QStringLiteral("A"));
    QCoreApplication::processEvents();
    EXPECT_LT(view.columnWidth(1), longWidth) << "short names leave the column within the grid";
    appendRows(1, longName);
    QCoreApplication::processEvents();
    EXPECT_GE(view.columnWidth(1), view.fontMetrics().horizontalAdvance(longName));
}
