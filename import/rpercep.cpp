#include "import/rpercep.h"

#include "runtime/data/procframe.h"
#include "runtime/db/collation.h"
#include "runtime/dialogs/zqaskm.h"
#include "runtime/format/dates.h"
#include "runtime/format/numbers.h"
#include "runtime/forms/appcontext.h"
#include "runtime/forms/batchrun.h"
#include "runtime/forms/registry.h"
#include "runtime/report/zqrview.h"
#include "runtime/ui/uiservices.h"

#include <QHash>
#include <algorithm>
#include <vector>

namespace {

constexpr int kLeft = 256, kRight = 258;
constexpr int kDetailHeight = 17;
const char* const kSans = "MS Sans Serif";
const char* const kCourier = "Courier New";
const QString kAmount = QStringLiteral("######0.00;-#####0.00");
const QString kCuitPicture = QStringLiteral("00-00000000-0;-0-00000000-0");

// The agent's CUIT, right-aligned, ends far enough to the right that it
// stands a character clear of an agent's code of 10 characters (Courier New
// 9 from 40, to 112). The columns after it on the lines of retentions,
// perceptions and bank collections, and their labels, stand further right
// than the CUIT's own edge at 204, each line by as much as its widest values
// need to stand a character apart: the retentions' certificate number of
// 10 digits clear of the CUIT, and their date a little more, clear of the
// certificate's year; the bank collections' account of 22 characters clear
// of the CUIT.
constexpr int kCuitRight = 214;
constexpr int kCuitLeft = kCuitRight - 90;  // also its label's
constexpr int kRetentionShift = 16;
constexpr int kRetentionDateShift = kRetentionShift + 3;  // the date and the amount
constexpr int kPerceptionShift = 10;
constexpr int kBankShift = 12;

// The right edges of the amounts, right-aligned. Each box reaches far
// enough to the right that the widest amount, -999999999.99 (13 characters
// of Courier New 9, 94 units), stands a character clear of the text to its
// left: the date of a retention, a perception or a bank collection, the
// description of a prior balance (60 characters, to 472). The sums of the
// footers and of the total, up to -99999999999.99 (15 characters, 108
// units), end with the retentions' amounts and stand well clear of their
// labels, the longest of which ("Importe Total:") ends at about 386.
constexpr int kRetentionAmountRight = 509;   // also the footers' and the total's
constexpr int kPerceptionAmountRight = 730;  // within the rulings (734)
constexpr int kBankAmountRight = 570;
constexpr int kBalanceAmountRight = 572;     // also the reliefs'
// The previous period of a prior balance stands right of its amount.
constexpr int kPeriodShift = kBalanceAmountRight - 534;

struct Label {
    const char* text;
    int left, right;
};

// A section: its source, its heading and footer, and how a row becomes a detail line.
struct Section {
    const char* table;
    const char* index;
    // The rows are listed by this field (a date or a text: Null first, then
    // by value, texts in the database's text order), then by their item
    // number; none: in index order.
    const char* orderField;
    const char* numberField;
    const char* amountField;
    // heading
    int headingHeight;
    std::vector<int> rulings;  // y of the heading's ruling lines
    int labelTop, labelBottom;
    std::vector<Label> labels;
    Label title;
    int titleTop;
    // footer
    int footerHeight;
    Label countLabel, amountLabel;
};

const std::vector<Section>& sections() {
    static const std::vector<Section> all = {
        {"IBDJRETEN", "IIBDJRETEN", "DJRETFec", "DJRETNro", "DJRETImp", 56, {53}, 36, 48,
         {{"Línea", 0, 33}, {"Agente", 40, 80}, {"CUIT Agente", kCuitLeft, kCuitLeft + 73},
          {"Nro Constancia", 209 + kRetentionShift, 296 + kRetentionShift},
          {"Fecha", 317 + kRetentionDateShift, 352 + kRetentionDateShift},
          {"Importe", 391 + kRetentionDateShift, 433 + kRetentionDateShift}},
         {"Retenciones", 321, 422}, 5, 26, {"Cantidad Retenciones:", 2, 131}, {"Importe Retenciones:", 265, 386}},
        {"IBDJPERCEP", "IIBDJPERCEP", "DJPERFecha", "DJPERNro", "DJPERImp", 55, {52}, 36, 48,
         {{"Línea", 0, 33}, {"Agente", 40, 80}, {"CUIT Agente", kCuitLeft, kCuitLeft + 73},
          {"Tipo", 204 + kPerceptionShift, 229 + kPerceptionShift},
          {"Nro Constancia", 235 + kPerceptionShift, 322 + kPerceptionShift},
          {"Nro Factura", 349 + kPerceptionShift, 416 + kPerceptionShift},
          {"Nro Servicio", 459 + kPerceptionShift, 529 + kPerceptionShift},
          {"Fecha", 562 + kPerceptionShift, 597 + kPerceptionShift},
          {"Importe", 632 + kPerceptionShift, 674 + kPerceptionShift}},
         {"Percepciones", 317, 425}, 4, 26, {"Cantidad Percepciones:", 2, 137}, {"Importe Percepciones:", 265, 392}},
        {"IBDJBANCA", "IIBDJBANCA", "DJBANFec", "DJBANNro", "DJBANImp", 56, {53}, 37, 49,
         {{"Línea", 0, 33}, {"Agente", 40, 80}, {"CUIT Agente", kCuitLeft, kCuitLeft + 73},
          {"CBU", 210 + kBankShift, 235 + kBankShift}, {"Fecha", 382 + kBankShift, 417 + kBankShift},
          {"Importe", 457 + kBankShift, 499 + kBankShift}},
         {"Bancarizaciones", 305, 437}, 5, 26, {"Cantidad Bancarizaciones:", 2, 153},
         {"Importe Bancarizaciones:", 249, 392}},
        {"IBSALDO", "IIBSALDO", "IbSaldoDesc", "IbSaldoNro", "IbSaldoImp", 55, {52}, 36, 48,
         {{"Línea", 0, 33}, {"Descripción", 40, 107}, {"Importe Saldo", 457, 535}},
         {"Saldo Anterior", 309, 424}, 6, 24, {"Cantidad Saldo Anteriores:", 2, 153},
         {"Importe Saldo Anteriores:", 249, 392}},
        {"IBDESGRA", "IIBDESGRA", nullptr, nullptr, "IbDesgraImp", 60, {0, 58}, 42, 54,
         {{"Línea", 0, 33}, {"Porcentaje", 40, 101}, {"Ley", 115, 135}, {"Importe", 457, 499}},
         {"Desgravaciones", 302, 430}, 12, 32, {"Cantidad Desgravaciones:", 2, 151},
         {"Importe Desgravaciones:", 249, 390}},
    };
    return all;
}

enum SectionId { Retentions, Perceptions, BankCollections, PriorBalances, Reliefs };

// A row read for the list: the values of its fields by name.
class Row {
public:
    virtual ~Row() = default;
    virtual zq::Value value(const char* field) const = 0;
    QString text(const char* field) const { return value(field).toText(); }
    // A number field; an empty one reads as 0.
    zq::Value number(const char* field) const {
        zq::Value v = value(field);
        return v.isNull() ? zq::Value(zq::Currency()) : v;
    }
    zq::Currency currency(const char* field) const { return value(field).toCurrency(); }
};

// A row as it was read, its values in the order of the table's fields.
class StoredRow : public Row {
public:
    StoredRow(const zq::TableDef& def, const std::vector<zq::Value>& values) : def_(def), values_(values) {}
    zq::Value value(const char* field) const override {
        const int i = def_.fieldIndex(QLatin1String(field));
        return i >= 0 ? values_[size_t(i)] : zq::Value();
    }

private:
    const zq::TableDef& def_;
    const std::vector<zq::Value>& values_;
};

class DeductionsList {
public:
    DeductionsList(const zq::Currency& cuit, const QString& name, int16_t year, int16_t month, int16_t sequence)
        : cuit_(cuit), name_(name), year_(year), month_(month), sequence_(sequence) {}

    void run() {
        // The destination, before anything is opened.
        QString destination = QStringLiteral("N");
        QStringList values{destination};
        bool cancelled = false;
        zq_askm_mod::AskParameters(1, QStringLiteral("Percepciones"), {2}, {1},
                                   {QStringLiteral("Seleccione destino|Pantalla|Impresora|Archivo")}, values,
                                   {QStringLiteral("!")}, {1}, cancelled);
        if (cancelled) return;
        destination = values.value(0);

        zq::ProcedureEnd end;
        // A long list is read and drawn as a batch: the event loop turns
        // meanwhile and the other windows take no input.
        zq::BatchRun run;
        run_ = &run;
        zq::showBusyPointer();
        // Today, from the system date with its four-digit year.
        const QDate now = zq::ui().now().date();
        today_ = zqdtfun_mod::FormatDate(zq::Value(zqdtfun_mod::YMDToD(now.year(), now.month(), now.day())),
                                         QStringLiteral("dd/mm/yy"));

        rv_.ZQAttris(QString(), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        QString language = QStringLiteral("spa");
        ZQ_RPRIN_MOD::SetLanguage(language);
        int32_t px = 96, py = 96;
        rv_.ZQPrintInit(ZQRView::destinationOf(destination), px, py, QStringLiteral("ZQPRN.INI"), QString(), QString(),
                        2, 1, 5, 20160, 12240, 0, 1, 1, 0, 1, 1);
        if (rv_.ZQSetDocName(QStringLiteral("Percepciones")) == 0) {
            rv_.ZQEndPrinter();
            return;
        }
        limit_ = py < 1080 ? py - 45 : 1035;
        rv_.PageLines = limit_;
        rv_.LineHeight = 15;
        rv_.Output = destination;
        position_ = limit_ + 3;
        forced_ = true;

        for (int s = Retentions; s <= Reliefs && !run.stopped(); ++s) section(SectionId(s));
        if (run.stopped()) {
            // The program ended meanwhile: nothing is shown, printed or written.
            rv_.ZQEndPrinter();
            return;
        }
        totalBlock();

        pageFooter(limit_ + 1);
        rv_.ZQEndPage();
        rv_.ZQEndDocument();
        rv_.ZQEndPrinter();
    }

private:
    void attributes(const char* face, int size, bool bold = false, bool italic = false, bool underline = false) {
        rv_.ZQAttris(QString::fromLatin1(face), size, bold ? 1 : 0, italic ? 1 : 0, underline ? 1 : 0, 0, 1, 0, 0, 0, 0,
                     255, 255, 255);
    }
    void text(const QString& s, int l, int t, int r, int b, int align) { rv_.ZQDrawText(s, l, t, r, b, align); }
    void line(int l, int t, int r, int b) { rv_.ZqDrawLine(l, t, r, b, 1, 0, 0, 0); }
    static QString picture(const zq::Value& v, const char* pic) {
        return zq_stdfu_mod::FormatPicture(v, QString::fromLatin1(pic));
    }

    void checkPage(int height) {
        if (!forced_ && position_ + height <= limit_) return;
        forced_ = false;
        if (page_ > 0) pageFooter(position_ >= limit_ ? position_ : limit_ + 1);
        rv_.ZQNewPage();
        ++page_;
        rv_.ZQAttris(QString(), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        pageHeader();
        position_ = 69;
    }

    // The page header's texts stand a character apart at their widest: a
    // name of 50 characters, a month and a sequence of two digits.
    void pageHeader() {
        rv_.ZqDrawRect(0, 33, 734, 68, 1, 0, 0, 0, 0, 255, 255, 255);
        attributes(kCourier, 9);
        text(zq_stdfu_mod::FormatPicture(zq::Value(cuit_), kCuitPicture), 95, 43, 185, 57, kRight);
        text(name_.toUpper(), 193, 43, 548, 57, kLeft);
        text(picture(month_, "#0;-0"), 617, 43, 630, 57, kRight);
        text(picture(year_, "###0;-##0"), 642, 43, 669, 57, kRight);
        // Written from its left edge, so that a sequence of two digits keeps clear of "Sec.:".
        text(picture(sequence_, "0"), 711, 43, 731, 57, kLeft);
        attributes(kSans, 8, true);
        text(QStringLiteral("Contribuyente:"), 6, 44, 88, 56, kLeft);
        text(QStringLiteral("Periodo:"), 563, 44, 610, 56, kLeft);
        text(QStringLiteral("/"), 633, 44, 639, 56, kLeft);
        text(QStringLiteral("Sec.:"), 677, 44, 707, 56, kLeft);
        attributes(kSans, 12, true, false, true);
        text(QStringLiteral("Listado de Cargas"), 298, 7, 444, 26, kLeft);
    }

    void pageFooter(int y) {
        line(0, y + 1, 734, y + 1);
        attributes(kCourier, 8);
        text(today_, 524, y + 5, 579, y + 18, kLeft);
        text(picture(page_, "#####0;-####0"), 678, y + 5, 719, y + 18, kRight);
        attributes(kSans, 8, true);
        text(QStringLiteral("Fecha:"), 480, y + 6, 519, y + 18, kLeft);
        text(QStringLiteral("Página:"), 623, y + 6, 666, y + 18, kLeft);
        attributes(kSans, 8, true, true);
        text(QStringLiteral("Impuesto Ingresos Brutos"), 2, y + 6, 151, y + 18, kLeft);
    }

    void heading(const Section& s) {
        const int y = position_;
        for (int r : s.rulings) line(0, y + r, 734, y + r);
        attributes(kSans, 8, true);
        for (const Label& l : s.labels)
            text(QString::fromUtf8(l.text), l.left, y + s.labelTop, l.right, y + s.labelBottom, kLeft);
        // The prior balances' previous period stands a little higher.
        if (&s == &sections()[PriorBalances])
            text(QStringLiteral("Periodo Anterior"), 560 + kPeriodShift, y + 34, 651 + kPeriodShift, y + 46, kLeft);
        attributes(kSans, 12, true, false, true);
        text(QString::fromUtf8(s.title.text), s.title.left, y + s.titleTop, s.title.right, y + s.titleTop + 19, kLeft);
    }

    void footer(const Section& s, int count, const zq::Currency& amount) {
        const int y = position_;
        line(0, y, 734, y);
        attributes(kCourier, 9);
        text(picture(count, "####0;-###0"), 158, y + 5, 192, y + 19, kRight);
        text(zq_stdfu_mod::FormatPicture(zq::Value(amount), kAmount), 391, y + 5, kRetentionAmountRight, y + 19, kRight);
        attributes(kSans, 8, true);
        text(QString::fromUtf8(s.countLabel.text), s.countLabel.left, y + 6, s.countLabel.right, y + 18, kLeft);
        text(QString::fromUtf8(s.amountLabel.text), s.amountLabel.left, y + 6, s.amountLabel.right, y + 18, kLeft);
    }

    void totalBlock() {
        checkPage(27);
        const int y = position_;
        line(0, y + 1, 734, y + 1);
        attributes(kCourier, 9);
        text(picture(totalCount_, "####0;-###0"), 158, y + 6, 192, y + 20, kRight);
        text(zq_stdfu_mod::FormatPicture(zq::Value(totalAmount_), kAmount), 391, y + 6, kRetentionAmountRight, y + 20,
             kRight);
        attributes(kSans, 8, true);
        text(QStringLiteral("Cantidad Total:"), 2, y + 7, 89, y + 19, kLeft);
        text(QStringLiteral("Importe Total:"), 313, y + 7, 392, y + 19, kLeft);
        position_ += 27;
    }

    // The CUIT of an agent of AGENTES, 0 when there is none; each agent is
    // looked up once per list.
    zq::Currency agentCuit(const QString& agent) {
        auto known = agentCuits_.constFind(agent);
        if (known != agentCuits_.constEnd()) return *known;
        if (!agents_.isOpen()) agents_ = zq::openForReading(QStringLiteral("AGENTES"), QStringLiteral("IAGENTES"));
        const bool found = agents_.seek(zq::Seek::Eq, {agent});
        zq::mainDb().idle();
        const zq::Currency cuit = found ? agents_.currency("AGCuit") : zq::Currency();
        agentCuits_.insert(agent, cuit);
        return cuit;
    }

    // The agent of a bank account, empty when the account is missing.
    QString accountAgent(const zq::Currency& cuit, const QString& account) {
        if (!accounts_.isOpen()) accounts_ = zq::openForReading(QStringLiteral("IBCBU"), QStringLiteral("IIBCBU"));
        const bool found = accounts_.seek(zq::Seek::Eq, {cuit, account});
        zq::mainDb().idle();
        return found ? accounts_.text("AGAgente") : QString();
    }

    void detail(SectionId id, const Row& row, int number) {
        const int y = position_, t = y, b = y + 14;
        auto value = [&](const QString& s, int l, int r, int align) { text(s, l, t, r, b, align); };
        auto separator = [&](const char* s, int l, int r) {
            attributes(kSans, 8, true);
            text(QString::fromLatin1(s), l, y + 1, r, y + 13, kLeft);
            attributes(kCourier, 9);
        };
        auto date = [&](const char* field) {
            return zqdtfun_mod::FormatDate(row.value(field), QStringLiteral("dd/mm/yyyy"));
        };
        auto amount = [&](const char* field) {
            return zq_stdfu_mod::FormatPicture(zq::Value(row.currency(field)), kAmount);
        };
        attributes(kCourier, 9);
        value(picture(number, "###0;-##0"), 0, 27, kRight);
        switch (id) {
        case Retentions: {
            constexpr int dx = kRetentionShift, dd = kRetentionDateShift;
            const QString agent = row.text("DJRETAgente");
            value(agent.toUpper(), 40, 109, kLeft);
            value(zq_stdfu_mod::FormatPicture(zq::Value(agentCuit(agent)), kCuitPicture), kCuitLeft, kCuitRight, kRight);
            value(picture(row.number("DJRETNCons"), "#########0;-########0"), 209 + dx, 278 + dx, kRight);
            separator("/", 280 + dx, 286 + dx);
            value(picture(row.number("DJRETACons"), "###0;-##0"), 285 + dx, 312 + dx, kRight);
            value(date("DJRETFec"), 317 + dd, 386 + dd, kLeft);
            value(amount("DJRETImp"), 391 + dd, kRetentionAmountRight, kRight);
            break;
        }
        case Perceptions: {
            constexpr int dx = kPerceptionShift;
            const QString agent = row.text("DJPERAgente");
            value(agent.toUpper(), 40, 109, kLeft);
            value(zq_stdfu_mod::FormatPicture(zq::Value(agentCuit(agent)), kCuitPicture), kCuitLeft, kCuitRight, kRight);
            value(picture(row.number("DJPERTipo"), "0"), 213 + dx, 219 + dx, kRight);
            value(picture(row.number("DJPERNCons"), "#########0;-########0"), 235 + dx, 304 + dx, kRight);
            separator("/", 306 + dx, 312 + dx);
            value(picture(row.number("DJPERACons"), "###0;-##0"), 311 + dx, 338 + dx, kRight);
            value(picture(row.number("DJPERFact1"), "###0;-##0"), 349 + dx, 376 + dx, kRight);
            separator("-", 379 + dx, 383 + dx);
            value(picture(row.number("DJPERFact2"), "#######0;-######0"), 386 + dx, 441 + dx, kRight);
            value(picture(row.number("DJPERNServ"), "###########0;-##########0"), 453 + dx, 536 + dx, kRight);
            value(date("DJPERFecha"), 545 + dx, 614 + dx, kLeft);
            value(amount("DJPERImp"), 619 + dx, kPerceptionAmountRight, kRight);
            break;
        }
        case BankCollections: {
            constexpr int dx = kBankShift;
            const QString agent = accountAgent(row.currency("IbCuit"), row.text("CBUNro"));
            value(agent.toUpper(), 40, 109, kLeft);
            const zq::Currency agentNumber = agent.isEmpty() ? zq::Currency() : agentCuit(agent);
            value(zq_stdfu_mod::FormatPicture(zq::Value(agentNumber), kCuitPicture), kCuitLeft, kCuitRight, kRight);
            value(row.text("CBUNro"), 210 + dx, 363 + dx, kLeft);
            value(date("DJBANFec"), 382 + dx, 451 + dx, kLeft);
            value(amount("DJBANImp"), 457 + dx, kBankAmountRight, kRight);
            break;
        }
        case PriorBalances:
            value(row.text("IbSaldoDesc").toUpper(), 40, 459, kLeft);
            value(amount("IbSaldoImp"), 465, kBalanceAmountRight, kRight);
            value(picture(row.number("IbSaldoAntMes"), "#0;-0"), 560 + kPeriodShift, 573 + kPeriodShift, kRight);
            separator("/", 575 + kPeriodShift, 581 + kPeriodShift);
            value(picture(row.number("IbSaldoAntAno"), "###0;-##0"), 583 + kPeriodShift, 610 + kPeriodShift, kRight);
            separator("-", 615 + kPeriodShift, 619 + kPeriodShift);
            value(picture(row.number("IbSaldoAntSec"), "0"), 625 + kPeriodShift, 631 + kPeriodShift, kRight);
            break;
        case Reliefs:
            value(picture(row.number("IbDesgraPorc"), "##0.00;-#0.00"), 40, 81, kRight);
            value(row.text("IbDesgraLey").toUpper(), 115, 254, kLeft);
            value(amount("IbDesgraImp"), 465, kBalanceAmountRight, kRight);
            break;
        }
    }

    // One row of a section: counted, summed, its heading before the first, drawn.
    void add(SectionId id, const Row& row) {
        const Section& s = sections()[size_t(id)];
        ++number_;
        ++count_;
        ++totalCount_;
        const bool compensated = id == PriorBalances && row.value("IbSaldoCompensa").toInteger() != 0;
        if (!compensated) {
            amount_ += row.currency(s.amountField);
            totalAmount_ += row.currency(s.amountField);
        }
        if (count_ == 1) {
            checkPage(s.headingHeight);
            heading(s);
            position_ += s.headingHeight;
        }
        checkPage(kDetailHeight);
        detail(id, row, number_);
        position_ += kDetailHeight;
    }

    void section(SectionId id) {
        const Section& s = sections()[size_t(id)];
        number_ = 0;
        count_ = 0;
        amount_ = zq::Currency();
        const std::vector<zq::Value> key = {cuit_, year_, month_, sequence_};
        // The declaration's rows, read in index order with the event loop
        // turning, then put in the list's order.
        std::vector<std::vector<zq::Value>> rows;
        zq::TableRecordset rs = zq::openForReading(QLatin1String(s.table), QLatin1String(s.index));
        const zq::TableDef& def = rs.def();
        const int fields = int(def.fields.size());
        for (bool ok = rs.seek(zq::Seek::Ge, key); ok && rs.matchesPrefix(key); ok = (rs.moveNext(), !rs.eof())) {
            std::vector<zq::Value>& row = rows.emplace_back(size_t(fields));
            for (int f = 0; f < fields; ++f) row[size_t(f)] = rs.value(f);
            if (!run_->step()) return;
        }
        zq::mainDb().idle();
        std::vector<size_t> order(rows.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = i;
        if (s.orderField) {
            const int by = def.fieldIndex(QLatin1String(s.orderField)), number = def.fieldIndex(QLatin1String(s.numberField));
            const zq::FieldType type = def.fields[size_t(by)].type;
            std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
                const zq::Value &x = rows[a][size_t(by)], &y = rows[b][size_t(by)];
                if (x.isNull() != y.isNull()) return x.isNull();
                if (!x.isNull()) {
                    if (type == zq::FieldType::Text) {
                        const int c = zq::collate(x.toText(), y.toText());
                        if (c != 0) return c < 0;
                    } else {
                        const double dx = x.toDate().serial(), dy = y.toDate().serial();
                        if (dx != dy) return dx < dy;
                    }
                }
                return rows[a][size_t(number)].toLong() < rows[b][size_t(number)].toLong();
            });
        }
        for (size_t i : order) {
            add(id, StoredRow(def, rows[i]));
            if (!run_->step()) return;
        }
        if (count_ > 0) {
            checkPage(s.footerHeight);
            footer(s, count_, amount_);
            position_ += s.footerHeight;
        }
    }

    zq::BatchRun* run_ = nullptr;
    ZQRView& rv_ = ZQRView::shared();
    const zq::Currency cuit_;
    const QString name_;
    const int16_t year_, month_, sequence_;
    QString today_;
    zq::TableRecordset agents_, accounts_;
    QHash<QString, zq::Currency> agentCuits_;
    int number_ = 0, count_ = 0, totalCount_ = 0, page_ = 0;
    zq::Currency amount_, totalAmount_;
    int position_ = 0, limit_ = 0;
    bool forced_ = false;
};

}  // namespace

namespace RPERCEP_MOD {

void Execute(zq::Currency& IbCuit, QString& IbRazon, int16_t& DJMAno, int16_t& DJMMes, int16_t& DJMSec) {
    DeductionsList(IbCuit, IbRazon, DJMAno, DJMMes, DJMSec).run();
}

}  // namespace RPERCEP_MOD

namespace withholdingimport {

void registerDeductionsList() {
    zq::registerForm(QStringLiteral("RPERCEP_MOD"), [](std::vector<zq::Value>& a) {
        if (a.size() < 5) a.resize(5);
        zq::Currency cuit = a[0].toCurrency();
        QString name = a[1].toText();
        int16_t year = a[2].toInteger(), month = a[3].toInteger(), sequence = a[4].toInteger();
        RPERCEP_MOD::Execute(cuit, name, year, month, sequence);
        return int16_t(0);
    });
}

}  // namespace withholdingimport
