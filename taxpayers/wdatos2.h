#pragma once
// The taxpayer data panel, "Datos del Contribuyente": one stored taxpayer
// on five pages under a tab strip: "Datos" (the master data), and the
// activities, special units, partners and bank accounts, each a grid with
// its buttons. The save rewrites the master record and closes the panel;
// closing checks that the taxpayer has activities, that its special
// activities declare units and that a legal form 9 has partners.

#include "runtime/db/database.h"
#include "taxpayers/taxpayerpanel.h"

#include <array>

class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTabBar;

namespace taxpayers {

class WDATOS2 : public TaxpayerPanel {
    Q_OBJECT
public:
    WDATOS2();

    // frAV37Xtipo: the mode (2 the stored taxpayer; 1 and 3 read nothing);
    // frAV38Ibcuit: the taxpayer. Both handed back unchanged.
    static int16_t ZQObjDsp(int16_t& frAV37Xtipo, zq::Currency& frAV38Ibcuit);

    // The grids, in the order they are created.
    enum GridIndex { ActivitiesGrid, UnitsGrid, PartnersGrid, BankAccountsGrid };
    // The page frames: 0 "Datos" to 4 "Nro. CBU".
    QWidget* pageFrame(int page) const { return frames_[static_cast<size_t>(page)]; }
    QTabBar* tabs() const { return tabs_; }
    int currentPage() const { return currentPage_; }
    zq::Currency cuit() const { return cuit_; }

    std::vector<Action> actions() const override;
    void ZQDspMnu(const QString& id) override;
    // The enter action: the focused field is read; nothing reloads.
    void Zq_Enter_exec() override;

    // The save (Actua).
    void U22V0I2();
    // The close checks, run by the unload.
    void U42V0I2();
    // "Grabar" of the menu: shows the units page and then the activities,
    // reloading the four grids; saves nothing.
    void U38V0I2();
    // The page actions (the sub-record pages).
    void U12V0I2();  // add an activity
    void U13V0I2();  // change an activity
    void U14V0I2();  // delete an activity
    void U15V0I2();  // change a special unit's quantity
    void U16V0I2();  // add a partner
    void U17V0I2();  // change a partner
    void U18V0I2();  // delete a partner
    void U19V0I2();  // add a bank account
    void U20V0I2();  // change a bank account
    void U21V0I2();  // delete a bank account

    // The activity description and the legal note of the activities page.
    QPlainTextEdit* activityDescription() const { return actdes5_; }
    QPlainTextEdit* legalNote() const { return textoley_; }
    static QString legalNoteBaseText();

protected:
    void formLoad() override;
    void loadPictures() override;
    void openRecordsets() override;
    void closeRecordsets() override;
    void startEvent() override;
    void formUnload() override;
    void screenRead() override;
    void reloadPages() override;
    void display() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The four sub-record pages: each builds its grid and buttons in its
    // frame (wdatos2pages.cpp). Called in the order of the grids.
    void buildActivitiesPage(QWidget* frame);
    void buildUnitsPage(QWidget* frame);
    void buildPartnersPage(QWidget* frame);
    void buildBankAccountsPage(QWidget* frame);
    void tabClicked(int index);
    // The partners and bank-accounts pages (wdatos2pages.cpp).
    void setUpPartnerAndAccountGrids();
    void setUpActivityAndUnitGrids();
    bool loadActivityRow();
    bool loadUnitRow();
    void reloadGrid(int g);
    void partnerAction(const QString& mode);
    void accountAction(const QString& mode);
    // The number in `column` of grid `g`'s current row; without one (0 or
    // less), the notice "No hay registros en la lista." and the screen shown.
    int16_t currentRowNumber(int g, int column);
    QPushButton* pageButton(QWidget* frame, const char* name, int left, int top, int size = 645);

    zq::Currency cuit_;
    int currentPage_ = 0;
    int tabDepth_ = 0;
    QFrame* rect145_ = nullptr;
    QTabBar* tabs_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    std::array<QWidget*, 5> frames_{};
    QPushButton* actua_ = nullptr;
    QPushButton* refresh_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QLabel* background_ = nullptr;
    QPlainTextEdit* actdes5_ = nullptr;
    QPlainTextEdit* textoley_ = nullptr;
    // Buttons of the pages by name ("Btn_agregar1"...).
    std::vector<QPushButton*> pageButtons_;

public:
    // The read-only recordsets the pages read, open while the panel runs.
    zq::TableRecordset rsMinesp, rsIbactiv, rsIbunidad, rsIbunidad2, rsIbsocios, rsAgentes, rsIbcbu, rsActividades,
        rsActividades2, rsIbactiv2;
};

}  // namespace taxpayers
