#pragma once
// "Modifica DDJJ Mensual - Hecho Imponible": the settlement of a declaration
// that exists already (the last sequence of its period, not presented). The
// user changes the lines' bases (Modificar) and presses Continuar, which
// determines the minimum again only when the taxable base differs from the
// one at the start; then the determined tax may be typed over, the
// deductions opened, the payment mode and date chosen, and the settlement
// confirmed. The panel never creates or deletes a declaration.

#include "declarations/settlement/settlementpanel.h"

class WFRM02 : public declarations::settlement::SettlementPanel {
    Q_OBJECT
public:
    WFRM02();
    static int16_t ZQObjDsp(zq::Currency& IbCuit, QString& IbRazon, int16_t& DJMAno, int16_t& DJMMes, int16_t& DJMSec,
                            QString& Nueva);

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
    void startEvent() override;
    void beforeLoad() override;
    void perLine() override;
    void addToTotals(const QString& status, int16_t exemption, const zq::Currency& base) override;
    bool redRow(int16_t exemption, int16_t from, int16_t to) const override;
    bool afterDeductions() override;
    bool focusDateAfter(int) const override { return true; }
    QString dateTitle() const override { return QStringLiteral("Frm02"); }
    void paymentDateLeft() override;
    void paymentModeChosen(const QString& mode) override;
    void formLoad() override;

private:
    bool interestStep();
    void showDays(bool on);
    void labelsByBalance();
    bool dueLooked_ = false;
    QPushButton* btnRefresh_ = nullptr;
};
