// The sample reference files kept under assets/samples: they are what the
// generator makes, and each record follows the layout its import reads
// (field count, widths, record length, encoding, line ends) with the
// values the rest of the program relies on (valid dates and CUITs, keys
// that are unique, rubros and subrubros that exist).

#include "tools/demo/samples.h"

#include <QDate>
#include <QFile>
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace {

QByteArray committed(const QString& name) {
    QFile f(QStringLiteral(NORVEK_SOURCE_DIR "/assets/samples/") + name);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

// A field as the imports see it: its text (quotes removed, doubled quotes
// made single) and whether it was quoted.
struct Field {
    QString text;
    bool quoted = false;
};
using Record = std::vector<Field>;

// Splits one record (without its line end); Windows-1252 is Latin-1 for
// every byte the samples use, which the encoding test checks.
Record split(const QByteArray& line, char delimiter) {
    Record out;
    Field f;
    bool inQuotes = false, started = false;
    for (int i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (inQuotes) {
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                f.text += u'"';
                ++i;
            } else if (c == '"') {
                inQuotes = false;
            } else {
                f.text += QChar(uchar(c));
            }
        } else if (c == delimiter) {
            out.push_back(f);
            f = {};
            started = false;
        } else if (c == '"' && !started) {
            inQuotes = f.quoted = started = true;
        } else {
            f.text += QChar(uchar(c));
            started = true;
        }
    }
    out.push_back(f);
    return out;
}

struct Layout {
    const char* file;
    char delimiter;
    int maxRecordLength;
    // Per field: 0 a number, n > 0 a text of at most n characters.
    std::vector<int> fields;
};

const Layout kLayouts[] = {
    {"VENCIMIENTOS.TXT", ',', 25, {0, 0, 0, 0}},
    {"AGENTES.DAT", ',', 200, {10, 0, 2, 8, 8, 44}},
    {"TASAS.TXT", ',', 200, {0, 0, 0, 0, 0, 0, 1, 0, 0, 1}},
    {"NOMENCLADOR.TXT", ';', 1288, {0, 254, 0, 0, 0, 0, 0, 254, 0, 0, 0, 0, 1, 2, 0, 0}},
    {"RUBROS.TXT", ';', 421, {2, 212, 206}},
    {"SUBRUBROS.TXT", ';', 200, {2, 0, 180}},
};

std::vector<Record> records(const char* file, char delimiter) {
    std::vector<Record> out;
    const QByteArray bytes = committed(QString::fromLatin1(file));
    for (const QByteArray& line : bytes.split('\n'))
        if (!line.isEmpty()) out.push_back(split(line.chopped(line.endsWith('\r') ? 1 : 0), delimiter));
    return out;
}

QDate date8(const QString& s) { return QDate::fromString(s, QStringLiteral("yyyyMMdd")); }

bool validCuit(const QString& s) {
    if (s.size() != 11) return false;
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
        EXPECT_EQ(bytes.count("\r\n"), bytes.count('\n')) << "every line ends with CR LF";
        for (char c : bytes) {
            const uchar u = uchar(c);
            ASSERT_TRUE(u >= 0x20 || c == '\r' || c == '\n') << "control character " << int(u);
            ASSERT_FALSE(u >= 0x80 && u < 0xA0) << "byte " << int(u) << " (not a Latin-1 letter)";
        }
        int line = 0;
        for (const QByteArray& raw : bytes.split('\n')) {
            if (raw.isEmpty()) continue;
            ++line;
            const QByteArray rec = raw.chopped(1);
            EXPECT_LE(rec.size(), layout.maxRecordLength) << "line " << line;
            const Record r = split(rec, layout.delimiter);
            ASSERT_EQ(r.size(), layout.fields.size()) << "line " << line << ": " << rec.toStdString();
            for (size_t i = 0; i < r.size(); ++i) {
                const int width = layout.fields[i];
                if (width == 0) {
                    bool ok = false;
                    r[i].text.toDouble(&ok);
                    EXPECT_TRUE(ok && !r[i].quoted) << "line " << line << " field " << i + 1 << ": \"" << r[i].text.toStdString()
                                                    << "\" is not a plain number";
                } else {
                    EXPECT_TRUE(r[i].quoted) << "line " << line << " field " << i + 1;
                    EXPECT_LE(r[i].text.size(), width) << "line " << line << " field " << i + 1;
                    EXPECT_EQ(r[i].text, r[i].text.trimmed()) << "line " << line << " field " << i + 1;
                }
            }
        }
    }
}

TEST(Samples, DueDatesCoverEveryCategoryDigitAndMonthWithWorkingDays) {
    const auto recs = records("VENCIMIENTOS.TXT", ',');
    std::set<std::tuple<int, int, int>> keys;
    for (const Record& r : recs) {
        const int cat = r[0].text.toInt(), digit = r[1].text.toInt(), period = r[2].text.toInt();
        const QDate due = date8(r[3].text);
        SCOPED_TRACE(r[2].text.toStdString() + " " + r[3].text.toStdString());
        EXPECT_TRUE(cat >= 1 && cat <= 3);
        EXPECT_TRUE(digit >= 0 && digit <= 9);
        ASSERT_TRUE(due.isValid());
        const QDate periodEnd = QDate(period / 100, period % 100, 1).addMonths(1).addDays(-1);
        EXPECT_GT(due, periodEnd);
        EXPECT_LE(periodEnd.daysTo(due), 45);
        EXPECT_LT(due.dayOfWeek(), 6);
        EXPECT_TRUE(keys.insert({cat, digit, period}).second) << "key given twice";
    }
    const int years = samples::kLastYear - samples::kFirstYear + 1;
    EXPECT_EQ(keys.size(), size_t(3 * 10 * 12 * years));
}

TEST(Samples, AgentsHaveUniqueCodesValidCuitsAndDatesOfTheThreeGroups) {
    const auto recs = records("AGENTES.DAT", ',');
    EXPECT_EQ(recs.size(), size_t(samples::kAgents));
    std::set<QString> codes, names;
    std::map<QString, int> groups;
    int ended = 0, withComma = 0, withEnye = 0;
    for (const Record& r : recs) {
        SCOPED_TRACE(r[0].text.toStdString());
        EXPECT_TRUE(codes.insert(r[0].text).second);
        EXPECT_TRUE(names.insert(r[5].text).second);
        EXPECT_TRUE(validCuit(r[1].text)) << r[1].text.toStdString();
        ++groups[r[2].text];
        const QDate start = date8(r[3].text);
        EXPECT_TRUE(start.isValid());
        if (!r[4].text.isEmpty()) {
            ++ended;
            EXPECT_GT(date8(r[4].text), start);
        }
        withComma += r[5].text.contains(u',');
        withEnye += r[5].text.contains(QChar(0xD1));
    }
    EXPECT_EQ(groups.size(), 3u);
    for (const char* g : {"RB", "PB", "AR"}) EXPECT_GT(groups[QString::fromLatin1(g)], 20) << g;
    EXPECT_GT(ended, 0);
    EXPECT_LT(ended, int(recs.size()) / 4);
    EXPECT_GT(withComma, 0) << "a name with a comma shows the quoting";
    EXPECT_GT(withEnye, 0);
}

TEST(Samples, LongAgentsFileForBenchmarksKeepsCodesUniqueAndInOrder) {
    const QByteArray big = samples::agents(100000);
    qint64 previous = 0;
    int count = 0;
    for (const QByteArray& line : big.split('\n')) {
        if (line.isEmpty()) continue;
        const Record r = split(line.chopped(1), ',');
        const qint64 code = r[0].text.toLongLong();
        ASSERT_GT(code, previous) << "line " << count + 1;
        ASSERT_LE(r[0].text.size(), 10);
        ASSERT_LE(r[5].text.size(), 44);
        previous = code;
        ++count;
    }
    EXPECT_EQ(count, 100000);
}

TEST(Samples, InterestBracketsFollowOneAnotherAndTheLastStaysOpen) {
    const auto recs = records("TASAS.TXT", ',');
    ASSERT_EQ(recs.size(), 6u);
    for (size_t i = 0; i < recs.size(); ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(recs[i][0].text.toInt(), int(i + 1));
        EXPECT_GT(recs[i][3].text.toDouble(), 0.0);
        EXPECT_EQ(recs[i][6].text, "A");
        const QDate first = date8(recs[i][1].text);
        ASSERT_TRUE(first.isValid());
        if (i > 0) {
            EXPECT_EQ(date8(recs[i - 1][2].text).addDays(1), first);
        }
        if (i + 1 < recs.size()) {
            EXPECT_LT(first, date8(recs[i][2].text));
        }
    }
    EXPECT_EQ(recs.back()[2].text, "0") << "the last bracket has no last day";
}

TEST(Samples, NomenclatureRefersOnlyToRubrosAndSubrubrosThatExist) {
    std::set<QString> rubros;
    for (const Record& r : records("RUBROS.TXT", ';')) EXPECT_TRUE(rubros.insert(r[0].text).second) << r[0].text.toStdString();
    std::set<std::pair<QString, int>> subrubros;
    for (const Record& r : records("SUBRUBROS.TXT", ';')) {
        EXPECT_TRUE(rubros.count(r[0].text)) << r[0].text.toStdString();
        EXPECT_GE(r[1].text.toInt(), 1);
        EXPECT_TRUE(subrubros.insert({r[0].text, r[1].text.toInt()}).second);
    }
    // The start-up upgrade adds activities under I 14 and O 8.
    EXPECT_TRUE(subrubros.count({QStringLiteral("I"), 14}) && subrubros.count({QStringLiteral("O"), 8}));

    std::set<int> codes;
    int marked = 0;
    for (const Record& r : records("NOMENCLADOR.TXT", ';')) {
        const int code = r[0].text.toInt();
        SCOPED_TRACE(code);
        EXPECT_TRUE(code >= 1 && code <= 999999);
        EXPECT_TRUE(codes.insert(code).second);
        EXPECT_FALSE(r[1].text.isEmpty());
        EXPECT_TRUE(subrubros.count({r[13].text, r[14].text.toInt()})) << r[13].text.toStdString() << " " << r[14].text.toStdString();
        for (int rateField : {2, 8, 9, 10, 11, 15}) {
            const double rate = r[rateField].text.toDouble();
            EXPECT_TRUE(rate >= 0 && rate < 100) << "field " << rateField + 1;
        }
        if (r[12].text == u"A") {
            ++marked;
        } else {
            EXPECT_TRUE(r[12].text.isEmpty());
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
