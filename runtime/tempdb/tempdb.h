#pragma once
// The temporary work database: one private SQLite file per run, made on
// first use in the temporary folder and deleted at the end of the program.
// It holds the grid subfiles (runtime/grid). Also the table and index
// definition helpers the subfile creation uses.

#include "runtime/core/error.h"
#include "runtime/db/database.h"

#include <QString>
#include <cstdint>

namespace zq {

// Field type codes taken by zq_stdfu_mod::AddFieldDef.
namespace fieldcode {
constexpr int16_t Integer = 3;   // 16-bit integer
constexpr int16_t Long = 4;      // 32-bit integer
constexpr int16_t Currency = 5;
constexpr int16_t Double = 7;
constexpr int16_t Date = 8;
constexpr int16_t Text = 10;     // text of the given width (255 when 0)
constexpr int16_t Memo = 12;     // text without a width limit
}  // namespace fieldcode

class TempDb {
public:
    // The open work database, created on first use. When it cannot be
    // created the program shows " Error no. <n> <text>" and ends (a closed
    // database comes back when the end returns, as it does in tests).
    static Database database();
    static bool isOpen();
    // Full path of the file ("" while closed).
    static QString path();
    // Closes the database and deletes its file (and the engine's side
    // files); nothing when it is not open. Errors are ignored. The end of
    // the program calls it.
    static void closeAndDelete();
};

}  // namespace zq

namespace zq_stdfu_mod {

// Non-zero: make sure the work database exists and is open. Zero: close it
// and delete its file.
void TempDatabase(int16_t open);

// "_zq" followed by a zero and four random digits.
QString RandomName();
// Seeds the generator of RandomName; opening the work database seeds it
// from the clock (and the process).
void SeedRandomNames(quint32 seed);

// Appends a field to a table definition. Types are the codes of
// zq::fieldcode; error 3259 for any other. With counter the field is an
// auto-increment 32-bit whole number, whatever type was asked.
void AddFieldDef(zq::TableDef& def, const QString& name, int16_t type, int16_t size, bool counter = false);

// Replaces the index of that name on the table. `fields` is a field list
// separated by ";" (a leading "+" is allowed). A primary index is unique.
void AddIndexDef(const zq::Database& db, const QString& table, const QString& index, const QString& fields,
                 int16_t unique, int16_t primary);

}  // namespace zq_stdfu_mod
