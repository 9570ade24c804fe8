#pragma once
// Staging tables shared by every user of the database: a batch stages the
// rows of a file under its owner (the connection that staged them, a
// number no other open connection has) and later puts live only its own
// rows. Rows whose owner has closed its connection, and rows written
// without an owner, are anybody's: the next staging clears them, and an
// activation takes the ones without an owner as its own.
//
// The bulk work runs as prepared statements reused row after row and as
// set-wise statements inside the engine; callers describe the work, the
// SQL stays here.

#include "runtime/core/value.h"
#include "runtime/db/database.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace zq {

// The column that holds a staged row's owner.
inline constexpr const char16_t* kStagingOwnerColumn = u"ZqOwner";

// Deletes every row of a table whose rows hold nothing the database does not
// hold elsewhere or the office publishes anyway: reference rows of the
// public files (a staging table, a live table about to be replaced), the
// staged lines of the last declaration file (built from the declaration's
// own rows). The engine empties the table at once, and the pages it frees
// are not overwritten first, which would write the whole table once more
// into the log and again into the database file at its next copy.
void emptyTableFast(const Database& db, QAnyStringView table);

// Adds the owner column to a staging table that lacks it (an older file),
// and makes every unique index of the table end with it, so that two users
// may stage rows of one key side by side. Called inside the caller's
// write transaction.
void ensureStagingOwner(const Database& db, QAnyStringView table);
// The owner this connection's staged rows carry.
int32_t stagingOwner(const Database& db);
// Whether a staged row is this connection's: its owner value is this
// connection's or Null (a row without an owner), or the table has no owner
// column yet.
bool isOwnStaged(const TableRecordset& row);
// This connection's staged rows (and those without an owner) whose fields
// equal the values.
long countOwnStaged(const Database& db, QAnyStringView table, const std::vector<std::pair<QString, Value>>& equal);
// Deletes this connection's staged rows, those of connections no longer
// open and those without an owner; other live users' rows stay.
void clearStaged(const Database& db, QAnyStringView table);
// Whether this connection has staged rows in the table (or there are rows without an owner).
bool hasStaged(const Database& db, QAnyStringView table);
// This connection's staged rows (and those without an owner), `columns`
// in the order of `order`, ties in the order they were staged.
SqlRecordset stagedRows(const Database& db, QAnyStringView table, const QStringList& columns, const QStringList& order);

// Adds rows to a staging table through one prepared statement, each row
// under this connection as owner. Values are converted to the columns'
// types as TableRecordset::set does.
class StagingWriter {
public:
    StagingWriter(const Database& db, QAnyStringView table, const QStringList& columns);
    ~StagingWriter();
    StagingWriter(const StagingWriter&) = delete;
    StagingWriter& operator=(const StagingWriter&) = delete;
    enum class Result {
        Added,
        Refused,  // the engine refused the row: a duplicate of a unique index, a constraint
        Unfit,    // the values do not fit the columns
    };
    // Adds the row; when it is not added, the statement alone is undone. A
    // failure that cost the whole transaction (a full disk) is raised.
    Result add(const std::vector<Value>& values);

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

// A batch's hold on one set of staged rows (those of one declaration, say)
// for as long as it runs: while one connection holds it, another one, of
// this process or another, cannot take it. `name` and `key` name the set.
// The hold is a byte of the row-lock file, so a process that dies lets go.
class StagingClaim {
public:
    StagingClaim(const Database& db, QStringView name, int64_t key);
    ~StagingClaim();
    StagingClaim(const StagingClaim&) = delete;
    StagingClaim& operator=(const StagingClaim&) = delete;
    // False when another connection holds it.
    bool acquired() const { return acquired_; }

private:
    Database db_;
    uint64_t offset_ = 0;
    bool acquired_ = false;
};

// A one-argument conversion made available to set-wise statements under
// `name` on this connection (a Null argument reaches it as Null).
// `fromText`, when given, is asked first for a text argument, with its UTF-8
// bytes as they are stored: it gives the result, or nothing to leave the
// argument to `convert`. It spares the conversion of every row's text.
using TextConversion = std::optional<Value> (*)(std::string_view utf8);
void registerConversion(const Database& db, const QString& name, std::function<Value(const Value&)> convert,
                        TextConversion fromText = nullptr);

// One column of a live table made from staged rows: copied from `source`
// (a Null read as the type's empty value) or, when `conversion` is set,
// the registered conversion of `source`.
struct StagedColumn {
    QString target;
    QString source;
    QString conversion;
};

// How staged rows replace the rows of a live table.
struct StagedReplacement {
    QString staging;
    QString live;
    std::vector<StagedColumn> columns;
    // The order the staged rows are taken in (ties: the order they were staged).
    QStringList order;
    // Empty: every staged row makes a live row, in order; a row the engine
    // refuses (a duplicate key) is skipped, so of two with one key the
    // first stays. Otherwise a text column of the staging table: staged
    // rows whose values of it are equal once trailing blanks are removed
    // (compared as the text order compares) make one live row, with the
    // `keepFirst` target columns of the first of them and every other
    // column of the last.
    QString groupBy;
    QStringList keepFirst;
    // Called after each slice of the work with the rows it wrote, added or
    // written over, 0 for a slice that only read (grouped copies and their
    // checks go in slices, so that the caller can let the event loop run
    // between them); it may throw to stop.
    std::function<void(int64_t)> afterSlice;
};

// Adds to the live table the rows made from this connection's staged rows,
// set-wise inside the engine. Returns the rows added. The caller holds the
// transaction and has emptied the live table.
int64_t replaceFromStaged(const Database& db, const StagedReplacement& r);

}  // namespace zq
