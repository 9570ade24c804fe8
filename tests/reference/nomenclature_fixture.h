#pragma once
// What the tests of the nomenclature and interest-rate panels share: a
// database of the program's schema as the main connection, activity, rubro,
// sub-rubro and interest-rate rows added to it, a form that stays open (as
// the main menu form does) so that closing a panel does not end the
// program, the revenue office's files, and ways to reach the panels'
// controls and the main window's menus.

#include "runtime/core/currency.h"
#include "runtime/core/serialdate.h"
#include "runtime/db/database.h"
#include "runtime/forms/zqform.h"
#include "tests/reference/refdb.h"
#include "tests/support/formtest.h"

#include <QAction>
#include <QString>
#include <QWidget>
#include <optional>

namespace nomentest {

struct Activity {
    int32_t code;
    QString description;
    QString rubro;  // RubLet
    int16_t subRubro = 0;
    QString mark;   // ActMarca
    // ActAlic, ActAlic09, ActAlic10, ActAlic11, ActAlic12 as text; ActAlic17 as stored (a double)
    const char* rates[5] = {"0", "0", "0", "0", "0"};
    double rate17 = 0;
    QString notes = {};  // ActObs
};

struct Bracket {
    int16_t tramo;
    zq::Date from, to;
    const char* rate;
    int32_t resolution;
    int16_t year;
    QString state;
};

class PanelTest : public zqtest::FormTest {
protected:
    void SetUp() override;
    void TearDown() override;

    void addActivity(const Activity& a);
    void addRubro(const QString& letter, const QString& detail, const QString& note);
    void addSubRubro(int16_t code, const QString& letter, const QString& detail);
    void addBracket(const Bracket& b);

    // A file of the revenue office: the lines, each ended by CR LF, in
    // Windows-1252; returns its path.
    QString writeFile(const QString& name, const QStringList& lines);
    // The titles of the file choosers shown, in order, from the `from`-th
    // thing shown on.
    QStringList chooserTitles(size_t from = 0) const;

    // The menu command with this caption (as shown, "&" included) under the
    // menu `menuCaption` of the main window; nullptr when absent.
    QAction* menuCommand(const QString& menuCaption, const QString& caption) const;

    reftest::RefDb db;
    zqtest::TempFolder files;
};

template <typename T>
T* child(QWidget* form, const char* name) {
    T* w = form->findChild<T*>(QString::fromLatin1(name));
    EXPECT_TRUE(w) << name;
    return w;
}

}  // namespace nomentest
