#pragma once
// The frame of the quick-entry panels of retentions and perceptions: the
// withholdings of one declaration typed one after another, each tested and
// stored at once together with the declaration's totals, the panel staying
// open for the next one until "Salir" (which sets the leave flag) or Esc
// and the close box (which do not).
//
// What both kinds share lives here: the arguments, the agent box with its
// test (on leaving it), its prompt and the agent shown beside it, the
// reference date of the 12-month rule (the due date passed in, then the
// last day of the declaration's month once an agent is loaded), the date
// and amount boxes, the reading of the focused box before each action and
// the save's course (checks, "No Graba!", insert with totals, clearing). What
// differs is the kind's Policy and its members: the boxes of its document,
// its checks in their own order, the insert and what follows a save.

#include "runtime/core/currency.h"
#include "runtime/core/serialdate.h"
#include "runtime/db/database.h"
#include "runtime/forms/fieldbox.h"
#include "runtime/forms/workpanel.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;

namespace withholdings {

class QuickEntry : public zq::WorkPanel {
    Q_OBJECT
public:
    // What tells the two kinds apart besides their own members.
    struct Policy {
        int16_t kind;              // the agent test's kind and the prompt's group: 1 retention, 2 perception
        QString missingAgent;      // "Ingrese Agente de ..."
        QString notAgent;          // "No es Agente de ..."
        QString dateTitle;         // title of "Fecha inválida"
        QString promptAction;      // the prompt's action id
        QString promptPicture;     // the prompt button's picture
        const char* numberBox;     // the "Nro" box
        const char* agentBox;
        const char* dateBox;
        const char* amountBox;
        const char* leaveButton;
    };

    QuickEntry(const QString& name, int widthTwips, int heightTwips, Policy policy);

    std::vector<Action> actions() const override;
    void ZQDspMnu(const QString& id) override;
    // Code 4 loads the agent again; 7 is the enter action.
    void ZQMoveMnu(int16_t code) override;
    // The enter action: the agent load.
    void Zq_Enter_exec() override;

    // The actions.
    void save();
    void prompt();
    void leave();

    // What the panel holds.
    int16_t number() const { return number_; }
    int16_t leaveFlag() const { return leave_; }
    zq::Date referenceDate() const { return reference_; }
    QString agentCode() const { return agentCode_; }
    QString agentName() const { return agentName_; }

protected:
    // The arguments, copied in by the open call.
    void takeArguments(const zq::Currency& cuit, int16_t year, int16_t month, int16_t sequence, int16_t leave,
                       int16_t number, const zq::Date& dueDate);

    // Layout, from the kind's constructor.
    QLabel* label(const char* name, const QString& text, const QRect& twips, bool framed = false);
    // A box read into its variable by `read` and shown by `show`; `leave`
    // runs when the box loses the focus to another control of the panel.
    QLineEdit* entry(const char* name, const QRect& twips, zq::BoxKind kind, int length, bool rightAligned,
                     std::function<void()> read, std::function<void()> show, std::function<void()> leave = {});
    QLineEdit* integerEntry(const char* name, const QRect& twips, int16_t* value, int digits, const QString& picture);
    QLineEdit* longEntry(const char* name, const QRect& twips, int32_t* value, int digits, const QString& picture);
    QLineEdit* currencyEntry(const char* name, const QRect& twips, zq::Currency* value, int length, int decimals,
                             const QString& picture);
    // The parts both kinds have: "Nro" in its small box, the agent row with
    // its prompt, the agent's CUIT and name; then, each where the kind puts
    // it (creation order is tab order), the date and amount boxes and the
    // save and leave buttons.
    void addCommonParts(const QRect& numberFrame, int agentTop);
    QLineEdit* dateEntry(const QRect& twips);
    QLineEdit* amountEntry(const QRect& twips);
    void addButtons(int left, int top);
    void lock(QLineEdit* box, bool locked);
    QLineEdit* box(const char* name) const;

    // The kind's members.
    // The checks in the kind's order, each failing one through fail().
    virtual void runChecks() = 0;
    // After the checks, whatever they gave (the perception's duplicate search).
    virtual void afterChecks() {}
    // Stores the withholding; true when stored (Number then advanced).
    virtual bool insert() = 0;
    // After a save: what is cleared beside amount and date, and the focus.
    virtual void afterSave() = 0;
    // After an agent passed the test.
    virtual void agentPassed() = 0;
    // The kind's own controls shown, and read when one has the focus
    // (besides the entry boxes).
    virtual void displayOwn() {}
    virtual void readOwnFocused() {}

    // A failing check: the screen shown, its message, the error flag set.
    void fail(const QString& message);
    // Whether the date lies in the 12 months that end on the reference date, both ends included.
    bool withinTwelveMonths(const zq::Date& date) const;
    void askAgentLoad() { loadAsked_ = true; }
    // The agent load: the agent of the code in the box, when one is due.
    void loadAgent();
    void focusBox(const char* name);

    void openRecordsets() override;
    void closeRecordsets() override;
    void startEvent() override;
    void display() override;
    bool formKeyDown(int key, Qt::KeyboardModifiers modifiers) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void loadPictures() override;

    // The arguments.
    zq::Currency cuit_;
    int16_t year_ = 0, month_ = 0, sequence_ = 0, leave_ = 0, number_ = 0;
    zq::Date dueDate_;
    // The reference date of the 12-month rule.
    zq::Date reference_;
    // The withholding being typed: agent, date, amount (the rest is the kind's).
    QString agentCode_;
    zq::Date date_;
    zq::Currency amount_;
    bool dateError_ = false;
    // The loaded agent.
    QString agentAgente_, agentName_;
    zq::Currency agentCuit_;
    zq::Date agentStart_, agentEnd_;
    // The taxpayer's start.
    zq::Date taxpayerStart_;
    int16_t notAgent_ = 0;
    bool error_ = false;

    const Policy policy_;

private:
    struct Entry {
        QLineEdit* box;
        std::function<void()> read, show, leave;
    };
    void readFocused();
    void agentLeft();
    void dateLeft();
    void agentTest();
    void setReferenceToMonthEnd();

    std::vector<Entry> entries_;
    bool agentMarked_ = false, loadAsked_ = false;
    zq::TableRecordset agents_;
    QPushButton *btnEnter_ = nullptr, *btnLeave_ = nullptr, *btnPrompt_ = nullptr;
    QLabel* background_ = nullptr;
};

}  // namespace withholdings
