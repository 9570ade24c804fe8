#pragma once
// "Carga de Percepciones": the perceptions of one declaration typed one
// after another (agent, document type, date, the certificate, invoice or
// service number the type asks for, amount), each tested and stored at
// once (QuickEntry). The agents "P-106" and "P-045" always give type 3
// "De Servicio".

#include "runtime/combo/zqdcjet.h"
#include "withholdings/quickentry.h"

class QComboBox;

class WPERCEPCIONES : public withholdings::QuickEntry {
    Q_OBJECT
public:
    WPERCEPCIONES();

    // As WRETENCIONES::ZQObjDsp; IbSiti comes back as passed.
    static int16_t ZQObjDsp(zq::Currency& IbCuit, int16_t& DJMAno, int16_t& DJMMes, int16_t& DJMSec, int16_t& Leave,
                            int16_t& Number, zq::Date& DueDate, int16_t& IbSiti);

    int16_t documentType() const { return tipo_; }

protected:
    void runChecks() override;
    void afterChecks() override;
    bool insert() override;
    void afterSave() override;
    void agentPassed() override;
    void startEvent() override;
    void displayOwn() override;
    void readOwnFocused() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A type picked by the user: the boxes it uses open, the others locked and zeroed.
    void typeChosen();

    int16_t tipo_ = 0, acons_ = 0, fact1_ = 0;
    int32_t fact2_ = 0;
    zq::Currency ncons_, nserv_;
    ZQDCJET types_;
    QComboBox* cmbTipo_ = nullptr;
};
