#pragma once
// A database of the program's schema in a fresh folder, used as the main
// connection while the object lives, with the program's pictures (the
// form's logos among them) in its picture folder; and a declaration of the printed form
// built in it: a taxpayer, its locality, role and due date, a declaration
// header and its activity lines.

#include "runtime/core/currency.h"
#include "runtime/core/serialdate.h"
#include "runtime/core/value.h"
#include "runtime/db/database.h"
#include "runtime/report/displaylist.h"
#include "tests/support/testdb.h"

#include <QString>
#include <ostream>
#include <utility>
#include <vector>

// Texts as test failures show them.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace formtest {

using Fields = std::vector<std::pair<QString, zq::Value>>;

class FormDb {
public:
    FormDb();
    ~FormDb();
    zq::Database& db() { return db_; }
    QString folder() const { return folder_.path(); }
    QString file(const QString& name) const { return folder_.file(name); }
    QString pictureFolder() const { return folder_.file(QStringLiteral("pictures")); }

    void insert(const QString& table, const Fields& fields);
    // Sets fields of the row of `table` with primary key `key`.
    void update(const QString& table, const std::vector<zq::Value>& key, const Fields& fields);

private:
    zqtest::TempFolder folder_;
    QString path_;
    zq::Database db_;
    QString oldGraphPath_;
};

zq::Currency money(const char* text);
zq::Date ymd(int year, int month, int day);

// The declaration of the fixtures: CUIT 20-12345678-6, March 2016.
inline const zq::Currency kCuit = zq::Currency::fromInt(20123456786LL);
inline constexpr int16_t kYear = 2016, kMonth = 3;

struct Key {
    zq::Currency cuit = kCuit;
    int16_t year = kYear, month = kMonth, sequence = 0;
};

// Adds the taxpayer of `key` (regime 1, locality with postal code "5500",
// signer "Juana Pérez", role "Presidente") and the due dates of March and
// November 2016 for regimes 1 and 2 and CUIT digits 6 and 7.
void addTaxpayer(FormDb& db, const zq::Currency& cuit = kCuit);
// Adds the declaration header of `key` (totals 1470.00, interest 12.34,
// amount due 1482.34, "P", paid 15/04/2016) with `lines` activity lines;
// line 2 names an activity the taxpayer does not have.
void addDeclarationOnly(FormDb& db, const Key& key, int lines);
// Both of the above.
void addDeclaration(FormDb& db, const Key& key, int lines);
// Sets every amount of the declaration of `key` to `amount`: the thirteen
// amounts of its header and the base and tax of its first line.
void setEveryAmount(FormDb& db, const char* amount, const Key& key = {});

// Expects the lines equal, naming each line that differs.
void expectSameLines(const QStringList& actual, const QStringList& expected);
// The items of a page as text lines ("text 'ORIGINAL' 338,77,441,91 ...").
QStringList itemLines(const zq::report::DisplayPage& page);
// The texts of a page with their boxes, for lookups: text -> boxes.
std::vector<std::pair<QString, QRect>> texts(const zq::report::DisplayPage& page);
// The top of the first text item equal to `text` on the page at or below
// `minTop`; -1 when there is none.
int topOf(const zq::report::DisplayPage& page, const QString& text, int minTop = -1000);

}  // namespace formtest
