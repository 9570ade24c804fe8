/*
 * Shared base of the new-taxpayer and data panels. buildPage builds the Datos page over the value
 * set v_ and connects one check to each field. Each check first reads the screen, then corrects or
 * clears values in v_, and ends through endEvent. endEvent either shows the page again or runs the
 * guarded main-level refresh. Database procedures run inside showErrors and redraw while they
 * work. failsSaveChecks runs every check before it answers, so one save can show a message for
 * each failing check.
 */
#include "taxpayers/taxpayerpanel.h"

#include "reference/localities.h"
#include "reference/wlocalidad.h"
#include "runtime/core/error.h"
#include "runtime/data/procframe.h"
#include "runtime/errors/handleerror.h"
#include "runtime/forms/appcontext.h"
#include "runtime/forms/transaction_text.h"
#include "runtime/ui/uiservices.h"
#include "taxpayers/checks/cuitchecks.h"

#include <QLineEdit>

namespace taxpayers {

using zq::txtext::rtrim;
using F = DatosPage;

TaxpayerPanel::TaxpayerPanel(const QString& name, int widthTwips, int heightTwips, DatosPage::Variant)
    : WorkPanel(name, widthTwips, heightTwips) {}

void TaxpayerPanel::buildPage(QWidget* frame, QWidget* cuitParent, const QString& boxName) {
    // The variant comes from the form's name, not from the constructor argument: WDATOS gives the
    // new-taxpayer page, and any other name gives the data panel.
    const auto variant = formName() == u"WDATOS" ? DatosPage::Variant::NewTaxpayer : DatosPage::Variant::DataPanel;
    page_ = new DatosPage(this, frame, cuitParent, boxName, variant, &v_);
    if (variant == DatosPage::Variant::NewTaxpayer) {
        // Only the new-taxpayer panel checks the CUIT and the name as they are left.
        page_->setFieldEvent(F::Cuit, [this] { checkCuit(); });
        page_->setFieldEvent(F::Razon, [this] { checkName(); });
    }
    page_->setFieldEvent(F::Letra, [this] { checkLetter(); });
    page_->setFieldEvent(F::Mop, [this] { checkMiddleDigit(); });
    page_->setFieldEvent(F::Reg, [this] { checkRegistration(); });
    page_->setFieldEvent(F::Emp, [this] { checkEmployees(); });
    page_->setFieldEvent(F::FecInicio, [this] { checkDate(F::FecInicio); });
    page_->setFieldEvent(F::FecInsc, [this] { checkDate(F::FecInsc); });
    page_->setFieldEvent(F::FecCierre, [this] { checkClosingMonth(); });
    page_->setFieldEvent(F::Carcod, [this] { checkRole(); });
    page_->setFieldEvent(F::CaracCuit, [this] { checkSignerCuit(); });
    page_->setFieldEvent(F::Locpos, [this] { checkPostalCode(); });
    page_->setFieldEvent(F::Tel, [this] { checkPhone(); });
    onClick(page_->searchButton(), [this] { searchLocality(); });
}

zq::Date TaxpayerPanel::today() {
    QDate d = zq::ui().now().date();
    // A date that fromYmd cannot build falls back to the empty date.
    return zq::Date::fromYmd(d.year(), d.month(), d.day()).value_or(zq::Date::empty());
}

bool TaxpayerPanel::hasPartners(const zq::Currency& cuit) {
    zq::ProcedureEnd end;
    zq::TableRecordset rs = zq::openForReading(QStringLiteral("IBSOCIOS"), QStringLiteral("IIBSOCIOS"));
    // Seeks the first key at or above the CUIT and walks while the key still starts with it, so
    // only this taxpayer's partner rows are read; a partner numbered 0 or below doesn't count.
    for (rs.seek(zq::Seek::Ge, {zq::Value(cuit)}); rs.matchesPrefix({zq::Value(cuit)}); rs.moveNext())
        if (rs.integer("SocioNro") > 0) return true;
    return false;
}

void TaxpayerPanel::info(const QString& text) { zq::msgBox(text, zq::MsgButtons::Ok, zq::MsgIcon::Information); }

void TaxpayerPanel::display() {
    if (page_) page_->show();
}

void TaxpayerPanel::screenRead() {
    if (page_) page_->readCurrentField();
}

void TaxpayerPanel::refreshMainLevel() {
    // A call made while a refresh is already running returns at once, so the reload cannot recurse
    // through the events it triggers.
    if (refreshingMain_) return;
    refreshingMain_ = true;
    callForm([this] {
        // The focused field is read before the reload, so a value still being typed reaches v_ and
        // is shown again by page_->show().
        page_->readCurrentField();
        reloadPages();
        page_->show();
        return 0;
    });
    refreshingMain_ = false;
    zq::restoreNormalPointer();
}

void TaxpayerPanel::endEvent(bool reload) {
    if (reload) refreshMainLevel();
    else page_->show();
}

// ---- Field events ----

void TaxpayerPanel::checkCuit() {
    screenRead();
    // A zero CUIT, or the one checked last, ends without calling any procedure.
    if (v_.IbCuit.isZero() || v_.IbCuit == checkedCuit_) {
        endEvent(false);
        return;
    }
    zq::Currency cuit = v_.IbCuit;
    // Both start at 0, so a CUIT that the procedures leave unanswered counts as invalid, is not
    // flagged as repeated, and is cleared below.
    int16_t valid = 0, exists = 0;
    zq::showErrors([&] {
        runProcedureRedrawing([&] { PCUIT_MOD::Execute(cuit, valid); });
        runProcedureRedrawing([&] { PCUITREPE_MOD::Execute(cuit, exists); });
    });
    bool reload = false;
    // A CUIT already on file is cleared with a message; an invalid one is cleared below without
    // one.
    if (exists == 1) {
        info(QStringLiteral("Ya esta cargado el CUIT"));
        v_.IbCuit = {};
        reload = true;
    }
    if (valid == 0) v_.IbCuit = {};
    if (!v_.IbCuit.isZero()) {
        // A natural person gets person type 1, role 1, itself as signer and no legal form. Any
        // other CUIT gets type 2, second role 4, legal form 1 and an empty signer CUIT for the
        // user to type.
        bool natural = isNaturalPerson(v_.IbCuit);
        if (natural) {
            v_.IbPers = 1;
            v_.CarCod = 1;
            v_.CarCod2 = 0;
            v_.IbCaracCuit = v_.IbCuit;
            v_.PJurCod = 0;
            page_->setLegalFormList(false, true);
        } else {
            v_.IbPers = 2;
            v_.CarCod = 0;
            v_.CarCod2 = 4;
            v_.IbCaracCuit = {};
            v_.PJurCod = 1;
            page_->setLegalFormList(true, false);
        }
        page_->showPersonType(natural);
        reload = true;
    }
    // The CUIT left in v_, possibly cleared to zero, becomes the last one checked.
    checkedCuit_ = v_.IbCuit;
    endEvent(reload);
}

void TaxpayerPanel::checkName() {
    screenRead();
    // Leaving the name before a CUIT is typed only warns; the name is kept.
    if (v_.IbCuit.isZero()) info(QStringLiteral("Ingrese CUIT!"));
    endEvent(false);
}

void TaxpayerPanel::checkLetter() {
    screenRead();
    QString letter = rtrim(v_.IbLetra);
    // By character code: "A" to "P" pass, "Ñ" and the empty letter do not.
    if (letter.compare(u"A") < 0 || letter.compare(u"P") > 0 || letter == u"Ñ") {
        info(QStringLiteral("Letra incorrecta"));
        v_.IbLetra.clear();
    }
    endEvent(false);
}

void TaxpayerPanel::checkMiddleDigit() {
    screenRead();
    bool reload = false;
    // Only values above 7 are reset to 0 here; a 0 is refused only by the save's checks.
    if (v_.IbMop > 7) {
        info(QStringLiteral("Nro Incorrecto!"));
        v_.IbMop = 0;
        reload = true;
    }
    endEvent(reload);
}

void TaxpayerPanel::checkRegistration() {
    screenRead();
    // Runs only once letter, middle digit and number are all set; a duplicate clears all three, so
    // the whole registration must be typed again.
    if (!rtrim(v_.IbLetra).isEmpty() && v_.IbMop != 0 && v_.IbReg != 0) {
        zq::Currency cuit = taxpayerCuit();
        QString letter = v_.IbLetra;
        int16_t mop = v_.IbMop, duplicate = 0;
        int32_t reg = v_.IbReg;
        zq::showErrors([&] { runProcedureRedrawing([&] { PCONTROLREGIS_MOD::Execute(cuit, letter, mop, reg, duplicate); }); });
        if (duplicate == 1) {
            info(QStringLiteral("Ya existe Nº Registro"));
            v_.IbLetra.clear();
            v_.IbMop = 0;
            v_.IbReg = 0;
        }
    }
    endEvent(false);
}

void TaxpayerPanel::checkEmployees() {
    screenRead();
    // 0 employees gives category A, 1 or 2 give B, and 3 or more give C; a negative count leaves
    // the category as it was.
    if (v_.IbEmp == 0) v_.IbCateg = QStringLiteral("A");
    else if (v_.IbEmp == 1 || v_.IbEmp == 2) v_.IbCateg = QStringLiteral("B");
    else if (v_.IbEmp >= 3) v_.IbCateg = QStringLiteral("C");
    endEvent(false);
}

void TaxpayerPanel::checkDate(DatosPage::Field f) {
    screenRead();
    zq::Date& date = f == F::FecInicio ? v_.IbFecInicio : v_.IbFecInsc;
    bool reload = false;
    // An empty date passes, and so does today; only a later date is cleared.
    if (!date.isEmpty() && date > today()) {
        info(QStringLiteral("Fecha Incorrecta!"));
        date = zq::Date::empty();
        reload = true;
    }
    endEvent(reload);
}

void TaxpayerPanel::checkClosingMonth() {
    screenRead();
    // A month outside 0 to 12 is reset to 12, not cleared. A 0 passes here and is refused at save
    // by the new-taxpayer panel only.
    if (v_.IbFecCierre > 12 || v_.IbFecCierre < 0) {
        info(QStringLiteral("Valor Incorrecto"));
        v_.IbFecCierre = 12;
    }
    endEvent(false);
}

void TaxpayerPanel::checkRole() {
    screenRead();
    // Role 1 makes the taxpayer its own signer by copying its CUIT into the signer box; other
    // roles leave the signer as typed.
    if (v_.CarCod == 1) {
        v_.IbCaracCuit = taxpayerCuit();
        endEvent(true);
        return;
    }
    endEvent(false);
}

void TaxpayerPanel::checkSignerCuit() {
    screenRead();
    zq::Currency cuit = v_.IbCaracCuit;
    int16_t valid = 0;
    zq::showErrors([&] { runProcedureRedrawing([&] { PCUIT_MOD::Execute(cuit, valid); }); });
    // There is no zero guard, so an empty signer CUIT also goes through the check; an invalid one
    // is cleared, and the page always reloads.
    if (valid == 0) v_.IbCaracCuit = {};
    endEvent(true);
}

void TaxpayerPanel::checkPostalCode() {
    screenRead();
    // An empty postal code ends without a lookup.
    if (rtrim(v_.LocPos).isEmpty()) {
        endEvent(false);
        return;
    }
    int16_t found = 0;
    zq::showErrors([&] {
        // The lookup writes the locality code, name and province straight into v_. When nothing is
        // found, the locality panel opens in mode 1 on the same fields so one can be picked.
        runProcedureRedrawing([&] { PPOSTALTRAE_MOD::Execute(v_.LocPos, v_.LocCod, v_.LocDes, v_.LocProv, found); });
    });
    if (found == 0) {
        int16_t mode = 1;
        callForm([&] { return WLOCALIDAD::ZQObjDsp(v_.LocPos, mode, v_.LocCod, v_.LocDes, v_.LocProv); });
    }
    endEvent(true);
}

void TaxpayerPanel::checkPhone() {
    screenRead();
    bool reload = false;
    // Below 1,000,000,000, that is fewer than ten digits, the phone is cleared: 999999999 is
    // refused and 1000000000 passes.
    if (v_.IbTel < 1000000000.0) {
        info(QStringLiteral("Ingrese Nº Teléfono con Código de área"));
        v_.IbTel = 0;
        reload = true;
    }
    endEvent(reload);
}

void TaxpayerPanel::searchLocality() {
    screenRead();
    int16_t mode = 1;
    // The same locality panel that an unknown postal code opens, here at the user's request, and
    // the page always reloads afterwards.
    callForm([&] { return WLOCALIDAD::ZQObjDsp(v_.LocPos, mode, v_.LocCod, v_.LocDes, v_.LocProv); });
    endEvent(true);
}

// ---- The save's checks ----

bool TaxpayerPanel::failsSaveChecks() {
    const bool dataPanel = page_->variant() == DatosPage::Variant::DataPanel;
    bool error = false;
    // A failing check shows its message and marks the error but does not stop the rest, so several
    // messages can follow one save.
    auto refuse = [&](bool fails, const char* message) {
        if (!fails) return;
        info(QString::fromUtf8(message));
        error = true;
    };
    refuse(rtrim(v_.IbRazon).isEmpty(), "Ingrese Razón Social");
    refuse(v_.IbCuit.isZero(), "Ingrese CUIT");
    refuse(rtrim(v_.IbLetra).isEmpty(), "Ingrese Letra");
    // A middle digit of 6 is refused by the new-taxpayer panel and accepted by the data panel; 0
    // is refused by both.
    refuse(v_.IbMop > (dataPanel ? 7 : 5) || v_.IbMop == 0, "Nro de Registro Incorrecto");
    refuse(dataPanel ? v_.IbReg == 0 : v_.IbReg < 1, "Nro de Registro Incorrecto");
    // The registration again, as the field check has it: another user may
    // have taken it since the field was left.
    if (!rtrim(v_.IbLetra).isEmpty() && v_.IbMop != 0 && v_.IbReg != 0) {
        zq::Currency cuit = taxpayerCuit();
        QString letter = v_.IbLetra;
        int16_t mop = v_.IbMop, duplicate = 0;
        int32_t reg = v_.IbReg;
        zq::showErrors([&] { runProcedureRedrawing([&] { PCONTROLREGIS_MOD::Execute(cuit, letter, mop, reg, duplicate); }); });
        refuse(duplicate == 1, "Ya existe Nº Registro");
    }
    refuse(rtrim(v_.IbCalle).isEmpty(), "Ingrese Calle");
    refuse(rtrim(v_.IbBarrio).isEmpty(), "Ingrese Barrio");
    refuse(rtrim(v_.LocPos).isEmpty(), "Ingrese Localidad");
    // Both the typed postal code and the resolved locality code must be set; they share one
    // message, so it can show twice.
    refuse(v_.LocCod == 0, "Ingrese Localidad");
    refuse(v_.IbFecInicio.isEmpty(), "Ingrese Fecha Inicio");
    refuse(v_.IbFecInsc.isEmpty(), "Ingrese Fecha Inscripción");
    refuse(rtrim(v_.IbFirNomb).isEmpty(), "Ingrese Firmante");
    // Either role field is enough: checkCuit sets CarCod for a natural person and CarCod2 for any
    // other.
    refuse(v_.CarCod == 0 && v_.CarCod2 == 0, "Ingrese Caracter");
    refuse(v_.IbCaracCuit.isZero(), "Ingrese CUIT/CUIL del Firmante");
    refuse(v_.IbPers == 2 && v_.PJurCod == 0, "Ingrese Tipo Persona Jurídica");
    if (!dataPanel) refuse(v_.IbFecCierre == 0, "Ingrese Mes Cierre Ejercicio");
    refuse(v_.IbTel < 1000000000.0, "Ingrese Nº Teléfono con Código de área");
    return error;
}

// ---- Keys and menu codes ----

bool TaxpayerPanel::formKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    // F5 is taken before the base panel sees it and always refreshes the main level.
    if (key == Qt::Key_F5) {
        refreshMainLevel();
        return true;
    }
    return WorkPanel::formKeyDown(key, modifiers);
}

void TaxpayerPanel::ZQMoveMnu(int16_t code) {
    // Code 4 refreshes, code 7 runs the panel's Enter action, and any other code is ignored.
    if (code == 4) refreshMainLevel();
    else if (code == 7) Zq_Enter_exec();
}

}  // namespace taxpayers
