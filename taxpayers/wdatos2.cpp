/*
 * Runs the taxpayer data panel: a tab bar of five captions switches a stack of five frames, the
 * first holding the shared "Datos" page and the rest the activities, units, partners and
 * bank-account grids. ZQObjDsp passes the mode and CUIT in and back out. In mode 2, startEvent
 * loads the stored taxpayer through PTRAEMAE_MOD together with its locality; in mode 1 it seeds
 * defaults. Menu ids dispatch to the U..V0I2 actions, and the update button runs U22V0I2, which
 * checks activities and partners before rewriting the master row with mode 1 and closing. On
 * unload, U42V0I2 repeats the activity and partner checks, as notices only.
 */
#include "taxpayers/wdatos2.h"

#include "reference/localities.h"
#include "runtime/forms/panelparts.h"
#include "runtime/data/procframe.h"
#include "runtime/errors/handleerror.h"
#include "runtime/format/format.h"
#include "runtime/forms/appcontext.h"
#include "runtime/forms/helpers.h"
#include "runtime/forms/transaction_text.h"
#include "runtime/ui/uiservices.h"
#include "subrecords/activities.h"
#include "subrecords/minimums.h"
#include "subrecords/partners.h"
#include "taxpayers/checks/cuitchecks.h"
#include "taxpayers/masterrecord.h"
#include "taxpayers/panelstyle.h"
#include "taxpayers/wdatos.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>

namespace taxpayers {

using zq::txtext::rtrim;

namespace {

struct TabSpec {
    const char* caption;
};
// The captions are listed in the order of the frames in the stack; tab i carries tag i+1.
const TabSpec kTabs[] = {{"Datos"}, {"Actividades"}, {"Habitaciones y/o Plazas"}, {"Socios"}, {"Nro. CBU"}};

// Reads the stored locality of a code: its postal code, name and province.
bool readLocality(int16_t code, QString& pos, QString& des, int16_t& prov) {
    zq::ProcedureEnd end;
    zq::TableRecordset rs = zq::openForReading(QStringLiteral("LOCALIDAD"), QStringLiteral("ILOCALIDAD"));
    // Seeks an equal code on the locality index; when nothing matches, the outputs are left
    // untouched and false is returned.
    if (!rs.seek(zq::Seek::Eq, {zq::Value(code)})) return false;
    pos = rs.text("LocPos");
    des = rs.text("LocDes");
    prov = rs.integer("LocProv");
    return true;
}

}  // namespace

// Two lines joined by the runtime's line break; startEvent stores the result in v_.Textoley.
QString WDATOS2::legalNoteBaseText() {
    return QStringLiteral("Chequear requisitos de Ley 4821 y R.G. 3307/2009.") + zq_strf_mod::NewLine() +
           QStringLiteral("\"Exceptúase a las Operaciones con Consumidores Finales y Comercio Minoristas\"");
}

WDATOS2::WDATOS2() : TaxpayerPanel(QStringLiteral("WDATOS2"), 10395, 6315, DatosPage::Variant::DataPanel) {
    setWindowTitle(QStringLiteral("Datos del Contribuyente"));
    setWindowStyle({.border = zq::Border::FixedSingle, .minButton = false, .maxButton = false, .icon = true});
    background_ = zq::addBackground(this, "bmp2");
    rect145_ = addShape(this, "Rect145", {3255, 90, 2760, 480}, "#c0c0c0", "#c0c0c0");

    tabs_ = new QTabBar(this);
    tabs_->setObjectName(QStringLiteral("Grid1"));
    tabs_->setGeometry(zq::pixelRect({75, 645, 9420, 405}));
    tabs_->setExpanding(false);
    tabs_->setDrawBase(true);
    // tabClicked reads each tab's tag, not its index, to choose the page.
    for (int i = 0; i < 5; ++i) {
        QString caption = QString::fromUtf8(kTabs[i].caption);
        tabs_->addTab(caption);
        tabs_->setTabData(i, i + 1);  // the tag: the page number
        tabs_->setTabToolTip(i, caption);
    }
    stack_ = new QStackedWidget(this);
    stack_->setObjectName(QStringLiteral("Grid1Pages"));
    stack_->setGeometry(zq::pixelRect({120, 1050, 9345, 5085}));
    // There is one frame per tab, so frames_[tag - 1] is the page for a tag.
    for (int i = 0; i < 5; ++i) {
        auto* f = new QFrame(stack_);
        f->setObjectName(QStringLiteral("zqfrGrid1_%1").arg(i + 1));
        f->resize(stack_->size());
        stack_->addWidget(f);
        frames_[static_cast<size_t>(i)] = f;
    }
    // Only the first frame holds the Datos page; setSelectFirstPage lets the page switch back to
    // tab 0 itself.
    buildPage(frames_[0], rect145_, QStringLiteral("Rect5"));
    page_->setSelectFirstPage([this] { tabs_->setCurrentIndex(0); });
    // The grids are created in this order: activities, units, partners, bank accounts.
    buildActivitiesPage(frames_[1]);
    buildUnitsPage(frames_[2]);
    buildPartnersPage(frames_[3]);
    buildBankAccountsPage(frames_[4]);
    // The signal is connected only after every tab exists, because adding the first tab to an
    // empty QTabBar emits currentChanged, which would otherwise run tabClicked during
    // construction.
    connect(tabs_, &QTabBar::currentChanged, this, [this](int i) { tabClicked(i); });

    addShape(this, "Rect148", {9570, 720, 780, 5445}, "#c3c3c3", "#0000ff");
    actua_ = zq::addButton(this, "Actua", {9660, 825, 645, 645});
    refresh_ = zq::addButton(this, "Btn_refresh", {9660, 1500, 645, 645});
    cancel_ = zq::addButton(this, "Btn_cancel", {9660, 2175, 645, 645});
    for (QPushButton* b : {actua_, refresh_, cancel_}) b->setFocusPolicy(Qt::ClickFocus);
    onClick(actua_, [this] { U22V0I2(); });
    onClick(refresh_, [this] { refreshMainLevel(); });
    onClick(cancel_, [this] { requestExit(); });
}

// Every page button is created here, so loadPictures can find it in pageButtons_ and choose its
// picture by name prefix.
QPushButton* WDATOS2::pageButton(QWidget* frame, const char* name, int left, int top, int size) {
    QPushButton* b = zq::addButton(frame, name, {left, top, size, size});
    b->setFocusPolicy(Qt::ClickFocus);
    pageButtons_.push_back(b);
    return b;
}

// The CUIT passed becomes cuit_, which startEvent loads and the save writes; the mode and cuit_
// are copied back on close.
int16_t WDATOS2::ZQObjDsp(int16_t& frAV37Xtipo, zq::Currency& frAV38Ibcuit) {
    return zq::FormSlot<WDATOS2>::open(
        [&](WDATOS2* f) {
            f->Xtipo = frAV37Xtipo;
            f->cuit_ = frAV38Ibcuit;
        },
        [&](WDATOS2* f) {
            frAV37Xtipo = f->Xtipo;
            frAV38Ibcuit = f->cuit_;
        });
}

std::vector<zq::ZqForm::Action> WDATOS2::actions() const {
    // Several captions repeat; ZQDspMnu dispatches on the id in the second place.
    return {{QStringLiteral("&Agregar"), QStringLiteral("Agregar")},
            {QStringLiteral("&Borrar"), QStringLiteral("Borrar")},
            {QStringLiteral("Grabar"), QStringLiteral("Grabar")},
            {QStringLiteral("Grabar"), QStringLiteral("Actualizar")},
            {QStringLiteral("..."), QStringLiteral("TraeLoc")},
            {QStringLiteral("Agregar"), QStringLiteral("AgregaCBU")},
            {QStringLiteral("Borrar"), QStringLiteral("BorrarCBU")},
            {QStringLiteral("Modificar"), QStringLiteral("ModificaHab")},
            {QStringLiteral("Agregar"), QStringLiteral("AgregaSoc")},
            {QStringLiteral("Borrar"), QStringLiteral("BorraSoc")},
            {QStringLiteral("Modificar"), QStringLiteral("ModificaSoc")},
            {QStringLiteral("Modificar"), QStringLiteral("Modificar")},
            {QStringLiteral("Modificar"), QStringLiteral("ModficaCBU")}};
}

void WDATOS2::ZQDspMnu(const QString& id) {
    // "Grabar" runs U38V0I2, which only reads the screen and reloads, whereas "Actualizar" runs
    // the save U22V0I2. Unknown ids go to the base panel.
    if (id == u"Agregar") U12V0I2();
    else if (id == u"Borrar") U14V0I2();
    else if (id == u"Grabar") U38V0I2();
    else if (id == u"Actualizar") U22V0I2();
    else if (id == u"TraeLoc") searchLocality();
    else if (id == u"AgregaCBU") U19V0I2();
    else if (id == u"BorrarCBU") U21V0I2();
    else if (id == u"ModificaHab") U15V0I2();
    else if (id == u"AgregaSoc") U16V0I2();
    else if (id == u"BorraSoc") U18V0I2();
    else if (id == u"ModificaSoc") U17V0I2();
    else if (id == u"Modificar") U13V0I2();
    else if (id == u"ModficaCBU") U20V0I2();
    else WorkPanel::ZQDspMnu(id);
}

void WDATOS2::formLoad() {
    WorkPanel::formLoad();
    // The four grids are set up after the base load and before the Datos lists are filled.
    setUpActivityAndUnitGrids();
    setUpPartnerAndAccountGrids();
    page_->fillLists();
}

void WDATOS2::loadPictures() {
    setPicture(actua_, QStringLiteral(".\\Grabar.jpg"));
    setPicture(refresh_, QStringLiteral(".\\Refrescar1.jpg"));
    setPicture(cancel_, QStringLiteral(".\\Cancelar2.bmp"));
    setPicture(page_->searchButton(), QStringLiteral(".\\Buscar4.jpg"));
    // A button whose name has none of the three prefixes gets no picture.
    for (QPushButton* b : pageButtons_) {
        const QString n = b->objectName();
        if (n.startsWith(u"Btn_agregar")) setPicture(b, QStringLiteral(".\\Nuevo1.bmp"));
        else if (n.startsWith(u"Btn_modificar")) setPicture(b, QStringLiteral(".\\Modificar2.jpg"));
        else if (n.startsWith(u"Btn_borrar")) setPicture(b, QStringLiteral(".\\Borrar2.bmp"));
    }
    zq::loadBackground(background_, this);
}

void WDATOS2::openRecordsets() {
    struct Open {
        zq::TableRecordset* rs;
        const char* table;
        const char* index;
    };
    // IBUNIDAD, ACTIVIDADES and IBACTIV are each opened twice, into separate recordsets.
    const Open all[] = {{&rsMinesp, "MINESP", "IMINESP"},          {&rsIbactiv, "IBACTIV", "IIBACTIV"},
                        {&rsIbunidad, "IBUNIDAD", "IIBUNIDAD"},    {&rsIbunidad2, "IBUNIDAD", "IIBUNIDAD"},
                        {&rsIbsocios, "IBSOCIOS", "IIBSOCIOS"},    {&rsAgentes, "AGENTES", "IAGENTES"},
                        {&rsIbcbu, "IBCBU", "IIBCBU"},             {&rsActividades, "ACTIVIDADES", "IACTIVIDADES"},
                        {&rsActividades2, "ACTIVIDADES", "IACTIVIDADES"}, {&rsIbactiv2, "IBACTIV", "IIBACTIV"}};
    for (const Open& o : all) {
        // The first table that fails to open ends the loop, and the tables after it stay unopened.
        if (!openListed(*o.rs, QString::fromLatin1(o.table), QString::fromLatin1(o.index))) return;
        zq::showErrors([&] { o.rs->moveFirst(); });
    }
}

void WDATOS2::closeRecordsets() {
    // All ten are closed, including any that the loop never opened.
    for (zq::TableRecordset* rs : {&rsMinesp, &rsIbactiv, &rsIbunidad, &rsIbunidad2, &rsIbsocios, &rsAgentes, &rsIbcbu,
                                   &rsActividades, &rsActividades2, &rsIbactiv2})
        rs->close();
}

void WDATOS2::startEvent() {
    textoley_->hide();
    v_.Textoley = legalNoteBaseText();
    actua_->setToolTip(QStringLiteral("Grabar Datos"));
    refresh_->setToolTip(QStringLiteral("Actualizar Datos"));
    cancel_->setToolTip(QStringLiteral("Cancelar"));
    const std::pair<const char*, const char*> tips[] = {
        {"Btn_agregar1", "Agregar Actividad"},           {"Btn_modificar1", "Modificar Datos Actividad"},
        {"Btn_borrar1", "Eliminar Actividad"},           {"Btn_modificar2", "Modificar Cantidad de Unidades"},
        {"Btn_agregar3", "Agregar Nuevo Socio"},         {"Btn_modificar3", "Modificar Datos del Socio"},
        {"Btn_borrar3", "Eliminar Socio"},               {"Btn_agregar4", "Agregar Nuevo \"CBU\""},
        {"Btn_modificar4", "Modificar datos \"CBU\""},   {"Btn_borrar4", "Eliminar \"CBU\""}};
    // A name that has no matching button is skipped.
    for (const auto& [name, tip] : tips)
        if (auto* b = findChild<QPushButton*>(QString::fromLatin1(name))) b->setToolTip(QString::fromUtf8(tip));

    // v_.IbCuit takes the passed CUIT in every mode, before the mode branch.
    v_.IbCuit = cuit_;
    if (Xtipo == 2) {
        actua_->setVisible(true);
        zq::Currency c = cuit_;
        zq::showErrors([&] {
            TaxpayerValues& v = v_;
            // The copy c is passed in place of v.IbCuit, so whatever the procedure does with that
            // argument leaves cuit_ and v_.IbCuit as set above.
            runProcedureRedrawing([&] {
                PTRAEMAE_MOD::Execute(v.CarCod, v.IbCalle, v.IbCateg, c, v.IbDpto, v.IbEmp, v.IbFanta, v.IbFecCierre,
                                      v.IbFecInicio, v.IbFecInsc, v.IbFirNomb, v.IbLetra, v.IbMail, v.IbMop, v.IbNroDoc,
                                      v.IbOfic, v.IbPers, v.IbPiso, v.IbPuerta, v.IbRazon, v.IbReg, v.IbSiti, v.IbSuc,
                                      v.IbTipoDoc, v.LocCod, v.PJurCod, v.LocPos, v.IbBarrio, v.IbCaracCuit, v.IbTel,
                                      v.IbTorre, v.IbLote, v.IbManz, v.IbSucesion);
            });
            // The stored locality stays: a postal code that several
            // localities share would otherwise put another one on the page
            // (and the next save would write it). Only a code without a
            // locality row is looked up by its postal code.
            if (!readLocality(v.LocCod, v.LocPos, v.LocDes, v.LocProv) && !rtrim(v.LocPos).isEmpty()) {
                int16_t found = 0;
                // Example: a code with no locality row and LocPos "5000  " is looked up by its
                // postal code to fill LocCod, LocDes and LocProv; a blank LocPos skips the lookup.
                runProcedureRedrawing([&] { PPOSTALTRAE_MOD::Execute(v.LocPos, v.LocCod, v.LocDes, v.LocProv, found); });
            }
        });
        // The person type is locked in mode 2, and the legal-form list offered depends on whether
        // IbPers is 1.
        DatosPage::setLocked(page_->control(DatosPage::Pers), true);
        page_->setLegalFormList(v_.IbPers != 1, v_.IbPers == 1);
        // For a natural person CarCod2 is cleared; otherwise the loaded CarCod moves to CarCod2.
        // Example: CarCod 3 becomes CarCod2 3, with CarCod 0.
        bool natural = isNaturalPerson(cuit_);
        page_->showPersonType(natural);
        if (natural) {
            v_.CarCod2 = 0;
        } else {
            v_.CarCod2 = v_.CarCod;
            v_.CarCod = 0;
        }
    } else if (Xtipo == 1) {
        // Mode 1 hides the save, seeds category "A", situation 1 and person type 1, and locks the
        // legal form. Mode 3 only shows the save and loads nothing.
        actua_->setVisible(false);
        v_.IbCateg = QStringLiteral("A");
        v_.IbSiti = 1;
        v_.IbPers = 1;
        DatosPage::setLocked(page_->control(DatosPage::Pjurcod), true);
    } else if (Xtipo == 3) {
        actua_->setVisible(true);
    }
    // display runs in every mode, after the values have been set.
    display();
}

void WDATOS2::display() {
    TaxpayerPanel::display();
    // Setting a plain-text box resets its cursor and undo history, so each box is rewritten only
    // when its text differs; the activity box is compared trimmed.
    if (actdes5_ && actdes5_->toPlainText() != rtrim(v_.Actdes5)) actdes5_->setPlainText(rtrim(v_.Actdes5));
    if (textoley_ && textoley_->toPlainText() != v_.Textoley) textoley_->setPlainText(v_.Textoley);
}

bool WDATOS2::eventFilter(QObject* watched, QEvent* event) {
    // The activity description is read when it is left, without trailing blanks.
    if (watched == actdes5_ && event->type() == QEvent::FocusOut && isRunning()) {
        // The trimmed text is written back only while the panel runs, so the box shows exactly
        // what is stored.
        v_.Actdes5 = rtrim(actdes5_->toPlainText());
        if (actdes5_->toPlainText() != v_.Actdes5) actdes5_->setPlainText(v_.Actdes5);
    }
    return TaxpayerPanel::eventFilter(watched, event);
}

void WDATOS2::screenRead() {
    TaxpayerPanel::screenRead();
    // The activity box is read here only when it has focus, since eventFilter reads it when focus
    // leaves. Then the current row of each non-empty grid is read, so the actions see the selected
    // rows.
    if (actdes5_ && actdes5_->hasFocus()) v_.Actdes5 = rtrim(actdes5_->toPlainText());
    for (int g = 0; g < gridCount(); ++g)
        if (grid(g).model->rowCount() > 0) readCurrentRow(g);
}

void WDATOS2::reloadPages() { reload(); }

void WDATOS2::Zq_Enter_exec() {
    screenRead();
    // Enter always refreshes, whether or not the CUIT changed.
    refresh();
}

void WDATOS2::tabClicked(int index) {
    // tabDepth_ counts nested calls, since processEvents below can deliver another tab change; at
    // most three calls nest, and deeper ones are ignored.
    if (tabDepth_ >= 3) return;
    const int tag = tabs_->tabData(index).toInt();
    // Choosing the tab already shown does nothing. Example: on page 0 (Datos), tag 1 returns at
    // once.
    if (tag == currentPage_ + 1) return;
    ++tabDepth_;
    // Taking focus to the tab bar and processing pending events first lets the focus-out handling
    // of the field being left (eventFilter for the activity box) run before the page changes.
    if (tabs_->isVisible() && tabs_->isEnabled()) tabs_->setFocus(Qt::TabFocusReason);
    zq::ui().processEvents();
    stack_->setCurrentIndex(tag - 1);
    auto focusGrid = [this](int g) {
        QWidget* v = grid(g).view;
        if (v->isEnabled()) v->setFocus(Qt::OtherFocusReason);
    };
    // Moving forward focuses the Actividades or Habitaciones grid. Moving back focuses the first
    // available Datos field, the activity box, or the units grid. Example: from page 3 back to tag
    // 2, the activity box gets focus if it can take it. Tags 4 and 5 focus nothing.
    if (currentPage_ + 1 < tag) {
        if (tag == 2) focusGrid(ActivitiesGrid);
        else if (tag == 3) focusGrid(UnitsGrid);
    } else {
        if (tag == 1) {
            ZQ_AXFUN::FocusFirst(this, {QStringLiteral("edtZQVIbmail"), QStringLiteral("edtZQVIbcaraccuit"),
                                        QStringLiteral("cmbZQVCarcod"), QStringLiteral("cmbZQVCarcod2"),
                                        QStringLiteral("edtZQVIbtel"), QStringLiteral("edtZQVIbfirnomb"),
                                        QStringLiteral("edtZQVIbfeccierre"), QStringLiteral("edtZQVIbfecinsc"),
                                        QStringLiteral("edtZQVIbfecinicio"), QStringLiteral("edtZQVIbsuc"),
                                        QStringLiteral("edtZQVIbemp"), QStringLiteral("chkZQVIbsucesion"),
                                        QStringLiteral("dynZQVPjurcod"), QStringLiteral("cmbZQVIbpers")});
        } else if (tag == 2) {
            if (actdes5_->isVisible() && actdes5_->isEnabled()) actdes5_->setFocus(Qt::OtherFocusReason);
            else focusGrid(ActivitiesGrid);
        } else if (tag == 3) {
            focusGrid(UnitsGrid);
        }
    }
    frames_[static_cast<size_t>(tag - 1)]->update();
    // currentPage_ is 0-based, while tags are 1-based.
    currentPage_ = tag - 1;
    --tabDepth_;
}

void WDATOS2::U38V0I2() {
    screenRead();
    // This passes through index 2 (tag 3) and lands on index 1 (tag 2, Actividades), so tabClicked
    // runs for each before the pages reload; nothing is written.
    tabs_->setCurrentIndex(2);
    tabs_->setCurrentIndex(1);
    reload();
}

void WDATOS2::U22V0I2() {
    screenRead();
    // Every check runs even after one fails, so each notice is shown; error gathers the results.
    bool error = failsSaveChecks();
    zq::Currency c = cuit_;
    zq::showErrors([&] {
        int16_t flag = 0;
        runProcedureRedrawing([&] { PCONTROLACTIV_MOD::Execute(c, flag); });
        if (flag == 0) {
            info(QStringLiteral("Debe cargar actividad del Contribuyente"));
            error = true;
        }
        int16_t ok = 0;
        runProcedureRedrawing([&] { PCONTROLACTIVESP_MOD::Execute(c, ok); });
        // A zero from PCONTROLACTIVESP_MOD blocks the save without a notice from this panel.
        if (ok == 0) error = true;
        // The legal form on the page counts, not the stored one.
        if (v_.PJurCod == 9 && !hasPartners(c)) {
            info(QStringLiteral("Debe ingresar Socios"));
            error = true;
        }
    });
    if (error) {
        info(QStringLiteral("No Graba!"));
        if (grid(ActivitiesGrid).view) grid(ActivitiesGrid).view->viewport()->update();
        display();
        return;
    }
    // Mode 1 rewrites the row of cuit_, not v.IbCuit, with the page values.
    int16_t mode = 1;
    zq::InsertStatus status;
    zq::showErrors([&] {
        TaxpayerValues& v = v_;
        status = PGRABAMAE_MOD::Execute(mode, v.CarCod, v.IbCalle, v.IbCateg, c, v.IbDpto, v.IbEmp, v.IbFanta,
                                        v.IbFecCierre, v.IbFecInicio, v.IbFecInsc, v.IbFirNomb, v.IbLetra, v.IbMail,
                                        v.IbMop, v.IbNroDoc, v.IbOfic, v.IbPers, v.IbPiso, v.IbPuerta, v.IbRazon,
                                        v.IbReg, v.IbSiti, v.IbSuc, v.IbTipoDoc, v.LocCod, v.PJurCod, v.IbBarrio,
                                        v.IbCaracCuit, v.IbTel, v.IbTorre, v.IbLote, v.IbManz, v.CarCod2, v.IbSucesion);
    });
    if (!status.written) {
        // Nothing was written: a failure has been shown by the error
        // handler; a taxpayer whose row is gone is told here. The panel
        // stays open with everything typed.
        int16_t exists = 1;
        zq::showErrors([&] { PCUITREPE_MOD::Execute(c, exists); });
        if (exists == 0) info(QStringLiteral("No se encontro el registro"));
        display();
        return;
    }
    // The panel closes only after a written row.
    requestExit();
}

// Runs the activity and partner checks as notices only and blocks nothing. Example: with legal
// form 9 and PCONTROLSOCIOS_MOD returning 2, the partner notice is shown.
void WDATOS2::U42V0I2() {
    screenRead();
    zq::Currency c = cuit_;
    zq::showErrors([&] {
        if (v_.PJurCod == 9) {
            int16_t partners = 0;
            PCONTROLSOCIOS_MOD::Execute(c, partners);
            if (partners == 2) info(QStringLiteral("Debe ingresar Socios"));
        }
        int16_t flag = 0;
        PCONTROLACTIV_MOD::Execute(c, flag);
        if (flag == 0) info(QStringLiteral("Debe cargar actividad del Contribuyente"));
        int16_t ok = 0;
        PCONTROLACTIVESP_MOD::Execute(c, ok);
    });
    display();
}

void WDATOS2::formUnload() {
    // The checks run before the base unload, so their notices appear while the panel is still up;
    // they never stop it from closing.
    U42V0I2();
    WorkPanel::formUnload();
}

}  // namespace taxpayers
