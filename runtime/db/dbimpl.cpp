/*
 * Bridges the program's typed values and field definitions to SQLite, and runs the per-connection
 * machinery behind Database. Field types map to declared column types and back, and values are
 * coerced to a field, bound to statements and read back typed. Statements come from
 * DbImpl::prepare, which detaches open cursors and reuses up to four idle statements per SQL text;
 * a Stmt hands its statement back through release when destroyed. A write that opens its own
 * transaction waits for another connection's write lock in short engine tries, running an
 * installed wait between them. table() builds TableDefs from the schema and caches them until
 * schema_version changes, and a process-wide set of connections lets the event loop's idle hook
 * detach cursors and lets openWriteTransactions report open write transactions.
 */
#include "runtime/db/dbimpl.h"

#include "runtime/db/batchwrites.h"
#include "runtime/db/collation.h"

#include <QAbstractEventDispatcher>
#include <QMutex>
#include <set>
#include <QRegularExpression>
#include <cmath>
#include <map>
#include <optional>

namespace zq::detail {

QString quoteIdent(QAnyStringView name) {
    QString s = name.toString();
    s.replace(u'"', QStringLiteral("\"\""));
    return u'"' + s + u'"';
}

// Table CLIENTES and index Nombre give CLIENTES$Nombre; table() recognises indexes made here by
// this prefix and strips it to get the index name back.
QString physicalIndexName(QAnyStringView table, QAnyStringView index) {
    return table.toString().toUpper() + u'$' + index.toString();
}

// The declared types are chosen so that fieldFromDeclared can read the field type back: a counter
// becomes SQLite's rowid alias, and text columns carry their width and the ZQ collation.
QString declaredType(const FieldDef& f) {
    if (f.counter) return QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    switch (f.type) {
    case FieldType::Integer: return QStringLiteral("SHORT_INT");
    case FieldType::Long: return QStringLiteral("LONG_INT");
    case FieldType::Currency: return QStringLiteral("CURRENCY_INT");
    case FieldType::Double: return QStringLiteral("DOUBLE");
    case FieldType::Date: return QStringLiteral("DATE_REAL");
    case FieldType::Text:
        return (f.width > 0 ? QStringLiteral("TEXT(%1)").arg(f.width) : QStringLiteral("TEXT")) + QStringLiteral(" COLLATE ZQ");
    }
    return {};
}

// Inverse of declaredType. rowNumber is true only for the single column of a one-column primary
// key, which declared as plain INTEGER is a counter. Other names fall back on affinity-like rules:
// anything containing INT is Long, character types or no type at all are Text with a width from
// e.g. VARCHAR(40) giving 40, and anything else is Double.
FieldDef fieldFromDeclared(const QString& name, const QString& declared, bool rowNumber) {
    FieldDef f;
    f.name = name;
    QString t = declared.trimmed().toUpper();
    if (rowNumber && t == u"INTEGER") {
        f.type = FieldType::Long;
        f.counter = true;
        return f;
    }
    if (t == u"SHORT_INT") f.type = FieldType::Integer;
    else if (t == u"LONG_INT") f.type = FieldType::Long;
    else if (t == u"CURRENCY_INT") f.type = FieldType::Currency;
    else if (t == u"DATE_REAL") f.type = FieldType::Date;
    else if (t.contains(u"INT")) f.type = FieldType::Long;
    else if (t.contains(u"CHAR") || t.contains(u"TEXT") || t.contains(u"CLOB") || t.isEmpty()) {
        f.type = FieldType::Text;
        static const QRegularExpression width(QStringLiteral("\\((\\d+)\\)"));
        auto m = width.match(t);
        if (m.hasMatch()) f.width = m.captured(1).toInt();
    } else f.type = FieldType::Double;
    return f;
}

namespace {
// Raised with the field's name, so the error tells which field the value did not fit.
[[noreturn]] void overflow(const FieldDef& f) {
    throw Error(err::Overflow, QStringLiteral("Desbordamiento: el valor no cabe en el campo '%1'").arg(f.name));
}
}  // namespace

// Converts a value to what field f stores, or throws. Null passes unchanged. A value already of
// the field's kind returns at once, except a Date out of range or a text longer than the width,
// which go on to the conversion and its checks so that they raise. Example: Text of width 5 given
// "abcdef" throws FieldTooSmall saying 5 characters are allowed and the value has 6.
Value coerce(const Value& v, const FieldDef& f) {
    if (v.isNull()) return v;
    // A value already of the field's own kind is kept as it is.
    const auto& held = v.variant();
    switch (f.type) {
    case FieldType::Integer: if (std::holds_alternative<int16_t>(held)) return v; break;
    case FieldType::Long: if (std::holds_alternative<int32_t>(held)) return v; break;
    case FieldType::Currency: if (std::holds_alternative<Currency>(held)) return v; break;
    case FieldType::Double: if (std::holds_alternative<double>(held)) return v; break;
    case FieldType::Date: {
        const auto* d = std::get_if<Date>(&held);
        if (d && d->isInRange()) return v;
        break;
    }
    case FieldType::Text: {
        const auto* s = std::get_if<QString>(&held);
        if (s && (f.width <= 0 || s->size() <= f.width)) return v;
        break;
    }
    }
    try {
        switch (f.type) {
        case FieldType::Integer: return Value(v.toInteger());
        case FieldType::Long: return Value(v.toLong());
        case FieldType::Currency: return Value(v.toCurrency());
        case FieldType::Double: return Value(v.toDouble());
        case FieldType::Date: {
            Date d = v.toDate();
            if (!d.isInRange()) overflow(f);
            return Value(d);
        }
        case FieldType::Text: {
            QString s = v.toText();
            if (f.width > 0 && s.size() > f.width)
                throw Error(err::FieldTooSmall,
                            QStringLiteral("El campo '%1' admite %2 caracteres; el valor tiene %3")
                                .arg(f.name).arg(f.width).arg(s.size()));
            return Value(std::move(s));
        }
        }
    } catch (const Error& e) {
        if (e.number() == err::Overflow) overflow(f);
        if (e.number() == err::TypeMismatch)
            throw Error(err::TypeMismatch, QStringLiteral("Tipo de dato no válido para el campo '%1'").arg(f.name));
        throw;
    }
    return v;
}

// Binds v as a column of type t stores it: Integer and Long as 64-bit integers, Currency as its
// raw integer amount, Double as a real, Date as its serial number as a real, Text as UTF-8. The
// first switch covers a value already holding that kind; otherwise the Value conversion runs and
// may throw.
void bindTyped(sqlite3_stmt* st, int idx, const Value& v, FieldType t) {
    if (v.isNull()) { sqlite3_bind_null(st, idx); return; }
    // A value already of the field's own kind binds without a conversion.
    const auto& held = v.variant();
    switch (t) {
    case FieldType::Integer:
    case FieldType::Long:
        if (const auto* i = std::get_if<int16_t>(&held)) { sqlite3_bind_int64(st, idx, *i); return; }
        if (const auto* l = std::get_if<int32_t>(&held)) { sqlite3_bind_int64(st, idx, *l); return; }
        break;
    case FieldType::Currency:
        if (const auto* c = std::get_if<Currency>(&held)) { sqlite3_bind_int64(st, idx, c->raw()); return; }
        break;
    case FieldType::Double:
        if (const auto* d = std::get_if<double>(&held)) { sqlite3_bind_double(st, idx, *d); return; }
        break;
    case FieldType::Date:
        if (const auto* d = std::get_if<Date>(&held)) { sqlite3_bind_double(st, idx, d->serial()); return; }
        break;
    case FieldType::Text: break;
    }
    switch (t) {
    case FieldType::Integer:
    case FieldType::Long: sqlite3_bind_int64(st, idx, v.toLong()); return;
    case FieldType::Currency: sqlite3_bind_int64(st, idx, v.toCurrency().raw()); return;
    case FieldType::Double: sqlite3_bind_double(st, idx, v.toDouble()); return;
    case FieldType::Date: sqlite3_bind_double(st, idx, v.toDate().serial()); return;
    case FieldType::Text: {
        QByteArray u = v.toText().toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the text, since u is freed when the function returns.
        sqlite3_bind_text(st, idx, u.constData(), static_cast<int>(u.size()), SQLITE_TRANSIENT);
        return;
    }
    }
}

// Encodes text to UTF-8 into the caller's buffer and binds it with SQLITE_STATIC, so SQLite does
// not copy it: the buffer must stay alive and unchanged until the statement is reset, rebound or
// finalized. Example: é (U+00E9) takes the two-byte branch and writes C3 A9.
void bindUtf8(sqlite3_stmt* st, int idx, QStringView text, QByteArray& buffer) {
    const qsizetype n = text.size();
    // Three bytes at most for each UTF-16 unit; resize() keeps the room
    // the buffer already has.
    buffer.resize(n * 3);
    char* const start = buffer.data();
    char* out = start;
    const char16_t* in = text.utf16();
    for (qsizetype k = 0; k < n;) {
        char32_t c = in[k++];
        if (c < 0x80) {
            *out++ = static_cast<char>(c);
            continue;
        }
        if (c < 0x800) {
            *out++ = static_cast<char>(0xC0 | (c >> 6));
            *out++ = static_cast<char>(0x80 | (c & 0x3F));
            continue;
        }
        // Units from D800 to DFFF are surrogates: a high one followed by a low one combine into
        // one code point above FFFF, e.g. D83D DE00 gives 0x1F600 and four bytes.
        if (c >= 0xD800 && c < 0xE000) {
            if (c < 0xDC00 && k < n && in[k] >= 0xDC00 && in[k] < 0xE000) {
                c = 0x10000 + ((c - 0xD800) << 10) + (in[k++] - 0xDC00);
                *out++ = static_cast<char>(0xF0 | (c >> 18));
                *out++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
                *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                *out++ = static_cast<char>(0x80 | (c & 0x3F));
            } else {
                *out++ = '?';  // half a surrogate pair, written as QString::toUtf8() writes it
            }
            continue;
        }
        *out++ = static_cast<char>(0xE0 | (c >> 12));
        *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    // Shrinks to the bytes written, so the bound length leaves out the unused worst-case room.
    buffer.resize(out - start);
    sqlite3_bind_text(st, idx, buffer.constData(), static_cast<int>(buffer.size()), SQLITE_STATIC);
}

// Binds a query parameter by its own kind, so it keeps its type in SQL: each kind maps to the
// field type of the same storage, and bindTyped then takes its path without a conversion.
void bindParam(sqlite3_stmt* st, int idx, const Value& v) {
    switch (v.kind()) {
    case ValueKind::Null: sqlite3_bind_null(st, idx); break;
    case ValueKind::Integer: bindTyped(st, idx, v, FieldType::Integer); break;
    case ValueKind::Long: bindTyped(st, idx, v, FieldType::Long); break;
    case ValueKind::Currency: bindTyped(st, idx, v, FieldType::Currency); break;
    case ValueKind::Double: bindTyped(st, idx, v, FieldType::Double); break;
    case ValueKind::Date: bindTyped(st, idx, v, FieldType::Date); break;
    case ValueKind::Text: bindTyped(st, idx, v, FieldType::Text); break;
    }
}

// Reads column col as field type t stores it; SQL NULL gives Null. A Currency stored as a real,
// e.g. by an expression, is rounded to the nearest raw amount, and Text is decoded from the
// column's bytes with their length.
Value readTyped(sqlite3_stmt* st, int col, FieldType t) {
    int ct = sqlite3_column_type(st, col);
    if (ct == SQLITE_NULL) return Value();
    switch (t) {
    case FieldType::Integer: return Value(static_cast<int16_t>(sqlite3_column_int64(st, col)));
    case FieldType::Long: return Value(static_cast<int32_t>(sqlite3_column_int64(st, col)));
    case FieldType::Currency:
        if (ct == SQLITE_INTEGER) return Value(Currency::fromRaw(sqlite3_column_int64(st, col)));
        return Value(Currency::fromRaw(static_cast<int64_t>(std::llround(sqlite3_column_double(st, col)))));
    case FieldType::Double: return Value(sqlite3_column_double(st, col));
    case FieldType::Date: return Value(Date(sqlite3_column_double(st, col)));
    case FieldType::Text: {
        const char* p = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
        return Value(QString::fromUtf8(p, sqlite3_column_bytes(st, col)));
    }
    }
    return Value();
}

// Gives what a typed reader shows for Null: zero, the empty Currency, the empty string or the
// default Date.
Value nullAsDefault(const Value& v, FieldType t) {
    if (!v.isNull()) return v;
    switch (t) {
    case FieldType::Integer: return Value(int16_t(0));
    case FieldType::Long: return Value(int32_t(0));
    case FieldType::Currency: return Value(Currency());
    case FieldType::Double: return Value(0.0);
    case FieldType::Date: return Value(Date());
    case FieldType::Text: return Value(QString());
    }
    return v;
}

// Three-way comparison of two values as field type t orders them: numbers by numeric value after
// conversion, Dates by serial, Text through collate(). The expression x < y ? -1 : x > y yields 1
// when x is greater and 0 when equal.
int compareField(const Value& a, const Value& b, FieldType t) {
    switch (t) {
    case FieldType::Integer:
    case FieldType::Long: {
        auto x = a.toLong(), y = b.toLong();
        return x < y ? -1 : x > y;
    }
    case FieldType::Currency: {
        auto x = a.toCurrency(), y = b.toCurrency();
        return x < y ? -1 : x > y;
    }
    case FieldType::Double:
    case FieldType::Date: {
        double x = t == FieldType::Date ? a.toDate().serial() : a.toDouble();
        double y = t == FieldType::Date ? b.toDate().serial() : b.toDouble();
        return x < y ? -1 : x > y;
    }
    case FieldType::Text: return collate(a.toText(), b.toText());
    }
    return 0;
}

// The statement goes back to its connection's cache under key_, the SQL text it was prepared from,
// instead of being finalized.
Stmt::~Stmt() {
    if (st_) db_->release(st_, std::move(key_));
}

namespace {

// Busy timeouts in milliseconds: a read waits up to kReadBusyMs inside the engine, while a write
// tries kWriteTryMs at a time so that the installed wait can run between tries.
constexpr int kReadBusyMs = 2000;  // a read kept from the file (a restore replacing it)
constexpr int kWriteTryMs = 50;    // one try of a write for the write lock

// Holds the factory setWriteLockWait installs; while it is empty, each pause sleeps instead.
WriteLockWaitFactory& writeLockWaitFactory() {
    // Never destroyed: a connection may still write while statics go.
    static auto* factory = new WriteLockWaitFactory;
    return *factory;
}

// One write's wait for the database's write lock: each try waits a little
// inside the engine, and between the tries the installed wait runs.
class WriteLockWaiting {
public:
    // Lowers the busy timeout to one try for the life of the wait; the destructor puts the read
    // timeout back unless the connection has been closed meanwhile.
    explicit WriteLockWaiting(DbImpl& d) : d_(d) { sqlite3_busy_timeout(d_.db, kWriteTryMs); }
    ~WriteLockWaiting() {
        if (d_.db) sqlite3_busy_timeout(d_.db, kReadBusyMs);
    }
    WriteLockWaiting(const WriteLockWaiting&) = delete;
    WriteLockWaiting& operator=(const WriteLockWaiting&) = delete;

    // Whether `rc` is the write lock held by another connection.
    static bool heldElsewhere(int rc) { return (rc & 0xFF) == SQLITE_BUSY; }

    // The wait object is made once, on the first pause, so a write that gets the lock at once
    // never creates one; without a factory or an object, each pause sleeps 10 ms. The short try
    // timeout is set again before the next try.
    void pause() {
        if (!wait_ && !made_) {
            made_ = true;
            if (const WriteLockWaitFactory& f = writeLockWaitFactory()) wait_ = f();
        }
        if (wait_) wait_->pause();
        else sqlite3_sleep(10);
        // Closed meanwhile (a restore): nothing to write to any more.
        d_.ensureOpen();
        sqlite3_busy_timeout(d_.db, kWriteTryMs);
    }

private:
    DbImpl& d_;
    std::unique_ptr<WriteLockWait> wait_;
    bool made_ = false;
};

}  // namespace

// Returns true on a row and false when done. Only a statement that writes, runs in autocommit and
// has produced no row yet opens its own transaction and may wait: on a busy result it resets,
// pauses and retries, as long as no transaction has been opened meanwhile. Any other error is
// thrown through raise, and a writing statement that finishes calls noteWrite.
bool Stmt::step() {
    std::optional<WriteLockWaiting> waiting;
    for (;;) {
        // A write that opens its own transaction waits for the write lock
        // as long as another user's write holds it; inside a transaction
        // the lock is held already.
        const bool opensWrite = !rowSeen_ && !sqlite3_stmt_readonly(st_) && sqlite3_get_autocommit(db_->db);
        if (opensWrite && !waiting) waiting.emplace(*db_);
        int rc = sqlite3_step(st_);
        if (rc == SQLITE_ROW) {
            rowSeen_ = true;
            return true;
        }
        if (rc == SQLITE_DONE) {
            if (!sqlite3_stmt_readonly(st_)) db_->noteWrite();
            return false;
        }
        if (opensWrite && WriteLockWaiting::heldElsewhere(rc) && sqlite3_get_autocommit(db_->db)) {
            // The statement must start over after a busy result before it can be stepped again.
            sqlite3_reset(st_);
            waiting->pause();
            continue;
        }
        db_->raise(rc);
    }
}

namespace {
// Every connection of the process, so that open cursors are let go of
// whenever the event loop goes idle (an idle cursor would keep its
// connection's snapshot and hold back the journal's checkpoints).
std::set<DbImpl*>& connections() {
    // Never destroyed: a connection still held by the application's state
    // is closed after every other static has gone.
    static auto* all = new std::set<DbImpl*>;
    return *all;
}
// Connects once to the dispatcher's aboutToBlock signal, so that each time the event loop is about
// to wait, every connection with open cursors detaches them. Without a dispatcher yet, the next
// addCursor tries again.
void hookIdle() {
    static bool hooked = false;
    if (hooked) return;
    auto* dispatcher = QAbstractEventDispatcher::instance();
    if (!dispatcher) return;
    QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [] {
        for (auto* d : connections())
            if (!d->cursors.empty()) d->detachCursors();
    });
    hooked = true;
}
}  // namespace

}  // namespace zq::detail

namespace zq {

// A connection is listed only while it is open, has its row-lock file open, counts a transaction
// level and SQLite is really out of autocommit.
QStringList openWriteTransactions() {
    QStringList paths;
    for (const detail::DbImpl* d : detail::connections())
        if (d->db && d->locks.isOpen() && d->transactionLevel > 0 && !sqlite3_get_autocommit(d->db)) paths << d->path;
    return paths;
}

}  // namespace zq

namespace zq::detail {

// Each DbImpl stays in connections() for its lifetime; the destructor closes the connection before
// leaving the set.
DbImpl::DbImpl() : logCopies(logCopiesForConnection()) { connections().insert(this); }

DbImpl::~DbImpl() {
    closeConnection();
    connections().erase(this);
}

// Row locks kept until the end of the outermost transaction are released only now; the list is
// moved out first so heldToEnd is already empty while the releases run.
void DbImpl::transactionEnded() {
    transactionLevel = 0;
    auto held = std::move(heldToEnd);
    heldToEnd.clear();
    for (const HeldLock& h : held) locks.release(h.offset, h.mode);
}

// Its own owner number is alive; without a lock file it cannot tell and keeps the rows; otherwise
// the owner is alive while a lock at that owner's offset is held by someone else.
bool DbImpl::ownerAlive(int32_t other) {
    if (other == owner) return true;
    if (!locks.isOpen()) return true;  // cannot tell: keep its rows
    return locks.isHeldElsewhere(RowLockFile::offsetForOwner(other));
}

void DbImpl::addCursor(CursorHolder* c) {
    cursors.push_back(c);
    hookIdle();
}

// Cursors detach and every cached statement is finalized before the close, since sqlite3_close_v2
// leaves a connection open while statements remain. The catalog caches describe this file and are
// cleared with it, and the transaction state and owner are reset.
void DbImpl::closeConnection() {
    detachCursors();
    for (auto& list : cache)
        for (auto* st : list) sqlite3_finalize(st);
    cache.clear();
    catalog.clear();
    recordsetTexts.clear();
    if (db) {
        sqlite3_close_v2(db);
        db = nullptr;
        // The file is whole once a copy of its log still running has ended.
        waitForLogCopy(path);
    }
    heldToEnd.clear();
    transactionLevel = 0;
    owner = 0;
    locks.close();
}

void DbImpl::ensureOpen() const {
    if (!db) throw Error(3420, QStringLiteral("La base de datos no está abierta"));
}

Stmt DbImpl::prepare(const QString& sql) { return prepare(sql.toUtf8()); }

// Hands out an idle cached statement for the same SQL text when there is one, else prepares a new
// one with SQLITE_PREPARE_PERSISTENT, since it will be kept and reused; a failure is raised with
// the SQL text as context.
Stmt DbImpl::prepare(const QByteArray& sql) {
    ensureOpen();
    // A new statement must see the latest data: open cursors would keep the
    // connection on an older snapshot, so they let go first.
    detachCursors();
    auto it = cache.find(sql);
    if (it != cache.end() && !it->empty()) {
        sqlite3_stmt* st = it->back();
        it->pop_back();
        return Stmt(this, st, sql);
    }
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v3(db, sql.constData(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &st, nullptr);
    if (rc != SQLITE_OK) raise(rc, QString::fromUtf8(sql));
    return Stmt(this, st, sql);
}

// Reset and clear_bindings ready the statement for its next use and drop its bound values,
// including a buffer bound without a copy. At most four idle statements are kept per SQL text;
// more are finalized, and on a closed connection every returned one is.
void DbImpl::release(sqlite3_stmt* st, QByteArray&& key) {
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    if (!db) { sqlite3_finalize(st); return; }
    auto& list = cache[key];
    if (list.size() < 4) list.push_back(st);
    else sqlite3_finalize(st);
}

// Runs SQL text without the statement cache, then counts it as a write whatever it did.
void DbImpl::exec(const char* sql) {
    ensureOpen();
    detachCursors();
    char* msg = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &msg);
    sqlite3_free(msg);
    if (rc != SQLITE_OK) raise(rc, QString::fromUtf8(sql));
    noteWrite();
}

// BEGIN IMMEDIATE takes the write lock at once; while another connection holds it, this pauses and
// tries again. A busy result with a transaction already open, or any other error, is raised.
// Cursors are detached again after each pause before the next try.
void DbImpl::beginWrite() {
    ensureOpen();
    detachCursors();
    std::optional<WriteLockWaiting> waiting;
    waiting.emplace(*this);
    for (;;) {
        char* msg = nullptr;
        int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, &msg);
        sqlite3_free(msg);
        if (rc == SQLITE_OK) return;
        if (!WriteLockWaiting::heldElsewhere(rc) || !sqlite3_get_autocommit(db)) raise(rc, QStringLiteral("BEGIN IMMEDIATE"));
        waiting->pause();
        detachCursors();
    }
}

// Maps an SQLite result code to an Error number. The connection's message and extended code are
// used only when its last error has the same primary code as rc. Unique or primary-key violations
// become DuplicateKey, busy and locked become RowLocked.
Error DbImpl::errorFor(int rc, const QString& context) {
    // The connection's message is that of its last call that set one, which
    // some calls (a flush of the page cache) leave as it was.
    const bool connectionsOwn = db && (sqlite3_errcode(db) & 0xFF) == (rc & 0xFF);
    QString msg = connectionsOwn ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    int ext = connectionsOwn ? sqlite3_extended_errcode(db) : rc;
    int primary = rc & 0xFF;
    auto withContext = [&](const QString& text) { return context.isEmpty() ? text : text + QStringLiteral(" (") + context + u')'; };
    switch (primary) {
    case SQLITE_CONSTRAINT:
        if (ext == SQLITE_CONSTRAINT_UNIQUE || ext == SQLITE_CONSTRAINT_PRIMARYKEY)
            return Error(err::DuplicateKey, QStringLiteral("Valor duplicado en un índice único: ") + msg);
        return Error(err::General, withContext(msg));
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return Error(err::RowLocked, QStringLiteral("La base de datos está bloqueada por otro usuario: ") + path);
    case SQLITE_READONLY: return Error(err::ReadOnlyDatabase, QStringLiteral("La base de datos es de sólo lectura: ") + path);
    case SQLITE_FULL: return Error(err::DiskFull, QStringLiteral("Disco lleno al escribir ") + path);
    case SQLITE_IOERR: return Error(err::IoError, QStringLiteral("Error de disco en ") + path + QStringLiteral(": ") + msg);
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT: return Error(err::NotADatabase, QStringLiteral("No es una base de datos reconocida: ") + path);
    case SQLITE_ERROR:
        // The name follows the prefix and its colon: "no such table: Clientes" gives Clientes from
        // the 16th character on; the column case skips 16 characters the same way.
        if (msg.startsWith(QStringLiteral("no such table")))
            return Error(err::TableNotFound, QStringLiteral("No existe la tabla: ") + msg.mid(15).trimmed());
        if (msg.startsWith(QStringLiteral("no such column")))
            return Error(err::ItemNotFoundInCollection, QStringLiteral("No existe el campo: ") + msg.mid(16).trimmed());
        return Error(err::SqlSyntax, withContext(msg));
    default: return Error(err::General, withContext(msg));
    }
}

void DbImpl::raise(int rc, const QString& context) { throw errorFor(rc, context); }

uint64_t DbImpl::generation() { return sharedWrites->load(std::memory_order_relaxed); }

// The version changes whenever the schema does; table() compares it to tell whether its cached
// definitions are stale. No row gives 0.
int64_t DbImpl::schemaVersion() {
    Stmt st = prepare(QByteArrayLiteral("PRAGMA schema_version"));
    return st.step() ? sqlite3_column_int64(st, 0) : 0;
}

// Returns the cached definition for the upper-cased name, dropping all cached definitions first
// when the schema version moved. Names starting with ZQ_SYSTEM or SQLITE_ are reported missing
// like an absent table.
std::shared_ptr<const TableDef> DbImpl::table(QAnyStringView name) {
    ensureOpen();
    int64_t sv = schemaVersion();
    if (sv != catalogSchemaVersion) {
        catalog.clear();
        recordsetTexts.clear();
        catalogSchemaVersion = sv;
    }
    QString key = name.toString().toUpper();
    auto it = catalog.find(key);
    if (it != catalog.end()) return *it;

    // The stored name (with its letter case).
    QString stored;
    {
        Stmt st = prepare(QByteArrayLiteral("SELECT name FROM sqlite_schema WHERE type='table' AND upper(name)=?"));
        QByteArray k = key.toUtf8();
        sqlite3_bind_text(st, 1, k.constData(), static_cast<int>(k.size()), SQLITE_TRANSIENT);
        if (st.step()) stored = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    }
    if (stored.isEmpty() || key.startsWith(QStringLiteral("ZQ_SYSTEM")) || key.startsWith(QStringLiteral("SQLITE_")))
        throw Error(err::TableNotFound, QStringLiteral("No existe la tabla '%1'").arg(name.toString()));

    auto def = std::make_shared<TableDef>();
    def->name = stored;
    {
        // table_info gives the column name in column 1, the declared type in 2 and the position in
        // the primary key in 5.
        Stmt st = prepare(QStringLiteral("PRAGMA table_info(%1)").arg(quoteIdent(stored)));
        struct Column {
            QString name, type;
            int key;  // position in the primary key, 0 outside it
        };
        std::vector<Column> columns;
        int keyColumns = 0;
        while (st.step()) {
            columns.push_back({QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1))),
                               QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 2))),
                               sqlite3_column_int(st, 5)});
            if (columns.back().key > 0) ++keyColumns;
        }
        // Only a primary key of exactly one column can be a counter; columns of a longer key are
        // read without it.
        for (const Column& c : columns) def->fields.push_back(fieldFromDeclared(c.name, c.type, keyColumns == 1 && c.key == 1));
    }
    QHash<QString, bool> uniqueByName;
    {
        Stmt st = prepare(QStringLiteral("PRAGMA index_list(%1)").arg(quoteIdent(stored)));
        while (st.step())
            uniqueByName.insert(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1))),
                                sqlite3_column_int(st, 2) != 0);
    }
    QStringList indexNames;  // in the order they were created
    {
        // Ordering by rowid keeps the indexes in the order they were created.
        Stmt st = prepare(QByteArrayLiteral("SELECT name FROM sqlite_schema WHERE type='index' AND tbl_name=? ORDER BY rowid"));
        QByteArray t = stored.toUtf8();
        sqlite3_bind_text(st, 1, t.constData(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
        while (st.step()) indexNames << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    }
    QString prefix = stored.toUpper() + u'$';
    for (const QString& iname : indexNames) {
        if (!iname.toUpper().startsWith(prefix)) continue;  // not made through this layer
        IndexDef ix;
        ix.name = iname.mid(prefix.size());
        ix.unique = uniqueByName.value(iname);
        // index_info gives each key column's position in column 0 and its name in column 2; the
        // map orders them by position.
        Stmt st = prepare(QStringLiteral("PRAGMA index_info(%1)").arg(quoteIdent(iname)));
        std::map<int, QString> cols;
        while (st.step())
            cols[sqlite3_column_int(st, 0)] = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 2)));
        for (auto& [seq, c] : cols) {
            int fi = def->fieldIndex(c);
            // The field's own stored name is used when the column is a field; otherwise the column
            // name as index_info gives it.
            ix.fields << (fi >= 0 ? def->fields[static_cast<size_t>(fi)].name : c);
        }
        def->indexes.push_back(std::move(ix));
    }
    catalog.insert(key, def);
    return def;
}

// One counter per canonical path, shared by every holder. The map keeps weak pointers, so a
// counter lives only while someone holds it, and a request after all have let go starts again at
// 0. The mutex guards the map across threads.
std::shared_ptr<std::atomic<uint64_t>> sharedWriteCounter(const QString& canonicalPath) {
    // Never destroyed, for the same reason as connections().
    static auto* mutex = new QMutex;
    static auto* countersOwned = new std::map<QString, std::weak_ptr<std::atomic<uint64_t>>>;
    auto& counters = *countersOwned;
    QMutexLocker lock(mutex);
    auto& w = counters[canonicalPath];
    if (auto p = w.lock()) return p;
    auto p = std::make_shared<std::atomic<uint64_t>>(0);
    w = p;
    return p;
}

}  // namespace zq::detail

namespace zq {

// Installs the factory for write-lock waits and returns the one it replaces, so a caller can put
// it back.
WriteLockWaitFactory setWriteLockWait(WriteLockWaitFactory factory) {
    std::swap(detail::writeLockWaitFactory(), factory);
    return factory;
}

// Null passed through nullAsDefault gives the type's empty value.
Value emptyValue(FieldType type) { return detail::nullAsDefault(Value(), type); }

}  // namespace zq
