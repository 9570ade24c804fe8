#pragma once
// "Actualizar Tasas de Interés": the interest-rate brackets in bracket
// order, updated from the revenue office's interest-rate file. It returns
// to its caller at once, shows the default menu and stays open after an
// update, showing afterwards whatever the table then holds.

#include "runtime/db/database.h"
#include "runtime/forms/workpanel.h"

#include <cstdint>

class QFrame;
class QLabel;
class QPushButton;

class WACTUALTASA : public zq::WorkPanel {
    Q_OBJECT
public:
    WACTUALTASA();

    // Opens the panel and returns at once; while it is open a second call changes nothing.
    static int16_t ZQObjDsp();

    bool waits() const override { return false; }
    zq::MenuKind menuKind() const override { return zq::MenuKind::Default; }
    std::vector<Action> actions() const override;
    void ZQDspMnu(const QString& id) override;

    // The update: the interest-rate import, then the grid reloaded.
    void U11V592();

    enum Column { ColTramo, ColInicio, ColFin, ColTasa, ColRes, ColAno, ColEstado, ColumnCount };

protected:
    void formLoad() override;
    void loadPictures() override;
    void openRecordsets() override;
    void closeRecordsets() override;
    bool formKeyDown(int key, Qt::KeyboardModifiers modifiers) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    bool loadRow();

    zq::TableRecordset rates_;
    QLabel* background_ = nullptr;
    QFrame* strip_ = nullptr;
    QPushButton* update_ = nullptr;
    QPushButton* cancel_ = nullptr;
};
