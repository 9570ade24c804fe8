/*
 * Builds the form tests' database in the object's own folder and fills it with the fixture
 * declaration. FormDb creates the schema, opens it, installs it as zq::app().db and points
 * zq::app().graphPath at a picture folder it writes; its destructor puts both settings back.
 * insert and update act on one row each, and the fixture functions build on them, so a FormDb must
 * be alive first. The last three helpers only read a rendered DisplayPage, turning it into
 * comparable lines or positions.
 */
#include "tests/output/form/formdb.h"

#include "runtime/forms/appcontext.h"
#include "schema/maker.h"
#include "tools/pictures/pictures.h"

#include <QRect>
#include <gtest/gtest.h>

namespace formtest {

// The schema is created before the file is opened, and the old graph path is saved before it is
// replaced so the destructor can restore it. A failure to write the pictures is recorded, not
// fatal; graphPath still points at the folder.
FormDb::FormDb() {
    path_ = folder_.file(QStringLiteral("ZQ_DATA.MDB"));
    schema::makeDatabase(path_);
    db_ = zq::Database::open(path_);
    zq::app().db = db_;
    oldGraphPath_ = zq::app().graphPath;
    QString error;
    if (!pictures::writeAll(pictureFolder(), &error)) ADD_FAILURE() << error.toStdString();
    zq::app().graphPath = pictureFolder() + QStringLiteral("/");
}

// The global connection is reset before db_ is closed, so app() no longer holds the handle being
// closed.
FormDb::~FormDb() {
    zq::app().db = zq::Database();
    zq::app().graphPath = oldGraphPath_;
    db_.close();
}

// Adds one row: fields are set in the order given, then the row is saved.
void FormDb::insert(const QString& table, const Fields& fields) {
    auto rs = db_.openTable(table);
    rs.addNew();
    for (const auto& [name, value] : fields) rs.set(name, value);
    rs.update();
}

// Seeks with the index named "I" plus the table name, so `key` must list that index's columns in
// order; for IBDJMAE that is CUIT, year, month and sequence. A key with no row records a non-fatal
// failure and changes nothing.
void FormDb::update(const QString& table, const std::vector<zq::Value>& key, const Fields& fields) {
    auto rs = db_.openTable(table);
    rs.setIndex(QStringLiteral("I") + table);
    if (!rs.seek(zq::Seek::Eq, key)) {
        ADD_FAILURE() << "no row to update in " << table.toStdString();
        return;
    }
    rs.edit();
    for (const auto& [name, value] : fields) rs.set(name, value);
    rs.update();
}

// Both helpers dereference the parse result, so callers pass amount text that parses and dates
// that exist.
zq::Currency money(const char* text) { return *zq::Currency::parse(QString::fromLatin1(text)); }

zq::Date ymd(int year, int month, int day) { return *zq::Date::fromYmd(year, month, day); }

// Locality 7 and role 2 go in first because the IBMAE row names them in LocCod and CarCod; the
// taxpayer gets activity 523110 as its activity 1.
void addTaxpayer(FormDb& db, const zq::Currency& cuit) {
    db.insert(QStringLiteral("LOCALIDAD"), {{"LocCod", int16_t(7)}, {"LocPos", QStringLiteral("5500")},
                                            {"LocDes", QStringLiteral("Ciudad")}, {"LocProv", int16_t(1)}});
    db.insert(QStringLiteral("CARACTER"), {{"CarCod", int16_t(2)}, {"CarDes", QStringLiteral("Presidente")}});
    db.insert(QStringLiteral("IBMAE"),
              {{"IbCuit", cuit}, {"IbRazon", QStringLiteral("Almacén del Sur srl")}, {"IbLetra", QStringLiteral("a")},
               {"IbMop", int16_t(1)}, {"IbReg", int32_t(12345)}, {"IbSiti", int16_t(1)},
               {"IbCalle", QStringLiteral("San Martín")}, {"IbPuerta", int32_t(1234)}, {"IbPiso", QStringLiteral("2")},
               {"IbDpto", QStringLiteral("b")}, {"IbBarrio", QStringLiteral("Centro")}, {"LocCod", int16_t(7)},
               {"IbFirNomb", QStringLiteral("Juana Pérez")}, {"CarCod", int16_t(2)}});
    // Regime, last CUIT digit and declared month of kYear, then the day and month the date falls
    // due in 2016: Due{1, 6, 3, 18, 4} gives regime 1, digit 6, March, due 18/04/2016.
    struct Due {
        int16_t regime, digit, month;
        int day, dueMonth;
    };
    for (const Due& d : {Due{1, 6, 3, 18, 4}, Due{1, 7, 3, 19, 4}, Due{2, 6, 3, 20, 4}, Due{1, 6, 11, 15, 12}})
        db.insert(QStringLiteral("FECVENCI"), {{"FecCat", d.regime}, {"FecDig", d.digit}, {"FecPAno", kYear},
                                               {"FecPMes", d.month}, {"FecVen", ymd(2016, d.dueMonth, d.day)}});
    db.insert(QStringLiteral("ACTIVIDADES"),
              {{"ActCod", int32_t(523110)}, {"ActDes", QStringLiteral("Venta al por menor de alimentos")}});
    db.insert(QStringLiteral("IBACTIV"), {{"IbCuit", cuit}, {"IbActivNro", int16_t(1)}, {"ActCod", int32_t(523110)}});
}

void addDeclarationOnly(FormDb& db, const Key& key, int lines) {
    db.insert(QStringLiteral("IBDJMAE"),
              {{"IbCuit", key.cuit}, {"DJMAno", key.year}, {"DJMMes", key.month}, {"DJMSec", key.sequence},
               {"DJMExenta", money("100")}, {"DJMBImp", money("50000")}, {"DJMIDet", money("1750")},
               {"DJMDesg", money("10")}, {"DJMPercep", money("20")}, {"DJMReten", money("30")},
               {"DJMBanca", money("40")}, {"DJMSAnt", money("50")}, {"DJMPagACta", money("60")},
               {"DJMCredFiscal", money("70")}, {"DJMTotal", money("1470")}, {"DJMInteres", money("12.34")},
               {"DJMDepTotal", money("1482.34")}, {"DJMPOoP", QStringLiteral("P")},
               {"DJMFecPago", ymd(2016, 4, 15)}});
    for (int n = 1; n <= lines; ++n)
        db.insert(QStringLiteral("IBDJACT"),
                  {{"IbCuit", key.cuit}, {"DJMAno", key.year}, {"DJMMes", key.month}, {"DJMSec", key.sequence},
                   {"IbActivNro", int16_t(n == 2 ? 9 : 1)}, {"DJANro", int16_t(n)},
                   {"DJAImp", money(n == 1 ? "50000" : "1000")}, {"DJAAlic", money("3.5")},
                   {"DJAImpDet", money(n == 1 ? "1750" : "35")}, {"DJACantUni", int16_t(n)}});
}

void addDeclaration(FormDb& db, const Key& key, int lines) {
    addTaxpayer(db, key.cuit);
    addDeclarationOnly(db, key, lines);
}

// Sets the thirteen header amounts, then the base and tax of the line keyed by activity 1 and
// number 1, the first line addDeclarationOnly makes.
void setEveryAmount(FormDb& db, const char* amount, const Key& key) {
    Fields totals;
    for (const char* field : {"DJMExenta", "DJMBImp", "DJMIDet", "DJMDesg", "DJMPercep", "DJMReten", "DJMBanca",
                              "DJMSAnt", "DJMPagACta", "DJMCredFiscal", "DJMTotal", "DJMInteres", "DJMDepTotal"})
        totals.push_back({QString::fromLatin1(field), money(amount)});
    db.update(QStringLiteral("IBDJMAE"), {key.cuit, key.year, key.month, key.sequence}, totals);
    db.update(QStringLiteral("IBDJACT"), {key.cuit, key.year, key.month, key.sequence, int16_t(1), int16_t(1)},
              {{"DJAImp", money(amount)}, {"DJAImpDet", money(amount)}});
}

// After a size mismatch only the lines both lists have are compared, so the differing lines still
// show, numbered from 1.
void expectSameLines(const QStringList& actual, const QStringList& expected) {
    EXPECT_EQ(actual.size(), expected.size());
    for (qsizetype n = 0; n < std::min(actual.size(), expected.size()); ++n)
        EXPECT_EQ(actual[n].toStdString(), expected[n].toStdString()) << "line " << n + 1;
}

QStringList itemLines(const zq::report::DisplayPage& page) {
    QStringList out;
    for (const auto& i : page.items) {
        using K = zq::report::DisplayItem::Kind;
        const QString box = QStringLiteral("%1,%2,%3,%4").arg(i.left).arg(i.top).arg(i.right).arg(i.bottom);
        switch (i.kind) {
        case K::Text:
            // The chained arg calls fill the markers in turn: three strings for %1 to %3, size for
            // %4, the two flags for %5 and %6, alignment for %7; an unset flag adds no blank.
            out << QStringLiteral("text '%1' %2 %3 %4%5%6 align %7")
                       .arg(i.text, box, i.style.font)
                       .arg(i.style.size)
                       .arg(i.style.bold ? QStringLiteral(" bold") : QString(),
                            i.style.underline ? QStringLiteral(" underline") : QString())
                       .arg(i.align);
            break;
        case K::Line: out << QStringLiteral("line %1").arg(box); break;
        case K::Rect:
            out << QStringLiteral("%1 %2").arg(i.filled ? QStringLiteral("fill") : QStringLiteral("outline"), box);
            break;
        case K::Bitmap: out << QStringLiteral("picture %1").arg(box); break;
        }
    }
    return out;
}

// A QRect made from two corners counts both edges, so its width is right - left + 1.
std::vector<std::pair<QString, QRect>> texts(const zq::report::DisplayPage& page) {
    std::vector<std::pair<QString, QRect>> out;
    for (const auto& i : page.items)
        if (i.kind == zq::report::DisplayItem::Kind::Text)
            out.emplace_back(i.text, QRect(QPoint(i.left, i.top), QPoint(i.right, i.bottom)));
    return out;
}

// Items are scanned in drawing order and the first match wins, so a minTop just above the lower
// copy skips the upper one; the default -1000 accepts any item.
int topOf(const zq::report::DisplayPage& page, const QString& text, int minTop) {
    for (const auto& i : page.items)
        if (i.kind == zq::report::DisplayItem::Kind::Text && i.text == text && i.top >= minTop) return i.top;
    return -1;
}

}  // namespace formtest
