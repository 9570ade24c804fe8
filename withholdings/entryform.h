#pragma once
// The frame of the entry forms of one retention, perception or bank
// collection of a monthly declaration: the transaction form on the kind's
// table over the background picture, its row keyed by the declaration (bound
// from the caller) and its own number; the agent shown beside the code, the
// taxpayer's start for the date tests, the search button beside the code box,
// with its menu action, the enter and cancel buttons at the right edge, no
// field tests before a delete, each write made together with the
// declaration's totals (the master row locked first, both in one
// transaction), and after it the caller's number advanced to the next free
// one.

#include "runtime/core/currency.h"
#include "runtime/core/serialdate.h"
#include "runtime/forms/transaction.h"
#include "withholdings/entryparts.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

class QLabel;
class QPushButton;

namespace withholdings {

class EntryForm : public zq::TransactionForm {
    Q_OBJECT
public:
    // The search: the button's action ("...") under its id.
    std::vector<Action> actions() const override;
    void ZQDspMnu(const QString& id) override;

    // The row's declaration key.
    zq::Currency IbCuit;
    int16_t DJMAno = 0, DJMMes = 0, DJMSec = 0;
    // Shown beside the agent; the taxpayer's start.
    zq::Currency AGCuit;
    QString AGNombre;
    zq::Date IbFecInicio;

protected:
    // The window titled `title` in its border (without minimize and maximize
    // buttons), the background behind everything, the key bound.
    EntryForm(const QString& name, int widthTwips, int heightTwips, const QString& table, const QString& index,
              const QString& shortName, const QString& title, zq::Border border, bool icon);

    // Layout, from the kind's constructor, each where the kind puts it
    // (creation order is tab order): the search button showing `picture`,
    // running `search` when pressed or chosen as the menu action `actionId`;
    // the enter and cancel buttons one above the other.
    QPushButton* addSearchButton(const QRect& twips, const QString& picture, const QString& actionId,
                                 std::function<void()> search);
    void addSideButtons(int leftTwips, int enterTopTwips, int cancelTopTwips);

    // After each write: `*number` (the caller's number argument) := the next
    // free number by `next` (the kind's PCARGA..._MOD).
    using NextNumber = void (*)(const zq::Currency&, const int16_t&, const int16_t&, const int16_t&, int16_t&);
    void numberAfterWrite(NextNumber next, int16_t* number);

    // The key from the caller's arguments, and the taxpayer's start read for it.
    void takeDeclaration(const zq::Currency& cuit, int16_t year, int16_t month, int16_t sequence);

    void startEvent() override;
    void loadPictures() override;
    bool checksBeforeDelete() const override { return false; }
    void afterWrite() override;

    AgentRow agent_;
    int16_t found_ = 0;
    QPushButton *btnEnter_ = nullptr, *btnCancel_ = nullptr;

private:
    QPushButton* search_ = nullptr;
    QString searchPicture_, searchAction_;
    std::function<void()> runSearch_;
    NextNumber next_ = nullptr;
    int16_t* number_ = nullptr;
    QLabel* background_ = nullptr;
};

}  // namespace withholdings
