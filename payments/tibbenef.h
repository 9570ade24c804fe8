#pragma once
// "Crédito Fiscal": one tax credit of a taxpayer (an IBBENEF row keyed by
// the CUIT and the origin year) and its use month by month (IBBENEF1
// lines, in the grid ctrS17gs). The header is the origin year, the annual
// determined tax and the credit regime; the credit amount is the regime's
// percentage of the tax. The header is written when the focus first
// enters the lines; leaving the lines writes the used total, has the
// declarations' credit totals recomputed and closes the form.

#include "payments/credits.h"
#include "runtime/combo/zqdcjet.h"
#include "runtime/core/currency.h"
#include "runtime/forms/transaction.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <set>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QComboBox;
class QModelIndex;

namespace zq {
class SubfileGrid;
class SubfileModel;
}  // namespace zq

class TIBBENEF : public zq::TransactionForm {
    Q_OBJECT
public:
    TIBBENEF();
    ~TIBBENEF() override;

    // The mode, the credit's key and the declaration whose credit total
    // follows the credit; all come back as they went in.
    static int16_t ZQObjDsp(QString& frZq_mode, zq::Currency& frAV8Ibcuit, int16_t& frAV9Ibbenef, int16_t& frAV11Djmano,
                            int16_t& frAV12Djmmes, int16_t& frAV13Djmsec);

    // The arguments as received.
    QString argMode;
    zq::Currency frAV8Ibcuit;
    int16_t frAV9Ibbenef = 0, frAV11Djmano = 0, frAV12Djmmes = 0, frAV13Djmsec = 0;
    // The credit.
    zq::Currency IbCuit, IbBenefImpu, IbBenefCredFisImp, IbBenefUsado;
    int16_t IbBenefAno = 0, IbCredFisNro = 0;
    // Its regime, the default regime of the year, and the computed values.
    int16_t IbCredFisPorc = 0, IbCredFisDesde = 0, IbCredFisHasta = 0, defaultRegime = 0;
    QString IbCredFisDesc;
    zq::Currency monthlyLimit, remaining;
    // The used total while the lines are active, and its running copy.
    zq::Currency used, usedCopy;
    // The years and months of use of the lines written or deleted in this opening.
    std::set<payments::UsePeriod> touched;

    // The line being worked on: its mode ("INS" on the grid's new row,
    // "UPD" on a stored one, "DLT", "DSP") and values, and the stored
    // values it was read with.
    QString lineMode;
    int16_t IbBenefMes = 0, IbBenefMesAno = 0;
    zq::Currency IbBenefSubTotal;
    int16_t storedMesAno = 0;
    zq::Currency storedSubTotal;

    zq::SubfileModel* linesModel() const { return model_; }
    zq::SubfileGrid* linesGrid() const { return grid_; }
    // The grid's delete-row key on the current line (asks first).
    void deleteCurrentLine();
    // Btn_borrar and the id "Borrar": the current line's month deleted at once.
    void U11182();
    void ZQDspMnu(const QString& id) override;
    std::vector<Action> actions() const override;

protected:
    void startEvent() override;
    void setStartValues() override;
    void openTables() override;
    void screenLoaded() override;
    void blankExtra() override;
    void displayExtra() override;
    void linesEntered() override;
    bool leavingLines() override;
    bool deleteLines() override;
    void afterWrite() override;
    void formLoad() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void formUnload() override;
    void loadPictures() override;

private:
    bool checkYear();
    bool checkRegime();
    // The regime's row into the form's copies (0 and "" without one).
    void readRegime();
    // Credit amount, monthly limit and remaining credit.
    void computeAmounts();
    void loadLines();
    void sumLines();

    // The line level (the grid's rows).
    void currentCellChanged(const QModelIndex& current, const QModelIndex& previous);
    void lineModeFromRow(int row);
    bool isNewRow(int row) const;
    // Reads the row's cells into the line.
    void readRow(int row);
    // Validates the row's pending fields up to `column` (0 month, 2 amount);
    // on a failure the cursor goes back to the failing cell.
    bool validateLine(int row, int upToColumn);
    bool checkMonth(int row);
    bool checkAmount(int row);
    // Writes the edited row; true when it was stored.
    bool commitRow(int row);
    // Drops the edit of the row: the stored lines shown again.
    void discardRow();
    // Up (or Shift+Tab) on the edited first row: the edit dropped.
    bool leftUpwards();
    // A click below the last row or right of the last column: the edit dropped.
    void leftOutside();
    // Enter: on to the next editable cell, past the row's last one to the next row.
    void enterMoves();
    // The lines shown again with the grid's new row, `row` current.
    void showLines(int row);
    void cursorTo(int row, int column);
    bool writeLineAndCredit(const std::function<void(zq::TableRecordset&)>& line, bool deleting);
    void confirmLine() override;

    ZQDCJET regimes_;
    zq::SubfileGrid* grid_ = nullptr;
    zq::SubfileModel* model_ = nullptr;
    QGroupBox *fraOrigen_ = nullptr, *fraDetalle_ = nullptr;
    QLineEdit *edtZQA250_ = nullptr, *edtZQA226_ = nullptr, *edtZQA230_ = nullptr, *edtZQA251_ = nullptr,
              *edtZQVIbbenefusado_ = nullptr;
    QComboBox* dynZQA228_ = nullptr;
    QPushButton *btnEnter_ = nullptr, *btnCancel_ = nullptr, *btnBorrar_ = nullptr;
    QLabel* background_ = nullptr;
    int editedRow_ = -1;
    int validated_ = 0;  // columns of the edited row validated: 0 none, 1 month, 2 amount
    bool settingCells_ = false, handlingMove_ = false;
};
