#pragma once
// A fresh folder per test, and databases made in it.

#include "runtime/db/database.h"

#include <QString>
#include <QTemporaryDir>

namespace zqtest {

class TempFolder {
public:
    TempFolder();
    QString path() const { return dir_.path(); }
    QString file(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
};

// A new empty database in its own folder.
class TestDb {
public:
    explicit TestDb(const QString& name = QStringLiteral("test.db"));
    zq::Database& db() { return db_; }
    QString path() const { return path_; }
    const TempFolder& folder() const { return folder_; }
    // A second, independent connection to the same file (another user).
    zq::Database openAnother() const;

private:
    TempFolder folder_;
    QString path_;
    zq::Database db_;
};

}  // namespace zqtest
