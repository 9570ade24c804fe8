// The screenshot tool opens the program's windows over a data folder and
// saves a picture of each.

#include "runtime/db/database.h"
#include "schema/maker.h"
#include "tests/support/testdb.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <gtest/gtest.h>

using zqtest::TempFolder;

namespace {

// Result of one run of the screenshot tool; code stays -1 when the run times out or does not end
// normally, so it never matches the 0 or 1 the tests expect.
struct Outcome {
    int code = -1;
    QString out, err;
};

Outcome screens(const QStringList& args) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the windows be drawn and saved with no display attached.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(SCREENS_PROGRAM), args);
    Outcome r;
    // Every window of the program, each opened, drawn and closed: under a
    // minute alone, longer beside a full test run.
    if (!p.waitForFinished(180000)) return r;
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

}  // namespace

TEST(Screens, SavesEveryWindowOverAPasswordProtectedDatabase) {
    TempFolder data, shots;
    // Database in the current shape, locked with the same password the INI file below gives the
    // tool.
    schema::makeDatabase(data.file("ZQ_DATA.MDB"), {QStringLiteral("clave-de-prueba"), schema::Shape::Current});
    {
        // The new-declaration panel closes at its start without nomenclature code 930990.
        zq::DatabaseOptions o;
        o.password = QStringLiteral("clave-de-prueba");
        zq::Database db = zq::Database::open(data.file("ZQ_DATA.MDB"), o);
        zq::TableRecordset rs = db.openTable(QStringLiteral("ACTIVIDADES"));
        rs.addNew();
        rs.set("ActCod", int32_t(930990));
        rs.set("ACTALIC17", 3.0);
        rs.update();
        rs.close();
        db.close();
    }
    QFile ini(data.file("norvek.INI"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // The tool reads the password from this key under --password-from-ini; the lines end in CRLF.
    ini.write("[ZQFiles]\r\nDbPassword=clave-de-prueba\r\n");
    ini.close();

    // The --size value is the main window's size; the test checks it only on main.png.
    const Outcome r = screens({"--data", data.path(), "--password-from-ini", ini.fileName(), "--out", shots.path(), "--size",
                           "1000x700"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // Each named window must have left a loadable PNG named after it in the output folder.
    for (const char* name : {"main", "WZQABOUT", "WACERCA", "WFRM03", "WLEYES"}) {
        QImage img(shots.file(QString::fromLatin1(name) + ".png"));
        ASSERT_FALSE(img.isNull()) << name;
        if (QByteArray(name) == "main") {
            EXPECT_EQ(img.size(), QSize(1000, 700));
        }
    }
}

TEST(Screens, WrongPasswordOrUnknownNameStopsWithAReason) {
    TempFolder data, shots;
    schema::makeDatabase(data.file("ZQ_DATA.MDB"), {QStringLiteral("clave-de-prueba"), schema::Shape::Current});
    // No password is given for the protected database, so the run must fail with a reason and save
    // no picture.
    Outcome r = screens({"--data", data.path(), "--out", shots.path(), "main"});
    EXPECT_EQ(r.code, 1);
    EXPECT_FALSE(r.err.isEmpty());
    EXPECT_FALSE(QFile::exists(shots.file("main.png")));

    // An unknown window name also ends with code 1, and the error text must name it.
    r = screens({"--data", data.path(), "--out", shots.path(), "WNOEXISTE"});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains("WNOEXISTE")) << r.err.toStdString();
}
