// Declarations of 20,000 retentions, each timing against a plain reference
// in the same run:
//  (a) the deductions panel WNUEVARPB opened on one that also has 20,000
//      perceptions and 20,000 bank collections (three pages loading big
//      lists at once), and F5 pressed once it has every row: the longest gap between two turns of the event loop
//      (goal: under 100 ms in each of five rounds) and the time until
//      every row is in its grid against the same panel loading in one pass
//      (goal: at most 1.3);
//  (b) the list "Listado de Cargas" (RPERCEP_MOD) of one of 20,000
//      retentions alone written to a PDF file,
//      against QPainter drawing the same texts, lines and boxes on the same
//      pages into a QPdfWriter (goal: at most 2), and the longest gap between
//      two turns of the event loop while it runs (goal: under 100 ms in each
//      round).
// Times are medians of five rounds (the machine may be busy); each gap goal
// is judged on the worst of its rounds.
// Run: build/bench/bench_big_declaration [retentions] [parts: "ab", "a" or "b"]

#include "bench/checks.h"
#include "bench/formbench.h"
#include "bench/gapprobe.h"
#include "deductions/wnuevarpb.h"
#include "import/rpercep.h"
#include "runtime/grid/subfilemodel.h"
#include "runtime/report/displaylist.h"
#include "runtime/report/reportengine.h"
#include "runtime/ui/qtui.h"
#include "runtime/ui/uiservices.h"

#include <QFile>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <map>
#include <tuple>

using namespace zq;
using bench::median;
using bench::ms;
using deductions::WNUEVARPB;

namespace {

const Currency kCuit = bench::cuitOf(7);
constexpr int16_t kYear = 2019, kMonth = 6, kSequence = 0;
constexpr int kAgents = 60;

// The declaration of the list (b): `retentions` retentions. The
// declaration of the panel (a), the next sequence of the same month: as many
// retentions, perceptions and bank collections, so that three pages load
// big lists at once.
constexpr int16_t kPanelSequence = 1;
constexpr int kAccounts = 10;

QString cbuOf(int n) { return QStringLiteral("0110%1").arg(n % kAccounts, 18, 10, QChar(u'0')); }

void fill(Database& db, int retentions) {
    bench::addTaxpayers(db, 100, 3);
    auto agents = db.openTable(u"AGENTES");
    for (int i = 0; i < kAgents; ++i)
        for (const char* group : {"RB", "PB", "AR"}) {
            agents.addNew();
            agents.set(u"AGAgente", QStringLiteral("%1-%2").arg(QLatin1String(group)).arg(i, 4, 10, QChar(u'0')));
            agents.set(u"AGCuit", Currency::fromInt(30500000000LL + i * 11 + (group[0] == 'R' ? 0 : group[0] == 'P' ? 1 : 2)));
            agents.set(u"AGGrupo", QString::fromLatin1(group));
            agents.set(u"AGNombre", QStringLiteral("AGENTE %1 %2").arg(QLatin1String(group)).arg(i));
            agents.update();
        }
    auto accounts = db.openTable(u"IBCBU");
    for (int i = 0; i < kAccounts; ++i) {
        accounts.addNew();
        accounts.set(u"IbCuit", kCuit);
        accounts.set(u"CBUNro", cbuOf(i));
        accounts.set(u"CBUEst", int16_t(1));
        accounts.set(u"AGAgente", QStringLiteral("AR-%1").arg(i, 4, 10, QChar(u'0')));
        accounts.update();
    }
    auto dj = db.openTable(u"IBDJMAE");
    for (int16_t sequence : {kSequence, kPanelSequence}) {
        dj.addNew();
        dj.set(u"IbCuit", kCuit);
        dj.set(u"DJMAno", kYear);
        dj.set(u"DJMMes", kMonth);
        dj.set(u"DJMSec", sequence);
        dj.update();
    }
    auto ret = db.openTable(u"IBDJRETEN");
    for (int16_t sequence : {kSequence, kPanelSequence})
        for (int n = 1; n <= retentions; ++n) {
            ret.addNew();
            ret.set(u"IbCuit", kCuit);
            ret.set(u"DJMAno", kYear);
            ret.set(u"DJMMes", kMonth);
            ret.set(u"DJMSec", sequence);
            ret.set(u"DJRETNro", int16_t(n));
            ret.set(u"DJRETAgente", QStringLiteral("RB-%1").arg(n % kAgents, 4, 10, QChar(u'0')));
            ret.set(u"DJRETNCons", Currency::fromInt(100000 + n));
            ret.set(u"DJRETACons", kYear);
            ret.set(u"DJRETFec", *Date::fromYmd(kYear, kMonth, 1 + n % 28));
            ret.set(u"DJRETImp", Currency::fromInt(100 + n % 1000));
            ret.set(u"DJRETSuc", int16_t(1));
            ret.update();
        }
    auto per = db.openTable(u"IBDJPERCEP");
    for (int n = 1; n <= retentions; ++n) {
        per.addNew();
        per.set(u"IbCuit", kCuit);
        per.set(u"DJMAno", kYear);
        per.set(u"DJMMes", kMonth);
        per.set(u"DJMSec", kPanelSequence);
        per.set(u"DJPERNro", int16_t(n));
        per.set(u"DJPERAgente", QStringLiteral("PB-%1").arg(n % kAgents, 4, 10, QChar(u'0')));
        per.set(u"DJPERTipo", int16_t(1));
        per.set(u"DJPERFecha", *Date::fromYmd(kYear, kMonth, 1 + n % 28));
        per.set(u"DJPERNCons", Currency::fromInt(200000 + n));
        per.set(u"DJPERACons", kYear);
        per.set(u"DJPERFact1", int16_t(0));
        per.set(u"DJPERFact2", int32_t(0));
        per.set(u"DJPERImp", Currency::fromInt(50 + n % 500));
        per.set(u"DJPERNServ", Currency::fromInt(0));
        per.update();
    }
    auto bank = db.openTable(u"IBDJBANCA");
    for (int n = 1; n <= retentions; ++n) {
        bank.addNew();
        bank.set(u"IbCuit", kCuit);
        bank.set(u"DJMAno", kYear);
        bank.set(u"DJMMes", kMonth);
        bank.set(u"DJMSec", kPanelSequence);
        bank.set(u"DJBANNro", int16_t(n));
        bank.set(u"DJBANImp", Currency::fromInt(10 + n % 100));
        bank.set(u"DJBANFec", *Date::fromYmd(kYear, kMonth, 1 + n % 28));
        bank.set(u"CBUNro", cbuOf(n));
        bank.update();
    }
}

// The Qt services with the list's questions answered: the file as its
// destination, and where to write it.
class AnsweringUi : public QtUi {
public:
    QString file;
    std::optional<QStringList> ask(const AskRequest&) override { return QStringList{QStringLiteral("FIL")}; }
    std::optional<QString> chooseSaveFile(const FileRequest&) override { return file; }
};

// ---- (a) the deductions panel ----

struct PanelRun {
    double openGap = 0, openTotal = 0, refreshGap = 0, refreshTotal = 0;
    int rows = 0, refreshedRows = 0;
};

// The rows of the three big pages, when each has them all (-1 otherwise).
int bigPageRows(WNUEVARPB* p) {
    const int rows = p->grid(WNUEVARPB::Retentions).model->rowCount();
    for (auto page : {WNUEVARPB::Perceptions, WNUEVARPB::Bank})
        if (p->grid(page).model->rowCount() != rows) return -1;
    return rows;
}

PanelRun panel() {
    PanelRun r;
    bool pressed = false, returned = false;
    double pressedAt = 0;
    bench::Run run = bench::watch<WNUEVARPB>(
        [] {
            int16_t mode = 1, month = kMonth, year = kYear, sequence = kPanelSequence, page = 1, category = 1;
            Currency cuit = kCuit;
            QString name = QStringLiteral("CONTRIBUYENTE 007");
            Date due = *Date::fromYmd(kYear, kMonth + 1, 15);
            WNUEVARPB::ZQObjDsp(mode, cuit, name, month, year, sequence, page, due, category);
        },
        [&](WNUEVARPB* p, bench::Run&) {
            if (!pressed) {
                pressed = true;
                r.openGap = bench::currentProbe->longestMs();
                r.openTotal = bench::currentProbe->elapsedMs();
                r.rows = bigPageRows(p);
                // F5 from its own turn of the event loop, so that the probe
                // watches the turns the reload lets run.
                QTimer::singleShot(0, p, [p, &returned, &pressedAt] {
                    bench::currentProbe->restart();
                    pressedAt = bench::currentProbe->elapsedMs();
                    p->reloadAll();  // what F5 runs
                    returned = true;
                });
                return false;
            }
            if (!returned) return false;
            r.refreshGap = bench::currentProbe->longestMs();
            r.refreshTotal = bench::currentProbe->elapsedMs() - pressedAt;
            r.refreshedRows = bigPageRows(p);
            return true;
        });
    (void)run;
    return r;
}

void reportPanel(int retentions) {
    std::vector<double> openGap[2], openTotal[2], refreshGap[2], refreshTotal[2];
    for (int round = 0; round < 5; ++round)
        for (int mode = 0; mode < 2; ++mode) {
            WorkPanel::defaultSlices().enabled = mode == 0;
            PanelRun r = panel();
            if (r.rows != retentions || r.refreshedRows != retentions)
                bench::checkFailed("(a): %d rows on each big page opened, %d after F5, expected %d", r.rows,
                                   r.refreshedRows, retentions);
            openGap[mode].push_back(r.openGap);
            openTotal[mode].push_back(r.openTotal);
            refreshGap[mode].push_back(r.refreshGap);
            refreshTotal[mode].push_back(r.refreshTotal);
        }
    WorkPanel::defaultSlices().enabled = true;
    auto verdict = [](bool ok) { return ok ? "meets" : "misses"; };
    std::printf("(a) deductions panel WNUEVARPB, %d retentions, %d perceptions and %d bank collections\n", retentions,
                retentions, retentions);
    for (int what = 0; what < 2; ++what) {
        const char* name = what == 0 ? "open" : "F5  ";
        const auto& gaps = what == 0 ? openGap : refreshGap;
        const auto& totals = what == 0 ? openTotal : refreshTotal;
        const double gap = bench::worst(gaps[0]), ratio = median(totals[0]) / median(totals[1]);
        std::printf("  %s: longest gap between event-loop turns, worst of 5 %5.1f ms (median %5.1f; in one pass %6.1f)"
                    "  goal under %.0f ms: %s\n",
                    name, gap, median(gaps[0]), median(gaps[1]), bench::kGapGoalMs, verdict(gap < bench::kGapGoalMs));
        std::printf("        every row in, in slices %.1f ms, in one pass %.1f ms: ratio %.2f  goal at most %.1f: %s\n",
                    median(totals[0]), median(totals[1]), ratio, bench::kTotalGoal, verdict(ratio <= bench::kTotalGoal));
    }
}

// ---- (b) "Listado de Cargas" ----

// The plain reference: the display list's texts, lines and boxes drawn with
// QPainter on the same pages into a QPdfWriter, each font made once.
double plainPainting(const report::ReportDocument& doc, const QString& path) {
    QElapsedTimer t;
    t.start();
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) std::exit(2);
    {
        QPdfWriter writer(&file);
        writer.setResolution(1200);
        writer.setPageLayout(QPageLayout(doc.pageSize, doc.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                         QMarginsF(0, 0, 0, 0)));
        QPainter p(&writer);
        p.scale(writer.logicalDpiX() / double(report::kUnitsPerInch), writer.logicalDpiY() / double(report::kUnitsPerInch));
        std::map<std::tuple<QString, int, bool, bool, bool>, QFont> fonts;
        for (size_t n = 0; n < doc.pages.size(); ++n) {
            if (n > 0) writer.newPage();
            p.save();
            p.translate(doc.margins.left(), doc.margins.top());
            for (const report::DisplayItem& i : doc.pages[n].items) {
                const QRectF box = QRectF(QPointF(i.left, i.top), QPointF(i.right, i.bottom)).normalized();
                switch (i.kind) {
                case report::DisplayItem::Kind::Text: {
                    const auto key = std::make_tuple(i.style.font, i.style.size, i.style.bold, i.style.italic, i.style.underline);
                    auto f = fonts.find(key);
                    if (f == fonts.end()) {
                        QFont font(report::standInFace(i.style.font));
                        font.setPointSizeF((i.style.size > 0 ? i.style.size : 10) * double(report::kUnitsPerInch) /
                                           writer.logicalDpiY());
                        font.setBold(i.style.bold);
                        font.setItalic(i.style.italic);
                        font.setUnderline(i.style.underline);
                        f = fonts.emplace(key, font).first;
                    }
                    p.setFont(f->second);
                    p.setPen(i.color);
                    const int h = i.horizontal() == report::kAlignRight    ? Qt::AlignRight
                                  : i.horizontal() == report::kAlignCenter ? Qt::AlignHCenter
                                                                           : Qt::AlignLeft;
                    p.drawText(box, Qt::AlignTop | h | (i.clipped() ? 0 : Qt::TextDontClip), i.text);
                    break;
                }
                case report::DisplayItem::Kind::Line:
                    p.setPen(QPen(i.color, i.pen));
                    p.drawLine(QPointF(i.left, i.top), QPointF(i.right, i.bottom));
                    break;
                case report::DisplayItem::Kind::Rect:
                    p.setPen(QPen(i.color, i.pen));
                    p.drawRect(box);
                    break;
                case report::DisplayItem::Kind::Bitmap: p.drawImage(box, i.image); break;
                }
            }
            p.restore();
        }
    }
    file.close();
    return ms(t);
}

void reportList(int retentions, const QString& dir) {
    AnsweringUi answering;
    answering.file = dir + QStringLiteral("/listado.pdf");
    UiServices* previous = setUi(&answering);
    std::vector<double> program, plain, gaps;
    size_t pages = 0, items = 0;
    for (int round = 0; round < 5; ++round) {
        QFile::remove(answering.file);
        bench::GapProbe probe({});
        probe.start();
        QElapsedTimer t;
        t.start();
        Currency cuit = kCuit;
        QString name = QStringLiteral("CONTRIBUYENTE 007");
        int16_t year = kYear, month = kMonth, sequence = kSequence;
        RPERCEP_MOD::Execute(cuit, name, year, month, sequence);
        program.push_back(ms(t));
        gaps.push_back(probe.longestMs());
        const report::DocumentPtr doc = report::currentDocument();
        if (!doc || !QFile::exists(answering.file)) bench::checkFailed("(b): the list was not written");
        pages = doc->pages.size();
        items = 0;
        for (const auto& page : doc->pages) items += page.items.size();
        plain.push_back(plainPainting(*doc, dir + QStringLiteral("/plain.pdf")));
    }
    setUi(previous);
    const double ratio = median(program) / median(plain), gap = bench::worst(gaps);
    std::printf("(b) \"Listado de Cargas\" of %d lines to a PDF file: %zu pages, %zu items\n", retentions, pages, items);
    std::printf("  RPERCEP_MOD %.1f ms, QPainter drawing the same items %.1f ms: ratio %.2f  goal at most 2: %s\n",
                median(program), median(plain), ratio, ratio <= 2 ? "meets" : "misses");
    std::printf("  longest gap between event-loop turns, worst of 5 %.1f ms (median %.1f)  goal under %.0f ms: %s\n", gap,
                median(gaps), bench::kGapGoalMs, gap < bench::kGapGoalMs ? "meets" : "misses");
}

}  // namespace

int main(int argc, char** argv) {
    bench::FormApp application(argc, argv);
    withholdingimport::registerDeductionsList();
    const int retentions = argc > 1 ? std::atoi(argv[1]) : 20000;
    QTemporaryDir dir;
    const QString path = bench::makeDatabase(dir.path(), [&](Database& db) { fill(db, retentions); });
    app().db = Database::open(path);
    const QString parts = argc > 2 ? QString::fromLatin1(argv[2]) : QStringLiteral("ab");
    if (parts.contains(u'a')) reportPanel(retentions);
    if (parts.contains(u'b')) reportList(retentions, dir.path());
    bench::closeDatabases();
    return 0;
}
