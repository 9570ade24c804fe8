#pragma once
// "Actualizar Tasas de Interés": the interest-rate brackets in bracket
// order, updated from the revenue office's interest-rate file. It returns
// to its caller at once, shows the default menu and stays open after an
// update, showing afterwards whatever the table then holds.

#include "reference/updatepanel.h"
#include "runtime/db/database.h"

#include <cstdint>

class WACTUALTASA : public reference::UpdatePanel {
    Q_OBJECT
public:
    WACTUALTASA();

    // Opens the panel and returns at once; while it is open a second call changes nothing.
    static int16_t ZQObjDsp();

    std::vector<Action> actions() const override;

    // The update: the interest-rate import, then the grid reloaded.
    void U11V592();

    enum Column { ColTramo, ColInicio, ColFin, ColTasa, ColRes, ColAno, ColEstado, ColumnCount };

protected:
    void formLoad() override;
    void openRecordsets() override;
    void closeRecordsets() override;
    void resizeEvent(QResizeEvent* e) override;

private:
    bool loadRow();

    zq::TableRecordset rates_;
};
