/*
 * Shows, in a fixed panel, the import errors of one taxpayer stored in IMPORTA, with their count,
 * and prints them through RIMPORTA_MOD. ZQObjDsp sets the taxpayer's CUIT before the panel opens,
 * and openRecordsets opens IMPORTA on its index. The grid then pages rows through four callbacks:
 * seek the first row, test for the end, load a row, advance. Every step skips rows another user
 * staged, so the grid and the count (beforeLoad) cover only this user's rows of the taxpayer.
 */
#include "import/werrores.h"

#include "import/rimporta.h"
#include "runtime/forms/panelparts.h"
#include "runtime/db/staging.h"
#include "runtime/errors/handleerror.h"
#include "runtime/format/format.h"
#include "runtime/tempdb/tempdb.h"
#include "taxpayers/panelstyle.h"

#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using zq::Value;

namespace {

// The order of these columns must match the values loadRow appends, one for one. The CUIT column
// stays in the model but is hidden in formLoad.
std::vector<zq::GridColumn> columns() {
    using zq::gridColumn;
    namespace fc = zq::fieldcode;
    return {
        gridColumn("IbCuit", fc::Currency, 13, QStringLiteral("Ib Cuit"), QStringLiteral("00-00000000-0;-0-00000000-0")),
        gridColumn("IPTNro", fc::Long, 5, QStringLiteral("Nro"), QStringLiteral("####0;-###0")),
        gridColumn("IPTLinea", fc::Long, 5, QStringLiteral("Linea"), QStringLiteral("####0;-###0")),
        gridColumn("IPTTipo", fc::Text, 3, QStringLiteral("Tipo")),
        gridColumn("IPTError", fc::Integer, 2, QStringLiteral("Error"), QStringLiteral("#0;-0")),
        gridColumn("IPTDesc", fc::Text, 60, QStringLiteral("Descripcion")),
    };
}

// Wider than the panel was first drawn (9375 twips, with a description
// column running past the grid's edge): with our fonts every column and the
// longest error text show in the grid without scrolling sideways.
constexpr int kWiderTwips = 2100;

}  // namespace

// Everything at the panel's right edge is moved by kWiderTwips: the outer rectangle, the button
// strip and its buttons. Without that, they would overlap the widened grid.
WERRORES::WERRORES() : WorkPanel(QStringLiteral("WERRORES"), 9375 + kWiderTwips, 5160) {
    setWindowTitle(QStringLiteral("Errores de Importación"));
    setWindowStyle({zq::Border::FixedSingle, false, false, true});
    background_ = zq::addBackground(this, "bmp3");
    shapes_.push_back(taxpayers::addShape(this, "Rect4", QRect(195, 120, 8235 + kWiderTwips, 4860), "#c0c0c0", "#000080"));
    shapes_.push_back(taxpayers::addShape(this, "Rect2", QRect(8505 + kWiderTwips, 120, 780, 4860), "#c3c3c3", "#0000ff"));
    shapes_.push_back(taxpayers::addShape(this, "Rect16", QRect(270, 4410, 8085 + kWiderTwips, 435), "#f0f0f0", "#ffffff"));

    addGrid(QStringLiteral("ctrS6gs"), QRect(270, 210, 8085 + kWiderTwips, 4065), columns(), true,
            {[this] {
                 // With IMPORTA closed the grid stays empty. Otherwise the first row is found from
                 // the first key at or above the CUIT, and other users' rows are skipped. The
                 // result is true only if a row of this taxpayer is left.
                 if (!importa_.isOpen()) return false;
                 importa_.seek(zq::Seek::Ge, {Value(cuit_)});
                 skipOthers();
                 return !importa_.eof() && importa_.matchesPrefix({Value(cuit_)});
             },
             [this] { return !importa_.isOpen() || importa_.eof() || !importa_.matchesPrefix({Value(cuit_)}); },
             [this] { return loadRow(); },
             [this] {
                 // Skipping after each move keeps every row handed to loadRow one staged by this
                 // user.
                 importa_.moveNext();
                 skipOthers();
             }});

    QLabel* l = zq::addLabel(this, "lbl14", QStringLiteral("Cantidad de Errores encontrados:"),
                                    QRect(1665, 4545, 2865, 195));
    taxpayers::setLabelFont(l);
    l->setAttribute(Qt::WA_TranslucentBackground);
    cantidad_ = zq::addCounter(this, "edtZQVCantidad", QRect(4770, 4455, 1200, 315), Qt::AlignRight | Qt::AlignVCenter);
    cantidad_->setFont(taxpayers::boxFont());
    cantidad_->setMaxLength(10);

    imprimir_ = zq::addButton(this, "Btn_imprimir", QRect(8580 + kWiderTwips, 210, 645, 645));
    cancel_ = zq::addButton(this, "Btn_cancel", QRect(8580 + kWiderTwips, 960, 645, 645));
    onClick(imprimir_, [this] { U11V1X2(); });
    onClick(cancel_, [this] { requestExit(); });
}

WERRORES::~WERRORES() = default;

int16_t WERRORES::ZQObjDsp(zq::Currency& cuit) {
    // The form gets a copy of the CUIT at open, and the second callback writes that same copy back
    // into the caller's argument.
    zq::Currency given = cuit;
    return zq::FormSlot<WERRORES>::open([&](WERRORES* f) { f->cuit_ = given; }, [&](WERRORES*) { cuit = given; });
}

void WERRORES::formLoad() {
    taxpayers::fixPanelFrame(subWindow());
    WorkPanel::formLoad();
    zq::SubfileGrid* view = grid().view;
    taxpayers::setUpPanelList(view, /*labelFace=*/false);
    QHeaderView* h = view->horizontalHeader();
    // The widths are in twips, and dividing by 15 turns them into pixels. For example, 1429 / 15
    // gives 95, with the integer division dropping the rest. Their order follows columns().
    const int widths[ColumnCount] = {2619, 1429, 1138, 926, 979, 11324};
    for (int c = 0; c < ColumnCount; ++c) h->resizeSection(c, widths[c] / 15);
    view->setColumnHidden(ColCuit, true);
    // The description takes the room the others leave, which holds the
    // longest error text whole; a longer stored text shows whole as its tip.
    zq::fillWithColumn(view, ColDesc, /*growPastRoom=*/false);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // A header click sorts every row of the taxpayer: the rest is loaded first.
    connect(view, &zq::SubfileGrid::headerClicked, this, [this] { grid().model->loadAll(); });
}

void WERRORES::loadPictures() {
    setPicture(imprimir_, QStringLiteral(".\\Imprimir1.bmp"));
    setPicture(cancel_, QStringLiteral(".\\Cancelar2.bmp"));
    zq::loadBackground(background_, this);
    // Each lower() sends a widget to the bottom. Going in reverse leaves the background lowest,
    // then Rect4, Rect2 and Rect16, all beneath the labels, boxes and buttons.
    for (auto it = shapes_.rbegin(); it != shapes_.rend(); ++it) (*it)->lower();
    background_->lower();
}

void WERRORES::openRecordsets() { openListed(importa_, QStringLiteral("IMPORTA"), QStringLiteral("IIMPORTA")); }

void WERRORES::closeRecordsets() { importa_.close(); }

void WERRORES::startEvent() {
    imprimir_->setToolTip(QStringLiteral("Imprimir"));
    cancel_->setToolTip(QStringLiteral("Cancelar"));
    display();
}

void WERRORES::beforeLoad() {
    // Every row of the taxpayer, whatever the pages loaded.
    count_ = 0;
    // Counted in the database rather than from the grid, so the count covers rows not yet paged
    // in. It stays 0 when IMPORTA is not open.
    if (importa_.isOpen())
        count_ = zq::countOwnStaged(importa_.database(), QStringLiteral("IMPORTA"), {{QStringLiteral("IbCuit"), Value(cuit_)}});
    display();
}

void WERRORES::skipOthers() {
    // Another user's import of the taxpayer writes its own rows beside these.
    while (!importa_.eof() && importa_.matchesPrefix({Value(cuit_)}) && !zq::isOwnStaged(importa_)) importa_.moveNext();
}

bool WERRORES::loadRow() {
    const zq::TableRecordset& r = importa_;
    grid().model->subfile().append({Value(r.currency("IbCuit")), Value(r.longValue("IPTNro")),
                                    Value(r.longValue("IPTLinea")), Value(r.text("IPTTipo")),
                                    Value(r.integer("IPTError")), Value(r.text("IPTDesc"))});
    return true;
}

void WERRORES::display() {
    // The count is written with up to ten digits, matching the box's maximum length of 10.
    cantidad_->setText(zq_stdfu_mod::FormatPicture(Value(count_), QStringLiteral("#########0;-########0")));
}

void WERRORES::ZQDspMnu(const QString& id) {
    // The menu's "Imprimir" does what the print button does, and any other id goes to the panel's
    // base handling.
    if (id == u"Imprimir") U11V1X2();
    else WorkPanel::ZQDspMnu(id);
}

void WERRORES::U11V1X2() {
    zq::showErrors([this] {
        // A local copy is passed because Execute takes the CUIT by non-const reference, so the
        // panel's own cuit_ is never handed out.
        zq::Currency cuit = cuit_;
        callForm([&] {
            runProcedureRedrawing([&] { RIMPORTA_MOD::Execute(cuit); });
            return 0;
        });
        // Nothing reloaded or reordered: the grid is redrawn as it stands.
        grid().view->viewport()->update();
        // The count is shown again after printing, from count_ as beforeLoad last set it.
        display();
    });
}
