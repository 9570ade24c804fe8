#pragma once
// The selection list of one taxpayer's bank accounts, "Lista de Selección
// IBCBU": the accounts of IBCBU narrowed by six filters (CBU, agent and
// mark patterns; account number, state and type at least a value), loaded
// page by page and sorted by column headings. "Confirmar" (after a pending
// reload), the record action 7 and a double click on the grid choose the
// current row's CBU; closed any other way, the list hands back the CBU it
// was given. It shows the default menu and toolbar.

#include "runtime/core/currency.h"
#include "runtime/db/database.h"
#include "runtime/forms/workpanel.h"

#include <QString>
#include <cstdint>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class WZQ00Z1 : public zq::WorkPanel {
    Q_OBJECT
public:
    WZQ00Z1();

    // IbCuit: the taxpayer, handed back unchanged. CBUNro: the chosen CBU
    // (empty when the list is empty); as passed when closed without a choice.
    static int16_t ZQObjDsp(zq::Currency& IbCuit, QString& CBUNro);

    zq::MenuKind menuKind() const override { return zq::MenuKind::Default; }
    // Code 4 reloads; code 7 chooses the current row.
    void ZQMoveMnu(int16_t code) override;
    // The grid's double click: the choice, without a reload.
    void Zq_Enter_exec() override;

    // "Confirmar": a pending reload first, then the choice.
    void confirm();
    // The choice.
    void U11V582();

    // The filter values.
    QString cbuFilter() const { return cbu_; }
    QString agentFilter() const { return agent_; }
    zq::Currency accountFilter() const { return account_; }
    int16_t stateFilter() const { return state_; }
    int16_t typeFilter() const { return type_; }
    QString markFilter() const { return mark_; }
    // The current row's CBU.
    QString currentCbu() const { return rowCbu_; }

protected:
    void formLoad() override;
    void openRecordsets() override;
    void closeRecordsets() override;
    void startEvent() override;
    void clearRowVariables() override;
    void readGridRow(int g, int row) override;
    void display() override;
    bool takeFilters() override;
    bool formKeyDown(int key, Qt::KeyboardModifiers modifiers) override;

private:
    bool atEnd() const;
    bool loadRow();
    void showState();

    // Arguments.
    zq::Currency cuit_;
    QString passed_, result_;
    // Filters.
    QString cbu_, agent_, mark_;
    zq::Currency account_;
    int16_t state_ = 0, type_ = 0;
    // Row variables.
    QString rowCbu_, rowAgente_, rowCp01_;
    zq::Currency rowCuenta_;
    int16_t rowEst_ = 0, rowCp02_ = 0;

    zq::TableRecordset rs_;
    QLineEdit *edtZQA15_ = nullptr, *edtZQVC149_ = nullptr, *edtZQVC115_ = nullptr, *edtZQVC283_ = nullptr,
              *edtZQVC285_ = nullptr, *edtZQVC315_ = nullptr;
    QCheckBox* chkZQVC284_ = nullptr;
    QPushButton *btnEnter_ = nullptr, *btnCancel_ = nullptr, *btnRefresh_ = nullptr, *btnHelp_ = nullptr;
};
