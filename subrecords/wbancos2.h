#pragma once
// The bank prompt, "Consulta de Entidades Bancarias": lists the agents of
// group "AR" (the banks) whose name holds the search text, in agent-code
// order and page by page, counts every matching bank, and hands the chosen
// bank's code back to its caller. Closed without choosing, it hands back
// the code it was given.

#include "runtime/db/database.h"
#include "runtime/forms/workpanel.h"

#include <QString>
#include <cstdint>

class QLabel;
class QLineEdit;
class QPushButton;

class WBANCOS2 : public zq::WorkPanel {
    Q_OBJECT
public:
    WBANCOS2();

    // frAV6Agagent: the bank's agent code; the chosen one after
    // "Seleccionar", the one passed in after any other way of closing.
    static int16_t ZQObjDsp(QString& frAV6Agagent);

    std::vector<Action> actions() const override;
    void ZQDspMnu(const QString& id) override;

    // The select event.
    void U11V1S2();

    QString searchText() const { return search_; }
    // The banks that match the search text, all of them (not only the lines loaded).
    int16_t banksFound() const { return count_; }
    QString result() const { return result_; }
    // The current line's agent code.
    QString currentAgent() const { return rowAgente_; }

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
    bool takeFilters() override;

private:
    bool listed();
    bool loadRow();

    QString passed_, result_;
    QString search_;
    int16_t count_ = 0;
    QString rowAgente_, rowGrupo_, rowNombre_;

    zq::TableRecordset rs_;
    QLineEdit *edtZQVAgnombre2_ = nullptr, *edtZQVCantidad_ = nullptr;
    QPushButton *btnSeleccionar_ = nullptr, *btnRefresh_ = nullptr, *btnCancel_ = nullptr;
    QLabel* background_ = nullptr;
};
