/*
 * Prints the import error list of one CUIT from table IMPORTA to the screen, the printer or a
 * file. The destination is asked first, and a cancel prints nothing. The report is set up, then
 * the rows whose key starts with the CUIT are walked, skipping rows staged by another user. header
 * starts each page with the date, the CUIT and the column titles, and detail draws one 16-point
 * row.
 */
#include "import/rimporta.h"

#include "runtime/data/procframe.h"
#include "runtime/db/staging.h"
#include "runtime/dialogs/zqaskm.h"
#include "runtime/format/format.h"
#include "runtime/forms/appcontext.h"
#include "runtime/report/zqrview.h"
#include "runtime/ui/uiservices.h"

#include <QDateTime>

using zq::Value;

namespace RIMPORTA_MOD {

namespace {

const QString kCourier = QStringLiteral("Courier New");
const QString kSans = QStringLiteral("MS Sans Serif");

// Every other attribute is passed as a fixed value; only font, size, bold and underline vary.
void attributes(const QString& font, int size, int bold, int underline = 0) {
    ZQRView::shared().ZQAttris(font, size, bold, 0, underline, 0, 0, 0, 0, 0, 0, 255, 255, 255);
}

// Opens a new page. The rule at y 72 sits just above the first detail row, which Execute places at
// 73.
void header(const zq::Currency& cuit, const zq::Date& today) {
    ZQRView& rv = ZQRView::shared();
    rv.ZQNewPage();
    rv.ZqDrawLine(1, 72, 597, 72, 1, 0, 0, 0);
    attributes(kCourier, 9, 0);
    rv.ZQDrawText(zqdtfun_mod::FormatDate(Value(today), QStringLiteral("dd/mm/yy")), 525, 2, 580, 16, 256);
    rv.ZQDrawText(zq_stdfu_mod::FormatPicture(Value(cuit), QStringLiteral("00-00000000-0;-0-00000000-0")), 35, 2, 125,
                  16, 258);
    attributes(kSans, 8, 1);
    rv.ZQDrawText(QStringLiteral("Nro"), 3, 55, 23, 67, 256);
    rv.ZQDrawText(QStringLiteral("Línea"), 49, 55, 82, 67, 256);
    rv.ZQDrawText(QStringLiteral("Tipo"), 92, 55, 117, 67, 256);
    rv.ZQDrawText(QStringLiteral("Error"), 128, 55, 155, 67, 256);
    rv.ZQDrawText(QStringLiteral("Descripción"), 162, 55, 229, 67, 256);
    rv.ZQDrawText(QStringLiteral("Fecha"), 485, 3, 520, 15, 256);
    rv.ZQDrawText(QStringLiteral("Cuit"), 4, 3, 26, 15, 256);
    attributes(kSans, 12, 1, 1);
    rv.ZQDrawText(QStringLiteral("Listado de Errores de Importación"), 186, 17, 459, 36, 256);
}

// Draws one IMPORTA record at y; the caller advances y by 16 after each row.
void detail(const zq::TableRecordset& r, int y) {
    ZQRView& rv = ZQRView::shared();
    const QString number = QStringLiteral("####0;-###0");
    attributes(kCourier, 9, 0);
    rv.ZQDrawText(zq_stdfu_mod::FormatPicture(Value(r.longValue("IPTNro")), number), 0, y + 1, 34, y + 15, 258);
    rv.ZQDrawText(zq_stdfu_mod::FormatPicture(Value(r.longValue("IPTLinea")), number), 45, y, 79, y + 14, 258);
    rv.ZQDrawText(r.text("IPTTipo").toUpper(), 94, y + 1, 114, y + 15, 256);
    rv.ZQDrawText(zq_stdfu_mod::FormatPicture(Value(r.integer("IPTError")), QStringLiteral("#0;-0")), 135, y + 1, 148,
                  y + 15, 258);
    rv.ZQDrawText(r.text("IPTDesc"), 162, y + 1, 581, y + 15, 256);
}

}  // namespace

// IbCuit is the CUIT prefix of the IMPORTA index, so only that taxpayer's rows are listed.
void Execute(zq::Currency& IbCuit) {
    QStringList values{QStringLiteral("N")};
    bool cancelled = true;
    zq_askm_mod::AskParameters(1, QStringLiteral("Importa"), {2}, {1},
                               {QStringLiteral("Seleccione destino|Pantalla|Impresora|Archivo")}, values,
                               {QStringLiteral("!")}, {1}, cancelled);
    // cancelled starts out true, so the report runs only when AskParameters clears it.
    if (cancelled) return;
    const QString output = values.value(0);

    zq::ProcedureEnd end;
    auto importa = zq::mainDb().openTable(QStringLiteral("IMPORTA"), zq::OpenMode::ReadOnly);
    importa.setIndex(QStringLiteral("IIMPORTA"));
    // Today from the clock, with its four-digit year.
    const zq::Date today = *zq::Date::fromYmd(zq::ui().now().date().year(), zq::ui().now().date().month(),
                                              zq::ui().now().date().day());

    ZQRView& rv = ZQRView::shared();
    rv.ZQAttris(QString(), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    QString language = QStringLiteral("spa");
    ZQ_RPRIN_MOD::SetLanguage(language);
    int32_t px = 96, py = 96;
    rv.ZQPrintInit(ZQRView::destinationOf(output), px, py, QStringLiteral("ZQPRN.INI"), QString(), QString(), 2, 1, 9,
                   16838, 11906, 0, 1, 1, 0, 1, 1);
    // If the document cannot be named, the printer is closed without any page.
    if (rv.ZQSetDocName(QStringLiteral("Importa")) == 0) {
        rv.ZQEndPrinter();
        return;
    }
    // Example: py 800 gives a limit of 710; any py of 990 or more gives 900.
    const int32_t limit = py < 990 ? py - 90 : 900;
    rv.PageLines = limit;
    rv.LineHeight = 15;
    rv.Output = output;
    // Starting y past the limit, together with first, makes the first listed row open a page.
    int32_t y = limit + 3;
    bool first = true;
    const std::vector<Value> key{Value(IbCuit)};
    for (importa.seek(zq::Seek::Ge, key); importa.matchesPrefix(key); importa.moveNext()) {
        // Rows staged by another user are left out.
        if (!zq::isOwnStaged(importa)) continue;  // another user's import
        // Example: with limit 710 and y at 697, 697 plus 16 is 713, which is over 710, so a new
        // page starts and y returns to 73.
        if (first || y + 16 > limit) {
            first = false;
            header(IbCuit, today);
            y = 73;
        }
        detail(importa, y);
        y += 16;
    }
    // A taxpayer without rows: one empty page, so that the viewer, the file
    // and the printer each get a document of one page.
    if (first) rv.ZQNewPage();
    // Closing steps: page, then document, then printer.
    rv.ZQEndPage();
    rv.ZQEndDocument();
    rv.ZQEndPrinter();
}

}  // namespace RIMPORTA_MOD
