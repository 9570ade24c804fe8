#pragma once
// The withholding import's tests: a taxpayer with a declaration (2015/03
// sequence 0), withholding agents of each kind, records of both files built
// from defaults that a case changes, and the files written in the test.

#include "tests/import/fixture.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace imptest {

// A retention record (9 fields) as the file holds it.
struct Ret {
    QString cuit = QString::number(kCuit), number = "1", agent = "\"AG1\"", agentCuit = "30111111118", branch = "1",
            certificate = "1001", certificateYear = "2015", date = "\"20150215\"", amount = "100.50";
    QByteArray line() const;
};

// A perception record (12 fields); type 1 by default.
struct Per {
    QString cuit = QString::number(kCuit), number = "1", agent = "\"AGP\"", agentCuit = "30222222229", type = "1",
            date = "\"20150220\"", certificate = "5001", certificateYear = "2015", pointOfSale = "0", invoice = "0",
            amount = "50.25", service = "0";
    QByteArray line() const;
};

class ImportCase : public ImportTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A file of the lines, each ended by `end`.
    QString file(const QString& name, const QList<QByteArray>& lines, const QByteArray& end = "\r\n");
    // Imports the files given through the path entry.
    void run(const std::optional<QString>& retentions, const std::optional<QString>& perceptions);
    // IMPORTA as "IPTNro IPTTipo IPTLinea IPTError", in key order.
    QStringList errorRows();
    // Imports a one-line file of the kind and checks the code of its error
    // row (0: no error row, the line incorporated and the completion
    // message shown); what the case recorded or added is removed afterwards.
    void checkRetention(const Ret& r, int expected);
    void checkPerception(const Per& p, int expected);
    std::vector<zq::Value> declaration() const;

    StandIn* errors = nullptr;  // WERRORES
};

}  // namespace imptest
