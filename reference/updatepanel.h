#pragma once
// The frame of the panels that update reference tables from the revenue
// office's files: they return to their caller at once and live beside it
// with the default menu, over the background picture, with the update
// button and the cancel button in the shaded strip along the right edge.
// The update runs from its button and from the menu's "Actualizar"; Cancel
// closes the panel.

#include "runtime/forms/panelparts.h"
#include "runtime/forms/workpanel.h"

#include <cstdint>
#include <functional>

class QLabel;
class QPushButton;

namespace reference {

class UpdatePanel : public zq::WorkPanel {
    Q_OBJECT
public:
    bool waits() const override { return false; }
    zq::MenuKind menuKind() const override { return zq::MenuKind::Default; }
    void ZQDspMnu(const QString& id) override;

protected:
    UpdatePanel(const QString& name, int widthTwips, int heightTwips);

    // Adds the strip, from the panel's constructor after the controls that
    // come before its buttons: the update button `updateName` at its top
    // runs `update`, the cancel button `cancelName` stands `cancelTwips` down.
    void addStrip(const char* updateName, const char* cancelName, int cancelTwips, std::function<void()> update);
    QPushButton* updateButton() const { return strip_.top; }
    QPushButton* cancelButton() const { return strip_.bottom; }
    // Runs one import of a reference file (its procedure's Execute),
    // redrawing meanwhile; what it hands back (the import ran, or it was
    // cancelled or could not open its file) is not used.
    void runImport(const std::function<void(int16_t&)>& import);

    void loadPictures() override;

private:
    QLabel* background_ = nullptr;
    zq::ButtonStrip strip_;
    std::function<void()> update_;
};

}  // namespace reference
