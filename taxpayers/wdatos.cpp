/*
 * Runs the new-taxpayer panel. The constructor places the shared "Datos" page in one frame beside
 * a column of save, refresh and cancel buttons. ZQObjDsp moves the mode and the caller's CUIT in
 * and out through the form slot. startEvent reads the mode: 1 seeds defaults for a new taxpayer,
 * while 2 and 3 hide the save button and lock the CUIT the caller passed. The save reads the
 * screen, runs the shared checks and inserts with mode 0; only a written row opens the data panel
 * on the same CUIT, after which this panel closes.
 */
#include "taxpayers/wdatos.h"

#include "runtime/forms/panelparts.h"
#include "runtime/errors/handleerror.h"
#include "runtime/forms/appcontext.h"
#include "taxpayers/masterrecord.h"
#include "taxpayers/panelstyle.h"
#include "taxpayers/wdatos2.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace taxpayers {

WDATOS::WDATOS() : TaxpayerPanel(QStringLiteral("WDATOS"), 10380, 6300, DatosPage::Variant::NewTaxpayer) {
    setWindowTitle(QStringLiteral("Datos del Contribuyente"));
    setWindowStyle({.border = zq::Border::FixedSingle, .minButton = false, .maxButton = false, .icon = true});
    background_ = zq::addBackground(this, "bmp2");
    rect115_ = addShape(this, "Rect115", {3255, 90, 2760, 480}, "#c0c0c0", "#c0c0c0");
    frame_ = new QFrame(this);
    frame_->setObjectName(QStringLiteral("zqfrGrid1_1"));
    frame_->setGeometry(zq::pixelRect({120, 705, 9345, 5430}));
    // buildPage creates page_; formLoad, loadPictures, startEvent and the save all use page_ and
    // depend on this call having run.
    buildPage(frame_, rect115_, QStringLiteral("Rect7"));

    addShape(this, "Rect3", {9540, 690, 780, 5460}, "#c3c3c3", "#0000ff");
    grabo_ = zq::addButton(this, "Grabo", {9615, 765, 615, 615});
    refresh_ = zq::addButton(this, "Btn_refresh", {9615, 1455, 615, 615});
    cancel_ = zq::addButton(this, "Btn_cancel", {9615, 2145, 615, 615});
    // The buttons take focus only by clicking, never by Tab, so tabbing moves among the page's
    // fields alone.
    for (QPushButton* b : {grabo_, refresh_, cancel_}) b->setFocusPolicy(Qt::ClickFocus);
    onClick(grabo_, [this] { U15V033(); });
    onClick(refresh_, [this] { refreshMainLevel(); });
    onClick(cancel_, [this] { requestExit(); });
}

int16_t WDATOS::ZQObjDsp(int16_t& frAV37Xtipo, zq::Currency& frAV38Ibcuit) {
    // The first lambda fills the panel before it runs; the second copies the mode and CUIT back to
    // the caller's variables when it closes. After a save the mode comes back as 2.
    return zq::FormSlot<WDATOS>::open(
        [&](WDATOS* f) {
            f->Xtipo = frAV37Xtipo;
            f->callerCuit_ = frAV38Ibcuit;
        },
        [&](WDATOS* f) {
            frAV37Xtipo = f->Xtipo;
            frAV38Ibcuit = f->callerCuit_;
        });
}

std::vector<zq::ZqForm::Action> WDATOS::actions() const {
    return {{QStringLiteral("&Agregar"), QStringLiteral("Agregar")},
            {QStringLiteral("&Borrar"), QStringLiteral("Borrar")},
            {QStringLiteral("Grabar"), QStringLiteral("Grabar")},
            {QStringLiteral("..."), QStringLiteral("TraeLoc")},
            {QStringLiteral("Agrega"), QStringLiteral("AgregaH")}};
}

void WDATOS::ZQDspMnu(const QString& id) {
    if (id == u"Grabar") U15V033();
    else if (id == u"TraeLoc") searchLocality();
    else if (id == u"Agregar" || id == u"Borrar" || id == u"AgregaH") {
        // These only take the focused field and show the page again.
        screenRead();
        page_->show();
    } else {
        WorkPanel::ZQDspMnu(id);
    }
}

void WDATOS::formLoad() {
    WorkPanel::formLoad();
    page_->fillLists();
}

void WDATOS::loadPictures() {
    setPicture(grabo_, QStringLiteral(".\\Grabar.jpg"));
    setPicture(refresh_, QStringLiteral(".\\Refrescar1.jpg"));
    setPicture(page_->searchButton(), QStringLiteral(".\\Buscar4.jpg"));
    setPicture(cancel_, QStringLiteral(".\\Cancelar2.bmp"));
    zq::loadBackground(background_, this);
}

void WDATOS::startEvent() {
    grabo_->setToolTip(QStringLiteral("Grabar"));
    refresh_->setToolTip(QStringLiteral("Actualizar pantalla"));
    cancel_->setToolTip(QStringLiteral("Cancelar"));
    page_->showNoPersonType();
    // Mode 1 seeds fixed default codes and shows the save button. Modes 2 and 3 show the caller's
    // CUIT read-only with no save. Any other mode changes nothing before the page is shown.
    if (Xtipo == 1) {
        grabo_->setVisible(true);
        v_.IbCateg = QStringLiteral("A");
        v_.IbSiti = 2;
        v_.IbPers = 1;
        v_.CarCod = 1;
        v_.IbTipoDoc = 1;
        v_.IbFecCierre = 12;
    } else if (Xtipo == 2 || Xtipo == 3) {
        grabo_->setVisible(false);
        v_.IbCuit = callerCuit_;
        DatosPage::setLocked(page_->control(DatosPage::Cuit), true);
    }
    page_->show();
}

// Holds the CUIT last shown, so Zq_Enter_exec refreshes only when the typed CUIT differs from it.
void WDATOS::reloadPages() { shownCuit_ = v_.IbCuit; }

void WDATOS::Zq_Enter_exec() {
    screenRead();
    if (v_.IbCuit != shownCuit_) refreshMainLevel();
}

void WDATOS::U15V033() {
    screenRead();
    // When a check fails, nothing is written and the page is redrawn with what was typed.
    if (failsSaveChecks()) {
        info(QStringLiteral("No Graba!"));
        page_->show();
        return;
    }
    int16_t mode = 0;
    zq::InsertStatus status;
    zq::showErrors([&] {
        TaxpayerValues& v = v_;
        // Mode 0 asks the procedure to insert. Its status tells whether the CUIT already existed
        // (status 1) and whether a row was written.
        status = PGRABAMAE_MOD::Execute(mode, v.CarCod, v.IbCalle, v.IbCateg, v.IbCuit, v.IbDpto, v.IbEmp, v.IbFanta,
                                        v.IbFecCierre, v.IbFecInicio, v.IbFecInsc, v.IbFirNomb, v.IbLetra, v.IbMail,
                                        v.IbMop, v.IbNroDoc, v.IbOfic, v.IbPers, v.IbPiso, v.IbPuerta, v.IbRazon,
                                        v.IbReg, v.IbSiti, v.IbSuc, v.IbTipoDoc, v.LocCod, v.PJurCod, v.IbBarrio,
                                        v.IbCaracCuit, v.IbTel, v.IbTorre, v.IbLote, v.IbManz, v.CarCod2, v.IbSucesion);
    });
    if (status.status == 1) {
        // Another user stored this CUIT since it was checked: nothing was
        // written, and the data panel would show the other taxpayer.
        info(QStringLiteral("Ya esta cargado el CUIT"));
        page_->show();
        return;
    }
    if (!status.written) {
        // The error handler has told why; everything typed stays.
        page_->show();
        return;
    }
    // Mode 2 is both what the data panel receives and what ZQObjDsp hands back to the caller.
    // requestExit runs only after callForm has returned.
    Xtipo = 2;
    int16_t dataMode = Xtipo;
    zq::Currency cuit = v_.IbCuit;
    callForm([&] { return WDATOS2::ZQObjDsp(dataMode, cuit); });
    requestExit();
}

}  // namespace taxpayers
