#pragma once
// "Carga de Retenciones": the retentions of one declaration typed one after
// another (agent, branch, certificate number and year, date, amount), each
// tested and stored at once (QuickEntry).

#include "withholdings/quickentry.h"

class WRETENCIONES : public withholdings::QuickEntry {
    Q_OBJECT
public:
    WRETENCIONES();

    // The declaration and DueDate come back as passed; Leave is 1 after
    // "Salir", else as passed; Number is the next free number after the
    // last retention stored, else as passed.
    static int16_t ZQObjDsp(zq::Currency& IbCuit, int16_t& DJMAno, int16_t& DJMMes, int16_t& DJMSec, int16_t& Leave,
                            int16_t& Number, zq::Date& DueDate);

protected:
    void runChecks() override;
    bool insert() override;
    void afterSave() override;
    void agentPassed() override;

private:
    int16_t suc_ = 0, acons_ = 0;
    zq::Currency ncons_;
};
