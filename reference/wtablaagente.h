#pragma once
// The withholding-agents panel, "Consulta de Agentes": lists the agents of
// AGENTES found by CUIT or by part of the name, narrowed by group and to
// the agents still active, counts them, hands the chosen agent's code back
// to its caller, and replaces the table from the revenue office's agents
// file (import, then activation).
//
// Opened from the main menu for consultation (kind 0, every group, the
// group list open) and as the agent prompt of the withholding forms (kind
// 1, group 1 retentions or 2 perceptions, the group list locked).

#include "runtime/combo/zqdcjet.h"
#include "runtime/core/currency.h"
#include "runtime/db/database.h"
#include "runtime/forms/workpanel.h"

#include <QString>
#include <cstdint>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class WTABLAAGENTE : public zq::WorkPanel {
    Q_OBJECT
public:
    WTABLAAGENTE();

    // frAV10Agagen: the code chosen with "Seleccionar"; unchanged when the
    // panel is closed any other way. frAV9Xtipo: 0 consultation (no select
    // button), any other value selection. frAV12Xgrupo: the group shown
    // first, 0 "Todos", 1 "Retenciones", 2 "Percepciones", 3
    // "Bancarización"; 1 to 3 lock the group list. The last two come back
    // unchanged.
    static int16_t ZQObjDsp(QString& frAV10Agagen, int16_t& frAV9Xtipo, int16_t& frAV12Xgrupo);

    std::vector<Action> actions() const override;
    void ZQDspMnu(const QString& id) override;

    // The user events: select, update from the agents file.
    void U11V0S2();
    void U12V0S2();

    // The filter state and the counter.
    int16_t searchKind() const { return kind_; }
    zq::Currency searchCuit() const { return cuit_; }
    QString searchName() const { return name_; }
    int16_t group() const { return group_; }
    QString groupCode() const { return groupCode_; }
    bool onlyActive() const { return active_ != 0; }
    // The agents listed; counted past 32767.
    int32_t agentsFound() const { return count_; }

protected:
    void formLoad() override;
    void loadPictures() override;
    void openRecordsets() override;
    void closeRecordsets() override;
    void startEvent() override;
    void beforeLoad() override;
    void clearRowVariables() override;
    void readGridRow(int g, int row) override;
    void display() override;
    void showCounters() override;
    bool takeFilters() override;

private:
    bool loadRow();
    void takeFocusedAndRow();
    // Shows the search box of the current kind.
    void U15V0S2();
    // The group and, for retentions and perceptions, its code in the table.
    void setGroup(int16_t group);
    void groupPicked();

    // Arguments.
    QString passed_, result_;
    int16_t tipo_ = 0, grupoArg_ = 0;
    // Filters and the counter.
    int16_t kind_ = 1, group_ = 0, active_ = 1;
    zq::Currency cuit_;
    QString name_, groupCode_;
    int32_t count_ = 0;
    // Row variables.
    QString rowAgente_, rowNombre_, rowGrupo_;
    zq::Currency rowCuit_;
    zq::Date rowFecIni_, rowFecFin_;

    zq::TableRecordset rs_;
    ZQDCJET groups_;
    QFrame* pnlOptions_ = nullptr;
    QRadioButton *optCuit_ = nullptr, *optName_ = nullptr;
    QLineEdit *edtZQVAgcuit_ = nullptr, *edtZQVAgnombre_ = nullptr, *edtZQVCantidad_ = nullptr;
    QCheckBox* chkZQVActivos_ = nullptr;
    QComboBox* cmbZQVXgrupo_ = nullptr;
    QPushButton *btnSelec_ = nullptr, *btnActualizar_ = nullptr, *btnRefresh_ = nullptr, *btnCancel_ = nullptr;
    QLabel* background_ = nullptr;
};
