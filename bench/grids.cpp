// Grid timings, each against the plain tool doing the same work:
//  1. opening a paged grid (subfile, view, first page shown) over a listed
//     table of 100,000 matching rows and of 1,000: the time to the first
//     page must not grow with the table (goal: ratio at most 1.5);
//  2. a header re-sort of 10,000 and of 100,000 loaded rows against SQLite
//     copying the same rows in the same order from the table as it stands
//     (CREATE TABLE AS SELECT ... ORDER BY): the first click on a column,
//     which finds no index on it, against a copy that has to sort; the
//     next click against a copy that walks the index the first one made
//     (goal: ratio at most 3).
// Run: build/bench/bench_grids

#include "bench/checks.h"
#include "bench/oneprocessor.h"
#include "runtime/grid/subfilegrid.h"
#include "runtime/tempdb/tempdb.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

using namespace zq;

namespace {

std::vector<GridColumn> columns() {
    std::vector<GridColumn> cols(3);
    cols[0].field = QStringLiteral("Cod");
    cols[0].type = fieldcode::Long;
    cols[1].field = QStringLiteral("Nombre");
    cols[1].type = fieldcode::Text;
    cols[1].size = 40;
    cols[2].field = QStringLiteral("Importe");
    cols[2].type = fieldcode::Currency;
    return cols;
}

QString randomName(QRandomGenerator& g) {
    static const QString letters = QStringLiteral("abcdefghijklmnñopqrstuvwxyzáéíóúABCDEFGHIJKLMNÑOPQRSTUVWXYZ");
    QString s;
    for (int i = 0; i < 12; ++i) s += letters.at(static_cast<int>(g.bounded(static_cast<int>(letters.size()))));
    return s;
}

// A database with the listed table LISTA of `rows` rows (index ILISTA on Cod).
Database makeList(const QString& path, int rows) {
    Database db = Database::create(path);
    TableDef def;
    def.name = QStringLiteral("LISTA");
    def.fields = {{QStringLiteral("Cod"), FieldType::Long, 0},
                  {QStringLiteral("Nombre"), FieldType::Text, 40},
                  {QStringLiteral("Importe"), FieldType::Currency, 0}};
    def.indexes = {{QStringLiteral("ILISTA"), {QStringLiteral("Cod")}, true}};
    db.createTable(def);
    QRandomGenerator g(42);
    Transaction t(db);
    for (int i = 1; i <= rows; ++i)
        db.execute(QStringLiteral("INSERT INTO LISTA (Cod, Nombre, Importe) VALUES (?, ?, ?)"),
                   {Value(int32_t(i)), Value(randomName(g)), Value(Currency::fromInt(g.bounded(100000)))});
    t.commit();
    return db;
}

// A grid's model over LISTA in Cod order, as a panel sets it up.
struct ListGrid {
    SubfileModel model;
    TableRecordset rs;

    ListGrid(const Database& db, bool paged) {
        model.setColumns(columns());
        model.create();
        rs = db.openTable(QStringLiteral("LISTA"), OpenMode::ReadOnly);
        rs.setIndex(QStringLiteral("ILISTA"));
        model.setSource({[this] {
                             rs.moveFirst();
                             return !rs.eof();
                         },
                         [this] { return rs.eof(); },
                         [this] {
                             model.subfile().append({rs.value("Cod"), rs.value("Nombre"), rs.value("Importe")});
                             return true;
                         },
                         [this] { rs.moveNext(); }});
        model.setPaged(paged);
    }
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Milliseconds from nothing to a shown grid with its first page.
double openFirstPage(const Database& db) {
    QElapsedTimer t;
    t.start();
    ListGrid list(db, true);
    SubfileModel& model = list.model;
    SubfileGrid grid;
    grid.setModel(&model);
    grid.resize(600, 400);
    grid.show();
    model.loadFirstPage();
    QApplication::processEvents();
    const double ms = t.nsecsElapsed() / 1e6;
    if (model.rowCount() != 101) bench::checkFailed("first page of %d rows, expected 101", model.rowCount());
    return ms;
}

const char* verdict(double ratio, double goal) { return ratio <= goal ? "meets" : "misses"; }

double timeExec(const Database& db, const QString& sql) {
    QElapsedTimer t;
    t.start();
    db.execute(sql);
    return t.nsecsElapsed() / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    bench::runOnOneProcessor();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    qputenv("TEMP", QFile::encodeName(dir.path()));

    // 1. First page over a small and a large table.
    Database small = makeList(dir.filePath(QStringLiteral("small.db")), 1000);
    Database large = makeList(dir.filePath(QStringLiteral("large.db")), 100000);
    openFirstPage(small);  // warm-up (work database, styles, fonts)
    openFirstPage(large);
    std::vector<double> s, l;
    for (int i = 0; i < 21; ++i) {
        s.push_back(openFirstPage(small));
        l.push_back(openFirstPage(large));
    }
    const double ms1k = median(s), ms100k = median(l);
    std::printf("first page shown, 1,000 rows:   %8.2f ms\n", ms1k);
    std::printf("first page shown, 100,000 rows: %8.2f ms\n", ms100k);
    std::printf("ratio 100,000 / 1,000:          %8.2f  goal at most 1.5: %s\n\n", ms100k / ms1k,
                verdict(ms100k / ms1k, 1.5));

    // 2. Re-sorts of loaded rows against ORDER BY copies in SQLite.
    for (int rows : {10000, 100000}) {
        Database list = makeList(dir.filePath(QStringLiteral("sort%1.db").arg(rows)), rows);
        std::vector<double> firstSort, laterSort, sortedCopy, indexCopy;
        for (int i = 0; i < (rows > 10000 ? 3 : 7); ++i) {
            ListGrid grid(list, false);
            SubfileModel& model = grid.model;
            model.loadFirstPage();
            const QString sub = quotedName(model.subfile().name());
            const Database h = model.subfile().database();
            const QString copySql = QStringLiteral("CREATE TABLE cp AS SELECT * FROM %1 ORDER BY \"Nombre\"").arg(sub);

            sortedCopy.push_back(timeExec(h, copySql));  // no index on Nombre yet: a sort
            timeExec(h, QStringLiteral("DROP TABLE cp"));
            QElapsedTimer t;
            t.start();
            model.reorder(1);  // first sort of the column: adds its index
            firstSort.push_back(t.nsecsElapsed() / 1e6);

            indexCopy.push_back(timeExec(h, copySql));  // along the index
            timeExec(h, QStringLiteral("DROP TABLE cp"));
            t.restart();
            model.reorder(1);  // the next one reverses it
            laterSort.push_back(t.nsecsElapsed() / 1e6);
            bench::sameCount("rows after the re-sort", model.rowCount(), rows);
        }
        const double r1 = median(firstSort) / median(sortedCopy), r2 = median(laterSort) / median(indexCopy);
        std::printf("re-sort of %d rows\n", rows);
        std::printf("  first click %8.2f ms, SQLite ORDER BY copy (sorting)      %8.2f ms: ratio %.2f  goal at most 3: %s\n",
                    median(firstSort), median(sortedCopy), r1, verdict(r1, 3));
        std::printf("  next click  %8.2f ms, SQLite ORDER BY copy (on the index) %8.2f ms: ratio %.2f  goal at most 3: %s\n",
                    median(laterSort), median(indexCopy), r2, verdict(r2, 3));
    }
    TempDb::closeAndDelete();
    return 0;
}
