#pragma once
// A grid subfile: the private table of the work database that holds the
// rows one grid shows. Its first column "ZQ SF LINE" numbers the rows in
// the order the grid shows them (0, 1, 2 ...), indexed by "ZQ KEY"; then
// one column per grid column. Emptied before each load, appended to row by
// row, renumbered by a sort, dropped when its form unloads.

#include "runtime/core/error.h"
#include "runtime/db/database.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace zq {

inline constexpr const char* kSubfileLineField = "ZQ SF LINE";
inline constexpr const char* kSubfileKeyIndex = "ZQ KEY";

// One grid column's field: its name, a zq::fieldcode type and, for text,
// its width.
struct SubfileField {
    QString name;
    int16_t type = 10;
    int16_t size = 0;
};

// An identifier written into SQL text: quoted, with its quotes doubled.
QString quotedName(const QString& name);

class Subfile {
public:
    Subfile() = default;
    // Drops the table when it still exists.
    ~Subfile();
    Subfile(const Subfile&) = delete;
    Subfile& operator=(const Subfile&) = delete;

    // Creates the table in the work database (opened on first use) under a
    // new random name, with its "ZQ KEY" index, and opens it. A name that is
    // taken makes a new one, up to ten names, then "Serializer Error" is
    // shown; any other failure shows " Error creating SubFile" and the
    // error number. Returns false when no table was made.
    bool create(const std::vector<SubfileField>& fields);
    bool isCreated() const { return rs_.isOpen(); }
    QString name() const { return name_; }
    const std::vector<SubfileField>& fields() const { return fields_; }
    Database database() const { return db_; }
    // The subfile's table-type recordset, on "ZQ KEY" (a sort replaces it).
    // After append() it stands on the row appended last; the row is read
    // when the recordset is asked for, not at every append.
    TableRecordset& recordset();

    // Runs "DELETE * FROM " and the table's name; the next row is line 0.
    void empty();
    // Adds a row numbered with the next line and makes it current; the
    // values go to the grid's columns in order (missing ones stay Null).
    // Returns the row's line.
    int32_t append(const std::vector<Value>& values);
    // The line of the last row appended (-1 when empty).
    int32_t lastLine() const { return lastLine_; }
    long rowCount() const { return static_cast<long>(lastLine_) + 1; }
    // Takes the line counter from the table again, after rows were added
    // or removed through the recordset directly.
    void resync();

    // Closes the recordset and drops the table (errors ignored).
    void drop();

private:
    Database db_;
    TableRecordset rs_;
    QString name_;
    std::vector<SubfileField> fields_;
    int32_t lastLine_ = -1;
    // The row appended last, not yet made current in rs_.
    std::optional<Bookmark> pendingCurrent_;
    void takePendingCurrent();
};

}  // namespace zq
