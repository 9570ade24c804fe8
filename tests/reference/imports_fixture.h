#pragma once
// What the tests of the reference-file imports and activations share: a
// database of the program's schema as the main connection (RefDb), a main
// window for the status bar, scripted UI services whose tick may move on
// every reading, and files written in Windows-1252.

#include "runtime/core/currency.h"
#include "runtime/core/serialdate.h"
#include "runtime/db/database.h"
#include "runtime/forms/mainform.h"
#include "tests/support/formtest.h"
#include "tests/support/scriptedui.h"
#include "tests/reference/refdb.h"
#include "tests/support/testdb.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

// Readable failure output for the texts and rows compared below.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) {
    *os << '{';
    for (const QString& s : l) *os << "\n  \"" << s.toStdString() << '"';
    *os << " }";
}

namespace imptest {

// Scripted services whose millisecond tick moves by a set step each time it
// is read, so that long loops take their turns of the event loop.
class TickingUi : public zqtest::ScriptedUi {
public:
    void setTickStep(qint64 ms) { tickStep_ = ms; }
    qint64 tickMs() override {
        advance(tickStep_);
        return ScriptedUi::tickMs();
    }

private:
    qint64 tickStep_ = 0;
};

class ImportsTest : public ::testing::Test {
protected:
    ImportsTest();
    ~ImportsTest() override;

    // The main connection (a test may close and open it again).
    zq::Database& db();
    QString dbPath() const { return dbPath_; }
    // Writes the lines (each ended by CR LF) in Windows-1252; returns the path.
    QString writeFile(const QString& name, const QStringList& lines);
    QString writeBytes(const QString& name, const QByteArray& bytes);
    QString panel2() const { return main_->panel(2); }
    QString panel3() const { return main_->panel(3); }

    long rowCount(const QString& table);
    // The rows of a query as texts joined by "|", one string per row.
    QStringList rows(const QString& sql, const std::vector<zq::Value>& params = {});

    void addDueDate(int16_t category, int16_t digit, int16_t year, int16_t month, zq::Date due) {
        refDb.addDueDate(category, digit, year, month, due);
    }
    void addStagedDueDate(int16_t category, int16_t digit, int32_t period, int32_t due);
    void addAgent(const QString& code, long long cuit, const QString& group, const QString& name);
    void addStagedAgent(const QString& code, long long cuit, const QString& group, const QString& start,
                        const QString& end, const QString& name);

    TickingUi ui;
    zqtest::Watchdog watchdog;
    zqtest::TempFolder folder;
    reftest::RefDb refDb;

private:
    QString dbPath_;
    std::unique_ptr<zq::MainForm> main_;
};

using reftest::ymd;

}  // namespace imptest
