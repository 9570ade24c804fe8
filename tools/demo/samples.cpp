/*
 * Builds the contents of the sample reference files in memory, each generator returning its rows
 * as Windows-1252 bytes through a Records writer that joins fields with a delimiter and ends every
 * line with CR LF. Due dates come from a fixed calendar rule, agents and banks from a seeded
 * generator, interest brackets from a constant table, and rubros, subrubros and activities from
 * the nomenclature table, which is parsed once on first use. all() calls each generator and pairs
 * its bytes with a file name, and writeFile saves one of them. Text fields are quoted by the
 * callers before they reach Records, which writes fields exactly as given.
 */
#include "tools/demo/samples.h"

#include "runtime/text/cp1252.h"

#include <QDate>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <cstdint>
#include <map>
#include <stdexcept>

namespace samples {

namespace {

// ---------------------------------------------------------------------------
// Writing records.

// Windows-1252 bytes of a text; a character without a byte there is a
// mistake in the tables below.
QByteArray cp1252(const QString& text) {
    bool lossless = true;
    // encode reports through the flag whether every character had a byte, so a table entry outside
    // Windows-1252 makes whichever generator writes it throw std::invalid_argument instead of
    // returning bytes.
    QByteArray out = zq::cp1252::encode(text, &lossless);
    if (!lossless) throw std::invalid_argument("sample text with a character outside Windows-1252");
    return out;
}

// A text field between double quotes (a quote inside is doubled).
QString quoted(QString text) { return u'"' + text.replace(u'"', QStringLiteral("\"\"")) + u'"'; }

// Hundredths of a percent written with two decimals: 350 -> "3.50".
QString rate(int hundredths) {
    // Example: 350 splits into 3 and 50, giving 3.50; 5 splits into 0 and 5, and the remainder is
    // padded with a zero to 0.05. The value is expected to be zero or more.
    return QStringLiteral("%1.%2").arg(hundredths / 100).arg(hundredths % 100, 2, 10, QLatin1Char('0'));
}

// Fields are written as given, so the caller must wrap any field that could hold the delimiter or
// a quote with quoted(). If add throws, out_ keeps what it held before that call, because the
// encoding finishes before the append.
class Records {
public:
    explicit Records(QChar delimiter) : delimiter_(delimiter) {}
    void add(const QStringList& fields) {
        out_ += cp1252(fields.join(delimiter_));
        // Every record ends with CR LF, the last one included, so two outputs can be appended one
        // after the other, as all() does for the agents and the banks.
        out_ += "\r\n";
    }
    QByteArray bytes() const { return out_; }

private:
    QChar delimiter_;
    QByteArray out_;
};

// The same numbers on every run on every platform (SplitMix64).
class Random {
public:
    // Two generators with the same seed give the same sequence. Each file generator makes its own,
    // so the order of draws inside it decides every later value.
    explicit Random(uint64_t seed) : state_(seed) {}
    uint64_t next() {
        // The state advances by a fixed odd constant modulo 2^64, so it only comes back to a value
        // after 2^64 steps, and the output is a mixed copy of it.
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // Gives a value from 0 to n-1. n must be positive, because 0 would divide by zero.
    int below(int n) { return static_cast<int>(next() % static_cast<uint64_t>(n)); }
    // Example: chance(12) is true for 12 of the 100 values that below(100) can give.
    bool chance(int percent) { return below(100) < percent; }
    template <typename T, size_t N>
    const T& pick(const T (&items)[N]) {
        // N is the array's length taken from its type, so each table is drawn from in full without
        // a separate count.
        return items[below(static_cast<int>(N))];
    }

private:
    uint64_t state_;
};

// Example: 16 January 2017 gives 20170116, the form every date field of these files takes.
QString yyyymmdd(const QDate& d) { return d.toString(QStringLiteral("yyyyMMdd")); }

// ---------------------------------------------------------------------------
// Due dates.

bool holiday(const QDate& d) {
    // Only fixed month and day pairs are listed, so the same dates are skipped every year.
    static const int fixed[][2] = {{1, 1}, {3, 24}, {4, 2}, {5, 1}, {5, 25}, {6, 20}, {7, 9}, {12, 8}, {12, 25}};
    for (const auto& h : fixed)
        if (d.month() == h[0] && d.day() == h[1]) return true;
    return false;
}

// The month after the period; the day by category and CUIT digit, moved
// on to the next working day.
QDate dueDate(int category, int digit, int year, int month) {
    // The due month is the one after the period. December 2016 gives 1 January 2017, because
    // addMonths carries into the next year.
    QDate next = QDate(year, month, 1).addMonths(1);
    // Index 0 is unused because categories run from 1 to 3. Digits are halved, so 0 and 1 share a
    // day, and the latest day is 23 + 9/2 = 27, which every month has.
    const int first[] = {0, 13, 18, 23};
    // Example: category 1, digit 5, period 2016-12 gives day 13 + 2 = 15 January 2017, a Sunday.
    // The loop after this steps one day at a time past weekends and listed days, here to Monday
    // the 16th.
    QDate d(next.year(), next.month(), first[category] + digit / 2);
    while (d.dayOfWeek() >= 6 || holiday(d)) d = d.addDays(1);
    return d;
}

// ---------------------------------------------------------------------------
// Agents.

const char* const kKinds[] = {
    "DISTRIBUIDORA", "COMERCIAL",   "AGROPECUARIA",  "TRANSPORTES", "CONSTRUCTORA",    "INDUSTRIAS", "FRIGORÍFICO",
    "MOLINOS",       "LABORATORIO", "SUPERMERCADOS", "FERRETERÍA",  "BODEGAS",         "ACOPIOS",    "METALÚRGICA",
    "TEXTIL",        "LÁCTEOS",     "EMBOTELLADORA", "CORRALÓN",    "AUTOMOTORES",     "FARMACIAS",  "MAYORISTA",
    "LOGÍSTICA",     "FORRAJERA",   "ASERRADERO",    "HORMIGONERA", "ELECTROMECÁNICA", "VIVEROS",    "AVÍCOLA",
    "PANIFICADORA",  "COMBUSTIBLES"};
const char* const kNames[] = {
    "EL ÑANDÚ",      "LA CIGÜEÑA",   "SAN ÁNGEL",     "LOS ALGARROBOS", "DON ÍÑIGO",      "PEÑA ALTA",    "EL CARDÓN",
    "MONTEÑO",       "SANTA INÉS",   "LOS TALARES",   "EL ESPINILLO",   "LA CAÑADA",      "TRES ÁLAMOS",  "EL JACARANDÁ",
    "LAS ACHIRAS",   "DOÑA ROSAURA", "EL CEIBO",      "LA TORCAZA",     "LOS ÑIRES",      "SAN ETELVINO", "VALLE DORADO",
    "EL MOJÓN",      "CERRO AZUL",   "LAGUNA BRAVA",  "EL CHAÑAR",      "LOS QUEBRACHOS", "RÍO SECO",     "LA POSTA",
    "EL TALA",       "PIEDRA MORA",  "LA ARBOLEDA",   "EL PORTEÑO",     "MAÑANA CLARA",   "LAS CALANDRIAS", "EL HORNERO",
    "SOL DE VESTRA", "KALMERIA NORTE", "LOS AROMOS",  "EL MOLLE",       "LA BOYERA",      "ÑANDUBAY",     "CAMPO GRANDE",
    "LOS CARDALES",  "EL BAÑADO",    "SAN ONOFRE",    "LA TAHONA",      "EL VIÑEDO",      "LA ALBORADA"};
const char* const kSuffixes[] = {"S.A.", "S.R.L.", "S.A.S.", "Y CÍA. S.A.", "S.A.C.I.F.", "COOP. LTDA."};
const char* const kTowns[] = {"VILLA ÑANDUBAY",     "SAN ÁNGEL DEL MONTE", "PUERTO ÑIRE",      "LOS ALGARROBOS",
                              "CAÑADA HONDA",       "SANTA ÚRSULA",        "VALLE DE LAS PEÑAS", "GENERAL ALDUNCE",
                              "COLONIA LA ESPERANZA", "VILLA MONTEÑA",     "EL CHAÑAR",        "SAN ONOFRE",
                              "LAGUNA BRAVA",       "PIEDRA MORA",         "CIUDAD DE VESTRA", "KALMERIA"};
const char* const kSurnames[] = {"PEÑALOZA", "IBÁÑEZ",  "MUÑOZ",   "NÚÑEZ",     "GONZÁLEZ", "FERNÁNDEZ", "ORDÓÑEZ",
                                 "CASTAÑO",  "BRICEÑO", "ACUÑA",   "ZÚÑIGA",    "PÉREZ",    "GÓMEZ",     "SÁNCHEZ",
                                 "RODRÍGUEZ", "DÍAZ",   "MARTÍNEZ", "LÓPEZ",    "GARCÍA",   "ROMERO",    "SOSA",
                                 "TORRES",   "ÁLVAREZ", "RUIZ",    "BENÍTEZ",   "MEDINA",   "AGÜERO",    "QUIÑONES",
                                 "MONTAÑO",  "ESCOBAR"};
const char* const kGiven[] = {"MARÍA JOSÉ", "JUAN MARTÍN", "ANA INÉS", "JOSÉ LUIS", "MÓNICA",   "RAÚL",   "SOFÍA",  "HÉCTOR",
                              "LUCÍA",      "ANDRÉS",      "VERÓNICA", "JOAQUÍN",   "NOEMÍ",    "MATÍAS", "INÉS",   "CÉSAR"};
const char* const kFinancialKinds[] = {"BANCO", "BANCO COOPERATIVO", "CAJA DE CRÉDITO", "COMPAÑÍA FINANCIERA",
                                       "BANCO DE INVERSIÓN", "CAJA DE AHORRO"};
const char* const kFinancialNames[] = {"DE VESTRA",     "DE KALMERIA",  "DEL ÑANDUBAY", "DEL VALLE DORADO", "LOS TALARES",
                                       "MONTEÑO",       "SANTA ÚRSULA", "DEL CEIBO",    "TRES ÁLAMOS",      "CERRO AZUL",
                                       "DEL HORNERO",   "LA CAÑADA",    "DEL MOLLE",    "LA ALBORADA",      "SAN ONOFRE"};

// The tables are UTF-8 source text. Characters such as Ñ become Windows-1252 bytes only when
// Records writes them.
QString text(const char* utf8) { return QString::fromUtf8(utf8); }

// An 11-digit CUIT with its check digit (weights 5 4 3 2 7 6 5 4 3 2).
int64_t cuit(Random& r, int prefix) {
    // The weights apply to the ten digits from left to right. The loop reads digits from the
    // right, so index 9 pairs with the last digit.
    static const int weights[] = {5, 4, 3, 2, 7, 6, 5, 4, 3, 2};
    for (;;) {
        // The result is the two-digit prefix followed by eight digits from 10000000 to 99999998.
        // Example: prefix 30 gives a ten-digit number starting with 30.
        int64_t first10 = int64_t(prefix) * 100000000 + 10000000 + r.below(89999999);
        int sum = 0;
        int64_t rest = first10;
        for (int i = 9; i >= 0; --i) {
            sum += int(rest % 10) * weights[i];
            rest /= 10;
        }
        // Worked example: 3012345678 gives 15+0+3+4+21+24+25+24+21+16 = 153, and 153 % 11 = 10, so
        // the check digit is 1 and the CUIT is 30123456781.
        int check = 11 - sum % 11;
        // A remainder of 0 would give 11, which is written as 0.
        if (check == 11) check = 0;
        // A remainder of 1 gives 10, which is not a single digit, so the ten digits are drawn
        // again. The loop ends at the first draw with any other remainder.
        if (check == 10) continue;
        return first10 * 10 + check;
    }
}

QDate randomDate(Random& r, const QDate& from, const QDate& to) {
    // Both ends are inclusive: from 1 to 3 January is 2 days, so the offset is drawn from 0 to 2.
    // to must not be before from.
    return from.addDays(r.below(int(from.daysTo(to)) + 1));
}

// Dates are kept as YYYYMMDD text, and end stays empty unless an end date was drawn.
struct Agent {
    QString code, group, start, end, name;
    int64_t cuit = 0;
};

Agent makeAgent(Random& r) {
    Agent a;
    // One draw from 0 to 99 picks the group: below 18 gives AR (18 values), 18 to 57 gives RB
    // (40), and the rest give PB (42).
    int g = r.below(100);
    if (g < 18) {
        a.group = QStringLiteral("AR");
        a.name = text(r.pick(kFinancialKinds)) + u' ' + text(r.pick(kFinancialNames)) + u' ' +
                 (r.chance(70) ? QStringLiteral("S.A.") : QStringLiteral("COOP. LTDA."));
        a.cuit = cuit(r, r.chance(80) ? 30 : 33);
    } else if (g < 58) {
        a.group = QStringLiteral("RB");
        // Within RB, 0 to 11 gives a municipality, 12 to 23 a person with two surnames and given
        // names, and the rest a company.
        int who = r.below(100);
        if (who < 12) {
            a.name = QStringLiteral("MUNICIPALIDAD DE ") + text(r.pick(kTowns));
            a.cuit = cuit(r, 30);
        } else if (who < 24) {
            a.name = text(r.pick(kSurnames)) + u' ' + text(r.pick(kSurnames)) + QStringLiteral(", ") + text(r.pick(kGiven));
            // Persons take prefix 20 or 27, and the other kinds take 30 or 33.
            a.cuit = cuit(r, r.chance(50) ? 20 : 27);
        } else {
            a.name = text(r.pick(kKinds)) + u' ' + text(r.pick(kNames)) + u' ' + text(r.pick(kSuffixes));
            a.cuit = cuit(r, r.chance(85) ? 30 : 33);
        }
    } else {
        a.group = QStringLiteral("PB");
        a.name = text(r.pick(kKinds)) + u' ' + text(r.pick(kNames)) + u' ' + text(r.pick(kSuffixes));
        a.cuit = cuit(r, r.chance(85) ? 30 : 33);
    }
    // The start date is drawn between the two dates. 12 draws in 100 also give an end date at
    // least a year after the start.
    QDate start = randomDate(r, QDate(1996, 1, 1), QDate(2025, 10, 31));
    a.start = yyyymmdd(start);
    if (r.chance(12)) {
        QDate end = randomDate(r, start.addYears(1), QDate(2026, 11, 30));
        // The latest possible start, 2025-10-31, still leaves a month before the upper limit, so
        // the range for the end date is never empty.
        if (end > start) a.end = yyyymmdd(end);
    }
    return a;
}

// ---------------------------------------------------------------------------
// The nomenclature tables.

const char* const kNomenclature[] = {
#include "tools/demo/nomenclature.inc"
};

// These are hundredths of a percent for the three periods. They are zero when neither the line nor
// a rubro or subrubro above it gives rates.
struct Rates {
    int upTo2012 = 0, from2013 = 0, from2017 = 0;
};

struct Rubro {
    QString letter, description, note;
};
struct Subrubro {
    QString letter;
    int code = 0;
    QString description;
};
// r09, r10 and r11 come from an A: mark and otherwise equal upTo2012. former is the earlier code,
// or the code itself when none is given.
struct Activity {
    int code = 0, former = 0;
    QString description, notes, mark, rubro;
    int subrubro = 0;
    Rates rates;
    int r09 = 0, r10 = 0, r11 = 0;
};

struct Nomenclature {
    std::vector<Rubro> rubros;
    std::vector<Subrubro> subrubros;
    std::vector<Activity> activities;
};

// "3.50" -> 350.
int hundredths(const QString& s) {
    // Examples: "3.5" pads its decimals to "50" and gives 350; "3.505" keeps "50" and gives 350,
    // dropping the third decimal; "3" gives 300; "1.2.3" throws.
    const QStringList parts = s.trimmed().split(u'.');
    bool ok1 = true, ok2 = true;
    int whole = parts.value(0).toInt(&ok1);
    int cents = parts.size() > 1 ? parts[1].leftJustified(2, u'0').left(2).toInt(&ok2) : 0;
    if (!ok1 || !ok2 || parts.size() > 2) throw std::invalid_argument("bad rate in the nomenclature table");
    return whole * 100 + cents;
}

Rates rates(const QString& s, const Rates& otherwise) {
    // An empty field takes the rates of the level above.
    if (s.trimmed().isEmpty()) return otherwise;
    // Three rates separated by slashes, in the order up to 2012, from 2013, from 2017. Example:
    // "3.00/3.50/4.00" gives 300, 350 and 400.
    const QStringList r = s.split(u'/');
    if (r.size() != 3) throw std::invalid_argument("bad rates in the nomenclature table");
    return {hundredths(r[0]), hundredths(r[1]), hundredths(r[2])};
}

const Nomenclature& nomenclature() {
    // Built on the first call and kept after that. If parsing throws, the exception reaches the
    // caller, and the next call parses again, because C++ retries a static whose initialiser
    // threw.
    static const Nomenclature n = [] {
        Nomenclature out;
        // These carry state down the lines. A rubro sets both rate sets, a subrubro sets only
        // subRates, and every activity is tagged with the last letter and subrubro seen, including
        // subRates as its default.
        Rates rubroRates, subRates;
        QString letter;
        int sub = 0;
        for (const char* piece : kNomenclature) {
            // Each piece can hold many lines; blank ones are skipped, and fields are separated by
            // |.
            for (const QString& line : QString::fromUtf8(piece).split(u'\n', Qt::SkipEmptyParts)) {
                const QStringList f = line.split(u'|');
                // A line starting with @ is a rubro: @letter|description|note|rates.
                if (line.startsWith(u'@')) {
                    letter = f[0].mid(1);
                    out.rubros.push_back({letter, f.value(1), f.value(2)});
                    // A rubro without rates falls back to zeros, not to the previous rubro's
                    // rates.
                    rubroRates = subRates = rates(f.value(3), {});
                } else if (line.startsWith(u'=')) {
                    sub = f[0].mid(1).toInt();
                    out.subrubros.push_back({letter, sub, f.value(1)});
                    subRates = rates(f.value(2), rubroRates);
                } else {
                    // Any other line is an activity: code|description|notes|rates|mark|former
                    // code. A non-numeric code throws.
                    Activity a;
                    bool ok = false;
                    a.code = f[0].toInt(&ok);
                    if (!ok) throw std::invalid_argument("bad activity code in the nomenclature table");
                    a.description = f.value(1);
                    a.notes = f.value(2);
                    a.rates = rates(f.value(3), subRates);
                    a.r09 = a.r10 = a.r11 = a.rates.upTo2012;
                    // Only a mark of the form A:x/y/z is kept, and it replaces r09, r10 and r11.
                    // Any other mark text leaves mark empty.
                    if (QString m = f.value(4); m.startsWith(QStringLiteral("A:"))) {
                        const QStringList r = m.mid(2).split(u'/');
                        a.mark = QStringLiteral("A");
                        a.r09 = hundredths(r.value(0));
                        a.r10 = hundredths(r.value(1));
                        a.r11 = hundredths(r.value(2));
                    }
                    a.former = f.value(5).isEmpty() ? a.code : f.value(5).toInt();
                    a.rubro = letter;
                    a.subrubro = sub;
                    out.activities.push_back(a);
                }
            }
        }
        // The table order is replaced by code order, and stable_sort keeps lines with equal codes
        // in the order they came.
        std::stable_sort(out.activities.begin(), out.activities.end(),
                         [](const Activity& x, const Activity& y) { return x.code < y.code; });
        return out;
    }();
    return n;
}

}  // namespace

// 12 months × 3 categories × 10 digits give 360 rows a year, 4320 for 2016 to 2027. The period is
// year*100+month, for example 201603.
QByteArray dueDates(int firstYear, int lastYear) {
    Records out(u',');
    for (int year = firstYear; year <= lastYear; ++year)
        for (int month = 1; month <= 12; ++month)
            for (int category = 1; category <= 3; ++category)
                for (int digit = 0; digit <= 9; ++digit)
                    out.add({QString::number(category), QString::number(digit), QString::number(year * 100 + month),
                             yyyymmdd(dueDate(category, digit, year, month))});
    return out.bytes();
}

QByteArray agents(int count) {
    // Fixed seed, so the file comes out the same on every run.
    Random r(0x4E6F7276656B0001ULL);
    // Codes of six digits (more for a very long list), rising through the file.
    const int64_t base = count < 900000 ? 100000 : 1000000;
    const int64_t span = count < 900000 ? 899999 : 8999999;
    // Example: 320 agents give step 899999 / 320 = 2812. Row i takes a code from 100000 + 2812i up
    // to 2811 above that, so codes rise strictly, and the last is at most 999839, still six
    // digits.
    const int64_t step = std::max<int64_t>(1, span / std::max(1, count));
    // Names and CUITs stay unique in lists of a realistic size.
    const bool unique = count <= 5000;
    QSet<QString> names;
    QSet<int64_t> cuits;
    Records out(u',');
    for (int i = 0; i < count; ++i) {
        Agent a = makeAgent(r);
        while (a.name.size() > 44 || (unique && (names.contains(a.name) || cuits.contains(a.cuit)))) a = makeAgent(r);
        names.insert(a.name);
        cuits.insert(a.cuit);
        // The offset inside the slot is drawn after the agent, so any change to makeAgent's draws
        // also changes the codes.
        int64_t code = base + i * step + (step > 1 ? r.below(int(step)) : 0);
        out.add({quoted(QString::number(code)), QString::number(a.cuit), quoted(a.group), quoted(a.start), quoted(a.end),
                 quoted(a.name)});
    }
    return out.bytes();
}

QByteArray banks() {
    // The banks a CBU's first three digits name, under the agent codes the
    // bank accounts take them by; made-up names, CUITs with check digits.
    struct Bank {
        const char* code;
        const char* name;
    };
    // Thirteen entries, AR-001 to AR-014 without AR-010, as many as kBanks.
    const Bank list[] = {
        {"AR-001", "BANCO DE VESTRA S.A."},          {"AR-002", "BANCO AGRARIO DEL ÑANDUBAY S.A."},
        {"AR-003", "BANCO DE KALMERIA S.A."},        {"AR-004", "BANCO DEL VALLE DORADO S.A."},
        {"AR-005", "BANCO LOS TALARES S.A."},        {"AR-006", "BANCO MONTEÑO COOP. LTDA."},
        {"AR-007", "BANCO SANTA ÚRSULA S.A."},       {"AR-008", "BANCO DEL CEIBO S.A."},
        {"AR-009", "BANCO TRES ÁLAMOS S.A."},        {"AR-011", "BANCO CERRO AZUL S.A."},
        {"AR-012", "BANCO DE LA PROVINCIA DE VESTRA"}, {"AR-013", "BANCO MUNICIPAL DEL HORNERO"},
        {"AR-014", "BANCO LA CAÑADA COOP. LTDA."},
    };
    // This generator has its own seed, so the bank CUITs do not depend on how many agents were
    // drawn.
    Random r(0x4E6F7276656B0002ULL);
    Records out(u',');
    // Every bank gets group AR, start date 19960101 and no end date.
    for (const Bank& b : list)
        out.add({quoted(QString::fromLatin1(b.code)), QString::number(cuit(r, 30)), quoted(QStringLiteral("AR")),
                 quoted(QStringLiteral("19960101")), quoted(QString()), quoted(text(b.name))});
    return out.bytes();
}

QByteArray interestRates() {
    struct Bracket {
        int number;
        const char* first;
        const char* last;
        int rate;  // hundredths of a percent per 30 days
        int resolution, year;
    };
    // Brackets that follow one another without gaps; the last stays open.
    const Bracket brackets[] = {
        {1, "19910401", "20020131", 100, 38, 1991},   {2, "20020201", "20080331", 200, 12, 2002},
        {3, "20080401", "20141231", 250, 51, 2008},   {4, "20150101", "20190930", 300, 1047, 2014},
        {5, "20191001", "20231231", 400, 1893, 2019}, {6, "20240101", "0", 350, 2417, 2023},
    };
    // Each rate is written with two decimals (350 gives 3.50). The last bracket's end date is "0".
    Records out(u',');
    for (const auto& b : brackets)
        out.add({QString::number(b.number), QString::fromLatin1(b.first), QString::fromLatin1(b.last), rate(b.rate),
                 QString::number(b.resolution), QString::number(b.year), quoted(QStringLiteral("A")), QStringLiteral("10"),
                 rate(0), quoted(QString())});
    return out.bytes();
}

QByteArray rubros() {
    // The three nomenclature files use ; as the delimiter, and the other files use a comma.
    Records out(u';');
    for (const auto& r : nomenclature().rubros) out.add({quoted(r.letter), quoted(r.description), quoted(r.note)});
    return out.bytes();
}

QByteArray subrubros() {
    Records out(u';');
    for (const auto& s : nomenclature().subrubros)
        out.add({quoted(s.letter), QString::number(s.code), quoted(s.description)});
    return out.bytes();
}

QByteArray activities() {
    Records out(u';');
    for (const auto& a : nomenclature().activities)
        out.add({QString::number(a.code), quoted(a.description), rate(a.rates.upTo2012), QString::number(a.former),
                 QStringLiteral("0"), QString::number(a.code), QStringLiteral("0"), quoted(a.notes), rate(a.r09), rate(a.r10),
                 rate(a.r11), rate(a.rates.from2013), quoted(a.mark), quoted(a.rubro), QString::number(a.subrubro),
                 rate(a.rates.from2017)});
    return out.bytes();
}

std::vector<File> all() {
    // Each call generates every file again, and the fixed seeds make the bytes the same between
    // calls. AGENTES.DAT is the agents followed directly by the banks.
    return {
        {QStringLiteral("VENCIMIENTOS.TXT"), dueDates()}, {QStringLiteral("AGENTES.DAT"), agents() + banks()},
        {QStringLiteral("TASAS.TXT"), interestRates()},   {QStringLiteral("RUBROS.TXT"), rubros()},
        {QStringLiteral("SUBRUBROS.TXT"), subrubros()},   {QStringLiteral("NOMENCLADOR.TXT"), activities()},
    };
}

bool writeFile(const QString& path, const QByteArray& bytes, QString* error) {
    // QSaveFile writes to a temporary file and replaces path only on commit, so a failed write
    // leaves any existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        // error may be null. The message carries the path and the reason Qt reports.
        if (error) *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        file.cancelWriting();
        return false;
    }
    return true;
}

}  // namespace samples
