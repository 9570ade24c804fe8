#pragma once
// The database connection: open, create, the catalog of tables and
// indexes, table-type and SQL recordsets, SQL statements with bound
// values, and transactions. Errors are zq::Error with the numbers the
// error handler knows (3024 missing file, 3343 not a database, 3031 wrong
// password, 3045 file in use, 3051 no permission or read-only, 3078 missing
// table, 3265 missing field or index, 3022 duplicate key, 3163 text too
// long, 3260 row locked, 3021 no current row).

#include "runtime/core/value.h"
#include "runtime/db/catalog.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

struct sqlite3;

namespace zq {

namespace detail { struct DbImpl; }
class TableRecordset;
class SqlRecordset;

enum class OpenMode { ReadWrite, ReadOnly };

struct DatabaseOptions {
    // Compared with the password stored in the database (when it has one).
    QString password;
    // Row locks for edits shared with other connections (a side file "<path>.lck").
    bool rowLocks = true;
    // Every commit reaches the disk; scratch databases turn this off.
    bool durable = true;
    bool readOnly = false;
    // Refuse a file that is not a database of this system (error 3343)
    // before anything is written to it: without the system table every
    // database made here has, or without one of these tables.
    bool requireSystemTable = false;
    QStringList requiredTables = {};
};

class Database {
public:
    Database() = default;
    // Opens an existing database file shared and read-write (or read-only).
    static Database open(const QString& path, const DatabaseOptions& options = {});
    // Creates a new, empty database file; error 3204 when the file exists.
    static Database create(const QString& path, const DatabaseOptions& options = {});

    void close();
    bool isOpen() const;
    QString path() const;
    bool isReadOnly() const;

    // Catalog (names match without regard to letter case).
    QStringList tableNames() const;
    bool hasTable(QAnyStringView table) const;
    TableDef tableDef(QAnyStringView table) const;
    void createTable(const TableDef& def);
    void addField(QAnyStringView table, const FieldDef& field) const;
    void createIndex(QAnyStringView table, const IndexDef& index);
    void dropTable(QAnyStringView table);
    void dropIndex(QAnyStringView table, QAnyStringView index);

    TableRecordset openTable(QAnyStringView table, OpenMode mode = OpenMode::ReadWrite) const;
    // A read-only recordset over the rows of a query, with its values bound.
    // Columns of table fields keep their field types. An expression column
    // (SUM, MAX, COUNT...) has none: its integers read through currency()
    // as stored amounts (the sum of a Currency field), and as plain
    // integers through every other reader.
    SqlRecordset query(const QString& sql, const std::vector<Value>& params = {}) const;
    // Runs a statement written by the program; values are always bound.
    // Returns the number of rows changed.
    int execute(const QString& sql, const std::vector<Value>& params = {}) const;
    // Empties a table.
    void deleteAll(QAnyStringView table) const;
    // Whether another connection (of this process or another) holds a row
    // lock on any row of the database, that is, is editing a row.
    bool rowLocksHeldElsewhere() const;
    // Releases read locks (kept for the callers' rhythm; reads hold none).
    void idle() const;

    // Transactions nest; a nested level rolls back alone. A row lock taken
    // for a write inside a transaction is held until the outermost level
    // commits or rolls back. A commit that fails leaves no transaction open.
    void beginTrans() const;
    void commitTrans() const;
    void rollback() const;
    int transactionLevel() const;
    // Writes the pages the open transaction has changed so far out of the
    // connection's cache (into the log), so that its commit has fewer left
    // to write. A failure to write them (a full disk) is raised: the
    // transaction can then keep nothing, and is to be undone. Pages another
    // connection's read keeps from the file (rollback-journal mode) stay in
    // the cache for the commit, without a wait and without an error.
    void flushPages() const;

    // Stores a salted hash of the password; open() then refuses another one.
    void setPassword(const QString& password) const;
    bool hasPassword() const;

    sqlite3* handle() const;
    const std::shared_ptr<detail::DbImpl>& impl() const { return d_; }
    bool operator==(const Database& o) const { return d_ == o.d_; }

private:
    friend class TableRecordset;
    explicit Database(std::shared_ptr<detail::DbImpl> d) : d_(std::move(d)) {}
    std::shared_ptr<detail::DbImpl> d_;
};

// What a typed reader gives for a Null field of the type: 0, "" or the empty date.
Value emptyValue(FieldType type);

// The paths of the shared databases (opened with row locks, so not the
// private work database) on whose connections of this process a write
// transaction is open now, one entry per connection. While there is one,
// every other user's write to that file waits for it: nothing may ask a
// person anything meanwhile (UiServices::promptOpening checks it).
QStringList openWriteTransactions();

// Rolls back unless committed.
class Transaction {
public:
    explicit Transaction(const Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();
    void rollback();
    bool active() const { return active_; }

private:
    Database db_;
    bool active_ = false;
};

}  // namespace zq

#include "runtime/db/tablerecordset.h"
#include "runtime/db/sqlrecordset.h"
