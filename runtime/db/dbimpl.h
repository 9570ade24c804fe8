#pragma once
// Internal state of one connection, shared by the Database handle and the
// recordsets opened on it. Only runtime/db includes this header.

#include "runtime/core/error.h"
#include "runtime/core/value.h"
#include "runtime/db/catalog.h"
#include "runtime/db/rowlock.h"
#include "runtime/db/writelockwait.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <atomic>
#include <chrono>
#include <memory>
#include <sqlite3.h>
#include <vector>

namespace zq::detail {

QString quoteIdent(QAnyStringView name);
QString declaredType(const FieldDef& f);
// `rowNumber`: the column is the table's only primary-key column, which an
// "INTEGER" declaration makes the row number (a counter field).
FieldDef fieldFromDeclared(const QString& name, const QString& declared, bool rowNumber = false);
QString physicalIndexName(QAnyStringView table, QAnyStringView index);

// Converts a value to the storage of a field of the given type (error 6 when
// out of range, 13 on a type mismatch, 3163 when a text is too long).
Value coerce(const Value& v, const FieldDef& f);
void bindTyped(sqlite3_stmt* st, int idx, const Value& v, FieldType t);
// Binds `text` as UTF-8 written into `buffer`, whose room is reused from
// one call to the next; the engine reads it in place, so it must stay as
// it is until the statement has stepped (or been reset).
void bindUtf8(sqlite3_stmt* st, int idx, QStringView text, QByteArray& buffer);
// Binds a parameter of a query by the kind of the value itself.
void bindParam(sqlite3_stmt* st, int idx, const Value& v);
Value readTyped(sqlite3_stmt* st, int col, FieldType t);
// A value as its typed reader returns it (Null as 0, "" or the empty date).
Value nullAsDefault(const Value& v, FieldType t);
// Compares two values of a field, Null read as the type's default.
int compareField(const Value& a, const Value& b, FieldType t);

struct DbImpl;
// The copies of logs that batches left running (defined in batchwrites.cpp):
// every connection holds the one set, which lives as long as any of them.
struct LogCopies;
std::shared_ptr<LogCopies> logCopiesForConnection();

// The statement texts a table-type recordset reads through, for one table
// and one of its indexes (or none), built once per connection and shared
// by every recordset opened the same way.
struct RecordsetTexts {
    std::shared_ptr<const TableDef> def;  // the table as they were built for
    std::vector<QByteArray> upperNames;   // field names in ASCII capitals
    QString selectHead;                   // SELECT rowid, cols FROM t
    QString ascOrder, descOrder, keyTuple;
    QByteArray sqlAfter, sqlBefore, sqlFirst, sqlLast, sqlByRowid, sqlInsert;
    // A forward walk goes on from a row in two statements: the rows after it
    // with its first key value, then the rows with a greater first key value,
    // which the engine finds by the index alone, with no test on each row.
    // (Empty without an index.)
    QByteArray sqlAfterSame, sqlAfterRest;
    QHash<int, QByteArray> sqlSeek;  // by operator and number of key values
};

// Something that keeps a statement open between calls (a recordset's
// cursor); it lets go of it before the connection writes or ends a transaction.
class CursorHolder {
public:
    virtual void detachCursor() = 0;

protected:
    ~CursorHolder() = default;
};

// A prepared statement borrowed from the connection's cache; reset and
// handed back when it goes out of scope.
class Stmt {
public:
    Stmt(DbImpl* db, sqlite3_stmt* st, QByteArray key) : db_(db), st_(st), key_(std::move(key)) {}
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;
    Stmt(Stmt&& o) noexcept : db_(o.db_), st_(o.st_), key_(std::move(o.key_)), rowSeen_(o.rowSeen_) { o.st_ = nullptr; }
    ~Stmt();
    sqlite3_stmt* get() const { return st_; }
    operator sqlite3_stmt*() const { return st_; }
    // sqlite3_step with the error mapped; true for a row, false when done.
    bool step();

private:
    DbImpl* db_;
    sqlite3_stmt* st_;
    QByteArray key_;
    bool rowSeen_ = false;
};

struct DbImpl {
    sqlite3* db = nullptr;
    QString path;
    bool readOnly = false;
    RowLockFile locks;
    int transactionLevel = 0;
    // Row locks of rows written inside the open transaction: another user
    // must not edit them before the write is committed or undone, so they
    // are let go of when the outermost transaction ends.
    std::vector<HeldLock> heldToEnd;
    // Lets go of a row lock (or a key lock taken with it) after a write: at
    // once outside a transaction, at the end of the outermost transaction
    // inside one.
    void releaseAfterWrite(uint64_t offset, LockMode mode = LockMode::Exclusive) {
        if (transactionLevel > 0) heldToEnd.push_back({offset, mode});
        else locks.release(offset, mode);
    }
    void releaseAfterWrite(const std::vector<HeldLock>& held) {
        for (const HeldLock& h : held) releaseAfterWrite(h.offset, h.mode);
    }
    // The outermost transaction ended (committed or undone).
    void transactionEnded();
    // This connection's number among the live connections to the file
    // (0 without row locks); staged rows carry it as their owner.
    int32_t owner = 0;
    bool ownerAlive(int32_t other);

    // Counts the writes made through any connection of this process to the
    // same file. (Other processes' commits are seen by every new query; an
    // open cursor is kept no longer than a tick of the coarse clock, a few ms.)
    std::shared_ptr<std::atomic<uint64_t>> sharedWrites;
    // The copies of logs that batches left running (runtime/db/batchwrites.h),
    // kept alive for as long as this connection may wait for them.
    std::shared_ptr<LogCopies> logCopies;

    QHash<QByteArray, std::vector<sqlite3_stmt*>> cache;
    std::vector<CursorHolder*> cursors;
    void addCursor(CursorHolder* c);
    void removeCursor(CursorHolder* c) { std::erase(cursors, c); }
    // Closes every open cursor (each keeps its current row).
    void detachCursors() {
        auto open = std::move(cursors);
        cursors.clear();
        for (auto* c : open) c->detachCursor();
    }
    QHash<QString, std::shared_ptr<const TableDef>> catalog;  // by upper-case name
    int64_t catalogSchemaVersion = -1;
    // By table name and index name; an entry made for another definition
    // of the table is built afresh.
    QHash<QString, std::shared_ptr<RecordsetTexts>> recordsetTexts;

    DbImpl();
    ~DbImpl();
    void ensureOpen() const;
    Stmt prepare(const QString& sql);
    Stmt prepare(const QByteArray& sql);
    void release(sqlite3_stmt* st, QByteArray&& key);
    void exec(const char* sql);
    // Begins the outermost transaction with the database's write lock,
    // waiting for it as long as another user's write holds it.
    void beginWrite();
    [[noreturn]] void raise(int rc, const QString& context = {});
    // Error for a failed step/prepare, with the engine's message.
    Error errorFor(int rc, const QString& context = {});

    // A number that changes whenever this process wrote to the file.
    uint64_t generation();
    void noteWrite() { sharedWrites->fetch_add(1, std::memory_order_relaxed); }

    std::shared_ptr<const TableDef> table(QAnyStringView name);
    void invalidateCatalog() {
        catalog.clear();
        recordsetTexts.clear();
        catalogSchemaVersion = -1;
    }
    int64_t schemaVersion();
    void closeConnection();
};

std::shared_ptr<std::atomic<uint64_t>> sharedWriteCounter(const QString& canonicalPath);

}  // namespace zq::detail
