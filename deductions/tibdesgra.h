#pragma once
// The relief entry, "Carga de Desgravacion": one relief of a declaration
// (an IBDESGRA row under the declaration key and its number, which the
// caller gives). The user types the percentage and the law; the amount is
// the percentage of the declaration's determined tax, kept to four
// decimals, read again whenever the percentage is checked (so a modify
// shows the amount of the current determined tax). Every write recomputes
// the declaration's relief total with the row, in one transaction (its
// master row locked first); then the form closes.

#include "runtime/core/currency.h"
#include "runtime/forms/transaction.h"

#include <QString>
#include <cstdint>

class QLabel;
class QLineEdit;
class QPushButton;

class TIBDESGRA : public zq::TransactionForm {
    Q_OBJECT
public:
    TIBDESGRA();

    // frZq_mode "INS", "UPD" or "DLT"; the declaration key and the relief's
    // number. Handed back as received (the mode as the form left it).
    static int16_t ZQObjDsp(QString& frZq_mode, zq::Currency& frAV11Ibcuit, int16_t& frAV8Djmano,
                            int16_t& frAV9Djmmes, int16_t& frAV10Djmsec, int16_t& frAV7Ibdesgr);

    // Arguments.
    zq::Currency frAV11Ibcuit;
    int16_t frAV8Djmano = 0, frAV9Djmmes = 0, frAV10Djmsec = 0, frAV7Ibdesgr = 0;
    // The row.
    zq::Currency IbCuit, IbDesgraPorc, IbDesgraImp;
    int16_t DJMAno = 0, DJMMes = 0, DJMSec = 0, IbDesgraNro = 0;
    QString IbDesgraLey;
    // The determined tax the amount is computed from (0 until a percentage
    // other than 0 is checked).
    zq::Currency workingTax;

protected:
    void startEvent() override;
    void setStartValues() override;
    void prepareDelete() override;
    void afterWrite() override;
    void loadPictures() override;

private:
    bool checkNumber();
    bool checkPercentage();
    void computeAmount();
    // With a percentage other than 0: the declaration's determined tax read
    // and the amount computed from it; then the screen shown.
    void amountFromDeterminedTax();

    QLineEdit *edtZQA191_ = nullptr, *edtZQA192_ = nullptr, *edtZQA194_ = nullptr, *edtZQA193_ = nullptr;
    QPushButton *btnEnter_ = nullptr, *btnCancel_ = nullptr;
    QLabel* background_ = nullptr;
};
