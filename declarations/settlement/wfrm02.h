#pragma once
// "Modifica DDJJ Mensual - Hecho Imponible": the settlement of a declaration
// that exists already (the last sequence of its period, not presented). The
// user changes the lines' bases (Modificar) and presses Continuar, which
// determines the minimum again only when the taxable base differs from the
// one at the start; then the determined tax may be typed over, the
// deductions opened, the payment mode and date chosen, and the settlement
// confirmed. The panel never creates or deletes a declaration. Continuar
// writes all it stores as one (StepsTogether): a failure is reported once,
// keeps none of it and leaves the panel before Continuar.
//
// WFRM02REC, "Nueva Rectificativa DDJJ Mensual - Hecho Imponible", is the
// same panel on the next sequence of a period, which it creates before it
// shows itself; its upper cancel deletes that sequence again until
// Continuar. Where the two differ the rectifying flag says.

#include "declarations/settlement/settlementpanel.h"

class WFRM02 : public declarations::settlement::SettlementPanel {
    Q_OBJECT
public:
    WFRM02();
    static int16_t ZQObjDsp(zq::Currency& IbCuit, QString& IbRazon, int16_t& DJMAno, int16_t& DJMMes, int16_t& DJMSec,
                            QString& Nueva);

    // The base to compare at Continuar: the stored base at the start (of the
    // sequence before for a later sequence).
    zq::Currency baseAtStart, generalMinimum, unitsMinimum, flooredMinimum;
    QString pastDue;
    int16_t cuitDigit = 0;

    std::vector<Action> actions() const override;
    void ZQDspMnu(const QString& id) override;
    void ZQMoveMnu(int16_t code) override;
    void Zq_Enter_exec() override {}

    void modificar();
    void continuar();
    void minimoLeft();
    void confirm();

protected:
    WFRM02(const QString& name, bool rectifying);
    void startEvent() override;
    void beforeLoad() override;
    void perLine() override;
    void addToTotals(const QString& status, int16_t exemption, const zq::Currency& base) override;
    bool redRow(int16_t exemption, int16_t from, int16_t to) const override;
    bool afterDeductions() override;
    bool focusDateAfter(int) const override { return true; }
    QString dateTitle() const override;
    void paymentDateLeft() override;
    void paymentModeChosen(const QString& mode) override;
    void paymentModeLeft() override;
    void loadPictures() override;
    bool formKeyDown(int key, Qt::KeyboardModifiers modifiers) override;

    // The upper cancel (Btn_cancelx) and the lower one (Btn_cancel, Esc).
    virtual void cancelUpper();
    void cancelLower();

    // The start common to both: tooltips, the settlement area inactive, the height.
    void startCommon();
    bool interestStep();
    void showDays(bool on);
    void labelsByBalance();

    const bool rectifying_;
    QPushButton* btnRefresh_ = nullptr;

private:
    bool dueLooked_ = false;
};

class WFRM02REC : public WFRM02 {
    Q_OBJECT
public:
    WFRM02REC();
    static int16_t ZQObjDsp(zq::Currency& IbCuit, QString& IbRazon, int16_t& DJMAno, int16_t& DJMMes, int16_t& DJMSec,
                            QString& Nueva);

    bool created = false;  // this panel created the sequence it settles

protected:
    void startEvent() override;
    void cancelUpper() override;
};
