// The sample reference files kept under assets/samples: they are what the
// generator makes, and each record follows the layout its import reads
// (field count, widths, record length, encoding, line ends) with the
// values the rest of the program relies on (valid dates and CUITs, keys
// that are unique, rubros and subrubros that exist).

#include "tools/demo/samples.h"

#include "runtime/delimited/delimitedreader.h"
#include "subrecords/banks.h"
#include "tests/support/testdb.h"

#include <QDate>
#include <QFile>
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace {

// An unreadable or missing file yields an empty array. The generator comparison then fails, and
// the layout test's non-empty assertion stops at it.
QByteArray committed(const QString& name) {
    QFile f(QStringLiteral(NORVEK_SOURCE_DIR "/assets/samples/") + name);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

QString path(const char* file) { return QStringLiteral(NORVEK_SOURCE_DIR "/assets/samples/") + QString::fromLatin1(file); }

// Every record of a file as the imports read it: through the program's
// delimited reader, each field as text.
std::vector<QStringList> records(const QString& file, char delimiter) {
    std::vector<QStringList> out;
    zq::DelimitedReader reader;
    // Opened with a delimiter and the double-quote character, but with no record length limit,
    // unlike the layout test.
    EXPECT_EQ(reader.open(file, {delimiter, '"'}), zq::DelimitedReader::Opened) << file.toStdString();
    while (reader.next() == zq::DelimitedReader::Record) {
        QStringList fields;
        while (reader.hasField()) {
            QString text;
            reader.text(text);
            fields << text;
        }
        out.push_back(fields);
    }
    // Checked after the loop, to tell a read error from the normal end of the records.
    EXPECT_FALSE(reader.failed()) << file.toStdString();
    return out;
}

struct Layout {
    const char* file;
    char delimiter;
    // The longest allowed line, not counting its CR LF.
    int maxRecordLength;
    // Per field: 0 a number, n > 0 a text of at most n characters.
    std::vector<int> fields;
};

// For example, VENCIMIENTOS.TXT has four numeric fields per comma-separated line of at most 25
// characters, while RUBROS.TXT has three ;-separated text fields of up to 2, 212 and 206
// characters.
const Layout kLayouts[] = {
    {"VENCIMIENTOS.TXT", ',', 25, {0, 0, 0, 0}},
    {"AGENTES.DAT", ',', 200, {10, 0, 2, 8, 8, 44}},
    {"TASAS.TXT", ',', 200, {0, 0, 0, 0, 0, 0, 1, 0, 0, 1}},
    {"NOMENCLADOR.TXT", ';', 1288, {0, 254, 0, 0, 0, 0, 0, 254, 0, 0, 0, 0, 1, 2, 0, 0}},
    {"RUBROS.TXT", ';', 421, {2, 212, 206}},
    {"SUBRUBROS.TXT", ';', 200, {2, 0, 180}},
};

// Anything other than eight digits forming a real date, such as "0", gives an invalid QDate.
QDate date8(const QString& s) { return QDate::fromString(s, QStringLiteral("yyyyMMdd")); }

bool validCuit(const QString& s) {
    if (s.size() != 11) return false;
    // The first ten digits are weighted, and 11 minus the sum modulo 11 must equal the last digit.
    // A result of 11 stands for 0, and a result of 10 is never valid. For 20100000076: 2·5 + 1·3 +
    // 7·2 = 27, 27 % 11 = 5, 11 - 5 = 6, which matches the last digit.
    static const int weights[] = {5, 4, 3, 2, 7, 6, 5, 4, 3, 2};
    int sum = 0;
    for (int i = 0; i < 10; ++i) sum += s[i].digitValue() * weights[i];
    int check = 11 - sum % 11;
    if (check == 11) check = 0;
    return check < 10 && check == s[10].digitValue();
}

}  // namespace

TEST(Samples, CommittedFilesAreWhatTheGeneratorMakes) {
    for (const auto& f : samples::all())
        EXPECT_TRUE(committed(f.name) == f.bytes)
            << f.name.toStdString() << " differs from the generator's output: run make_samples assets/samples";
}

TEST(Samples, EveryRecordFollowsItsLayout) {
    for (const Layout& layout : kLayouts) {
        SCOPED_TRACE(layout.file);
        const QByteArray bytes = committed(QString::fromLatin1(layout.file));
        ASSERT_FALSE(bytes.isEmpty());
        EXPECT_TRUE(bytes.endsWith("\r\n"));
        // The two counts are equal only if no line ends in a bare LF.
        EXPECT_EQ(bytes.count("\r\n"), bytes.count('\n')) << "every line ends with CR LF";
        for (char c : bytes) {
            const uchar u = uchar(c);
            // Only printable bytes, CR and LF may appear.
            ASSERT_TRUE(u >= 0x20 || c == '\r' || c == '\n') << "control character " << int(u);
            // Bytes 0x80 to 0x9F are control codes in Latin-1, so the files are expected to hold
            // Latin-1 text.
            ASSERT_FALSE(u >= 0x80 && u < 0xA0) << "byte " << int(u) << " (not a Latin-1 letter)";
        }
        // After the final CR LF the split yields an empty last piece, whose length 0 passes.
        for (const QByteArray& raw : bytes.split('\n'))
            EXPECT_LE(raw.size() - (raw.endsWith('\r') ? 1 : 0), layout.maxRecordLength) << raw.toStdString();

        zq::DelimitedReader reader;
        // Unlike records(), the reader is given the layout's maximum record length.
        ASSERT_EQ(reader.open(path(layout.file), {layout.delimiter, '"', layout.maxRecordLength}), zq::DelimitedReader::Opened);
        int records = 0;
        while (reader.next() == zq::DelimitedReader::Record) {
            ++records;
            const std::string where = "line " + std::to_string(reader.lineNumber());
            for (size_t i = 0; i < layout.fields.size(); ++i) {
                ASSERT_TRUE(reader.hasField()) << where << ": " << layout.fields.size() << " fields expected";
                if (layout.fields[i] == 0) {
                    double value = 0;
                    EXPECT_EQ(reader.number(value), zq::DelimitedReader::FieldOk) << where << " field " << i + 1;
                } else {
                    QString text;
                    EXPECT_EQ(reader.text(text), zq::DelimitedReader::FieldOk) << where << " field " << i + 1;
                    EXPECT_LE(text.size(), layout.fields[i]) << where << " field " << i + 1;
                    // Text fields must carry no padding blanks at either end.
                    EXPECT_EQ(text, text.trimmed()) << where << " field " << i + 1;
                }
            }
            EXPECT_FALSE(reader.hasField()) << where << ": more fields than the layout";
        }
        EXPECT_FALSE(reader.failed());
        // One record per line: no record may span lines, and no line may be skipped.
        EXPECT_EQ(records, int(bytes.count('\n')));
    }
}

TEST(Samples, DueDatesCoverEveryCategoryDigitAndMonthWithWorkingDays) {
    const auto recs = records(path("VENCIMIENTOS.TXT"), ',');
    std::set<std::tuple<int, int, int>> keys;
    for (const QStringList& r : recs) {
        const int cat = r[0].toInt(), digit = r[1].toInt(), period = r[2].toInt();
        const QDate due = date8(r[3]);
        SCOPED_TRACE(r[2].toStdString() + " " + r[3].toStdString());
        EXPECT_TRUE(cat >= 1 && cat <= 3);
        EXPECT_TRUE(digit >= 0 && digit <= 9);
        ASSERT_TRUE(due.isValid());
        // The last day of the period's month: period 202403 gives 2024-03-01, plus one month minus
        // one day, which is 2024-03-31.
        const QDate periodEnd = QDate(period / 100, period % 100, 1).addMonths(1).addDays(-1);
        EXPECT_GT(due, periodEnd);
        EXPECT_LE(periodEnd.daysTo(due), 45);
        // Qt numbers Monday 1 to Sunday 7, so below 6 means Monday to Friday.
        EXPECT_LT(due.dayOfWeek(), 6);
        EXPECT_TRUE(keys.insert({cat, digit, period}).second) << "key given twice";
    }
    const int years = samples::kLastYear - samples::kFirstYear + 1;
    // Every category 1 to 3, digit 0 to 9 and month of each sample year must be present, exactly
    // once, since duplicates fail above.
    EXPECT_EQ(keys.size(), size_t(3 * 10 * 12 * years));
}

TEST(Samples, AgentsHaveUniqueCodesValidCuitsAndDatesOfTheThreeGroups) {
    const auto recs = records(path("AGENTES.DAT"), ',');
    EXPECT_EQ(recs.size(), size_t(samples::kAgents + samples::kBanks));
    std::set<QString> codes, names;
    std::map<QString, int> groups;
    int ended = 0, withComma = 0, withEnye = 0;
    for (const QStringList& r : recs) {
        SCOPED_TRACE(r[0].toStdString());
        EXPECT_TRUE(codes.insert(r[0]).second);
        EXPECT_TRUE(names.insert(r[5]).second);
        EXPECT_TRUE(validCuit(r[1])) << r[1].toStdString();
        ++groups[r[2]];
        const QDate start = date8(r[3]);
        EXPECT_TRUE(start.isValid());
        // An empty fifth field means the agent has no end date.
        if (!r[4].isEmpty()) {
            ++ended;
            EXPECT_GT(date8(r[4]), start);
        }
        withComma += r[5].contains(u',');
        // 0xD1 is Ñ in Latin-1.
        withEnye += r[5].contains(QChar(0xD1));
    }
    EXPECT_EQ(groups.size(), 3u);
    for (const char* g : {"RB", "PB", "AR"}) EXPECT_GT(groups[QString::fromLatin1(g)], 20) << g;
    EXPECT_GT(ended, 0);
    // Some agents have ended, but fewer than a quarter of all records.
    EXPECT_LT(ended, int(recs.size()) / 4);
    EXPECT_GT(withComma, 0) << "a name with a comma shows the quoting";
    EXPECT_GT(withEnye, 0);
}

// A CBU typed for any bank the bank accounts know finds that bank among the
// sample agents, so that its name shows instead of "No existe Agentes".
TEST(Samples, EveryBankOfACbuIsAnAgentOfTheFinancialGroup) {
    std::map<QString, QString> groupOf;
    for (const QStringList& r : records(path("AGENTES.DAT"), ',')) groupOf[r[0]] = r[2];
    int banks = 0;
    // Each bank code below 1000 that PTRAEBANCO_MOD::Execute reports as found must name an agent
    // of group AR. The number of such codes must equal kBanks.
    for (int16_t code = 0; code < 1000; ++code) {
        int16_t bank = code, found = 0;
        QString agent;
        PTRAEBANCO_MOD::Execute(bank, agent, found);
        if (!found) continue;
        ++banks;
        SCOPED_TRACE(code);
        ASSERT_TRUE(groupOf.count(agent)) << agent.toStdString();
        EXPECT_EQ(groupOf[agent], "AR");
    }
    EXPECT_EQ(banks, samples::kBanks);
}

TEST(Samples, LongAgentsFileForBenchmarksKeepsCodesUniqueAndInOrder) {
    zqtest::TempFolder dir;
    QString error;
    // A generated file of 100000 agents, written to a temporary folder instead of the samples.
    ASSERT_TRUE(samples::writeFile(dir.file("AGENTES.DAT"), samples::agents(100000), &error)) << error.toStdString();
    qint64 previous = 0;
    int count = 0;
    for (const QStringList& r : records(dir.file("AGENTES.DAT"), ',')) {
        const qint64 code = r[0].toLongLong();
        // previous starts at 0, so codes must be positive and strictly rising.
        ASSERT_GT(code, previous) << "line " << count + 1;
        ASSERT_LE(r[0].size(), 10);
        ASSERT_LE(r[5].size(), 44);
        previous = code;
        ++count;
    }
    EXPECT_EQ(count, 100000);
}

TEST(Samples, InterestBracketsFollowOneAnotherAndTheLastStaysOpen) {
    const auto recs = records(path("TASAS.TXT"), ',');
    ASSERT_EQ(recs.size(), 6u);
    for (size_t i = 0; i < recs.size(); ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(recs[i][0].toInt(), int(i + 1));
        EXPECT_GT(recs[i][3].toDouble(), 0.0);
        EXPECT_EQ(recs[i][6], "A");
        const QDate first = date8(recs[i][1]);
        ASSERT_TRUE(first.isValid());
        if (i > 0) {
            // Each bracket starts the day after the previous one's last day, leaving no gap or
            // overlap.
            EXPECT_EQ(date8(recs[i - 1][2]).addDays(1), first);
        }
        if (i + 1 < recs.size()) {
            // Only the brackets before the last have a last day to compare with.
            EXPECT_LT(first, date8(recs[i][2]));
        }
    }
    EXPECT_EQ(recs.back()[2], "0") << "the last bracket has no last day";
}

TEST(Samples, NomenclatureRefersOnlyToRubrosAndSubrubrosThatExist) {
    std::set<QString> rubros;
    for (const QStringList& r : records(path("RUBROS.TXT"), ';')) EXPECT_TRUE(rubros.insert(r[0]).second) << r[0].toStdString();
    std::set<std::pair<QString, int>> subrubros;
    for (const QStringList& r : records(path("SUBRUBROS.TXT"), ';')) {
        EXPECT_TRUE(rubros.count(r[0])) << r[0].toStdString();
        EXPECT_GE(r[1].toInt(), 1);
        EXPECT_TRUE(subrubros.insert({r[0], r[1].toInt()}).second);
    }
    // The start-up upgrade adds activities under I 14 and O 8.
    EXPECT_TRUE(subrubros.count({QStringLiteral("I"), 14}) && subrubros.count({QStringLiteral("O"), 8}));

    std::set<int> codes;
    int marked = 0;
    for (const QStringList& r : records(path("NOMENCLADOR.TXT"), ';')) {
        const int code = r[0].toInt();
        SCOPED_TRACE(code);
        EXPECT_TRUE(code >= 1 && code <= 999999);
        EXPECT_TRUE(codes.insert(code).second);
        EXPECT_FALSE(r[1].isEmpty());
        // Fields 14 and 15 hold the rubro and subrubro number. The pair must name a subrubro read
        // from SUBRUBROS.TXT.
        EXPECT_TRUE(subrubros.count({r[13], r[14].toInt()})) << r[13].toStdString() << " " << r[14].toStdString();
        // The fields of indices 2, 8 to 11 and 15 are read as numbers and must lie in [0, 100).
        for (int rateField : {2, 8, 9, 10, 11, 15}) {
            const double rate = r[rateField].toDouble();
            EXPECT_TRUE(rate >= 0 && rate < 100) << "field " << rateField + 1;
        }
        // Field 13 is either A or empty.
        if (r[12] == u"A") {
            ++marked;
        } else {
            EXPECT_TRUE(r[12].isEmpty());
        }
    }
    EXPECT_GT(codes.size(), 300u);
    EXPECT_GT(marked, 0);
    // Codes that the start-up upgrade and the taxpayer and declaration panels look for.
    for (int code : {750000, 551210, 551222, 551223, 551229, 552111, 552112, 552113, 552114, 552115, 552116, 552119, 552120,
                     552290, 602180, 602220, 633120, 642020, 921910, 921911, 921912, 921913, 921914, 921919, 924910, 924920,
                     924992, 924993})
        EXPECT_TRUE(codes.count(code)) << code;
}
