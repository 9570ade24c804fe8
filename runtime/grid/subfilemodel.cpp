/*
 * Shows a grid's rows from its subfile and fills the subfile from the row source's callbacks.
 * runLoad walks the source (moveFirst, atEnd, loadRow, moveNext) inside one transaction, stopping
 * at a page margin when paged, at a slice's time or row limit when sliced, or at the source's end;
 * the rows then appear through a model reset on a first load or a row insertion on later ones. A
 * sliced load goes on through SliceTurns, which shares the event loop among every loading grid,
 * and finishLoad pumps those turns until this grid is done. data() reads rows through cached(), a
 * window of up to 256 rows fetched by SQL on the line column and cleared whenever rows or values
 * change.
 */
#include "runtime/grid/subfilemodel.h"

#include "runtime/errors/handleerror.h"
#include "runtime/format/format.h"
#include "runtime/tempdb/tempdb.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <deque>
#include <limits>
#include <optional>

namespace zq {

namespace detail {

// The turns of the loads in slices. Every grid with rows still to come waits
// in one queue; one timer runs a turn from the event loop, in which the grids
// at the head of the queue each load one slice, while the time of the turn
// lasts (the slice time of the first grid served), and go to the back of the
// queue. A grid left without time is served first in the next turn. So the
// event loop gets back after about one slice time however many grids load.
class SliceTurns : public QObject {
public:
    // Made on first use as a child of the application, so it goes with it; turns_ is a QPointer,
    // so existing() then answers null.
    static SliceTurns& instance() {
        if (!turns_) turns_ = new SliceTurns(QCoreApplication::instance());
        return *turns_;
    }
    // The turns when made (no grid is queued otherwise).
    static SliceTurns* existing() { return turns_; }

    // Queues the grid (once) and has a turn run from the event loop.
    void enqueue(SubfileModel* model) {
        // A grid stands in the queue at most once; a second enqueue only makes sure a turn is
        // coming.
        if (std::find(queue_.begin(), queue_.end(), model) == queue_.end()) queue_.push_back(model);
        arm();
    }

    void remove(SubfileModel* model) {
        queue_.erase(std::remove(queue_.begin(), queue_.end(), model), queue_.end());
        // With nobody left to serve, the pending turn is cancelled.
        if (queue_.empty()) timer_.stop();
    }

    // Runs a turn now, `first` (when queued) served first.
    void runTurn(SubfileModel* first = nullptr) {
        timer_.stop();
        // The grid that finishLoad waits for is moved to the head so its slice runs before the
        // others'.
        if (first) {
            const auto it = std::find(queue_.begin(), queue_.end(), first);
            if (it != queue_.end()) {
                queue_.erase(it);
                queue_.push_front(first);
            }
        }
        QElapsedTimer clock;
        clock.start();
        // -1 means not set yet: the first grid served sets the turn's length to its own slice
        // time. Example: the first grid's slice time is 20 ms and the second's 50 ms; the second
        // gets only what is left of the 20 ms.
        std::chrono::nanoseconds budget{-1};
        // The grids queued when the turn starts; one that comes back to the
        // queue within the turn waits for the next.
        for (size_t n = queue_.size(); n > 0 && !queue_.empty(); --n) {
            SubfileModel* model = queue_.front();
            const std::chrono::nanoseconds own = model->slices_.time;
            if (budget.count() < 0) budget = own;
            const std::chrono::nanoseconds left = budget - std::chrono::nanoseconds(clock.nsecsElapsed());
            // A grid with no time left stays at the head and is served first in the next turn.
            if (left.count() <= 0) break;
            // Popped before its slice, because runLoad puts it back at the end of the queue when
            // rows remain.
            queue_.pop_front();
            model->loadSlice(std::min(own, left));  // back in the queue while rows remain
        }
        arm();
    }

    // No turn from the event loop until the next enqueue or runTurn.
    void disarm() { timer_.stop(); }
    void arm() {
        if (!queue_.empty() && !timer_.isActive()) timer_.start();
    }

private:
    explicit SliceTurns(QObject* parent) : QObject(parent) {
        // Single-shot with no delay: the turn runs once control is back in the event loop, and
        // arm() restarts it only when grids remain queued.
        timer_.setSingleShot(true);
        timer_.setInterval(0);
        connect(&timer_, &QTimer::timeout, this, [this] { runTurn(); });
    }

    static inline QPointer<SliceTurns> turns_;
    std::deque<SubfileModel*> queue_;
    QTimer timer_;
};

}  // namespace detail

using detail::SliceTurns;

namespace {

// Rows read per cache window in cached().
constexpr int kBlockRows = 256;

// The hourglass while pages load.
class WaitCursor {
public:
    // The override cursor is only set in a GUI application; otherwise the object does nothing.
    WaitCursor() : on_(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
        if (on_) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~WaitCursor() {
        if (on_) QGuiApplication::restoreOverrideCursor();
    }

private:
    bool on_;
};

// Every type but text, memo and date counts as numeric: aligned right and shown as 0 when Null.
bool isNumericType(int16_t type) {
    return type != fieldcode::Text && type != fieldcode::Memo && type != fieldcode::Date;
}

const QString kDatePicture = QStringLiteral("dd/mm/yyyy");

// Example: Null in a numeric column without a picture shows "0", with a picture it is formatted as
// 0; dates use the column's picture or "dd/mm/yyyy".
QString defaultFormat(const GridColumn& c, const Value& v) {
    if (c.type == fieldcode::Date) return zqdtfun_mod::FormatDate(v, c.picture.isEmpty() ? kDatePicture : c.picture);
    const bool numeric = isNumericType(c.type);
    if (c.picture.isEmpty()) return v.isNull() && numeric ? QStringLiteral("0") : v.toText();
    return zq_stdfu_mod::FormatPicture(v.isNull() && numeric ? Value(int16_t(0)) : v, c.picture);
}

// Example: " 1,234.50 " in a numeric column becomes "1234.50", and empty text becomes 0; a date
// that does not match its picture throws TypeMismatch.
Value defaultParse(const GridColumn& c, const QString& text) {
    switch (c.type) {
    case fieldcode::Text:
    case fieldcode::Memo: return Value(text);
    case fieldcode::Date: {
        bool error = false;
        const Date d = zq_stdfu_mod::TextToDate(text, c.picture.isEmpty() ? kDatePicture : c.picture, error);
        if (error) throw Error(err::TypeMismatch, QStringLiteral("Fecha inválida: %1").arg(text.trimmed()));
        return Value(d);
    }
    default: {
        QString n = text.trimmed();
        n.remove(u',');
        if (n.isEmpty()) return Value(int16_t(0));
        return Value(n);  // converted to the field's type when stored
    }
    }
}

}  // namespace

SubfileModel::SubfileModel(QObject* parent) : QAbstractTableModel(parent) {}

// SliceTurns keeps plain pointers to the grids it serves, so the model leaves its queue before it
// goes.
SubfileModel::~SubfileModel() { stopLoad(); }

void SubfileModel::setColumns(std::vector<GridColumn> columns) {
    beginResetModel();
    columns_ = std::move(columns);
    clearCache();
    endResetModel();
}

// One subfile field per column (field name, type, size); the sorter is pointed at the new table
// only when it was made.
bool SubfileModel::create() {
    std::vector<SubfileField> fields;
    fields.reserve(columns_.size());
    for (const auto& c : columns_) fields.push_back({c.field, c.type, c.size});
    stopLoad();
    beginResetModel();
    const bool ok = subfile_.create(fields);
    if (ok) {
        sorter_.SubBase(subfile_.database());
        sorter_.SubTName(subfile_.name());
    }
    loaded_ = false;
    endReached_ = false;
    empty_ = true;
    shownRows_ = 0;
    clearCache();
    endResetModel();
    return ok;
}

void SubfileModel::drop() {
    stopLoad();
    beginResetModel();
    subfile_.drop();
    loaded_ = false;
    endReached_ = false;
    empty_ = true;
    shownRows_ = 0;
    clearCache();
    cellStyles_.clear();
    endResetModel();
}

// Ignored while this model's own load runs (events pumped during it can ask again). A first load
// replaces any slicing one; Next during slicing returns because slices already bring the rows, and
// All waits for them through finishLoad.
void SubfileModel::loadPage(PageLoad action, long askedLine) {
    if (!subfile_.isCreated() || loading_) return;
    if (action == PageLoad::First) {
        stopLoad();  // a new load replaces the one whose slices are still coming
    } else if (slicing_) {
        // The rest comes in slices; every row means waiting for them.
        if (action == PageLoad::All) finishLoad();
        return;
    }
    runLoad(action, askedLine, false, slices_.time);
}

void SubfileModel::loadSlice(std::chrono::nanoseconds sliceTime) {
    if (!slicing_) return;
    // loading_ is set while this grid's load is still on the stack (events being pumped within
    // it), so the slice is put off to a later turn.
    if (loading_) {  // within this grid's own load: its turn comes again
        SliceTurns::instance().enqueue(this);
        return;
    }
    if (!subfile_.isCreated()) {
        stopLoad();
        return;
    }
    try {
        runLoad(PageLoad::Next, 0, true, sliceTime);
    } catch (const Error& e) {
        ZQ_LOCFU_MOD::HandleError(e);
    }
}

void SubfileModel::runLoad(PageLoad action, long askedLine, bool nextSlice, std::chrono::nanoseconds sliceTime) {
    // loading_ stays set for the whole load and is cleared on every way out, exceptions included.
    struct Loading {
        bool& b;
        explicit Loading(bool& f) : b(f) { b = true; }
        ~Loading() { b = false; }
    } loading(loading_);
    // The hourglass while the load holds the event loop up; the slices that
    // follow the first are too short for it.
    std::optional<WaitCursor> wait;
    if (!nextSlice) wait.emplace();
    const bool first = action == PageLoad::First;
    if (first) {
        beginResetModel();
        loaded_ = true;
        endReached_ = false;
        empty_ = false;
        shownRows_ = 0;
        cellStyles_.clear();
    }
    // A later slice only appends: the rows read for display stay as they are.
    if (!nextSlice) clearCache();
    const bool wasSlicing = slicing_;
    // A first load closes its reset with the final row count; later loads insert the new rows.
    // loadFinished is sent only when a load that was slicing stops slicing here.
    auto finish = [&] {
        if (first) {
            shownRows_ = static_cast<int>(subfile_.rowCount());
            endResetModel();
        } else {
            showNewRows();
        }
        emit rowsLoaded();
        if (wasSlicing && !slicing_) emit loadFinished();
    };
    try {
        if (first) {
            subfile_.empty();
            // No moveFirst callback, or one answering false, means no rows: the load ends with the
            // grid empty.
            if (!source_.moveFirst || !source_.moveFirst()) endReached_ = empty_ = true;
        }
        if (!endReached_) {
            // Paged loads other than All stop some kPageMargin lines past the line asked for.
            const bool limited = paged_ && action != PageLoad::All;
            const int64_t limitLine = static_cast<int64_t>(askedLine) + kPageMargin;
            const bool sliced = slices_.enabled && !paged_;
            // The first slice reads at least firstRows (1 at least) so rows show at once; later
            // slices read at least one row so each makes progress.
            const long least = nextSlice ? 1 : std::max(1, slices_.firstRows);
            const qint64 sliceNs = sliceTime.count();
            QElapsedTimer clock;
            clock.start();
            long looked = 0, added = 0;
            bool stopped = false, sliceEnded = false;
            Transaction t(subfile_.database());
            try {
                for (;;) {
                    if (!source_.atEnd || source_.atEnd()) break;
                    // When the subfile already reached the limit on entry nothing is read;
                    // otherwise reading goes on past the limit until more than kPageMargin rows
                    // were added in this call.
                    if (limited && subfile_.lastLine() >= limitLine && (looked == 0 || added > kPageMargin)) {
                        stopped = true;
                        break;
                    }
                    // The first slice stops at its least rows: they show at once.
                    if (sliced && looked >= least &&
                        (!nextSlice || (slices_.maxRows > 0 && looked >= slices_.maxRows) ||
                         clock.nsecsElapsed() >= sliceNs)) {
                        sliceEnded = true;
                        break;
                    }
                    // looked counts rows read from the source, added only those loadRow answered
                    // true for, so a source can pass over rows.
                    ++looked;
                    if (source_.loadRow && source_.loadRow()) ++added;
                    if (source_.moveNext) source_.moveNext();
                }
            } catch (...) {
                t.commit();  // the rows appended so far are whole rows
                throw;
            }
            t.commit();
            // The end is reached only when the source ran out, not when a page or a slice stopped
            // reading.
            if (!stopped && !sliceEnded) endReached_ = true;
            // Slicing goes on only while a slice ended early; runLoad then queues this grid for
            // the next turn.
            slicing_ = sliceEnded;
        } else {
            slicing_ = false;
        }
        // A load that read rows but kept none still counts as empty.
        if (subfile_.lastLine() < 0) empty_ = true;
    } catch (...) {
        slicing_ = false;  // an error ends the load where it stands
        // The reset begun by a first load is closed and the rows read so far are shown before the
        // error goes on.
        finish();
        throw;
    }
    finish();
    if (slicing_) SliceTurns::instance().enqueue(this);
}

void SubfileModel::finishLoad() {
    if (loading_) return;  // asked from within a slice
    // Events pumped below can delete this model; the QPointer ends the loop when it does.
    QPointer<SubfileModel> self(this);
    SliceTurns& turns = SliceTurns::instance();
    while (self && slicing_) {
        // The event loop turns first (the call may come right after a turn
        // of slices), then this grid's slice, the others' in what is left of
        // the turn; the turns run here, not from the timer as well.
        turns.disarm();
        // User input is held back so that no click or key acts on the grid while it waits for its
        // rows.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        if (self && slicing_) turns.runTurn(this);
    }
    // Lets the timer serve the grids still queued after this one finished.
    turns.arm();
}

void SubfileModel::stopLoad() {
    slicing_ = false;
    // existing() avoids making the turns only to remove a grid that was never queued.
    if (SliceTurns* turns = SliceTurns::existing()) turns->remove(this);
}

void SubfileModel::showNewRows() {
    // Example: 100 rows shown and 356 in the subfile inserts rows 100 to 355; fewer rows than
    // shown resets the model.
    const int n = static_cast<int>(subfile_.rowCount());
    if (n > shownRows_) {
        beginInsertRows({}, shownRows_, n - 1);
        shownRows_ = n;
        endInsertRows();
    } else if (n < shownRows_) {
        beginResetModel();
        shownRows_ = n;
        endResetModel();
    }
}

void SubfileModel::loadAll() {
    // A paged load still short of its end reads every remaining row, since All is never limited by
    // the page margin.
    if (slicing_) finishLoad();
    else if (loaded_ && !endReached_) loadPage(PageLoad::All, std::numeric_limits<int32_t>::max());
}

void SubfileModel::rowsShown(int lastShownRow, int shownRows) {
    if (!paged_ || !loaded_ || endReached_) return;
    // When the shown rows come within kPageMargin of the last loaded line, the next page is asked
    // up to one screenful past that line.
    if (static_cast<int64_t>(lastShownRow) + kPageMargin >= subfile_.lastLine())
        loadPage(PageLoad::Next, static_cast<long>(subfile_.lastLine()) + std::max(shownRows, 0));
}

void SubfileModel::reorder(int column, std::optional<SortOrder> order) {
    if (!subfile_.isCreated() || column < 0 || column >= columnCount()) return;
    // Every row is loaded before the sort, which renumbers the lines of the whole table.
    finishLoad();
    beginResetModel();
    clearCache();
    try {
        sorter_.Reorder(subfile_.recordset(), static_cast<int16_t>(column), order);
    } catch (...) {
        // The reset is closed even when the sort fails, so begin and end stay paired.
        endResetModel();
        throw;
    }
    endResetModel();
    emit rowsLoaded();
}

void SubfileModel::refresh() {
    beginResetModel();
    // The line counter is taken from the table again after rows were added or removed through the
    // recordset directly.
    subfile_.resync();
    shownRows_ = static_cast<int>(subfile_.rowCount());
    empty_ = shownRows_ == 0;
    clearCache();
    endResetModel();
}

void SubfileModel::clearCache() const {
    cache_.clear();
    // An empty cache with first row 0 makes every row a miss.
    cacheFirst_ = 0;
}

const SubfileModel::CachedRow* SubfileModel::cached(int row) const {
    if (row < 0 || row >= shownRows_ || !subfile_.isCreated()) return nullptr;
    if (row < cacheFirst_ || row >= cacheFirst_ + static_cast<int>(cache_.size())) {
        // The window starts a quarter block above the row asked for. Example: row 1000 reads rows
        // 936 to 1191, or fewer at the end of the shown rows.
        const int first = std::max(0, row - kBlockRows / 4);
        const int last = std::min(shownRows_, first + kBlockRows);
        QStringList cols{QStringLiteral("rowid"), quotedName(QString::fromLatin1(kSubfileLineField))};
        for (const auto& f : subfile_.fields()) cols << quotedName(f.name);
        const QString line = quotedName(QString::fromLatin1(kSubfileLineField));
        // Ordered by line and then rowid, so where two rows share a line the one with the lower
        // rowid is kept (see the present check below).
        SqlRecordset q = subfile_.database().query(
            QStringLiteral("SELECT %1 FROM %2 WHERE %3 >= ? AND %3 < ? ORDER BY %3, rowid")
                .arg(cols.join(u','), quotedName(subfile_.name()), line),
            {Value(int32_t(first)), Value(int32_t(last))});
        cache_.assign(static_cast<size_t>(last - first), CachedRow{});
        cacheFirst_ = first;
        const int nFields = static_cast<int>(subfile_.fields().size());
        for (; !q.eof(); q.moveNext()) {
            // Rows are placed by their line, not by their order in the result; a line with no row
            // stays not present and shows as an empty cell.
            const int at = q.value(1).toLong() - first;
            if (at < 0 || at >= static_cast<int>(cache_.size())) continue;
            CachedRow& r = cache_[static_cast<size_t>(at)];
            if (r.present) continue;
            r.present = true;
            r.rowid = static_cast<int64_t>(q.doubleValue(QStringLiteral("rowid")));
            r.values.reserve(static_cast<size_t>(nFields));
            for (int i = 0; i < nFields; ++i) r.values.push_back(q.value(i + 2));
        }
    }
    const CachedRow& r = cache_[static_cast<size_t>(row - cacheFirst_)];
    return r.present ? &r : nullptr;
}

Value SubfileModel::bookmark(int row) const {
    const CachedRow* r = cached(row);
    // A row's bookmark is its rowid; Null when the row is outside the shown rows or not present.
    return r ? Value(static_cast<long>(r->rowid)) : Value();
}

int SubfileModel::rowOfBookmark(const Value& bookmark) const {
    if (bookmark.isNull() || !subfile_.isCreated()) return -1;
    long long id = 0;
    try {
        // A Currency bookmark uses its whole part; a bookmark that cannot be converted gives -1.
        id = bookmark.kind() == ValueKind::Currency ? bookmark.toCurrency().wholePart() : bookmark.toLong();
    } catch (const Error&) {
        return -1;
    }
    SqlRecordset q = subfile_.database().query(
        QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?")
            .arg(quotedName(QString::fromLatin1(kSubfileLineField)), quotedName(subfile_.name())),
        {Value(static_cast<double>(id))});
    if (q.eof()) return -1;
    const int line = q.value(0).toLong();
    // A line outside the shown rows gives -1 as well.
    return line >= 0 && line < shownRows_ ? line : -1;
}

Value SubfileModel::cellValue(int row, int column) const {
    const CachedRow* r = cached(row);
    if (!r || column < 0 || column >= static_cast<int>(r->values.size())) return {};
    return r->values[static_cast<size_t>(column)];
}

std::vector<Value> SubfileModel::rowValues(int row) const {
    const CachedRow* r = cached(row);
    return r ? r->values : std::vector<Value>{};
}

bool SubfileModel::setCellValue(int row, int column, const Value& value) {
    const CachedRow* r = cached(row);
    if (!r || column < 0 || column >= columnCount()) return false;
    // recordset() first applies any row appended last; then the recordset moves to the row by
    // rowid, and column + 1 skips the line column.
    TableRecordset& rs = subfile_.recordset();
    rs.setBookmark(r->rowid);
    rs.edit();
    try {
        rs.set(column + 1, value);
        rs.update();
    } catch (...) {
        // The edit is cancelled on failure so the recordset is not left in edit mode.
        rs.cancelUpdate();
        throw;
    }
    // The cache is cleared so the next read shows the value as it was stored.
    clearCache();
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    return true;
}

int SubfileModel::appendBlankRow() {
    // All rows are loaded first so the blank row is numbered after every one of them; its columns
    // stay Null.
    finishLoad();
    if (!subfile_.isCreated()) return -1;
    const int32_t line = subfile_.append({});
    clearCache();
    showNewRows();
    return line;
}

void SubfileModel::setColumnLocked(int column, bool locked) {
    if (column < 0 || column >= columnCount()) return;
    columns_[static_cast<size_t>(column)].locked = locked;
    if (shownRows_ > 0) emit dataChanged(index(0, column), index(shownRows_ - 1, column));
}

bool SubfileModel::isColumnLocked(int column) const {
    // A column out of range counts as locked, so flags() gives no editable cell and setData
    // refuses it.
    return column < 0 || column >= columnCount() || columns_[static_cast<size_t>(column)].locked;
}

void SubfileModel::setColumnFormat(int column, std::function<QString(const Value&)> format) {
    if (column < 0 || column >= columnCount()) return;
    columns_[static_cast<size_t>(column)].format = std::move(format);
    if (shownRows_ > 0) emit dataChanged(index(0, column), index(shownRows_ - 1, column));
}

void SubfileModel::setColumnParse(int column, std::function<Value(const QString&)> parse) {
    if (column < 0 || column >= columnCount()) return;
    columns_[static_cast<size_t>(column)].parse = std::move(parse);
}

void SubfileModel::setColumnShownAsText(int column, bool asText) {
    if (column < 0 || column >= columnCount()) return;
    columns_[static_cast<size_t>(column)].shownAsText = asText;
}

QString SubfileModel::formatValue(int column, const Value& value) const {
    if (column < 0 || column >= columnCount()) return value.toText();
    const GridColumn& c = columns_[static_cast<size_t>(column)];
    return c.format ? c.format(value) : defaultFormat(c, value);
}

bool SubfileModel::isChecked(int row, int column) const {
    if (column < 0 || column >= columnCount()) return false;
    const GridColumn& c = columns_[static_cast<size_t>(column)];
    return c.checked && c.checked(cellValue(row, column));
}

Value SubfileModel::parseText(int column, const QString& text) const {
    if (column < 0 || column >= columnCount()) return Value(text);
    const GridColumn& c = columns_[static_cast<size_t>(column)];
    return c.parse ? c.parse(text) : defaultParse(c, text);
}

// operator[] makes the entry, so after clearing it hasValueList() is true and the column edits in
// an empty drop-down.
void SubfileModel::clearValueList(int column) { valueLists_[column].clear(); }

void SubfileModel::insertValueListEntry(int column, int position, const QString& text) {
    QStringList& list = valueLists_[column];
    // The position is clamped: a negative one inserts first, one past the end appends.
    list.insert(std::clamp(position, 0, static_cast<int>(list.size())), text);
}

QStringList SubfileModel::valueList(int column) const { return valueLists_.value(column); }

bool SubfileModel::hasValueList(int column) const { return valueLists_.contains(column); }

bool SubfileModel::defineStyle(const QString& name, const QColor& fore, const QColor& back) {
    // The first definition of a name holds; defining it again returns false and changes nothing.
    if (styles_.contains(name)) return false;
    styles_.insert(name, {fore, back});
    return true;
}

void SubfileModel::setCellStyle(int row, int column, const QString& name) {
    const CachedRow* r = cached(row);
    if (!r || column < 0 || column >= columnCount()) return;
    // Keyed by the row's rowid and column, not by its row number; the styles are cleared by a
    // first load and by drop().
    cellStyles_.insert({r->rowid, column}, name);
    emit dataChanged(index(row, column), index(row, column), {Qt::ForegroundRole, Qt::BackgroundRole});
}

QString SubfileModel::cellStyle(int row, int column) const {
    const CachedRow* r = cached(row);
    if (!r) return {};
    auto it = cellStyles_.constFind({r->rowid, column});
    if (it != cellStyles_.constEnd()) return *it;
    // A cell's own style takes precedence over rowStyler_.
    return rowStyler_ ? rowStyler_(row, column, r->values) : QString();
}

void SubfileModel::setRowStyler(std::function<QString(int, int, const std::vector<Value>&)> styler) {
    // A reset makes the view ask again for every cell's colours.
    beginResetModel();
    rowStyler_ = std::move(styler);
    endResetModel();
}

int SubfileModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : shownRows_; }

int SubfileModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant SubfileModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const int c = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: {
        // A check column shows only its check box, with no text.
        if (c < columnCount() && columns_[static_cast<size_t>(c)].checked) return {};
        const CachedRow* r = cached(index.row());
        if (!r || c >= static_cast<int>(r->values.size())) return {};
        return formatValue(c, r->values[static_cast<size_t>(c)]);
    }
    case Qt::CheckStateRole:
        if (c >= columnCount() || !columns_[static_cast<size_t>(c)].checked) return {};
        return isChecked(index.row(), c) ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole:
        if (c < columnCount() && columns_[static_cast<size_t>(c)].checked)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
        if (c < columnCount() && isNumericType(columns_[static_cast<size_t>(c)].type) &&
            !columns_[static_cast<size_t>(c)].shownAsText)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    case Qt::ForegroundRole:
    case Qt::BackgroundRole: {
        const QString name = cellStyle(index.row(), c);
        if (name.isEmpty()) return {};
        auto it = styles_.constFind(name);
        if (it == styles_.constEnd()) return {};
        return role == Qt::ForegroundRole ? it->first : it->second;
    }
    default: return {};
    }
}

QVariant SubfileModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < columnCount())
        return columns_[static_cast<size_t>(section)].caption;
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags SubfileModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (!isColumnLocked(index.column())) f |= Qt::ItemIsEditable;
    return f;
}

bool SubfileModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // Only EditRole is taken. A Null value (a drop-down with nothing chosen) stores Null; a parse
    // or storage error is reported and the edit refused.
    if (!index.isValid() || role != Qt::EditRole || isColumnLocked(index.column())) return false;
    try {
        const Value v = value.isNull() ? Value() : parseText(index.column(), value.toString());
        return setCellValue(index.row(), index.column(), v);
    } catch (const Error& e) {
        ZQ_LOCFU_MOD::HandleError(e);
        return false;
    }
}

bool SubfileModel::canFetchMore(const QModelIndex& parent) const {
    // Only paged loads grow through the view's fetchMore; sliced loads grow through SliceTurns.
    return !parent.isValid() && paged_ && loaded_ && !endReached_ && subfile_.isCreated();
}

void SubfileModel::fetchMore(const QModelIndex& parent) {
    if (!canFetchMore(parent)) return;
    try {
        // Asks up to the last loaded line, so the page reaches kPageMargin past it.
        loadPage(PageLoad::Next, subfile_.lastLine());
    } catch (const Error& e) {
        ZQ_LOCFU_MOD::HandleError(e);
    }
}

}  // namespace zq
