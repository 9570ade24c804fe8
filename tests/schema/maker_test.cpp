// The database maker: passwords, refusals and what is left behind, in
// process and through the zqmkdb program.

#include "runtime/core/error.h"
#include "runtime/db/database.h"
#include "schema/maker.h"
#include "schema/tables.h"
#include "tests/support/testdb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace zq;
using zqtest::TempFolder;

namespace {

// Runs f and returns the zq::Error it throws; when f returns normally the result has number 0 and
// empty text, so a test can tell success from any refusal by the number alone. Exceptions of other
// types are not caught and propagate.
zq::Error errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const Error& e) {
        return e;
    }
    return Error(0, QString());
}

// Lists files, folders and hidden entries, but not . and .., sorted by name, so a before and after
// comparison also catches hidden temporaries left in the folder.
QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// A file that cannot be opened reads as an empty array, the same as an empty file.
QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& data) {
    QFile f(path);
    // ASSERT_TRUE inside a void helper returns only from the helper, so the calling test goes on
    // after a failed open.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// A folder in which this process cannot create files: a read-only folder
// for an ordinary user; for root, who may write anywhere on disk, sysfs.
QString unwritableFolder(const TempFolder& tmp) {
    // An ordinary user gets a fresh folder under the temporary one, set to mode 0555 so nothing
    // can be created in it.
    if (geteuid() != 0) {
        QString dir = tmp.file(QStringLiteral("solo-lectura"));
        QDir().mkpath(dir);
        ::chmod(QFile::encodeName(dir).constData(), 0555);
        return dir;
    }
    QFile probe(QStringLiteral("/sys/zq-probe"));
    // For root, sysfs is used only when a test open for writing inside it fails. When neither
    // branch finds such a folder the empty string is returned and the caller records a failure.
    if (QFileInfo(QStringLiteral("/sys")).isDir() && !probe.open(QIODevice::WriteOnly)) return QStringLiteral("/sys");
    return {};
}

}  // namespace

TEST(SchemaMaker, PasswordIsStoredOnlyAsASaltedHash) {
    TempFolder folder;
    const QString path = folder.file(QStringLiteral("ZQ_DATA.MDB"));
    schema::MakeOptions o;
    o.password = QStringLiteral("Clave-Secreta-77");
    schema::makeDatabase(path, o);

    // Reads the raw bytes of the made file, so the password text must not appear anywhere in it.
    EXPECT_FALSE(contents(path).contains("Clave-Secreta-77"));
    DatabaseOptions wrong;
    wrong.password = QStringLiteral("otra");
    EXPECT_EQ(errorOf([&] { Database::open(path, wrong); }).number(), err::InvalidPassword);
    // Opening with no password at all is refused with the same error number as a wrong one.
    EXPECT_EQ(errorOf([&] { Database::open(path); }).number(), err::InvalidPassword);
    DatabaseOptions right;
    right.password = o.password;
    Database db = Database::open(path, right);
    EXPECT_TRUE(db.hasPassword());
    EXPECT_TRUE(db.hasTable(u"IBDJMAE"));

    // Without a password the database opens with any.
    const QString plain = folder.file(QStringLiteral("SIN_CLAVE.MDB"));
    schema::makeDatabase(plain);
    // A database made without a password opens even when a wrong password is supplied.
    EXPECT_FALSE(Database::open(plain, wrong).hasPassword());
}

TEST(SchemaMaker, RefusesBadTargetsWithAMessageAndLeavesNothing) {
    TempFolder tmp;
    const QString existing = tmp.file(QStringLiteral("ZQ_DATA.MDB"));
    writeFile(existing, "datos del usuario");
    struct Case {
        const char* what;
        QString path;
        int number;
        const char* says;
    };
    std::vector<Case> cases = {
        {"missing folder", tmp.file(QStringLiteral("no-existe/ZQ_DATA.MDB")), err::InvalidPath, "la carpeta no existe"},
        {"existing file", existing, 3204, "el archivo ya existe"},
    };
    // The permission case is added only when an unwritable folder was found; the other cases still
    // run if it was not.
    const QString locked = unwritableFolder(tmp);
    if (!locked.isEmpty())
        cases.push_back({"no permission", locked + QStringLiteral("/ZQ_DATA.MDB"), err::CannotOpenFile, "permiso denegado"});
    else
        ADD_FAILURE() << "no folder without write permission could be found";

    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The listing compared is the target's parent folder. For the missing-folder case that
        // folder does not exist, so both listings are empty and must stay so.
        const QString folder = QFileInfo(c.path).absolutePath();
        const QStringList before = entries(folder);
        Error e = errorOf([&] { schema::makeDatabase(c.path); });
        EXPECT_EQ(e.number(), c.number);
        // Every refusal carries the same opening words, whatever its number, followed by a reason
        // specific to the case.
        EXPECT_TRUE(e.text().startsWith(QStringLiteral("No se puede crear"))) << e.text().toStdString();
        EXPECT_TRUE(e.text().contains(QLatin1String(c.says))) << e.text().toStdString();
        EXPECT_EQ(entries(folder), before);
    }
    // The refused run at an existing path leaves the user's bytes untouched.
    EXPECT_EQ(contents(existing), QByteArray("datos del usuario"));
}

TEST(SchemaMaker, AFailureAfterTheFileIsCreatedRemovesIt) {
    TempFolder tmp;
    const QString path = tmp.file(QStringLiteral("ZQ_DATA.MDB"));
    // A table whose index names a field it lacks fails after others were made.
    std::vector<TableDef> tables = schema::tables(schema::Shape::Current);
    // The index IROTA names field B while the table has only A, so making fails partway, after the
    // earlier tables were already written.
    tables.push_back(TableDef{"ROTA", {{"A", FieldType::Integer, 0}}, {{"IROTA", {"B"}, true}}});
    schema::MakeOptions o;
    o.password = QStringLiteral("x");
    Error e = errorOf([&] { schema::makeDatabase(path, o, tables); });
    EXPECT_EQ(e.number(), err::ItemNotFoundInCollection);
    EXPECT_TRUE(e.text().startsWith(QStringLiteral("No se pudo crear la base de datos"))) << e.text().toStdString();
    // Neither the database file nor any temporary is left in the folder after the failure.
    EXPECT_EQ(entries(tmp.path()), QStringList());

    // The name is free again.
    schema::makeDatabase(path);
    EXPECT_FALSE(Database::open(path).hasTable(u"ROTA"));
}

TEST(SchemaMaker, CommandLineProgram) {
    TempFolder tmp;
    const QString ini = tmp.file(QStringLiteral("norvek.INI"));
    // The INI file holds a DbPassword in another section, which the program must skip. In
    // [zqfiles] the key is written in other letter case, with spaces around it and with its value
    // in quotes. The open with Kq-desde-ini further down succeeds only if the program read that
    // value.
    writeFile(ini, "; ajustes\r\n[Otra]\r\nDbPassword=no-es-esta\r\n[zqfiles]\r\nDataPath=C:\\Datos\r\n dbpassword = \"Kq-desde-ini\" \r\n");
    const QString existing = tmp.file(QStringLiteral("YA.MDB"));
    writeFile(existing, "no tocar");
    const QString made = tmp.file(QStringLiteral("ZQ_DATA.MDB"));
    const QString original = tmp.file(QStringLiteral("ORIGINAL.MDB"));

    struct Case {
        const char* what;
        QStringList args;
        int exitCode;
        const char* out;
        const char* err;
    } cases[] = {
        {"password from the INI file", {"--password-from-ini", ini, made}, 0, "Base de datos creada", ""},
        {"original shape", {"--original-shape", "--password=abc", original}, 0, "Base de datos creada", ""},
        {"existing file", {existing}, 1, "", "el archivo ya existe"},
        {"missing folder", {tmp.file(QStringLiteral("falta/ZQ_DATA.MDB"))}, 1, "", "la carpeta no existe"},
        {"key missing from the INI file", {"--password-from-ini", ini, "--ini-key", "Clave", tmp.file("B.MDB")}, 1, "",
         "no tiene un valor para la clave 'Clave'"},
        {"missing INI file", {"--password-from-ini", tmp.file("NO.INI"), tmp.file("D.MDB")}, 1, "", "No se puede leer"},
        {"no path", {"--password", "abc"}, 1, "", "Falta la ruta"},
        {"unknown option", {"--forzar", tmp.file("C.MDB")}, 1, "", "Opción desconocida: --forzar"},
        {"help", {"--help"}, 0, "--password-from-ini ARCHIVO", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QProcess p;
        // ZQMKDB_PROGRAM is a macro that gives the path of the program under test.
        p.start(QStringLiteral(ZQMKDB_PROGRAM), c.args);
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), c.exitCode);
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        const QString err = QString::fromUtf8(p.readAllStandardError());
        // An empty expected string always matches, because contains of an empty string is true.
        EXPECT_TRUE(out.contains(QString::fromUtf8(c.out))) << out.toStdString();
        EXPECT_TRUE(err.contains(QString::fromUtf8(c.err))) << err.toStdString();
        // No run prints the password it read from the INI file, either on standard output or on
        // standard error.
        EXPECT_FALSE((out + err).contains(QStringLiteral("Kq-desde-ini")));
    }

    EXPECT_EQ(contents(existing), QByteArray("no tocar"));
    // Each refused run, including the ones stopped by its options, leaves no file at its target
    // path.
    EXPECT_FALSE(QFile::exists(tmp.file("B.MDB")));
    EXPECT_FALSE(QFile::exists(tmp.file("C.MDB")));
    EXPECT_FALSE(QFile::exists(tmp.file("D.MDB")));
    DatabaseOptions o;
    o.password = QStringLiteral("Kq-desde-ini");
    Database db = Database::open(made, o);
    EXPECT_EQ(schema::differences(db), QStringList());
    o.password = QStringLiteral("abc");
    EXPECT_EQ(schema::differences(Database::open(original, o), schema::Shape::Original), QStringList());
}

#include "runtime/db/backup.h"

#include <sys/wait.h>

namespace {

// The maker builds under a temporary name: one that fails or is killed
// after its file exists never leaves a file under the real name, and what
// a killed one left is removed at the next start or make.
TEST(MakerPlacement, AMakerThatFailsOrIsKilledLeavesNothingUnderTheName) {
    TempFolder dir;
    QString path = dir.file("ZQ_DATA.MDB");
    schema::MakeOptions failing;
    // The hook receives the temporary name after that file has been created. Throwing from it
    // makes makeDatabase fail before the file is moved to the real name.
    failing.beforePlacing = [](const QString& made) {
        EXPECT_TRUE(QFileInfo::exists(made));
        throw Error(err::DiskFull, QStringLiteral("disco lleno"));
    };
    EXPECT_THROW(schema::makeDatabase(path, failing), Error);
    EXPECT_FALSE(QFileInfo::exists(path));
    // After the failure the folder holds neither the real file nor any temporary.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList()) << "no temporary stays";

    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        schema::MakeOptions killed;
        // _exit ends the child without running destructors or handlers, so the maker gets no
        // chance to clean up. _exit(0) on the next lines is reached only if the hook never ran.
        killed.beforePlacing = [](const QString&) { _exit(9); };
        schema::makeDatabase(path, killed);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // Exit status 9 proves the child was stopped inside the hook and did not finish on its own.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 9);
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_FALSE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty()) << "the killed maker's temporary";
    schema::makeDatabase(path);
    // The next make removes the killed maker's temporary, so the folder holds only the real file.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList("ZQ_DATA.MDB"));
    DatabaseOptions o;
    // Requiring the system table and two named tables makes the open prove that the file is a
    // complete database.
    o.requireSystemTable = true;
    o.requiredTables = {"AGENTES", "IBMAE"};
    EXPECT_TRUE(Database::open(path, o).hasTable(u"AGENTES"));
}

}  // namespace
