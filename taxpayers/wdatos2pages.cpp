// The four sub-record pages of the taxpayer data panel. Each page builds,
// in its own frame, its grid and its buttons; the grids are created in
// the order activities, units, partners, bank accounts, so their subfiles
// are made in that order when the panel opens. A page's grid columns, its
// row loading and its actions are the page's own and are completed here,
// page by page.

#include "reference/panelparts.h"
#include "taxpayers/wdatos2.h"

#include <QPlainTextEdit>
#include <QPushButton>

namespace taxpayers {

namespace {

// A grid that lists nothing yet: its page fills in its columns and rows.
zq::RowSource noRows() {
    return {[] { return false; }, [] { return true; }, [] { return false; }, [] {}};
}

}  // namespace

void WDATOS2::buildActivitiesPage(QWidget* frame) {
    Grid& g = addGrid(QStringLiteral("ctrS79gs"), {120, 120, 9100, 2520}, {}, false, noRows());
    g.view->setParent(frame);
    g.view->setGeometry(reference::pixelRect({120, 120, 9100, 2520}));
    g.view->show();
    // F1 on any column of the activities shows the panel's help.
    g.helpTopic = QStringLiteral("HLP_WDatos2.htm");
    for (int c = 0; c < 13; ++c) g.helpColumns << c;

    actdes5_ = new QPlainTextEdit(frame);
    actdes5_->setObjectName(QStringLiteral("edtZQVActdes5"));
    actdes5_->setGeometry(reference::pixelRect({120, 2715, 9100, 600}));
    textoley_ = new QPlainTextEdit(frame);
    textoley_->setObjectName(QStringLiteral("edtZQVTextoley"));
    textoley_->setGeometry(reference::pixelRect({120, 3375, 9100, 630}));
    textoley_->setReadOnly(true);
    textoley_->setFocusPolicy(Qt::NoFocus);
    textoley_->setStyleSheet(QStringLiteral("QPlainTextEdit { background-color: #FF0000; }"));

    pageButton(frame, "Btn_agregar1", 435, 4095);
    pageButton(frame, "Btn_modificar1", 1170, 4095);
    pageButton(frame, "Btn_borrar1", 1905, 4095);
    onClick(findChild<QPushButton*>(QStringLiteral("Btn_agregar1")), [this] { U12V0I2(); });
    onClick(findChild<QPushButton*>(QStringLiteral("Btn_modificar1")), [this] { U13V0I2(); });
    onClick(findChild<QPushButton*>(QStringLiteral("Btn_borrar1")), [this] { U14V0I2(); });
}

void WDATOS2::buildUnitsPage(QWidget* frame) {
    Grid& g = addGrid(QStringLiteral("ctrS98gs"), {120, 120, 9100, 3480}, {}, false, noRows());
    g.view->setParent(frame);
    g.view->setGeometry(reference::pixelRect({120, 120, 9100, 3480}));
    g.view->show();
    // F1 on the four monthly minimums shows the panel's help.
    g.helpTopic = QStringLiteral("HLP_WDatos2.htm");
    g.helpColumns = {9, 11, 13, 15};
    pageButton(frame, "Btn_modificar2", 1455, 3720, 615);
    onClick(findChild<QPushButton*>(QStringLiteral("Btn_modificar2")), [this] { U15V0I2(); });
}

void WDATOS2::buildPartnersPage(QWidget* frame) {
    Grid& g = addGrid(QStringLiteral("ctrS121gs"), {120, 120, 9100, 3480}, {}, false, noRows());
    g.view->setParent(frame);
    g.view->setGeometry(reference::pixelRect({120, 120, 9100, 3480}));
    g.view->show();
    pageButton(frame, "Btn_agregar3", 675, 3705);
    pageButton(frame, "Btn_modificar3", 1440, 3705);
    pageButton(frame, "Btn_borrar3", 2205, 3705);
    onClick(findChild<QPushButton*>(QStringLiteral("Btn_agregar3")), [this] { U16V0I2(); });
    onClick(findChild<QPushButton*>(QStringLiteral("Btn_modificar3")), [this] { U17V0I2(); });
    onClick(findChild<QPushButton*>(QStringLiteral("Btn_borrar3")), [this] { U18V0I2(); });
}

void WDATOS2::buildBankAccountsPage(QWidget* frame) {
    Grid& g = addGrid(QStringLiteral("ctrS136gs"), {120, 120, 9100, 3480}, {}, false, noRows());
    g.view->setParent(frame);
    g.view->setGeometry(reference::pixelRect({120, 120, 9100, 3480}));
    g.view->show();
    pageButton(frame, "Btn_agregar4", 660, 3705);
    pageButton(frame, "Btn_modificar4", 1440, 3705);
    pageButton(frame, "Btn_borrar4", 2235, 3705);
    onClick(findChild<QPushButton*>(QStringLiteral("Btn_agregar4")), [this] { U19V0I2(); });
    onClick(findChild<QPushButton*>(QStringLiteral("Btn_modificar4")), [this] { U20V0I2(); });
    onClick(findChild<QPushButton*>(QStringLiteral("Btn_borrar4")), [this] { U21V0I2(); });
}

// The page actions take the focused field and the grids' current rows and
// show the page again; each page adds its transaction call and reload.
void WDATOS2::U12V0I2() { screenRead(), display(); }
void WDATOS2::U13V0I2() { screenRead(), display(); }
void WDATOS2::U14V0I2() { screenRead(), display(); }
void WDATOS2::U15V0I2() { screenRead(), display(); }
void WDATOS2::U16V0I2() { screenRead(), display(); }
void WDATOS2::U17V0I2() { screenRead(), display(); }
void WDATOS2::U18V0I2() { screenRead(), display(); }
void WDATOS2::U19V0I2() { screenRead(), display(); }
void WDATOS2::U20V0I2() { screenRead(), display(); }
void WDATOS2::U21V0I2() { screenRead(), display(); }

}  // namespace taxpayers
