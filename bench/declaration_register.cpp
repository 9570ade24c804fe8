// The declaration register, each timing against a plain reference in the same run:
//  (a) WFRM01 on a taxpayer of 5,000 declarations and on one of 500 (both
//      fill a whole first page), in an IBDJMAE of 100,000 rows over 5,000
//      taxpayers: the time from choosing the taxpayer to its first page and
//      counters shown must not grow with its declarations beyond what the
//      counts of every row cost: what the big one takes more than the small
//      one against what the sqlite3 C API in the same process, making the
//      same counts and reading a first page on each, takes more on the big
//      one (ratio at most 1.5); both count the same;
//  (b) the same choice against the sqlite3 C API alone (the ratio is printed);
//  (c) WFRM01P opened on the taxpayer of 5,000 declarations: its time to
//      the first page against WFRM01's.
// Run: build/bench/bench_declaration_register

#include "bench/checks.h"
#include "bench/formbench.h"
#include "declarations/register/register.h"
#include "declarations/register/registerpanel.h"
#include "runtime/forms/registry.h"

#include <QDate>
#include <QLineEdit>
#include <QTemporaryDir>

using namespace zq;
using bench::cuitOf;
using bench::ms;

namespace {

// Taxpayer 0 has 5,000 declarations, taxpayer 1 has 500; the others share
// the remaining 94,500 rows, 20 each.
const Currency kBig = cuitOf(0), kSmall = cuitOf(1);

void fill(Database& db) {
    bench::addTaxpayers(db, 5000, 5);
    auto dj = db.openTable(u"IBDJMAE");
    auto add = [&](const Currency& c, int n) {
        dj.addNew();
        dj.set(u"IbCuit", c);
        dj.set(u"DJMAno", int16_t(1990 + n / 24));
        dj.set(u"DJMMes", int16_t(1 + (n / 2) % 12));
        dj.set(u"DJMSec", int16_t(n % 2));
        dj.set(u"DJMMarc1", n % 3 ? QStringLiteral("P") : QStringLiteral("N"));
        dj.set(u"DJMBImp", Currency::fromInt(1000 + n));
        dj.update();
    };
    int rows = 0;
    for (int n = 0; n < 5000; ++n, ++rows) add(kBig, n);
    for (int n = 0; n < 500; ++n, ++rows) add(kSmall, n);
    for (int i = 2; i < 5000 && rows < 100000; ++i)
        for (int n = 0; n < 20 && rows < 100000; ++n, ++rows) add(cuitOf(i), n + 100 * (i % 7));
}

// WFRM01 opened, the taxpayer chosen; the time of the choice to its first
// page and counters shown.
double choose(const Currency& cuit, QString* total) {
    openForm(QStringLiteral("WFRM01"));
    WFRM01* p = bench::shownOrExit<WFRM01>("WFRM01 did not open");
    QElapsedTimer t;
    t.start();
    p->chooseTaxpayer(cuit);
    double elapsed = ms(t);
    *total = p->findChild<QLineEdit*>("edtZQVCantidad")->text().trimmed();
    p->unloadForm();
    return elapsed;
}

// WFRM01P opened on the taxpayer: the time to its first page shown.
double openSingle(const Currency& cuit, QString* total) {
    std::vector<Value> args{Value(cuit)};
    return bench::timeOpening<WFRM01P>(
        "WFRM01P did not open", [&] { openForm(QStringLiteral("WFRM01P"), args); },
        [&](WFRM01P* p) { *total = p->findChild<QLineEdit*>("edtZQVCantidad")->text().trimmed(); });
}

// The counts the register makes when a taxpayer is chosen (its declarations,
// those of the year shown, those presented: one statement, as the panel
// counts them) and its first page, through the sqlite3 C API. This
// reference does the register's work on the taxpayer, no more and no less.
double plainCount(bench::CApi& plain, const Currency& cuit, QByteArray* answer) {
    // (Currency is stored as an integer of ten-thousandths.)
    const qint64 raw = cuit.wholePart() * 10000;
    const int year = QDate::currentDate().year();
    return plain.run({QStringLiteral("SELECT count(*), count(*) FILTER (WHERE \"DJMAno\" = %2),"
                                     " count(*) FILTER (WHERE rtrim(\"DJMMarc1\", ' ') = 'P' COLLATE BINARY)"
                                     " FROM \"IBDJMAE\" WHERE \"IbCuit\" = %1")
                          .arg(raw)
                          .arg(year),
                      QStringLiteral("SELECT * FROM IBDJMAE WHERE IbCuit = %1 ORDER BY DJMAno DESC, DJMMes DESC, DJMSec DESC"
                                     " LIMIT 101").arg(raw)},
                     answer);
}

}  // namespace

int main(int argc, char** argv) {
    bench::FormApp application(argc, argv);
    declarations::reg::registerForms();

    constexpr int kRounds = 10;  // the best of each, against a busy machine
    QTemporaryDir dir;
    const QString path = bench::makeDatabase(dir.path(), fill);
    app().db = Database::open(path);
    auto best = [&](const std::function<double()>& run) { return bench::best(kRounds, run); };

    QString total, bigTotal, smallTotal;
    const double big = best([&] { return choose(kBig, &bigTotal); });
    std::printf("(a) WFRM01, taxpayer of 5,000 declarations: %.1f ms (Total Generadas %s)\n", big, qPrintable(bigTotal));
    const double small = best([&] { return choose(kSmall, &smallTotal); });
    std::printf("    WFRM01, taxpayer of 500 declarations:   %.1f ms (Total Generadas %s)\n", small, qPrintable(smallTotal));

    QByteArray plainAnswer, plainSmallAnswer;
    bench::CApi plain(path);
    const double plainMs = best([&] { return plainCount(plain, kBig, &plainAnswer); });
    const double plainSmallMs = best([&] { return plainCount(plain, kSmall, &plainSmallAnswer); });
    // The counters count every declaration of the taxpayer: that part of
    // the work grows with them in any program. The big taxpayer's choice is
    // held against the small one's plus what the same counts and first page
    // cost more on the big taxpayer through the C API.
    // The fixed part of a choice (the page shown, the counters written) is
    // the same for both taxpayers: only what the big one costs more is
    // held against what the same counts and first page cost more there.
    const double grown = big - small, plainGrown = std::max(plainMs - plainSmallMs, 1e-3);
    std::printf("    sqlite3 C API making the same counts and reading a first page: %.2f ms (%s), %.2f ms (%s)\n", plainMs,
                plainAnswer.split(' ').value(0).constData(), plainSmallMs, plainSmallAnswer.split(' ').value(0).constData());
    std::printf("    the big one takes %.2f ms more, the C API %.2f ms more: ratio %.2f (bare ratio %.2f)  goal at most 1.5: %s\n",
                grown, plainGrown, grown / plainGrown, big / small, (grown / plainGrown) <= 1.5 ? "meets" : "misses");
    bench::sameCount("declarations of the big taxpayer", bench::shownNumber(bigTotal), plainAnswer.split(' ').value(0).toLongLong());
    bench::sameCount("declarations of the small taxpayer", bench::shownNumber(smallTotal),
                     plainSmallAnswer.split(' ').value(0).toLongLong());
    std::printf("(b) against the sqlite3 C API on the big taxpayer alone: ratio %.2f\n", big / plainMs);

    const double single = best([&] { return openSingle(kBig, &total); });
    std::printf("(c) WFRM01P opened on it: %.1f ms (Total Generadas %s); against WFRM01's choice %.2f\n", single,
                qPrintable(total), single / big);
    bench::sameCount("declarations of the big taxpayer in WFRM01P", bench::shownNumber(total), 5000);
    bench::closeDatabases();
    return 0;
}
