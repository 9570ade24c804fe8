#pragma once
// The frame of the bank prompts, "Consulta de Entidades Bancarias": the
// search box on the bank's name over a list, the count of every listed row
// below it (a box that may be typed into and is set anew by each reload), and
// the "Seleccionar", refresh and cancel buttons at the right edge, the first
// also the menu action "Seleccionar". The prompt hands back `result_`, which
// starts as the value passed in (`passed_`) and changes only on a choice.

#include "runtime/db/database.h"
#include "runtime/forms/workpanel.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;

namespace subrecords {

class BankPrompt : public zq::WorkPanel {
    Q_OBJECT
public:
    std::vector<Action> actions() const override;
    void ZQDspMnu(const QString& id) override;

    QString searchText() const { return search_; }

protected:
    // Titled, over the background, with the "Buscar" row; the kind's own
    // controls and list follow, then addCountAndButtons.
    BankPrompt(const QString& name, int widthTwips, int heightTwips);
    // "Cantidad encontradas" with the count box `countBox` whose top is at
    // `countTopTwips`, and the buttons at `buttonsLeftTwips`; "Seleccionar"
    // (tool tip `selectTip`) and its menu action run `select`.
    void addCountAndButtons(const QString& countBox, int countTopTwips, int buttonsLeftTwips, const QString& selectTip,
                            std::function<void()> select);

    // The list set up; the kind sizes its columns after.
    void formLoad() override;
    void loadPictures() override;
    // The search and count boxes enabled, then shown.
    void startEvent() override;
    // The search text and the count shown.
    void display() override;
    // The count as typed, shown again in its picture; nothing to reload.
    bool takeFilters() override;
    void takeTypedCount();

    QString passed_, result_;
    QString search_;
    int32_t count_ = 0;
    zq::TableRecordset rs_;

private:
    std::function<void()> select_;
    QLineEdit *edtZQVAgnombre2_ = nullptr, *countBox_ = nullptr;
    QPushButton *btnSeleccionar_ = nullptr, *btnRefresh_ = nullptr, *btnCancel_ = nullptr;
    QLabel* background_ = nullptr;
};

}  // namespace subrecords
