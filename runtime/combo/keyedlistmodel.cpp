/*
 * Fills a flat list model with one read of a table's key field and text field, sorted by the text,
 * and keeps a hash from each key's text to its row so that rowOfKey answers without a scan. fill,
 * setSingle and clear each replace the whole contents inside one model reset, so the attached
 * views redraw once.
 */
#include "runtime/combo/keyedlistmodel.h"

#include "runtime/db/dbimpl.h"

namespace zq {

// Keys are hashed by their text form, so keys of different kinds with the same text land on the
// same row.
QString KeyedListModel::keyText(const Value& key) { return key.isNull() ? QString() : key.toText(); }

void KeyedListModel::fill(const Database& db, const QString& table, const QString& keyField, const QString& textField) {
    const TableDef def = db.tableDef(table);  // error 3078 for a missing table
    const FieldDef* k = def.field(keyField);
    const FieldDef* t = def.field(textField);
    // The error names the missing field; when both are missing it names the key field.
    if (!k || !t)
        throw Error(err::ItemNotFoundInCollection,
                    QStringLiteral("No existe el campo '%1' en '%2'").arg(k ? textField : keyField, def.name));
    // The field names come from the table definition rather than from the arguments, so the query
    // spells them as the table does.
    const QString key = detail::quoteIdent(k->name), text = detail::quoteIdent(t->name);
    SqlRecordset q = db.query(QStringLiteral("SELECT %1 AS k, %2 AS t FROM %3 ORDER BY %2, %1")
                                  .arg(key, text, detail::quoteIdent(def.name)));
    beginResetModel();
    keys_.clear();
    texts_.clear();
    rows_.clear();
    keys_.reserve(static_cast<size_t>(q.recordCount()));
    texts_.reserve(static_cast<size_t>(q.recordCount()));
    for (; !q.eof(); q.moveNext()) {
        const Value kv = q.value(0);
        // A Null text becomes empty, and trailing blanks are dropped before the text is stored.
        QString tv = q.value(1).isNull() ? QString() : q.value(1).toText();
        while (tv.endsWith(u' ')) tv.chop(1);
        // With a duplicate key every row is still listed, but the hash keeps the row read last.
        rows_.insert(keyText(kv), static_cast<int>(keys_.size()));
        keys_.push_back(kv);
        texts_.push_back(tv);
    }
    endResetModel();
}

void KeyedListModel::setSingle(const Value& key, const QString& text) {
    beginResetModel();
    keys_.clear();
    texts_.clear();
    rows_.clear();
    keys_.push_back(key);
    texts_.push_back(text);
    rows_.insert(keyText(key), 0);
    endResetModel();
}

void KeyedListModel::clear() {
    beginResetModel();
    keys_.clear();
    texts_.clear();
    rows_.clear();
    endResetModel();
}

Value KeyedListModel::keyAt(int row) const {
    // A row outside 0 to rowCount()-1 gives Null.
    return row >= 0 && row < rowCount() ? keys_[static_cast<size_t>(row)] : Value();
}

QString KeyedListModel::textAt(int row) const {
    return row >= 0 && row < rowCount() ? texts_[static_cast<size_t>(row)] : QString();
}

int KeyedListModel::rowOfKey(const Value& key) const {
    // A Null key is never found.
    if (key.isNull()) return -1;
    return rows_.value(keyText(key), -1);
}

int KeyedListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(keys_.size());
}

QVariant KeyedListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole) return texts_[static_cast<size_t>(index.row())];
    return {};
}

}  // namespace zq
