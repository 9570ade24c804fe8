#pragma once
// The deductions panel, "Carga de Deducciones": the deductions of one
// monthly declaration on five pages under a tab strip: retentions,
// perceptions, bank collections (each with a count and a running-total
// box), prior balances and reliefs. Mode 0 lets the user type a new period
// (whose declaration the first deduction added creates), mode 1 (and 2)
// keeps the period it was given. A changed period marks the grids for
// reload; each grid reloads itself when it takes the focus, and F5, the
// refresh button and menu code 4 reload all five. The panel writes no
// table: its page actions open the entry forms and call the numbering,
// deletion and totals procedures.

#include "runtime/core/currency.h"
#include "runtime/core/serialdate.h"
#include "runtime/core/value.h"
#include "runtime/db/database.h"
#include "runtime/forms/workpanel.h"

#include <QHash>
#include <array>
#include <memory>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTabBar;
class ZQDCJET;

namespace deductions {

class WNUEVARPB : public zq::WorkPanel {
    Q_OBJECT
public:
    WNUEVARPB();
    ~WNUEVARPB() override;

    // All by reference, handed back as received except Fecven and Ibsiti,
    // which come back as the add actions last looked them up.
    static int16_t ZQObjDsp(int16_t& Xtipo, zq::Currency& Ibcuit, QString& Ibrazon, int16_t& Djmmes, int16_t& Djmano,
                            int16_t& Djmsec, int16_t& Pagina, zq::Date& Fecven, int16_t& Ibsiti);

    enum Page { Retentions, Perceptions, Bank, Balance, Relief };
    static constexpr int kPages = 5;

    // The period on screen.
    int16_t month() const { return mes_; }
    int16_t year() const { return ano_; }
    int16_t sequence() const { return sec_; }
    int currentPage() const { return currentPage_; }
    QTabBar* tabs() const { return tabs_; }
    QWidget* pageFrame(int page) const { return frames_[static_cast<size_t>(page)]; }
    // A page's counters (pages Retentions to Bank).
    int32_t count(int page) const { return counts_[static_cast<size_t>(page)]; }
    zq::Currency total(int page) const { return totals_[static_cast<size_t>(page)]; }
    // The row values of a page, one per grid column, as last read or cleared.
    const std::vector<zq::Value>& rowValues(int page) const { return rows_[static_cast<size_t>(page)]; }
    // Whether a grid waits for its reload.
    bool isMarked(int page) const { return marked_[static_cast<size_t>(page)]; }
    // How many times each grid was loaded since the panel opened.
    int loads(int page) const { return loads_[static_cast<size_t>(page)]; }

    std::vector<Action> actions() const override;
    void ZQDspMnu(const QString& id) override;
    void ZQMoveMnu(int16_t code) override;
    // The enter action: the prior-balance grid, when it is marked.
    void Zq_Enter_exec() override;

    // Reload of one grid, when it is marked.
    void ReloadRetentionGrid() { reloadGrid(Retentions); }
    void ReloadPerceptionGrid() { reloadGrid(Perceptions); }
    void ReloadBankGrid() { reloadGrid(Bank); }
    void ReloadBalanceGrid() { reloadGrid(Balance); }
    void ReloadReliefGrid() { reloadGrid(Relief); }
    // F5, the refresh button, menu code 4: the five grids, from their first line.
    void reloadAll();
    // The current rows of the five grids into the pages' row values.
    void ReadCurrentRows();

    // The page actions.
    void U11V0L6();  // add retentions
    void U12V0L6();  // modify retention
    void U13V0L6();  // delete retentions
    void U14V0L6();  // add perceptions
    void U15V0L6();  // modify perception
    void U16V0L6();  // delete perception
    void U17V0L6();  // add bank collection
    void U18V0L6();  // modify bank collection
    void U19V0L6();  // delete bank collection
    void U20V0L6();  // add prior balance
    void U21V0L6();  // modify prior balance
    void U22V0L6();  // delete prior balance
    void U23V0L6();  // add relief
    void U24V0L6();  // modify relief
    void U25V0L6();  // delete relief
    void U26V0L6();  // print

protected:
    void formLoad() override;
    void loadPictures() override;
    void startStep() override;
    void formUnload() override;
    void display() override;
    void readGridRow(int g, int row) override;
    bool formKeyDown(int key, Qt::KeyboardModifiers modifiers) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Args {
        int16_t Xtipo = 0, Djmmes = 0, Djmano = 0, Djmsec = 0, Pagina = 0, Ibsiti = 0;
        zq::Currency Ibcuit;
        QString Ibrazon;
        zq::Date Fecven;
    };

    void buildHeader();
    void buildPage(int page);
    std::vector<zq::GridColumn> columnsOf(int page) const;
    zq::RowSource sourceOf(int page);
    // A load of a page's grid starts: its running count and total and what
    // it read of agents and accounts start afresh.
    void startLoad(int page);
    bool loadRow(int page);
    void reloadGrid(int page);
    void markAll(bool keepPosition);
    void clearRow(int page);
    void resetCounters();
    void tabClicked(int index);
    // The period boxes: reading the focused one, and the events of leaving them.
    bool readPeriodBox(QLineEdit* box);
    void readFocusedPeriodBox();
    void monthLeft();
    void yearLeft();
    bool periodExistsCheck();

    // Actions (wnuevarpbactions.cpp).
    void runAction(const std::function<void()>& action);
    void prologue();
    bool periodChecks();
    bool needsRow(int page);
    zq::Value rowValue(int page, int column) const;
    int16_t itemNumber(int page) const;
    bool mode0PeriodTakenBefore();
    void afterAction(std::initializer_list<int> pages);
    void addWithholdings(int page);
    void modifyWithholding(int page, const QString& form);
    void deleteRetentions();
    void deleteOne(int page);
    void balanceAction(const QString& mode);
    void reliefAction(const QString& mode);

    Args a_;
    int16_t mes_ = 0, ano_ = 0, sec_ = 0;
    std::array<int32_t, 3> counts_{};
    std::array<zq::Currency, 3> totals_{};
    // The running count and total of each counted grid's load (its slices
    // may come between other grids' loads).
    std::array<int32_t, 3> loadCounts_{};
    std::array<zq::Currency, 3> loadTotals_{};
    struct AgentSeen {
        zq::Currency cuit;
        QString name;
    };
    std::array<QHash<QString, AgentSeen>, 3> agentsSeen_;
    QHash<QString, QString> accountsSeen_;  // the agent of each bank account read
    std::array<std::vector<zq::Value>, kPages> rows_;
    std::array<bool, kPages> marked_{};
    std::array<bool, kPages> keepPosition_{};
    std::array<int, kPages> loads_{};
    bool reloading_ = false, suppressRowRead_ = false, actionRunning_ = false, periodEvent_ = false;
    int currentPage_ = 0;
    int tabDepth_ = 0;
    // The period last found without a declaration in mode 0 (year, month).
    std::pair<int16_t, int16_t> lastFree_{-1, -1};
    // Periods whose declaration this panel's own adds made (mode 0).
    std::vector<std::pair<int16_t, int16_t>> madeHere_;

    QLabel* background_ = nullptr;
    QLineEdit *edtCuit_ = nullptr, *edtRazon_ = nullptr, *edtMes_ = nullptr, *edtAno_ = nullptr, *edtSec_ = nullptr;
    std::array<QLineEdit*, 3> countBoxes_{}, totalBoxes_{};
    QTabBar* tabs_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    std::array<QWidget*, kPages> frames_{};
    std::vector<QPushButton*> buttons_;
    QPushButton *refresh_ = nullptr, *cancel_ = nullptr, *print_ = nullptr;
    std::unique_ptr<ZQDCJET> typeList_;

    // The listed tables, open while the panel runs.
    zq::TableRecordset rsSaldo_, rsDesgra_, rsAgentesRet_, rsReten_, rsAgentesBan_, rsCbu_, rsBanca_, rsAgentesPer_,
        rsPercep_;
};

}  // namespace deductions
