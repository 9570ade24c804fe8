#pragma once
// The model a grid shows: the rows of its subfile, in line order, each
// cell formatted for its column. The model also carries the grid's paging:
// rows come from a source (the panel's walk over the table it lists) into
// the subfile page by page, and a page is only loaded when the grid needs
// it, so a long list opens at once.
//
// Paging rule: a load stops when the last loaded line is at least the asked
// line plus 100 and either it is the first row looked at in that load or
// more than 100 rows were added in it; a first page therefore has 101 rows.
// The grid asks for the next page when it shows a row within 100 lines of
// the last loaded one, and for everything when it is moved to its end.
// An unpaged grid loads every matching row in one load: in one pass, or,
// with slicing on, in slices between which the event loop runs, so that a
// long list never keeps the window from answering. The first slice looks
// at a screenful of rows and shows them; each later slice goes on while its
// time lasts and the next one starts from the event loop. The rows, their order and
// the rows looked at are the same as in one pass. The later slices of every
// grid loading at the same time share one time budget per turn of the event
// loop: taken in turn, each grid at most one slice per turn, so the window
// answers as soon with several big grids loading as with one.

#include "runtime/grid/subfile.h"
#include "runtime/grid/zqsubor.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QStringList>
#include <QTimer>
#include <chrono>
#include <functional>
#include <optional>
#include <vector>

namespace zq {

namespace detail {
class SliceTurns;
}

struct GridColumn {
    QString field;              // the subfile field, named after what it shows
    int16_t type = 10;          // zq::fieldcode
    int16_t size = 0;           // width of a text column
    QString caption;            // header text
    bool locked = true;         // read-only; editable when false
    int maxLength = 0;          // characters an edit accepts (0: the text width)
    // Display picture ("######0.00;-#####0.00", "dd/mm/yyyy"...); without
    // one numbers show as written and dates as "dd/mm/yyyy". A Null number
    // shows as 0, a Null text or date and the empty date as "".
    QString picture;
    // Display text of a value, in place of the picture (a coded value's text).
    std::function<QString(const Value&)> format;
    // Value of an edited text; default: by the column's type (numbers with
    // "." decimals and "," thousands, dates as the picture or "dd/mm/yyyy").
    std::function<Value(const QString&)> parse;
    // The column shows names (a coded number's text): aligned as text.
    bool shownAsText = false;
    // Set: the column is a check box (display only), ticked when this
    // answers true for the value; the cell shows no text.
    std::function<bool(const Value&)> checked;
};

// Where the rows come from: the walk over the listed table of a panel.
struct RowSource {
    // Goes to the first row; false when there is none.
    std::function<bool()> moveFirst;
    std::function<bool()> atEnd;
    // Takes the current row; when it passes the panel's filters, appends it
    // to the subfile (Subfile::append) and returns true.
    std::function<bool()> loadRow;
    std::function<void()> moveNext;
};

// The page-load actions.
enum class PageLoad { First = 1, Next = 2, All = 3 };

// How an unpaged grid loads in slices.
struct SliceLimits {
    bool enabled = false;
    // Rows the first slice looks at.
    int firstRows = 101;
    // Rows one slice looks at at most (0: as many as its time allows).
    int maxRows = 0;
    // The time a later slice goes on for, and the time the slices of all
    // grids loading share in one turn of the event loop. Each turn of the event loop
    // between slices costs the view's repaint (some 6 ms over a list of
    // 100000 rows): 40 ms keeps that near a seventh of the load, and the
    // longest gap well under 100 ms.
    std::chrono::milliseconds time{40};
};

class SubfileModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kPageMargin = 100;

    explicit SubfileModel(QObject* parent = nullptr);
    ~SubfileModel() override;

    // Column set-up, before create().
    void setColumns(std::vector<GridColumn> columns);
    const GridColumn& column(int c) const { return columns_.at(static_cast<size_t>(c)); }

    // Creates the subfile (errors shown as Subfile::create says) and binds
    // the sorter to it. False when the grid has no subfile.
    bool create();
    // Drops the subfile; the model shows no rows.
    void drop();
    Subfile& subfile() { return subfile_; }
    ZQSUBOR& sorter() { return sorter_; }

    // Paging.
    void setSource(RowSource source) { source_ = std::move(source); }
    void setPaged(bool paged) { paged_ = paged; }
    bool isPaged() const { return paged_; }
    // The page load: First empties the subfile and starts from the source's
    // first row; Next continues up to `askedLine` + 100; All loads the rest.
    // Each load runs in one transaction of the work database.
    void loadPage(PageLoad action, long askedLine = 0);
    void loadFirstPage() { loadPage(PageLoad::First, 0); }
    // Loads every remaining row; a load in slices is waited for.
    void loadAll();
    // Slicing of an unpaged grid's load (off unless set).
    void setSliceLimits(const SliceLimits& limits) { slices_ = limits; }
    const SliceLimits& sliceLimits() const { return slices_; }
    // A load in slices has rows still to come.
    bool isLoading() const { return slicing_; }
    // Waits until the load in slices has ended: the slices run one after
    // the other, the event loop running between them for everything but
    // the user's input (which waits for the end).
    void finishLoad();
    // Stops a load in slices where it stands (the rows loaded stay).
    void stopLoad();
    // The grid shows rows up to `lastShownRow` (`shownRows` of them): the
    // next page is loaded when that row is within 100 lines of the last
    // loaded one.
    void rowsShown(int lastShownRow, int shownRows);
    bool endReached() const { return endReached_; }
    bool isEmpty() const { return empty_; }
    bool isLoaded() const { return loaded_; }
    int32_t lastLoadedLine() const { return subfile_.lastLine(); }

    // Sorts by the column through the sorter (alternating per column) and
    // shows the rows afresh; a load in slices is waited for first.
    void reorder(int column, std::optional<SortOrder> order = std::nullopt);
    // Shows the subfile afresh after the panel changed it directly.
    void refresh();

    // Rows. A bookmark is the subfile row's identity (Null for no row).
    Value bookmark(int row) const;
    int rowOfBookmark(const Value& bookmark) const;
    Value cellValue(int row, int column) const;
    std::vector<Value> rowValues(int row) const;
    // Writes a cell back into the subfile (never into the database).
    bool setCellValue(int row, int column, const Value& value);
    // Adds an empty row at the end (the new row of an editable grid),
    // after a load in slices has ended; returns its row.
    int appendBlankRow();

    // Columns.
    void setColumnLocked(int column, bool locked);
    bool isColumnLocked(int column) const;
    void setColumnFormat(int column, std::function<QString(const Value&)> format);
    void setColumnParse(int column, std::function<Value(const QString&)> parse);
    void setColumnShownAsText(int column, bool asText);
    QString formatValue(int column, const Value& value) const;
    // A check-box column's tick for the row (false for any other column).
    bool isChecked(int row, int column) const;
    Value parseText(int column, const QString& text) const;
    // A column's value list: the choices of its drop-down editor (a column
    // has one, possibly empty, once it was cleared or given an entry).
    void clearValueList(int column);
    void insertValueListEntry(int column, int position, const QString& text);
    QStringList valueList(int column) const;
    bool hasValueList(int column) const;

    // Cell styles: a named pair of colours, defined once (a later
    // definition of the same name changes nothing), given to single cells
    // or decided per row as rows are shown.
    bool defineStyle(const QString& name, const QColor& fore, const QColor& back);
    bool hasStyle(const QString& name) const { return styles_.contains(name); }
    void setCellStyle(int row, int column, const QString& name);
    QString cellStyle(int row, int column) const;
    void setRowStyler(std::function<QString(int row, int column, const std::vector<Value>& values)> styler);

    // QAbstractTableModel
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

signals:
    // After each page load, each slice and each sort.
    void rowsLoaded();
    // A load in slices has ended: every row is loaded (or an error stopped it).
    void loadFinished();

private:
    friend class detail::SliceTurns;
    struct CachedRow {
        int64_t rowid = 0;
        std::vector<Value> values;
        bool present = false;
    };
    const CachedRow* cached(int row) const;
    void clearCache() const;
    void showNewRows();
    // The body of a load; `nextSlice`: a slice after the first, which goes
    // on for `sliceTime` at most.
    void runLoad(PageLoad action, long askedLine, bool nextSlice, std::chrono::nanoseconds sliceTime);
    void loadSlice(std::chrono::nanoseconds sliceTime);

    std::vector<GridColumn> columns_;
    Subfile subfile_;
    ZQSUBOR sorter_;
    RowSource source_;
    bool paged_ = false;
    bool loaded_ = false;
    bool endReached_ = false;
    bool empty_ = true;
    bool loading_ = false;  // a load asked for while one runs is ignored
    SliceLimits slices_;
    bool slicing_ = false;  // a load in slices has rows still to come (and waits its turn)
    int shownRows_ = 0;

    mutable int cacheFirst_ = 0;
    mutable std::vector<CachedRow> cache_;

    QHash<int, QStringList> valueLists_;
    QHash<QString, std::pair<QColor, QColor>> styles_;
    QHash<QPair<qint64, int>, QString> cellStyles_;
    std::function<QString(int, int, const std::vector<Value>&)> rowStyler_;
};

}  // namespace zq
