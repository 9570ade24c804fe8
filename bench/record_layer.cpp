// The record layer against plain sqlite3 prepare/step doing the same work:
// (a) 100,000 inserts in one transaction, (b) a ">=" seek on a key prefix
// followed by a walk of 100 rows, over random prefixes, (c) a whole walk in
// index order. Prints the time of each and the ratio (goal: at most 1.2).
// The two sides take turns, seven times, and the best time of each counts,
// so that a busy machine weighs on both alike. An argument of part letters
// ("bc") times only those parts (for a profile of one of them); the table
// the reads walk is then filled once, untimed.
//
// Each side's work is checked after every turn, untimed: the tables the two
// sides filled hold the same rows, and the reads of the two sides read the
// same number of rows with the same checksum of their keys and values in
// the order read. A difference fails the benchmark (bench/checks.h).

#include "bench/checks.h"
#include "bench/oneprocessor.h"
#include "runtime/db/database.h"

#include <QCoreApplication>
#include <QHash>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <sqlite3.h>

using namespace zq;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kRows = 100000;
constexpr int kSeeks = 2000;

TableDef shape(const char* name) {
    TableDef t;
    t.name = name;
    t.fields = {{"Cuit", FieldType::Currency, 0}, {"Ano", FieldType::Integer, 0}, {"Mes", FieldType::Integer, 0},
                {"Nro", FieldType::Long, 0},      {"Imp", FieldType::Currency, 0}, {"Fec", FieldType::Date, 0},
                {"Agente", FieldType::Text, 10},  {"Nombre", FieldType::Text, 44}, {"Coef", FieldType::Double, 0},
                {"Marca", FieldType::Text, 1}};
    t.indexes = {{QStringLiteral("I") + name, {"Cuit", "Ano", "Mes", "Nro"}, true}};
    return t;
}

// Row i: 1000 taxpayers x 100 rows (years/months/numbers).
struct RowKey { int64_t cuit; int ano, mes, nro; };
RowKey keyOf(int i) { return {20000000000LL + (i / 100), 2000 + (i % 100) / 12, 1 + (i % 100) % 12, i % 7}; }

constexpr double kGoal = 1.2;

// What one side read: its rows, and a checksum of what it read from them
// in the order it read them (a row missed, read twice or out of its place
// changes it).
struct Tally {
    long long rows = 0;
    uint64_t sum = 1469598103934665603ULL;
    void add(uint64_t v) { sum = (sum ^ v) * 1099511628211ULL; }
    // A row of the walked table: the fields both sides read of it, the
    // amount (a row's own: row i holds i x 137), its month and its agent.
    void row(int64_t imp, int mes, const QString& agente) {
        ++rows;
        add(uint64_t(imp));
        add(uint64_t(mes));
        add(qHash(agente));
    }
};

// The two sides' tallies of `what` agree, or the benchmark fails.
void sameTally(const char* what, const Tally& ours, const Tally& raw) {
    bench::sameCount(what, ours.rows, raw.rows);
    if (ours.sum != raw.sum)
        bench::checkFailed("%s: the checksum of what was read differs (the program %016llx, the reference %016llx)", what,
                           static_cast<unsigned long long>(ours.sum), static_cast<unsigned long long>(raw.sum));
}

// Every stored column of every row of `table` in rowid order, its storage
// class and its value (read with the C API, whichever side wrote it).
Tally storedRows(sqlite3* raw, const QString& table) {
    Tally t;
    sqlite3_stmt* st = nullptr;
    const QByteArray sql = QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(table).toUtf8();
    if (sqlite3_prepare_v2(raw, sql.constData(), -1, &st, nullptr) != SQLITE_OK)
        bench::checkFailed("reading %s back: %s", sql.constData(), sqlite3_errmsg(raw));
    while (sqlite3_step(st) == SQLITE_ROW) {
        ++t.rows;
        for (int c = 0, n = sqlite3_column_count(st); c < n; ++c) {
            const int type = sqlite3_column_type(st, c);
            t.add(uint64_t(type));
            if (type == SQLITE_INTEGER) {
                t.add(uint64_t(sqlite3_column_int64(st, c)));
            } else if (type == SQLITE_FLOAT) {
                const double d = sqlite3_column_double(st, c);
                uint64_t bits = 0;
                std::memcpy(&bits, &d, sizeof bits);
                t.add(bits);
            } else if (type != SQLITE_NULL) {
                const auto* p = static_cast<const unsigned char*>(sqlite3_column_blob(st, c));
                for (int k = 0, bytes = sqlite3_column_bytes(st, c); k < bytes; ++k) t.add(p[k]);
            }
        }
    }
    sqlite3_finalize(st);
    return t;
}

// Best times of `ours` and `raw`, run in turns; `check` after each turn, untimed.
std::pair<double, double> bestOf(const std::function<void()>& ours, const std::function<void()>& raw,
                                 const std::function<void()>& check, int repeat = 7) {
    double a = 1e9, b = 1e9;
    for (int r = 0; r < repeat; ++r) {
        auto t0 = Clock::now();
        ours();
        a = std::min(a, std::chrono::duration<double>(Clock::now() - t0).count());
        t0 = Clock::now();
        raw();
        b = std::min(b, std::chrono::duration<double>(Clock::now() - t0).count());
        check();
    }
    return {a, b};
}

void report(const char* what, std::pair<double, double> t) {
    const double ratio = t.first / t.second;
    std::printf("%-44s ours %8.1f ms   sqlite3 %8.1f ms   ratio %.2f  goal at most %.1f: %s\n", what, t.first * 1e3,
                t.second * 1e3, ratio, kGoal, ratio <= kGoal ? "meets" : "misses");
}

}  // namespace

int main(int argc, char** argv) {
    bench::runOnOneProcessor();
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    Database db = Database::create(dir.filePath("bench.db"));
    sqlite3* raw = db.handle();

    // (a) inserts in one transaction.
    int round = 0, rawRound = 0;
    auto insOurs = [&] {
        QString name = QStringLiteral("A%1").arg(round++);
        db.createTable(shape(name.toLatin1().constData()));
        Transaction t(db);
        auto rs = db.openTable(name);
        for (int i = 0; i < kRows; ++i) {
            RowKey k = keyOf(i);
            rs.addNew();
            rs.set(0, Currency::fromInt(k.cuit));
            rs.set(1, int16_t(k.ano));
            rs.set(2, int16_t(k.mes));
            rs.set(3, int32_t(i));
            rs.set(4, Currency::fromRaw(i * 137));
            rs.set(5, Date(45000.0 + i % 365));
            rs.set(6, QStringLiteral("AG%1").arg(i % 5000));
            rs.set(7, QStringLiteral("Agente de retención número %1").arg(i % 5000));
            rs.set(8, i * 0.5);
            rs.set(9, QStringLiteral("A"));
            rs.update();
        }
        t.commit();
    };
    auto insRaw = [&] {
        QString name = QStringLiteral("B%1").arg(rawRound++);
        db.createTable(shape(name.toLatin1().constData()));
        sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        QByteArray sql = QStringLiteral("INSERT INTO \"%1\" VALUES (?,?,?,?,?,?,?,?,?,?)").arg(name).toUtf8();
        if (sqlite3_prepare_v2(raw, sql.constData(), -1, &st, nullptr) != SQLITE_OK)
            bench::checkFailed("%s: %s", sql.constData(), sqlite3_errmsg(raw));
        for (int i = 0; i < kRows; ++i) {
            RowKey k = keyOf(i);
            sqlite3_bind_int64(st, 1, k.cuit * 10000);
            sqlite3_bind_int(st, 2, k.ano);
            sqlite3_bind_int(st, 3, k.mes);
            sqlite3_bind_int(st, 4, i);
            sqlite3_bind_int64(st, 5, int64_t(i) * 137);
            sqlite3_bind_double(st, 6, 45000.0 + i % 365);
            QByteArray ag = QStringLiteral("AG%1").arg(i % 5000).toUtf8();
            QByteArray nm = QStringLiteral("Agente de retención número %1").arg(i % 5000).toUtf8();
            sqlite3_bind_text(st, 7, ag.constData(), int(ag.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 8, nm.constData(), int(nm.size()), SQLITE_TRANSIENT);
            sqlite3_bind_double(st, 9, i * 0.5);
            sqlite3_bind_text(st, 10, "A", 1, SQLITE_STATIC);
            if (sqlite3_step(st) != SQLITE_DONE) bench::checkFailed("insert %d: %s", i, sqlite3_errmsg(raw));
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        if (sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            bench::checkFailed("commit of %s: %s", qPrintable(name), sqlite3_errmsg(raw));
    };
    // The tables the two sides filled last hold the same rows, every one.
    auto sameTables = [&] {
        const QString a = QStringLiteral("A%1").arg(round - 1), b = QStringLiteral("B%1").arg(rawRound - 1);
        const Tally ours = storedRows(raw, a), plain = storedRows(raw, b);
        bench::sameCount("rows the program inserted", ours.rows, kRows);
        sameTally("(a) the rows stored", ours, plain);
    };
    const QString parts = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("abc");
    if (parts.contains(u'a')) report("(a) insert 100,000 rows, one transaction", bestOf(insOurs, insRaw, sameTables, 5));
    else insOurs();

    // (b) seek ">=" on (cuit, year) and walk 100 rows.
    std::mt19937 rng(7);
    std::vector<std::pair<int64_t, int>> prefixes;
    for (int i = 0; i < kSeeks; ++i) prefixes.emplace_back(20000000000LL + rng() % 1000, 2000 + int(rng() % 8));
    // Each side's rows in the order read: "SELECT rowid,*" gives the
    // fields from column 1 on (Cuit, Ano, Mes, Nro, Imp, Fec, Agente, ...).
    Tally oursRead, rawRead;
    auto readOurs = [&](TableRecordset& rs) {
        oursRead.row(rs.currency("Imp").raw(), rs.integer("Mes"), rs.text("Agente"));
    };
    auto readRaw = [&](sqlite3_stmt* st) {
        const char* ag = reinterpret_cast<const char*>(sqlite3_column_text(st, 7));
        rawRead.row(sqlite3_column_int64(st, 5), sqlite3_column_int(st, 3), QString::fromUtf8(ag, sqlite3_column_bytes(st, 7)));
    };
    auto prepareRaw = [&](const char* sql) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(raw, sql, -1, &st, nullptr) != SQLITE_OK) bench::checkFailed("%s: %s", sql, sqlite3_errmsg(raw));
        return st;
    };
    auto seekOurs = [&] {
        oursRead = Tally();
        auto rs = db.openTable("A0", OpenMode::ReadOnly);
        rs.setIndex("IA0");
        for (auto [cuit, ano] : prefixes) {
            rs.seek(Seek::Ge, {Currency::fromInt(cuit), int16_t(ano)});
            for (int n = 0; n < 100 && !rs.eof(); ++n, rs.moveNext()) readOurs(rs);
        }
    };
    auto seekRaw = [&] {
        rawRead = Tally();
        sqlite3_stmt* st =
            prepareRaw("SELECT rowid,* FROM A0 WHERE (Cuit,Ano) >= (?,?) ORDER BY Cuit,Ano,Mes,Nro,rowid LIMIT 100");
        for (auto [cuit, ano] : prefixes) {
            sqlite3_bind_int64(st, 1, cuit * 10000);
            sqlite3_bind_int(st, 2, ano);
            while (sqlite3_step(st) == SQLITE_ROW) readRaw(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
    };
    auto sameSeeks = [&] { sameTally("(b) the rows read after the seeks", oursRead, rawRead); };
    if (parts.contains(u'b'))
        report("(b) 2,000 x (seek >= prefix + walk 100 rows)", bestOf(seekOurs, seekRaw, sameSeeks));

    // (c) the whole table in index order.
    auto walkOurs = [&] {
        oursRead = Tally();
        auto rs = db.openTable("A0", OpenMode::ReadOnly);
        rs.setIndex("IA0");
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) readOurs(rs);
    };
    auto walkRaw = [&] {
        rawRead = Tally();
        sqlite3_stmt* st = prepareRaw("SELECT rowid,* FROM A0 ORDER BY Cuit,Ano,Mes,Nro,rowid");
        while (sqlite3_step(st) == SQLITE_ROW) readRaw(st);
        sqlite3_finalize(st);
    };
    auto sameWalks = [&] {
        bench::sameCount("(c) rows the program walked", oursRead.rows, kRows);
        sameTally("(c) the rows walked", oursRead, rawRead);
    };
    if (parts.contains(u'c')) report("(c) walk 100,000 rows in index order", bestOf(walkOurs, walkRaw, sameWalks));
    std::printf("(rows and checksums of the two sides agree; last read: %lld rows, checksum %016llx)\n", oursRead.rows,
                static_cast<unsigned long long>(oursRead.sum));
    return 0;
}
