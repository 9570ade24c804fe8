#pragma once
// The due-dates panel, "Vencimientos": lists the due dates of FECVENCI of
// one category, filtered by CUIT digit, year, month and due date (each a
// ">=" test of its own); adds due dates and changes the due date of the
// listed row through the due-date entry (TFECVENCI); and replaces the
// table from the revenue office's due-dates file (import, then activation).

#include "runtime/combo/zqdcjet.h"
#include "runtime/db/database.h"
#include "runtime/forms/workpanel.h"

#include <QString>
#include <cstdint>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class WVENCIMIENTOS : public zq::WorkPanel {
    Q_OBJECT
public:
    WVENCIMIENTOS();

    static int16_t ZQObjDsp();

    std::vector<Action> actions() const override;
    void ZQDspMnu(const QString& id) override;

    // The user events: new due date, modify the current row's due date,
    // update from the due-dates file.
    void U11V242();
    void U12V242();
    void U13V242();

    // The filter state.
    int16_t category() const { return cat_; }
    int16_t digit() const { return dig_; }
    int16_t year() const { return ano_; }
    int16_t month() const { return mes_; }
    zq::Date dueDate() const { return ven_; }

protected:
    void formLoad() override;
    void loadPictures() override;
    void openRecordsets() override;
    void closeRecordsets() override;
    void startEvent() override;
    void clearRowVariables() override;
    void readGridRow(int g, int row) override;
    void display() override;
    bool takeFilters() override;

private:
    bool atEnd() const;
    bool loadRow();
    // Reads the focused filter control and the grid's current row (before each action).
    void takeFocusedAndRow();
    // Opens the due-date entry in `mode` on the key of the filters, then reloads.
    void callEntry(const QString& mode);
    bool takeDueDate();

    // Filters.
    int16_t cat_ = 1, dig_ = 0, ano_ = 0, mes_ = 0;
    zq::Date ven_;
    // Row variables.
    int16_t rowCat_ = 0, rowDig_ = 0, rowAno_ = 0, rowMes_ = 0;
    zq::Date rowVen_;

    zq::TableRecordset rs_;
    ZQDCJET categories_;       // the category filter
    ZQDCJET categoryColumn_;   // texts of the grid's category column
    QComboBox* cmbZQVFeccat_ = nullptr;
    QLineEdit *edtZQVFecdig_ = nullptr, *edtZQVFecpano_ = nullptr, *edtZQVFecpmes_ = nullptr,
              *edtZQVFecven_ = nullptr;
    QPushButton *btnNuevo_ = nullptr, *btnModificar_ = nullptr, *btnActualizar_ = nullptr, *btnRefresh_ = nullptr,
                *btnCancel_ = nullptr;
    QLabel* background_ = nullptr;
};
