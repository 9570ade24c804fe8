// Start-up to the main menu form shown, the start-up upgrade included, on
// a database holding 100,000 agents and 20,000 nomenclature rows, and on
// one holding 100,000 taxpayers and 50,000 special-minimum units, each
// against an empty one. The work of the start must not grow with the data:
// the ratios of the times are printed (targets: under 1.5 and at most 1.2).

#include "reference/register.h"
#include "runtime/db/database.h"
#include "runtime/forms/appcontext.h"
#include "runtime/forms/mainform.h"
#include "runtime/forms/zqform.h"
#include "runtime/ui/uiservices.h"
#include "schema/maker.h"
#include "shell/disp.h"
#include "shell/register.h"
#include "shell/unorvek.h"
#include "subrecords/register.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace zq;

namespace {

const char* kPassword = "banco-de-pruebas";

void recordEnd(int) {}

// A data folder with the program's configuration file, the database made
// by the maker, and `agents` agents, `activities` activities, `taxpayers`
// taxpayers and `units` special-minimum units in it. Every folder has the
// current nomenclature's activity 750000, so that the start warns of nothing.
void makeFolder(const QString& folder, int agents, int activities, int taxpayers = 0, int units = 0) {
    schema::makeDatabase(folder + "/ZQ_DATA.MDB", schema::MakeOptions{kPassword});
    QString ini = folder + "/" + QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() + ".INI";
    QFile f(ini);
    f.open(QIODevice::WriteOnly);
    f.write(QStringLiteral("[ZQFiles]\r\nDataPath=%1/\r\nDbPassword=%2\r\n").arg(folder, kPassword).toUtf8());
    f.close();
    Database db = Database::open(folder + "/ZQ_DATA.MDB", DatabaseOptions{kPassword});
    Transaction t(db);
    {
        auto act = db.openTable("ACTIVIDADES");
        act.addNew();
        act.set("ActCod", int32_t(750000));
        act.set("ActDes", QStringLiteral("SERVICIOS VETERINARIOS"));
        act.update();
    }
    auto mae = db.openTable("IBMAE");
    for (int i = 0; i < taxpayers; ++i) {
        mae.addNew();
        mae.set("IbCuit", Currency::fromInt(20100000000LL + i * 7));
        mae.set("IbRazon", QStringLiteral("CONTRIBUYENTE DE PRUEBA %1").arg(i));
        mae.update();
    }
    // Two units per taxpayer; half of them with a category that has no 2017
    // amount, so the fill-in looks at them again at every start.
    auto uni = db.openTable("IBUNIDAD");
    for (int i = 0; i < units; ++i) {
        uni.addNew();
        uni.set("IbCuit", Currency::fromInt(20100000000LL + (i / 2) * 7));
        uni.set("IbActivNro", int16_t(1));
        uni.set("UniNro", int16_t(i % 2 + 1));
        uni.set("MinNro", int16_t(i % 2 ? 1 : 9999));
        uni.set("UniCant", int16_t(3));
        if (i % 2) uni.set("UniMinimo2017", Currency::fromInt(1800));
        uni.update();
    }
    auto ag = db.openTable("AGENTES");
    for (int i = 0; i < agents; ++i) {
        ag.addNew();
        ag.set("AGAgente", QString::number(100000 + i));
        ag.set("AGCuit", Currency::fromInt(30500000000LL + i));
        ag.set("AGGrupo", i % 3 == 0 ? "RB" : i % 3 == 1 ? "PB" : "AR");
        ag.set("AGNombre", QStringLiteral("AGENTE DE PRUEBA %1").arg(i));
        ag.update();
    }
    auto act = db.openTable("ACTIVIDADES");
    for (int i = 0; i < activities; ++i) {
        act.addNew();
        act.set("ActCod", int32_t(100000 + i * 7));
        act.set("ActDes", QStringLiteral("ACTIVIDAD DE PRUEBA %1").arg(i));
        act.set("ActAlic12", Currency::fromInt(3));
        act.update();
    }
    t.commit();
}

// One start: the main window shown with the main menu form running; then
// everything is closed again for the next round.
double startOnce(const QString& folder) {
    auto t0 = std::chrono::steady_clock::now();
    if (ZQ_DISP_MOD::Main(folder) != 0) {
        std::fprintf(stderr, "start failed\n");
        std::exit(1);
    }
    UNORVEK* menu = FormSlot<UNORVEK>::current();
    if (!menu || !menu->isRunning()) {
        std::fprintf(stderr, "the main menu form is not running\n");
        std::exit(1);
    }
    QApplication::processEvents();
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    menu->unloadForm();
    delete app().mainForm.data();
    QApplication::processEvents();
    app().objCount = 0;
    resetProgramEnded();
    return s;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    setTerminator(&recordEnd);
    shell::registerForms();
    reference::registerForms();
    subrecords::registerForms();  // the start-up upgrade
    QTemporaryDir emptyDir, bigDir, taxDir;
    makeFolder(emptyDir.path(), 0, 0);
    makeFolder(bigDir.path(), 100000, 20000);
    makeFolder(taxDir.path(), 0, 0, 100000, 50000);
    std::vector<double> small, large, taxpayers;
    for (int i = 0; i < 15; ++i) {
        small.push_back(startOnce(emptyDir.path()));
        large.push_back(startOnce(bigDir.path()));
        taxpayers.push_back(startOnce(taxDir.path()));
    }
    double a = median(small), b = median(large), c = median(taxpayers);
    std::printf("start-up, empty database                          %7.1f ms\n", a * 1e3);
    std::printf("start-up, 100,000 agents and 20,000 activities     %7.1f ms\n", b * 1e3);
    std::printf("ratio %.2f (target under 1.5)\n", b / a);
    std::printf("start-up, 100,000 taxpayers and 50,000 units       %7.1f ms\n", c * 1e3);
    std::printf("ratio %.2f (goal at most 1.2)\n", c / a);
    return 0;
}
