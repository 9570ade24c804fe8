#pragma once
// The due-date entry, "Fecha de Vencimientos": one row of FECVENCI, the due
// date of one period (year and month) for one due-date category and one
// CUIT digit. "INS" enters due dates one after another; "UPD" changes only
// the due date of the row whose key it receives. A due date must be
// entered: an empty one is refused ("Ingrese Fecha de Vencimiento").

#include "runtime/combo/zqdcjet.h"
#include "runtime/forms/transaction.h"

#include <QString>
#include <cstdint>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TFECVENCI : public zq::TransactionForm {
    Q_OBJECT
public:
    TFECVENCI();

    // The mode comes back as the form's mode at closing; the four key
    // arguments come back exactly as received.
    static int16_t ZQObjDsp(QString& mode, int16_t& FecCat, int16_t& FecDig, int16_t& FecPAno, int16_t& FecPMes);

    // The form's variables.
    int16_t FecCat = 0, FecDig = 0, FecPAno = 0, FecPMes = 0;
    zq::Date FecVen;
    QString FecDesc;

protected:
    void setStartValues() override;
    void loadPictures() override;

private:
    // The key as received.
    int16_t argCat_ = 0, argDig_ = 0, argAno_ = 0, argMes_ = 0;

    ZQDCJET categories_;
    QComboBox* cmbZQA140_ = nullptr;
    QLineEdit *edtZQA141_ = nullptr, *edtZQA142_ = nullptr, *edtZQA143_ = nullptr, *edtZQA144_ = nullptr;
    QPushButton *btnEnter_ = nullptr, *btnCancel_ = nullptr;
    QLabel* background_ = nullptr;
};
