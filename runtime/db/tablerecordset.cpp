#include "runtime/db/tablerecordset.h"

#include "runtime/db/database.h"
#include "runtime/db/dbimpl.h"

#include <QHash>
#include <chrono>
#include <algorithm>
#include <cmath>
#include <optional>

namespace zq {

using detail::DbImpl;
using detail::quoteIdent;
using detail::Stmt;

namespace {
[[noreturn]] void noCurrent() { throw Error(err::NoCurrentRecord, QStringLiteral("No hay un registro activo")); }
[[noreturn]] void rowDeleted() { throw Error(3167, QStringLiteral("El registro fue eliminado")); }

// One stored value as the engine gave it; texts point into the row copy's bytes.
struct Cell {
    int type = SQLITE_NULL;
    int64_t i = 0;
    double d = 0;
    uint32_t off = 0, len = 0;
};

// Rows read by one query, kept undecoded until a field is asked for.
struct Batch {
    int ncols = 0;
    std::vector<int64_t> rowids;
    std::vector<Cell> cells;
    QByteArray text;

    int rows() const { return static_cast<int>(rowids.size()); }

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
                cell.off = static_cast<uint32_t>(text.size());
                cell.type = SQLITE_TEXT;
                text.append(p, cell.len);
            }
            }
            cells.push_back(cell);
        }
    }

    const Cell& cell(int row, int col) const { return cells[static_cast<size_t>(row * ncols + col)]; }

    Value value(int row, int col, FieldType t) const {
        const Cell& c = cell(row, col);
        if (c.type == SQLITE_NULL) return Value();
        if (c.type == SQLITE_TEXT) {
            Value v(QString::fromUtf8(text.constData() + c.off, c.len));
            return t == FieldType::Text ? v : Value(v.toDouble());
        }
        bool isInt = c.type == SQLITE_INTEGER;
        switch (t) {
        case FieldType::Integer: return Value(static_cast<int16_t>(isInt ? c.i : std::llround(c.d)));
        case FieldType::Long: return Value(static_cast<int32_t>(isInt ? c.i : std::llround(c.d)));
        case FieldType::Currency: return Value(Currency::fromRaw(isInt ? c.i : std::llround(c.d)));
        case FieldType::Double: return Value(isInt ? static_cast<double>(c.i) : c.d);
        case FieldType::Date: return Value(Date(isInt ? static_cast<double>(c.i) : c.d));
        case FieldType::Text: return Value(isInt ? QString::number(c.i) : QString::number(c.d, 'g', 15));
        }
        return Value();
    }
};

bool asciiEqualUpper(const char* a, qsizetype n, const QByteArray& upper) {
    if (n != upper.size()) return false;
    for (qsizetype k = 0; k < n; ++k) {
        char c = a[k];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
        if (c != upper[k]) return false;
    }
    return true;
}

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
    const char* p = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
    Value v(QString::fromUtf8(p, sqlite3_column_bytes(st, col)));
    return t == FieldType::Text ? v : Value(v.toDouble());
}

// How long an open cursor may serve moves before it is read afresh, so
// that commits of other processes show within that time.
constexpr auto kCursorLife = std::chrono::milliseconds(1);

}  // namespace

struct TableRecordset::Impl : detail::CursorHolder {
    std::shared_ptr<DbImpl> db;
    std::shared_ptr<const TableDef> def;
    bool readOnly = false;
    std::vector<QByteArray> upperNames;  // field names in ASCII capitals, for fast lookups

    QString indexName;
    std::vector<int> keyCols;
    QString selectHead;  // SELECT rowid, cols FROM t
    QString ascOrder, descOrder, keyTuple;
    QByteArray sqlAfter, sqlBefore, sqlFirst, sqlLast, sqlByRowid, sqlInsert;
    QHash<int, QByteArray> sqlSeek;

    enum class Pos { None, AtRow, Bof, Eof } pos = Pos::None;
    bool deleted = false;
    bool noMatch = false;

    // The current row is either the row an open statement stands on (a
    // cursor walking in one direction) or a copy of it.
    std::optional<Stmt> cursor;
    int cursorDir = 0;
    uint64_t cursorGen = 0;
    std::chrono::steady_clock::time_point cursorStart;
    bool registered = false;
    Batch snap;

    // The insert statement, kept prepared between additions (reset after each).
    std::optional<Stmt> insertStmt;

    EditMode mode = EditMode::None;
    std::vector<Value> buf;
    std::vector<bool> dirty;
    uint64_t lockOffset = 0;
    bool locked = false;
    Bookmark lastMod = 0;
    bool hasLastMod = false;

    ~Impl() {
        dropCursor();
        insertStmt.reset();
    }

    void build() {
        upperNames.clear();
        for (const auto& f : def->fields) upperNames.push_back(f.name.toUpper().toUtf8());
        QStringList cols{QStringLiteral("rowid")};
        QStringList names, marks;
        for (const auto& f : def->fields) {
            cols << quoteIdent(f.name);
            names << quoteIdent(f.name);
            marks << QStringLiteral("?");
        }
        selectHead = QStringLiteral("SELECT %1 FROM %2").arg(cols.join(u','), quoteIdent(def->name));
        QStringList asc, desc, tuple, q;
        for (int c : keyCols) {
            QString n = quoteIdent(def->fields[static_cast<size_t>(c)].name);
            asc << n;
            desc << n + QStringLiteral(" DESC");
            tuple << n;
            q << QStringLiteral("?");
        }
        asc << QStringLiteral("rowid");
        desc << QStringLiteral("rowid DESC");
        tuple << QStringLiteral("rowid");
        q << QStringLiteral("?");
        ascOrder = asc.join(u',');
        descOrder = desc.join(u',');
        keyTuple = tuple.join(u',');
        sqlAfter = QStringLiteral("%1 WHERE (%2) > (%3) ORDER BY %4").arg(selectHead, keyTuple, q.join(u','), ascOrder).toUtf8();
        sqlBefore = QStringLiteral("%1 WHERE (%2) < (%3) ORDER BY %4").arg(selectHead, keyTuple, q.join(u','), descOrder).toUtf8();
        sqlFirst = QStringLiteral("%1 ORDER BY %2").arg(selectHead, ascOrder).toUtf8();
        sqlLast = QStringLiteral("%1 ORDER BY %2").arg(selectHead, descOrder).toUtf8();
        sqlByRowid = (selectHead + QStringLiteral(" WHERE rowid = ?")).toUtf8();
        sqlInsert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(quoteIdent(def->name), names.join(u','), marks.join(u',')).toUtf8();
        insertStmt.reset();
        sqlSeek.clear();
        snap.ncols = static_cast<int>(def->fields.size());
    }

    int lookup(QAnyStringView name) const {
        int found = -1;
        name.visit([&](auto s) {
            using S = decltype(s);
            if constexpr (std::is_same_v<S, QStringView>) {
                QByteArray a = s.toString().toUtf8();
                for (size_t i = 0; i < upperNames.size() && found < 0; ++i)
                    if (asciiEqualUpper(a.constData(), a.size(), upperNames[i])) found = static_cast<int>(i);
            } else {
                for (size_t i = 0; i < upperNames.size() && found < 0; ++i)
                    if (asciiEqualUpper(s.data(), s.size(), upperNames[i])) found = static_cast<int>(i);
            }
        });
        if (found < 0) found = def->fieldIndex(name);  // names beyond ASCII
        return found;
    }

    FieldType keyType(size_t i) const { return def->fields[static_cast<size_t>(keyCols[i])].type; }
    FieldType fieldType(int col) const { return def->fields[static_cast<size_t>(col)].type; }
    int64_t curRowid() const { return cursor ? sqlite3_column_int64(*cursor, 0) : snap.rowids.front(); }
    Value curValue(int col) const {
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
        if (!cursor) return;
        snap.rowids.clear();
        snap.cells.clear();
        snap.text.clear();
        snap.append(*cursor);
        cursor.reset();
    }

    void releaseLock() {
        if (locked) db->locks.release(lockOffset);
        locked = false;
    }

    void discardEdit() {
        releaseLock();
        mode = EditMode::None;
        buf.clear();
        dirty.clear();
    }

    // Starts walking the statement's rows; its first row becomes current.
    bool start(Stmt&& st, int dir) {
        dropCursor();
        if (!st.step()) return false;
        cursor.emplace(std::move(st));
        cursorDir = dir;
        cursorGen = db->generation();
        cursorStart = std::chrono::steady_clock::now();
        db->addCursor(this);
        registered = true;
        pos = Pos::AtRow;
        deleted = false;
        return true;
    }

    void bindPosition(sqlite3_stmt* st, int& k) const {
        for (size_t i = 0; i < keyCols.size(); ++i) detail::bindTyped(st, k++, curValue(keyCols[i]), keyType(i));
        sqlite3_bind_int64(st, k++, curRowid());
    }

    // Lexicographic comparison of the first `m` key fields (plus the rowid
    // when withRowid) against bound values, Null counted as the lowest.
    QString nullSafe(const std::vector<Value>& vals, size_t m, bool withRowid, bool greater, bool orEqual,
                     std::vector<std::pair<Value, FieldType>>& binds) const {
        size_t count = m + (withRowid ? 1 : 0);
        QString expr = orEqual ? QStringLiteral("1") : QStringLiteral("0");
        for (size_t k = count; k-- > 0;) {
            bool isRowid = withRowid && k == m;
            QString col = isRowid ? QStringLiteral("rowid") : quoteIdent(def->fields[static_cast<size_t>(keyCols[k])].name);
            FieldType t = isRowid ? FieldType::Double : keyType(k);
            const Value& v = vals[k];
            QString strict, eq;
            if (v.isNull()) {
                strict = greater ? col + QStringLiteral(" IS NOT NULL") : QStringLiteral("0");
                eq = col + QStringLiteral(" IS NULL");
            } else {
                strict = greater ? QStringLiteral("%1 > ?").arg(col) : QStringLiteral("(%1 < ? OR %1 IS NULL)").arg(col);
                eq = QStringLiteral("%1 = ?").arg(col);
            }
            std::vector<std::pair<Value, FieldType>> mine;
            if (!v.isNull()) { mine.emplace_back(v, t); mine.emplace_back(v, t); }
            expr = QStringLiteral("(%1 OR (%2 AND %3))").arg(strict, eq, expr);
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
        if (currentKeyHasNull()) {
            std::vector<Value> p;
            for (int c : keyCols) p.push_back(curValue(c));
            p.push_back(Value(static_cast<double>(curRowid())));  // exact far beyond any table's size
            std::vector<std::pair<Value, FieldType>> binds;
            QString where = nullSafe(p, keyCols.size(), true, dir > 0, false, binds);
            Stmt st = db->prepare(QStringLiteral("%1 WHERE %2 ORDER BY %3").arg(selectHead, where, dir > 0 ? ascOrder : descOrder));
            int i = 1;
            for (auto& [v, t] : binds) detail::bindTyped(st, i++, v, t);
            detachCursor();
            return start(std::move(st), dir);
        }
        Stmt st = db->prepare(dir > 0 ? sqlAfter : sqlBefore);
        int k = 1;
        bindPosition(st, k);
        return start(std::move(st), dir);
    }

    void move(int dir) {
        if (mode != EditMode::None) discardEdit();
        noMatch = false;
        if (pos == Pos::Bof && dir > 0) { moveEnd(1); return; }
        if (pos == Pos::Eof && dir < 0) { moveEnd(-1); return; }
        if (pos != Pos::AtRow) noCurrent();
        if (cursor && cursorDir == dir && cursorGen == db->generation() &&
            std::chrono::steady_clock::now() - cursorStart < kCursorLife) {
            if (cursor->step()) {
                deleted = false;
                return;
            }
            dropCursor();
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

    void moveEnd(int dir) {
        if (mode != EditMode::None) discardEdit();
        noMatch = false;
        if (!start(db->prepare(dir > 0 ? sqlFirst : sqlLast), dir)) {
            pos = Pos::None;  // an empty table is at both ends
            deleted = false;
        }
    }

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
        Stmt st = db->prepare(sqlByRowid);
        sqlite3_bind_int64(st, 1, rowid);
        if (!st.step()) return false;
        dropCursor();
        snap.rowids.clear();
        snap.cells.clear();
        snap.text.clear();
        snap.append(st);
        pos = Pos::AtRow;
        deleted = false;
        return true;
    }

    // The open statement, when field `col` of type `t` can be read from it
    // directly (stored with the storage class `storage`).
    sqlite3_stmt* directRead(int col, FieldType t, int storage) const {
        if (mode != EditMode::None || !cursor || pos != Pos::AtRow || deleted || fieldType(col) != t) return nullptr;
        sqlite3_stmt* st = *cursor;
        return sqlite3_column_type(st, col + 1) == storage ? st : nullptr;
    }

    int checkedIndex(int index) const {
        if (index < 0 || index >= static_cast<int>(def->fields.size()))
            throw Error(err::ItemNotFoundInCollection, QStringLiteral("No existe el campo %1 en '%2'").arg(index).arg(def->name));
        return index;
    }
};

TableRecordset::TableRecordset() = default;
TableRecordset::~TableRecordset() { close(); }
TableRecordset::TableRecordset(TableRecordset&&) noexcept = default;
TableRecordset& TableRecordset::operator=(TableRecordset&& o) noexcept {
    if (this != &o) {
        close();
        d_ = std::move(o.d_);
    }
    return *this;
}

TableRecordset::TableRecordset(std::shared_ptr<DbImpl> db, std::shared_ptr<const TableDef> def, bool readOnly)
    : d_(std::make_unique<Impl>()) {
    d_->db = std::move(db);
    d_->def = std::move(def);
    d_->readOnly = readOnly;
    d_->build();
}

TableRecordset::Impl& TableRecordset::impl() const {
    if (!d_ || !d_->db || !d_->db->db) throw Error(3420, QStringLiteral("El recordset está cerrado"));
    return *d_;
}

bool TableRecordset::isOpen() const { return d_ && d_->db && d_->db->db; }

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

bool TableRecordset::seek(Seek op, const std::vector<Value>& key) {
    auto& d = impl();
    if (d.mode != EditMode::None) d.discardEdit();
    size_t m = key.size();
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
    Seek sqlOp = op == Seek::Eq ? Seek::Ge : op;
    std::optional<Stmt> st;
    std::vector<std::pair<Value, FieldType>> binds;
    if (anyNull) {
        QString where = d.nullSafe(vals, m, false, !descending, sqlOp == Seek::Ge || sqlOp == Seek::Le, binds);
        st.emplace(d.db->prepare(QStringLiteral("%1 WHERE %2 ORDER BY %3")
                                     .arg(d.selectHead, where, descending ? d.descOrder : d.ascOrder)));
    } else {
        int cacheKey = static_cast<int>(sqlOp) * 64 + static_cast<int>(m);
        auto it = d.sqlSeek.find(cacheKey);
        if (it == d.sqlSeek.end()) {
            QStringList cols, q;
            for (size_t i = 0; i < m; ++i) {
                cols << quoteIdent(d.def->fields[static_cast<size_t>(d.keyCols[i])].name);
                q << QStringLiteral("?");
            }
            static const char* ops[] = {"=", ">=", ">", "<=", "<"};
            it = d.sqlSeek.insert(cacheKey, QStringLiteral("%1 WHERE (%2) %3 (%4) ORDER BY %5")
                                                .arg(d.selectHead, cols.join(u','),
                                                     QString::fromLatin1(ops[static_cast<int>(sqlOp)]), q.join(u','),
                                                     descending ? d.descOrder : d.ascOrder)
                                                .toUtf8());
        }
        st.emplace(d.db->prepare(*it));
        for (size_t i = 0; i < m; ++i) binds.emplace_back(vals[i], d.keyType(i));
    }
    int i = 1;
    for (auto& [v, t] : binds) detail::bindTyped(*st, i++, v, t);
    bool found = d.start(std::move(*st), descending ? -1 : 1);
    if (found && op == Seek::Eq) {
        for (size_t k = 0; k < m && found; ++k) {
            Value have = d.curValue(d.keyCols[k]);
            found = have.isNull() == vals[k].isNull() &&
                    (have.isNull() || detail::compareField(have, vals[k], d.keyType(k)) == 0);
        }
    }
    d.noMatch = !found;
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

bool TableRecordset::matchesPrefix(const std::vector<Value>& key) const {
    auto& d = impl();
    if (d.pos != Impl::Pos::AtRow || d.deleted || key.size() > d.keyCols.size()) return false;
    for (size_t i = 0; i < key.size(); ++i) {
        FieldType t = d.keyType(i);
        Value have = d.curValue(d.keyCols[i]);
        if (detail::compareField(detail::nullAsDefault(have, t), detail::nullAsDefault(key[i], t), t) != 0) return false;
    }
    return true;
}

Bookmark TableRecordset::bookmark() const {
    auto& d = impl();
    if (d.pos != Impl::Pos::AtRow) noCurrent();
    return d.curRowid();
}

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
    int i = fieldIndex(field);
    if (auto* st = d_->directRead(i, FieldType::Integer, SQLITE_INTEGER)) return static_cast<int16_t>(sqlite3_column_int64(st, i + 1));
    return value(i).toInteger();
}
int32_t TableRecordset::longValue(QAnyStringView field) const {
    int i = fieldIndex(field);
    if (auto* st = d_->directRead(i, FieldType::Long, SQLITE_INTEGER)) return static_cast<int32_t>(sqlite3_column_int64(st, i + 1));
    return value(i).toLong();
}
Currency TableRecordset::currency(QAnyStringView field) const {
    int i = fieldIndex(field);
    if (auto* st = d_->directRead(i, FieldType::Currency, SQLITE_INTEGER)) return Currency::fromRaw(sqlite3_column_int64(st, i + 1));
    return value(i).toCurrency();
}
double TableRecordset::doubleValue(QAnyStringView field) const {
    int i = fieldIndex(field);
    if (auto* st = d_->directRead(i, FieldType::Double, SQLITE_FLOAT)) return sqlite3_column_double(st, i + 1);
    return value(i).toDouble();
}
Date TableRecordset::date(QAnyStringView field) const {
    int i = fieldIndex(field);
    if (auto* st = d_->directRead(i, FieldType::Date, SQLITE_FLOAT)) return Date(sqlite3_column_double(st, i + 1));
    return value(i).toDate();
}
QString TableRecordset::text(QAnyStringView field) const {
    int i = fieldIndex(field);
    if (auto* st = d_->directRead(i, FieldType::Text, SQLITE_TEXT))
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i + 1)), sqlite3_column_bytes(st, i + 1));
    return value(i).toText();
}

EditMode TableRecordset::editMode() const { return impl().mode; }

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
    uint64_t off = RowLockFile::offsetFor(d.def->name, rowid);
    if (!d.db->locks.acquire(off))
        throw Error(err::RowLocked, QStringLiteral("El registro de '%1' está bloqueado por otro usuario").arg(d.def->name));
    d.lockOffset = off;
    d.locked = true;
    try {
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
    for (int c = 0; c < static_cast<int>(d.def->fields.size()); ++c) d.buf.push_back(d.curValue(c));
    d.dirty.assign(d.def->fields.size(), false);
}

void TableRecordset::set(int index, const Value& v) {
    auto& d = impl();
    if (d.mode == EditMode::None) throw Error(err::UpdateWithoutEdit, QStringLiteral("No se llamó a AddNew ni a Edit"));
    size_t i = static_cast<size_t>(d.checkedIndex(index));
    d.buf[i] = detail::coerce(v, d.def->fields[i]);
    d.dirty[i] = true;
}
void TableRecordset::set(QAnyStringView field, const Value& v) { set(fieldIndex(field), v); }

void TableRecordset::update() {
    auto& d = impl();
    if (d.mode == EditMode::None) throw Error(err::UpdateWithoutEdit, QStringLiteral("No se llamó a AddNew ni a Edit"));
    size_t n = d.def->fields.size();
    d.db->detachCursors();
    if (d.mode == EditMode::Adding) {
        // Rows added one after the other reuse one prepared statement.
        if (!d.insertStmt) d.insertStmt.emplace(d.db->prepare(d.sqlInsert));
        sqlite3_stmt* st = *d.insertStmt;
        for (size_t i = 0; i < n; ++i) detail::bindTyped(st, static_cast<int>(i) + 1, d.buf[i], d.def->fields[i].type);
        try {
            d.insertStmt->step();
        } catch (...) {
            sqlite3_reset(st);
            throw;
        }
        sqlite3_reset(st);
        d.lastMod = sqlite3_last_insert_rowid(d.db->db);
        d.hasLastMod = true;
        d.discardEdit();
        return;
    }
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
        if (sqlite3_changes(d.db->db) == 0) rowDeleted();
    }
    d.lastMod = rowid;
    d.hasLastMod = true;
    // The row stays locked until the write is committed.
    if (d.locked) d.db->releaseAfterWrite(d.lockOffset);
    d.locked = false;
    d.discardEdit();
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
    uint64_t off = RowLockFile::offsetFor(d.def->name, rowid);
    if (!d.db->locks.acquire(off))
        throw Error(err::RowLocked, QStringLiteral("El registro de '%1' está bloqueado por otro usuario").arg(d.def->name));
    d.db->detachCursors();
    try {
        Stmt st = d.db->prepare(QStringLiteral("DELETE FROM %1 WHERE rowid=?").arg(quoteIdent(d.def->name)));
        sqlite3_bind_int64(st, 1, rowid);
        st.step();
    } catch (...) {
        d.db->locks.release(off);
        throw;
    }
    d.db->releaseAfterWrite(off);
    d.deleted = true;
}

}  // namespace zq
