#include "tests/import/importfixture.h"

#include "import/withholdingimport.h"

#include <QFile>

using zq::Value;

namespace imptest {

namespace {
// The fields are joined with commas and converted to Latin-1 bytes, so characters outside Latin-1
// do not reach the file unchanged.
QByteArray join(const QStringList& fields) { return fields.join(u',').toLatin1(); }
// The optional from fromYmd is dereferenced without a check, so only valid dates may be passed.
zq::Date ymd(int y, int m, int d) { return *zq::Date::fromYmd(y, m, d); }
}  // namespace

QByteArray Ret::line() const {
    return join({cuit, number, agent, agentCuit, branch, certificate, certificateYear, date, amount});
}

QByteArray Per::line() const {
    return join({cuit, number, agent, agentCuit, type, date, certificate, certificateYear, pointOfSale, invoice, amount,
                 service});
}

void ImportCase::SetUp() {
    ImportTest::SetUp();
    addTaxpayer(kCuit, QStringLiteral("LOPEZ Y CIA"), {{"IbFecInicio", Value(ymd(2010, 1, 1))}});
    addDeclaration(kCuit, 2015, 3, 0);
    // Each agent gets a code, a CUIT and a group, with any extra fields appended after them.
    auto agent = [this](const char* code, long long c, const char* group, const Fields& more = {}) {
        Fields f{{"AGAgente", Value(code)}, {"AGCuit", Value(cuit(c))}, {"AGGrupo", Value(group)}};
        f.insert(f.end(), more.begin(), more.end());
        insert("AGENTES", f);
    };
    agent("AG1", 30111111118LL, "RB");
    agent("AGP", 30222222229LL, "PB");
    agent("PERC000001", 30333333330LL, "PB");
    // AGSTART starts on 2015-02-10 and AGEND ends on 2015-02-20. Both share AG1's CUIT, and these
    // dates fall around the default record dates of 15 and 20 February.
    agent("AGSTART", 30111111118LL, "RB", {{"AGFecIni", Value(ymd(2015, 2, 10))}});
    agent("AGEND", 30111111118LL, "RB", {{"AGFecFin", Value(ymd(2015, 2, 20))}});
    // The fixture owns this and deletes it in TearDown, before the base teardown runs.
    errors = new StandIn(QStringLiteral("WERRORES"));
}

void ImportCase::TearDown() {
    delete errors;
    ImportTest::TearDown();
}

QString ImportCase::file(const QString& name, const QList<QByteArray>& lines, const QByteArray& end) {
    const QString path = folder().file(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    // Every line gets end after it, the last one included. The file is closed when f leaves scope,
    // before the path is returned.
    for (const QByteArray& l : lines) f.write(l + end);
    return path;
}

void ImportCase::run(const std::optional<QString>& retentions, const std::optional<QString>& perceptions) {
    withholdingimport::importFiles(cuit(kCuit), 2015, 3, 0, retentions, perceptions);
}

QStringList ImportCase::errorRows() {
    QStringList out;
    auto rs = db().openTable("IMPORTA", zq::OpenMode::ReadOnly);
    rs.setIndex("IIMPORTA");
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        out << QStringLiteral("%1 %2 %3 %4")
                   .arg(rs.longValue("IPTNro"))
                   .arg(rs.text("IPTTipo"))
                   .arg(rs.longValue("IPTLinea"))
                   .arg(rs.integer("IPTError"));
    return out;
}

namespace {
// The code of the one error row, or 0 when the line was incorporated; the
// withholdings the case recorded or added are removed afterwards.
int codeAfter(ImportCase* t, zq::Database& db, const std::vector<Value>& key) {
    int code = 0;
    {
        auto rs = db.openTable("IMPORTA", zq::OpenMode::ReadOnly);
        rs.moveFirst();
        // Only the first IMPORTA row is read. The inner scope closes that recordset before the
        // deletions start.
        if (!rs.eof()) code = rs.integer("IPTError");
    }
    // Emptying both withholding tables stops a line incorporated by one check from affecting the
    // next.
    for (const char* table : {"IBDJRETEN", "IBDJPERCEP"}) {
        auto rs = db.openTable(table);
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) rs.deleteRow();
    }
    (void)t;
    (void)key;
    return code;
}
}  // namespace

void ImportCase::checkRetention(const Ret& r, int expected) {
    if (expected == 0) ui.expectMessage(QStringLiteral("Incorporado.Sin Errores de Importación"));
    const size_t calls = errors->calls.size();
    run(file("ret.txt", {r.line()}), std::nullopt);
    EXPECT_EQ(codeAfter(this, db(), declaration()), expected);
    // Comparing the count before and after shows that the error panel opened once on an error and
    // never otherwise.
    EXPECT_EQ(errors->calls.size(), calls + (expected == 0 ? 0 : 1)) << "the error panel opens on errors only";
}

void ImportCase::checkPerception(const Per& p, int expected) {
    if (expected == 0) ui.expectMessage(QStringLiteral("Incorporado.Sin Errores de Importación"));
    const size_t calls = errors->calls.size();
    run(std::nullopt, file("per.txt", {p.line()}));
    EXPECT_EQ(codeAfter(this, db(), declaration()), expected);
    EXPECT_EQ(errors->calls.size(), calls + (expected == 0 ? 0 : 1)) << "the error panel opens on errors only";
}

std::vector<Value> ImportCase::declaration() const {
    return {Value(cuit(kCuit)), Value(int16_t(2015)), Value(int16_t(3)), Value(int16_t(0))};
}

}  // namespace imptest
