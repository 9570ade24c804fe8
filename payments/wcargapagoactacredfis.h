#pragma once
// "Carga Pago a Cuenta y Crédito Fiscal" from the main menu: the user
// picks a taxpayer, sees every monthly declaration of it with its
// payments on account, its tax credit and their sum, and opens the
// payments-and-credits panel for the declaration selected. The list is
// loaded again when that panel closes. The panel writes nothing.

#include "runtime/combo/zqdcjet.h"
#include "runtime/core/currency.h"
#include "runtime/db/database.h"
#include "runtime/forms/workpanel.h"

#include <QString>
#include <cstdint>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class WCARGAPAGOACTACREDFIS : public zq::WorkPanel {
    Q_OBJECT
public:
    WCARGAPAGOACTACREDFIS();

    static int16_t ZQObjDsp();

    // The chosen taxpayer and its name.
    zq::Currency IbCuit;
    QString IbRazon;
    // The selected declaration and the page the payments panel opens on.
    int16_t DJMMes = 0, DJMAno = 0, DJMSec = 0, Pagina = 1;
    // The grid's current row.
    int16_t rowMes = 0, rowAno = 0, rowSec = 0;

    std::vector<Action> actions() const override;
    void ZQDspMnu(const QString& id) override;
    // Reloads only when the chosen taxpayer is not the one last loaded.
    void Zq_Enter_exec() override;
    // The add action (Btn_agregar, "Cargar").
    void U11V4P2();
    // Picks the taxpayer in the list as a person does.
    void chooseTaxpayer(const zq::Currency& cuit);

protected:
    void formLoad() override;
    void openRecordsets() override;
    void closeRecordsets() override;
    void startEvent() override;
    void beforeLoad() override;
    void clearRowVariables() override;
    void readGridRow(int g, int row) override;
    void rowSelected(int g) override;
    void display() override;
    void loadPictures() override;

private:
    // The user picked a taxpayer in the list.
    void taxpayerChanged();
    bool loadRow();

    zq::TableRecordset rsDecl_;
    ZQDCJET names_;
    QComboBox* dynZQVIbcuit_ = nullptr;
    QLineEdit* edtZQVIbcuit2_ = nullptr;
    QPushButton *btnAgregar_ = nullptr, *btnCancel_ = nullptr;
    QLabel* background_ = nullptr;
    zq::Currency loadedCuit_;
};
