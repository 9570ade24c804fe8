#pragma once
// A table-type recordset: one table read in the order of one of its
// indexes, positioned with seek and moves, with the row being edited or
// added held in a buffer until update(). Every seek or move asks the
// database again, so the recordset sees what other connections committed
// and survives the deletion of its current row; a short run of the rows
// ahead is kept while nothing changed.

#include "runtime/core/value.h"
#include "runtime/db/catalog.h"

#include <memory>
#include <vector>

namespace zq {

namespace detail { struct DbImpl; }
class Database;

enum class Seek { Eq, Ge, Gt, Le, Lt };
using Bookmark = int64_t;
enum class EditMode { None, Editing, Adding };

class TableRecordset {
public:
    TableRecordset();
    TableRecordset(std::shared_ptr<detail::DbImpl> db, std::shared_ptr<const TableDef> def, bool readOnly);
    ~TableRecordset();
    TableRecordset(TableRecordset&&) noexcept;
    TableRecordset& operator=(TableRecordset&&) noexcept;
    TableRecordset(const TableRecordset&) = delete;
    TableRecordset& operator=(const TableRecordset&) = delete;

    bool isOpen() const;
    // Releases the row lock and discards an unsaved edit.
    void close();
    const TableDef& def() const;
    // The connection the recordset reads through.
    Database database() const;
    QString tableName() const;
    bool isReadOnly() const;

    // Sets the current index (error 3015 when the table has no such index);
    // the position is lost. Without an index rows come in the order they were added.
    void setIndex(QAnyStringView name);
    QString index() const;

    // "=" looks for the first row whose leading index fields equal the
    // values; ">=" and ">" for the first row at or after them; "<=" and "<"
    // for the last row at or before them. Fewer values than index fields
    // compare the leading fields only. Returns false (noMatch) when no row qualifies.
    bool seek(Seek op, const std::vector<Value>& key);
    bool noMatch() const;

    void moveFirst();
    void moveLast();
    // Error 3021 when there is no current row to move from.
    void moveNext();
    void movePrevious();
    bool eof() const;
    bool bof() const;
    // True when positioned on a row that still exists.
    bool hasCurrent() const;
    // True when on a row whose leading index fields equal the values
    // (texts compared like the index compares them).
    bool matchesPrefix(const std::vector<Value>& key) const;

    Bookmark bookmark() const;
    void setBookmark(Bookmark b);
    // The row last added or updated through this recordset (error 3021 when none).
    Bookmark lastModified() const;
    long recordCount() const;

    // Field readers; during an edit they read the edit buffer. A Null reads
    // as 0, the empty text or the empty date. Error 3265 for a missing
    // field, 3021 without a current row.
    int fieldIndex(QAnyStringView field) const;
    Value value(QAnyStringView field) const;
    Value value(int index) const;
    bool isNull(QAnyStringView field) const;
    int16_t integer(QAnyStringView field) const;
    int32_t longValue(QAnyStringView field) const;
    Currency currency(QAnyStringView field) const;
    double doubleValue(QAnyStringView field) const;
    Date date(QAnyStringView field) const;
    QString text(QAnyStringView field) const;

    // Editing. edit() locks the row (error 3260 when another connection
    // holds it) and reads it afresh; update() writes the changed fields and
    // releases the lock; cancelUpdate() and any move discard the buffer.
    EditMode editMode() const;
    void addNew();
    void edit();
    void set(QAnyStringView field, const Value& v);
    void set(int index, const Value& v);
    void update();
    void cancelUpdate();
    // Deletes the current row (error 3260 when another connection holds its lock).
    void deleteRow();

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
    Impl& impl() const;
};

}  // namespace zq
