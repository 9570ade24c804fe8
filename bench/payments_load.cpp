// The payments-and-credits load panel over 100,000 taxpayers: the time from
// opening it to its taxpayer list filled, plus the time from choosing a
// taxpayer of 1,000 declarations to its first page shown, against the
// sqlite3 C API in the same process running the same two ordered queries on
// the same file (with the program's text collation), each as far as the
// panel reads it; both count the same rows. Goal: the panel takes at most
// twice the C API's time.
// Run: build/bench/bench_payments_load

#include "bench/checks.h"
#include "bench/formbench.h"
#include "payments/register.h"
#include "payments/wcargapagoactacredfis.h"
#include "runtime/forms/registry.h"
#include "runtime/grid/subfilemodel.h"

#include <QComboBox>
#include <QTemporaryDir>

using namespace zq;
using bench::cuitOf;
using bench::ms;

namespace {

// Taxpayer 0 sorts first by name, so the list (at most 32,767 items) holds it.
const Currency kChosen = cuitOf(0);

void fill(Database& db) {
    bench::addTaxpayers(db, 100000, 6);
    auto dj = db.openTable(u"IBDJMAE");
    auto add = [&](const Currency& c, int n) {
        dj.addNew();
        dj.set(u"IbCuit", c);
        dj.set(u"DJMAno", int16_t(1950 + n / 24));
        dj.set(u"DJMMes", int16_t(1 + (n / 2) % 12));
        dj.set(u"DJMSec", int16_t(n % 2));
        dj.set(u"DJMPagACta", Currency::fromInt(n));
        dj.set(u"DJMCredFiscal", Currency::fromInt(1));
        dj.update();
    };
    for (int n = 0; n < 1000; ++n) add(kChosen, n);
    for (int i = 1; i < 100000; i += 10) add(cuitOf(i), 0);
}

struct PanelTimes {
    double opened = 0, firstPage = 0;
    int items = 0, rows = 0;
};

PanelTimes panel() {
    PanelTimes r;
    r.opened = bench::timeOpening<WCARGAPAGOACTACREDFIS>(
        "WCARGAPAGOACTACREDFIS did not open", [] { openForm(QStringLiteral("WCARGAPAGOACTACREDFIS")); },
        [&](WCARGAPAGOACTACREDFIS* p) {
            r.items = p->findChild<QComboBox*>("dynZQVIbcuit")->count();
            QElapsedTimer c;
            c.start();
            p->chooseTaxpayer(kChosen);
            r.firstPage = ms(c);
            r.rows = p->grid().model->rowCount();
        });
    return r;
}

// The panel's paged grid shows its first page: its lines 0 to 100.
constexpr int kFirstPage = zq::SubfileModel::kPageMargin + 1;
// The taxpayer list holds at most this many names.
constexpr int kListItems = 32767;

// The panel's two queries through the sqlite3 C API. This reference does
// the panel's work, no more and no less: the names of the taxpayer list in
// name order (as many as the list holds), and the chosen taxpayer's
// declarations in key order as far as the panel's first page goes.
// `answer` gets the numbers of rows of both.
double plainQueries(bench::CApi& plain, QByteArray* answer) {
    // (Currency is stored as an integer of ten-thousandths.)
    const QString names = QStringLiteral("SELECT IbCuit, IbRazon FROM IBMAE ORDER BY IbRazon LIMIT %1").arg(kListItems);
    const QString decls = QStringLiteral("SELECT * FROM IBDJMAE WHERE IbCuit = %1 ORDER BY DJMAno, DJMMes, DJMSec LIMIT %2")
                              .arg(kChosen.wholePart() * 10000)
                              .arg(kFirstPage);
    const QString counted = QStringLiteral("SELECT count(*) FROM (%1)");
    // Every row of both read, then their counts as the answer.
    const double elapsed = plain.run({names, decls});
    plain.run({counted.arg(names), counted.arg(decls)}, answer);
    return elapsed;
}

}  // namespace

int main(int argc, char** argv) {
    bench::FormApp application(argc, argv);
    payments::registerForms();

    constexpr int kRounds = 5;  // the best of each, against a busy machine
    QTemporaryDir dir;
    const QString path = bench::makeDatabase(dir.path(), fill);
    app().db = Database::open(path);

    PanelTimes best{1e18, 1e18, 0, 0};
    for (int r = 0; r < kRounds; ++r) {
        PanelTimes p = panel();
        if (p.opened + p.firstPage < best.opened + best.firstPage) best = p;
    }
    QByteArray answer;
    bench::CApi plain(path);
    const double sh = bench::best(kRounds, [&] { return plainQueries(plain, &answer); });
    const double total = best.opened + best.firstPage;
    std::printf("panel: list filled %.1f ms (%d taxpayers), first page %.1f ms (%d rows); %.1f ms in all\n", best.opened,
                best.items, best.firstPage, best.rows, total);
    std::printf("sqlite3 C API, the same two ordered queries: %.1f ms (%s rows)\n", sh, answer.constData());
    const QList<QByteArray> counts = answer.split(' ');
    bench::sameCount("taxpayers in the list", best.items, counts.value(0).toLongLong());
    bench::sameCount("declarations on the first page", best.rows, counts.value(1).toLongLong());
    const double ratio = total / sh;
    std::printf("ratio %.2f  goal at most 2: %s\n", ratio, ratio <= 2.0 ? "meets" : "misses");
    bench::closeDatabases();
    return 0;
}
