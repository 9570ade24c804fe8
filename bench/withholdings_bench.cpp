// The duplicate search and the numbering of perceptions, both run on every
// save, on a taxpayer with 100,000 perceptions over ten years beside
// 100,000 perceptions of other taxpayers, each against the same answer
// from plain SQL through the sqlite3 C API in the same run. Prints the
// ratios (goal: at most 2).
// Run: build/bench/bench_withholdings [perceptions-of-the-taxpayer]

#include "bench/checks.h"
#include "bench/nomessages.h"
#include "bench/oneprocessor.h"
#include "runtime/core/serialdate.h"
#include "runtime/forms/appcontext.h"
#include "schema/maker.h"
#include "withholdings/procedures.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sqlite3.h>
#include <vector>

namespace {

constexpr long long kCuit = 20123456786LL;
constexpr long long kScale = 10000;  // a Currency is stored as value x 10^4

double bestOf(int runs, const std::function<void()>& f) {
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        best = std::min(best, double(t.nsecsElapsed()) / 1e6);
    }
    return best;
}

void check(int rc, sqlite3* db) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
}

// The taxpayer's rows spread over 2010-2019, sequence 0, certificates
// numbered from 1; the other taxpayers' 100 rows each.
void fill(const QString& path, int own) {
    sqlite3* db = nullptr;
    check(sqlite3_open(path.toUtf8().constData(), &db), db);
    check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
    sqlite3_stmt* st = nullptr;
    check(sqlite3_prepare_v2(db,
                             "INSERT INTO IBDJPERCEP (IbCuit, DJMAno, DJMMes, DJMSec, DJPERNro, DJPERAgente, DJPERTipo,"
                             " DJPERFecha, DJPERNCons, DJPERACons, DJPERFact1, DJPERFact2, DJPERImp, DJPERNServ)"
                             " VALUES (?,?,?,0,?,?,1,?,?,?,0,0,?,0)",
                             -1, &st, nullptr),
          db);
    const double date = zq::Date::fromYmd(2015, 6, 1)->serial();
    auto add = [&](long long cuit, int year, int month, int nro, long long ncons) {
        sqlite3_bind_int64(st, 1, cuit * kScale);
        sqlite3_bind_int(st, 2, year);
        sqlite3_bind_int(st, 3, month);
        sqlite3_bind_int(st, 4, nro);
        sqlite3_bind_text(st, 5, "PB-0001", -1, SQLITE_STATIC);
        sqlite3_bind_double(st, 6, date);
        sqlite3_bind_int64(st, 7, ncons * kScale);
        sqlite3_bind_int(st, 8, year);
        sqlite3_bind_int64(st, 9, 150 * kScale);
        check(sqlite3_step(st), db);
        sqlite3_reset(st);
    };
    const int perPeriod = std::max(1, own / 120);
    for (int i = 0; i < own; ++i) {
        const int period = i / perPeriod;
        add(kCuit, 2010 + std::min(period, 119) / 12, 1 + std::min(period, 119) % 12, 1 + i - std::min(period, 119) * perPeriod, i + 1);
    }
    for (int i = 0; i < 100000; ++i) add(30000000000LL + (i / 100) * 11, 2015, 1 + i % 12, 1 + i % 100, i + 1);
    sqlite3_finalize(st);
    // The taxpayer itself: the numbering writes its declaration, which needs it.
    check(sqlite3_prepare_v2(db, "INSERT INTO IBMAE (IbCuit, IbRazon) VALUES (?, 'CONTRIBUYENTE')", -1, &st, nullptr), db);
    sqlite3_bind_int64(st, 1, kCuit * kScale);
    check(sqlite3_step(st), db);
    sqlite3_finalize(st);
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    sqlite3_close(db);
}

}  // namespace

int main(int argc, char** argv) {
    bench::runOnOneProcessor();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    bench::NoMessages noMessages;
    const int own = argc > 1 ? std::atoi(argv[1]) : 100000;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ZQ_DATA.MDB"));
    schema::makeDatabase(path);
    fill(path, own);
    zq::app().db = zq::Database::open(path);

    sqlite3* raw = nullptr;
    check(sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr), raw);
    // The page cache of the program's connections.
    check(sqlite3_exec(raw, "PRAGMA cache_size=-16384", nullptr, nullptr, nullptr), raw);

    const zq::Currency cuit = zq::Currency::fromInt(kCuit);
    const int16_t year = 2019, month = 12, seq = 0;
    // A certificate nobody has: both sides read every row of the taxpayer.
    const zq::Currency missing = zq::Currency::fromInt(999999999);
    int16_t found = 0;
    const double search = bestOf(5, [&] {
        PBUSCAPER_MOD::Execute(cuit, year, month, seq, QStringLiteral("PB-0001"), int16_t(2019), missing, int16_t(0),
                               int32_t(0), int16_t(1), found);
    });
    // The procedure's own statement (the rows of the taxpayer with the
    // certificate's numbers; Null numbers are not asked for, as none of
    // them is zero), read row by row and the rest decided as the procedure
    // does: the same period only under the same sequence, the agent without
    // trailing blanks.
    sqlite3_stmt* dup = nullptr;
    check(sqlite3_prepare_v2(raw,
                             "SELECT \"DJMAno\", \"DJMMes\", \"DJMSec\", \"DJPERNro\", \"DJPERAgente\" FROM \"IBDJPERCEP\""
                             " WHERE \"IbCuit\" = ? AND \"DJPERNCons\" = ? AND \"DJPERACons\" = ?",
                             -1, &dup, nullptr),
          raw);
    int plainFound = 0;
    const double searchSql = bestOf(5, [&] {
        sqlite3_bind_int64(dup, 1, kCuit * kScale);
        sqlite3_bind_int64(dup, 2, 999999999LL * kScale);
        sqlite3_bind_int(dup, 3, 2019);
        plainFound = 0;
        while (sqlite3_step(dup) == SQLITE_ROW) {
            const bool samePeriod = sqlite3_column_int(dup, 0) == year && sqlite3_column_int(dup, 1) == month;
            if (samePeriod && sqlite3_column_int(dup, 2) != seq) continue;
            const QString agent = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(dup, 4)),
                                                    sqlite3_column_bytes(dup, 4));
            if (withholdings::trimTrailing(agent) == QStringLiteral("PB-0001")) {
                plainFound = 1;
                break;
            }
        }
        sqlite3_reset(dup);
    });

    int16_t number = 0;
    const double numbering = bestOf(20, [&] { PCARGAPER_MOD::Execute(cuit, year, month, seq, number); });
    // The plain answer to the same two questions: has the period a
    // declaration, and the highest number + 1. This reference does the
    // procedure's work, no more and no less: its two statements prepared
    // once, as the program keeps its statements prepared on its connection.
    // (Printed beside it, not judged: the same with the statements prepared
    // on every call.)
    const char* periodSql = "SELECT 1 FROM IBDJMAE WHERE IbCuit=?1 AND DJMAno=?2 AND DJMMes=?3 LIMIT 1";
    const char* nextSql = "SELECT coalesce(max(DJPERNro),0)+1 FROM IBDJPERCEP"
                          " WHERE IbCuit=?1 AND DJMAno=?2 AND DJMMes=?3 AND DJMSec=?4";
    int plainNumber = 0;
    auto plainNext = [&](sqlite3_stmt* period, sqlite3_stmt* next) {
        for (sqlite3_stmt* st : {period, next}) {
            sqlite3_bind_int64(st, 1, kCuit * kScale);
            sqlite3_bind_int(st, 2, year);
            sqlite3_bind_int(st, 3, month);
        }
        sqlite3_bind_int(next, 4, seq);
        sqlite3_step(period);
        if (sqlite3_step(next) == SQLITE_ROW) plainNumber = sqlite3_column_int(next, 0);
        sqlite3_reset(period);
        sqlite3_reset(next);
    };
    sqlite3_stmt *period = nullptr, *next = nullptr;
    check(sqlite3_prepare_v2(raw, periodSql, -1, &period, nullptr), raw);
    check(sqlite3_prepare_v2(raw, nextSql, -1, &next, nullptr), raw);
    const double numberingSql = bestOf(20, [&] { plainNext(period, next); });
    sqlite3_finalize(period);
    sqlite3_finalize(next);
    const double numberingUnprepared = bestOf(20, [&] {
        sqlite3_stmt *period = nullptr, *next = nullptr;
        check(sqlite3_prepare_v2(raw, periodSql, -1, &period, nullptr), raw);
        check(sqlite3_prepare_v2(raw, nextSql, -1, &next, nullptr), raw);
        plainNext(period, next);
        sqlite3_finalize(period);
        sqlite3_finalize(next);
    });
    sqlite3_finalize(dup);
    sqlite3_close(raw);
    zq::app().db.close();

    std::printf("perceptions of the taxpayer: %d, of others: 100000\n", own);
    auto verdict = [](double ratio) { return ratio <= 2 ? "meets" : "misses"; };
    const double searchRatio = search / std::max(searchSql, 1e-6), numberingRatio = numbering / std::max(numberingSql, 1e-6);
    std::printf("duplicate search (PBUSCAPER_MOD): %.2f ms, plain SQL %.2f ms (found %d / %d); ratio %.2f  goal at most 2: %s\n",
                search, searchSql, found, plainFound, searchRatio, verdict(searchRatio));
    std::printf("next number (PCARGAPER_MOD): %.4f ms, plain SQL %.4f ms (number %d / %d); ratio %.2f  goal at most 2: %s\n",
                numbering, numberingSql, number, plainNumber, numberingRatio, verdict(numberingRatio));
    std::printf("  against statements prepared on every call (as before): %.4f ms; ratio %.2f\n", numberingUnprepared,
                numbering / std::max(numberingUnprepared, 1e-6));
    bench::sameCount("duplicate found", found, plainFound);
    bench::sameCount("next number", number, plainNumber);
    return 0;
}
