#pragma once
// The withholding load panel: the declarations of one taxpayer with their
// five deduction totals, and the actions on the declaration of the current
// row (new period, modify, new sequence, delete, print, import). The panel
// writes nothing itself: every change is made by the procedures and forms
// it calls, and the grid is reloaded from its first page after each action.
//
// The row's key is read from the grid model's typed values, so sequences of
// 10 and more act on themselves. With an empty grid the row actions say
// "No hay DDJJ seleccionada" and do nothing; "Borrar" runs the register's
// deletion dialogue (questions, one transaction, the message only after a
// real deletion).

#include "declarations/register/procedures.h"
#include "runtime/combo/keyedlistmodel.h"
#include "runtime/core/currency.h"
#include "runtime/core/serialdate.h"
#include "runtime/db/database.h"
#include "runtime/forms/workpanel.h"

#include <QString>
#include <cstdint>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

class WCARGARETPERBAN : public zq::WorkPanel {
    Q_OBJECT
public:
    // Grid columns, in subfile order.
    enum Column { ColMes, ColAno, ColSec, ColDesg, ColReten, ColPercep, ColBanca, ColSAnt, ColTotal, ColCuit, ColumnCount };

    WCARGARETPERBAN();
    ~WCARGARETPERBAN() override;
    static int16_t ZQObjDsp();

    std::vector<Action> actions() const override;
    void ZQDspMnu(const QString& id) override;

    // The six actions.
    void U11V0K2();  // "Nueva Carga"
    void U12V0K2();  // "Nueva Secuencia"
    void U13V0K2();  // "Modificar"
    void U14V0K2();  // "Borrar"
    void U15V0K2();  // "Imprimir"
    void U16V0K2();  // "Importar"

    // State, as shown.
    zq::Currency selectedCuit() const { return cuit_; }
    QString taxpayerName() const { return razon_; }
    int16_t category() const { return category_; }
    bool hasRow() const { return hasRow_; }
    declarations::reg::DeclarationKey rowKey() const { return row_; }
    QComboBox* combo() const { return combo_; }
    const zq::KeyedListModel* taxpayers() const { return names_; }

protected:
    void formLoad() override;
    void loadPictures() override;
    void openRecordsets() override;
    void closeRecordsets() override;
    void startEvent() override;
    void clearRowVariables() override;
    void readGridRow(int g, int row) override;
    void display() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool loadRow();
    void readCombo();
    void taxpayerChanged();  // U20V0K2
    // Every action: the combo and the current row read first, errors
    // reported through the error handler.
    void action(const std::function<void()>& body);
    // "Seleccione Contribuyente" without a taxpayer (nothing reloaded).
    bool taxpayerChosen();
    // "No hay DDJJ seleccionada" without a current row.
    bool rowChosen();
    void openForm(const QString& form, std::vector<zq::Value> args);

    zq::Currency cuit_, cuitShown_;
    QString razon_;
    int16_t category_ = 0;
    zq::Date dueDate_;
    declarations::reg::DeclarationKey row_;
    bool hasRow_ = false;
    bool comboFocused_ = false;

    zq::TableRecordset ibdjmae_;
    zq::KeyedListModel* names_ = nullptr;
    QLabel* background_ = nullptr;
    std::vector<QFrame*> shapes_;
    QComboBox* combo_ = nullptr;
    QLineEdit* cuitBox_ = nullptr;
    QPushButton *nuevo_ = nullptr, *secuencia_ = nullptr, *modificar_ = nullptr, *borrar_ = nullptr,
                *imprimir_ = nullptr, *importar_ = nullptr, *cancel_ = nullptr;
};
