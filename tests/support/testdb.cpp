/*
 * Makes each test's temporary folder and the new database in it, throwing when no folder can be
 * made.
 */
#include "tests/support/testdb.h"

#include <stdexcept>

namespace zqtest {

TempFolder::TempFolder() {
    if (!dir_.isValid()) throw std::runtime_error("cannot create a temporary folder");
}

// folder_ is declared before path_ and db_, so the folder exists before the path is built and the
// file is created.
TestDb::TestDb(const QString& name) : path_(folder_.file(name)), db_(zq::Database::create(path_)) {}

zq::Database TestDb::openAnother() const { return zq::Database::open(path_); }

}  // namespace zqtest
