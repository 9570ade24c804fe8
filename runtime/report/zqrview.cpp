/*
 * Forwards the program's report calls to the report engine's Zq functions, adding the shared
 * view's handle to each. Text attributes set by ZQAttris or ZQFontSize are only stored here and
 * passed with every ZQDrawText, while rectangles and lines take their own pen and colours on each
 * call. The pageOpen_ flag follows the page state so that ZQNewPage can end the open page before
 * it starts the next one; each end call and ZQPrintInit clear it.
 */
#include "runtime/report/zqrview.h"

#include "runtime/report/reportengine.h"

using namespace zq::report;

// A function-local static, built on the first call and then the same object for every caller.
ZQRView& ZQRView::shared() {
    static ZQRView view;
    return view;
}

int32_t ZQRView::destinationOf(const QString& output) {
    // The match is exact and case-sensitive, so "prn" or "PRN " both give 2.
    if (output == QLatin1String("PRN")) return 0;
    if (output == QLatin1String("SCR")) return 1;
    return 2;
}

int32_t ZQRView::IsAlive() const { return ZqIsAlive(); }

int32_t ZQRView::SetLang(QString& sLang) {
    sLang = sLang.toLower();
    return ZqRVSetLanguage(sLang);
}

int32_t ZQRView::ZQSetDocName(const QString& DName) { return ZqSetDocName(handle_, DName); }

int32_t ZQRView::ZQSetDocFormat(int32_t DFormat) { return ZqSetDocFormat(handle_, DFormat); }

bool ZQRView::ZQAttris(const QString& FName, int32_t FSize, int32_t FBold, int32_t FItalic, int32_t FUnder,
                       int32_t FStrike, int32_t Pen, int32_t FR, int32_t FG, int32_t FB, int32_t BackMode, int32_t BR,
                       int32_t BG, int32_t BB) {
    // The values are only stored and no engine call is made, so this always returns true; they
    // take effect at the next ZQDrawText.
    fName_ = FName;
    fSize_ = FSize;
    fBold_ = FBold;
    fItalic_ = FItalic;
    fUnder_ = FUnder;
    fStrike_ = FStrike;
    pen_ = Pen;
    fr_ = FR;
    fg_ = FG;
    fb_ = FB;
    backMode_ = BackMode;
    br_ = BR;
    bg_ = BG;
    bb_ = BB;
    return true;
}

void ZQRView::ZQFontSize(double points) { fSize_ = points; }

int32_t ZQRView::ZQDrawText(const QString& sTxt, int32_t L, int32_t T, int32_t R, int32_t B, int32_t Align) {
    return ZqDwText(handle_, sTxt, L, T, R, B, fName_, fSize_, Align, fBold_, fItalic_, fUnder_, fStrike_, pen_, fr_,
                    fg_, fb_, backMode_, br_, bg_, bb_);
}

int32_t ZQRView::ZqDrawRect(int32_t L, int32_t T, int32_t R, int32_t B, int32_t Pen, int32_t FR, int32_t FG,
                            int32_t FB, int32_t BackMode, int32_t BR, int32_t BG, int32_t BB) {
    return ZqDwRect(handle_, L, T, R, B, Pen, FR, FG, FB, BackMode, BR, BG, BB);
}

int32_t ZQRView::ZqDrawLine(int32_t L, int32_t T, int32_t R, int32_t B, int32_t Pen, int32_t FR, int32_t FG,
                            int32_t FB) {
    return ZqDwLine(handle_, L, T, R, B, Pen, FR, FG, FB);
}

int32_t ZQRView::ZqDrawBitmap(const QString& Bmp, int32_t L, int32_t T, int32_t R, int32_t B) {
    return ZqDwBMap(handle_, Bmp, L, T, R, B);
}

int32_t ZQRView::ZQNewPage() {
    // With no open page nothing is ended; when the end fails, 0 comes back and the flag stays set.
    if (pageOpen_ && ZqEndPg(handle_, 0) == 0) return 0;
    int32_t result = ZqStartPg(handle_, 0);
    // Set whatever ZqStartPg returned, so the next ZQNewPage first tries to end this page.
    pageOpen_ = true;
    return result;
}

int32_t ZQRView::ZQEndPage() {
    pageOpen_ = false;
    return ZqEndPg(handle_, 0);
}

int32_t ZQRView::ZQEndDocument() {
    pageOpen_ = false;
    return ZqEndDoc(handle_, 0);
}

int32_t ZQRView::ZQEndPrinter() {
    pageOpen_ = false;
    return ZqEndPrn(handle_, 0);
}

int32_t ZQRView::ZQPrintInit(int32_t Dest, int32_t& PX, int32_t& PY, const QString& IFile, const QString& IForm,
                             const QString& PrName, int32_t nMode, int32_t nOrientation, int32_t nPSize, int32_t nPLen,
                             int32_t nPWidth, int32_t nScale, int32_t Copies, int32_t DefSrc, int32_t Pquality,
                             int32_t PColor, int32_t Duplex) {
    // Cleared so that the first ZQNewPage of a new report does not try to end a page of the
    // previous one.
    pageOpen_ = false;
    return ZqPrInit(handle_, Dest, PX, PY, 0, IFile, IForm, PrName, nMode, nOrientation, nPSize, nPLen, nPWidth,
                    nScale, Copies, DefSrc, Pquality, PColor, Duplex);
}

namespace ZQ_RPRIN_MOD {
int32_t SetLanguage(QString& language) { return ZQRView::shared().SetLang(language); }
}  // namespace ZQ_RPRIN_MOD
