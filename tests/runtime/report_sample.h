#pragma once
// A small two-page report drawn through ZQRView the way every report of the
// program is: reset attributes, language, initialisation, document name
// (and format), pages, then end page, end document and end printer.

#include "runtime/report/zqrview.h"

#include <QString>

namespace zqtest {

struct SampleRun {
    int32_t py = 0;          // usable page height given by the initialisation
    int32_t accepted = 0;    // result of the last naming call (name, or format for RTF)
    int32_t drawn = 0;       // drawing calls that succeeded
};

// `output`: "SCR", "PRN" or anything else for a file; `picture`: a picture
// file drawn on page 1 (none when empty).
inline SampleRun runSampleReport(const QString& output, const QString& docName, bool rtf = false,
                                 const QString& picture = {}) {
    ZQRView& rv = ZQRView::shared();
    SampleRun run;
    rv.ZQAttris(QString(), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    QString lang = QStringLiteral("spa");
    ZQ_RPRIN_MOD::SetLanguage(lang);
    int32_t px = 96, py = 96;
    rv.ZQPrintInit(ZQRView::destinationOf(output), px, py, QStringLiteral("ZQPRN.INI"), QString(), QString(), 2, 1, 1,
                   15840, 12240, 0, 1, 1, 0, 1, 1);
    run.py = py;
    run.accepted = rv.ZQSetDocName(docName);
    if (rtf) run.accepted = rv.ZQSetDocFormat(1);
    if (run.accepted == 0) {
        rv.ZQEndPrinter();
        return run;
    }
    rv.PageLines = std::min(py, 990);
    rv.LineHeight = 15;
    rv.Output = output;

    rv.ZQNewPage();
    run.drawn += rv.ZqDrawRect(9, 59, 695, 76, 1, 128, 128, 128, 1, 224, 224, 224);
    run.drawn += rv.ZqDrawLine(9, 100, 695, 100, 1, 0, 0, 0);
    run.drawn += rv.ZqDrawRect(9, 59, 694, 150, 1, 0, 0, 0, 0, 255, 255, 255);
    if (!picture.isEmpty()) run.drawn += rv.ZqDrawBitmap(picture, 636, 1, 686, 54);
    rv.ZQAttris(QStringLiteral("Times New Roman"), 9, 1, 0, 0, 0, 1, 0, 0, 0, 0, 255, 255, 255);
    run.drawn += rv.ZQDrawText(QStringLiteral("DIRECCION PROVINCIAL DE KALMERIA"), 260, 4, 473, 18, 256);
    rv.ZQAttris(QStringLiteral("MS Sans Serif"), 10, 1, 0, 1, 0, 1, 0, 0, 0, 0, 255, 255, 255);
    run.drawn += rv.ZQDrawText(QStringLiteral("Declaración Jurada Mensual"), 235, 62, 551, 76, 257);
    rv.ZQAttris(QStringLiteral("Courier New"), 9, 0, 0, 0, 0, 1, 0, 0, 0, 0, 255, 255, 255);
    run.drawn += rv.ZQDrawText(QStringLiteral("Razón {S.A.} C:\\Datos"), 18, 80, 318, 94, 0);
    run.drawn += rv.ZQDrawText(QStringLiteral("1,234.56"), 585, 104, 688, 118, 258);

    rv.ZQNewPage();
    rv.ZQAttris(QStringLiteral("Arial"), 8, 0, 1, 0, 0, 1, 0, 0, 128, 0, 255, 255, 255);
    run.drawn += rv.ZQDrawText(QStringLiteral("Segunda hoja: año 2016"), 18, 0, 400, 15, 256);
    run.drawn += rv.ZqDrawLine(0, 20, 734, 20, 1, 0, 0, 0);

    rv.ZQEndPage();
    rv.ZQEndDocument();
    rv.ZQEndPrinter();
    return run;
}

}  // namespace zqtest
