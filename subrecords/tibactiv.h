#pragma once
// The activity entry, "Actividades del Contribuyente": one activity of a
// taxpayer (an IBACTIV row keyed by the taxpayer's CUIT and the activity's
// number, which the caller gives): its type, its code in the nomenclature,
// its start and end dates and whether it is exempt by a resolution, with
// the resolution and the months and years of the exemption. After every
// write the special units of the code are added (and fixed for three
// codes), and the form closes.

#include "runtime/combo/zqdcjet.h"
#include "runtime/core/currency.h"
#include "runtime/core/serialdate.h"
#include "runtime/forms/transaction.h"

#include <QString>
#include <array>
#include <cstdint>

class QLabel;
class QLineEdit;
class QComboBox;
class QPlainTextEdit;
class QPushButton;

class TIBACTIV : public zq::TransactionForm {
    Q_OBJECT
public:
    TIBACTIV();

    // frZq_mode "INS" or "UPD" ("DLT" and "DSP" are taken too), the
    // taxpayer, the activity's number and the default type: in insert mode
    // it becomes 1 for activity 1 and 2 for any other, and is handed back so.
    static int16_t ZQObjDsp(QString& frZq_mode, zq::Currency& frAV8Ibcuit, int16_t& frAV7Ibactiv, int16_t& frAV10Ibacti);

    std::vector<Action> actions() const override;
    void ZQDspMnu(const QString& id) override;

    // The nomenclature search of the zoom button and "BActividad".
    void U110I2();

    // Arguments.
    zq::Currency frAV8Ibcuit;
    int16_t frAV7Ibactiv = 0, frAV10Ibacti = 0;
    // The fields.
    zq::Currency IbCuit;
    int16_t IbActivNro = 0, IbActivTipo = 0, IbActivExen = 0, IbActivEResAno = 0, IbActivEDesMes = 0,
            IbActivEDesAno = 0, IbActivEHasMes = 0, IbActivEHasAno = 0;
    int32_t ActCod = 0, IbActivEResNro = 0;
    zq::Date IbActivFecIni, IbActivFecFin;
    // The nomenclature values of the code, and the taxpayer's start.
    QString ActDes;
    zq::Currency ActAlic12, ActAlic17;
    zq::Date IbFecInicio;

protected:
    void startEvent() override;
    void setStartValues() override;
    void screenLoaded() override;
    void blankExtra() override;
    void afterWrite() override;
    void loadPictures() override;
    void openTables() override;

private:
    bool checkKey();
    bool checkCode();
    bool checkStart();
    bool checkEnd();
    bool checkExemption();
    bool checkExemptionDetail(int field);
    void lockExemption(bool locked);
    void readCode();
    void chooseCode();

    ZQDCJET types_, exemptions_;
    // The exemption as last shown: turning it from "Gravada" into "Exenta"
    // sets the months to 1.
    int16_t exemptionShown_ = 0;
    QComboBox *cmbZQA17_ = nullptr, *cmbZQA132_ = nullptr;
    QLineEdit *edtZQA5_ = nullptr, *edtZQA274_ = nullptr, *edtZQA332_ = nullptr, *edtZQA18_ = nullptr,
              *edtZQA19_ = nullptr;
    std::array<QLineEdit*, 6> exemptionBoxes_{};
    QPlainTextEdit* edtZQA6_ = nullptr;
    QLabel *lbl28_ = nullptr, *lbl29_ = nullptr;
    QPushButton *btnZoom_ = nullptr, *btnEnter_ = nullptr, *btnCancel_ = nullptr;
    QLabel* background_ = nullptr;
};
