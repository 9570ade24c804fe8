/*
 * Defines the test transaction forms and the fixture the transaction tests share. TPRUEBA is a
 * TransactionForm on table PRUEBA, keyed by IPRUEBA, with each column bound to a control, a
 * display picture and check or click callbacks. The callbacks record their runs in checksRun and
 * events, for the tests to read. TPRUEBALIN adds a list of HIJOS rows, with hooks for entering,
 * leaving and deleting lines. TPRUEBAEDIT opens on a code alone. SetUp creates PRUEBA, TIPOS and
 * HIJOS, seeds two TIPOS rows and points app().db at the test database. The other helpers add and
 * read rows, change a row through a second connection, and drive the keyboard and mouse.
 */
#include "tests/runtime/transaction_fixture.h"

#include "tests/support/drivers.h"

#include "runtime/forms/appcontext.h"
#include "runtime/forms/mainform.h"

#include <QApplication>
#include <QTest>

using namespace zq;

namespace txtest {

namespace {

// Eight columns in the same order that TransactionTest::row reads them back into a Row; PruCod is
// a unique key.
TableDef pruebaTable() {
    TableDef t;
    t.name = "PRUEBA";
    t.fields = {{"PruCod", FieldType::Integer, 0}, {"PruDes", FieldType::Text, 30}, {"PruTip", FieldType::Integer, 0},
                {"PruFec", FieldType::Date, 0},    {"PruImp", FieldType::Currency, 0}, {"PruCla", FieldType::Integer, 0},
                {"PruAct", FieldType::Integer, 0}, {"PruObs", FieldType::Text, 20}};
    t.indexes = {{"IPRUEBA", {"PruCod"}, true}};
    return t;
}

TableDef tiposTable() {
    TableDef t;
    t.name = "TIPOS";
    t.fields = {{"TipCod", FieldType::Integer, 0}, {"TipDes", FieldType::Text, 30}};
    t.indexes = {{"ITIPOS", {"TipCod"}, true}};
    return t;
}

// The key starts with PruCod, so linesEntered can seek to a code and walk its children in HijNro
// order.
TableDef hijosTable() {
    TableDef t;
    t.name = "HIJOS";
    t.fields = {{"PruCod", FieldType::Integer, 0}, {"HijNro", FieldType::Integer, 0}};
    t.indexes = {{"IHIJOS", {"PruCod", "HijNro"}, true}};
    return t;
}

// Every box sits at x 120, 160 by 22, at the given height on the form, and takes at most maxLength
// characters.
QLineEdit* box(QWidget* parent, const char* name, int y, int maxLength) {
    auto* b = new QLineEdit(parent);
    b->setObjectName(name);
    b->setGeometry(120, y, 160, 22);
    b->setMaxLength(maxLength);
    return b;
}

}  // namespace

TPRUEBA::TPRUEBA(const QString& name, bool guarded)
    : TransactionForm(name, 6000, 4500, QStringLiteral("PRUEBA"), QStringLiteral("IPRUEBA"), QStringLiteral("Prueba")) {
    setWindowTitle(QStringLiteral("Prueba"));
    // The code box is disabled; its value comes from frCode in setStartValues.
    edtCod = box(this, "edtCod", 10, 2);
    edtCod->setEnabled(false);
    edtDes = box(this, "edtDes", 40, 40);
    edtTip = box(this, "edtTip", 70, 4);
    edtTipDes = box(this, "edtTipDes", 70, 30);
    edtTipDes->move(290, 70);
    edtFec = box(this, "edtFec", 100, 10);
    edtImp = box(this, "edtImp", 130, 10);
    cmbCla = new QComboBox(this);
    cmbCla->setObjectName("cmbCla");
    cmbCla->setGeometry(120, 160, 160, 22);
    // The combo lists the classes 1 "UNO" and 2 "DOS", with int16_t values to match the Integer
    // column PruCla.
    classes.SourceControl(cmbCla);
    classes.AddItem(Value(int16_t(1)), QStringLiteral("UNO"));
    classes.AddItem(Value(int16_t(2)), QStringLiteral("DOS"));
    chkAct = new QCheckBox(QStringLiteral("Activo"), this);
    chkAct->setObjectName("chkAct");
    chkAct->setGeometry(120, 190, 160, 22);
    btnEnter = new QPushButton(QStringLiteral("Grabar"), this);
    btnEnter->setObjectName("Btn_enter");
    btnEnter->setGeometry(300, 10, 80, 30);
    btnCancel = new QPushButton(QStringLiteral("Cancelar"), this);
    btnCancel->setObjectName("Btn_cancel");
    btnCancel->setGeometry(300, 50, 80, 30);

    addField("A1PruCod", edtCod, &PruCod).column("PruCod").picture("#0;-0").keyCheck();
    // checksRun records which checks ran, by field number. An all-blank description is turned down
    // with "Ingrese Descripción".
    addField("A2PruDes", edtDes, &PruDes).column("PruDes").picture(">").check([this] {
        checksRun.push_back(2);
        return !PruDes.trimmed().isEmpty() || refuse(QStringLiteral("Ingrese Descripción"));
    });
    addField("A3PruTip", edtTip, &PruTip)
        .column("PruTip")
        .picture("###0;-##0")
        .check([this] {
            checksRun.push_back(3);
            // The type must exist in TIPOS. When it does, its description fills TipDes and the
            // form is redisplayed, so the display-only box shows it.
            TableRecordset& tipos = lookup(QStringLiteral("TIPOS"), QStringLiteral("ITIPOS"));
            if (!referenceCheck(tipos, {Value(PruTip)}, QStringLiteral("Tipos"), 3)) return false;
            TipDes = tipos.text("TipDes");
            display();
            return true;
        })
        .prompt([this] {
            // Records whether the prompt ran while the form was calling, then lets a test act
            // through typePrompt.
            events.push_back(isCalling() ? QStringLiteral("prompt (calling)") : QStringLiteral("prompt"));
            if (typePrompt) typePrompt(*this);
        });
    addField("A4PruFec", edtFec, &PruFec).column("PruFec").picture("dd/mm/yyyy").check([this] {
        checksRun.push_back(4);
        return true;
    });
    addField("A5PruImp", edtImp, &PruImp).column("PruImp").picture("######0.00;-#####0.00").places(10, 2).check([this] {
        checksRun.push_back(5);
        // The amount must be above a zero Currency, so 0 and negative amounts are turned down.
        return PruImp > Currency() || refuse(QStringLiteral("Ingrese Importe"));
    });
    addField("A6PruCla", cmbCla, &PruCla).column("PruCla").list(classes).onClick([this] {
        events.push_back(QStringLiteral("class"));
    });
    addField("A7PruAct", chkAct, &PruAct).column("PruAct").onClick([this] { events.push_back(QStringLiteral("active")); });
    // edtTipDes only shows TipDes; TipDes is no column of PRUEBA.
    showOnly(edtTipDes, &TipDes);
    setButtons(btnEnter, btnCancel);
    // Only guarded forms guard deletion with the HIJOS rows that share PruCod, named "Hijos".
    if (guarded)
        addDeleteGuard(QStringLiteral("HIJOS"), QStringLiteral("IHIJOS"), {QStringLiteral("PruCod")}, QStringLiteral("Hijos"));
}

// The open call of a transaction of the mode and the code.
template <typename F>
int16_t openOnCode(QString& mode, int16_t& code) {
    // The first callback copies the caller's mode and code into the form's frZq_mode and frCode.
    // The second copies them back, so both arguments work in and out.
    return FormSlot<F>::open(
        [&](F* f) {
            f->frZq_mode = mode;
            f->frCode = code;
        },
        [&](F* f) {
            mode = f->frZq_mode;
            code = f->frCode;
        });
}

int16_t TPRUEBA::ZQObjDsp(QString& mode, int16_t& code) { return openOnCode<TPRUEBA>(mode, code); }

void TPRUEBA::startEvent() {
    TransactionForm::startEvent();
    // focusAmountAtStart is static, so TearDown resets it for the next test.
    if (focusAmountAtStart) edtImp->setFocus(Qt::OtherFocusReason);
}

void TPRUEBA::setStartValues() {
    // A new row's code starts from the code the form was opened with.
    PruCod = frCode;
    showField(1);
}

void TPRUEBA::screenLoaded() {
    TableRecordset& tipos = lookup(QStringLiteral("TIPOS"), QStringLiteral("ITIPOS"));
    // An empty description when the loaded type is not in TIPOS.
    TipDes = tipos.seek(Seek::Eq, {Value(PruTip)}) ? tipos.text("TipDes") : QString();
}

void TPRUEBA::afterWrite() {
    ++afterWrites;
    // The next new row gets the following code, so code 5 becomes 6.
    ++frCode;
    events.push_back(QStringLiteral("after write"));
    if (closeAfterWrite) requestExit();
}

// Never guarded; its lines list stands for the children in HIJOS.
TPRUEBALIN::TPRUEBALIN() : TPRUEBA(QStringLiteral("TPRUEBALIN"), false) {
    lines = new QListWidget(this);
    lines->setObjectName("ctrS1gs");
    lines->setGeometry(10, 230, 370, 60);
    setLines(lines, QStringLiteral("Hijos"));
}

int16_t TPRUEBALIN::ZQObjDsp(QString& mode, int16_t& code) { return openOnCode<TPRUEBALIN>(mode, code); }

void TPRUEBALIN::linesEntered() {
    events.push_back(QStringLiteral("lines entered"));
    lines->clear();
    TableRecordset& hijos = lookup(QStringLiteral("HIJOS"), QStringLiteral("IHIJOS"));
    // Seeks the first HIJOS row at or past PruCod, then lists HijNro values while the key still
    // starts with PruCod.
    if (hijos.seek(Seek::Ge, {Value(PruCod)}))
        for (; !hijos.eof() && hijos.matchesPrefix({Value(PruCod)}); hijos.moveNext())
            lines->addItem(QString::number(hijos.integer("HijNro")));
}

bool TPRUEBALIN::leavingLines() {
    events.push_back(QStringLiteral("leaving lines"));
    if (refuseLeaving) return false;
    int count = lines->count();
    // Unless refuseLeaving is set, writes the line count into PruObs of the locked row; three
    // lines give "lineas 3".
    return writeLockedRow([count](TableRecordset& rs) { rs.set("PruObs", QStringLiteral("lineas %1").arg(count)); });
}

bool TPRUEBALIN::deleteLines() {
    events.push_back(QStringLiteral("lines deleted"));
    // Deletes every HIJOS row of the current code in one statement.
    app().db.execute(QStringLiteral("DELETE FROM HIJOS WHERE PruCod = ?"), {Value(PruCod)});
    return true;
}

void TPRUEBALIN::afterWrite() {
    TPRUEBA::afterWrite();
    // Runs TPRUEBA's after-write steps, then always exits, whatever closeAfterWrite says.
    requestExit();
}

int16_t TPRUEBAEDIT::ZQObjDsp(int16_t& code) {
    // Passes the code alone, in and out.
    return FormSlot<TPRUEBAEDIT>::open([&](TPRUEBAEDIT* f) { f->frCode = code; },
                                       [&](TPRUEBAEDIT* f) { code = f->frCode; });
}

// ---- Fixture ----

void TransactionTest::SetUp() {
    FormTest::SetUp();
    // The main form is made the active window before any transaction opens.
    QApplication::setActiveWindow(main.get());
    db.db().createTable(pruebaTable());
    db.db().createTable(tiposTable());
    db.db().createTable(hijosTable());
    auto tipos = db.db().openTable("TIPOS");
    for (auto [cod, des] : {std::pair<int16_t, const char*>{1, "MAYORISTA"}, {2, "MINORISTA"}}) {
        tipos.addNew();
        tipos.set("TipCod", cod);
        tipos.set("TipDes", des);
        tipos.update();
    }
    // The forms reach the test database through app().db.
    app().db = db.db();
    app().objCount = 1;  // the main menu form stays open: closing a transaction ends nothing
}

// The static focus flag and app().db would otherwise carry over into the next test.
void TransactionTest::TearDown() {
    FormTest::TearDown();
    TPRUEBA::focusAmountAtStart = false;
    app().db = Database();
}

void TransactionTest::addRow(const Row& r) {
    auto rs = db.db().openTable("PRUEBA");
    rs.addNew();
    rs.set("PruCod", r.cod);
    rs.set("PruDes", r.des);
    rs.set("PruTip", r.tip);
    rs.set("PruFec", r.fec);
    rs.set("PruImp", r.imp);
    rs.set("PruCla", r.cla);
    rs.set("PruAct", r.act);
    rs.set("PruObs", r.obs);
    rs.update();
}

void TransactionTest::addChild(int16_t cod, int16_t nro) {
    auto rs = db.db().openTable("HIJOS");
    rs.addNew();
    rs.set("PruCod", cod);
    rs.set("HijNro", nro);
    rs.update();
}

std::optional<Row> TransactionTest::row(int16_t cod) {
    auto rs = db.db().openTable("PRUEBA", OpenMode::ReadOnly);
    rs.setIndex("IPRUEBA");
    // Seeks by the unique index; nullopt when no row has that code.
    if (!rs.seek(Seek::Eq, {Value(cod)})) return std::nullopt;
    return Row{rs.integer("PruCod"), rs.text("PruDes"), rs.integer("PruTip"), rs.date("PruFec"), rs.currency("PruImp"),
               rs.integer("PruCla"), rs.integer("PruAct"), rs.text("PruObs")};
}

void TransactionTest::otherUserSets(int16_t cod, const QString& field, const Value& v) {
    // A second connection to the same database makes the change the way another user would,
    // outside the form's own connection.
    Database other = db.openAnother();
    auto rs = other.openTable("PRUEBA");
    rs.setIndex("IPRUEBA");
    ASSERT_TRUE(rs.seek(Seek::Eq, {Value(cod)}));
    rs.edit();
    rs.set(field, v);
    rs.update();
}

int TransactionTest::rowCount() { return static_cast<int>(db.db().openTable("PRUEBA", OpenMode::ReadOnly).recordCount()); }

// Clicks the box, then End followed by Shift+Home selects its whole text, so the typed text
// replaces it. With moveOn, Tab leaves the field.
void TransactionTest::type(QLineEdit* box, const QString& text, bool moveOn) {
    click(box);
    zqtest::Drivers::key(box, Qt::Key_End);
    zqtest::Drivers::key(box, Qt::Key_Home, Qt::ShiftModifier);
    zqtest::Drivers::keys(box, text);
    if (moveOn) tab();
}

void TransactionTest::tab() { zqtest::Drivers::focusKey(Qt::Key_Tab); }

void TransactionTest::click(QWidget* w) { zqtest::Drivers::click(w); }

// The text of panel n of the main form, or empty when there is no main form.
QString TransactionTest::panel(int n) { return app().mainForm ? app().mainForm->panel(n) : QString(); }

}  // namespace txtest
