/*
 * Implements the PanelTest helpers. SetUp opens a host form that returns at once and stays open.
 * The add helpers insert rows straight into ACTIVIDADES, ACTRUBRO, ACTSRUBRO and IBTASAS through
 * addNew, set and update on a table record set. writeFile encodes lines in Windows-1252, each
 * ended by CR LF. chooserTitles and menuCommand search the scripted UI's log and the main window's
 * menus. TearDown runs FormTest's teardown before the temporary database is deleted.
 */
#include "tests/reference/nomenclature_fixture.h"

#include "runtime/db/tablerecordset.h"
#include "runtime/forms/appcontext.h"
#include "runtime/text/cp1252.h"
#include "runtime/tempdb/tempdb.h"

#include <QFile>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

using namespace zq;

namespace nomentest {

namespace {

class WHOST : public ZqForm {
public:
    WHOST() : ZqForm("WHOST", 2000, 1000) {}
    // Returning false keeps open() from waiting on this form, so SetUp returns while it stays
    // open.
    bool waits() const override { return false; }
};

// The parse result is dereferenced directly, so every rate text given to the helpers must be a
// valid currency.
Currency money(const char* text) { return *Currency::parse(QString::fromLatin1(text)); }

}  // namespace

void PanelTest::SetUp() {
    FormTest::SetUp();
    FormSlot<WHOST>::open();
}

void PanelTest::TearDown() {
    FormTest::TearDown();
    TempDb::closeAndDelete();
}

void PanelTest::addActivity(const Activity& a) {
    // The activity row is added inside a transaction that is committed after update().
    Transaction t(db.db());
    auto rs = db.db().openTable("ACTIVIDADES");
    rs.addNew();
    rs.set("ActCod", a.code);
    rs.set("ActDes", a.description);
    rs.set("ActObs", a.notes);
    rs.set("RubLet", a.rubro);
    rs.set("SRubCod", a.subRubro);
    rs.set("ActMarca", a.mark);
    // The five text rates fill these columns in order; rate17 is stored separately, as the double
    // held in Activity.
    const char* fields[] = {"ActAlic", "ActAlic09", "ActAlic10", "ActAlic11", "ActAlic12"};
    for (int i = 0; i < 5; ++i) rs.set(fields[i], money(a.rates[i]));
    rs.set("ACTALIC17", a.rate17);
    rs.update();
    t.commit();
}

void PanelTest::addRubro(const QString& letter, const QString& detail, const QString& note) {
    auto rs = db.db().openTable("ACTRUBRO");
    rs.addNew();
    rs.set("RubLet", letter);
    rs.set("RubDet", detail);
    rs.set("RubNota", note);
    rs.update();
}

void PanelTest::addSubRubro(int16_t code, const QString& letter, const QString& detail) {
    auto rs = db.db().openTable("ACTSRUBRO");
    rs.addNew();
    rs.set("SRubCod", code);
    rs.set("RubLet", letter);
    rs.set("SRubDet", detail);
    rs.update();
}

void PanelTest::addBracket(const Bracket& b) {
    auto rs = db.db().openTable("IBTASAS");
    rs.addNew();
    rs.set("TaTramo", b.tramo);
    rs.set("TaFTramoI", b.from);
    rs.set("TaFTramoF", b.to);
    rs.set("TaTasa", money(b.rate));
    rs.set("TaRes", b.resolution);
    rs.set("TaRAno", b.year);
    rs.set("TaEstado", b.state);
    rs.update();
}

QString PanelTest::writeFile(const QString& name, const QStringList& lines) {
    QByteArray bytes;
    for (const QString& line : lines) bytes += cp1252::encode(line) + "\r\n";
    QString path = files.file(name);
    QFile f(path);
    // A failed open or a short write is reported as a test failure, but the path is returned all
    // the same.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) ADD_FAILURE() << "cannot write " << name.toStdString();
    return path;
}

QStringList PanelTest::chooserTitles(size_t from) const {
    QStringList out;
    // Only file-chooser entries count, starting from index `from` in the log.
    for (size_t i = from; i < ui.log().size(); ++i)
        if (ui.log()[i].kind == zqtest::Shown::File) out << ui.log()[i].text;
    return out;
}

QAction* PanelTest::menuCommand(const QString& menuCaption, const QString& caption) const {
    // Only a top-level menu whose caption matches and that has a submenu is searched; the first
    // command with the caption wins.
    for (QAction* m : main->menuBar()->actions()) {
        if (m->text() != menuCaption || !m->menu()) continue;
        for (QAction* a : m->menu()->actions())
            if (a->text() == caption) return a;
    }
    return nullptr;
}

}  // namespace nomentest
