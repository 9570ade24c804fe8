#pragma once
// "Determinación por Actividad": one line (IBDJACT) of a monthly
// declaration, the line of one activity. The user types the taxable base;
// the form computes the tax as base x rate / 100 while the activity is
// subject to the tax in the period, warns when the tax is below the
// minimum of the year, writes the line (inserting it when it is missing)
// and then sets the final tax of every line of the activity from the
// minimums of the year. The form closes after every save; Esc or the
// cancel button close it without writing.

#include "runtime/forms/transaction.h"

#include <QString>
#include <cstdint>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TIBDJACT : public zq::TransactionForm {
    Q_OBJECT
public:
    TIBDJACT();

    // The line's key and the activity's exemption code as the caller's
    // grid shows it (0 "Gravada", 2 "Exenta"); all come back unchanged.
    static int16_t ZQObjDsp(zq::Currency& IbCuit, int16_t& DJMAno, int16_t& DJMMes, int16_t& DJMSec, int16_t& IbActivNro,
                            int16_t& DJANro, int16_t& IbActivExen);

    // The line.
    zq::Currency IbCuit;
    int16_t DJMAno = 0, DJMMes = 0, DJMSec = 0, IbActivNro = 0, DJANro = 0;
    zq::Currency DJAImp, DJAAlic, DJAImpDet;
    int16_t DJACantUni = 0, IbDJActCP03 = 0;
    QString IbDJActCP01, IbDJActCP02, IbDJActCP04;
    // The activity and its nomenclature code.
    int32_t ActCod = 0;
    QString ActDes;
    zq::Currency ActAlic, ActAlic17;
    zq::Date IbActivFecIni, IbActivFecFin;
    int16_t IbActivExen = 0, IbActivEDesAno = 0, IbActivEDesMes = 0, IbActivEHasAno = 0, IbActivEHasMes = 0;
    // "S", "N", "E" or empty; the base as last validated; the minimum.
    QString status;
    zq::Currency savedBase, minimum;

protected:
    void startEvent() override;
    void setStartValues() override;
    void screenLoaded() override;
    void displayExtra() override;
    void afterWrite() override;
    void loadPictures() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool validateBase();
    void computeTax();
    void rateStep();
    // The activity's code as the minimum rules see it: code 2 subject to
    // the tax in the period counts as 0.
    int16_t ruleCode() const;

    int16_t argExen_ = 0;
    int16_t keyStep_ = 0;  // the key check has no box of its own
    QLabel *titulo_ = nullptr, *baseLabel_ = nullptr, *background_ = nullptr;
    QComboBox* cmbZQA132_ = nullptr;
    QLineEdit *edtZQA7_ = nullptr, *edtZQA25_ = nullptr, *edtZQA298_ = nullptr;
    std::vector<QWidget*> exemption_;
    QPushButton *btnEnter_ = nullptr, *btnCancel_ = nullptr;
};
