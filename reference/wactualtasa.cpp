#include "reference/wactualtasa.h"

#include "reference/imports.h"
#include "reference/panelparts.h"
#include "runtime/forms/appcontext.h"
#include "runtime/tempdb/tempdb.h"

#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>

using zq::twips;

namespace {

// The import of the interest-rate file; what it hands back (the import ran,
// or it was cancelled or could not open its file) is not used.
void importRates() {
    int16_t outFlag = 0;
    PIMPORTAINTERES_MOD::Execute(outFlag);
}

}  // namespace

WACTUALTASA::WACTUALTASA() : WorkPanel(QStringLiteral("WACTUALTASA"), 8175, 3105) {
    setWindowTitle(QStringLiteral("Actualizar Tasas de Interés"));
    background_ = reference::addBackground(this);

    using namespace zq::fieldcode;
    using reference::gridColumn;
    using reference::kStripTwips;
    const QString datePicture = QStringLiteral("dd/mm/yyyy");
    addGrid(QStringLiteral("ctrS3gs"), {0, 0, 8175 - kStripTwips, 3105},
            {gridColumn("TaTramo", Integer, 0, QStringLiteral("Línea"), QStringLiteral("#0;-0"), 2),
             gridColumn("TaFTramoI", Date, 0, QStringLiteral("Fecha Inicial"), datePicture, 10),
             gridColumn("TaFTramoF", Date, 0, QStringLiteral("Fecha Final"), datePicture, 10),
             gridColumn("TaTasa", Currency, 0, QStringLiteral("Tasa Mensual"), QStringLiteral("##0.00;-#0.00"), 6),
             gridColumn("TaRes", Long, 0, QStringLiteral("Nro Resol. Gral"), QStringLiteral("#####0;-####0"), 6),
             gridColumn("TaRAno", Integer, 0, QStringLiteral("Año"), QStringLiteral("###0;-##0"), 4),
             gridColumn("TaEstado", Text, 1, QStringLiteral("Estado del registro A=Activo - B=Baja"), {}, 1)},
            false,
            {[this] {
                 rates_.moveFirst();
                 return !rates_.eof();
             },
             [this] { return rates_.eof(); }, [this] { return loadRow(); }, [this] { rates_.moveNext(); }});

    reference::ButtonStrip strip = reference::addButtonStrip(this, "Btn_actualizar", "Btn_cancel1", 2250);
    strip_ = strip.frame;
    update_ = strip.top;
    cancel_ = strip.bottom;
    onClick(update_, [this] { U11V592(); });
    onClick(cancel_, [this] { requestExit(); });
}

int16_t WACTUALTASA::ZQObjDsp() { return zq::FormSlot<WACTUALTASA>::open(); }

std::vector<zq::ZqForm::Action> WACTUALTASA::actions() const {
    return {{QStringLiteral("&Actualizar Tabla"), QStringLiteral("Actualizar")}};
}

void WACTUALTASA::ZQDspMnu(const QString& id) {
    if (id == u"Actualizar") U11V592();
    else WorkPanel::ZQDspMnu(id);
}

void WACTUALTASA::formLoad() {
    WorkPanel::formLoad();
    zq::SubfileGrid* view = grid().view;
    reference::setUpList(view);
    view->setColumnHidden(ColEstado, true);
    // The columns as wide as their captions and values, so that the whole
    // bracket shows in the panel's width.
    connect(grid().model, &zq::SubfileModel::rowsLoaded, view, [view] { view->resizeColumnsToContents(); });
}

void WACTUALTASA::loadPictures() {
    setPicture(update_, QStringLiteral(".\\Importar.jpg"));
    setPicture(cancel_, QStringLiteral(".\\Cancelar2.bmp"));
    reference::loadBackground(background_, this);
}

void WACTUALTASA::resizeEvent(QResizeEvent* e) {
    WorkPanel::resizeEvent(e);
    // The grid fills the left part, the button strip the right edge.
    background_->setGeometry(rect());
    grid().view->setGeometry(0, 0, std::max(0, width() - twips(reference::kStripTwips)), height());
    reference::placeStrip(strip_, this);
}

void WACTUALTASA::openRecordsets() { openListed(rates_, QStringLiteral("IBTASAS"), QStringLiteral("IIBTASAS")); }

void WACTUALTASA::closeRecordsets() { rates_.close(); }

bool WACTUALTASA::loadRow() {
    grid().model->subfile().append({rates_.integer("TaTramo"), rates_.date("TaFTramoI"), rates_.date("TaFTramoF"),
                                    rates_.currency("TaTasa"), rates_.longValue("TaRes"), rates_.integer("TaRAno"),
                                    rates_.text("TaEstado")});
    return true;
}

void WACTUALTASA::U11V592() {
    // The panel refuses to close while the import runs.
    callForm([this] {
        runProcedureRedrawing(importRates);
        return 0;
    });
    // Whatever the import did (ran, was cancelled or stopped on a faulty
    // record), the grid shows what the table now holds.
    if (isLoaded()) reload();
}

bool WACTUALTASA::formKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    if (key == Qt::Key_Escape) {
        requestExit();
        return true;
    }
    return WorkPanel::formKeyDown(key, modifiers);
}
