// The imports and activations against other users and other windows: each
// workstation stages and publishes its own file, the batch holds every
// other window's input, a second import is refused with a message, and
// records an import could not read are neither silent nor published
// without a question.

#include "reference/activation.h"
#include "reference/imports.h"
#include "runtime/db/rowlockset.h"
#include "runtime/db/staging.h"
#include "runtime/forms/appcontext.h"
#include "runtime/forms/batchrun.h"
#include "tests/reference/imports_fixture.h"
#include "tests/support/drivers.h"
#include "tests/support/helpers.h"

#include <QDialog>
#include <QProcess>
#include <QThread>
#include <cstdio>
#include <memory>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

using namespace imptest;

namespace {

// A due-dates file of `n` records, the same keys whoever imports it.
QStringList dueDateLines(int n) {
    QStringList lines;
    for (int i = 0; i < n; ++i) lines << QStringLiteral("%1,%2,%3,20240115").arg(1 + i % 3).arg(i % 10).arg(200001 + i);
    return lines;
}

// One user's imports of a good due-dates file, round after round: each
// must take every record and stage them under this user. The rounds that
// did not, as texts.
QStringList dueDateRounds(const QString& path, int records, int rounds) {
    QStringList faults;
    for (int round = 0; round < rounds; ++round) {
        const reference::ImportResult r = reference::importReferenceFile(reference::ReferenceFile::DueDates, path);
        const long own = zq::countOwnStaged(zq::mainDb(), QStringLiteral("FECAUX"), {});
        if (r.outFlag != 0 || r.skipped != 0 || r.written != records || !r.message.isEmpty() || own != records)
            faults << QStringLiteral("ronda %1: salida %2, omitidos %3, escritos %4, propios %5, \"%6\"")
                          .arg(round)
                          .arg(r.outFlag)
                          .arg(r.skipped)
                          .arg(r.written)
                          .arg(own)
                          .arg(r.message);
    }
    return faults;
}

// The other workstation: the same file, the same rounds; its faults on
// the standard error, their count as the exit code.
zqtest::HelperRegistration stageDueDates("stage-due-dates", [](const QStringList& args) {
    zqtest::ScriptedUi ui;
    zq::app().db = zq::Database::open(args.value(0));
    std::printf("ready\n");
    std::fflush(stdout);
    QStringList faults = dueDateRounds(args.value(1), args.value(2).toInt(), args.value(3).toInt());
    for (const auto& m : ui.messages()) faults << QStringLiteral("mensaje: ") + m.text;
    for (const QString& f : faults) std::fprintf(stderr, "%s\n", qPrintable(f));
    zq::app().db.close();
    return static_cast<int>(faults.size());
});

// The other workstation in the middle of a long import of due dates: it
// holds the staging table and the database's write lock for three seconds
// (longer than a write waits for the engine), then lets go.
zqtest::HelperRegistration holdDueDateImport("hold-due-date-import", [](const QStringList& args) {
    zqtest::ScriptedUi ui;
    zq::Database db = zq::Database::open(args.value(0));
    zq::RowLockSet locks(db);
    if (!locks.lockKey(u"tabla", {zq::Value(QStringLiteral("FECAUX"))})) return 1;
    db.beginTrans();
    std::printf("ready\n");
    std::fflush(stdout);
    QThread::sleep(3);
    db.rollback();
    return 0;
});

const QString kLiveAgents = QStringLiteral("SELECT AGAgente, AGNombre FROM AGENTES ORDER BY AGAgente");

QString agentLine(const QString& code, const QString& name) {
    return QStringLiteral("\"%1\",20111111112,\"RB\",\"20240101\",\"\",\"%2\"").arg(code, name);
}

// Two workstations (two connections) import two files before either
// activates: each activation publishes its own file only.
TEST_F(ImportsTest, EachConnectionActivatesTheFileItImported) {
    zq::Database first = db();
    zq::Database second = zq::Database::open(dbPath());
    QString fileA = writeFile("A.DAT", {agentLine("A1", "DEL PUESTO UNO"), agentLine("A2", "DEL PUESTO UNO")});
    QString fileB = writeFile("B.DAT", {agentLine("B1", "DEL PUESTO DOS")});

    ASSERT_EQ(reference::importReferenceFile(reference::ReferenceFile::Agents, fileA).outFlag, 0);
    zq::app().db = second;
    ASSERT_EQ(reference::importReferenceFile(reference::ReferenceFile::Agents, fileB).outFlag, 0);
    EXPECT_EQ(rowCount("AGEAUX"), 3) << "both files are staged side by side";

    zq::app().db = first;
    ASSERT_TRUE(reference::activateAgents().replaced);
    EXPECT_EQ(rows(kLiveAgents), QStringList({"A1|DEL PUESTO UNO", "A2|DEL PUESTO UNO"}));
    zq::app().db = second;
    ASSERT_TRUE(reference::activateAgents().replaced);
    EXPECT_EQ(rows(kLiveAgents), QStringList({"B1|DEL PUESTO DOS"}));

    // The rows of a workstation that closed go with the next import.
    second.close();
    zq::app().db = first;
    ASSERT_EQ(reference::importReferenceFile(reference::ReferenceFile::Agents, fileA).outFlag, 0);
    EXPECT_EQ(rowCount("AGEAUX"), 2);
}

// Two workstations stage one file of the same keys: each stages all of it
// under its own mark; the staging table's unique index ends with the owner,
// also in a file whose staging table has the owner column already but an
// index without it.
TEST_F(ImportsTest, TwoConnectionsStageTheSameKeysSideBySide) {
    zq::Database first = db();
    first.addField("FECAUX", zq::FieldDef{QStringLiteral("ZqOwner"), zq::FieldType::Long});
    zq::Database second = zq::Database::open(dbPath());
    const QString path = writeFile("VENC.TXT", dueDateLines(500));
    EXPECT_EQ(dueDateRounds(path, 500, 1), QStringList());
    zq::app().db = second;
    EXPECT_EQ(dueDateRounds(path, 500, 1), QStringList());
    zq::app().db = first;
    EXPECT_EQ(rowCount("FECAUX"), 1000);
    const zq::TableDef staging = first.tableDef("FECAUX");
    const zq::IndexDef* index = staging.index(u"IFECAUX");
    ASSERT_NE(index, nullptr);
    EXPECT_EQ(index->fields, QStringList({"FecAuxCateg", "FecAuxDigito", "FecAuxPeri", "ZqOwner"}));
    EXPECT_TRUE(index->unique);
    ASSERT_TRUE(reference::activateDueDates().replaced);
    EXPECT_EQ(rowCount("FECVENCI"), 500);
}

// Two processes import the same good file at once, round after round:
// every import of each takes the whole file.
TEST_F(ImportsTest, TwoProcessesImportingAtOnceBothTakeTheirWholeFile) {
    constexpr int kRecords = 3000, kRounds = 20;
    const QString path = writeFile("VENC.TXT", dueDateLines(kRecords));
    std::unique_ptr<QProcess> other(
        zqtest::startHelper("stage-due-dates", {dbPath(), path, QString::number(kRecords), QString::number(kRounds)}));
    ASSERT_EQ(other->readLine().trimmed(), "ready");
    EXPECT_EQ(dueDateRounds(path, kRecords, kRounds), QStringList());
    // The event loop the imports turned may have seen it end already.
    ASSERT_TRUE(other->state() == QProcess::NotRunning || other->waitForFinished(120000));
    EXPECT_EQ(other->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(other->exitCode(), 0) << "the other process's faults are on the standard error";
}

// An import started while another user's import of the same file is
// writing waits for it (the window turning) and then takes the whole file,
// however long the other one takes.
TEST_F(ImportsTest, AnImportWaitsForAnotherUsersLongImportOfTheSameTable) {
    const QString path = writeFile("VENC.TXT", dueDateLines(50));
    std::unique_ptr<QProcess> other(zqtest::startHelper("hold-due-date-import", {dbPath()}));
    ASSERT_EQ(other->readLine().trimmed(), "ready");
    EXPECT_EQ(dueDateRounds(path, 50, 1), QStringList());
    ASSERT_TRUE(other->state() == QProcess::NotRunning || other->waitForFinished(20000));
    EXPECT_EQ(other->exitCode(), 0);
}

// While an import yields, another window's button that would save is not
// pressed, the running panel's own button is, and a second import asked
// for meanwhile is refused with a message.
TEST_F(ImportsTest, DuringAnImportOnlyTheRunningPanelTakesInput) {
    QWidget panel, other;
    auto* own = new QPushButton("propio", &panel);
    auto* save = new QPushButton("guardar", &other);
    new QVBoxLayout(&panel);
    panel.layout()->addWidget(own);
    new QVBoxLayout(&other);
    other.layout()->addWidget(save);
    panel.show();
    other.show();
    save->setFocus();  // Space in the other window would press it
    int ownClicks = 0, saves = 0;
    QObject::connect(own, &QPushButton::clicked, [&] { ++ownClicks; });
    QObject::connect(save, &QPushButton::clicked, [&] {
        ++saves;
        addAgent("INTRUSO", 20111111112, "RB", "GUARDADO DESDE OTRA VENTANA");
    });
    QStringList lines;
    for (int i = 0; i < 300; ++i) lines << agentLine(QStringLiteral("C%1").arg(i, 4, 10, QChar('0')), "NUEVO");
    QString path = writeFile("AGENTES.DAT", lines);

    ui.setTickStep(4);
    bool tried = false, dialogAnswered = false;
    reference::ImportResult second;
    zqtest::later([&] {
        zqtest::Drivers::click(save);
        zqtest::Drivers::key(save, Qt::Key_Space);
        zqtest::Drivers::click(own);
        // A dialog the batch itself shows (a chooser, a question) still answers.
        QDialog asked;
        auto* answer = new QPushButton("Sí", &asked);
        QObject::connect(answer, &QPushButton::clicked, &asked, &QDialog::accept);
        asked.setModal(true);
        asked.show();
        zqtest::Drivers::click(answer);
        dialogAnswered = asked.result() == QDialog::Accepted;
        second = reference::importReferenceFile(reference::ReferenceFile::DueDates, path);
        tried = true;
    });
    reference::ImportResult r;
    {
        zq::BatchForm owner(&panel);
        r = reference::importReferenceFile(reference::ReferenceFile::Agents, path);
    }
    ASSERT_TRUE(tried) << "the import let the event loop run";
    EXPECT_EQ(r.outFlag, 0);
    EXPECT_EQ(saves, 0) << "the other window took no input";
    EXPECT_EQ(ownClicks, 1) << "the running panel's own controls stay live";
    EXPECT_TRUE(dialogAnswered);
    EXPECT_EQ(second.outFlag, 1);
    EXPECT_EQ(second.message, zq::batchRefusedMessage());
    EXPECT_EQ(rowCount("AGEAUX"), 300);
    // Afterwards the other window works again.
    zqtest::Drivers::click(save);
    EXPECT_EQ(saves, 1);
}

// A file whose readable records are few: the import says how many it
// skipped and where the first was; the activation asks first (default No).
TEST_F(ImportsTest, SkippedRecordsAreReportedAndTheActivationAsksFirst) {
    for (int i = 0; i < 5; ++i) addAgent(QStringLiteral("VIEJO%1").arg(i), 20111111112, "RB", "ANTERIOR");
    QString path = writeFile("AGENTES.DAT", {agentLine("N1", "NUEVO"), "\"N2\",no es un numero,\"RB\"", agentLine("N3", "NUEVO"),
                                             "\"N4\",20111111112", agentLine("N5", "NUEVO")});
    auto imported = reference::importReferenceFile(reference::ReferenceFile::Agents, path);
    EXPECT_EQ(imported.outFlag, 0);
    EXPECT_EQ(imported.skipped, 2);
    EXPECT_EQ(imported.firstSkipped, 2);
    EXPECT_TRUE(imported.message.contains("2 registros")) << imported.message.toStdString();
    EXPECT_TRUE(imported.message.contains("registro 2 ")) << imported.message.toStdString();

    for (zq::MsgResult answer : {zq::MsgResult::No, zq::MsgResult::Yes}) {
        size_t before = ui.messages().size();
        ui.expectMessage("no se pudieron leer", answer);
        if (answer == zq::MsgResult::Yes) ui.expectMessage("Tabla Actualizada");
        PACTAGENTE_MOD::Execute();
        EXPECT_TRUE(ui.allAnswered());
        ASSERT_GT(ui.messages().size(), before);
        EXPECT_EQ(ui.messages()[before].defaultButton, 1) << "No is the default";
        if (answer == zq::MsgResult::No) {
            EXPECT_EQ(rowCount("AGENTES"), 5) << "the live table is kept";
        } else {
            EXPECT_EQ(rows(kLiveAgents), QStringList({"N1|NUEVO", "N3|NUEVO", "N5|NUEVO"}));
        }
    }
}

// The grouping of the set-wise activation over more rows than one slice:
// codes equal but for trailing blanks and letter case make one agent, the
// code of the first staged row and the values of the last.
TEST_F(ImportsTest, TheActivationGroupsAcrossSlices) {
    for (int i = 0; i < 3000; ++i)
        addStagedAgent(QStringLiteral("G%1").arg(i / 3, 5, 10, QChar('0')) + QString(i % 3, ' '), 20111111112, "RB",
                       QStringLiteral("2024010%1").arg(i % 3 + 1), "", QStringLiteral("N%1").arg(i));
    addStagedAgent("g00000   ", 20111111112, "RB", "20250101", "", "ULTIMO");
    ui.expectMessage("Tabla Actualizada");
    PACTAGENTE_MOD::Execute();
    EXPECT_EQ(rowCount("AGENTES"), 1000);
    EXPECT_EQ(rows("SELECT AGAgente, AGNombre FROM AGENTES WHERE AGAgente IN ('G00000', 'G00001', 'G00999')"),
              QStringList({"G00000|ULTIMO", "G00001|N5", "G00999|N2999"}));
}

}  // namespace
