#pragma once
// "Carga de Bancarización": one bank collection (IBDJBANCA) of a monthly
// declaration: an account (CBU) of the taxpayer whose bank is a known
// agent, a date within the bank's validity, the taxpayer's activity and
// the declaration's month, and an amount. A positive amount already
// recorded for the same account and date is refused, the row being changed
// left out. After each write the declaration's totals are recomputed and
// the caller's number receives the next free number; "INS" stays open for
// the next collection. The account is chosen in the bank-account prompt
// ("WBANCOS", the search button) or in the list of the taxpayer's accounts
// ("WZQ00Z1", F4); closing either without a choice keeps the CBU typed. A
// delete asks its question without testing the fields.

#include "runtime/core/currency.h"
#include "runtime/core/serialdate.h"
#include "runtime/forms/transaction.h"
#include "withholdings/entryparts.h"

#include <QString>
#include <cstdint>

class QLabel;
class QLineEdit;
class QPushButton;

class TIBDJBANCA : public zq::TransactionForm {
    Q_OBJECT
public:
    TIBDJBANCA();

    // The mode, the declaration's key and the collection's number; the
    // number comes back as the next free number after a write.
    static int16_t ZQObjDsp(QString& frZq_mode, zq::Currency& frAV7Ibcuit, int16_t& frAV8Djmano,
                            int16_t& frAV9Djmmes, int16_t& frAV10Djmsec, int16_t& frAV11Djbann);

    std::vector<Action> actions() const override;
    void ZQDspMnu(const QString& id) override;
    // The bank-account prompt (search button, "Traer").
    void U110V2();

    // Arguments.
    zq::Currency frAV7Ibcuit;
    int16_t frAV8Djmano = 0, frAV9Djmmes = 0, frAV10Djmsec = 0, frAV11Djbann = 0;
    // The row.
    zq::Currency IbCuit, DJBANImp;
    int16_t DJMAno = 0, DJMMes = 0, DJMSec = 0, DJBANNro = 0;
    QString CBUNro;
    zq::Date DJBANFec;
    // The account's bank; the taxpayer's start.
    QString AGAgente, AGNombre;
    zq::Currency AGCuit;
    zq::Date IbFecInicio;

protected:
    void startEvent() override;
    void setStartValues() override;
    void screenLoaded() override;
    void blankExtra() override;
    bool checksBeforeDelete() const override { return false; }
    void afterWrite() override;
    void loadPictures() override;
    void openTables() override;

private:
    bool checkKey();
    bool checkCbu();
    bool checkDate();
    bool checkAmount();
    void chooseFromList();
    // The account's bank and its agent row; false when either is missing.
    bool findBank(bool& accountFound);

    withholdings::AgentRow agent_;
    int16_t found_ = 0;
    QLineEdit *edtZQA26_ = nullptr, *edtZQA149_ = nullptr, *edtZQA30_ = nullptr;
    QPushButton *btnAccount_ = nullptr, *btnEnter_ = nullptr, *btnCancel_ = nullptr;
    QLabel* background_ = nullptr;
};
