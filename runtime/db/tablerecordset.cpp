/*
 * Gives a table recordset over SQLite: a current row reached by seeking or moving along the chosen
 * index, field reads by name or position, and edits, additions and deletions of single rows. Moves
 * keep one prepared statement stepping in one direction while the connection's generation is
 * unchanged and the statement is younger than kCursorLifeNs; otherwise a fresh query starts from
 * the current row's key values and rowid. When the connection detaches cursors before a write, the
 * current row is copied into a Batch and reads go on from the copy. Edits lock the row and its key
 * entries, buffer field values and write them on update. Statement texts are built once per table
 * and index and shared through the connection.
 */
#include "runtime/db/tablerecordset.h"

#include "runtime/db/database.h"
#include "runtime/db/dbimpl.h"
#include "runtime/db/keylock.h"

#include <QHash>
#include <chrono>
#include <ctime>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>

namespace zq {

using detail::DbImpl;
using detail::quoteIdent;
using detail::Stmt;

namespace {
// Raised whenever an operation needs a current row and the position is None, Bof or Eof, and by
// lastModified before any row was added or updated.
[[noreturn]] void noCurrent() { throw Error(err::NoCurrentRecord, QStringLiteral("No hay un registro activo")); }
// Raised when the current row was deleted through this recordset, when a bookmark's rowid no
// longer exists, or when an update changed no row.
[[noreturn]] void rowDeleted() { throw Error(3167, QStringLiteral("El registro fue eliminado")); }

// One stored value as the engine gave it; texts point into the row copy's bytes.
struct Cell {
    // Only INTEGER, FLOAT, NULL or TEXT: append stores any other storage class as TEXT, taking its
    // bytes as text.
    int type = SQLITE_NULL;
    int64_t i = 0;
    double d = 0;
    // Offset and length, in bytes, of the text's UTF-8 within Batch::text; offsets rather than
    // pointers, so the buffer may grow while rows are appended.
    uint32_t off = 0, len = 0;
};

// Rows read by one query, kept undecoded until a field is asked for.
struct Batch {
    // Fields per row, not counting the rowid; build sets it from the table definition before any
    // append.
    int ncols = 0;
    std::vector<int64_t> rowids;
    // Row-major, ncols cells per row in field order, while rowids holds one entry per row; cell(r,
    // c) is cells[r * ncols + c].
    std::vector<Cell> cells;
    // The texts of all rows back to back; cleared together with rowids and cells whenever the copy
    // is replaced.
    QByteArray text;

    int rows() const { return static_cast<int>(rowids.size()); }

    // Copies the statement's current row: column 0 must be the rowid and columns 1 to ncols the
    // fields, which is the shape selectHead gives every query.
    void append(sqlite3_stmt* st) {
        rowids.push_back(sqlite3_column_int64(st, 0));
        for (int c = 1; c <= ncols; ++c) {
            Cell cell;
            cell.type = sqlite3_column_type(st, c);
            switch (cell.type) {
            case SQLITE_INTEGER: cell.i = sqlite3_column_int64(st, c); break;
            case SQLITE_FLOAT: cell.d = sqlite3_column_double(st, c); break;
            case SQLITE_NULL: break;
            default: {
                const char* p = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
                cell.len = static_cast<uint32_t>(sqlite3_column_bytes(st, c));
                // Taken before the append, so the offset points at this text's first byte.
                cell.off = static_cast<uint32_t>(text.size());
                cell.type = SQLITE_TEXT;
                text.append(p, cell.len);
            }
            }
            cells.push_back(cell);
        }
    }

    const Cell& cell(int row, int col) const { return cells[static_cast<size_t>(row * ncols + col)]; }

    // Decodes a copied cell to the field's type exactly as decodeColumn does for a live statement,
    // so a read gives the same value whether the row is copied or still on a cursor.
    Value value(int row, int col, FieldType t) const {
        const Cell& c = cell(row, col);
        if (c.type == SQLITE_NULL) return Value();
        if (c.type == SQLITE_TEXT) {
            Value v(QString::fromUtf8(text.constData() + c.off, c.len));
            return t == FieldType::Text ? v : Value(v.toDouble());
        }
        bool isInt = c.type == SQLITE_INTEGER;
        switch (t) {
        // Floats are rounded to the nearest whole number, halves away from zero (2.5 gives 3),
        // before the cast to the field's width.
        case FieldType::Integer: return Value(static_cast<int16_t>(isInt ? c.i : std::llround(c.d)));
        case FieldType::Long: return Value(static_cast<int32_t>(isInt ? c.i : std::llround(c.d)));
        // Currency is rebuilt from the stored raw integer.
        case FieldType::Currency: return Value(Currency::fromRaw(isInt ? c.i : std::llround(c.d)));
        case FieldType::Double: return Value(isInt ? static_cast<double>(c.i) : c.d);
        case FieldType::Date: return Value(Date(isInt ? static_cast<double>(c.i) : c.d));
        // Numbers read as text: integers in plain decimal, floats with at most 15 significant
        // digits.
        case FieldType::Text: return Value(isInt ? QString::number(c.i) : QString::number(c.d, 'g', 15));
        }
        // Reached only for a FieldType outside the cases above.
        return Value();
    }
};

// Compares n bytes with an upper-cased name, folding only ASCII a to z; every other byte must
// match exactly. Serves the Latin-1 and UTF-8 spellings.
bool asciiEqualUpper(const char* a, qsizetype n, const QByteArray& upper) {
    if (n != upper.size()) return false;
    for (qsizetype k = 0; k < n; ++k) {
        char c = a[k];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
        if (c != upper[k]) return false;
    }
    return true;
}

// Decodes column col of the statement's current row to type t without copying the row; the
// counterpart of Batch::value while a cursor is open.
Value decodeColumn(sqlite3_stmt* st, int col, FieldType t) {
    int type = sqlite3_column_type(st, col);
    if (type == SQLITE_NULL) return Value();
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
        bool isInt = type == SQLITE_INTEGER;
        int64_t i = isInt ? sqlite3_column_int64(st, col) : 0;
        double d = isInt ? 0 : sqlite3_column_double(st, col);
        switch (t) {
        case FieldType::Integer: return Value(static_cast<int16_t>(isInt ? i : std::llround(d)));
        case FieldType::Long: return Value(static_cast<int32_t>(isInt ? i : std::llround(d)));
        case FieldType::Currency: return Value(Currency::fromRaw(isInt ? i : std::llround(d)));
        case FieldType::Double: return Value(isInt ? static_cast<double>(i) : d);
        case FieldType::Date: return Value(Date(isInt ? static_cast<double>(i) : d));
        case FieldType::Text: return Value(isInt ? QString::number(i) : QString::number(d, 'g', 15));
        }
    }
    // Text, and any storage class that is not a number, ends here.
    const char* p = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
    Value v(QString::fromUtf8(p, sqlite3_column_bytes(st, col)));
    return t == FieldType::Text ? v : Value(v.toDouble());
}

// How long an open cursor may serve moves before it is read afresh, so
// that commits of other processes show within that time. The age is read
// on the system's coarse monotonic clock, which costs a memory read rather
// than a clock query on every move; it advances in ticks of a few
// milliseconds, so a cursor lives at most one tick past this.
constexpr int64_t kCursorLifeNs = 1'000'000;

// Nanoseconds on a monotonic clock, only ever compared with an earlier reading of itself
// (cursorStart); steady_clock serves where the coarse clock is not defined.
int64_t coarseNowNs() {
#ifdef CLOCK_MONOTONIC_COARSE
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
    return int64_t(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
#else
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
#endif
}

}  // namespace

// Holds all the recordset's state. As a CursorHolder it is registered with the connection while it
// keeps an open statement, so the connection can call detachCursor before a write.
struct TableRecordset::Impl : detail::CursorHolder {
    std::shared_ptr<DbImpl> db;
    std::shared_ptr<const TableDef> def;
    bool readOnly = false;
    // Empty until setIndex; with no index keyCols is empty and rows are ordered by rowid alone.
    QString indexName;
    // Positions of the index fields, in index order; every ordering and position test uses them
    // followed by the rowid, which makes the order total.
    std::vector<int> keyCols;
    // Statement texts shared with the other recordsets of the same table and index on this
    // connection (see build).
    std::shared_ptr<detail::RecordsetTexts> sql;

    // None: no current row (fresh, after a failed seek, on an empty table). Bof and Eof: moved
    // past the first or last row. AtRow: a row is current, possibly deleted.
    enum class Pos { None, AtRow, Bof, Eof } pos = Pos::None;
    // Set by deleteRow and by edit when the row is gone; the position stays AtRow, so a later move
    // goes on from that row's key and rowid.
    bool deleted = false;
    // Set by seek; cleared by every move, moveFirst, moveLast and setBookmark.
    bool noMatch = false;

    // The current row is either the row an open statement stands on (a
    // cursor walking in one direction) or a copy of it.
    std::optional<Stmt> cursor;
    // 1 for a statement walking forward in ascending order, -1 backward in descending order; a
    // move in the other direction starts a fresh query.
    int cursorDir = 0;
    // The connection's generation when the statement started; a different value on a later move
    // makes move query afresh instead of stepping on.
    uint64_t cursorGen = 0;
    // coarseNowNs at start, measured against kCursorLifeNs in move.
    int64_t cursorStart = 0;
    // While the cursor walks the rows with the first key value of the row it
    // started from: that value, for the walk on past them.
    std::optional<Value> restFrom;
    // Whether this Impl is in the connection's cursor list, so dropCursor removes it only when it
    // is there.
    bool registered = false;
    // The copy of the current row when no statement is open: one row at most, read at row 0 by
    // curRowid and curValue.
    Batch snap;

    // The insert statement, kept prepared between additions (reset after each).
    std::optional<Stmt> insertStmt;
    // One buffer per field, kept alive because the engine reads bound texts in place until the
    // statement is reset.
    std::vector<QByteArray> insertText;  // the bound texts of the last addition

    // None, Adding or Editing; buf and dirty have one entry per field only while the mode is not
    // None.
    EditMode mode = EditMode::None;
    std::vector<Value> buf;
    // dirty[i] is set by set(); an update of an edited row writes only dirty fields, while an
    // addition binds every field, unset ones as Null.
    std::vector<bool> dirty;
    // The locks taken for the row in edit mode (its key locks and its own).
    std::vector<HeldLock> held;
    // Which keys the table's fields belong to, computed on the first lock and kept for the
    // recordset's life.
    std::optional<std::vector<KeyMembership>> memberships;
    // Rowid of the last row this recordset added or updated; hasLastMod tells whether there is one
    // yet.
    Bookmark lastMod = 0;
    bool hasLastMod = false;

    // Unregisters from the connection before the statement and the insert statement go.
    ~Impl() {
        dropCursor();
        insertStmt.reset();
    }

    // Takes the statement texts for the table and the current index from
    // the connection, where the first recordset opened that way left them.
    void build() {
        // Forgets the name hints and drops the prepared insert, so both are built again against
        // the texts taken below.
        hintsUsed = nextHint = nextLookup = 0;
        insertStmt.reset();
        snap.ncols = static_cast<int>(def->fields.size());
        // The cache key joins table and index names with a newline, e.g. "Orders\nPrimaryKey";
        // with no index the key ends in the newline.
        const QString key = def->name + u'\n' + indexName;
        auto& kept = db->recordsetTexts[key];
        // Texts are rebuilt when none are kept or when they were made for another TableDef object,
        // so a changed definition never reuses old statements.
        if (!kept || kept->def != def) kept = makeTexts();
        sql = kept;
    }

    // Builds every statement text for the current keyCols. Example with index (A, B): ascOrder is
    // A,B,rowid, keyTuple A,B,rowid, and sqlAfter selects rows WHERE (A,B,rowid) > (?,?,?) ORDER
    // BY A,B,rowid, the rows strictly after the current position.
    std::shared_ptr<detail::RecordsetTexts> makeTexts() const {
        auto t = std::make_shared<detail::RecordsetTexts>();
        t->def = def;
        for (const auto& f : def->fields) t->upperNames.push_back(f.name.toUpper().toUtf8());
        // The rowid comes first so that Batch::append and curRowid find it in column 0 and the
        // fields at 1 to n.
        QStringList cols{QStringLiteral("rowid")};
        QStringList names, marks;
        for (const auto& f : def->fields) {
            cols << quoteIdent(f.name);
            names << quoteIdent(f.name);
            marks << QStringLiteral("?");
        }
        t->selectHead = QStringLiteral("SELECT %1 FROM %2").arg(cols.join(u','), quoteIdent(def->name));
        QStringList asc, desc, tuple, q;
        for (int c : keyCols) {
            QString n = quoteIdent(def->fields[static_cast<size_t>(c)].name);
            asc << n;
            desc << n + QStringLiteral(" DESC");
            tuple << n;
            q << QStringLiteral("?");
        }
        // The rowid closes every order and tuple, so rows with equal keys still have one order and
        // a position is never ambiguous.
        asc << QStringLiteral("rowid");
        desc << QStringLiteral("rowid DESC");
        tuple << QStringLiteral("rowid");
        q << QStringLiteral("?");
        t->ascOrder = asc.join(u',');
        t->descOrder = desc.join(u',');
        t->keyTuple = tuple.join(u',');
        // Row-value comparisons: with a Null in any compared field the result is Null and no row
        // matches, which is why fetchFrom switches to nullSafe when the key holds a Null.
        t->sqlAfter = QStringLiteral("%1 WHERE (%2) > (%3) ORDER BY %4").arg(t->selectHead, t->keyTuple, q.join(u','), t->ascOrder).toUtf8();
        t->sqlBefore = QStringLiteral("%1 WHERE (%2) < (%3) ORDER BY %4").arg(t->selectHead, t->keyTuple, q.join(u','), t->descOrder).toUtf8();
        // sqlAfterSame and sqlAfterRest split the forward walk in two: rows with the current first
        // key value past the rest of the tuple, then rows whose first value is greater; move
        // chains them through restFrom.
        if (!keyCols.empty()) {
            // The key tuple past its first field, with its marks.
            const QStringList restTuple = tuple.mid(1), restMarks = q.mid(1);
            t->sqlAfterSame = QStringLiteral("%1 WHERE %2 = ? AND (%3) > (%4) ORDER BY %5")
                                  .arg(t->selectHead, tuple.front(), restTuple.join(u','), restMarks.join(u','), t->ascOrder)
                                  .toUtf8();
            t->sqlAfterRest = QStringLiteral("%1 WHERE %2 > ? ORDER BY %3").arg(t->selectHead, tuple.front(), t->ascOrder).toUtf8();
        }
        t->sqlFirst = QStringLiteral("%1 ORDER BY %2").arg(t->selectHead, t->ascOrder).toUtf8();
        t->sqlLast = QStringLiteral("%1 ORDER BY %2").arg(t->selectHead, t->descOrder).toUtf8();
        // Used by reread for setBookmark, edit and the read-back after update.
        t->sqlByRowid = (t->selectHead + QStringLiteral(" WHERE rowid = ?")).toUtf8();
        // Lists every field in definition order, the order buf and the bind positions use.
        t->sqlInsert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(quoteIdent(def->name), names.join(u','), marks.join(u',')).toUtf8();
        return t;
    }

    // Whether `name` spells field `i`, its ASCII letters in any case (a
    // name with other letters in another case is left to the table
    // definition's own lookup).
    bool spells(QAnyStringView name, size_t i) const {
        // Upper-cased UTF-8 of field i's name, prepared in makeTexts.
        const QByteArray& upper = sql->upperNames[i];
        return name.visit([&](auto s) {
            using S = decltype(s);
            // UTF-16 spelling: any code unit at or above 0x80 fails here, so such names fall to
            // def->fieldIndex.
            if constexpr (std::is_same_v<S, QStringView>) {
                if (s.size() != upper.size()) return false;
                for (qsizetype k = 0; k < s.size(); ++k) {
                    char16_t c = s[k].unicode();
                    if (c >= 'a' && c <= 'z') c = static_cast<char16_t>(c - 32);
                    if (c >= 0x80 || c != static_cast<unsigned char>(upper[k])) return false;
                }
                return true;
            } else {
                // Latin-1 and UTF-8 spellings are compared byte by byte.
                return asciiEqualUpper(s.data(), s.size(), upper);
            }
        });
    }

    // Callers name fields with the same few literals row after row: a
    // spelling met before at the same address is known by its bytes. The
    // last sixteen spellings are kept, the oldest replaced first.
    struct NameHint {
        // Address of the caller's characters; a hint applies only at the same address, so a name
        // built afresh each time seldom hits.
        const void* data = nullptr;
        qsizetype bytes = -1;
        // 0 UTF-8, 1 Latin-1, 2 UTF-16 (see encodingOf), so equal bytes in different encodings are
        // not confused.
        int encoding = -1;
        int index = -1;
        // A copy of the bytes: the characters at a remembered address may have changed, so they
        // are compared too. Only spellings of at most 32 bytes are kept.
        char spelling[32];
    };
    // mutable because lookup runs from const readers.
    mutable std::array<NameHint, 16> hints;
    // hintsUsed counts filled slots (up to 16), nextHint is the slot the next new spelling takes,
    // nextLookup where the next search starts.
    mutable size_t hintsUsed = 0, nextHint = 0, nextLookup = 0;

    static int encodingOf(QAnyStringView name) {
        return name.visit([](auto s) {
            using S = decltype(s);
            return std::is_same_v<S, QStringView> ? 2 : std::is_same_v<S, QLatin1StringView> ? 1 : 0;
        });
    }

    // Returns the field's position for a name, or -1.
    int lookup(QAnyStringView name) const {
        const void* data = name.data();
        const qsizetype n = name.size_bytes();
        // Fields are read in the same order row after row: the spelling
        // after the last one found is tried first.
        const int encoding = encodingOf(name);
        // Searches the filled slots as a ring from nextLookup. Example: a loop reads fields X then
        // Y each row; a hit on X in slot 3 sets nextLookup to 4, where Y sits, so the next read
        // hits on its first try.
        for (size_t i = 0, at = nextLookup; i < hintsUsed; ++i, at = at + 1 == hintsUsed ? 0 : at + 1) {
            const NameHint& h = hints[at];
            if (h.data != data || h.bytes != n || h.encoding != encoding) continue;
            const char* p = static_cast<const char*>(data);
            qsizetype k = 0;
            while (k < n && h.spelling[k] == p[k]) ++k;
            if (k == n) {
                nextLookup = at + 1 == hintsUsed ? 0 : at + 1;
                return h.index;
            }
        }
        int found = -1;
        for (size_t i = 0; i < sql->upperNames.size() && found < 0; ++i)
            if (spells(name, i)) found = static_cast<int>(i);
        if (found < 0) found = def->fieldIndex(name);  // names beyond ASCII, in another case
        // Only names that were found, and that fit spelling, are remembered.
        if (found >= 0 && n <= static_cast<qsizetype>(sizeof(NameHint::spelling))) {
            NameHint& h = hints[nextHint];
            nextHint = (nextHint + 1) % hints.size();
            // Once nextHint wraps to 0 all sixteen slots are in use; after three new spellings
            // nextHint and hintsUsed are both 3.
            hintsUsed = std::max(hintsUsed, nextHint == 0 ? hints.size() : nextHint);
            h.data = data;
            h.bytes = n;
            h.encoding = encodingOf(name);
            h.index = found;
            std::memcpy(h.spelling, data, static_cast<size_t>(n));
        }
        return found;
    }

    FieldType keyType(size_t i) const { return def->fields[static_cast<size_t>(keyCols[i])].type; }
    FieldType fieldType(int col) const { return def->fields[static_cast<size_t>(col)].type; }
    // An open statement's own row when there is one; otherwise the copy in snap, which then has to
    // hold the current row.
    int64_t curRowid() const { return cursor ? sqlite3_column_int64(*cursor, 0) : snap.rowids.front(); }
    Value curValue(int col) const {
        // col + 1 because column 0 is the rowid.
        return cursor ? decodeColumn(*cursor, col + 1, fieldType(col)) : snap.value(0, col, fieldType(col));
    }

    void dropCursor() {
        if (registered) db->removeCursor(this);
        registered = false;
        cursor.reset();
    }

    // Keeps a copy of the current row and lets the statement go.
    void detachCursor() override {
        registered = false;  // the connection has already forgotten us
        // Without a statement the copy in snap already holds the current row.
        if (!cursor) return;
        snap.rowids.clear();
        snap.cells.clear();
        snap.text.clear();
        snap.append(*cursor);
        cursor.reset();
    }

    // Gives back every lock in held at once, each in the mode it was taken.
    void releaseLock() {
        for (const HeldLock& h : held) db->locks.release(h.offset, h.mode);
        held.clear();
    }

    // Takes what a write of the current row needs into `into` (see
    // runtime/db/keylock.h); error 3260 when another user holds it.
    void lockCurrentRow(int64_t rowid, std::vector<HeldLock>& into) {
        // Computed once, on the first write lock this recordset takes.
        if (!memberships) memberships = keyMemberships(*def);
        std::vector<uint64_t> keys;
        // The key offsets come from the current row's values in the fields that belong to keys;
        // the row itself is locked at an offset derived from the table name and rowid.
        if (!memberships->empty()) keys = rowKeyOffsets(*memberships, [&](int c) { return curValue(c); });
        if (!lockOneRow(db->locks, RowLockFile::offsetFor(def->name, rowid), keys, into))
            throw Error(err::RowLocked, QStringLiteral("El registro de '%1' está bloqueado por otro usuario").arg(def->name));
    }

    // Leaves edit mode releasing every lock in held at once; update first hands the locks that
    // must outlive its write to the connection and empties held.
    void discardEdit() {
        releaseLock();
        mode = EditMode::None;
        buf.clear();
        dirty.clear();
    }

    // Starts walking the statement's rows; its first row becomes current.
    bool start(Stmt&& st, int dir) {
        // The old statement goes before the new one steps; on an empty result false is returned
        // and the caller decides the position.
        dropCursor();
        // restFrom belonged to the old walk; fetchFrom sets it again after a successful start when
        // the walk is split.
        restFrom.reset();
        if (!st.step()) return false;
        cursor.emplace(std::move(st));
        cursorDir = dir;
        cursorGen = db->generation();
        cursorStart = coarseNowNs();
        // Registered so the connection can copy the row and let the statement go before a write.
        db->addCursor(this);
        registered = true;
        pos = Pos::AtRow;
        deleted = false;
        return true;
    }

    // Binds the current key values, then the rowid, at k, k+1 and so on; k ends after the last
    // mark bound.
    void bindPosition(sqlite3_stmt* st, int& k) const {
        for (size_t i = 0; i < keyCols.size(); ++i) detail::bindTyped(st, k++, curValue(keyCols[i]), keyType(i));
        sqlite3_bind_int64(st, k++, curRowid());
    }

    // Lexicographic comparison of the first `m` key fields (plus the rowid
    // when withRowid) against bound values, Null counted as the lowest.
    QString nullSafe(const std::vector<Value>& vals, size_t m, bool withRowid, bool greater, bool orEqual,
                     std::vector<std::pair<Value, FieldType>>& binds) const {
        // Builds the test from the last field inward. Example going up, not orEqual, values (5,
        // Null) on fields A, B: first (B IS NOT NULL OR (B IS NULL AND 0)), then (A > ? OR (A = ?
        // AND that)), with 5 bound twice.
        size_t count = m + (withRowid ? 1 : 0);
        QString expr = orEqual ? QStringLiteral("1") : QStringLiteral("0");
        for (size_t k = count; k-- > 0;) {
            bool isRowid = withRowid && k == m;
            QString col = isRowid ? QStringLiteral("rowid") : quoteIdent(def->fields[static_cast<size_t>(keyCols[k])].name);
            // The rowid is compared as a Double; fetchFrom passes it as a double, exact for any
            // rowid up to 2^53.
            FieldType t = isRowid ? FieldType::Double : keyType(k);
            const Value& v = vals[k];
            QString strict, eq;
            if (v.isNull()) {
                // Null is the lowest value: going up, every non-Null value lies beyond it; going
                // down, nothing lies below it.
                strict = greater ? col + QStringLiteral(" IS NOT NULL") : QStringLiteral("0");
                eq = col + QStringLiteral(" IS NULL");
            } else {
                // Going down, a Null in the column counts as below any value, hence the IS NULL
                // alternative.
                strict = greater ? QStringLiteral("%1 > ?").arg(col) : QStringLiteral("(%1 < ? OR %1 IS NULL)").arg(col);
                eq = QStringLiteral("%1 = ?").arg(col);
            }
            std::vector<std::pair<Value, FieldType>> mine;
            // Each non-Null value is bound twice, once for the strict test and once for the
            // equality.
            if (!v.isNull()) { mine.emplace_back(v, t); mine.emplace_back(v, t); }
            expr = QStringLiteral("(%1 OR (%2 AND %3))").arg(strict, eq, expr);
            // Prepended because the loop runs from the last field to the first, which leaves the
            // binds in the order their marks appear in the text.
            binds.insert(binds.begin(), mine.begin(), mine.end());
        }
        return expr;
    }

    bool currentKeyHasNull() const {
        for (int c : keyCols)
            if (curValue(c).isNull()) return true;
        return false;
    }

    // Rows after (dir 1) or before (dir -1) the current position.
    bool fetchFrom(int dir) {
        // Null key values sort first: rows before the current one may hold
        // them where it does not, and a plain comparison with Null would
        // leave those rows out.
        if (dir < 0 || currentKeyHasNull()) {
            std::vector<Value> p;
            for (int c : keyCols) p.push_back(curValue(c));
            p.push_back(Value(static_cast<double>(curRowid())));  // exact far beyond any table's size
            std::vector<std::pair<Value, FieldType>> binds;
            QString where = nullSafe(p, keyCols.size(), true, dir > 0, false, binds);
            Stmt st = db->prepare(QStringLiteral("%1 WHERE %2 ORDER BY %3").arg(sql->selectHead, where, dir > 0 ? sql->ascOrder : sql->descOrder));
            int i = 1;
            for (auto& [v, t] : binds) detail::bindTyped(st, i++, v, t);
            // The current row is copied into snap before start drops the statement, so its values
            // stay readable when no row lies beyond.
            detachCursor();
            return start(std::move(st), dir);
        }
        // Forward, with an index and no Null in the current key: rows with the same first value
        // come first, and startRest later takes those with a greater first value.
        if (dir > 0 && !sql->sqlAfterSame.isEmpty()) {
            const Value first = curValue(keyCols.front());
            Stmt st = db->prepare(sql->sqlAfterSame);
            int k = 1;
            bindPosition(st, k);
            if (start(std::move(st), dir)) {
                // Remembered so that move, when this statement runs out, goes on through
                // startRest.
                restFrom = first;
                return true;
            }
            // Nothing shares the first value past the current row: go straight to greater first
            // values.
            return startRest(first);
        }
        // Reached only going forward with no index, where the position is the rowid alone.
        Stmt st = db->prepare(dir > 0 ? sql->sqlAfter : sql->sqlBefore);
        int k = 1;
        bindPosition(st, k);
        return start(std::move(st), dir);
    }

    // Rows whose first key value is greater than `first`, forward.
    bool startRest(const Value& first) {
        // Forward walk over rows whose first key field exceeds first, used after the
        // same-first-value part ends.
        Stmt st = db->prepare(sql->sqlAfterRest);
        detail::bindTyped(st, 1, first, keyType(0));
        return start(std::move(st), 1);
    }

    // Steps the open statement when it can, otherwise queries from the current row; a walk that
    // finds nothing ends at Eof going forward or Bof going backward.
    void move(int dir) {
        if (mode != EditMode::None) discardEdit();
        noMatch = false;
        // From Bof a forward move lands on the first row, from Eof a backward move on the last.
        if (pos == Pos::Bof && dir > 0) { moveEnd(1); return; }
        if (pos == Pos::Eof && dir < 0) { moveEnd(-1); return; }
        if (pos != Pos::AtRow) noCurrent();
        // Steps on only when the statement walks the same way, nothing was written since it
        // started and it is younger than kCursorLifeNs; otherwise fetchFrom starts afresh from the
        // current row.
        if (cursor && cursorDir == dir && cursorGen == db->generation() && coarseNowNs() - cursorStart < kCursorLifeNs) {
            if (cursor->step()) {
                deleted = false;
                return;
            }
            // Taken out first because start, reached through startRest, resets restFrom.
            const std::optional<Value> rest = std::move(restFrom);
            dropCursor();
            if (rest && startRest(*rest)) {
                deleted = false;
                return;
            }
            pos = dir > 0 ? Pos::Eof : Pos::Bof;
            deleted = false;
            return;
        }
        if (!fetchFrom(dir)) {
            dropCursor();
            pos = dir > 0 ? Pos::Eof : Pos::Bof;
            deleted = false;
        }
    }

    // Moves to the first row (dir 1) or the last (dir -1), leaving any edit.
    void moveEnd(int dir) {
        if (mode != EditMode::None) discardEdit();
        noMatch = false;
        if (!start(db->prepare(dir > 0 ? sql->sqlFirst : sql->sqlLast), dir)) {
            pos = Pos::None;  // an empty table is at both ends
            deleted = false;
        }
    }

    // While adding or editing, reads come from the buffer, so values set show before update.
    Value cell(int i) const {
        if (mode != EditMode::None) return buf[static_cast<size_t>(i)];
        if (pos != Pos::AtRow) noCurrent();
        if (deleted) rowDeleted();
        return curValue(i);
    }

    void requireWritable() const {
        if (readOnly) throw Error(err::ReadOnlyDatabase, QStringLiteral("La tabla '%1' se abrió sólo para lectura").arg(def->name));
    }

    // Reads one row by its rowid as the current row; false when it is gone.
    bool reread(int64_t rowid) {
        // Reads the row by rowid through its own statement.
        Stmt st = db->prepare(sql->sqlByRowid);
        sqlite3_bind_int64(st, 1, rowid);
        if (!st.step()) return false;
        // The cursor is dropped only once the row was found, so a missing rowid leaves the
        // position unchanged.
        dropCursor();
        snap.rowids.clear();
        snap.cells.clear();
        snap.text.clear();
        snap.append(st);
        pos = Pos::AtRow;
        deleted = false;
        return true;
    }

    // The stored value of field `col` of type `t` on the open statement,
    // when it can be read from there directly (stored with the storage
    // class `storage`). The value stays valid until the statement moves;
    // one lookup of the column serves both the check and the read.
    sqlite3_value* directRead(int col, FieldType t, int storage) const {
        // Only with an open statement on a live row, outside edit mode, and when the field's own
        // type is asked for; otherwise nullptr and the caller decodes through Value.
        if (mode != EditMode::None || !cursor || pos != Pos::AtRow || deleted || fieldType(col) != t) return nullptr;
        sqlite3_value* v = sqlite3_column_value(*cursor, col + 1);
        // A value stored with another class, a float in a Long field say, also gives nullptr, so
        // no conversion is skipped.
        return sqlite3_value_type(v) == storage ? v : nullptr;
    }

    // Raises for a position outside 0 to field count - 1.
    int checkedIndex(int index) const {
        if (index < 0 || index >= static_cast<int>(def->fields.size()))
            throw Error(err::ItemNotFoundInCollection, QStringLiteral("No existe el campo %1 en '%2'").arg(index).arg(def->name));
        return index;
    }
};

TableRecordset::TableRecordset() = default;
// Closing on destruction releases edit locks and unregisters the cursor.
TableRecordset::~TableRecordset() { close(); }
TableRecordset::TableRecordset(TableRecordset&&) noexcept = default;
// The recordset being replaced is closed first, releasing its locks and cursor before taking the
// other's state.
TableRecordset& TableRecordset::operator=(TableRecordset&& o) noexcept {
    if (this != &o) {
        close();
        d_ = std::move(o.d_);
    }
    return *this;
}

// Starts with no index and no current row; build prepares texts for rowid order.
TableRecordset::TableRecordset(std::shared_ptr<DbImpl> db, std::shared_ptr<const TableDef> def, bool readOnly)
    : d_(std::make_unique<Impl>()) {
    d_->db = std::move(db);
    d_->def = std::move(def);
    d_->readOnly = readOnly;
    d_->build();
}

// Every public call goes through here: a moved-from or closed recordset, or a closed connection,
// raises instead of reaching state.
TableRecordset::Impl& TableRecordset::impl() const {
    if (!d_ || !d_->db || !d_->db->db) throw Error(3420, QStringLiteral("El recordset está cerrado"));
    return *d_;
}

bool TableRecordset::isOpen() const { return d_ && d_->db && d_->db->db; }

// Edit locks are released only while the connection is still open; the statement and the insert go
// either way.
void TableRecordset::close() {
    if (!d_) return;
    if (d_->db && d_->db->db) d_->discardEdit();
    d_->dropCursor();
    d_->insertStmt.reset();
    d_.reset();
}

const TableDef& TableRecordset::def() const { return *impl().def; }
Database TableRecordset::database() const { return Database(impl().db); }
QString TableRecordset::tableName() const { return impl().def->name; }
bool TableRecordset::isReadOnly() const { return impl().readOnly; }

// Looks the index up in the definition, rebuilds texts for its fields and leaves no current row,
// so a seek or move must follow.
void TableRecordset::setIndex(QAnyStringView name) {
    auto& d = impl();
    const IndexDef* ix = d.def->index(name);
    if (!ix) throw Error(3015, QStringLiteral("'%1' no es un índice de la tabla '%2'").arg(name.toString(), d.def->name));
    if (d.mode != EditMode::None) d.discardEdit();
    d.indexName = ix->name;
    d.keyCols.clear();
    for (const auto& f : ix->fields) d.keyCols.push_back(d.def->fieldIndex(f));
    d.build();
    d.dropCursor();
    d.pos = Impl::Pos::None;
}

QString TableRecordset::index() const { return impl().indexName; }

// Positions on the first row (or last, for Le and Lt) whose leading m key fields satisfy op
// against key; Null sorts lowest.
bool TableRecordset::seek(Seek op, const std::vector<Value>& key) {
    auto& d = impl();
    if (d.mode != EditMode::None) d.discardEdit();
    size_t m = key.size();
    // m may be fewer than the index fields, a prefix, but never zero and never more.
    if (m == 0 || m > d.keyCols.size())
        throw Error(err::InvalidArgument,
                    d.keyCols.empty() ? QStringLiteral("No se eligió un índice para buscar en '%1'").arg(d.def->name)
                                      : QStringLiteral("La búsqueda en '%1' recibió %2 valores").arg(d.def->name).arg(m));
    std::vector<Value> vals;
    bool anyNull = false;
    for (size_t i = 0; i < m; ++i) {
        vals.push_back(detail::coerce(key[i], d.def->fields[static_cast<size_t>(d.keyCols[i])]));
        anyNull = anyNull || vals.back().isNull();
    }
    // "=" reads on from the first row at or after the key and checks it, so
    // that a walk after the seek goes on in index order.
    bool descending = op == Seek::Le || op == Seek::Lt;
    // Eq runs as Ge and then checks the first row found. Example: seeking 7 over keys 5, 7, 7, 9
    // lands on the first 7 with the statement open forward, so moveNext reaches the second 7.
    Seek sqlOp = op == Seek::Eq ? Seek::Ge : op;
    std::optional<Stmt> st;
    std::vector<std::pair<Value, FieldType>> binds;
    // A Null value would make a row-value comparison yield Null, so the nullSafe form is used; its
    // orEqual term lets Ge and Le include equal rows.
    if (anyNull) {
        QString where = d.nullSafe(vals, m, false, !descending, sqlOp == Seek::Ge || sqlOp == Seek::Le, binds);
        st.emplace(d.db->prepare(QStringLiteral("%1 WHERE %2 ORDER BY %3")
                                     .arg(d.sql->selectHead, where, descending ? d.sql->descOrder : d.sql->ascOrder)));
    } else {
        // Cache key: operator times 64 plus the value count, distinct for counts below 64; Ge with
        // two values gives 66.
        int cacheKey = static_cast<int>(sqlOp) * 64 + static_cast<int>(m);
        auto it = d.sql->sqlSeek.find(cacheKey);
        if (it == d.sql->sqlSeek.end()) {
            QStringList cols, q;
            for (size_t i = 0; i < m; ++i) {
                cols << quoteIdent(d.def->fields[static_cast<size_t>(d.keyCols[i])].name);
                q << QStringLiteral("?");
            }
            // Indexed by Seek's numeric value, so this list must follow the enum's order.
            static const char* ops[] = {"=", ">=", ">", "<=", "<"};
            it = d.sql->sqlSeek.insert(cacheKey, QStringLiteral("%1 WHERE (%2) %3 (%4) ORDER BY %5")
                                                .arg(d.sql->selectHead, cols.join(u','),
                                                     QString::fromLatin1(ops[static_cast<int>(sqlOp)]), q.join(u','),
                                                     descending ? d.sql->descOrder : d.sql->ascOrder)
                                                .toUtf8());
        }
        st.emplace(d.db->prepare(*it));
        for (size_t i = 0; i < m; ++i) binds.emplace_back(vals[i], d.keyType(i));
    }
    int i = 1;
    for (auto& [v, t] : binds) detail::bindTyped(*st, i++, v, t);
    bool found = d.start(std::move(*st), descending ? -1 : 1);
    // Compares each given field of the row found with the value sought, Null matching only Null,
    // since the first row at or after the key may hold a greater key.
    if (found && op == Seek::Eq) {
        for (size_t k = 0; k < m && found; ++k) {
            Value have = d.curValue(d.keyCols[k]);
            found = have.isNull() == vals[k].isNull() &&
                    (have.isNull() || detail::compareField(have, vals[k], d.keyType(k)) == 0);
        }
    }
    d.noMatch = !found;
    // A miss leaves no current row (None), so eof and bof both report true.
    if (!found) {
        d.dropCursor();
        d.pos = Impl::Pos::None;
        d.deleted = false;
    }
    return found;
}

bool TableRecordset::noMatch() const { return impl().noMatch; }
void TableRecordset::moveFirst() { impl().moveEnd(1); }
void TableRecordset::moveLast() { impl().moveEnd(-1); }
void TableRecordset::moveNext() { impl().move(1); }
void TableRecordset::movePrevious() { impl().move(-1); }

// None counts as both ends, as after a failed seek or on an empty table.
bool TableRecordset::eof() const {
    auto& d = impl();
    return d.pos == Impl::Pos::Eof || d.pos == Impl::Pos::None;
}
bool TableRecordset::bof() const {
    auto& d = impl();
    return d.pos == Impl::Pos::Bof || d.pos == Impl::Pos::None;
}
bool TableRecordset::hasCurrent() const {
    auto& d = impl();
    return d.pos == Impl::Pos::AtRow && !d.deleted;
}

// Whether the current row's leading key fields equal key, Null on either side read as the type's
// empty value; no row, a deleted row or a key longer than the index gives false.
bool TableRecordset::matchesPrefix(const std::vector<Value>& key) const {
    auto& d = impl();
    if (d.pos != Impl::Pos::AtRow || d.deleted || key.size() > d.keyCols.size()) return false;
    for (size_t i = 0; i < key.size(); ++i) {
        FieldType t = d.keyType(i);
        // Whole numbers stored as such compare without building values.
        if (t == FieldType::Integer || t == FieldType::Long || t == FieldType::Currency) {
            if (auto* v = d.directRead(d.keyCols[i], t, SQLITE_INTEGER)) {
                const int64_t stored = sqlite3_value_int64(v);
                // Cast to the field's width as a decoded value would be, so the test agrees with
                // what integer() and longValue() return.
                const int64_t have = t == FieldType::Integer ? static_cast<int16_t>(stored)
                                     : t == FieldType::Long  ? static_cast<int32_t>(stored)
                                                             : stored;
                const Value& k = key[i];
                // A Null sought value is compared as 0.
                const int64_t want = k.isNull() ? 0 : t == FieldType::Currency ? k.toCurrency().raw() : k.toLong();
                if (have != want) return false;
                continue;
            }
        }
        Value have = d.curValue(d.keyCols[i]);
        if (detail::compareField(detail::nullAsDefault(have, t), detail::nullAsDefault(key[i], t), t) != 0) return false;
    }
    return true;
}

// The current row's rowid, given even for a row this recordset deleted.
Bookmark TableRecordset::bookmark() const {
    auto& d = impl();
    if (d.pos != Impl::Pos::AtRow) noCurrent();
    return d.curRowid();
}

// A rowid that no longer exists raises and leaves the position as it was.
void TableRecordset::setBookmark(Bookmark b) {
    auto& d = impl();
    if (d.mode != EditMode::None) d.discardEdit();
    if (!d.reread(b)) rowDeleted();
    d.noMatch = false;
}

Bookmark TableRecordset::lastModified() const {
    auto& d = impl();
    if (!d.hasLastMod) noCurrent();
    return d.lastMod;
}

// Runs a count query on each call.
long TableRecordset::recordCount() const {
    auto& d = impl();
    Stmt st = d.db->prepare(QStringLiteral("SELECT count(*) FROM %1").arg(quoteIdent(d.def->name)));
    st.step();
    return static_cast<long>(sqlite3_column_int64(st, 0));
}

int TableRecordset::fieldIndex(QAnyStringView field) const {
    auto& d = impl();
    int i = d.lookup(field);
    if (i < 0)
        throw Error(err::ItemNotFoundInCollection, QStringLiteral("No existe el campo '%1' en '%2'").arg(field.toString(), d.def->name));
    return i;
}

Value TableRecordset::value(int index) const {
    auto& d = impl();
    return d.cell(d.checkedIndex(index));
}
Value TableRecordset::value(QAnyStringView field) const { return value(fieldIndex(field)); }
bool TableRecordset::isNull(QAnyStringView field) const { return value(field).isNull(); }
// The typed readers take the stored number or text straight from an open
// cursor when the field's own type is asked for; everything else goes
// through Value's conversions.
int16_t TableRecordset::integer(QAnyStringView field) const {
    // d_ is used directly after fieldIndex, whose impl() call has already checked that the
    // recordset is open.
    int i = fieldIndex(field);
    if (auto* v = d_->directRead(i, FieldType::Integer, SQLITE_INTEGER)) return static_cast<int16_t>(sqlite3_value_int64(v));
    return value(i).toInteger();
}
int32_t TableRecordset::longValue(QAnyStringView field) const {
    int i = fieldIndex(field);
    if (auto* v = d_->directRead(i, FieldType::Long, SQLITE_INTEGER)) return static_cast<int32_t>(sqlite3_value_int64(v));
    return value(i).toLong();
}
Currency TableRecordset::currency(QAnyStringView field) const {
    int i = fieldIndex(field);
    if (auto* v = d_->directRead(i, FieldType::Currency, SQLITE_INTEGER)) return Currency::fromRaw(sqlite3_value_int64(v));
    return value(i).toCurrency();
}
double TableRecordset::doubleValue(QAnyStringView field) const {
    int i = fieldIndex(field);
    if (auto* v = d_->directRead(i, FieldType::Double, SQLITE_FLOAT)) return sqlite3_value_double(v);
    return value(i).toDouble();
}
Date TableRecordset::date(QAnyStringView field) const {
    int i = fieldIndex(field);
    if (auto* v = d_->directRead(i, FieldType::Date, SQLITE_FLOAT)) return Date(sqlite3_value_double(v));
    return value(i).toDate();
}
QString TableRecordset::text(QAnyStringView field) const {
    int i = fieldIndex(field);
    if (auto* v = d_->directRead(i, FieldType::Text, SQLITE_TEXT))
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
    return value(i).toText();
}

EditMode TableRecordset::editMode() const { return impl().mode; }

// Starts a row of all Null fields; no lock is taken, since the row has no rowid yet, and the
// position is kept.
void TableRecordset::addNew() {
    auto& d = impl();
    d.requireWritable();
    if (d.mode != EditMode::None) d.discardEdit();
    d.mode = EditMode::Adding;
    d.buf.assign(d.def->fields.size(), Value());
    d.dirty.assign(d.def->fields.size(), false);
}

void TableRecordset::edit() {
    auto& d = impl();
    d.requireWritable();
    if (d.mode != EditMode::None) d.discardEdit();
    if (d.pos != Impl::Pos::AtRow) noCurrent();
    if (d.deleted) rowDeleted();
    int64_t rowid = d.curRowid();
    // Locks before rereading, so the values buffered are read while no other user can write the
    // row.
    d.lockCurrentRow(rowid, d.held);
    try {
        // A row deleted meanwhile marks the position deleted and gives the lock back.
        if (!d.reread(rowid)) {
            d.deleted = true;
            rowDeleted();
        }
    } catch (...) {
        d.releaseLock();
        throw;
    }
    d.mode = EditMode::Editing;
    d.buf.clear();
    // The buffer starts as the freshly read row.
    for (int c = 0; c < static_cast<int>(d.def->fields.size()); ++c) d.buf.push_back(d.curValue(c));
    d.dirty.assign(d.def->fields.size(), false);
}

void TableRecordset::set(int index, const Value& v) {
    auto& d = impl();
    if (d.mode == EditMode::None) throw Error(err::UpdateWithoutEdit, QStringLiteral("No se llamó a AddNew ni a Edit"));
    size_t i = static_cast<size_t>(d.checkedIndex(index));
    // Converted to the field's type when set, so update binds values already of the right type.
    d.buf[i] = detail::coerce(v, d.def->fields[i]);
    d.dirty[i] = true;
}
void TableRecordset::set(QAnyStringView field, const Value& v) { set(fieldIndex(field), v); }

void TableRecordset::update() {
    auto& d = impl();
    if (d.mode == EditMode::None) throw Error(err::UpdateWithoutEdit, QStringLiteral("No se llamó a AddNew ni a Edit"));
    size_t n = d.def->fields.size();
    // Open statements of the connection are copied out and let go before the write.
    d.db->detachCursors();
    if (d.mode == EditMode::Adding) {
        // Rows added one after the other reuse one prepared statement.
        if (!d.insertStmt) d.insertStmt.emplace(d.db->prepare(d.sql->sqlInsert));
        sqlite3_stmt* st = *d.insertStmt;
        // Texts are bound from bytes kept here until the next addition, so
        // the engine reads them in place instead of copying each one, and
        // each field's bytes reuse the room of the row before.
        d.insertText.resize(n);
        for (size_t i = 0; i < n; ++i) {
            const FieldType t = d.def->fields[i].type;
            if (const QString* text = t == FieldType::Text ? std::get_if<QString>(&d.buf[i].variant()) : nullptr) {
                detail::bindUtf8(st, static_cast<int>(i) + 1, *text, d.insertText[i]);
            } else {
                detail::bindTyped(st, static_cast<int>(i) + 1, d.buf[i], t);
            }
        }
        // On failure the statement is still reset, so the next addition can bind again; mode and
        // buffer stay for the caller to change or cancel.
        try {
            d.insertStmt->step();
        } catch (...) {
            sqlite3_reset(st);
            throw;
        }
        sqlite3_reset(st);
        // The new row's rowid, for lastModified.
        d.lastMod = sqlite3_last_insert_rowid(d.db->db);
        d.hasLastMod = true;
        // An addition took no lock, so discardEdit only clears the buffer.
        d.discardEdit();
        return;
    }
    // Editing: only fields set since edit() are written; with none, nothing is written, but
    // lastMod and the locks are handled the same.
    int64_t rowid = d.curRowid();
    QStringList sets;
    std::vector<size_t> which;
    for (size_t i = 0; i < n; ++i)
        if (d.dirty[i]) {
            sets << quoteIdent(d.def->fields[i].name) + QStringLiteral("=?");
            which.push_back(i);
        }
    if (!which.empty()) {
        Stmt st = d.db->prepare(QStringLiteral("UPDATE %1 SET %2 WHERE rowid=?").arg(quoteIdent(d.def->name), sets.join(u',')));
        int k = 1;
        for (size_t i : which) detail::bindTyped(st, k++, d.buf[i], d.def->fields[i].type);
        sqlite3_bind_int64(st, k, rowid);
        st.step();
        // No changed row means the rowid is gone; mode and locks then stay as they were.
        if (sqlite3_changes(d.db->db) == 0) rowDeleted();
    }
    d.lastMod = rowid;
    d.hasLastMod = true;
    // The row stays locked until the write is committed.
    d.db->releaseAfterWrite(d.held);
    // Emptied so discardEdit does not release them at once.
    d.held.clear();
    d.discardEdit();
    // Reads the row back as the current row, as written.
    d.reread(rowid);
}

void TableRecordset::cancelUpdate() {
    auto& d = impl();
    if (d.mode == EditMode::None) throw Error(err::UpdateWithoutEdit, QStringLiteral("No se llamó a AddNew ni a Edit"));
    d.discardEdit();
}

void TableRecordset::deleteRow() {
    auto& d = impl();
    d.requireWritable();
    if (d.mode != EditMode::None) d.discardEdit();
    if (d.pos != Impl::Pos::AtRow) noCurrent();
    if (d.deleted) rowDeleted();
    int64_t rowid = d.curRowid();
    // The locks go into a local list, not held, since deleting is no edit mode.
    std::vector<HeldLock> taken;
    d.lockCurrentRow(rowid, taken);
    d.db->detachCursors();
    try {
        Stmt st = d.db->prepare(QStringLiteral("DELETE FROM %1 WHERE rowid=?").arg(quoteIdent(d.def->name)));
        sqlite3_bind_int64(st, 1, rowid);
        st.step();
    } catch (...) {
        // On failure the locks are given back at once.
        for (const HeldLock& h : taken) d.db->locks.release(h.offset, h.mode);
        throw;
    }
    // On success the locks stay until the delete is committed.
    d.db->releaseAfterWrite(taken);
    // The row stays current as deleted: reads raise, while moves go on from its key and rowid.
    d.deleted = true;
}

}  // namespace zq
