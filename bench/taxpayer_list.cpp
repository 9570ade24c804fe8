// The taxpayer list, each timing against a plain reference in the same run:
//  (a) opening WCONTRIB over 100,000 taxpayers and over 1,000: the time to
//      the first page shown with its counters must not grow with the table
//      (ratio at most 1.5);
//  (b) a filter matching about 1% of 100,000 names: the time to the first
//      page and the full count, against the sqlite3 C API in the same
//      process counting the same rows with the same matching (the ZQLIKE
//      function on the name without its trailing blanks, case-insensitive,
//      as the list counts) and reading the first page of them in name order
//      (target: at most 2).
// Run: build/bench/bench_taxpayer_list

#include "bench/formbench.h"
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

// The list's own pattern of the filter text, matched by the list's function.
double plainFilter(bench::CApi& plain, const QString& filter, QByteArray* answer) {
    QString pattern = WCONTRIB::filterPattern(filter);
    pattern.replace(u'\'', QStringLiteral("''"));
    const QString where = QStringLiteral(" FROM IBMAE WHERE ZQLIKE(rtrim(coalesce(IbRazon, '')), '%1', 1)").arg(pattern);
    const double elapsed = plain.run({QStringLiteral("SELECT count(*)") + where,
                                      QStringLiteral("SELECT IbCuit, IbRazon, IbLetra, IbMop, IbReg") + where +
                                          QStringLiteral(" ORDER BY IbRazon LIMIT 101")},
                                     answer);
    *answer = answer->split(' ').value(0);
    return elapsed;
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
    double openSmall = best(smallPath, [&] {
        return openList([&](WCONTRIB* p) { counted = p->findChild<QLineEdit*>("edtZQVCantidad")->text(); });
    });
    std::printf("    open over 1,000 taxpayers:   %.1f ms (Contribuyentes %s)\n", openSmall, qPrintable(counted));
    std::printf("    ratio %.2f  goal at most 1.5: %s\n", openBig / openSmall, (openBig / openSmall) <= 1.5 ? "meets" : "misses");

    // (b) A filter matching 1%: Enter in the filter box reloads the first page and counts.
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
        });
        return elapsed;
    });
    QByteArray plainCount;
    bench::CApi plain(bigPath);
    const double plainMs = bench::best(kRounds, [&] { return plainFilter(plain, QStringLiteral("ZARATE"), &plainCount); });
    std::printf("(b) filter \"ZARATE\" over 100,000: %.1f ms (Contribuyentes %s)\n", filterMs, qPrintable(counted));
    std::printf("    sqlite3 C API, count with ZQLIKE and the first page: %.1f ms (%s rows)\n", plainMs, plainCount.constData());
    std::printf("    ratio %.2f  goal at most 2: %s\n", filterMs / plainMs, (filterMs / plainMs) <= 2 ? "meets" : "misses");
    TempDb::closeAndDelete();
    return 0;
}
