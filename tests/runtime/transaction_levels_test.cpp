// The variants of the frame: a transaction with a second level (its lines),
// and a transaction that always edits and moves through its table from the menu.

#include "tests/runtime/transaction_fixture.h"

#include "runtime/core/error.h"

#include <QApplication>
#include <QTest>

using namespace zq;
using namespace txtest;

namespace {

Row stored(int16_t cod, const QString& des = "ORIGINAL") {
    return Row{cod, des, 1, *Date::fromYmd(2020, 1, 2), *Currency::parse(u"10"), 1, 0, ""};
}

int childCount(Database& db) { return static_cast<int>(db.openTable("HIJOS", OpenMode::ReadOnly).recordCount()); }

int lockError(Database other, int16_t cod) {
    auto rs = other.openTable("PRUEBA");
    rs.setIndex("IPRUEBA");
    if (!rs.seek(Seek::Eq, {Value(cod)})) return -1;
    try {
        rs.edit();
        rs.cancelUpdate();
    } catch (const Error& e) {
        return e.number();
    }
    return 0;
}

}  // namespace

TEST_F(TransactionTest, EnteringTheLinesWritesTheRowAndLeavingThemEndsTheForm) {
    addRow(stored(9));
    addChild(9, 1);
    addChild(9, 2);
    run<TPRUEBALIN>("UPD", 9, [&](TPRUEBALIN& f) {
        // A header that fails its checks keeps the lines closed.
        f.edtDes->clear();
        ui.expectMessage("Ingrese Descripción");
        click(f.lines);
        EXPECT_EQ(f.level(), 1);
        EXPECT_EQ(QApplication::focusWidget(), f.edtDes);

        type(f.edtDes, "con lineas", false);
        click(f.btnEnter);  // at the header, Grabar moves into the lines
        ASSERT_EQ(f.level(), 2);
        EXPECT_EQ(QApplication::focusWidget(), f.lines);
        EXPECT_EQ(panel(2), "Done");
        EXPECT_EQ(row(9)->des, "CON LINEAS") << "the row is written before its lines";
        EXPECT_EQ(f.lines->count(), 2);
        EXPECT_EQ(f.afterWrites, 0) << "the after-write events wait for the lines";
        EXPECT_EQ(lockError(db.openAnother(), 9), err::RowLocked) << "the row stays locked while the lines are active";

        f.refuseLeaving = true;
        click(f.edtDes);
        EXPECT_EQ(f.level(), 2);
        EXPECT_EQ(QApplication::focusWidget(), f.lines) << "refused, the focus goes back to the lines";
        click(f.btnCancel);
        ASSERT_TRUE(f.isLoaded()) << "cancel leaves the lines first, and that was refused";

        f.refuseLeaving = false;
        click(f.btnCancel);
        EXPECT_FALSE(f.isLoaded());
        EXPECT_EQ(f.afterWrites, 1);
    });
    EXPECT_EQ(row(9)->obs, "lineas 2") << "leaving wrote into the row it held locked";
    EXPECT_EQ(lockError(db.openAnother(), 9), 0);
}

TEST_F(TransactionTest, DeletingARowWithLinesAsksForAllAndDeletesTheLinesFirst) {
    addRow(stored(9, ""));  // a description its check would refuse: a delete checks no field
    addChild(9, 1);
    addChild(9, 2);
    std::vector<QString> events;
    ui.expectMessage("Eliminar toda la información en Hijos?", MsgResult::Yes).whenShown([&] {
        events = FormSlot<TPRUEBALIN>::current()->events;
    });
    QString mode = "DLT";
    int16_t code = 9;
    TPRUEBALIN::ZQObjDsp(mode, code);
    EXPECT_TRUE(events.empty()) << "nothing ran before the question";
    EXPECT_FALSE(row(9));
    EXPECT_EQ(childCount(db.db()), 0);
}

TEST_F(TransactionTest, AlwaysEditingFormNavigatesAndSwitchesModesWithoutMessages) {
    for (int16_t i = 1; i <= 3; ++i) addRow(stored(i, QStringLiteral("FILA %1").arg(i)));
    int16_t code = 2;
    bool ran = false;
    zqtest::later([&] {
        TPRUEBAEDIT* f = FormSlot<TPRUEBAEDIT>::current();
        ASSERT_TRUE(f);
        ran = true;
        EXPECT_EQ(panel(1), "Actualiza");
        EXPECT_EQ(f->edtDes->text(), "FILA 2");
        struct Step {
            int16_t code;
            const char* shown;
        };
        // 1 next, 2 first, 0 previous, 3 last; running past an end stays on the last row.
        for (const Step& s : {Step{1, "FILA 3"}, Step{1, "FILA 3"}, Step{2, "FILA 1"}, Step{0, "FILA 1"}, Step{3, "FILA 3"},
                              Step{0, "FILA 2"}}) {
            f->callMoveMnu(s.code);
            EXPECT_EQ(f->edtDes->text(), s.shown) << "code " << s.code;
            EXPECT_EQ(f->edtCod->text(), QString(s.shown).right(1));
            EXPECT_EQ(f->modeCode(), "UPD");
        }
        // Code 6 deletes the row shown through the confirm step.
        ui.expectMessage("¿Realmente desea eliminar estos datos? ", MsgResult::Yes);
        f->callMoveMnu(6);
        EXPECT_FALSE(f->isLoaded());
    });
    TPRUEBAEDIT::ZQObjDsp(code);
    EXPECT_TRUE(ran);
    EXPECT_FALSE(row(2));
    EXPECT_EQ(rowCount(), 2);

    // A key without a row puts the form in insert mode, without a message.
    code = 8;
    zqtest::later([&] {
        TPRUEBAEDIT* f = FormSlot<TPRUEBAEDIT>::current();
        ASSERT_TRUE(f);
        EXPECT_EQ(panel(1), "Inserta");
        EXPECT_EQ(f->modeCode(), "INS");
        f->closeAfterWrite = true;
        type(f->edtDes, "nueva");
        type(f->edtTip, "2");
        type(f->edtImp, "3");
        click(f->btnEnter);
        EXPECT_FALSE(f->isLoaded());
    });
    TPRUEBAEDIT::ZQObjDsp(code);
    ASSERT_TRUE(row(8));
    EXPECT_EQ(row(8)->des, "NUEVA");
}
