// The bank-account prompt WBANCOS in mode 0 (one taxpayer's accounts) for a
// taxpayer of 10 accounts, inside an IBCBU of 100,000 rows against one of
// 100 rows: the time from the open call until the first page is shown (the
// panel running, its list and counter loaded). The prompt seeks the
// taxpayer's accounts, so the size of the table should hardly count.
// Goal: ratio (large / small) at most 1.5, medians of 15 openings.
// Run: build/bench/bench_bank_prompt [rows]

#include "bench/checks.h"
#include "bench/oneprocessor.h"
#include "bench/pictures.h"
#include "runtime/db/database.h"
#include "runtime/forms/appcontext.h"
#include "runtime/forms/mainform.h"
#include "runtime/tempdb/tempdb.h"
#include "runtime/ui/uiservices.h"
#include "schema/maker.h"
#include "withholdings/wbancos.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace zq;

namespace {

constexpr double kGoal = 1.5;
constexpr int kOpenings = 15;
const Currency kTaxpayer = Currency::fromInt(20300000003LL);

// `rows` accounts, 10 of them the taxpayer's, the others of taxpayers on
// either side of it in key order; every account active, at one of 20 banks.
void makeData(const QString& path, int rows) {
    schema::makeDatabase(path, schema::MakeOptions{});
    Database db = Database::open(path, DatabaseOptions{});
    Transaction t(db);
    auto ag = db.openTable("AGENTES");
    for (int b = 0; b < 20; ++b) {
        ag.addNew();
        ag.set("AGAgente", QStringLiteral("AR-%1").arg(b, 3, 10, QChar(u'0')));
        ag.set("AGGrupo", "AR");
        ag.set("AGNombre", QStringLiteral("BANCO DE PRUEBA %1").arg(b));
        ag.update();
    }
    auto cbu = db.openTable("IBCBU");
    auto add = [&](const Currency& cuit, int i) {
        cbu.addNew();
        cbu.set("IbCuit", cuit);
        cbu.set("CBUNro", QStringLiteral("%1").arg(i, 22, 10, QChar(u'0')));
        cbu.set("CBUEst", int16_t(1));
        cbu.set("CBUCuenta", Currency::fromInt(1000 + i));
        cbu.set("AGAgente", QStringLiteral("AR-%1").arg(i % 20, 3, 10, QChar(u'0')));
        cbu.set("TipoCuenta", int16_t(1 + i % 3));
        cbu.update();
    };
    for (int i = 0; i < 10; ++i) add(kTaxpayer, i);
    // The others: two accounts each, half below the taxpayer's CUIT and half above.
    for (int i = 10; i < rows; ++i) {
        const long long k = (i - 10) / 2;
        const long long cuit = (i % 4 < 2) ? 20100000000LL + k : 20500000000LL + k;
        add(Currency::fromInt(cuit), i);
    }
    t.commit();
    db.close();
}

// Opens the prompt on `path` and measures until its first page shows.
double firstPageMs(const QString& path) {
    app().db = Database::open(path, DatabaseOptions{});
    double ms = 0;
    QElapsedTimer clock;
    QTimer::singleShot(0, [&] {
        WBANCOS* p = FormSlot<WBANCOS>::current();
        ms = clock.nsecsElapsed() / 1e6;
        if (!p) bench::checkFailed("WBANCOS did not open");
        bench::sameCount("accounts of the taxpayer listed", p->accountsFound(), 10);
        if (p) p->unloadForm();
    });
    clock.start();
    Currency cuit = kTaxpayer;
    QString cbuNro;
    int16_t mode = 0;
    WBANCOS::ZQObjDsp(cuit, cbuNro, mode);
    app().db.close();
    app().db = Database();
    return ms;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    bench::runOnOneProcessor();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    bench::usePictures();
    const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
    QTemporaryDir dir;
    qputenv("TEMP", QFile::encodeName(dir.path()));
    const QString large = dir.filePath(QStringLiteral("large.mdb")), small = dir.filePath(QStringLiteral("small.mdb"));
    makeData(large, rows);
    makeData(small, 100);

    // The prompt opens in the main window beside a form that stays open, as
    // in the program (the last form closing would end the program).
    setTerminator([](int) {});
    ZQ_DISP_MOD::ObjCount(1);
    auto* main = new MainForm;
    main->resize(1280, 900);
    main->show();
    QApplication::processEvents();

    std::vector<double> big, little;
    for (int i = 0; i < kOpenings; ++i) {
        big.push_back(firstPageMs(large));
        little.push_back(firstPageMs(small));
    }
    const double ratio = median(big) / median(little);
    std::printf("WBANCOS, mode 0, a taxpayer of 10 accounts: first page shown\n");
    std::printf("  IBCBU of %d rows: %.1f ms; of 100 rows: %.1f ms (medians of %d)\n", rows, median(big), median(little),
                kOpenings);
    std::printf("  ratio %.2f  goal at most %.1f: %s\n", ratio, kGoal, ratio <= kGoal ? "meets" : "misses");
    delete main;
    TempDb::closeAndDelete();
    return 0;
}
