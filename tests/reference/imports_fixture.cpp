/*
 * Sets up the environment each reference-import test runs in and gives the tests helpers to stage
 * files and rows and to read tables back. The constructor clears the program-ended state and opens
 * a main window. The destructor drops that window first and then clears the state again, so an
 * endProgram call in one test does not reach the next. Files are written through cp1252 with CR LF
 * line ends, rows go in through insertRow on the main connection, and rows() flattens a query into
 * one "|"-joined string per row.
 */
#include "tests/reference/imports_fixture.h"

#include "runtime/data/recordaccess.h"
#include "runtime/forms/appcontext.h"
#include "runtime/format/format.h"
#include "runtime/text/cp1252.h"

#include <QFile>

namespace imptest {

// dbPath_ is declared after refDb, so refDb is already built when its path is read here.
ImportsTest::ImportsTest() : dbPath_(refDb.db().path()) {
    zq::resetProgramEnded();
    main_ = std::make_unique<zq::MainForm>();
}

ImportsTest::~ImportsTest() {
    main_.reset();
    zq::resetProgramEnded();
}

zq::Database& ImportsTest::db() { return zq::app().db; }

QString ImportsTest::writeFile(const QString& name, const QStringList& lines) {
    QByteArray bytes;
    for (const QString& line : lines) bytes += zq::cp1252::encode(line) + "\r\n";
    return writeBytes(name, bytes);
}

QString ImportsTest::writeBytes(const QString& name, const QByteArray& bytes) {
    QString path = folder.file(name);
    QFile f(path);
    // A failed open or a short write only records a test failure; the path is still returned, so
    // the test goes on and fails later.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) ADD_FAILURE() << "cannot write " << name.toStdString();
    return path;
}

// Counts through a read-only table, so the count leaves no edit pending on the main connection.
long ImportsTest::rowCount(const QString& table) { return db().openTable(table, zq::OpenMode::ReadOnly).recordCount(); }

QStringList ImportsTest::rows(const QString& sql, const std::vector<zq::Value>& params) {
    QStringList out;
    zq::SqlRecordset rs = db().query(sql, params);
    for (; !rs.eof(); rs.moveNext()) {
        QStringList cells;
        for (int i = 0; i < rs.fieldCount(); ++i) {
            zq::Value v = rs.value(i);
            // Date cells are shown as dd/mm/yyyy so tests compare them as text; every other kind
            // goes through toText.
            cells << (v.kind() == zq::ValueKind::Date ? zqdtfun_mod::FormatDate(v, QStringLiteral("dd/mm/yyyy"))
                                                      : v.toText());
        }
        out << cells.join(u'|');
    }
    return out;
}

void ImportsTest::addStagedDueDate(int16_t category, int16_t digit, int32_t period, int32_t due) {
    auto rs = db().openTable(u"FECAUX");
    // An ASSERT inside a void helper returns only from the helper, so the calling test keeps
    // running after a failed insert.
    ASSERT_TRUE(zq::insertRow(rs, [&](zq::TableRecordset& r) {
                    r.set(u"FecAuxCateg", category);
                    r.set(u"FecAuxDigito", digit);
                    r.set(u"FecAuxPeri", period);
                    r.set(u"FecAuxFecVen", due);
                }).written);
}

void ImportsTest::addAgent(const QString& code, long long cuit, const QString& group, const QString& name) {
    auto rs = db().openTable(u"AGENTES");
    ASSERT_TRUE(zq::insertRow(rs, [&](zq::TableRecordset& r) {
                    r.set(u"AGAgente", code);
                    r.set(u"AGCuit", zq::Currency::fromInt(cuit));
                    r.set(u"AGGrupo", group);
                    r.set(u"AGNombre", name);
                }).written);
}

void ImportsTest::addStagedAgent(const QString& code, long long cuit, const QString& group, const QString& start,
                                 const QString& end, const QString& name) {
    auto rs = db().openTable(u"AGEAUX");
    ASSERT_TRUE(zq::insertRow(rs, [&](zq::TableRecordset& r) {
                    r.set(u"AXAgente", code);
                    r.set(u"AXCuit", zq::Currency::fromInt(cuit));
                    r.set(u"AXGrupo", group);
                    r.set(u"AXFecIni", start);
                    r.set(u"AXFecFin", end);
                    r.set(u"AXNombre", name);
                }).written);
}

}  // namespace imptest
