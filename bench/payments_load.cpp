// The payments-and-credits load panel over 100,000 taxpayers: the time from
// opening it to its taxpayer list filled, plus the time from choosing a
// taxpayer of 1,000 declarations to its first page shown, against the
// sqlite3 shell running the same two ordered queries on the same file in
// the same run (with the program's text collation loaded). Goal: the panel
// takes at most twice the shell's time.
// Run: build/bench/bench_payments_load

#include "bench/formbench.h"
#include "payments/register.h"
#include "payments/wcargapagoactacredfis.h"
#include "runtime/forms/registry.h"
#include "runtime/grid/subfilemodel.h"

#include <QComboBox>
#include <QFileInfo>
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

QString extension() {
#ifdef ZQ_SQLITE_EXTENSION_PATH
    if (QFileInfo::exists(QStringLiteral(ZQ_SQLITE_EXTENSION_PATH))) return QStringLiteral(ZQ_SQLITE_EXTENSION_PATH);
#endif
    return {};
}

double shell(const QString& path, const QString& ext, QByteArray* answer) {
    // (Currency is stored as an integer of ten-thousandths.)
    const QString names = QStringLiteral("SELECT count(*) FROM (SELECT IbCuit, IbRazon FROM IBMAE ORDER BY IbRazon LIMIT 32767);");
    const QString decls = QStringLiteral("SELECT count(*) FROM (SELECT * FROM IBDJMAE WHERE IbCuit = %1 ORDER BY DJMAno, DJMMes, DJMSec);")
                              .arg(kChosen.wholePart() * 10000);
    const double elapsed = bench::timedShell(
        {QStringLiteral("-cmd"), QStringLiteral(".load '%1'").arg(ext), path, names + decls}, answer);
    *answer = answer->simplified();
    return elapsed;
}

}  // namespace

int main(int argc, char** argv) {
    bench::FormApp application(argc, argv);
    payments::registerForms();
    const QString ext = extension();
    if (ext.isEmpty()) {
        std::fprintf(stderr, "the zqsqlite extension was not built\n");
        return 2;
    }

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
    const double sh = bench::best(kRounds, [&] { return shell(path, ext, &answer); });
    const double total = best.opened + best.firstPage;
    std::printf("panel: list filled %.1f ms (%d taxpayers), first page %.1f ms (%d rows); %.1f ms in all\n", best.opened,
                best.items, best.firstPage, best.rows, total);
    std::printf("sqlite3 shell, the same two ordered queries: %.1f ms (%s)\n", sh, answer.constData());
    const double ratio = total / sh;
    std::printf("ratio %.2f  goal at most 2: %s\n", ratio, ratio <= 2.0 ? "meets" : "misses");
    bench::closeDatabases();
    return 0;
}
