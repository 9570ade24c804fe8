/*
 * Sets up the payment-form tests over a fresh DeclDb with the host form open, and stores
 * declaration, payment, credit, credit-line and regime rows straight into their tables so the
 * forms find them when they open. Each helper writes one row through d->insert, with money turning
 * decimal text into a Currency, so a test only states the fields it cares about. SetUp builds the
 * base fixture before the database and then opens the host form. TearDown runs the base teardown,
 * then drops the DeclDb before TempDb closes and deletes the temporary database.
 */
#include "tests/payments/payfixture.h"

namespace paytest {

void PayFormTest::SetUp() {
    FormTest::SetUp();
    d = std::make_unique<decltest::DeclDb>();
    FormSlot<WHOST>::open();
}

void PayFormTest::TearDown() {
    FormTest::TearDown();
    // Released before closeAndDelete, so the DeclDb is gone by the time the temporary database is
    // closed and deleted.
    d.reset();
    TempDb::closeAndDelete();
}

void PayFormTest::choose(QComboBox* list, const QString& text) {
    // The focus as a click gives it, without the drop-down (whose pop-up would take the window's activation).
    list->setFocus(Qt::MouseFocusReason);
    // An empty text gives index -1, which clears the choice. A text that is not in the list fails
    // the test at the assertion and returns before anything is set.
    int i = text.isEmpty() ? -1 : list->findText(text);
    if (!text.isEmpty()) {
        ASSERT_GE(i, 0) << text.toStdString();
    }
    list->setCurrentIndex(i);
    // setCurrentIndex alone does not emit activated in Qt, so it is emitted by hand as a user's
    // pick would. Tab then moves the focus on, so the form sees the list being left.
    emit list->activated(i);
    key(list, Qt::Key_Tab);
}

QStringList PayFormTest::messageTexts() const {
    QStringList texts;
    for (const Shown& s : ui.messages()) texts << s.text;
    return texts;
}

void PayFormTest::declaration(const DeclKey& k, const char* idet, const char* marc) {
    // A marc of "P" marks a presented declaration, as the credit deletion test uses it.
    d->insert("IBDJMAE", {{"IbCuit", k.cuit}, {"DJMAno", k.year}, {"DJMMes", k.month}, {"DJMSec", k.seq},
                          {"DJMIDet", money(idet)}, {"DJMMarc1", QString::fromLatin1(marc)}});
}

void PayFormTest::payment(const DeclKey& k, int16_t nr, const char* amount, int16_t kind, int16_t office, int32_t liqNro,
                          int16_t liqAno, Date paid, const QString& remark) {
    d->insert("IBPAGACUE", {{"IbCuit", k.cuit}, {"DJMAno", k.year}, {"DJMMes", k.month}, {"DJMSec", k.seq},
                            {"IbPagaCueNro", nr}, {"IbPagaCueTipo", kind}, {"IbPagaCueLiqDel", office},
                            {"IbPagaCueLiqNro", liqNro}, {"IbPagaCueLiqAno", liqAno}, {"IbPagaCueFecPag", paid},
                            {"IbPagaCueConcep", remark}, {"IbPagaCueImp", money(amount)}});
}

void PayFormTest::credit(const Currency& cuit, int16_t year, const char* tax, int16_t regime, const char* amount,
                         const char* used) {
    d->insert("IBBENEF", {{"IbCuit", cuit}, {"IbBenefAno", year}, {"IbBenefImpu", money(tax)}, {"IbCredFisNro", regime},
                          {"IbBenefCredFisImp", money(amount)}, {"IbBenefUsado", money(used)}});
}

void PayFormTest::creditLine(const Currency& cuit, int16_t year, int16_t month, const char* amount) {
    // IbBenefMesAno is the year after the origin year: a line for 2010 belongs to 2011, which is
    // the year the update test reads back from the grid.
    d->insert("IBBENEF1", {{"IbCuit", cuit}, {"IbBenefAno", year}, {"IbBenefMes", month},
                           {"IbBenefMesAno", int16_t(year + 1)}, {"IbBenefSubTotal", money(amount)}});
}

void PayFormTest::regimes() {
    struct R {
        int16_t nr;
        const char* desc;
        int16_t from, to, pct;
    };
    // Regime 1 covers 2000–2007 at 5 %, regime 2 covers 2008–2012 at 10 %, and regime 3 starts in
    // 2013. Its "to" of 0 leaves it open-ended, so 2030 still maps to regime 3.
    for (const R& r : {R{1, "Ley 4317 - R.G. 842/2000", 2000, 2007, 5}, R{2, "Ley 4790 - R.G. 2604/2008", 2008, 2012, 10},
                       R{3, "R.G. 2958/2013", 2013, 0, 10}})
        d->insert("IBCREDFIS", {{"IbCredFisNro", r.nr}, {"IbCredFisDesc", QString::fromUtf8(r.desc)},
                                {"IbCredFisDesde", r.from}, {"IbCredFisHasta", r.to}, {"IbCredFisPorc", r.pct}});
}

Currency PayFormTest::declTotal(const DeclKey& k, const char* field) {
    auto rs = d->find("IBDJMAE", {k.cuit, k.year, k.month, k.seq});
    // EXPECT rather than ASSERT: a missing declaration records the failure and returns a zero
    // Currency, and the caller goes on.
    EXPECT_TRUE(rs.has_value());
    return rs ? rs->currency(field) : Currency();
}

std::optional<TableRecordset> PayFormTest::paymentRow(const DeclKey& k, int16_t nr) {
    return d->find("IBPAGACUE", {k.cuit, k.year, k.month, k.seq, nr});
}

}  // namespace paytest
