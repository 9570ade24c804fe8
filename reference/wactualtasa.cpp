#include "reference/wactualtasa.h"

#include "reference/imports.h"
#include "runtime/forms/appcontext.h"
#include "runtime/tempdb/tempdb.h"

#include <QResizeEvent>

using zq::twips;

WACTUALTASA::WACTUALTASA() : UpdatePanel(QStringLiteral("WACTUALTASA"), 8175, 3105) {
    setWindowTitle(QStringLiteral("Actualizar Tasas de Interés"));
    setWindowStyle({.border = zq::Border::Sizable});

    using namespace zq::fieldcode;
    using zq::gridColumn;
    using zq::kStripTwips;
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

    addStrip("Btn_actualizar", "Btn_cancel1", 2250, [this] { U11V592(); });
}

int16_t WACTUALTASA::ZQObjDsp() { return zq::FormSlot<WACTUALTASA>::open(); }

std::vector<zq::ZqForm::Action> WACTUALTASA::actions() const {
    return {{QStringLiteral("&Actualizar Tabla"), QStringLiteral("Actualizar")}};
}

void WACTUALTASA::formLoad() {
    UpdatePanel::formLoad();
    zq::SubfileGrid* view = grid().view;
    zq::setUpList(view);
    view->setColumnHidden(ColEstado, true);
    // The columns as wide as their captions and values, so that the whole
    // bracket shows in the panel's width.
    connect(grid().model, &zq::SubfileModel::rowsLoaded, view, [view] { view->resizeColumnsToContents(); });
}

void WACTUALTASA::resizeEvent(QResizeEvent* e) {
    UpdatePanel::resizeEvent(e);
    // The grid fills the left part, the button strip the right edge.
    grid().view->setGeometry(0, 0, std::max(0, width() - twips(zq::kStripTwips)), height());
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
        runImport(PIMPORTAINTERES_MOD::Execute);
        return 0;
    });
    // Whatever the import did (ran, was cancelled or stopped on a faulty
    // record), the grid shows what the table now holds.
    if (isLoaded()) reload();
}
