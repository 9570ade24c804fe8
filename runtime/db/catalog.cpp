/*
 * Name lookups on a table's shape, and the display name of each field type. Field and index names
 * match without regard to letter case, and a miss gives -1 or nullptr, never an error.
 */
#include "runtime/db/catalog.h"

namespace zq {

int TableDef::fieldIndex(QAnyStringView f) const {
    for (size_t i = 0; i < fields.size(); ++i)
        if (QAnyStringView::compare(fields[i].name, f, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
    return -1;
}

const FieldDef* TableDef::field(QAnyStringView f) const {
    int i = fieldIndex(f);
    // Goes through fieldIndex, so both lookups find the same field; the pointer stays valid only
    // while `fields` is not resized.
    return i < 0 ? nullptr : &fields[static_cast<size_t>(i)];
}

const IndexDef* TableDef::index(QAnyStringView n) const {
    for (const auto& ix : indexes)
        if (QAnyStringView::compare(ix.name, n, Qt::CaseInsensitive) == 0) return &ix;
    return nullptr;
}

QString fieldTypeName(FieldType t) {
    switch (t) {
    case FieldType::Integer: return QStringLiteral("Integer");
    case FieldType::Long: return QStringLiteral("Long");
    case FieldType::Currency: return QStringLiteral("Currency");
    case FieldType::Double: return QStringLiteral("Double");
    case FieldType::Date: return QStringLiteral("Date");
    case FieldType::Text: return QStringLiteral("Text");
    }
    // Reached only for a value outside the enumerators, such as one cast from a number, which gets
    // an empty name.
    return {};
}

}  // namespace zq
