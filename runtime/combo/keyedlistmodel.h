#pragma once
// The items of a list control chosen by text and kept by key, as a model:
// for lists longer than a ZQDCJET fill takes (32,767 items), such as every
// taxpayer by name. Filled by one read of the table's key and text fields
// ordered by the text; lookups by key through a hash, so a combo over
// 100,000 taxpayers opens and selects at once.

#include "runtime/core/value.h"
#include "runtime/db/database.h"

#include <QAbstractListModel>
#include <QHash>
#include <QString>
#include <vector>

namespace zq {

class KeyedListModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    // Every row of `table`: `keyField` as key, `textField` as text, ordered
    // by the text (then the key). Errors of the read reach the caller.
    void fill(const Database& db, const QString& table, const QString& keyField, const QString& textField);
    // One item only (or none when `text` is Null).
    void setSingle(const Value& key, const QString& text);
    void clear();

    Value keyAt(int row) const;
    QString textAt(int row) const;
    // The row of the item with the key; -1 when none.
    int rowOfKey(const Value& key) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    static QString keyText(const Value& key);
    std::vector<Value> keys_;
    std::vector<QString> texts_;
    QHash<QString, int> rows_;
};

}  // namespace zq
