#pragma once
// What the form benchmarks share: the offscreen application with the main
// window and a host form that stays open, the database of the schema they
// fill, the clock, the best of a number of rounds, a form timed from its open
// call to its first showing, and the plain references on the same file: the
// sqlite3 C API in the same process (the fair one: no process start counted),
// and the sqlite3 shell.

#include "bench/oneprocessor.h"
#include "bench/pictures.h"
#include "runtime/db/collation.h"
#include "runtime/db/likefunction.h"
#include "runtime/forms/appcontext.h"
#include "runtime/forms/mainform.h"
#include "runtime/forms/zqform.h"
#include "runtime/tempdb/tempdb.h"
#include "schema/maker.h"

#include <QApplication>
#include <QFile>
#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sqlite3.h>

namespace bench {

// A form that stays open, as the main menu form does, so that closing the
// measured form does not end the program.
class WHOST : public zq::ZqForm {
public:
    WHOST() : ZqForm(QStringLiteral("WHOST"), 2000, 1000) {}
    bool waits() const override { return false; }
};

inline double ms(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

// A fresh copy of a filled database file as "<dir>/ROUND.MDB" (and nothing
// of an earlier round's log or locks).
inline QString freshCopy(const QString& from, const QString& dir) {
    const QString to = dir + QStringLiteral("/ROUND.MDB");
    for (const char* suffix : {"", "-wal", "-shm", ".lck"}) QFile::remove(to + QLatin1String(suffix));
    if (!QFile::copy(from, to)) {
        std::fprintf(stderr, "cannot copy the database\n");
        std::exit(2);
    }
    return to;
}

// A database of the schema made as `dir`/ZQ_DATA.MDB and filled by `fill` in
// one transaction; its path.
inline QString makeDatabase(const QString& dir, const std::function<void(zq::Database&)>& fill) {
    QString path = dir + QStringLiteral("/ZQ_DATA.MDB");
    schema::makeDatabase(path);
    zq::Database db = zq::Database::open(path);
    zq::Transaction t(db);
    fill(db);
    t.commit();
    db.close();
    return path;
}

// The CUIT of the i-th taxpayer of a benchmark's database.
inline zq::Currency cuitOf(int i) { return zq::Currency::fromInt(20000000000LL + i * 10LL); }

// Taxpayers 0 to count - 1 in IBMAE, named "CONTRIBUYENTE " and their
// number in `digits` digits (so that their names sort as their numbers).
inline void addTaxpayers(zq::Database& db, int count, int digits) {
    auto mae = db.openTable(u"IBMAE");
    for (int i = 0; i < count; ++i) {
        mae.addNew();
        mae.set(u"IbCuit", cuitOf(i));
        mae.set(u"IbRazon", QStringLiteral("CONTRIBUYENTE %1").arg(i, digits, 10, QChar(u'0')));
        mae.update();
    }
}

// The offscreen platform unless another one is set, the application, the
// program's pictures, the main window shown and WHOST open; output unbuffered. Declared first in main.
class FormApp {
    struct Platform {
        Platform() {
            runOnOneProcessor();
            if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        }
    } platform_;
    QApplication application_;
    struct Pictures {
        Pictures() { usePictures(); }
    } pictures_;
    zq::MainForm main_;

public:
    FormApp(int& argc, char** argv) : application_(argc, argv) {
        std::setvbuf(stdout, nullptr, _IONBF, 0);
        main_.resize(1024, 768);
        main_.show();
        zq::FormSlot<WHOST>::open();
    }
};

// The best (shortest) of `rounds` runs, against a busy machine.
inline double best(int rounds, const std::function<double()>& run) {
    double b = 1e18;
    for (int r = 0; r < rounds; ++r) b = std::min(b, run());
    return b;
}

// The form shown in the slot of Form; the benchmark ends with `failure`
// printed when it is not there or not running.
template <class Form>
Form* shownOrExit(const char* failure) {
    Form* p = zq::FormSlot<Form>::current();
    if (!p || !p->isRunning()) {
        std::fprintf(stderr, "%s\n", failure);
        std::exit(2);
    }
    return p;
}

// Runs `open` (a call that waits while the form is open); once the form
// shows, `inside` runs on it and the form is unloaded. Returns the time
// from the call to the form shown.
template <class Form>
double timeOpening(const char* failure, const std::function<void()>& open,
                   const std::function<void(Form*)>& inside = {}) {
    double elapsed = 0;
    QElapsedTimer t;
    QTimer::singleShot(0, [&] {
        Form* p = shownOrExit<Form>(failure);
        elapsed = ms(t);
        if (inside) inside(p);
        p->unloadForm();
    });
    t.start();
    open();
    return elapsed;
}

// The sqlite3 shell run with `arguments`, timed to its end; `output` gets
// what it printed. The benchmark ends when the shell fails.
inline double timedShell(const QStringList& arguments, QByteArray* output) {
    QElapsedTimer t;
    t.start();
    QProcess p;
    p.start(QStringLiteral("sqlite3"), arguments);
    p.waitForFinished(-1);
    double elapsed = ms(t);
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "sqlite3 failed: %s\n", p.readAllStandardError().constData());
        std::exit(2);
    }
    *output = p.readAllStandardOutput();
    return elapsed;
}

// The number a counter box shows (its digits, separators left out).
inline long long shownNumber(const QString& shown) {
    QString digits;
    for (QChar c : shown)
        if (c.isDigit()) digits += c;
    return digits.toLongLong();
}

// The page cache every connection of the program has (16 MB).
constexpr const char* kProgramCacheSize = "PRAGMA cache_size=-16384";

// A connection of the sqlite3 C API of its own to the file, opened before
// anything is timed, with the program's text order, LIKE function and page
// cache (as every connection of the program has them).
class CApi {
public:
    explicit CApi(const QString& path) {
        if (sqlite3_open_v2(path.toUtf8().constData(), &db_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) fail();
        zq::registerCollation(db_);
        zq::registerLikeFunction(db_);
        if (sqlite3_exec(db_, kProgramCacheSize, nullptr, nullptr, nullptr) != SQLITE_OK) fail();
    }
    ~CApi() { sqlite3_close(db_); }
    CApi(const CApi&) = delete;
    CApi& operator=(const CApi&) = delete;

    // Prepares and steps through every row of each statement, as a program
    // reading them would; `answer` gets the first column of each
    // statement's last row, separated by blanks. Returns the time taken.
    double run(const QStringList& statements, QByteArray* answer = nullptr) {
        QElapsedTimer t;
        t.start();
        QByteArray got;
        for (const QString& sql : statements) {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(db_, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) fail();
            QByteArray last;
            int rc;
            while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
                for (int c = 0; c < sqlite3_column_count(st); ++c) sqlite3_column_text(st, c);  // each value read
                last = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            }
            sqlite3_finalize(st);
            if (rc != SQLITE_DONE) fail();
            if (!got.isEmpty()) got += ' ';
            got += last;
        }
        const double elapsed = ms(t);
        if (answer) *answer = got;
        return elapsed;
    }

private:
    [[noreturn]] void fail() const {
        std::fprintf(stderr, "sqlite: %s\n", db_ ? sqlite3_errmsg(db_) : "no connection");
        std::exit(2);
    }
    sqlite3* db_ = nullptr;
};

// The program's database closed and its temporary database removed.
inline void closeDatabases() {
    zq::app().db.close();
    zq::app().db = zq::Database();
    zq::TempDb::closeAndDelete();
}

}  // namespace bench
