/*
 * Gives the output tests a home of their own. SetUp points HOME at a temporary folder, makes the
 * Norvek work folder in it, opens the schema, fixes the clock and registers the output forms, and
 * TearDown puts HOME back. The helpers write per-declaration rows under a key, read IBARCHIVO
 * back, wait for the WDJFORM16 chooser by polling, and drive buttons and combo lists with real
 * mouse events.
 */
#include "tests/output/file/outfixture.h"

#include "output/file/register.h"
#include "output/file/wdjform16.h"
#include "tests/support/drivers.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QWindow>

using zq::Value;

namespace outtest {

void OutTest::SetUp() {
    FormTest::SetUp();
    // Kept so that TearDown can restore it after the schema is closed.
    oldHome_ = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(home_.path()));
    QDir(home_.path()).mkdir(QStringLiteral("Norvek"));
    openSchema();
    // A fixed now keeps every date the output writes the same on each run.
    ui.setNow(QDateTime(QDate(2023, 8, 10), QTime(10, 0)));
    output::file::registerForms();
}

void OutTest::TearDown() {
    FormTest::TearDown();
    closeSchema();
    qputenv("HOME", oldHome_);
}

void OutTest::insertDecl(const QString& table, const output::file::DeclarationKey& key, const Fields& fields) {
    // The key columns lead and the caller's fields follow. For example, key {kCuit, 2023, 7, 1}
    // gives IbCuit kCuit, DJMAno 2023, DJMMes 7 and DJMSec 1, then the rest.
    Fields all{{"IbCuit", Value(key.cuit)}, {"DJMAno", Value(key.year)}, {"DJMMes", Value(key.month)},
               {"DJMSec", Value(key.sequence)}};
    all.insert(all.end(), fields.begin(), fields.end());
    insert(table, all);
}

QStringList OutTest::staged() {
    QStringList out;
    auto rs = db().openTable(QStringLiteral("IBARCHIVO"));
    // Read through the IIBARCHIVO index, so the lines come out in its key order.
    rs.setIndex(QStringLiteral("IIBARCHIVO"));
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        out << QStringLiteral("%1 %2 %3 %4").arg(rs.currency("IbCuit").wholePart()).arg(rs.longValue("IbArchNro"))
                   .arg(rs.integer("IbArchLinea")).arg(rs.text("IbArch"));
    return out;
}

QString OutTest::workFolder() const { return QDir(home_.path()).filePath(QStringLiteral("Norvek")); }

QByteArray OutTest::readFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

namespace {
// Runs act on the current WDJFORM16 only once it is running. Until then it queues itself again
// with a delay of 5, with no limit on the number of tries.
void pollChooser(const std::function<void(WDJFORM16*)>& act) {
    WDJFORM16* f = zq::FormSlot<WDJFORM16>::current();
    if (f && f->isRunning()) {
        act(f);
        return;
    }
    zqtest::later([act] { pollChooser(act); }, 5);
}
}  // namespace

void OutTest::whenChooserOpen(std::function<void(WDJFORM16*)> act) {
    // Even the first check is queued, so the caller can go on to open the chooser before polling
    // starts.
    zqtest::later([act = std::move(act)] { pollChooser(act); });
}

void OutTest::click(QWidget* form, const char* button) {
    auto* b = form->findChild<QPushButton*>(QString::fromLatin1(button));
    ASSERT_NE(b, nullptr) << button;
    zqtest::Drivers::click(b);
}

void OutTest::pickItem(QComboBox* combo, int row) {
    ASSERT_TRUE(combo);
    ASSERT_TRUE(row >= 0 && row < combo->count()) << row;
    zqtest::Drivers::click(combo);
    QAbstractItemView* list = combo->view();
    ASSERT_TRUE(list->isVisible()) << "the list did not open";
    const QModelIndex item = combo->model()->index(row, combo->modelColumn());
    list->scrollTo(item);
    // (An item as wide as its text may reach past the list's right edge.)
    const QPoint at = (list->visualRect(item) & list->viewport()->rect()).center();
    // The pointer crosses the list to the item: a list opened by a click
    // takes a release only after the pointer has moved away from that click.
    QWidget* top = list->window();
    QWidget* viewport = list->viewport();
    // Takes the far side of the viewport. With width 200 and the item at x 50 it is x 198; an item
    // at x 150 gives x 1.
    const QPoint across(at.x() < viewport->width() / 2 ? viewport->width() - 2 : 1, at.y());
    QTest::mouseMove(top->windowHandle(), viewport->mapTo(top, across));
    QTest::mouseMove(top->windowHandle(), viewport->mapTo(top, at));
    zqtest::Drivers::click(viewport, at);
    EXPECT_FALSE(list->isVisible()) << "the list stays open";
    EXPECT_EQ(combo->currentIndex(), row);
}

}  // namespace outtest
