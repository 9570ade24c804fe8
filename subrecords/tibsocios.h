#pragma once
// The partner entry, "Socios": one partner of a taxpayer that is a legal
// person (an IBSOCIOS row keyed by the taxpayer's CUIT and the partner's
// number, which the caller gives): the partner's CUIT, checked by its check
// digit, name, position and the dates of joining and leaving. The stored
// share (SocioPorc) has no box and is kept as it is. The form closes after
// every write.

#include "runtime/core/currency.h"
#include "runtime/core/serialdate.h"
#include "runtime/forms/transaction.h"

#include <QString>
#include <cstdint>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TIBSOCIOS : public zq::TransactionForm {
    Q_OBJECT
public:
    TIBSOCIOS();

    // frZq_mode "INS", "UPD" or "DLT" ("DSP" is taken too), frAV7Ibcuit the
    // taxpayer, frAV8Socionr the partner's number; the mode comes back as
    // the form left it, the others as passed.
    static int16_t ZQObjDsp(QString& frZq_mode, zq::Currency& frAV7Ibcuit, int16_t& frAV8Socionr);

    // Arguments and screen variables.
    zq::Currency frAV7Ibcuit;
    int16_t frAV8Socionr = 0;
    zq::Currency IbCuit, SocioCuit, SocioPorc;
    int16_t SocioNro = 0;
    QString SocioNom, SocioCargo;
    zq::Date SocioFecIni, SocioFecFin;

protected:
    void setStartValues() override;
    void afterWrite() override;
    void loadPictures() override;

private:
    bool checkCuit();

    QGroupBox* frame_ = nullptr;
    QLineEdit *edtZQA92_ = nullptr, *edtZQA93_ = nullptr, *edtZQA94_ = nullptr, *edtZQA95_ = nullptr,
              *edtZQA96_ = nullptr, *edtZQA97_ = nullptr;
    QLabel* lbl12_ = nullptr;
    QPushButton *btnEnter_ = nullptr, *btnCancel_ = nullptr;
    QLabel* background_ = nullptr;
};
