#pragma once
// "Carga de Pago a Cuenta": one payment on account of a monthly declaration
// (an IBPAGACUE row keyed by the declaration and the payment's number,
// which the caller gives): its kind, the settlement it was paid under
// (office, number, year), the payment date, the amount and a remark. A
// settlement is refused when the taxpayer already recorded it; the payment
// date must agree with the kind. Every write stores the declaration's total
// of payments on account with the row, in one transaction (its master row
// locked first); then the form closes.

#include "runtime/combo/zqdcjet.h"
#include "runtime/core/currency.h"
#include "runtime/core/serialdate.h"
#include "runtime/forms/transaction.h"

#include <QString>
#include <cstdint>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TIBPAGACUE : public zq::TransactionForm {
    Q_OBJECT
public:
    TIBPAGACUE();

    // The mode and the payment's key; all come back as they went in.
    static int16_t ZQObjDsp(QString& frZq_mode, zq::Currency& frAV10Ibcuit, int16_t& frAV7Djmano, int16_t& frAV8Djmmes,
                            int16_t& frAV9Djmsec, int16_t& frAV11Ibpaga);

    // The arguments as received.
    QString argMode;
    zq::Currency frAV10Ibcuit;
    int16_t frAV7Djmano = 0, frAV8Djmmes = 0, frAV9Djmsec = 0, frAV11Ibpaga = 0;
    // The row.
    zq::Currency IbCuit, IbPagaCueImp;
    int16_t DJMAno = 0, DJMMes = 0, DJMSec = 0, IbPagaCueNro = 0, IbPagaCueTipo = 0, IbPagaCueLiqDel = 0,
            IbPagaCueLiqAno = 0;
    int32_t IbPagaCueLiqNro = 0;
    zq::Date IbPagaCueFecPag;
    QString IbPagaCueConcep;
    // The settlement search's answer.
    int16_t found = 0;

protected:
    void startEvent() override;
    void setStartValues() override;
    void afterWrite() override;
    bool checksBeforeDelete() const override { return false; }
    void loadPictures() override;

private:
    bool checkYear();
    bool checkDate();

    ZQDCJET kinds_, offices_;
    QGroupBox *fraPago_ = nullptr, *fraLiquidacion_ = nullptr;
    QComboBox *cmbZQA249_ = nullptr, *cmbZQA255_ = nullptr;
    QLineEdit *edtZQA233_ = nullptr, *edtZQA235_ = nullptr, *edtZQA234_ = nullptr, *edtZQA236_ = nullptr,
              *edtZQA238_ = nullptr, *edtZQA237_ = nullptr;
    QPushButton *btnEnter_ = nullptr, *btnCancel_ = nullptr;
    QLabel* background_ = nullptr;
};
