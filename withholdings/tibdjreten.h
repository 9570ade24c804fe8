#pragma once
// "Retenciones": one retention (IBDJRETEN) of a monthly declaration, the
// withholding an agent made on the taxpayer. The agent must be a retention
// agent of AGENTES; the certificate's year and date are tested against the
// current year, the agent's validity, the taxpayer's start and the
// declaration's month; outside "UPD" a certificate already recorded for the
// taxpayer is refused. After each write the declaration's totals are
// recomputed and the caller's number receives the declaration's next free
// number; "INS" stays open for the next retention, the other modes close.
// A delete asks its question without testing the fields.

#include "runtime/core/currency.h"
#include "runtime/core/serialdate.h"
#include "withholdings/entryform.h"

#include <QString>
#include <cstdint>

class QLineEdit;
class QPushButton;

class TIBDJRETEN : public withholdings::EntryForm {
    Q_OBJECT
public:
    TIBDJRETEN();

    // The mode ("INS", "UPD", "DLT", "DSP"), the declaration's key and the
    // retention's number; the number comes back as the declaration's next
    // free number after a write, as passed otherwise.
    static int16_t ZQObjDsp(QString& frZq_mode, zq::Currency& frAV9Ibcuit, int16_t& frAV7Djmano,
                            int16_t& frAV8Djmmes, int16_t& frAV11Djmsec, int16_t& frAV10Djretn);

    // The agents list (search button, "TraeAge").
    void U110N2();

    // Arguments.
    zq::Currency frAV9Ibcuit;
    int16_t frAV7Djmano = 0, frAV8Djmmes = 0, frAV11Djmsec = 0, frAV10Djretn = 0;
    // The row (its declaration key in the base).
    zq::Currency DJRETNCons, DJRETImp;
    int16_t DJRETNro = 0, DJRETSuc = 0, DJRETACons = 0;
    QString DJRETAgente;
    zq::Date DJRETFec;

protected:
    void setStartValues() override;
    void screenLoaded() override;
    void blankExtra() override;
    void openTables() override;

private:
    bool checkKey();
    bool checkAgent();
    bool checkNumber();
    bool checkYear();
    bool checkDate();
    bool checkAmount();
    void chooseAgent();
    void takeAgent(const withholdings::AgentRow& a);

    int16_t notAgent_ = 0;
    QLineEdit *edtZQA57_ = nullptr, *edtZQA59_ = nullptr, *edtZQA244_ = nullptr, *edtZQA60_ = nullptr,
              *edtZQA61_ = nullptr;
    QPushButton* btnAgent_ = nullptr;
};
