#include "tests/output/file/outfixture.h"

#include "output/file/register.h"
#include "output/file/wdjform16.h"
#include "tests/support/drivers.h"

#include <QDir>
#include <QFile>
#include <QPushButton>

using zq::Value;

namespace outtest {

void OutTest::SetUp() {
    FormTest::SetUp();
    oldHome_ = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(home_.path()));
    QDir(home_.path()).mkdir(QStringLiteral("Norvek"));
    openSchema();
    ui.setNow(QDateTime(QDate(2023, 8, 10), QTime(10, 0)));
    output::file::registerForms();
}

void OutTest::TearDown() {
    FormTest::TearDown();
    closeSchema();
    qputenv("HOME", oldHome_);
}

void OutTest::insertDecl(const QString& table, const output::file::DeclarationKey& key, const Fields& fields) {
    Fields all{{"IbCuit", Value(key.cuit)}, {"DJMAno", Value(key.year)}, {"DJMMes", Value(key.month)},
               {"DJMSec", Value(key.sequence)}};
    all.insert(all.end(), fields.begin(), fields.end());
    insert(table, all);
}

QStringList OutTest::staged() {
    QStringList out;
    auto rs = db().openTable(QStringLiteral("IBARCHIVO"));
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
    zqtest::later([act = std::move(act)] { pollChooser(act); });
}

void OutTest::click(QWidget* form, const char* button) {
    auto* b = form->findChild<QPushButton*>(QString::fromLatin1(button));
    ASSERT_NE(b, nullptr) << button;
    zqtest::Drivers::click(b);
}

}  // namespace outtest
