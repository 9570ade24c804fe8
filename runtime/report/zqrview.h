#pragma once
// The report-viewer class: every report of the program draws through the
// one shared object (ZQRView::shared(), created on first use). It keeps
// the handle of the report being built and the current text attributes,
// which persist across pages and reports until the next ZQAttris, and
// passes coordinates, texts and settings to the report engine.
//
// The frame of every report:
//   auto& rv = ZQRView::shared();
//   rv.ZQAttris("", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
//   QString lang = "spa"; ZQ_RPRIN_MOD::SetLanguage(lang);
//   int32_t px = 96, py = 96;
//   rv.ZQPrintInit(ZQRView::destinationOf(output), px, py, "ZQPRN.INI", "", "", 2, 1, 1, 15840, 12240,
//                  0, 1, 1, 0, 1, 1);
//   if (rv.ZQSetDocName("DDJJ Mensual") == 0) { rv.ZQEndPrinter(); return; }
//   ... rv.ZQNewPage(); rv.ZQAttris(...); rv.ZQDrawText("...", l, t, r, b, 256); ...
//   rv.ZQEndPage(); rv.ZQEndDocument(); rv.ZQEndPrinter();
// Coordinates are in 1/96 inch from the top-left corner of the printable
// area; `py` comes back as the usable page height in those units.

#include <QString>
#include <cstdint>

class ZQRView {
public:
    static ZQRView& shared();

    // Destination code of a report's output code: "PRN" 0, "SCR" 1, any other 2.
    static int32_t destinationOf(const QString& output);

    int32_t Handle() const { return handle_; }
    // Greater than 0 while a viewer window of a screen report is open.
    int32_t IsAlive() const;
    bool isAlive() const { return IsAlive() > 0; }
    bool pageOpen() const { return pageOpen_; }

    // Lower-cases the caller's text in place and sets the engine's language.
    int32_t SetLang(QString& sLang);
    int32_t ZQSetDocName(const QString& DName);
    int32_t ZQSetDocFormat(int32_t DFormat);
    bool ZQAttris(const QString& FName, int32_t FSize, int32_t FBold, int32_t FItalic, int32_t FUnder, int32_t FStrike,
                  int32_t Pen, int32_t FR, int32_t FG, int32_t FB, int32_t BackMode, int32_t BR, int32_t BG, int32_t BB);
    // Sets the size of the current attributes in points, a half point
    // (7.5) as well as a whole one; it holds until the next ZQAttris.
    void ZQFontSize(double points);
    // Draws with the attributes of the last ZQAttris. Align: 0 left,
    // 1 centred, 2 right; + 256 not clipped to the box.
    int32_t ZQDrawText(const QString& sTxt, int32_t L, int32_t T, int32_t R, int32_t B, int32_t Align);
    int32_t ZqDrawRect(int32_t L, int32_t T, int32_t R, int32_t B, int32_t Pen, int32_t FR, int32_t FG, int32_t FB,
                       int32_t BackMode, int32_t BR, int32_t BG, int32_t BB);
    int32_t ZqDrawLine(int32_t L, int32_t T, int32_t R, int32_t B, int32_t Pen, int32_t FR, int32_t FG, int32_t FB);
    int32_t ZqDrawBitmap(const QString& Bmp, int32_t L, int32_t T, int32_t R, int32_t B);
    // Ends the open page, if any, and starts a new one; 0 (and no new
    // page) when the open page could not be ended.
    int32_t ZQNewPage();
    int32_t ZQEndPage();
    int32_t ZQEndDocument();
    int32_t ZQEndPrinter();
    // Dest: 0 printer, 1 screen, 2 file. PX, PY: the resolution (96); PY
    // comes back as the usable page height. Paper length and width in twips.
    int32_t ZQPrintInit(int32_t Dest, int32_t& PX, int32_t& PY, const QString& IFile, const QString& IForm,
                        const QString& PrName, int32_t nMode, int32_t nOrientation, int32_t nPSize, int32_t nPLen,
                        int32_t nPWidth, int32_t nScale, int32_t Copies, int32_t DefSrc, int32_t Pquality,
                        int32_t PColor, int32_t Duplex);

    // Set by each report after the initialisation; nothing here reads them.
    int32_t LineHeight = 0;
    int32_t PageLines = 0;
    QString Output;

private:
    ZQRView() = default;

    int32_t handle_ = 0;
    bool pageOpen_ = false;
    QString fName_;
    double fSize_ = 0;
    int32_t fBold_ = 0, fItalic_ = 0, fUnder_ = 0, fStrike_ = 0, pen_ = 0;
    int32_t fr_ = 0, fg_ = 0, fb_ = 0, backMode_ = 0, br_ = 0, bg_ = 0, bb_ = 0;
};

namespace ZQ_RPRIN_MOD {
// ZQRView::SetLang on the shared object: the language lower-cased in place.
int32_t SetLanguage(QString& language);
}  // namespace ZQ_RPRIN_MOD
