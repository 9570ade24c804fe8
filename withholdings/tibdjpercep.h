#pragma once
// "Carga de Percepciónes": one perception (IBDJPERCEP) of a monthly
// declaration. Its document type (1 with certificate, 2 supplier's invoice,
// 3 service invoice) decides which number boxes apply and can be typed;
// the agents "P-106" and "P-045" always give type 3. The agent must be a
// perception agent; the document's date is tested against the agent's
// validity, the taxpayer's start and the period's due date, and two period
// rules enable or disable the confirm button; outside "UPD" a document
// already recorded for the taxpayer is refused. After each write the
// declaration's totals are recomputed and the caller's number receives the
// next free number; "INS" stays open. A row needs a type; a delete asks its
// question without testing the fields; without a due date the rule "before
// the due date" is not applied.

#include "runtime/combo/zqdcjet.h"
#include "runtime/core/currency.h"
#include "runtime/core/serialdate.h"
#include "withholdings/entryform.h"

#include <QString>
#include <cstdint>

class QComboBox;
class QLineEdit;
class QPushButton;

class TIBDJPERCEP : public withholdings::EntryForm {
    Q_OBJECT
public:
    TIBDJPERCEP();

    // The mode, the declaration's key, the perception's number and the
    // period's due date (taken without its time and handed back so). The
    // number comes back as the next free number after a write.
    static int16_t ZQObjDsp(QString& frZq_mode, zq::Currency& frAV11Ibcuit, int16_t& frAV7Djmano,
                            int16_t& frAV8Djmmes, int16_t& frAV9Djmsec, int16_t& frAV10Djpern,
                            zq::Date& frAV16Fecven);

    // The agents list (search button, "Traer").
    void U110U2();

    // Arguments.
    zq::Currency frAV11Ibcuit;
    int16_t frAV7Djmano = 0, frAV8Djmmes = 0, frAV9Djmsec = 0, frAV10Djpern = 0;
    zq::Date frAV16Fecven;
    // The row (its declaration key in the base).
    zq::Currency DJPERNCons, DJPERImp, DJPERNServ;
    int16_t DJPERNro = 0, DJPERTipo = 0, DJPERACons = 0, DJPERFact1 = 0;
    int32_t DJPERFact2 = 0;
    QString DJPERAgente;
    zq::Date DJPERFecha;
    // The due date.
    zq::Date FecVen;

protected:
    void setStartValues() override;
    void screenLoaded() override;
    void blankExtra() override;
    void openTables() override;

private:
    bool checkKey();
    bool checkAgent();
    bool checkType();
    bool checkDate();
    bool checkYear();
    bool checkAmount();
    void periodChecks();
    void typeChosen();
    void lockForType(int16_t type);
    // The locks and the zeroed numbers of the stored or validated type.
    void typeRules();
    void chooseAgent();
    void takeAgent(const withholdings::AgentRow& a);
    bool serviceAgent() const;

    int16_t notAgent_ = 0;
    ZQDCJET types_;
    QComboBox* cmbZQA47_ = nullptr;
    QLineEdit *edtZQA46_ = nullptr, *edtZQA49_ = nullptr, *edtZQA50_ = nullptr, *edtZQA51_ = nullptr,
              *edtZQA52_ = nullptr, *edtZQA53_ = nullptr, *edtZQA54_ = nullptr;
    QPushButton* btnAgent_ = nullptr;
};
