// The taxpayer list, each timing against a plain reference in the same run:
//  (a) opening WCONTRIB over 100,000 taxpayers and over 1,000: the time to
//      the first page shown with its counters must not grow with the table
//      (ratio at most 1.5);
//  (b) a filter matching about 1% of 100,000 names: the time to the first
//      page and the full count, against the sqlite3 C API in the same
//      process counting the same rows with the same matching (the ZQLIKE
//      function on the name without its trailing blanks, case-insensitive,
//      as the list counts) and reading the first page of them as the list
//      shows it, in CUIT order (target: at most 2); both count the same.
// Run: build/bench/bench_taxpayer_list

#include "bench/checks.h"
#include "bench/formbench.h"
#include "runtime/grid/subfilemodel.h"
#include "taxpayers/wcontrib.h"

#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

using namespace zq;
using bench::ms;

namespace {

const char* const kSurnames[] = {"GONZALEZ", "RODRIGUEZ", "GOMEZ", "FERNANDEZ", "LOPEZ", "DIAZ", "MARTINEZ",
                                 "PEREZ", "GARCIA", "SANCHEZ", "ROMERO", "SOSA", "TORRES", "ALVAREZ",
                                 "RUIZ", "RAMIREZ", "FLORES", "BENITEZ", "ACOSTA", "MEDINA"};
const char* const kNames[] = {"JUAN", "MARIA", "CARLOS", "ANA", "JORGE", "LAURA", "LUIS", "SILVIA", "PABLO", "MONICA"};

// A database of the schema with `count` taxpayers; one in a hundred is named ZARATE.
QString makeDatabase(const QString& dir, int count) {
    return bench::makeDatabase(dir, [count](Database& db) {
        auto rs = db.openTable(u"IBMAE");
        for (int i = 0; i < count; ++i) {
            QString surname = i % 100 == 37 ? QStringLiteral("ZARATE") : QString::fromLatin1(kSurnames[(i * 7) % 20]);
            rs.addNew();
            rs.set(u"IbCuit", bench::cuitOf(i));
            rs.set(u"IbRazon", surname + u' ' + QString::fromLatin1(kNames[(i * 3) % 10]) + u' ' + QString::number(i));
            rs.set(u"IbLetra", QStringLiteral("A"));
            rs.set(u"IbMop", int16_t(1));
            rs.set(u"IbReg", int32_t(i % 100000));
            rs.update();
        }
    });
}

// Opens the list, runs `inside` once it shows its first page and closes it.
// Returns the time from the call to the first page shown with its counters.
double openList(const std::function<void(WCONTRIB*)>& inside = {}) {
    return bench::timeOpening<WCONTRIB>("the list did not open", [] { WCONTRIB::ZQObjDsp(); }, inside);
}

// The filter through the sqlite3 C API. This reference does the list's
// work, no more and no less: the count of the names that match (the list's
// own pattern of the filter text, matched by the list's function) and the
// first page of the matching taxpayers as the list shows it, in CUIT order
// (the order of its index) and as many as the list's first page holds.
// `answer` gets the count and the CUIT (as stored) of the page's last row.
double plainFilter(bench::CApi& plain, const QString& filter, int pageRows, QByteArray* answer) {
    QString pattern = WCONTRIB::filterPattern(filter);
    pattern.replace(u'\'', QStringLiteral("''"));
    const QString where = QStringLiteral(" FROM IBMAE WHERE ZQLIKE(rtrim(coalesce(IbRazon, '')), '%1', 1)").arg(pattern);
    return plain.run({QStringLiteral("SELECT count(*)") + where,
                      QStringLiteral("SELECT IbCuit, IbRazon, IbLetra, IbMop, IbReg") + where +
                          QStringLiteral(" ORDER BY IbCuit LIMIT %1").arg(pageRows)},
                     answer);
}

}  // namespace

int main(int argc, char** argv) {
    bench::FormApp application(argc, argv);

    constexpr int kRounds = 10;  // the best of each, against a busy machine
    QTemporaryDir big, small;
    QString bigPath = makeDatabase(big.path(), 100000);
    QString smallPath = makeDatabase(small.path(), 1000);

    auto best = [&](const QString& path, const std::function<double()> run) {
        app().db = Database::open(path);
        const double b = bench::best(kRounds, run);
        app().db.close();
        app().db = Database();
        return b;
    };

    // (a) The first page with its counters.
    QString counted;
    double openBig = best(bigPath, [&] {
        return openList([&](WCONTRIB* p) { counted = p->findChild<QLineEdit*>("edtZQVCantidad")->text(); });
    });
    std::printf("(a) open over 100,000 taxpayers: %.1f ms (Contribuyentes %s)\n", openBig, qPrintable(counted));
    bench::sameCount("taxpayers counted over 100,000", bench::shownNumber(counted), 100000);
    double openSmall = best(smallPath, [&] {
        return openList([&](WCONTRIB* p) { counted = p->findChild<QLineEdit*>("edtZQVCantidad")->text(); });
    });
    std::printf("    open over 1,000 taxpayers:   %.1f ms (Contribuyentes %s)\n", openSmall, qPrintable(counted));
    bench::sameCount("taxpayers counted over 1,000", bench::shownNumber(counted), 1000);
    std::printf("    ratio %.2f  goal at most 1.5: %s\n", openBig / openSmall, (openBig / openSmall) <= 1.5 ? "meets" : "misses");

    // (b) A filter matching 1%: Enter in the filter box reloads the first page and counts.
    int pageRows = 0;
    qint64 lastCuit = 0;
    double filterMs = best(bigPath, [&] {
        double elapsed = 0;
        openList([&](WCONTRIB* p) {
            QLineEdit* box = p->findChild<QLineEdit*>("edtZQVIbrazon");
            box->setFocus();
            box->setText(QStringLiteral("ZARATE"));
            QElapsedTimer t;
            t.start();
            QTest::keyClick(box, Qt::Key_Return);
            elapsed = ms(t);
            counted = p->findChild<QLineEdit*>("edtZQVCantidad")->text();
            zq::SubfileModel* m = p->grid().model;
            pageRows = m->rowCount();
            lastCuit = pageRows > 0 ? m->cellValue(pageRows - 1, 0).toCurrency().raw() : 0;
        });
        return elapsed;
    });
    QByteArray plainAnswer;
    bench::CApi plain(bigPath);
    // The list's first page: its lines 0 to 100.
    constexpr int kFirstPage = zq::SubfileModel::kPageMargin + 1;
    const double plainMs =
        bench::best(kRounds, [&] { return plainFilter(plain, QStringLiteral("ZARATE"), kFirstPage, &plainAnswer); });
    const QList<QByteArray> plainFigures = plainAnswer.split(' ');
    std::printf("(b) filter \"ZARATE\" over 100,000: %.1f ms (Contribuyentes %s, first page %d rows)\n", filterMs,
                qPrintable(counted), pageRows);
    std::printf("    sqlite3 C API, count with ZQLIKE and the first page in CUIT order: %.1f ms (%s rows)\n", plainMs,
                plainFigures.value(0).constData());
    bench::sameCount("taxpayers counted by the filter", bench::shownNumber(counted), plainFigures.value(0).toLongLong());
    bench::sameCount("rows of the filtered first page", pageRows, kFirstPage);
    bench::sameCount("CUIT of the first page's last row", lastCuit, plainFigures.value(1).toLongLong());
    std::printf("    ratio %.2f  goal at most 2: %s\n", filterMs / plainMs, (filterMs / plainMs) <= 2 ? "meets" : "misses");
    TempDb::closeAndDelete();
    return 0;
}
