#pragma once
// Sample reference files of the revenue office, made up for the demo data
// and the tests: due dates, withholding agents, interest-rate brackets and
// the activity nomenclature (activities, rubros, subrubros), each in the
// office's delimited format, Windows-1252 text with CR LF line ends. The
// files are made the same way on every run, so the copies kept under
// assets/samples can be checked against them.
//
//   for (const auto& f : samples::all()) write(folder + f.name, f.bytes);
//   QByteArray big = samples::agents(100000);   // for benchmarks

#include <QByteArray>
#include <QString>
#include <vector>

namespace samples {

struct File {
    QString name;      // file name, with the extension the import offers
    QByteArray bytes;  // contents, Windows-1252, CR LF
};

// Periods of the due-date file: every year a demo declaration (2016, its
// December due in 2017) or the walk through the program (up to 2027) uses.
constexpr int kFirstYear = 2016;
constexpr int kLastYear = 2027;
// Agents made up for the sample agents file, which also holds the banks.
constexpr int kAgents = 320;
constexpr int kBanks = 13;

// Due dates: category, last CUIT digit, period YYYYMM, due date YYYYMMDD
// for the three categories, the ten digits and every month of the years.
QByteArray dueDates(int firstYear = kFirstYear, int lastYear = kLastYear);
// Withholding agents: code, CUIT, group, start date, end date, name.
QByteArray agents(int count = kAgents);
// The banks of the bank accounts' CBUs under their agent codes ("AR-001" to
// "AR-014"), group AR; the sample agents file ends with them.
QByteArray banks();
// Interest-rate brackets 1 to 6, the last one open-ended.
QByteArray interestRates();
// The activity nomenclature: rubros, subrubros and activities.
QByteArray rubros();
QByteArray subrubros();
QByteArray activities();

// The six files under their names.
std::vector<File> all();
// Writes `bytes` to `path` (through a temporary file). False, with the
// reason in `error`, when it could not be written.
bool writeFile(const QString& path, const QByteArray& bytes, QString* error);

}  // namespace samples
