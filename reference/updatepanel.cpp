/*
 * Implements the strip of the reference update panels. The update action is kept in update_, and
 * both its button and the "Actualizar" menu entry run it. An import runs with a batch form owned
 * by the panel for its duration.
 */
#include "reference/updatepanel.h"

#include "runtime/forms/batchrun.h"

#include <QLabel>
#include <QPushButton>

namespace reference {

UpdatePanel::UpdatePanel(const QString& name, int widthTwips, int heightTwips)
    : WorkPanel(name, widthTwips, heightTwips) {
    background_ = addBackground(this);
}

void UpdatePanel::addStrip(const char* updateName, const char* cancelName, int cancelTwips,
                           std::function<void()> update) {
    // update_ is stored before the click handlers are attached, and the handlers call it through
    // this.
    update_ = std::move(update);
    strip_ = addButtonStrip(this, updateName, cancelName, cancelTwips);
    onClick(strip_.top, [this] { update_(); });
    onClick(strip_.bottom, [this] { requestExit(); });
}

void UpdatePanel::runImport(const std::function<void(int16_t&)>& import) {
    // owner lives only for this call, so the batch form covers exactly one import.
    zq::BatchForm owner(this);
    runProcedureRedrawing([&] {
        // The import's result flag is received here and dropped.
        int16_t outFlag = 0;
        import(outFlag);
    });
}

void UpdatePanel::ZQDspMnu(const QString& id) {
    // Before addStrip has run there is no update_, and "Actualizar" falls through to the default
    // menu handling.
    if (id == u"Actualizar" && update_) update_();
    else WorkPanel::ZQDspMnu(id);
}

void UpdatePanel::loadPictures() {
    setPicture(strip_.top, QStringLiteral(".\\Importar.jpg"));
    setPicture(strip_.bottom, QStringLiteral(".\\Cancelar2.bmp"));
    zq::loadBackground(background_, this);
}

}  // namespace reference
