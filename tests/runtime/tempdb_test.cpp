/*
 * Tests TempDb, the program's temporary work database. It is opened lazily as one file named _zq0
 * plus four digits, with the extension .MDB, in the folder taken from TEMP, then TMP, then the
 * system folder. It is closed and deleted by TempDatabase(0), closeAndDelete or the end of the
 * program. When every name is held, it falls back to .TMP in the current folder. With no free name
 * anywhere, or a missing folder, it shows an error and ends the program. The helpers fill folders
 * with files holding "otro" and count them afterwards, to show that no file of another copy was
 * touched. It also checks the field, index and counter definitions built through zq_stdfu_mod.
 */
#include "runtime/forms/appcontext.h"
#include "runtime/tempdb/tempdb.h"
#include "tests/runtime/grid_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

using namespace zq;
using zqtest::TempFolder;
using zqtest::WorkDbTest;

namespace {

// The name must hold exactly four digits after "_zq0", as in "_zq00042.MDB".
const QRegularExpression kMdbName(QStringLiteral("^_zq0\\d{4}\\.MDB$"));

// Claims every name the work database could take in `folder`.
void takeAllNames(const QString& folder, const QString& extension) {
    // Covers all 10000 four-digit numbers, 0000 to 9999; n = 7 gives "_zq00007.MDB". The ASSERT
    // leaves the helper at the first file that cannot be written.
    for (int n = 0; n < 10000; ++n) {
        QFile f(QDir(folder).filePath(QStringLiteral("_zq0%1.%2").arg(n, 4, 10, QLatin1Char('0')).arg(extension)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("otro");
    }
}

// Counts the files whose whole content equals `content`. After takeAllNames, a result of 10000
// means none of those files was deleted or overwritten.
int filesHolding(const QString& folder, const QByteArray& content) {
    int n = 0;
    for (const QFileInfo& fi : QDir(folder).entryInfoList(QDir::Files)) {
        QFile f(fi.filePath());
        if (f.open(QIODevice::ReadOnly) && f.readAll() == content) ++n;
    }
    return n;
}

// Restores the current folder.
struct CurrentFolder {
    // Keeps the previous current folder in `was` and restores it on destruction, even when an
    // ASSERT ends the test early.
    explicit CurrentFolder(const QString& to) : was(QDir::currentPath()) { QDir::setCurrent(to); }
    ~CurrentFolder() { QDir::setCurrent(was); }
    QString was;
};

}  // namespace

using TempDbTest = WorkDbTest;

// Nothing is open until database() is first called. The file then lies in the fixture's temporary
// folder.
TEST_F(TempDbTest, OneFilePerRunInTheTempFolderDeletedAtTheEnd) {
    EXPECT_FALSE(TempDb::isOpen());
    Database db = TempDb::database();
    const QString path = TempDb::path();
    const QFileInfo fi(path);
    EXPECT_EQ(fi.absolutePath(), QFileInfo(temp.path()).absoluteFilePath());
    EXPECT_TRUE(kMdbName.match(fi.fileName()).hasMatch()) << fi.fileName().toStdString();
    EXPECT_TRUE(fi.exists());

    // The file is a working database, and a second opening keeps it.
    TableDef def;
    zq_stdfu_mod::AddFieldDef(def, QStringLiteral("A"), fieldcode::Long, 0);
    def.name = QStringLiteral("T");
    db.createTable(def);
    // Asking again for the work database while it is open keeps the same file and its tables.
    zq_stdfu_mod::TempDatabase(1);
    EXPECT_EQ(TempDb::path(), path);
    EXPECT_TRUE(TempDb::database().hasTable(QStringLiteral("T")));

    // Closing deletes the file; the listing, hidden files included, must then be empty.
    zq_stdfu_mod::TempDatabase(0);
    EXPECT_FALSE(TempDb::isOpen());
    EXPECT_EQ(TempDb::path(), QString());
    EXPECT_TRUE(QDir(temp.path()).entryList(QDir::Files | QDir::Hidden).isEmpty())
        << QDir(temp.path()).entryList(QDir::Files | QDir::Hidden).join(u' ').toStdString();
    // A second close with nothing open changes nothing.
    zq_stdfu_mod::TempDatabase(0);  // nothing open: nothing happens
    EXPECT_FALSE(TempDb::isOpen());
}

// With both app hooks cleared, the form count going from 1 back to 0 is expected to end the
// program and delete the open work database.
TEST_F(TempDbTest, TheEndOfTheProgramDeletesIt) {
    app().closeTempDatabase = nullptr;
    app().reportViewerAlive = nullptr;
    TempDb::database();
    const QString path = TempDb::path();
    ASSERT_TRUE(QFileInfo::exists(path));
    ZQ_DISP_MOD::ObjCount(1);
    ZQ_DISP_MOD::ObjCount(-1);  // the last form closed
    EXPECT_TRUE(ui.programEnded());
    EXPECT_FALSE(TempDb::isOpen());
    EXPECT_FALSE(QFileInfo::exists(path));
    app().closeTempDatabase = nullptr;
}

// Each case sets TEMP and TMP. A blank "  " TEMP falls through to TMP, a trailing slash is dropped
// so the path holds no "//", and with both empty QDir::tempPath() is used. closeAndDelete between
// cases makes each case open a new file.
TEST_F(TempDbTest, FolderFromTempThenTmpThenTheSystemFolder) {
    TempFolder tmp;
    struct Case {
        QString temp, tmp, expected;
    };
    const Case cases[] = {
        {temp.path(), tmp.path(), temp.path()},
        {QStringLiteral("  "), tmp.path(), tmp.path()},
        {QString(), tmp.path() + u'/', tmp.path()},
        {QString(), QString(), QDir::tempPath()},
    };
    for (const auto& c : cases) {
        ui.setEnvironment(QStringLiteral("TEMP"), c.temp);
        ui.setEnvironment(QStringLiteral("TMP"), c.tmp);
        TempDb::database();
        const QString path = TempDb::path();
        EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(c.expected).absoluteFilePath()) << path.toStdString();
        EXPECT_FALSE(path.contains(QStringLiteral("//"))) << path.toStdString();
        TempDb::closeAndDelete();
        EXPECT_FALSE(QFileInfo::exists(path));
    }
}

// 2000 draws must give more than 1000 distinct names out of 10000 possible, which rules out a
// fixed or narrow generator.
TEST_F(TempDbTest, RandomNameIsAZeroAndFourDigits) {
    const QRegularExpression shape(QStringLiteral("^_zq0\\d{4}$"));
    QSet<QString> seen;
    for (int i = 0; i < 2000; ++i) {
        const QString n = zq_stdfu_mod::RandomName();
        ASSERT_TRUE(shape.match(n).hasMatch()) << n.toStdString();
        seen.insert(n);
    }
    EXPECT_GT(seen.size(), 1000);
}

// Another copy of the program holds every name of the temporary folder:
// the database goes to the current folder as .TMP, and no file of the
// other copy is touched.
TEST_F(TempDbTest, AllTempNamesTakenFallsBackWithoutTouchingOthersFiles) {
    // Every .MDB name in the temporary folder is taken, so database() must look elsewhere.
    takeAllNames(temp.path(), QStringLiteral("MDB"));
    TempFolder current;
    CurrentFolder cd(current.path());

    TempDb::database();
    const QFileInfo fi(TempDb::path());
    EXPECT_EQ(fi.absolutePath(), QFileInfo(current.path()).absoluteFilePath());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^_zq0\\d{4}\\.TMP$")).match(fi.fileName()).hasMatch());
    TempDb::closeAndDelete();
    // All 10000 files in the temporary folder still hold "otro".
    EXPECT_EQ(filesHolding(temp.path(), "otro"), 10000);
}

// With every .MDB and .TMP name taken, error 3204 is shown. database() returns a closed database,
// the program ends, and the files of the other copy stay as they were.
TEST_F(TempDbTest, NoFreeNameAnywhereEndsTheProgramAndDeletesNothing) {
    takeAllNames(temp.path(), QStringLiteral("MDB"));
    TempFolder current;
    takeAllNames(current.path(), QStringLiteral("TMP"));
    CurrentFolder cd(current.path());

    ui.expectMessage(QStringLiteral(" Error no. 3204 "));
    EXPECT_FALSE(TempDb::database().isOpen());
    EXPECT_TRUE(ui.programEnded());
    EXPECT_FALSE(TempDb::isOpen());
    EXPECT_EQ(filesHolding(temp.path(), "otro"), 10000);
    EXPECT_EQ(filesHolding(current.path(), "otro"), 10000);
}

// TEMP names a folder that does not exist: error 3044 is shown once, without an icon, and the
// program ends with a non-zero code.
TEST_F(TempDbTest, MissingTempFolderShowsTheErrorAndEnds) {
    ui.setEnvironment(QStringLiteral("TEMP"), temp.file(QStringLiteral("no-existe")));
    ui.expectMessage(QStringLiteral(" Error no. 3044 "));
    zq_stdfu_mod::TempDatabase(1);
    EXPECT_TRUE(ui.programEnded());
    EXPECT_NE(ui.endCode(), 0);
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_TRUE(ui.messages()[0].text.startsWith(QStringLiteral(" Error no. 3044 No se puede crear")));
    EXPECT_EQ(ui.messages()[0].icon, MsgIcon::None);
    EXPECT_FALSE(TempDb::isOpen());
}

// Checks how each field code maps to a field type and width: Memo becomes Text with width 0, and
// Text keeps its size. Type 1 throws Error 3259 and adds nothing, so the definition still holds
// six fields.
TEST_F(TempDbTest, FieldAndIndexDefinitions) {
    struct Case {
        int16_t type, size;
        FieldType expected;
        int width;
    };
    const Case cases[] = {
        {fieldcode::Integer, 0, FieldType::Integer, 0}, {fieldcode::Long, 0, FieldType::Long, 0},
        {fieldcode::Currency, 0, FieldType::Currency, 0}, {fieldcode::Date, 0, FieldType::Date, 0},
        {fieldcode::Text, 30, FieldType::Text, 30},       {fieldcode::Memo, 0, FieldType::Text, 0},
    };
    TableDef def;
    def.name = QStringLiteral("T");
    int i = 0;
    for (const auto& c : cases) {
        zq_stdfu_mod::AddFieldDef(def, QStringLiteral("F%1").arg(i++), c.type, c.size);
        EXPECT_EQ(def.fields.back().type, c.expected);
        EXPECT_EQ(def.fields.back().width, c.width);
    }
    try {
        zq_stdfu_mod::AddFieldDef(def, QStringLiteral("X"), 1, 0);
        ADD_FAILURE() << "type 1 accepted";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), 3259);
    }
    EXPECT_EQ(def.fields.size(), std::size(cases));

    Database db = TempDb::database();
    db.createTable(def);
    auto rs = db.openTable(QStringLiteral("T"));
    rs.addNew();
    // F4 is the Text field of width 30: an empty text is stored, but 31 characters throw.
    rs.set(QStringLiteral("F4"), Value(QString()));  // a text field takes an empty text
    rs.update();
    EXPECT_THROW(
        {
            rs.addNew();
            rs.set(QStringLiteral("F4"), Value(QString(31, u'x')));
        },
        Error);
    rs.close();

    // An index of the same name is replaced; one that does not exist yet need not.
    zq_stdfu_mod::AddIndexDef(db, QStringLiteral("T"), QStringLiteral("IX"), QStringLiteral("F0"), 0, 0);
    zq_stdfu_mod::AddIndexDef(db, QStringLiteral("T"), QStringLiteral("IX"), QStringLiteral("F1;+F2"), 0, 1);
    const TableDef after = db.tableDef(QStringLiteral("T"));
    const IndexDef* ix = after.index(QStringLiteral("IX"));
    ASSERT_NE(ix, nullptr);
    EXPECT_EQ(ix->fields, (QStringList{QStringLiteral("F1"), QStringLiteral("F2")}));
    EXPECT_TRUE(ix->unique);
}

// A counter field numbers the rows added, 1 up, whatever type was asked; the
// numbers of deleted rows are not given again, and the field reads back as a
// counter.
TEST_F(TempDbTest, ACounterFieldNumbersTheRowsAdded) {
    // The counter flag turns the Text 10 that was asked for into Long.
    TableDef def;
    def.name = QStringLiteral("C");
    zq_stdfu_mod::AddFieldDef(def, QStringLiteral("Nro"), fieldcode::Text, 10, true);
    zq_stdfu_mod::AddFieldDef(def, QStringLiteral("Nombre"), fieldcode::Text, 20);
    EXPECT_EQ(def.fields[0].type, FieldType::Long);

    Database db = TempDb::database();
    db.createTable(def);
    const TableDef stored = db.tableDef(QStringLiteral("C"));
    const FieldDef* nro = stored.field(u"Nro");
    ASSERT_NE(nro, nullptr);
    EXPECT_TRUE(nro->counter);
    EXPECT_EQ(nro->type, FieldType::Long);

    auto rs = db.openTable(QStringLiteral("C"));
    for (const char* name : {"uno", "dos", "tres"}) {
        rs.addNew();
        rs.set(QStringLiteral("Nombre"), Value(QString::fromLatin1(name)));
        rs.update();
    }
    rs.moveLast();
    ASSERT_FALSE(rs.eof());
    // Deletes row 3, so the next row added gets 4, not 3.
    rs.deleteRow();
    rs.addNew();
    rs.set(QStringLiteral("Nombre"), Value(QStringLiteral("cuatro")));
    rs.update();
    std::vector<std::pair<int32_t, QString>> rows;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) rows.emplace_back(rs.value("Nro").toLong(), rs.text("Nombre"));
    EXPECT_EQ(rows, (std::vector<std::pair<int32_t, QString>>{{1, "uno"}, {2, "dos"}, {4, "cuatro"}}));

    TableDef two = def;
    two.name = QStringLiteral("D");
    zq_stdfu_mod::AddFieldDef(two, QStringLiteral("Otro"), fieldcode::Long, 0, true);
    // Table D copies C's counter Nro and adds another; creating it must throw.
    EXPECT_THROW(db.createTable(two), Error) << "a table has at most one counter";
}
