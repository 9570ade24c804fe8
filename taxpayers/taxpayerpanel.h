#pragma once
// What the new-taxpayer panel and the data panel share: the "Datos" page
// and its values, the field checks run when a field is left, the locality
// search, the save's checks (with the two panels' variants), the refresh of
// the main level, and the keys and menu codes of both.

#include "runtime/forms/workpanel.h"

#include <QPushButton>
#include "taxpayers/datospage.h"

namespace taxpayers {

class TaxpayerPanel : public zq::WorkPanel {
    Q_OBJECT
public:
    TaxpayerPanel(const QString& name, int widthTwips, int heightTwips, DatosPage::Variant variant);

    TaxpayerValues& values() { return v_; }
    DatosPage* page() const { return page_; }
    int16_t Xtipo = 0;

    // The refresh of the main level (F5, the refresh button, menu code 4, and
    // the checks that reload): the focused field is read, the pages reload
    // (the data panel's grids) and the page is shown again from the values.
    void refreshMainLevel();

    // The field events, run after the field was read.
    void checkCuit();            // leaving the CUIT (new taxpayer)
    void checkName();            // leaving the name (new taxpayer)
    void checkLetter();
    void checkMiddleDigit();
    void checkRegistration();
    void checkEmployees();
    void checkDate(DatosPage::Field f);
    void checkClosingMonth();
    void checkRole();            // a click on the natural person's role list
    void checkSignerCuit();
    void checkPostalCode();
    void checkPhone();
    void searchLocality();       // the search button of the postal-code row

    // Today, from the clock of the UI services.
    static zq::Date today();
    // Whether the taxpayer has a partner numbered above 0.
    static bool hasPartners(const zq::Currency& cuit);

protected:
    // Builds the page into `frame` (the CUIT box into `cuitParent`) and
    // connects the field events.
    void buildPage(QWidget* frame, QWidget* cuitParent, const QString& boxName);

    // The save's checks 1 to 17 in order, each failing one with its own
    // message; the data panel's variant refuses a middle digit above 7 (not
    // 5), only a registration number of 0 and checks no closing month.
    // True when one failed.
    bool failsSaveChecks();
    // The CUIT that the registration is checked against.
    zq::Currency taxpayerCuit() const { return v_.IbCuit; }

    // The panel's screen read: the focused field and, in the data panel,
    // the current rows of the grids.
    virtual void screenRead();
    // The reload that checks and refreshes cause beyond the page (the data panel's grids).
    virtual void reloadPages() {}
    // The event ends by showing the page, or with `reload`, by refreshing.
    void endEvent(bool reload);
    // An information message without a title of its own.
    static void info(const QString& text);

    void display() override;
    bool formKeyDown(int key, Qt::KeyboardModifiers modifiers) override;
    void ZQMoveMnu(int16_t code) override;

    TaxpayerValues v_;
    DatosPage* page_ = nullptr;

private:
    bool refreshingMain_ = false;
    // The CUIT whose check last set the person type: leaving the box again
    // with the same CUIT keeps what the user has chosen since (the signer,
    // the roles, the legal form).
    zq::Currency checkedCuit_;
};

}  // namespace taxpayers
