#pragma once
// What the tests of the declaration file and the output panels share: the
// program's schema as the main connection, a home folder of the test's own
// (so that the default work folder is inside it), rows written straight
// into their tables, and a way to answer the folder chooser while a caller
// waits for it.

#include "output/file/records.h"
#include "runtime/core/currency.h"
#include "runtime/db/database.h"
#include "tests/support/formtest.h"
#include "tests/support/testdb.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <ostream>
#include <utility>
#include <vector>

class WDJFORM16;

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace outtest {

using Fields = std::vector<std::pair<QString, zq::Value>>;

zq::Currency money(const char* text);
inline const zq::Currency kCuit = zq::Currency::fromInt(20304050607LL);

// A stand-in registered under a form's name while it lives; it records the
// arguments of each call and runs `body` inside the call.
struct StandIn {
    QString name;
    std::vector<std::vector<zq::Value>> calls;
    explicit StandIn(const QString& n, std::function<void(std::vector<zq::Value>&)> body = {});
    ~StandIn();
};

class OutTest : public zqtest::FormTest {
protected:
    void SetUp() override;
    void TearDown() override;

    zq::Database& db() { return db_; }
    zq::Database openAnother() const { return zq::Database::open(path_); }
    void insert(const QString& table, const Fields& fields);
    // A row of a per-declaration table under the key.
    void insertDecl(const QString& table, const output::file::DeclarationKey& key, const Fields& fields);
    long count(const QString& table);
    // The staged lines of IBARCHIVO in key order: "number type fields".
    QStringList staged();

    // The home folder of the test and the default work folder in it.
    QString home() const { return home_.path(); }
    QString workFolder() const;
    static QByteArray readFile(const QString& path);

    // Answers the folder chooser as soon as it is open: `act` gets it.
    void whenChooserOpen(std::function<void(WDJFORM16*)> act);
    // The chooser's buttons by name, clicked as a person does.
    static void click(QWidget* form, const char* button);

private:
    zqtest::TempFolder folder_, home_;
    QString path_;
    QByteArray oldHome_;
    zq::Database db_;
};

}  // namespace outtest
