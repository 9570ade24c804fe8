#pragma once
// The bank-account entry, "CBU del Contribuyente": one IBCBU row of a
// taxpayer, keyed by the taxpayer's CUIT and the account's CBU. A CBU the
// taxpayer does not have yet, typed in insert mode, gives the account
// number, the account type and (for the banks the program knows) the bank;
// the bank can be typed or chosen in the bank prompt. The form closes after
// every write.

#include "runtime/combo/zqdcjet.h"
#include "runtime/core/currency.h"
#include "runtime/forms/transaction.h"

#include <QString>
#include <cstdint>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TIBCBU : public zq::TransactionForm {
    Q_OBJECT
public:
    TIBCBU();

    // frZq_mode "INS" (with an empty CBU), "UPD" or "DLT" (with the CBU of
    // the account); "DSP" is taken too. The CUIT and the CBU come back as
    // passed, the mode as the form left it.
    static int16_t ZQObjDsp(QString& frZq_mode, zq::Currency& frAV7Ibcuit, QString& frAV11Cbunro);

    std::vector<Action> actions() const override;
    void ZQDspMnu(const QString& id) override;

    // The bank search ("Busco", the search button): the prompt, then the bank's name.
    void U110Z2();

    // Arguments and screen variables.
    zq::Currency frAV7Ibcuit;
    QString frAV11Cbunro;
    zq::Currency IbCuit, CBUCuenta;
    QString CBUNro, AGAgente, CBUCP01, AGNombre, TipoDesc;
    int16_t CBUEst = 0, TipoCuenta = 0, CBUCP02 = 0;

protected:
    void startEvent() override;
    void setStartValues() override;
    void screenLoaded() override;
    void blankExtra() override;
    void afterWrite() override;
    void loadPictures() override;
    void openTables() override;

private:
    bool checkCbu();
    bool checkType();
    bool checkBank();
    void choseBank();
    void fetchBankName();

    // The CBU whose check passed last.
    QString checkedCbu_;
    bool cbuChecked_ = false;

    ZQDCJET types_;
    QLineEdit *edtZQA149_ = nullptr, *edtZQA283_ = nullptr, *edtZQA115_ = nullptr, *edtZQA117_ = nullptr;
    QCheckBox* chkZQA284_ = nullptr;
    QComboBox* dynZQA285_ = nullptr;
    QPushButton *btnBanco_ = nullptr, *btnEnter_ = nullptr, *btnCancel_ = nullptr;
    QLabel* background_ = nullptr;
};
