/*
 * Acts as a second user of the data on its own connection: it deletes a taxpayer's or a
 * declaration's rows under that key's exclusive lock, and it drives an entry form through a save
 * made after such a deletion, checking that exactly one message appears.
 */
#include "tests/support/otheruser.h"

#include "runtime/db/rowlockset.h"
#include "tests/support/drivers.h"

#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <algorithm>
#include <gtest/gtest.h>

namespace zqtest {

namespace {

// Every row whose `fields` hold `key`, in every table that has them, under
// the key lock of `group` (exclusive), in one transaction.
void deleteKey(const zq::Database& other, QStringView group, const QStringList& fields, const std::vector<zq::Value>& key) {
    // The lock set is declared before the transaction, so it outlives it and releases the key only
    // after the commit.
    zq::RowLockSet theirs(other);
    ASSERT_TRUE(theirs.lockKey(group, key)) << "the key is free";
    QStringList where;
    // Builds "F1 = ? AND F2 = ? ..." whose placeholders take the key's values in the order of
    // `fields`, so the two lists must match one to one.
    for (const QString& f : fields) where << f + QStringLiteral(" = ?");
    zq::Transaction t(other);
    for (const QString& table : other.tableNames()) {
        const zq::TableDef def = other.tableDef(table);
        // A table is skipped unless it has every key field; for a declaration that means IbCuit,
        // DJMAno, DJMMes and DJMSec.
        if (std::all_of(fields.begin(), fields.end(), [&](const QString& f) { return def.field(f) != nullptr; }))
            other.execute(QStringLiteral("DELETE FROM \"%1\" WHERE %2").arg(table, where.join(QStringLiteral(" AND "))),
                          key);
    }
    t.commit();
}

}  // namespace

void deleteTaxpayerAsAnotherUser(const zq::Database& other, const zq::Currency& cuit) {
    deleteKey(other, u"contribuyente", {QStringLiteral("IbCuit")}, {cuit});
}

void deleteDeclarationAsAnotherUser(const zq::Database& other, const zq::Currency& cuit, int16_t year, int16_t month,
                                    int16_t sequence) {
    deleteKey(other, u"declaracion",
              {QStringLiteral("IbCuit"), QStringLiteral("DJMAno"), QStringLiteral("DJMMes"), QStringLiteral("DJMSec")},
              {cuit, year, month, sequence});
}

void saveAfterDeletion(ScriptedUi& ui, const EntryCase& c, const std::function<void()>& deleteIt,
                       const QString& message) {
    bool ran = false;
    c.open([&](QWidget* form) {
        ran = true;
        c.typeRow(form);
        // A failed ASSERT here leaves only the body, not the test; `ran` is still set.
        ASSERT_TRUE(ui.allAnswered()) << "the row was typed without a refusal";
        deleteIt();
        // Counts the messages before the save, so that exactly one more means only the expected
        // message was shown.
        const size_t shown = ui.messages().size();
        ui.expectMessage(message);
        Drivers::click(Drivers::child<QPushButton>(form, "Btn_enter"));
        EXPECT_TRUE(ui.allAnswered()) << "the message was shown";
        EXPECT_EQ(ui.messages().size(), shown + 1) << "and nothing else";
        EXPECT_TRUE(form->isVisible()) << "the form stays open";
        EXPECT_EQ(Drivers::child<QLineEdit>(form, c.keptBox)->text().trimmed(), QString::fromLatin1(c.kept))
            << "with what was typed";
    });
    EXPECT_TRUE(ran) << "the form opened";
}

}  // namespace zqtest
