#pragma once
// The tables of ZQ_DATA.MDB: every field with its stored name (letter case
// included), type and text width, the primary index ("I" + table name,
// unique, over the key fields in key order) and the secondary indexes.
// Everything that creates, checks or upgrades the database reads these
// definitions; no other list of fields exists.
//
// Two shapes: the current one, with every column, and the shape of a
// database as it was delivered before the start-up upgrade, without the
// columns and indexes that upgrade adds and without IBANOS, which it creates.

#include "runtime/db/catalog.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace zq { class Database; }

namespace schema {

enum class Shape { Current, Original };

// Every table in its current shape, in the order they are created.
const std::vector<zq::TableDef>& allTables();
// The tables of a shape (Original leaves out the start-up columns and
// indexes and IBANOS).
std::vector<zq::TableDef> tables(Shape shape);

// Lookups by table name, without regard to letter case. findTable returns
// nullptr for an unknown name; table throws zq::Error 3078.
const zq::TableDef* findTable(QAnyStringView name);
const zq::TableDef& table(QAnyStringView name);
// The primary index: "I" + table name (IIBBENEF11 for IBBENEF1), first in
// the table's index list.
const zq::IndexDef& primaryIndex(const zq::TableDef& table);

// Characters or digits with which forms enter and show the field; 0 where
// no form shows it (or for an unknown field).
int displayLength(QAnyStringView table, QAnyStringView field);

// The start-up upgrade: the columns it adds to a table when missing (at the
// end of the table, in the order returned, with the letter case that the
// look-up must match exactly) and the table it creates when missing.
bool isAddedAtStart(QAnyStringView table, QAnyStringView field);
std::vector<zq::FieldDef> startupFields(QAnyStringView table);
QStringList tablesWithStartupFields();
bool isCreatedAtStart(QAnyStringView table);
// The indexes it adds when missing (looked up by name without regard to
// letter case), to tables it finds: secondary indexes that files made
// before them lack.
struct StartupIndex {
    QString table;
    zq::IndexDef index;
};
std::vector<StartupIndex> startupIndexes();

// What differs between a database's catalog and the tables of a shape: one
// line per missing or extra table, field or index and per field or index
// whose definition differs. Empty when the database matches.
QStringList differences(const zq::Database& db, Shape shape = Shape::Current);

}  // namespace schema
