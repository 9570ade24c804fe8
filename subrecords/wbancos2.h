#pragma once
// The bank prompt, "Consulta de Entidades Bancarias": lists the agents of
// group "AR" (the banks) whose name holds the search text, in agent-code
// order and page by page, counts every matching bank, and hands the chosen
// bank's code back to its caller. Closed without choosing, it hands back
// the code it was given.

#include "subrecords/bankprompt.h"

#include <QString>
#include <cstdint>

class WBANCOS2 : public subrecords::BankPrompt {
    Q_OBJECT
public:
    WBANCOS2();

    // frAV6Agagent: the bank's agent code; the chosen one after
    // "Seleccionar", the one passed in after any other way of closing.
    static int16_t ZQObjDsp(QString& frAV6Agagent);

    // The select event.
    void U11V1S2();

    // The banks that match the search text, all of them (not only the lines loaded).
    int16_t banksFound() const { return static_cast<int16_t>(count_); }
    QString result() const { return result_; }
    // The current line's agent code.
    QString currentAgent() const { return rowAgente_; }

protected:
    void formLoad() override;
    void openRecordsets() override;
    void closeRecordsets() override;
    void beforeLoad() override;
    void clearRowVariables() override;
    void readGridRow(int g, int row) override;

private:
    bool listed();
    bool loadRow();

    QString rowAgente_, rowGrupo_, rowNombre_;
};
