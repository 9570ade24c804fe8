#pragma once
// What the tests of the declaration file and the output panels share: the
// shared schema form test with the output forms, a home folder of the
// test's own (so that the default work folder is inside it), rows of the
// per-declaration tables, and a way to answer the folder chooser while a
// caller waits for it.

#include "output/file/records.h"
#include "tests/support/schemaform.h"

#include <QByteArray>
#include <QString>
#include <functional>

class QComboBox;
class WDJFORM16;

namespace outtest {

using zqtest::Fields;
using zqtest::money;
using zqtest::StandIn;

inline const zq::Currency kCuit = zq::Currency::fromInt(20304050607LL);

class OutTest : public zqtest::SchemaFormTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A row of a per-declaration table under the key.
    void insertDecl(const QString& table, const output::file::DeclarationKey& key, const Fields& fields);
    // The staged lines of IBARCHIVO in key order: "number type fields".
    QStringList staged();

    // The home folder of the test and the default work folder in it.
    QString home() const { return home_.path(); }
    QString workFolder() const;
    static QByteArray readFile(const QString& path);

    // Answers the folder chooser as soon as it is open: `act` gets it.
    void whenChooserOpen(std::function<void(WDJFORM16*)> act);
    // The chooser's buttons by name, clicked as a person does.
    static void click(QWidget* form, const char* button);
    // Picks the combo's item at `row` as a person does: a click opens the
    // list, the pointer moves to the item and clicks it.
    static void pickItem(QComboBox* combo, int row);

private:
    zqtest::TempFolder home_;
    QByteArray oldHome_;
};

}  // namespace outtest
