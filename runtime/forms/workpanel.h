#pragma once
// The frame of the work panels: lists with search boxes, prompts that
// return a chosen key, dialogs with buttons. Each grid is an unbound view
// of a subfile of the work database, filled from a walk over the table the
// panel lists (page by page where the panel says so). A refresh step
// reloads the grids when a reason is set: the first load, an explicit
// reload (F5, menu code 4, after a called form returns) or a changed
// search value.
//
// A grid that loads all its rows at once loads them in slices with the
// event loop running between them (SubfileModel), so that a long list
// never holds the window up: the first rows show at once, the rest follow,
// and the counters are shown again as they grow and when the last row is
// in. The panel's walk over its listed table belongs to the load until it
// ends. The panel's actions (clicks, menu commands) and whatever reads the
// current row wait for the load to end, so that they see the whole list as
// after a load in one pass; a reload starts the load again and closing the
// panel stops it.

#include "runtime/forms/fieldbox.h"
#include "runtime/forms/zqform.h"
#include "runtime/grid/subfilegrid.h"
#include "runtime/grid/subfilemodel.h"

#include <QLineEdit>
#include <QRect>
#include <memory>
#include <vector>

namespace zq {

class WorkPanel : public ZqForm {
    Q_OBJECT
public:
    WorkPanel(const QString& name, int widthTwips, int heightTwips);
    ~WorkPanel() override;

    // Menu code 4 reloads; 7 runs the Enter action.
    void ZQMoveMnu(int16_t code) override;
    // The Enter action: the refresh step, or the panel's first user event
    // where the panel says so.
    void Zq_Enter_exec() override;

    struct Grid {
        SubfileGrid* view = nullptr;
        SubfileModel* model = nullptr;
        QString helpTopic;          // "HLP_WFrm01.htm": F1 on a help column shows it
        QList<int> helpColumns;
        Value lastHandled;          // bookmark of the row last read into the row variables
        long lastHandledRow = -1;
        bool firstRowPending = false;  // a load in slices has yet to bring the row to start on
    };
    Grid& grid(int i = 0) { return *grids_.at(static_cast<size_t>(i)); }
    int gridCount() const { return static_cast<int>(grids_.size()); }

    // Sets the explicit reload reason and runs the refresh step.
    void reload();
    // The refresh step.
    void refresh();
    bool isRefreshing() const { return refreshing_; }
    // Runs a call of another form (a transaction) and reloads afterwards.
    void callAndReload(const std::function<void()>& call);

    // The slices the grids of panels made from now on load in when they
    // load whole (on by default).
    static SliceLimits& defaultSlices();
    // A grid still loads rows in slices.
    bool isLoading() const;
    // Waits until every grid has loaded all its rows (SubfileModel::finishLoad).
    void waitForLoad();

    // Whether a row's text passes a search value: it matches anywhere ("%"
    // any run, "_" any one character, every other character itself); an
    // empty value passes everything. Lookups by part of a text use it too.
    static bool passesSearch(const QString& fieldText, const QString& searchValue);

protected:
    // Set-up, from the panel's constructor. A grid named `name` ("ctrS7gs")
    // over `columns`, loaded in pages or all at once, from `source`.
    Grid& addGrid(const QString& name, const QRect& twipsGeometry, std::vector<GridColumn> columns, bool paged,
                  RowSource source);
    // A search box bound to a variable; its text is read into the variable
    // (right-trimmed, capitals where `kind` says) when it loses the focus and
    // by the refresh step, and a changed value is a reason to reload.
    QLineEdit* addSearchBox(const QString& name, const QRect& twipsGeometry, QString* variable, BoxKind kind = BoxKind::Upper,
                            int maxLength = 0);
    // A number or date box among the panel's own filter controls (read by
    // takeFilters): it is taken when it loses the focus and after a calendar
    // or calculator wrote into it, and taking the focus selects its text, so
    // that typing replaces it.
    QLineEdit* addFilterBox(const QString& name, const QRect& twipsGeometry, BoxKind kind, int maxLength = 0,
                            Qt::Alignment alignment = {});
    // Opens a table the panel lists, read-only on `index`; an error is shown
    // and the panel closes. True when it opened.
    bool openListed(TableRecordset& rs, const QString& table, const QString& index);
    // Reads grid `g`'s current row into the row variables, or clears them
    // when the grid has no current row (before an action).
    void readCurrentRow(int g = 0);

    // The panel's own filter controls besides its search boxes (number and
    // date boxes, check boxes): the refresh step calls takeFilters, which
    // reads them into their variables and answers whether a value changed;
    // markFilterChanged makes the next refresh step reload.
    virtual bool takeFilters() { return false; }
    void markFilterChanged() { filterChanged_ = explicitReload_ = true; }
    // Takes the filter controls into their variables now (takeFilters); a
    // changed value is a reason for the next refresh step to reload.
    void takeFilterControls() {
        if (takeFilters()) markFilterChanged();
    }

    // Takes every search box into its variable now (before an action); a
    // changed value is a reason for the next refresh step to reload.
    void takeSearchBoxes();

    // Steps a panel adds.
    virtual void openRecordsets() {}
    virtual void closeRecordsets() {}
    // Computed values (SAV): at the start and before every later reload.
    virtual void computeValues() {}
    // The start user event: tooltips, buttons by argument, first filter values.
    virtual void startEvent() {}
    // Before each load: counters back to 0.
    virtual void beforeLoad() {}
    // Clears the row variables (BLV).
    virtual void clearRowVariables() {}
    // Copies grid `g`'s row `row` into the row variables.
    virtual void readGridRow(int g, int row) {
        (void)g;
        (void)row;
    }
    // Shows the filter values and counters (DSV).
    virtual void display() {}
    // Shows the counters while rows load in slices and when the last one is
    // in; by default the whole display. A panel whose display would write
    // into a box the user may be typing in shows only its counters here.
    virtual void showCounters() { display(); }
    // The row-selected user event.
    virtual void rowSelected(int g) { (void)g; }
    // Panels whose Enter action is their first user event answer true.
    virtual bool enterRunsFirstEvent() const { return false; }
    virtual void firstEvent() {}

    // The frame's parts of the life cycle.
    void formLoad() override;
    void startStep() override;
    void formUnload() override;
    // Actions wait for the lists to be loaded whole.
    void beforeAction() override { waitForLoad(); }
    // Esc closes the panel; F5 reloads; F1 shows a grid column's help;
    // Enter runs the Enter action.
    bool formKeyDown(int key, Qt::KeyboardModifiers modifiers) override;
    // Enter in a grid with a current cell moves on to the next control.
    bool enterMovesOn(QObject* control) const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct SearchBox {
        QLineEdit* box;
        QString* variable;
        BoxKind kind;
    };
    bool readSearchBox(SearchBox& s);
    void gridRowChanged(int g);
    void gridFocused(int g);
    // After a load: the grid's first row current, read and shown, and the
    // row-selected event (with no row: the row variables as they are).
    void startOnFirstRow(int g);
    // Rows of a load in slices came in: the first row is started on when
    // the load's first slice had none.
    void slicedRowsCame(int g);
    bool showHelp();

    std::vector<std::unique_ptr<Grid>> grids_;
    std::vector<SearchBox> searchBoxes_;
    std::vector<QLineEdit*> filterBoxes_;
    bool firstLoad_ = false, explicitReload_ = false, filterChanged_ = false;
    bool refreshing_ = false;
    int loads_ = 0;
};

}  // namespace zq
