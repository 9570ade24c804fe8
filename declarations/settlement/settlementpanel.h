#pragma once
// The settlement panel of one monthly declaration: the taxpayer, the period
// and its due date, the grid of the declaration's activity lines with their
// totals, and below them the settlement stored in the declaration's master
// row (determined tax, the seven deductions each in a box that opens the
// panel where it is entered, balance, interest, amount due, payment mode,
// payment date and days late). The panel never writes the master row itself:
// every value goes through a settlement step. The variants (a new, a
// modified and a rectifying declaration) differ where their hooks say.

#include "declarations/settlement/interest.h"
#include "runtime/core/currency.h"
#include "runtime/core/serialdate.h"
#include "runtime/db/database.h"
#include "runtime/forms/workpanel.h"

#include <QString>
#include <array>
#include <cstdint>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace declarations::settlement {

class SettlementPanel : public zq::WorkPanel {
    Q_OBJECT
public:
    // The arguments of the open call.
    zq::Currency IbCuit;
    QString IbRazon;
    int16_t DJMAno = 0, DJMMes = 0, DJMSec = 0;
    QString Nueva;

    // The period being settled (the panel key with the CUIT).
    int16_t year = 0, month = 0, sequence = 0;
    zq::Date dueDate;
    // The current line.
    struct Line {
        zq::Currency cuit;
        int16_t year = 0, month = 0, sequence = 0, activity = 0, number = 0, units = 0, exemption = 0;
        int16_t exemptFrom = 0, exemptTo = 0;
        zq::Currency base, rate, tax;
        int32_t code = 0;
        QString description;
    } line;
    // The three totals of the lines.
    zq::Currency exempt, subject, determined;
    // The ten amounts of the master row, and its prior-balance mark.
    zq::Currency desg, percep, reten, banca, sant, pagacta, credfis, balance, interest, due;
    int16_t compensated = 0;
    zq::Currency minimo;
    QString payMode = QStringLiteral("S");
    zq::Date payDate;
    int32_t daysLate = 0;

    // The seven deduction boxes, top to bottom.
    enum Box { Desgravaciones, Percepcion, Retencion, Bancaria, SaldoAnterior, PagosACuenta, CreditoFiscal };
    static constexpr int kBoxes = 7;
    bool boxVisited(int box) const { return visited_.at(static_cast<size_t>(box)); }

    // The balance the shown settlement should have: the determined tax less
    // the seven deductions, the prior balance left out when compensated.
    zq::Currency expectedBalance() const;
    // Today from the clock.
    static zq::Date today();

protected:
    // Where the variants' layouts differ.
    struct Layout {
        QString gridName;         // "ctrS16gs", "ctrS18gs"
        bool boldHeader = true;   // the header's captions
        bool exemptionYears = true;  // the grid's two exemption-year columns
        const char* upperCancel = "Btn_cancel1";
        QString more;             // "Mas", "Más"
        QString bankTip;          // the bank-collection box's tooltip
        bool typedPeriod = true;  // the year and month boxes are read as typed
        QString taxCaption = QStringLiteral("I. Determinado");  // the grid's determined-tax column
    };
    SettlementPanel(const QString& name, int widthTwips, int heightTwips, const QString& caption, const Layout& layout);

    // Opens the panel P (one at a time) with the six arguments of the open
    // call; with `giveBack` they go back to the caller when it closes,
    // otherwise they come back as passed.
    template <typename P>
    static int16_t openPanel(zq::Currency& cuit, QString& razon, int16_t& ano, int16_t& mes, int16_t& sec,
                             QString& nueva, bool giveBack) {
        return zq::FormSlot<P>::open(
            [&](P* f) {
                f->IbCuit = cuit;
                f->IbRazon = razon;
                f->DJMAno = ano;
                f->DJMMes = mes;
                f->DJMSec = sec;
                f->Nueva = nueva;
            },
            [&](P* f) {
                if (!giveBack) return;
                cuit = f->IbCuit;
                razon = f->IbRazon;
                ano = f->DJMAno;
                mes = f->DJMMes;
                sec = f->DJMSec;
                nueva = f->Nueva;
            });
    }

    // Hooks of the variants.
    // Adds one line's base to the totals by its status.
    virtual void addToTotals(const QString& status, int16_t exemption, const zq::Currency& base) = 0;
    // Whether a row is drawn in dark red.
    virtual bool redRow(int16_t exemption, int16_t from, int16_t to) const = 0;
    // After the deductions or payments panel returned; false ends the event.
    virtual bool afterDeductions() = 0;
    // Whether the focus goes to the payment date after this box.
    virtual bool focusDateAfter(int box) const = 0;
    // The title of "Fecha inválida".
    virtual QString dateTitle() const = 0;
    // The variant's additions to each line loaded (after the totals).
    virtual void perLine() {}
    // The payment-date and payment-mode actions.
    virtual void paymentDateLeft() = 0;
    virtual void paymentModeChosen(const QString& mode) = 0;
    // The payment-mode options left for another control.
    virtual void paymentModeLeft() = 0;

    // Shared steps.
    void labelsStep();
    void setSettlementEnabled(bool on);
    void setInnerSize(int widthPixels, int heightPixels);
    // Reads every editable box into its variable.
    void readScreen();
    // The category of the taxpayer and the period's due date.
    int16_t category = 0;
    void show(QLineEdit* box, const QString& text);

    // The frame's steps.
    void openRecordsets() override;
    void closeRecordsets() override;
    void beforeLoad() override;
    void clearRowVariables() override;
    void readGridRow(int g, int row) override;
    void display() override;
    void loadPictures() override;
    void formLoad() override;
    bool formKeyDown(int key, Qt::KeyboardModifiers modifiers) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Controls.
    QLabel* background_ = nullptr;
    QLabel *wordPicture_ = nullptr, *logo_ = nullptr;
    QLineEdit *edtRazon_ = nullptr, *edtAno_ = nullptr, *edtMes_ = nullptr, *edtSec_ = nullptr;
    QLineEdit *edtAnoX_ = nullptr, *edtMesX_ = nullptr, *edtSecX_ = nullptr, *edtFecven_ = nullptr;
    QLineEdit *edtExenta_ = nullptr, *edtImponible_ = nullptr, *edtIDeter_ = nullptr, *edtMinimo_ = nullptr;
    std::array<QLineEdit*, kBoxes> boxes_{};
    std::array<QLineEdit*, kBoxes> amounts_{};
    QLineEdit *edtSaldo_ = nullptr, *edtInteres_ = nullptr, *edtDepTotal_ = nullptr;
    QLineEdit *edtFecpago_ = nullptr, *edtDias_ = nullptr;
    QRadioButton *optSolo_ = nullptr, *optPaga_ = nullptr;
    QLabel *lblAFavor_ = nullptr, *lblFavorKal_ = nullptr, *lblFecPres_ = nullptr, *lblFecPago_ = nullptr;
    QLabel *lblSoloPres_ = nullptr, *lblSaldoKal_ = nullptr, *lblSaldoContrib_ = nullptr, *lblDias_ = nullptr;
    QPushButton *btnModifica_ = nullptr, *btnContinua_ = nullptr, *btnCancel1_ = nullptr, *btnRefresh1_ = nullptr,
                *btnCancel_ = nullptr;
    Layout layout_;
    bool minimoLocked_ = false;
    bool settling_ = false;  // after Continuar
    // The days without a rate told by this panel's interest computations.
    MissingRateNotice rateNotice_;
    bool starting_ = false;

private:
    bool loadRow();
    bool atEnd() const;
    void boxClicked(int box);
    void dateBoxLeft();

    zq::TableRecordset lines_, masters_, activities_, codes_;
    std::array<bool, kBoxes> visited_{};
};

}  // namespace declarations::settlement
