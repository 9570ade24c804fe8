#pragma once
// The ask dialog with which a report asks for its parameters: one row per
// parameter, a label and either a text box or a list of output devices
// ("SCR", "PRN", "FIL"). "OK" confirms; "Cancel", Esc or closing the window
// cancels.
//
// Control names per row i (from 0): "AskLabel(i)", "AskTBox(i)",
// "AskCombo(i)", and the hidden "LType(i)" and "LPic(i)"; the buttons
// "AskBtn(0)" ("OK") and "AskBtn(1)" ("Cancel").

#include "runtime/ui/uiservices.h"

#include <QDialog>
#include <QStringList>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;

namespace zq {

class AskDia2 : public QDialog {
    Q_OBJECT
public:
    explicit AskDia2(const AskRequest& request, QWidget* parent = nullptr);

    // Shows the dialog modally: the entered values (device codes for list
    // rows), or nullopt when cancelled.
    std::optional<QStringList> run();
    // The values as they stand: a list row's device code ("SCR" when no
    // choice is selected), a text row's text.
    QStringList values() const;

    static const QStringList& deviceCodes();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Row {
        AskRow spec;
        QLabel* label = nullptr;
        QLineEdit* box = nullptr;
        QComboBox* list = nullptr;
        bool capitals = false;
    };
    std::vector<Row> rows_;
};

}  // namespace zq
