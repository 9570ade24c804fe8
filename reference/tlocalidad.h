#pragma once
// The locality entry, "Localidad": one row of LOCALIDAD entered or changed
// (code given by the caller, province, name, postal code). A postal code
// that another locality has already is refused. The form closes after each
// write.

#include "runtime/combo/zqdcjet.h"
#include "runtime/forms/transaction.h"

#include <QString>
#include <cstdint>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TLOCALIDAD : public zq::TransactionForm {
    Q_OBJECT
public:
    TLOCALIDAD();

    // frZq_mode "INS" or "UPD" (the frame also takes "DLT" and "DSP");
    // frAV7Loccod the locality's code. Returns when the form has closed,
    // with the final mode and code.
    static int16_t ZQObjDsp(QString& frZq_mode, int16_t& frAV7Loccod);

    // The argument and the screen variables.
    int16_t frAV7Loccod = 0;
    int16_t LocCod = 0, LocProv = 0;
    QString LocDes, LocPos;

protected:
    void setStartValues() override;
    void afterWrite() override;
    void loadPictures() override;

private:
    bool checkPostalCode();

    ZQDCJET provinces_;
    QLineEdit* code_ = nullptr;
    QComboBox* province_ = nullptr;
    QLineEdit* name_ = nullptr;
    QLineEdit* postal_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QLabel* background_ = nullptr;
};
