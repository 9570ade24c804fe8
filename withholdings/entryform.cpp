/*
 * Base class for the entry forms that record one withheld amount against a monthly declaration.
 * The constructor builds the window and the background, binds the declaration key (IbCuit, DJMAno,
 * DJMMes, DJMSec), and makes every write lock the declaration and rewrite its totals in the same
 * step. The derived form's constructor then calls addSearchButton, addSideButtons, takeDeclaration
 * and numberAfterWrite. After each write, afterWrite uses the stored next_ and number_ to move the
 * caller's number on to the next free one.
 */
#include "withholdings/entryform.h"

#include "declarations/creation/totals.h"
#include "runtime/forms/panelparts.h"
#include "withholdings/procedures.h"

#include <QLabel>
#include <QPushButton>

namespace withholdings {

EntryForm::EntryForm(const QString& name, int widthTwips, int heightTwips, const QString& table, const QString& index,
                     const QString& shortName, const QString& title, zq::Border border, bool icon)
    : TransactionForm(name, widthTwips, heightTwips, table, index, shortName) {
    setWindowTitle(title);
    setWindowStyle({.border = border, .minButton = false, .maxButton = false, .icon = icon});
    background_ = zq::addBackground(this);
    bindKey(QStringLiteral("IbCuit"), &IbCuit);
    bindKey(QStringLiteral("DJMAno"), &DJMAno);
    bindKey(QStringLiteral("DJMMes"), &DJMMes);
    bindKey(QStringLiteral("DJMSec"), &DJMSec);
    // The row and the declaration's totals are written as one, with
    // the declaration held: nothing is written once another user deleted it
    // or its taxpayer.
    setWrittenWith(
        [this](zq::RowLockSet& locks) { declarations::creation::lockDeclaration(locks, IbCuit, DJMAno, DJMMes, DJMSec); },
        [this] { declarations::creation::writeTotals(IbCuit, DJMAno, DJMMes, DJMSec, {declarations::creation::setAllSums}); });
}

// searchAction_ is empty until addSearchButton runs, so the menu's single action has no id before
// then.
std::vector<zq::ZqForm::Action> EntryForm::actions() const { return {{QStringLiteral("..."), searchAction_}}; }

// Any id other than the search's is passed to the base form.
void EntryForm::ZQDspMnu(const QString& id) {
    if (id == searchAction_) runSearch_();
    else TransactionForm::ZQDspMnu(id);
}

QPushButton* EntryForm::addSearchButton(const QRect& twips, const QString& picture, const QString& actionId,
                                        std::function<void()> search) {
    search_ = searchButton(this, twips);
    searchPicture_ = picture;
    searchAction_ = actionId;
    runSearch_ = std::move(search);
    onClick(search_, [this] { runSearch_(); });
    return search_;
}

void EntryForm::addSideButtons(int leftTwips, int enterTopTwips, int cancelTopTwips) {
    btnEnter_ = zq::addSideButton(this, "Btn_enter", leftTwips, enterTopTwips);
    btnCancel_ = zq::addSideButton(this, "Btn_cancel", leftTwips, cancelTopTwips);
    setButtons(btnEnter_, btnCancel_);
}

// The start date is cleared first because PTRAEFECHAINICIO_MOD leaves it untouched when the
// taxpayer is not found or the read fails; an empty start makes beforeTaxpayerStart return false.
void EntryForm::takeDeclaration(const zq::Currency& cuit, int16_t year, int16_t month, int16_t sequence) {
    IbCuit = cuit;
    DJMAno = year;
    DJMMes = month;
    DJMSec = sequence;
    IbFecInicio = zq::Date::empty();
    PTRAEFECHAINICIO_MOD::Execute(IbCuit, IbFecInicio);
}

// Both are only stored here, and afterWrite calls next_ and writes through number_ without a
// check. So this must be called before the first write, and the pointed-to number must outlive the
// form.
void EntryForm::numberAfterWrite(NextNumber next, int16_t* number) {
    next_ = next;
    number_ = number;
}

void EntryForm::afterWrite() {
    runProcedureRedrawing([this] { next_(IbCuit, DJMAno, DJMMes, DJMSec, *number_); });
}

void EntryForm::startEvent() {
    TransactionForm::startEvent();
    search_->setToolTip(QStringLiteral("Busqueda de Agente"));
}

// Like startEvent, this uses search_, so addSearchButton must already have run.
void EntryForm::loadPictures() {
    TransactionForm::loadPictures();
    setPicture(search_, searchPicture_);
    zq::loadBackground(background_, this);
}

}  // namespace withholdings
