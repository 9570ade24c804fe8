#include "runtime/db/tablerecordset.h"

#include "runtime/db/database.h"
#include "runtime/db/dbimpl.h"

#include <deque>

namespace zq {

using detail::DbImpl;
using detail::quoteIdent;
using detail::Stmt;

namespace {
constexpr int kSeekFetch = 4;
constexpr int kFirstRefill = 16;
constexpr int kMaxRefill = 256;

[[noreturn]] void noCurrent() { throw Error(err::NoCurrentRecord, QStringLiteral("No hay un registro activo")); }
}  // namespace

struct Row {
    int64_t rowid = 0;
    std::vector<Value> values;
};

struct TableRecordset::Impl {
    std::shared_ptr<DbImpl> db;
    std::shared_ptr<const TableDef> def;
    bool readOnly = false;

    QString indexName;
    std::vector<int> keyCols;
    QString selectHead;  // SELECT rowid, cols FROM t
    QString ascOrder, descOrder, keyTuple;

    enum class Pos { None, AtRow, Bof, Eof } pos = Pos::None;
    bool deleted = false;
    bool noMatch = false;
    Row cur;

    std::deque<Row> ahead;
    int aheadDir = 0;
    uint64_t aheadGen = 0;
    int refill = kFirstRefill;

    EditMode mode = EditMode::None;
    std::vector<Value> buf;
    std::vector<bool> dirty;
    uint64_t lockOffset = 0;
    bool locked = false;
    Bookmark lastMod = 0;
    bool hasLastMod = false;

    void build() {
        QStringList cols{QStringLiteral("rowid")};
        for (const auto& f : def->fields) cols << quoteIdent(f.name);
        selectHead = QStringLiteral("SELECT %1 FROM %2").arg(cols.join(u','), quoteIdent(def->name));
        QStringList asc, desc, tuple;
        for (int c : keyCols) {
            QString q = quoteIdent(def->fields[static_cast<size_t>(c)].name);
            asc << q;
            desc << q + QStringLiteral(" DESC");
            tuple << q;
        }
        asc << QStringLiteral("rowid");
        desc << QStringLiteral("rowid DESC");
        tuple << QStringLiteral("rowid");
        ascOrder = asc.join(u',');
        descOrder = desc.join(u',');
        keyTuple = tuple.join(u',');
    }

    FieldType keyType(size_t i) const { return def->fields[static_cast<size_t>(keyCols[i])].type; }

    void dropAhead() {
        ahead.clear();
        aheadDir = 0;
        refill = kFirstRefill;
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

    Row readRow(sqlite3_stmt* st) const {
        Row r;
        r.rowid = sqlite3_column_int64(st, 0);
        r.values.reserve(def->fields.size());
        for (size_t i = 0; i < def->fields.size(); ++i)
            r.values.push_back(detail::readTyped(st, static_cast<int>(i) + 1, def->fields[i].type));
        return r;
    }

    // Runs the statement; the first row becomes current, the rest wait ahead.
    bool take(Stmt& st, int dir) {
        dropAhead();
        if (!st.step()) return false;
        cur = readRow(st);
        pos = Pos::AtRow;
        deleted = false;
        while (st.step()) ahead.push_back(readRow(st));
        aheadDir = dir;
        aheadGen = db->generation();
        return true;
    }

    // The position of the current row as bound values: its key fields and rowid.
    std::vector<Value> position() const {
        std::vector<Value> p;
        for (int c : keyCols) p.push_back(cur.values[static_cast<size_t>(c)]);
        // The rowid is bound as a double: exact far beyond any table's size.
        p.push_back(Value(static_cast<double>(cur.rowid)));
        return p;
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
            // Bound in textual order: strict first, then eq.
            std::vector<std::pair<Value, FieldType>> mine;
            if (!v.isNull()) { mine.emplace_back(v, t); mine.emplace_back(v, t); }
            expr = QStringLiteral("(%1 OR (%2 AND %3))").arg(strict, eq, expr);
            binds.insert(binds.begin(), mine.begin(), mine.end());
        }
        return expr;
    }

    bool anyNull(const std::vector<Value>& v, size_t n) const {
        for (size_t i = 0; i < n; ++i)
            if (v[i].isNull()) return true;
        return false;
    }

    // Rows after (dir 1) or before (dir -1) the current position.
    bool fetchFrom(int dir, int limit) {
        std::vector<Value> p = position();
        size_t n = keyCols.size();
        QString where;
        std::vector<std::pair<Value, FieldType>> binds;
        if (anyNull(p, n)) {
            where = nullSafe(p, n, true, dir > 0, false, binds);
        } else {
            QStringList q;
            for (size_t i = 0; i <= n; ++i) q << QStringLiteral("?");
            where = QStringLiteral("(%1) %2 (%3)").arg(keyTuple, dir > 0 ? QStringLiteral(">") : QStringLiteral("<"), q.join(u','));
            for (size_t i = 0; i < n; ++i) binds.emplace_back(p[i], keyType(i));
            binds.emplace_back(p[n], FieldType::Double);
        }
        Stmt st = db->prepare(QStringLiteral("%1 WHERE %2 ORDER BY %3 LIMIT ?")
                                  .arg(selectHead, where, dir > 0 ? ascOrder : descOrder));
        int i = 1;
        for (auto& [v, t] : binds) detail::bindTyped(st, i++, v, t);
        sqlite3_bind_int(st, i, limit);
        return take(st, dir);
    }

    bool fetchEnd(int dir, int limit) {
        Stmt st = db->prepare(QStringLiteral("%1 ORDER BY %2 LIMIT ?").arg(selectHead, dir > 0 ? ascOrder : descOrder));
        sqlite3_bind_int(st, 1, limit);
        return take(st, dir);
    }

    void move(int dir) {
        if (mode != EditMode::None) discardEdit();
        noMatch = false;
        if (pos == Pos::Bof && dir > 0) { moveEnd(1); return; }
        if (pos == Pos::Eof && dir < 0) { moveEnd(-1); return; }
        if (pos != Pos::AtRow) noCurrent();
        if (aheadDir == dir && !ahead.empty() && aheadGen == db->generation()) {
            cur = std::move(ahead.front());
            ahead.pop_front();
            deleted = false;
            return;
        }
        int limit = refill;
        bool found = fetchFrom(dir, limit);
        refill = std::min(limit * 4, kMaxRefill);
        if (!found) {
            pos = dir > 0 ? Pos::Eof : Pos::Bof;
            deleted = false;
        }
    }

    void moveEnd(int dir) {
        if (mode != EditMode::None) discardEdit();
        noMatch = false;
        if (!fetchEnd(dir, kSeekFetch)) {
            pos = Pos::None;  // an empty table is at both ends
            deleted = false;
        }
    }

    const Value& cell(int i) const {
        if (mode != EditMode::None) return buf[static_cast<size_t>(i)];
        if (pos != Pos::AtRow) noCurrent();
        if (deleted) throw Error(3167, QStringLiteral("El registro fue eliminado"));
        return cur.values[static_cast<size_t>(i)];
    }

    void requireWritable() const {
        if (readOnly) throw Error(err::ReadOnlyDatabase, QStringLiteral("La tabla '%1' se abrió sólo para lectura").arg(def->name));
    }

    bool reread() {
        Stmt st = db->prepare(selectHead + QStringLiteral(" WHERE rowid = ?"));
        sqlite3_bind_int64(st, 1, cur.rowid);
        if (!st.step()) return false;
        cur = readRow(st);
        return true;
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
    d.dropAhead();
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
    for (size_t i = 0; i < m; ++i) vals.push_back(detail::coerce(key[i], d.def->fields[static_cast<size_t>(d.keyCols[i])]));

    bool descending = op == Seek::Le || op == Seek::Lt;
    QString where;
    std::vector<std::pair<Value, FieldType>> binds;
    if (d.anyNull(vals, m)) {
        if (op == Seek::Eq) {
            QStringList parts;
            for (size_t i = 0; i < m; ++i) {
                QString col = quoteIdent(d.def->fields[static_cast<size_t>(d.keyCols[i])].name);
                if (vals[i].isNull()) parts << col + QStringLiteral(" IS NULL");
                else { parts << col + QStringLiteral(" = ?"); binds.emplace_back(vals[i], d.keyType(i)); }
            }
            where = parts.join(QStringLiteral(" AND "));
        } else {
            where = d.nullSafe(vals, m, false, !descending, op == Seek::Ge || op == Seek::Le, binds);
        }
    } else {
        QStringList cols, q;
        for (size_t i = 0; i < m; ++i) {
            cols << quoteIdent(d.def->fields[static_cast<size_t>(d.keyCols[i])].name);
            q << QStringLiteral("?");
            binds.emplace_back(vals[i], d.keyType(i));
        }
        static const char* ops[] = {"=", ">=", ">", "<=", "<"};
        where = QStringLiteral("(%1) %2 (%3)").arg(cols.join(u','), QString::fromLatin1(ops[static_cast<int>(op)]), q.join(u','));
    }
    Stmt st = d.db->prepare(QStringLiteral("%1 WHERE %2 ORDER BY %3 LIMIT %4")
                                .arg(d.selectHead, where, descending ? d.descOrder : d.ascOrder)
                                .arg(kSeekFetch));
    int i = 1;
    for (auto& [v, t] : binds) detail::bindTyped(st, i++, v, t);
    bool found = d.take(st, descending ? -1 : 1);
    if (op == Seek::Eq) d.ahead.clear();  // rows past the match are read afresh
    d.noMatch = !found;
    if (!found) {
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
        const Value& have = d.cur.values[static_cast<size_t>(d.keyCols[i])];
        if (detail::compareField(detail::nullAsDefault(have, t), detail::nullAsDefault(key[i], t), t) != 0) return false;
    }
    return true;
}

Bookmark TableRecordset::bookmark() const {
    auto& d = impl();
    if (d.pos != Impl::Pos::AtRow) noCurrent();
    return d.cur.rowid;
}

void TableRecordset::setBookmark(Bookmark b) {
    auto& d = impl();
    if (d.mode != EditMode::None) d.discardEdit();
    d.dropAhead();
    d.cur.rowid = b;
    if (!d.reread()) throw Error(3167, QStringLiteral("El registro fue eliminado"));
    d.pos = Impl::Pos::AtRow;
    d.deleted = false;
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
    int i = d.def->fieldIndex(field);
    if (i < 0) throw Error(err::ItemNotFoundInCollection, QStringLiteral("No existe el campo '%1' en '%2'").arg(field.toString(), d.def->name));
    return i;
}

Value TableRecordset::value(int index) const {
    auto& d = impl();
    if (index < 0 || index >= static_cast<int>(d.def->fields.size()))
        throw Error(err::ItemNotFoundInCollection, QStringLiteral("No existe el campo %1 en '%2'").arg(index).arg(d.def->name));
    return d.cell(index);
}
Value TableRecordset::value(QAnyStringView field) const { return value(fieldIndex(field)); }
bool TableRecordset::isNull(QAnyStringView field) const { return value(field).isNull(); }
int16_t TableRecordset::integer(QAnyStringView field) const { return value(field).toInteger(); }
int32_t TableRecordset::longValue(QAnyStringView field) const { return value(field).toLong(); }
Currency TableRecordset::currency(QAnyStringView field) const { return value(field).toCurrency(); }
double TableRecordset::doubleValue(QAnyStringView field) const { return value(field).toDouble(); }
Date TableRecordset::date(QAnyStringView field) const { return value(field).toDate(); }
QString TableRecordset::text(QAnyStringView field) const { return value(field).toText(); }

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
    if (d.deleted) throw Error(3167, QStringLiteral("El registro fue eliminado"));
    uint64_t off = RowLockFile::offsetFor(d.def->name, d.cur.rowid);
    if (!d.db->locks.acquire(off))
        throw Error(err::RowLocked, QStringLiteral("El registro de '%1' está bloqueado por otro usuario").arg(d.def->name));
    d.lockOffset = off;
    d.locked = true;
    try {
        if (!d.reread()) throw Error(3167, QStringLiteral("El registro fue eliminado"));
    } catch (...) {
        d.releaseLock();
        throw;
    }
    d.dropAhead();
    d.mode = EditMode::Editing;
    d.buf = d.cur.values;
    d.dirty.assign(d.def->fields.size(), false);
}

void TableRecordset::set(int index, const Value& v) {
    auto& d = impl();
    if (d.mode == EditMode::None) throw Error(err::UpdateWithoutEdit, QStringLiteral("No se llamó a AddNew ni a Edit"));
    if (index < 0 || index >= static_cast<int>(d.def->fields.size()))
        throw Error(err::ItemNotFoundInCollection, QStringLiteral("No existe el campo %1 en '%2'").arg(index).arg(d.def->name));
    d.buf[static_cast<size_t>(index)] = detail::coerce(v, d.def->fields[static_cast<size_t>(index)]);
    d.dirty[static_cast<size_t>(index)] = true;
}
void TableRecordset::set(QAnyStringView field, const Value& v) { set(fieldIndex(field), v); }

void TableRecordset::update() {
    auto& d = impl();
    if (d.mode == EditMode::None) throw Error(err::UpdateWithoutEdit, QStringLiteral("No se llamó a AddNew ni a Edit"));
    QStringList cols, marks;
    std::vector<size_t> which;
    for (size_t i = 0; i < d.def->fields.size(); ++i)
        if (d.dirty[i]) {
            cols << quoteIdent(d.def->fields[i].name);
            marks << QStringLiteral("?");
            which.push_back(i);
        }
    if (d.mode == EditMode::Adding) {
        QString sql = which.empty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoteIdent(d.def->name))
                                    : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                          .arg(quoteIdent(d.def->name), cols.join(u','), marks.join(u','));
        Stmt st = d.db->prepare(sql);
        int k = 1;
        for (size_t i : which) detail::bindTyped(st, k++, d.buf[i], d.def->fields[i].type);
        st.step();
        d.lastMod = sqlite3_last_insert_rowid(d.db->db);
        d.hasLastMod = true;
        d.discardEdit();
        d.dropAhead();
        return;
    }
    if (!which.empty()) {
        QStringList sets;
        for (const auto& c : cols) sets << c + QStringLiteral("=?");
        Stmt st = d.db->prepare(QStringLiteral("UPDATE %1 SET %2 WHERE rowid=?").arg(quoteIdent(d.def->name), sets.join(u',')));
        int k = 1;
        for (size_t i : which) detail::bindTyped(st, k++, d.buf[i], d.def->fields[i].type);
        sqlite3_bind_int64(st, k, d.cur.rowid);
        st.step();
        if (sqlite3_changes(d.db->db) == 0) throw Error(3167, QStringLiteral("El registro fue eliminado"));
    }
    d.cur.values = d.buf;
    d.lastMod = d.cur.rowid;
    d.hasLastMod = true;
    d.discardEdit();
    d.dropAhead();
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
    if (d.deleted) throw Error(3167, QStringLiteral("El registro fue eliminado"));
    uint64_t off = RowLockFile::offsetFor(d.def->name, d.cur.rowid);
    if (!d.db->locks.acquire(off))
        throw Error(err::RowLocked, QStringLiteral("El registro de '%1' está bloqueado por otro usuario").arg(d.def->name));
    try {
        Stmt st = d.db->prepare(QStringLiteral("DELETE FROM %1 WHERE rowid=?").arg(quoteIdent(d.def->name)));
        sqlite3_bind_int64(st, 1, d.cur.rowid);
        st.step();
    } catch (...) {
        d.db->locks.release(off);
        throw;
    }
    d.db->locks.release(off);
    d.deleted = true;
    d.dropAhead();
}

}  // namespace zq
