#pragma once
// The shape of tables as the record layer knows them: fields with their
// types and widths, and indexes with their ordered fields.

#include <QString>
#include <QStringList>
#include <vector>

namespace zq {

enum class FieldType { Integer, Long, Currency, Double, Date, Text };

struct FieldDef {
    QString name;
    FieldType type = FieldType::Text;
    int width = 0;  // characters of a text field; 0 = no limit
    // A counter: a 32-bit whole number the engine gives each new row (one
    // above the highest it ever gave in the table), declared as the table's
    // row number. A table has at most one.
    bool counter = false;

    bool operator==(const FieldDef&) const = default;
};

struct IndexDef {
    QString name;
    QStringList fields;  // in key order
    bool unique = false;

    bool operator==(const IndexDef&) const = default;
};

struct TableDef {
    QString name;
    std::vector<FieldDef> fields;
    std::vector<IndexDef> indexes;

    // Case-insensitive lookups, as the engine matches names; -1 / nullptr when absent.
    int fieldIndex(QAnyStringView field) const;
    const FieldDef* field(QAnyStringView field) const;
    const IndexDef* index(QAnyStringView index) const;
};

QString fieldTypeName(FieldType t);

}  // namespace zq
