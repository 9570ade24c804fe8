// The activation of the staged due dates and agents, and the office's date
// and period forms it reads.

#include "reference/activation.h"
#include "reference/imports.h"
#include "reference/officedates.h"
#include "runtime/forms/batchrun.h"
#include "runtime/data/recordaccess.h"
#include "runtime/format/format.h"
#include "runtime/forms/appcontext.h"
#include "runtime/ui/uiservices.h"
#include "tests/reference/imports_fixture.h"
#include "tools/demo/samples.h"

#include <QDate>

using namespace imptest;

namespace {

const QString kLiveDueDates =
    QStringLiteral("SELECT FecCat, FecDig, FecPAno, FecPMes, FecVen FROM FECVENCI ORDER BY FecCat, FecDig, FecPAno, FecPMes");
const QString kLiveAgents =
    QStringLiteral("SELECT AGAgente, AGCuit, AGGrupo, AGFecIni, AGFecFin, AGNombre FROM AGENTES ORDER BY AGAgente");

TEST(OfficeDates, DatesAndPeriodsOfTheOfficesFiles) {
    struct DateCase {
        double number;
        QString expected;  // dd/mm/yyyy; empty for the empty date
    } dates[] = {
        {20240215, "15/02/2024"}, {19910401, "01/04/1991"}, {20240229, "29/02/2024"},
        {20240230, ""},           {20241301, ""},           {0, ""},
    };
    for (const auto& c : dates) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(zqdtfun_mod::FormatDate(reference::officeDate(c.number), "dd/mm/yyyy"), c.expected);
        EXPECT_EQ(zqdtfun_mod::FormatDate(reference::officeDate(QString::number(qint64(c.number))), "dd/mm/yyyy"),
                  c.expected);
    }
    EXPECT_TRUE(reference::officeDate(QString()).isEmpty());
    EXPECT_TRUE(reference::officeDate(QStringLiteral("        ")).isEmpty());
    // Every eight-digit text gives what the date reader makes of DD/MM/YYYY.
    for (int year : {1000, 1899, 1900, 2000, 2023, 2024, 2100, 9999})
        for (int month = 0; month <= 13; ++month)
            for (int day = 0; day <= 32; ++day) {
                QString text = QStringLiteral("%1%2%3").arg(year, 4, 10, QChar(u'0')).arg(month, 2, 10, QChar(u'0')).arg(day, 2, 10, QChar(u'0'));
                bool error = false;
                zq::Date read = zq_stdfu_mod::TextToDate(text.mid(6, 2) + u'/' + text.mid(4, 2) + u'/' + text.left(4),
                                                         QStringLiteral("dd/mm/yy"), error);
                ASSERT_EQ(reference::officeDate(text), read) << text.toStdString();
                // The stored bytes read straight give the same date where
                // they are a valid one (the rest is left to the reader).
                std::optional<zq::Date> fast = reference::plainOfficeDate(text.toStdString());
                ASSERT_EQ(fast.has_value(), !read.isEmpty()) << text.toStdString();
                if (fast) {
                    ASSERT_EQ(*fast, read) << text.toStdString();
                }
            }
    EXPECT_TRUE(reference::officeDate(QStringLiteral("2024")).isEmpty());
    // The byte reader answers blanks and eight ASCII digits of a valid date
    // from the year 1000 on, and leaves every other text to the date reader.
    struct TextCase {
        const char* utf8;
        bool answered;
    } texts[] = {{"", true},          {"        ", true},  {"   ", true},       {"2024", false},
                 {"09991231", false}, {"2024013a", false}, {"2024-1-3", false}, {"20240131 ", false},
                 {"2024013\xc3\xa9", false} /* é: 9 bytes, 8 characters */, {"\xef\xbc\x92\xef\xbc\x90\xef\xbc\x92\xef\xbc\x94", false}};
    for (const auto& t : texts) {
        SCOPED_TRACE(t.utf8);
        std::optional<zq::Date> fast = reference::plainOfficeDate(t.utf8);
        EXPECT_EQ(fast.has_value(), t.answered);
        if (fast) {
            EXPECT_EQ(*fast, reference::officeDate(QString::fromUtf8(t.utf8)));
        }
    }

    struct PeriodCase {
        int32_t period;
        int16_t year, month;
    } periods[] = {{202103, 2021, 3}, {199912, 1999, 12}, {0, 0, 0}, {12, 0, 12}};
    for (const auto& c : periods) {
        SCOPED_TRACE(c.period);
        int16_t year = -1, month = -1;
        reference::splitPeriod(c.period, year, month);
        EXPECT_EQ(year, c.year);
        EXPECT_EQ(month, c.month);
    }
}

TEST_F(ImportsTest, DueDatesReplaceTheLiveTable) {
    addDueDate(1, 1, 2020, 1, ymd(2020, 2, 15));  // gone afterwards
    addStagedDueDate(1, 0, 202403, 20240415);
    addStagedDueDate(2, 9, 202412, 20250110);
    addStagedDueDate(3, 5, 0, 20240101);  // a period 0 is written as it is
    ui.expectMessage("Vencimientos Actualizados");
    PACTVENCIM_MOD::Execute();
    EXPECT_EQ(ui.messages().back().icon, zq::MsgIcon::Information);
    EXPECT_EQ(rows(kLiveDueDates),
              QStringList({"1|0|2024|3|15/04/2024", "2|9|2024|12|10/01/2025", "3|5|0|0|01/01/2024"}));
    EXPECT_EQ(rowCount("FECAUX"), 3);  // the staging table is only read
}

TEST_F(ImportsTest, RefusedStagedDueDatesLeaveTheLiveTableAlone) {
    struct Staged {
        int16_t category, digit;
        int32_t period, due;
    };
    struct Case {
        const char* what;
        std::vector<Staged> staged;
        QString message;
    } cases[] = {
        {"no rows", {}, "Archivo sin Datos.No se actualiza vencimientos"},
        {"second row of category 0", {{1, 1, 202401, 20240215}, {0, 2, 202401, 20240215}},
         "Registro vacío. NO importa vencimientos"},
        {"30 February", {{1, 1, 202401, 20240230}}, "Fecha Vencimiento vacia. NO importa vencimientos"},
        {"category 0 and an invalid date", {{0, 1, 202401, 0}}, "Registro vacío. NO importa vencimientos"},
    };
    addDueDate(1, 1, 2020, 1, ymd(2020, 2, 15));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        db().deleteAll(u"FECAUX");
        for (const Staged& s : c.staged) addStagedDueDate(s.category, s.digit, s.period, s.due);
        auto r = reference::activateDueDates();
        EXPECT_FALSE(r.replaced);
        EXPECT_EQ(r.message, c.message);
        EXPECT_EQ(rows(kLiveDueDates), QStringList({"1|1|2020|1|15/02/2020"}));
    }
}

TEST_F(ImportsTest, OfTwoStagedDueDatesOfOnePeriodTheFirstStays) {
    // 202103 and 2021030 both stand for March 2021 once written in six characters.
    int16_t year = 0, month = 0;
    reference::splitPeriod(2021030, year, month);
    ASSERT_EQ(year, 2021);
    ASSERT_EQ(month, 3);
    addStagedDueDate(1, 4, 202103, 20210415);
    addStagedDueDate(1, 4, 2021030, 20210420);
    auto r = reference::activateDueDates();
    EXPECT_TRUE(r.replaced);
    EXPECT_EQ(r.rows, 1);
    EXPECT_EQ(rows(kLiveDueDates), QStringList({"1|4|2021|3|15/04/2021"}));
}

TEST_F(ImportsTest, AgentsReplaceTheLiveTableAndTheLatestStartOfAnAgentWins) {
    addAgent("VIEJO", 20111111112, "RB", "SE VA");
    addStagedAgent("A1", 20111111112, "RB", "20240101", "", "SIN FIN");
    addStagedAgent("A2", 20222222223, "PB", "20230101", "20231231", "ANTERIOR");
    addStagedAgent("A2", 20333333334, "AR", "20240101", "2024XX31", "POSTERIOR");  // an unreadable end date
    addStagedAgent("A2 ", 20444444445, "RB", "20220101", "", "BLANCO AL FINAL");
    ui.expectMessage("Tabla Actualizada");
    PACTAGENTE_MOD::Execute();
    // "A2 " comes after both rows of "A2" and is the same agent once its
    // trailing blank is removed: its values are the last written.
    EXPECT_EQ(rows(kLiveAgents), QStringList({
                                     "A1|20111111112|RB|01/01/2024||SIN FIN",
                                     "A2|20444444445|RB|01/01/2022||BLANCO AL FINAL",
                                 }));
    EXPECT_EQ(rowCount("AGEAUX"), 4);
}

// A file of thousands of agents goes live in several steps: the rule holds
// for agents whose rows fall on both sides of a step, for an agent with
// more rows than a step takes, and for codes that differ only in letter case.
TEST_F(ImportsTest, TheLatestStartOfEveryAgentWinsAcrossABigFile) {
    addAgent("VIEJO", 20111111112, "RB", "SE VA");
    QStringList lines;
    constexpr int kAgents = 2500, kBigRows = 4500;
    // Each agent's later row comes first in the file: the index order decides.
    for (int i = 0; i < kAgents; ++i) {
        lines << QStringLiteral("\"C%1\",20222222223,\"PB\",\"20240101\",\"\",\"NUEVO %1\"").arg(i, 5, 10, QChar(u'0'));
        lines << QStringLiteral("\"C%1\",20111111112,\"RB\",\"20200101\",\"20231231\",\"VIEJO %1\"").arg(i, 5, 10, QChar(u'0'));
    }
    const QDate first(2000, 1, 1);
    for (int k = 0; k < kBigRows; ++k)
        lines << QStringLiteral("\"BIG\",%1,\"AR\",\"%2\",\"\",\"GRANDE %3\"")
                     .arg(20000000000LL + k)
                     .arg(first.addDays(k).toString(u"yyyyMMdd"))
                     .arg(k);
    lines << QStringLiteral("\"mix1\",20333333334,\"RB\",\"20200101\",\"\",\"MINUSCULAS\"");
    lines << QStringLiteral("\"MIX1\",20444444445,\"PB\",\"20210101\",\"\",\"MAYUSCULAS\"");
    auto imported = reference::importReferenceFile(reference::ReferenceFile::Agents, writeFile("AGENTES.DAT", lines));
    ASSERT_EQ(imported.written, lines.size());
    auto r = reference::activateAgents();
    EXPECT_TRUE(r.replaced);
    EXPECT_EQ(r.rows, kAgents + 2);
    EXPECT_EQ(rowCount("AGENTES"), kAgents + 2);
    EXPECT_EQ(rows("SELECT count(*) FROM AGENTES WHERE AGAgente LIKE 'C%' AND AGNombre = 'NUEVO ' || substr(AGAgente, 2) "
                   "AND AGGrupo = 'PB' AND AGCuit = 202222222230000 AND AGFecFin < -600000"),
              QStringList({QString::number(kAgents)}));
    EXPECT_EQ(rows("SELECT AGAgente, AGCuit, AGGrupo, AGNombre FROM AGENTES WHERE AGAgente NOT LIKE 'C%' ORDER BY AGAgente"),
              QStringList({QStringLiteral("BIG|%1|AR|GRANDE %2").arg(20000000000LL + kBigRows - 1).arg(kBigRows - 1),
                           "mix1|20444444445|PB|MAYUSCULAS"}));
}

// A code with a trailing blank far into a big file, after tens of
// thousands of others: it is still found, and the agent whose code differs
// from it only by that blank stays one agent.
TEST_F(ImportsTest, ATrailingBlankFarIntoABigFileStillMakesOneAgent) {
    QStringList lines;
    constexpr int kAgents = 20000;
    for (int i = 0; i < kAgents; ++i)
        lines << QStringLiteral("\"C%1\",20222222223,\"PB\",\"20240101\",\"\",\"AGENTE %1\"").arg(i, 5, 10, QChar(u'0'));
    lines << QStringLiteral("\"Z1\",20333333334,\"RB\",\"20200101\",\"\",\"SIN BLANCO\"");
    lines << QStringLiteral("\"Z1 \",20444444445,\"PB\",\"20210101\",\"\",\"CON BLANCO\"");
    auto imported = reference::importReferenceFile(reference::ReferenceFile::Agents, writeFile("AGENTES.DAT", lines));
    ASSERT_EQ(imported.written, lines.size());
    ASSERT_EQ(rows("SELECT count(*) FROM AGEAUX WHERE substr(AXAgente, -1) = ' '"), QStringList({"1"}));
    auto r = reference::activateAgents();
    EXPECT_TRUE(r.replaced);
    EXPECT_EQ(r.rows, kAgents + 1);
    EXPECT_EQ(rowCount("AGENTES"), kAgents + 1);
    EXPECT_EQ(rows("SELECT count(*) FROM AGENTES WHERE rtrim(AGAgente) = 'Z1'"), QStringList({"1"}));
}

TEST_F(ImportsTest, AnEmptyAgentsFileDoesNotEmptyTheLiveTable) {
    addAgent("A1", 20111111112, "RB", "QUEDA");
    // A file whose every record is unusable stages nothing either.
    auto imported = reference::importReferenceFile(reference::ReferenceFile::Agents,
                                                   writeFile("AGENTES.DAT", {"\"A9\",no,\"RB\"", ",,,,,"}));
    EXPECT_EQ(imported.outFlag, 0);
    ui.expectMessage("Archivo sin Datos.No se actualiza agentes");
    PACTAGENTE_MOD::Execute();
    EXPECT_EQ(rows("SELECT AGAgente, AGNombre FROM AGENTES"), QStringList({"A1|QUEDA"}));
}

// The activation lets the event loop run; what happens meanwhile must not
// leave the live table half replaced.
TEST_F(ImportsTest, EndingTheProgramDuringTheActivationKeepsTheOldAgents) {
    for (int i = 0; i < 50; ++i) addAgent(QStringLiteral("OLD%1").arg(i), 20111111112, "RB", "ANTERIOR");
    for (int i = 0; i < 200; ++i)
        addStagedAgent(QStringLiteral("NEW%1").arg(i), 20222222223, "PB", "20240101", "", "NUEVO");
    ui.setTickStep(4);  // a turn of the event loop every few rows
    int turns = 0;
    bool busyMeanwhile = false, secondRefused = false;
    std::function<void()> watch = [&] {
        ++turns;
        busyMeanwhile = zq::batchRunning();
        if (turns == 30) {
            // Another update asked for meanwhile does nothing.
            secondRefused = reference::importReferenceFile(reference::ReferenceFile::Agents, QString()).outFlag == 1;
            zq::endProgram(0);
        } else {
            zqtest::later(watch);
        }
    };
    zqtest::later(watch);
    auto r = reference::activateAgents();
    EXPECT_GE(turns, 30);
    EXPECT_TRUE(busyMeanwhile);
    EXPECT_TRUE(secondRefused);
    EXPECT_FALSE(r.replaced);
    EXPECT_FALSE(zq::batchRunning());
    EXPECT_EQ(rowCount("AGENTES"), 50);
    EXPECT_EQ(rows("SELECT count(*) FROM AGENTES WHERE AGNombre = 'ANTERIOR'"), QStringList({"50"}));
    EXPECT_EQ(rowCount("AGEAUX"), 200);
}

TEST_F(ImportsTest, ClosingTheDatabaseDuringTheActivationKeepsTheOldDueDates) {
    for (int m = 1; m <= 12; ++m) addDueDate(1, 1, 2020, int16_t(m), ymd(2020, m, 15));
    for (int d = 0; d < 10; ++d)
        for (int m = 1; m <= 12; ++m) addStagedDueDate(2, int16_t(d), 202400 + m, 20240000 + m * 100 + 20);
    ui.setTickStep(4);
    int turns = 0;
    std::function<void()> watch = [&] {
        if (++turns == 40) zq::app().db.close();
        else zqtest::later(watch);
    };
    zqtest::later(watch);
    auto r = reference::activateDueDates();
    EXPECT_EQ(turns, 40);
    EXPECT_FALSE(r.replaced);
    zq::app().db = zq::Database::open(dbPath());
    EXPECT_EQ(rowCount("FECVENCI"), 12);
    EXPECT_EQ(rows("SELECT DISTINCT FecCat, FecPAno FROM FECVENCI"), QStringList({"1|2020"}));
}

TEST_F(ImportsTest, ARowHeldByAnotherUserIsWaitedForBeforeItIsReplaced) {
    addDueDate(1, 1, 2020, 1, ymd(2020, 2, 15));
    addStagedDueDate(1, 1, 202401, 20240215);
    zq::Database other = zq::Database::open(dbPath());
    zq::TableRecordset held = other.openTable(u"FECVENCI");
    held.moveFirst();
    held.edit();
    bool released = false;
    zqtest::later([&] {
        held.cancelUpdate();
        released = true;
    });
    auto r = reference::activateDueDates();
    EXPECT_TRUE(released);  // the activation waited for the other user
    EXPECT_TRUE(r.replaced);
    EXPECT_EQ(rows(kLiveDueDates), QStringList({"1|1|2024|1|15/02/2024"}));
}

TEST_F(ImportsTest, ImportThenActivateFromTheProceduresThePanelsRun) {
    addAgent("VIEJO", 20111111112, "RB", "SE VA");
    QString path = writeFile("AGENTES.DAT", {
        R"("102718",30372479333,"RB","20241021","20260110","INDUSTRIAS SANTA INÉS Y CÍA. S.A.")",
        R"("105135",33964438450,"RB","20110617","","HORMIGONERA DEL NORTE S.A.C.I.F.")",
    });
    ui.expectFile(path).expectMessage("Tabla Actualizada");
    int16_t out = 1;
    PIMPORTAAGENTE_MOD::Execute(out);
    ASSERT_EQ(out, 0);
    PACTAGENTE_MOD::Execute();
    EXPECT_EQ(rows(kLiveAgents), QStringList({
                                     "102718|30372479333|RB|21/10/2024|10/01/2026|INDUSTRIAS SANTA INÉS Y CÍA. S.A.",
                                     "105135|33964438450|RB|17/06/2011||HORMIGONERA DEL NORTE S.A.C.I.F.",
                                 }));
}

// The sample files of the demo data go in whole through the imports and
// the activations.
TEST_F(ImportsTest, TheSampleFilesImportCompletely) {
    struct Case {
        reference::ReferenceFile file;
        QByteArray bytes;
        const char* table;
        QString message;
    } cases[] = {
        {reference::ReferenceFile::DueDates, samples::dueDates(), "FECAUX", {}},
        {reference::ReferenceFile::Agents, samples::agents(), "AGEAUX", {}},
        {reference::ReferenceFile::InterestRates, samples::interestRates(), "IBTASAS", "Actualizado!"},
        {reference::ReferenceFile::Rubros, samples::rubros(), "ACTRUBRO", "Actualizado!"},
        {reference::ReferenceFile::Subrubros, samples::subrubros(), "ACTSRUBRO", "Actualizado!"},
        {reference::ReferenceFile::Nomenclature, samples::activities(), "ACTIVIDADES", "Actualizado!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        const long lines = c.bytes.count('\n');
        auto r = reference::importReferenceFile(c.file, writeBytes("SAMPLE.TXT", c.bytes));
        EXPECT_EQ(r.outFlag, 0);
        EXPECT_EQ(r.message, c.message);
        EXPECT_EQ(r.records, lines);
        EXPECT_EQ(r.written, lines);
        EXPECT_EQ(rowCount(c.table), lines);
    }
    auto dueDates = reference::activateDueDates();
    EXPECT_TRUE(dueDates.replaced);
    EXPECT_EQ(rowCount("FECVENCI"), rowCount("FECAUX"));
    auto agents = reference::activateAgents();
    EXPECT_TRUE(agents.replaced);
    EXPECT_EQ(rowCount("AGENTES"), samples::kAgents);
    // The open bracket's last day, given as 0, is the empty date.
    EXPECT_EQ(rows("SELECT TaTramo FROM IBTASAS WHERE TaFTramoF < -600000"), QStringList({"6"}));
}

}  // namespace
