/*
 * Prints the monthly declaration form for one CUIT, year, month and sequence as two copies on the
 * printer or in an RTF document, depending on the Variant it is given. FormReport::run prepares
 * the report view, draws the upper copy, picks where the lower copy starts and closes the
 * document. Each copy reads its rows from the tables, formats them into the shared values_ array
 * and passes them, with a layout table, to drawItems. Before every part, checkPage moves position_
 * and may open a new page. The upper copy has to run first, because only it reads the signer and
 * sums the deductions, which the lower copy reuses.
 */
#include "output/form/printform.h"

#include "output/form/amountwords.h"
#include "output/form/formlayout.h"
#include "runtime/data/procframe.h"
#include "runtime/format/dates.h"
#include "runtime/format/numbers.h"
#include "runtime/forms/appcontext.h"
#include "runtime/report/zqrview.h"

namespace output::form {

namespace {

// The picture used for every money value on the form except the total of deductions, which has a
// picture of its own.
const QString kAmount = QStringLiteral("#######0.00;-######0.00");

QString upper(const QString& s) { return s.toUpper(); }
QString picture(const zq::Value& v, const char* pic) { return zq_stdfu_mod::FormatPicture(v, QString::fromLatin1(pic)); }
QString amount(const zq::Currency& c) { return zq_stdfu_mod::FormatPicture(zq::Value(c), kAmount); }
// Drops trailing spaces only, so "P  " becomes "P" and an all-space text becomes empty; this lets
// the stored payment mode be compared with "P" and "S".
QString trimmedRight(const QString& s) {
    qsizetype n = s.size();
    while (n > 0 && s[n - 1] == u' ') --n;
    return s.left(n);
}

// "Saldo a Favor de la KVT", "Saldo" or "Saldo a Favor del Contribuyente" by the amount's sign.
QString balanceLabel(const zq::Currency& c) {
    if (c > zq::Currency()) return QStringLiteral("Saldo a Favor de la KVT");
    if (c == zq::Currency()) return QStringLiteral("Saldo");
    return QStringLiteral("Saldo a Favor del Contribuyente");
}

// Any other IbSiti leaves Regime empty, but dueDate still uses the value as part of its key.
QString regimeText(int16_t siti) {
    switch (siti) {
    case 1: return QStringLiteral("SITI");
    case 2: return QStringLiteral("SIR");
    case 3: return QStringLiteral("RESTO");
    default: return {};
    }
}

// One run of the form: the set-up, the upper copy, the lower copy and the end.
class FormReport {
public:
    FormReport(const Variant& variant, const zq::Currency& cuit, int16_t year, int16_t month, int16_t sequence)
        : v_(variant), cuit_(cuit), year_(year), month_(month), sequence_(sequence) {}

    // `document` only names the RTF output; the printed form always uses its own fixed name.
    void run(const QString& document) {
        zq::ProcedureEnd end;
        const QString output = v_.rtf ? QStringLiteral("FIL") : QStringLiteral("PRN");
        rv_.ZQAttris(QString(), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        QString language = QStringLiteral("spa");
        ZQ_RPRIN_MOD::SetLanguage(language);
        int32_t px = 96, py = 96;
        rv_.ZQPrintInit(ZQRView::destinationOf(output), px, py, QStringLiteral("ZQPRN.INI"), QString(), QString(), 2, 1,
                        1, 15840, 12240, 0, 1, 1, 0, 1, 1);
        if (v_.rtf) {
            rv_.ZQSetDocName(document);
            // When the format or the name cannot be set, the printer is closed and nothing is
            // drawn.
            if (rv_.ZQSetDocFormat(1) == 0) {
                rv_.ZQEndPrinter();
                return;
            }
        } else if (rv_.ZQSetDocName(QStringLiteral("DDJJ Mensual")) == 0) {
            rv_.ZQEndPrinter();
            return;
        }
        // The page length is py after the init call, capped at 990.
        pageLength_ = std::min(py, 990);
        rv_.PageLines = pageLength_;
        rv_.LineHeight = 15;
        rv_.Output = output;
        // Placing the position past the page end and setting forced_ makes the first checkPage
        // open a page.
        position_ = pageLength_ + 3;
        forced_ = true;

        copy(true);
        // The lower copy goes below the cut line of the open page when it
        // fits there whole; otherwise it starts at the top of the next page,
        // so that each copy stands on one page whenever it fits on one.
        const bool belowCut =
            position_ <= kCutLineY && kLowerOrigin + drawnHeight_ + (drewHeader_ ? kCutHeight : 0) <= pageLength_;
        if (belowCut) {
            position_ = kLowerOrigin;
        } else {
            // forced_ makes the lower copy's first part open a new page, even though the position
            // already forces one.
            forced_ = true;
            position_ = pageLength_ + 3;
        }
        copy(false, belowCut);

        rv_.ZQEndPage();
        rv_.ZQEndDocument();
        rv_.ZQEndPrinter();
    }

private:
    // The cut line is drawn 2 below this origin, at 497, which matches kCutLineY.
    static constexpr int kLowerOrigin = 495;
    static constexpr int kCutHeight = 3;

    QString& at(Field f) { return values_[static_cast<size_t>(f)]; }

    // Parts are never split. A part opens a new page when forced_ is set or when it does not fit
    // below position_, and it is counted in drawnHeight_ either way.
    void checkPage(int need) {
        drawnHeight_ += need;
        if (!forced_ && position_ + need <= pageLength_) return;
        forced_ = false;
        position_ = 0;
        rv_.ZQNewPage();
        rv_.ZQAttris(QString(), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    }

    // The order CUIT, year, month, sequence is the prefix that IBDJMAE and IBDJACT rows are
    // matched on.
    std::vector<zq::Value> key() const { return {cuit_, year_, month_, sequence_}; }

    // The taxpayer's header values; false when the taxpayer is missing.
    bool readTaxpayer(bool upperCopy) {
        // A Ge seek may land on the next taxpayer, so the CUIT is compared as well.
        zq::TableRecordset mae = zq::openForReading(QStringLiteral("IBMAE"), QStringLiteral("IIBMAE"));
        const bool found = mae.seek(zq::Seek::Ge, {cuit_}) && mae.currency("IbCuit") == cuit_;
        zq::mainDb().idle();
        if (!found) return false;
        at(Field::Razon) = upper(mae.text("IbRazon"));
        at(Field::Calle) = upper(mae.text("IbCalle"));
        at(Field::Puerta) = picture(mae.longValue("IbPuerta"), "####0;-###0");
        at(Field::Piso) = upper(mae.text("IbPiso"));
        at(Field::Dpto) = upper(mae.text("IbDpto"));
        at(Field::Barrio) = upper(mae.text("IbBarrio"));
        at(Field::Letra) = upper(mae.text("IbLetra"));
        at(Field::Mop) = picture(mae.integer("IbMop"), "0");
        at(Field::Reg) = picture(mae.longValue("IbReg"), "#####0;-####0");
        const int16_t siti = mae.integer("IbSiti");

        zq::TableRecordset loc = zq::openForReading(QStringLiteral("LOCALIDAD"), QStringLiteral("ILOCALIDAD"));
        // LocPos is empty when the locality code has no row.
        at(Field::LocPos) = loc.seek(zq::Seek::Eq, {mae.integer("LocCod")}) ? upper(loc.text("LocPos")) : QString();
        zq::mainDb().idle();
        // The signer is read once, for the upper copy; the lower copy draws the stored members.
        if (upperCopy) {
            signerName_ = upper(mae.text("IbFirNomb"));
            zq::TableRecordset car = zq::openForReading(QStringLiteral("CARACTER"), QStringLiteral("ICARACTER"));
            signerRole_ = car.seek(zq::Seek::Eq, {mae.integer("CarCod")}) ? car.text("CarDes") : QString();
            zq::mainDb().idle();
        }

        // Pads the month to two digits: 3 gives "03", 11 gives "11".
        at(Field::MonthText) = month_ > 9 ? zq_stdfu_mod::StrNumber(month_, 2, 0)
                                          : QStringLiteral("0") + zq_stdfu_mod::StrNumber(month_, 1, 0);
        at(Field::DeclarationType) = sequence_ == 0 ? QStringLiteral("ORIGINAL") : QStringLiteral("RECTIFICATIVA");
        at(Field::Year) = picture(year_, "###0;-##0");
        at(Field::Sequence) = picture(sequence_, "0");
        at(Field::Cuit) = picture(cuit_, "00-00000000-0;-0-00000000-0");
        at(Field::Regime) = regimeText(siti);
        at(Field::DueDate) = zqdtfun_mod::FormatDate(dueDate(siti), QStringLiteral("dd/mm/yyyy"));

        zq::TableRecordset dj = zq::openForReading(QStringLiteral("IBDJMAE"), QStringLiteral("IIBDJMAE"));
        const bool declared = dj.seek(zq::Seek::Ge, key()) && dj.matchesPrefix(key());
        zq::mainDb().idle();
        at(Field::PresentationDate) =
            declared ? zqdtfun_mod::FormatDate(dj.date("DJMFecPago"), QStringLiteral("dd/mm/yyyy")) : QString();
        // Without a declaration the amount is still formatted from a default Currency, while its
        // label stays empty.
        at(Field::DepositAmount) = amount(declared ? dj.currency("DJMDepTotal") : zq::Currency());
        at(Field::DepositLabel) = declared ? balanceLabel(dj.currency("DJMDepTotal")) : QString();
        return true;
    }

    // FECVENCI's date for (regime, the CUIT's last digit, year, month), or the empty date.
    zq::Date dueDate(int16_t siti) {
        // Takes the 11th character of the CUIT written with 11 digits; for example, 20123456789
        // gives 9.
        const int16_t digit = int16_t(zq_stdfu_mod::StrNumber(cuit_, 11, 0).mid(10, 1).toInt());
        const std::vector<zq::Value> k = {siti, digit, year_, month_};
        zq::TableRecordset fv = zq::openForReading(QStringLiteral("FECVENCI"), QStringLiteral("IFECVENCI"));
        const bool found = fv.seek(zq::Seek::Ge, k) && fv.matchesPrefix(k);
        zq::mainDb().idle();
        return found ? fv.date("FecVen") : zq::Date::empty();
    }

    void activityLines() {
        zq::TableRecordset act = zq::openForReading(QStringLiteral("IBDJACT"), QStringLiteral("IIBDJACT"));
        zq::TableRecordset activ = zq::openForReading(QStringLiteral("IBACTIV"), QStringLiteral("IIBACTIV"));
        zq::TableRecordset names = zq::openForReading(QStringLiteral("ACTIVIDADES"), QStringLiteral("IACTIVIDADES"));
        // Starts at the first row at or after the key and stops at end of file or at the first row
        // outside the key's prefix; the comma expression advances before checking eof.
        for (bool ok = act.seek(zq::Seek::Ge, key()); ok && act.matchesPrefix(key()); ok = (act.moveNext(), !act.eof())) {
            int32_t code = 0;
            QString description;
            // An activity missing from IBACTIV prints code 0 and an empty description.
            if (activ.seek(zq::Seek::Eq, {cuit_, act.integer("IbActivNro")})) {
                code = activ.longValue("ActCod");
                if (names.seek(zq::Seek::Eq, {code})) description = names.text("ActDes");
            }
            zq::mainDb().idle();
            at(Field::ActCod) = picture(code, "#####0;-####0");
            at(Field::ActDes) = description;
            at(Field::Units) = picture(act.integer("DJACantUni"), "###0;-##0");
            at(Field::Base) = amount(act.currency("DJAImp"));
            at(Field::Rate) = picture(act.currency("DJAAlic"), "#0.00;-0.00");
            at(Field::Determined) = amount(act.currency("DJAImpDet"));
            // Each activity line is checked on its own, so a page break can fall between lines.
            checkPage(kActivityHeight);
            drawItems(rv_, activityItems(), position_, v_, values_);
            position_ += kActivityHeight;
        }
        zq::mainDb().idle();
    }

    void totals(bool upperCopy) {
        // Reset only in the upper copy; the lower copy prints the sum kept from the upper one.
        if (upperCopy) totalDeductions_ = zq::Currency();
        zq::TableRecordset dj = zq::openForReading(QStringLiteral("IBDJMAE"), QStringLiteral("IIBDJMAE"));
        const bool found = dj.seek(zq::Seek::Ge, key()) && dj.matchesPrefix(key());
        zq::mainDb().idle();
        // Without a declaration no totals block is drawn, and its height is left out of
        // drawnHeight_.
        if (!found) return;
        const zq::Currency total = dj.currency("DJMTotal"), due = dj.currency("DJMDepTotal");
        // The sum of the seven deductions the totals block lists.
        if (upperCopy)
            totalDeductions_ = dj.currency("DJMBanca") + dj.currency("DJMCredFiscal") + dj.currency("DJMDesg") +
                               dj.currency("DJMPagACta") + dj.currency("DJMPercep") + dj.currency("DJMReten") +
                               dj.currency("DJMSAnt");
        at(Field::Exempt) = amount(dj.currency("DJMExenta"));
        at(Field::TaxableBase) = amount(dj.currency("DJMBImp"));
        at(Field::DeterminedTax) = amount(dj.currency("DJMIDet"));
        at(Field::Relief) = amount(dj.currency("DJMDesg"));
        at(Field::Perceptions) = amount(dj.currency("DJMPercep"));
        at(Field::Retentions) = amount(dj.currency("DJMReten"));
        at(Field::BankCollections) = amount(dj.currency("DJMBanca"));
        at(Field::PriorBalance) = amount(dj.currency("DJMSAnt"));
        at(Field::AdvancePayment) = amount(dj.currency("DJMPagACta"));
        at(Field::TaxCredit) = amount(dj.currency("DJMCredFiscal"));
        at(Field::TotalDeductions) =
            zq_stdfu_mod::FormatPicture(zq::Value(totalDeductions_), QStringLiteral("######0.00;-#####0.00"));
        at(Field::TotalLabel) = balanceLabel(total);
        at(Field::Total) = amount(total);
        at(Field::Interest) = amount(dj.currency("DJMInteres"));
        at(Field::DueLabel) = balanceLabel(due);
        at(Field::DueAmount) = amount(due);

        // Both copies follow the stored payment mode, whatever the total.
        const QString mode = trimmedRight(dj.text("DJMPOoP"));
        const QString date = zqdtfun_mod::FormatDate(dj.date("DJMFecPago"), QStringLiteral("dd/mm/yy"));
        // Only "P" fills the two lines of words, from the due amount. Any other mode leaves
        // PaymentMode, DatedLine and the words as values_ already held them.
        if (mode == u"P") {
            at(Field::PaymentMode) = QStringLiteral("PRESENTA Y PAGA");
            at(Field::DatedLine) = upper(QStringLiteral("Intereses calculados a fecha -->") + date);
            PPESOS_MOD::Execute(due, at(Field::Words1), at(Field::Words2));
        } else if (mode == u"S") {
            at(Field::PaymentMode) = QStringLiteral("SOLO PRESENTA");
            at(Field::DatedLine) = upper(QStringLiteral("Fecha de Presentacion -->") + date);
        }
        checkPage(kTotalsHeight);
        drawItems(rv_, totalsItems(), position_, v_, values_);
        position_ += kTotalsHeight;
    }

    // One copy; the lower one below the cut line when `belowCut`, else
    // from the top of its own page, where no cut line is needed.
    void copy(bool upperCopy, bool belowCut = false) {
        // Resetting here makes the height run() checks belong to the copy just drawn.
        drawnHeight_ = 0;
        drewHeader_ = false;
        if (readTaxpayer(upperCopy)) {
            // The cut line is drawn only for a lower copy below the cut and only when the taxpayer
            // was found.
            if (!upperCopy && belowCut) {
                checkPage(kCutHeight);
                drawCutLine(rv_, position_ + 2, v_);
                position_ += kCutHeight;
            }
            drewHeader_ = true;
            checkPage(v_.headerHeight);
            drawItems(rv_, headerItems(), position_, v_, values_, true);
            position_ += v_.headerHeight;
        }
        activityLines();
        totals(upperCopy);
        // Set just before the footer, from members that only the upper copy fills.
        at(Field::SignerName) = signerName_;
        at(Field::SignerRole) = signerRole_;
        checkPage(kFooterHeight);
        drawItems(rv_, footerItems(), position_, v_, values_);
        position_ += kFooterHeight;
    }

    ZQRView& rv_ = ZQRView::shared();
    const Variant v_;
    const zq::Currency cuit_;
    const int16_t year_, month_, sequence_;
    FormValues values_{};
    zq::Currency totalDeductions_;
    QString signerName_, signerRole_;
    int position_ = 0, pageLength_ = 0;
    bool forced_ = false;
    // The height of the parts the current copy drew, and whether it drew a header.
    int drawnHeight_ = 0;
    bool drewHeader_ = false;
};

}  // namespace

}  // namespace output::form

namespace RRPT02_MOD {

// The printed form; its document name argument is ignored.
void Execute(zq::Currency& IbCuit, int16_t& DJMAno, int16_t& DJMMes, int16_t& DJMSec) {
    output::form::FormReport(output::form::printedVariant(), IbCuit, DJMAno, DJMMes, DJMSec).run(QString());
}

}  // namespace RRPT02_MOD

namespace RRPT03_MOD {

// The RTF document, named by `Document`.
void Execute(zq::Currency& IbCuit, int16_t& DJMAno, int16_t& DJMMes, int16_t& DJMSec, QString& Document) {
    output::form::FormReport(output::form::rtfVariant(), IbCuit, DJMAno, DJMMes, DJMSec).run(Document);
}

}  // namespace RRPT03_MOD
