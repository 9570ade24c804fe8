/*
 * Gives the creation tests a throwaway database built from the program's schema in a temporary
 * folder. The constructor makes the file, opens it, installs it as zq::app().db and seeds IBMAE
 * rows for kCuit and kNeighbour. The destructor detaches the connection from the app and closes
 * it. insert, find and count work on any table through its primary index "I" + table name, and
 * failOn adds aborting triggers.
 */
#include "tests/declarations/creation/decldb.h"

#include "runtime/forms/appcontext.h"
#include "schema/maker.h"

namespace decltest {

DeclDb::DeclDb() {
    path_ = folder_.file(QStringLiteral("ZQ_DATA.MDB"));
    schema::makeDatabase(path_);
    db_ = zq::Database::open(path_);
    // Procedures called by the tests reach the database through zq::app().db, so this is set
    // before any of them runs.
    zq::app().db = db_;
    // The fixtures' taxpayers: the writers of a declaration's rows write
    // nothing for a taxpayer that is not in IBMAE.
    for (const zq::Currency& cuit : {kCuit, kNeighbour}) insert(QStringLiteral("IBMAE"), {{"IbCuit", cuit}});
}

DeclDb::~DeclDb() {
    // The connection is detached from the app before it is closed.
    zq::app().db = zq::Database();
    db_.close();
}

zq::Database DeclDb::openAnother() const { return zq::Database::open(path_); }

void DeclDb::insert(const QString& table, const Fields& fields) {
    // A taxpayer the fixture made already is replaced by the one given.
    if (table.compare(u"IBMAE", Qt::CaseInsensitive) == 0)
        for (const auto& [name, value] : fields)
            if (name.compare(u"IbCuit", Qt::CaseInsensitive) == 0)
                db_.execute(QStringLiteral("DELETE FROM IBMAE WHERE IbCuit = ?"), {value});
    auto rs = db_.openTable(table);
    rs.addNew();
    // Fields not listed are never set on the new row.
    for (const auto& [name, value] : fields) rs.set(name, value);
    rs.update();
}

std::optional<zq::TableRecordset> DeclDb::find(const QString& table, const std::vector<zq::Value>& key) {
    auto rs = db_.openTable(table, zq::OpenMode::ReadOnly);
    // The primary index must be named "I" followed by the table name, for example IIBDJACT.
    rs.setIndex(QStringLiteral("I") + table);
    if (!rs.seek(zq::Seek::Eq, key)) return std::nullopt;
    return rs;
}

int DeclDb::count(const QString& table, const std::vector<zq::Value>& prefix) {
    auto rs = db_.openTable(table, zq::OpenMode::ReadOnly);
    rs.setIndex(QStringLiteral("I") + table);
    int n = 0;
    // count returns 0 when the seek finds nothing at or after the prefix.
    for (bool ok = rs.seek(zq::Seek::Ge, prefix); ok && rs.matchesPrefix(prefix); rs.moveNext()) ++n;
    return n;
}

void DeclDb::failOn(const QString& table, const QString& when, const QString& condition) {
    // The static counter is shared by every DeclDb, so each trigger gets a distinct name (zqfail1,
    // zqfail2, …) even across tests.
    static int n = 0;
    // RAISE(ABORT) fails the triggering statement with the text "forced failure", which the tests
    // expect as the UI message.
    db_.execute(QStringLiteral("CREATE TRIGGER zqfail%1 BEFORE %2 ON \"%3\" WHEN %4 BEGIN SELECT RAISE(ABORT, 'forced failure'); END")
                    .arg(++n)
                    .arg(when, table, condition));
}

// The text must be a valid amount, because the parse result is dereferenced without a check.
zq::Currency money(const char* text) { return *zq::Currency::parse(QString::fromLatin1(text)); }

zq::Date ymd(int year, int month, int day) { return *zq::Date::fromYmd(year, month, day); }

}  // namespace decltest
