#include "tests/runtime/transaction_fixture.h"

#include "runtime/forms/appcontext.h"

#include <QApplication>
#include <QTest>

using namespace zq;
using namespace txtest;

namespace {
Currency money(const char* s) { return *Currency::parse(QString::fromLatin1(s)); }
Date ymd(int y, int m, int d) { return *Date::fromYmd(y, m, d); }
}  // namespace

TEST_F(TransactionTest, InsertWritesTheRowAndClearsTheScreenForTheNext) {
    run("INS", 5, [&](TPRUEBA& f) {
        EXPECT_EQ(panel(1), "Inserta");
        EXPECT_EQ(f.edtCod->text(), "5");
        type(f.edtDes, "ferreteria norte");
        EXPECT_EQ(f.edtDes->text(), "FERRETERIA NORTE") << "typed letters become capitals";
        type(f.edtTip, "2");
        type(f.edtFec, "3/4/2021");
        type(f.edtImp, "1234.5");
        EXPECT_EQ(f.edtTipDes->text(), "MINORISTA");
        EXPECT_EQ(f.edtFec->text(), "03/04/2021");
        f.cmbCla->setCurrentIndex(1);
        emit f.cmbCla->activated(1);
        QTest::mouseClick(f.chkAct, Qt::LeftButton, {}, QPoint(8, 11));
        click(f.btnEnter);
        EXPECT_EQ(panel(2), "Done");
        EXPECT_EQ(f.afterWrites, 1);
        EXPECT_TRUE(f.isLoaded()) << "an insert stays open for the next row";
        EXPECT_EQ(f.edtCod->text(), "6") << "the next row's key";
        EXPECT_EQ(f.edtDes->text(), "");
        EXPECT_EQ(f.nextToValidate(), 2) << "the key of the next row was checked as the focus came back";
        EXPECT_EQ(QApplication::focusWidget(), f.edtDes);
    });
    auto r = row(5);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->des, "FERRETERIA NORTE");
    EXPECT_EQ(r->tip, 2);
    EXPECT_EQ(r->fec, ymd(2021, 4, 3));
    EXPECT_EQ(r->imp, money("1234.5"));
    EXPECT_EQ(r->cla, 2);
    EXPECT_EQ(r->act, 1);
    EXPECT_EQ(r->obs, "") << "a field the form does not hold starts empty";
}
