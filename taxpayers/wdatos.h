#pragma once
// The new-taxpayer panel, "Datos del Contribuyente": the "Datos" page alone
// with a column of save, refresh and cancel buttons. A save that passes its
// checks inserts the taxpayer and opens the data panel on the CUIT typed;
// when that one closes, this panel closes too and hands back mode 2.

#include "taxpayers/taxpayerpanel.h"

class QFrame;
class QLabel;
class QPushButton;

namespace taxpayers {

class WDATOS : public TaxpayerPanel {
    Q_OBJECT
public:
    WDATOS();

    // frAV37Xtipo: the mode (1 new taxpayer; 2 and 3 show the CUIT passed,
    // locked, without saving); handed back as 2 after a save. frAV38Ibcuit:
    // the caller's CUIT, handed back unchanged.
    static int16_t ZQObjDsp(int16_t& frAV37Xtipo, zq::Currency& frAV38Ibcuit);

    std::vector<Action> actions() const override;
    void ZQDspMnu(const QString& id) override;
    // The enter action: the focused field is read; a CUIT changed since the
    // last refresh shows the page again.
    void Zq_Enter_exec() override;

    // The save (Grabo).
    void U15V033();

    zq::Currency callerCuit() const { return callerCuit_; }

protected:
    void formLoad() override;
    void loadPictures() override;
    void startEvent() override;
    void reloadPages() override;

private:
    zq::Currency callerCuit_;
    zq::Currency shownCuit_;
    QFrame* rect115_ = nullptr;
    QFrame* frame_ = nullptr;
    QPushButton* grabo_ = nullptr;
    QPushButton* refresh_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QLabel* background_ = nullptr;
};

// A grey box (back colour &H00C0C0C0&) and the shaded frame of a button column.
QFrame* addGreyBox(QWidget* parent, const char* name, const QRect& twipsGeometry);
QFrame* addButtonColumn(QWidget* parent, const char* name, const QRect& twipsGeometry);

}  // namespace taxpayers
