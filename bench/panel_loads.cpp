// How long a list panel keeps the window from answering while it loads:
// the longest gap between two turns of the event loop, from the open call
// until every row is in the grid, for
//  (a) the agents panel opened over 100,000 agents, then switched to the
//      search by name, which lists all of them;
//  (b) the nomenclature panel opened over 20,000 activities.
// Goal: every gap under 100 ms (the worst of five openings' longest gaps;
// the median is printed beside it). Also printed: the
// time until the list is complete against the same panel loading in one
// pass, as it did before it loaded in slices (goal at most 1.3: slicing
// may cost a little, not a lot).
// Run: build/bench/bench_panel_loads [agents] [activities]

#include "bench/checks.h"
#include "bench/oneprocessor.h"
#include "bench/pictures.h"
#include "bench/gapprobe.h"
#include "reference/register.h"
#include "reference/wactividades.h"
#include "reference/wtablaagente.h"
#include "runtime/db/database.h"
#include "runtime/forms/appcontext.h"
#include "runtime/forms/mainform.h"
#include "runtime/tempdb/tempdb.h"
#include "runtime/ui/qtui.h"
#include "runtime/ui/uiservices.h"
#include "schema/maker.h"
#include "tools/demo/samples.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace zq;

using bench::currentProbe;
using bench::kGapGoalMs;
using bench::kTotalGoal;
using bench::median;
using bench::worst;
using bench::Run;
using bench::watch;

namespace {


void makeData(Database& db, int agents, int activities) {
    Transaction t(db);
    auto ag = db.openTable("AGENTES");
    for (int i = 0; i < agents; ++i) {
        ag.addNew();
        ag.set("AGAgente", QString::number(100000 + i));
        ag.set("AGCuit", Currency::fromInt(30500000000LL + i));
        ag.set("AGGrupo", i % 3 == 0 ? "RB" : i % 3 == 1 ? "PB" : "AR");
        ag.set("AGNombre", QStringLiteral("AGENTE DE PRUEBA %1").arg(i));
        ag.set("AGFecIni", Date(40000.0 + i % 3000));
        ag.update();
    }
    auto rub = db.openTable("ACTRUBRO");
    auto srub = db.openTable("ACTSRUBRO");
    for (char l = 'A'; l <= 'T'; ++l) {
        rub.addNew();
        rub.set("RubLet", QString(QChar(l)));
        rub.set("RubDet", QStringLiteral("RUBRO %1").arg(QChar(l)));
        rub.set("RubNota", QStringLiteral("NOTA DEL RUBRO %1").arg(QChar(l)));
        rub.update();
        for (int s = 1; s <= 10; ++s) {
            srub.addNew();
            srub.set("SRubCod", int16_t(s));
            srub.set("RubLet", QString(QChar(l)));
            srub.set("SRubDet", QStringLiteral("SUBRUBRO %1 DE %2").arg(s).arg(QChar(l)));
            srub.update();
        }
    }
    auto act = db.openTable("ACTIVIDADES");
    for (int i = 0; i < activities; ++i) {
        act.addNew();
        act.set("ActCod", int32_t(100000 + i * 7));
        act.set("ActDes", QStringLiteral("ACTIVIDAD DE PRUEBA %1 CON UNA DESCRIPCION DE LARGO HABITUAL").arg(i));
        act.set("ActObs", QStringLiteral("OBSERVACIONES %1").arg(i));
        act.set("ActAlic", Currency::fromInt(3));
        act.set("ActAlic12", Currency::fromInt(3));
        act.set("RubLet", QString(QChar('A' + i % 20)));
        act.set("SRubCod", int16_t(1 + i % 10));
        act.update();
    }
    t.commit();
}

// (a) The agents panel from the menu: its first list (the agents without a
// CUIT, a walk over the whole table), then the search by name, every agent.
Run agentsPanel() {
    bool byName = false;
    return watch<WTABLAAGENTE>(
        [] {
            QString code;
            int16_t kind = 0, group = 0;
            WTABLAAGENTE::ZQObjDsp(code, kind, group);
        },
        [&](WTABLAAGENTE* p, Run& run) {
            if (!byName) {
                byName = true;
                for (QRadioButton* r : p->findChildren<QRadioButton*>("radZQVXopc"))
                    if (r->text() == u"Nombre") r->click();
                p->ZQMoveMnu(7);  // Enter: the refresh step lists them
                return false;
            }
            run.rows = p->grid().model->rowCount();
            run.counter = p->agentsFound();
            return true;
        });
}

// (b) The nomenclature panel: every activity.
Run nomenclaturePanel() {
    return watch<WACTIVIDADES>(
        [] {
            int32_t code = 0;
            int16_t option = 1;
            WACTIVIDADES::ZQObjDsp(code, option);
        },
        [](WACTIVIDADES* p, Run& run) {
            run.rows = p->grid().model->rowCount();
            run.counter = p->findChild<QLineEdit*>("edtZQVContt")->text().toInt();
            return true;
        });
}

// The Qt services with the agents file chosen at once and every message
// answered with its default, as a person would press Enter.
class AnsweringUi : public QtUi {
public:
    QString file;
    QStringList messages;
    MsgResult message(const MessageRequest& request) override {
        messages << request.text;
        return MsgResult::Ok;
    }
    std::optional<QString> chooseFile(const FileRequest&) override { return file; }
};

// (c) The agents panel from the menu, then its update from the agents file.
Run agentsUpdate(AnsweringUi& ui) {
    bool clicked = false, returned = false;
    ui.messages.clear();
    return watch<WTABLAAGENTE>(
        [] {
            QString code;
            int16_t kind = 0, group = 0;
            WTABLAAGENTE::ZQObjDsp(code, kind, group);
        },
        [&](WTABLAAGENTE* p, Run& run) {
            if (!clicked) {
                clicked = true;
                // Pressed from its own turn of the event loop, so that the
                // probe goes on watching the turns the update lets run.
                QTimer::singleShot(0, p, [p, &returned] {
                    currentProbe->restart();  // the gaps of the update, not those of the opening
                    p->findChild<QPushButton*>(QStringLiteral("Btn_actualizar"))->click();
                    returned = true;
                });
                return false;
            }
            if (!returned) return false;
            run.rows = p->grid().model->rowCount();
            run.counter = p->agentsFound();
            return true;
        });
}

void report(const char* what, const std::function<Run()>& once, int expectedRows) {
    std::vector<double> gaps[2], totals[2];
    for (int round = 0; round < 5; ++round)
        for (int mode = 0; mode < 2; ++mode) {
            WorkPanel::defaultSlices().enabled = mode == 0;
            Run r = once();
            if (r.rows != expectedRows || r.counter != expectedRows)
                bench::checkFailed("%s: %d rows, counter %d, expected %d", what, r.rows, r.counter, expectedRows);
            gaps[mode].push_back(r.gapMs);
            totals[mode].push_back(r.totalMs);
        }
    // A window that freezes in one opening freezes for its user: the worst
    // opening is judged.
    const double gap = worst(gaps[0]), ratio = median(totals[0]) / median(totals[1]);
    std::printf("%s\n", what);
    std::printf("  longest gap between event-loop turns, in slices:  worst of 5 %5.1f ms (median %5.1f)  goal under %.0f ms: %s\n",
                gap, median(gaps[0]), kGapGoalMs, gap < kGapGoalMs ? "meets" : "misses");
    std::printf("  the same, loaded in one pass (as before):         %7.1f ms (worst of 5: %5.1f)\n", median(gaps[1]),
                *std::max_element(gaps[1].begin(), gaps[1].end()));
    std::printf("  list complete, in slices %.1f ms, in one pass %.1f ms: ratio %.2f  goal at most %.1f: %s\n",
                median(totals[0]), median(totals[1]), ratio, kTotalGoal, ratio <= kTotalGoal ? "meets" : "misses");
}

}  // namespace

int main(int argc, char** argv) {
    bench::runOnOneProcessor();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    bench::usePictures();
    const int agents = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int activities = argc > 2 ? std::atoi(argv[2]) : 20000;
    const int fileLines = argc > 3 ? std::atoi(argv[3]) : 300000;
    QTemporaryDir dir;
    qputenv("TEMP", QFile::encodeName(dir.path()));
    const QString path = dir.filePath(QStringLiteral("ZQ_DATA.MDB"));
    schema::makeDatabase(path, schema::MakeOptions{});
    app().db = Database::open(path, DatabaseOptions{});
    makeData(app().db, agents, activities);
    reference::registerForms();

    // The panels open in the main window, as in the program, beside a form
    // that stays open as the main menu form does (the last form closing
    // would end the program).
    setTerminator([](int) {});
    ZQ_DISP_MOD::ObjCount(1);
    auto* main = new MainForm;
    main->resize(1280, 900);
    main->show();
    QApplication::processEvents();

    std::printf("Goal: no gap of %.0f ms or more between turns of the event loop while a panel loads.\n\n", kGapGoalMs);
    report(qPrintable(QStringLiteral("(a) agents panel, %1 agents: opened, then listed by name").arg(agents)), agentsPanel,
           agents);
    report(qPrintable(QStringLiteral("(b) nomenclature panel, %1 activities").arg(activities)), nomenclaturePanel,
           activities);

    // (c) The update from a file of `fileLines` agents, over a live table
    // that holds the same file after the first round.
    AnsweringUi answering;
    answering.file = dir.filePath(QStringLiteral("AGENTES.DAT"));
    QString error;
    if (!samples::writeFile(answering.file, samples::agents(fileLines), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 2;
    }
    UiServices* previous = setUi(&answering);
    WorkPanel::defaultSlices().enabled = true;
    std::vector<double> gaps, totals;
    for (int round = 0; round < 3; ++round) {
        Run r = agentsUpdate(answering);
        const int64_t live = app().db.query(QStringLiteral("SELECT count(*) FROM AGENTES")).value(0).toLong();
        if (live != fileLines || !answering.messages.contains(QStringLiteral("Tabla Actualizada")) || r.rows != r.counter)
            bench::checkFailed("(c): %lld agents live of %d, %d rows, counter %d; messages: %s", (long long)live, fileLines,
                               r.rows, r.counter, qPrintable(answering.messages.join(u'|')));
        gaps.push_back(r.gapMs);
        totals.push_back(r.totalMs);
    }
    setUi(previous);
    const double gap = worst(gaps);
    std::printf("(c) agents panel, update from a file of %d agents: import, activation, commits and the reload\n", fileLines);
    std::printf("  longest gap between event-loop turns:              worst of 3 %5.1f ms (median %5.1f)  goal under %.0f ms: %s\n",
                gap, median(gaps), kGapGoalMs, gap < kGapGoalMs ? "meets" : "misses");
    std::printf("  the whole update took %.1f ms (median of 3)\n", median(totals));
    delete main;
    app().db = Database();
    TempDb::closeAndDelete();
    return 0;
}
