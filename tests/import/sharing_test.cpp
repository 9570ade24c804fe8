// Two users importing withholding files at once: each import stages,
// checks, lists and incorporates its own rows only, into its own
// declaration; a second import of one declaration is refused while the
// first runs.

#include "import/withholdingimport.h"
#include "runtime/db/staging.h"
#include "runtime/forms/appcontext.h"
#include "tests/import/importfixture.h"
#include "tests/support/helpers.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <cstdio>
#include <memory>

using namespace imptest;
using zq::Value;

namespace {

const QString kDone = QStringLiteral("Incorporado.Sin Errores de Importación");
constexpr int kLines = 150;

// One user's files for the declaration kCuit 2015/03 of sequence `seq`:
// a good retentions file whose certificates are the user's own, and the
// same lines but two of another taxpayer, which the check rejects.
struct UserFiles {
    QString good, bad;
    QSet<qint64> certificates;
    // "IPTLinea IPTError" of the bad file: the lines are numbered in the
    // staging order, so the other taxpayer's two come last.
    QStringList errors{QStringLiteral("%1 1").arg(kLines - 1), QStringLiteral("%1 1").arg(kLines)};
};

UserFiles userFiles(const QString& folder, int16_t seq, bool write) {
    UserFiles u;
    u.good = QDir(folder).filePath(QStringLiteral("ret%1.txt").arg(seq));
    u.bad = QDir(folder).filePath(QStringLiteral("mal%1.txt").arg(seq));
    QByteArray good, bad;
    for (int i = 0; i < kLines; ++i) {
        Ret r;
        r.number = QString::number(i);
        const qint64 certificate = 10000 * (seq + 1) + i;
        r.certificate = QString::number(certificate);
        u.certificates.insert(certificate);
        good += r.line() + "\r\n";
        if (i == 3 || i == 70) r.cuit = QString::number(kNeighbour);
        bad += r.line() + "\r\n";
    }
    if (write) {
        for (const auto& [path, bytes] : {std::pair{u.good, good}, std::pair{u.bad, bad}}) {
            QFile f(path);
            if (f.open(QIODevice::WriteOnly)) f.write(bytes);
        }
    }
    return u;
}

std::vector<Value> declarationOf(int16_t seq) {
    return {Value(zqtest::cuit(kCuit)), Value(int16_t(2015)), Value(int16_t(3)), Value(seq)};
}

// The certificates of the declaration's retentions.
QList<qint64> certificatesOf(int16_t seq) {
    QList<qint64> out;
    auto rs = zq::mainDb().openTable(QStringLiteral("IBDJRETEN"), zq::OpenMode::ReadOnly);
    rs.setIndex(QStringLiteral("IIBDJRETEN"));
    const std::vector<Value> key = declarationOf(seq);
    for (bool ok = rs.seek(zq::Seek::Ge, key); ok && rs.matchesPrefix(key); ok = (rs.moveNext(), !rs.eof()))
        out << rs.currency("DJRETNCons").raw() / 10000;
    return out;
}

// The error rows this user sees for the taxpayer, as the error panel and
// the report list them: "IPTLinea IPTError".
QStringList ownErrors() {
    QStringList out;
    auto rs = zq::mainDb().openTable(QStringLiteral("IMPORTA"), zq::OpenMode::ReadOnly);
    rs.setIndex(QStringLiteral("IIMPORTA"));
    const std::vector<Value> key{Value(zqtest::cuit(kCuit))};
    for (bool ok = rs.seek(zq::Seek::Ge, key); ok && rs.matchesPrefix(key); ok = (rs.moveNext(), !rs.eof()))
        if (zq::isOwnStaged(rs)) out << QStringLiteral("%1 %2").arg(rs.longValue("IPTLinea")).arg(rs.integer("IPTError"));
    return out;
}

// One user's rounds on their declaration: each empties the declaration's
// retentions, imports the good file (the declaration must then hold
// exactly its lines), then the file with errors (this user must see
// exactly its errors, and nothing may be incorporated). The faults, as texts.
QStringList userRounds(zqtest::ScriptedUi& ui, int16_t seq, const UserFiles& files, int rounds) {
    QStringList faults;
    const zq::Currency taxpayer = zqtest::cuit(kCuit);
    const zq::Database& db = zq::mainDb();
    auto empty = [&] {
        zq::Transaction t(db);
        db.execute(QStringLiteral("DELETE FROM IBDJRETEN WHERE IbCuit = ? AND DJMAno = 2015 AND DJMMes = 3 AND DJMSec = ?"),
                   {Value(taxpayer), Value(seq)});
        t.commit();
    };
    for (int round = 0; round < rounds; ++round) {
        empty();
        const size_t shown = ui.messages().size();
        ui.expectMessage(kDone);
        withholdingimport::importFiles(taxpayer, 2015, 3, seq, files.good, std::nullopt);
        const QList<qint64> stored = certificatesOf(seq);
        if (ui.messages().size() != shown + 1 || stored.size() != kLines ||
            QSet<qint64>(stored.begin(), stored.end()) != files.certificates)
            faults << QStringLiteral("ronda %1: %2 líneas incorporadas de %3").arg(round).arg(stored.size()).arg(kLines);
        if (!ownErrors().isEmpty()) faults << QStringLiteral("ronda %1: errores tras un archivo sin errores").arg(round);

        empty();
        withholdingimport::importFiles(taxpayer, 2015, 3, seq, files.bad, std::nullopt);
        if (ownErrors() != files.errors)
            faults << QStringLiteral("ronda %1: errores vistos %2").arg(round).arg(ownErrors().join(u','));
        if (zq::countOwnStaged(db, QStringLiteral("IMPORTA"), {{QStringLiteral("IbCuit"), Value(taxpayer)}}) != files.errors.size())
            faults << QStringLiteral("ronda %1: la cuenta de errores no es la de la lista").arg(round);
        if (!certificatesOf(seq).isEmpty()) faults << QStringLiteral("ronda %1: se incorporó un archivo con errores").arg(round);
    }
    return faults;
}

// The second user, in a process of its own: the rounds on sequence 1.
zqtest::HelperRegistration importRounds("import-withholding-rounds", [](const QStringList& args) {
    zqtest::ScriptedUi ui;
    zqtest::StandIn errors(QStringLiteral("WERRORES"));
    zq::app().db = zq::Database::open(args.value(0));
    std::printf("ready\n");
    std::fflush(stdout);
    QStringList faults = userRounds(ui, 1, userFiles(args.value(1), 1, false), args.value(2).toInt());
    for (const QString& f : faults) std::fprintf(stderr, "%s\n", qPrintable(f));
    zq::app().db.close();
    return static_cast<int>(faults.size());
});

// A user whose import of sequence 0 waits in its file chooser until told
// to go on (a line on its standard input).
zqtest::HelperRegistration holdImport("hold-withholding-import", [](const QStringList& args) {
    zqtest::ScriptedUi ui;
    zq::app().db = zq::Database::open(args.value(0));
    ui.expectMessage(kDone);
    withholdingimport::importWithholdings(zqtest::cuit(kCuit), 2015, 3, 0, false, true,
                                          [&](withholdingimport::FileKind) -> std::optional<QString> {
                                              std::printf("ready\n");
                                              std::fflush(stdout);
                                              QFile in;
                                              if (in.open(stdin, QIODevice::ReadOnly)) in.readLine();
                                              return args.value(1);
                                          });
    const int faults = ui.allAnswered() && ui.messages().size() == 1 ? 0 : 1;
    zq::app().db.close();
    return faults;
});

class Sharing : public ImportCase {
protected:
    void SetUp() override {
        ImportCase::SetUp();
        addDeclaration(kCuit, 2015, 3, 1);
    }
};

// Two processes import into two declarations of one taxpayer at once, 20
// rounds each: every declaration holds exactly its own file's lines, and
// each user sees exactly the errors of their own file.
TEST_F(Sharing, TwoProcessesImportIntoTwoDeclarationsAtOnce) {
    constexpr int kRounds = 20;
    const UserFiles mine = userFiles(folder().path(), 0, true);
    userFiles(folder().path(), 1, true);
    std::unique_ptr<QProcess> other(
        zqtest::startHelper("import-withholding-rounds", {db().path(), folder().path(), QString::number(kRounds)}));
    ASSERT_EQ(other->readLine().trimmed(), "ready");
    EXPECT_EQ(userRounds(ui, 0, mine, kRounds), QStringList());
    // The event loop the imports turned may have seen it end already.
    ASSERT_TRUE(other->state() == QProcess::NotRunning || other->waitForFinished(120000));
    EXPECT_EQ(other->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(other->exitCode(), 0) << "the other process's faults are on the standard error";
    EXPECT_EQ(errors->calls.size(), size_t(kRounds)) << "the error panel opened once for each file with errors";
}

// Two connections one after the other: the second user's import leaves the
// first user's staged rows and error rows alone, and each lists its own.
TEST_F(Sharing, AnotherUsersImportLeavesMyErrorRowsAlone) {
    const UserFiles mine = userFiles(folder().path(), 0, true), theirs = userFiles(folder().path(), 1, true);
    zq::Database first = db(), second = openAnother();
    withholdingimport::importFiles(zqtest::cuit(kCuit), 2015, 3, 0, mine.bad, std::nullopt);
    const long staged = count("AUXRETEN");
    zq::app().db = second;
    withholdingimport::importFiles(zqtest::cuit(kCuit), 2015, 3, 1, theirs.bad, std::nullopt);
    EXPECT_EQ(ownErrors(), theirs.errors);
    zq::app().db = first;
    EXPECT_EQ(ownErrors(), mine.errors);
    EXPECT_EQ(count("AUXRETEN"), 2 * staged) << "both users' staged lines are kept";
    EXPECT_EQ(count("IMPORTA"), mine.errors.size() + theirs.errors.size());
}

// While one user's import of a declaration runs (here: waits in its file
// chooser), another user's import of it is refused with a message and
// changes nothing; an import of another declaration runs meanwhile.
TEST_F(Sharing, ASecondImportOfOneDeclarationIsRefusedWhileTheFirstRuns) {
    Ret theirs;
    theirs.certificate = "7777";
    const QString theirFile = file("theirs.txt", {theirs.line()});
    std::unique_ptr<QProcess> other(zqtest::startHelper("hold-withholding-import", {db().path(), theirFile}));
    ASSERT_EQ(other->readLine().trimmed(), "ready");

    const QString mine = file("ret.txt", {Ret().line()});
    ui.expectMessage(QStringLiteral("Otro usuario está importando retenciones y percepciones de esta DDJJ"));
    run(mine, std::nullopt);
    EXPECT_TRUE(ui.allAnswered());
    EXPECT_EQ(count("IBDJRETEN"), 0);
    EXPECT_EQ(count("AUXRETEN"), 0);

    ui.expectMessage(kDone);
    withholdingimport::importFiles(zqtest::cuit(kCuit), 2015, 3, 1, mine, std::nullopt);
    EXPECT_EQ(count("IBDJRETEN", declarationOf(1)), 1);

    other->write("go\n");
    other->closeWriteChannel();
    // The event loop the imports turned may have seen it end already.
    ASSERT_TRUE(other->state() == QProcess::NotRunning || other->waitForFinished(60000));
    EXPECT_EQ(other->exitCode(), 0);
    EXPECT_EQ(certificatesOf(0), QList<qint64>({7777}));

    // Once it has ended, the declaration takes imports again.
    ui.expectMessage(kDone);
    run(mine, std::nullopt);
    EXPECT_EQ(certificatesOf(0), QList<qint64>({7777, 1001}));
}

}  // namespace
