/*
 * Implements the shared fixture for the due-date and agents panel tests. SetUp builds a reference
 * database, keeps its connection in db and opens a host form whose waits() returns false. TearDown
 * releases them and deletes the temporary database. The row helpers write and read FECVENCI and
 * AGENTES through db, so they belong between SetUp and TearDown. The widget helpers drive boxes
 * and buttons through the test drivers and pump the event loop around the typed input.
 */
#include "tests/reference/duedates_fixture.h"

#include "tests/support/drivers.h"

#include "runtime/forms/appcontext.h"
#include "runtime/tempdb/tempdb.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

using namespace zq;

namespace ddtest {

namespace {

class WHOST : public ZqForm {
public:
    WHOST() : ZqForm("WHOST", 2000, 1000) {}
    bool waits() const override { return false; }
};

}  // namespace

void PanelTest::SetUp() {
    FormTest::SetUp();
    ref = std::make_unique<reftest::RefDb>();
    db = ref->db();
    FormSlot<WHOST>::open();
}

void PanelTest::TearDown() {
    FormTest::TearDown();
    // db is emptied before ref is reset, so the connection taken from the RefDb in SetUp does not
    // outlive the object it came from.
    db = Database();
    ref.reset();
    TempDb::closeAndDelete();
}

void PanelTest::addDueDate(const DueDate& d) {
    auto rs = db.openTable("FECVENCI");
    rs.addNew();
    rs.set("FecCat", d.cat);
    rs.set("FecDig", d.dig);
    rs.set("FecPAno", d.ano);
    rs.set("FecPMes", d.mes);
    rs.set("FecVen", d.ven);
    // A null desc leaves FecDesc unset rather than writing an empty text into it.
    if (!d.desc.isNull()) rs.set("FecDesc", d.desc);
    rs.update();
}

std::optional<DueDate> PanelTest::dueDate(int16_t cat, int16_t dig, int16_t ano, int16_t mes) {
    auto rs = db.openTable("FECVENCI", OpenMode::ReadOnly);
    rs.setIndex("IFECVENCI");
    // The seek must match all four fields of IFECVENCI exactly. A miss returns nullopt instead of
    // reading whatever record the cursor is on.
    if (!rs.seek(Seek::Eq, {Value(cat), Value(dig), Value(ano), Value(mes)})) return std::nullopt;
    return DueDate{cat, dig, ano, mes, rs.date("FecVen"), rs.text("FecDesc")};
}

int PanelTest::dueDateCount() { return static_cast<int>(db.openTable("FECVENCI", OpenMode::ReadOnly).recordCount()); }

void PanelTest::addAgents(const std::vector<Agent>& agents) {
    Transaction t(db);
    auto rs = db.openTable("AGENTES");
    for (const Agent& a : agents) {
        rs.addNew();
        rs.set("AGAgente", a.code);
        rs.set("AGCuit", Currency::fromInt(a.cuit));
        rs.set("AGNombre", a.name);
        rs.set("AGGrupo", a.group);
        if (!a.start.isEmpty()) rs.set("AGFecIni", a.start);
        if (!a.end.isEmpty()) rs.set("AGFecFin", a.end);
        rs.update();
    }
    t.commit();
}

QStringList PanelTest::column(QTableView* grid, int c) {
    QStringList l;
    QAbstractItemModel* m = grid->model();
    for (int r = 0; r < m->rowCount(); ++r) l << m->data(m->index(r, c)).toString();
    return l;
}

void PanelTest::type(QLineEdit* box, const QString& text, std::optional<Qt::Key> key) {
    using D = zqtest::Drivers;
    click(box);
    zqtest::pump();
    // End followed by Shift+Home selects the whole current text, so the typed text replaces it
    // instead of being inserted into it.
    D::key(box, Qt::Key_End);
    D::key(box, Qt::Key_Home, Qt::ShiftModifier);
    D::keys(box, text);
    if (key) D::key(box, *key);
    zqtest::pump();
}

QString PanelTest::writeFile(const QString& name, const QStringList& lines) {
    QString path = files.file(name);
    QFile f(path);
    // When the file cannot be opened, the path is still returned and nothing is written.
    if (!f.open(QIODevice::WriteOnly)) return path;
    // Each line is ended by CR LF and converted with toLatin1, so characters outside Latin-1 do
    // not survive.
    for (const QString& l : lines) f.write((l + QStringLiteral("\r\n")).toLatin1());
    return path;
}

void PanelTest::click(QWidget* w) { zqtest::Drivers::click(w); }

}  // namespace ddtest
