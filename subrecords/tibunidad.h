#pragma once
// The special-unit entry, "Unidades Especiales": one special-minimum unit
// of a taxpayer's activity (an IBUNIDAD row keyed by the CUIT, the
// activity's number and the unit's number). It shows the activity's code and
// the unit's category with its amounts, takes the number of units and
// computes the unit's four minimums from it; after a save the units of the
// activity are rolled up into the activity and the form closes.

#include "runtime/core/currency.h"
#include "runtime/forms/transaction.h"

#include <QString>
#include <array>
#include <cstdint>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TIBUNIDAD : public zq::TransactionForm {
    Q_OBJECT
public:
    TIBUNIDAD();

    // frZq_mode "UPD" (the frame also takes "INS", "DLT" and "DSP"), the
    // taxpayer, the activity's and the unit's numbers; handed back unchanged
    // but for the mode.
    static int16_t ZQObjDsp(QString& frZq_mode, zq::Currency& frAV7Ibcuit, int16_t& frAV8Ibactivnro,
                            int16_t& frAV9Uninro);

    // The minimum rule: q x MinImp, q x MinImp2013, 12 x q x MinImp2016 and
    // 12 x q x MinImp2017, all 0 for q = 0, in exact Currency arithmetic
    // (an amount beyond the Currency range is an error, never a wrapped value).
    struct Minimums {
        zq::Currency m, m2013, m2016, m2017;
    };
    static Minimums minimumsOf(int16_t q, zq::Currency imp, zq::Currency imp2013, zq::Currency imp2016,
                               zq::Currency imp2017);

    // Arguments.
    zq::Currency frAV7Ibcuit;
    int16_t frAV8Ibactivnro = 0, frAV9Uninro = 0;
    // The fields and the values shown.
    zq::Currency IbCuit, UniMinimo, UniMinimo2013, UniMinimo2016, UniMinimo2017;
    int16_t IbActivNro = 0, UniNro = 0, UniCant = 0, MinNro = 0;
    int32_t ActCod = 0;
    QString MinCateg, MinConce, MinConce5;
    zq::Currency MinImp, MinImp2013, MinImp2016, MinImp2017;
    // What the roll-up handed back after the save.
    int16_t TotalUni = 0;
    zq::Currency MinAnual, MinAnual2013;

protected:
    void startEvent() override;
    void setStartValues() override;
    void screenLoaded() override;
    void blankExtra() override;
    void afterWrite() override;
    void loadPictures() override;
    void openTables() override;

private:
    bool checkCategory();
    bool checkQuantity();
    bool readCategory();
    void applyMinimumRule();

    QLineEdit *edtZQA5_ = nullptr, *edtZQA99_ = nullptr, *edtZQA101_ = nullptr, *edtZQA100_ = nullptr,
              *edtZQA321_ = nullptr, *edtZQA327_ = nullptr, *edtZQA334_ = nullptr;
    std::array<QLineEdit*, 4> minimumBoxes_{};
    QPlainTextEdit *edtZQA329_ = nullptr, *edtZQA328_ = nullptr;
    QPushButton *btnEnter_ = nullptr, *btnCancel_ = nullptr;
    QLabel* background_ = nullptr;
};
