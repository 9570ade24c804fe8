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
#include "withholdings/entryform.h"

#include <QString>
#include <cstdint>

class QLineEdit;
class QPushButton;

class TIBDJBANCA : public withholdings::EntryForm {
    Q_OBJECT
public:
    TIBDJBANCA();

    // The mode, the declaration's key and the collection's number; the
    // number comes back as the next free number after a write.
    static int16_t ZQObjDsp(QString& frZq_mode, zq::Currency& frAV7Ibcuit, int16_t& frAV8Djmano,
                            int16_t& frAV9Djmmes, int16_t& frAV10Djmsec, int16_t& frAV11Djbann);

    // The bank-account prompt (search button, "Traer").
    void U110V2();

    // Arguments.
    zq::Currency frAV7Ibcuit;
    int16_t frAV8Djmano = 0, frAV9Djmmes = 0, frAV10Djmsec = 0, frAV11Djbann = 0;
    // The row (its declaration key in the base).
    zq::Currency DJBANImp;
    int16_t DJBANNro = 0;
    QString CBUNro;
    zq::Date DJBANFec;
    // The account's bank (its CUIT and name in the base).
    QString AGAgente;

protected:
    void setStartValues() override;
    void screenLoaded() override;
    void blankExtra() override;
    void openTables() override;

private:
    bool checkKey();
    bool checkCbu();
    bool checkDate();
    bool checkAmount();
    void chooseFromList();
    // The account's bank and its agent row; false when either is missing.
    bool findBank(bool& accountFound);

    QLineEdit *edtZQA26_ = nullptr, *edtZQA149_ = nullptr, *edtZQA30_ = nullptr;
    QPushButton* btnAccount_ = nullptr;
};
