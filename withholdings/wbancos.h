#pragma once
// The bank-account prompt, "Consulta de Entidades Bancarias": lists bank
// accounts of IBCBU with their bank's name and account type, narrowed by a
// search text on the bank's name and, unless "Cuentas Activas" is cleared,
// to the active accounts. Mode 0 lists one taxpayer's accounts, mode 1 the
// accounts of every taxpayer whose bank is of group "AR", any other mode
// nothing. "Seleccionar" hands the current row's CBU back; closed any
// other way, the prompt hands back the CBU it was given.

#include "runtime/core/currency.h"
#include "runtime/db/database.h"
#include "subrecords/bankprompt.h"

#include <QHash>
#include <QString>
#include <cstdint>
#include <utility>

class QCheckBox;

class WBANCOS : public subrecords::BankPrompt {
    Q_OBJECT
public:
    WBANCOS();

    // frAV10Ibcuit: the taxpayer (mode 0), handed back unchanged.
    // frAV9Cbunro: the CBU chosen with "Seleccionar" (empty when the list
    // is empty); as passed after any other way of closing.
    // frAV8Xaviso2: the mode, handed back unchanged.
    static int16_t ZQObjDsp(zq::Currency& frAV10Ibcuit, QString& frAV9Cbunro, int16_t& frAV8Xaviso2);

    // The select event.
    void U11V102();

    bool onlyActive() const { return cbuest_ != 0; }
    // The accounts listed by the last reload, all of them (not only the lines loaded).
    int32_t accountsFound() const { return count_; }
    // The current row's CBU.
    QString currentCbu() const { return rowCbu_; }

protected:
    void formLoad() override;
    void openRecordsets() override;
    void closeRecordsets() override;
    void startEvent() override;
    void beforeLoad() override;
    void clearRowVariables() override;
    void readGridRow(int g, int row) override;
    void display() override;
    bool takeFilters() override;

private:
    struct Bank {
        QString name, group;
    };
    // The walk over IBCBU the mode asks for.
    bool moveFirst();
    bool atEnd() const;
    // Whether the current IBCBU row is listed; its bank and type looked up.
    bool listed(Bank& bank, QString& typeDesc);
    bool loadRow();
    Bank bankOf(const QString& agent);
    QString typeOf(int16_t type);

    // Arguments (the CBU passed in the base).
    zq::Currency cuit_;
    int16_t mode_ = 0;
    // The filter of active accounts (the search and the counter in the base).
    int16_t cbuest_ = 1;
    // Row variables.
    QString rowAgente_, rowGrupo_, rowNombre_, rowTipoDesc_, rowCbu_;
    zq::Currency rowCuenta_, rowCuit_;
    int16_t rowTipo_ = 0, rowEst_ = 0;

    zq::TableRecordset agents_, types_;
    // Lookups of one reload: a bank or type is read once per reload.
    QHash<QString, Bank> banks_;
    QHash<int16_t, QString> typeNames_;

    QCheckBox* chkZQVCbuest_ = nullptr;
};
