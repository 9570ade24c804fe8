#pragma once
// The prior-balance entry, "Carga de Saldo Anterior": one prior balance of
// a declaration (an IBSALDO row under the declaration key and its number,
// which the caller gives): the amount, the month, year and sequence it
// comes from and a remark. A new row is prefilled from the declaration of
// the month before (its negative balance, made positive); the origin can
// only be typed while the taxpayer has a single declaration. The
// compensation and spare fields have no box: 0 and "" in a new row, kept
// on update. Every write recomputes the declaration's prior-balance total
// with the row, in one transaction (its master row locked first); then the
// form closes.

#include "runtime/core/currency.h"
#include "runtime/forms/transaction.h"

#include <QString>
#include <cstdint>

class QLabel;
class QLineEdit;
class QPushButton;

class TIBSALDO : public zq::TransactionForm {
    Q_OBJECT
public:
    TIBSALDO();

    // frZq_mode "INS", "UPD" or "DLT"; the declaration key and the row's
    // number; frAV16Avisa the prefill state (in and out: 0 not run, 1 the
    // month before has a declaration, 2 it has none); frAV17Pri 1 when the
    // taxpayer has more than one declaration (the origin cannot be typed).
    static int16_t ZQObjDsp(QString& frZq_mode, zq::Currency& frAV10Ibcuit, int16_t& frAV7Djmano, int16_t& frAV8Djmmes,
                            int16_t& frAV9Djmsec, int16_t& frAV11Ibsald, int16_t& frAV16Avisa, int16_t& frAV17Pri);

    // Arguments.
    zq::Currency frAV10Ibcuit;
    int16_t frAV7Djmano = 0, frAV8Djmmes = 0, frAV9Djmsec = 0, frAV11Ibsald = 0;
    int16_t Avisa = 0, Pri = 0;
    // The row.
    zq::Currency IbCuit, IbSaldoImp, IbSaldoImpCompe;
    int16_t DJMAno = 0, DJMMes = 0, DJMSec = 0, IbSaldoNro = 0;
    int16_t IbSaldoAntMes = 0, IbSaldoAntAno = 0, IbSaldoAntSec = 0, IbSaldoCompensa = 0, IBSaldoCP02 = 0;
    QString IbSaldoDesc, IBSaldoCP01;

protected:
    void startEvent() override;
    void setStartValues() override;
    void prepareDelete() override;
    void afterWrite() override;
    void loadPictures() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool checkSequence();
    // The origin boxes by the prefill state (and Pri).
    void originAttributes();
    bool originDialogAllowed(QLineEdit* box) const;

    QLineEdit *edtZQA158_ = nullptr, *edtZQA159_ = nullptr, *edtZQA161_ = nullptr, *edtZQA162_ = nullptr,
              *edtZQA166_ = nullptr, *edtZQA160_ = nullptr;
    QPushButton *btnEnter_ = nullptr, *btnCancel_ = nullptr;
    QLabel* background_ = nullptr;
};
