#pragma once
// "Nueva DDJJ Mensual - Hecho Imponible": the settlement of a taxpayer's
// first declaration of a period. The user types the year and the month;
// leaving the month box checks the period and creates the declaration with
// its lines; Modificar types each line's base; Continuar determines the tax
// with the minimum of the year, stores the settlement and opens the lower
// half (deductions, payment mode and date, interest); the confirm stores
// the payment mode and date and closes. Continuar asks its questions first
// and then writes all it stores as one (StepsTogether): a failure is
// reported once, keeps none of it and leaves the panel before Continuar.

#include "declarations/settlement/settlementpanel.h"

class WFRM022 : public declarations::settlement::SettlementPanel {
    Q_OBJECT
public:
    WFRM022();
    static int16_t ZQObjDsp(zq::Currency& IbCuit, QString& IbRazon, int16_t& DJMAno, int16_t& DJMMes, int16_t& DJMSec,
                            QString& Nueva);

    // The working values of the new-declaration flows.
    QString periodMark, pastDue;
    int16_t cuitDigit = 0, kind = 0;
    zq::Currency accumulated, generalMinimum, unitsMinimum, continuarMinimum;
    bool created = false;  // this panel created the declaration

    std::vector<Action> actions() const override;
    void ZQDspMnu(const QString& id) override;
    void ZQMoveMnu(int16_t code) override;
    // The grid's pointer event does not confirm (Ctrl+Enter in the grid does).
    void Zq_Enter_exec() override {}

    void periodCheck();   // the month box left
    void modificar();
    void continuar();
    void minimoLeft();
    void confirm();
    void cancel();

protected:
    void startEvent() override;
    void addToTotals(const QString& status, int16_t exemption, const zq::Currency& base) override;
    bool redRow(int16_t exemption, int16_t from, int16_t to) const override;
    bool afterDeductions() override;
    bool focusDateAfter(int box) const override;
    QString dateTitle() const override { return QStringLiteral("Frm022"); }
    void paymentDateLeft() override;
    void paymentModeChosen(const QString& mode) override;
    void paymentModeLeft() override;

private:
    // The minimum step; false when a write failed.
    bool minimumStep();
    // The interest step and the zero-interest step; false when a write failed.
    bool interestStep();
    bool zeroInterestStep();
    void close();
    // Deletes the declaration when this panel created it; false when the deletion failed.
    bool deleteCreated();
    bool periodAccepted_ = false;
};
