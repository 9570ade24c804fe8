/*
 * Imports a declaration's retentions and perceptions from comma-delimited files in three stages.
 * Stage 1 copies each chosen file into AUXRETEN or AUXPERCEP, marked with this connection's owner
 * value, in one transaction that is rolled back at the first bad record. Stage 2 checks every
 * staged line against the taxpayer, the agents, the recorded certificates and invoices, and the
 * dates, and writes one IMPORTA row per rejected line with its first fault's code. Stage 3 runs
 * only when no line was rejected; it appends the lines after the declaration's last item numbers
 * while holding a lock on the declaration row, and recomputes its totals. Rejected lines open the
 * WERRORES panel once the batch has ended.
 */
#include "import/withholdingimport.h"

#include "declarations/creation/declarationkey.h"
#include "declarations/creation/totals.h"
#include "withholdings/procedures.h"
#include "runtime/data/procframe.h"
#include "runtime/data/recordaccess.h"
#include "runtime/db/staging.h"
#include "runtime/delimited/zqdfapi.h"
#include "runtime/delimited/zqdffuncs.h"
#include "runtime/dialogs/zqcmddlg.h"
#include "runtime/errors/handleerror.h"
#include "runtime/format/format.h"
#include "runtime/forms/appcontext.h"
#include "runtime/forms/batchrun.h"
#include "runtime/forms/registry.h"
#include "runtime/text/trim.h"
#include "runtime/ui/uiservices.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <array>
#include <cmath>
#include <functional>
#include <span>
#include <map>
#include <set>
#include <tuple>
#include <vector>

using zq::Value;

namespace withholdingimport {

namespace {

using zq::trimRight;

const QString kCancelled = QStringLiteral("Cancela");
const QString kOpenError = QStringLiteral("Error de Apertura");
const QString kImportError = QStringLiteral("Error de Importación");
const QString kNoDeclaration = QStringLiteral("No existe la DDJJ seleccionada");
const QString kDone = QStringLiteral("Incorporado.Sin Errores de Importación");
const QString kBusy = QStringLiteral(
    "Otro usuario está importando retenciones y percepciones de esta DDJJ.\nNo se importa; intente nuevamente cuando "
    "termine.");

// Why a chosen file could not be opened, on a line of its own after the message.
QString openFailure(const QString& path) {
    // A folder gets its own message. Otherwise the reader's last error text, if there is one, is
    // added on a new line.
    if (QFileInfo(path).isDir())
        return QStringLiteral("\n\"%1\": el nombre es el de una carpeta").arg(QDir::toNativeSeparators(path));
    const QString why = zq::delimitedFile().errorText();
    return why.isEmpty() ? QString() : u'\n' + why;
}

// This is the highest item number, and also the highest staging number. File record numbers 0 to
// 32,766 are staged as 1 to 32,767, and incorporation refuses any numbering that would go past it.
constexpr int kMaxItem = 32767;

// The program ended or the main connection closed while the event loop ran.
struct Stopped {};

// The code of a line whose taxpayer another user deleted.
constexpr int kTaxpayerDeleted = 23;

void inform(const QString& text) { zq::msgBox(text, zq::MsgButtons::Ok, zq::MsgIcon::Information); }

// values() gives the key as cuit, year, month, seq. That is the order used for the IIBDJMAE seek
// and as the prefix of the item indexes.
struct Key {
    zq::Currency cuit;
    int16_t year = 0, month = 0, seq = 0;
    std::vector<Value> values() const { return {Value(cuit), Value(year), Value(month), Value(seq)}; }
};

// ---- Reading ----

// How a field of a record is read.
enum class Read { Money, Int16, Int32, RecordNumber, Text };

struct Field {
    const char* column;
    Read read;
    // The width is read only for Text fields.
    int width = 0;
};

struct Layout {
    FileKind kind;
    const char* table;
    const char* title;
    const char* noun;
    // The second field is the record number in both layouts. The duplicate-key message in
    // stageFile reads values[1] for that reason.
    std::vector<Field> fields;  // in file order
};

// Both layouts are built on first use and shared by every import.
const Layout& layoutOf(FileKind kind) {
    static const Layout retentions{FileKind::Retentions, "AUXRETEN", "IMPORTACION DE RETENCIONES", "RETENCIONES",
                                   {{"IbCuit", Read::Money},
                                    {"AuxRetNro", Read::RecordNumber},
                                    {"AuxRetAgente", Read::Text, 10},
                                    {"AuxRetCuit", Read::Money},
                                    {"AuxRetSuc", Read::Int16},
                                    {"AuxRetNCons", Read::Money},
                                    {"AuxRetACons", Read::Int16},
                                    {"AuxRetFecha", Read::Text, 8},
                                    {"AuxRetImp", Read::Money}}};
    static const Layout perceptions{FileKind::Perceptions, "AUXPERCEP", "IMPORTACION DE PERCEPCIONES", "PERCEPCIONES",
                                    {{"IbCuit", Read::Money},
                                     {"AuxPerNro", Read::RecordNumber},
                                     {"AuxPerAgente", Read::Text, 10},
                                     {"AuxPerCuit", Read::Money},
                                     {"AuxPerTipo", Read::Int16},
                                     {"AuxPerFecha", Read::Text, 8},
                                     {"AuxPerNCons", Read::Money},
                                     {"AuxPerACons", Read::Int16},
                                     {"AuxPerFact1", Read::Int16},
                                     {"AuxPerFact2", Read::Int32},
                                     {"AuxPerImp", Read::Money},
                                     {"AuxPerNServ", Read::Money}}};
    return kind == FileKind::Retentions ? retentions : perceptions;
}

// Why a record cannot be staged: empty when it can.
QString readRecord(const Layout& l, std::vector<Value>& values) {
    // Field numbers in the messages start at 1. The values vector is reused from one record to the
    // next; every field either overwrites its slot or ends the read with a message, so no value
    // from the previous record survives into a staged row.
    for (size_t i = 0; i < l.fields.size(); ++i) {
        const Field& f = l.fields[i];
        const int n = static_cast<int>(i) + 1;
        if (f.read == Read::Text) {
            QString text;
            if (zqdfapi_mod::GetText(text, f.width) < 0) return QStringLiteral("falta el campo %1").arg(n);
            values[i] = std::move(text);
            continue;
        }
        double v = 0;
        const int32_t status = zqdfapi_mod::GetNumber(v);
        // A missing field and an unreadable number give different messages. NaN and infinity count
        // as unreadable.
        if (status == zq::DelimitedReader::NoField) return QStringLiteral("falta el campo %1").arg(n);
        if (status < 0 || !std::isfinite(v)) return QStringLiteral("campo %1 no es un número").arg(n);
        const QString beyond = QStringLiteral("campo %1 fuera de rango").arg(n);
        switch (f.read) {
        case Read::Money:
            // Amounts whose magnitude is 9.0e14 or more are refused before they are converted.
            if (std::fabs(v) >= 9.0e14) return beyond;
            values[i] = zq::Currency::fromDouble(v);
            break;
        case Read::Int16:
        case Read::Int32:
        case Read::RecordNumber: {
            // Numbers are rounded to the nearest integer before the range checks; for example,
            // 12.4 becomes 12 and 12.6 becomes 13.
            const double r = std::nearbyint(v);
            if (f.read == Read::RecordNumber) {
                // The staging number is the record number + 1, 1 to 32,767.
                if (r < 0) return QStringLiteral("número de registro %1 negativo").arg(r, 0, 'f', 0);
                if (r > kMaxItem - 1) return QStringLiteral("número de registro %1 fuera de rango").arg(r, 0, 'f', 0);
                // For example, file record 0 is staged as 1 and 32,766 as 32,767. Record 32,767 is
                // refused by the check above.
                values[i] = static_cast<int16_t>(r + 1);
            } else if (f.read == Read::Int16) {
                if (r < -32768 || r > 32767) return beyond;
                values[i] = static_cast<int16_t>(r);
            } else {
                if (r < -2147483648.0 || r > 2147483647.0) return beyond;
                values[i] = static_cast<int32_t>(r);
            }
            break;
        }
        case Read::Text: break;
        }
    }
    return {};
}

// ---- Validation ----

// The number a text part gives when read as a numeric text: blanks
// ignored, reading stops at the first character that cannot continue it,
// 0 when none starts it.
int partValue(const QString& text, int from, int length) {
    // Only the part is read. A sign counts only before any digit, and only ASCII digits continue
    // the number. For example, " 7" gives 7, "-4" gives -4, "1a" gives 1 and "ab" gives 0.
    const QString part = text.mid(from, length);
    long v = 0;
    bool negative = false, started = false;
    for (QChar c : part) {
        if (c == u' ') continue;
        if (!started && (c == u'-' || c == u'+')) {
            negative = c == u'-';
            started = true;
            continue;
        }
        if (!c.isDigit() || c.unicode() > 127) break;
        started = true;
        v = v * 10 + (c.unicode() - u'0');
    }
    return static_cast<int>(negative ? -v : v);
}

struct Agent {
    bool found = false;
    zq::Currency cuit;
    zq::Date start, end;
};

// One staged line, of either kind, as the checks read it.
struct Line {
    zq::Currency cuit, agentCuit, certificate, amount, service;
    QString agent, dateText;
    int16_t number = 0, branch = 0, certificateYear = 0, type = 0, pointOfSale = 0;
    int32_t invoice = 0;
};

// Only the columns of the given kind are read. For retentions, the perception fields (type, point
// of sale, invoice, service) stay 0.
Line lineOf(FileKind kind, const zq::TableRecordset& r) {
    Line l;
    l.cuit = r.currency("IbCuit");
    if (kind == FileKind::Retentions) {
        l.number = r.integer("AuxRetNro");
        l.agent = r.text("AuxRetAgente");
        l.agentCuit = r.currency("AuxRetCuit");
        l.branch = r.integer("AuxRetSuc");
        l.certificate = r.currency("AuxRetNCons");
        l.certificateYear = r.integer("AuxRetACons");
        l.dateText = r.text("AuxRetFecha");
        l.amount = r.currency("AuxRetImp");
    } else {
        l.number = r.integer("AuxPerNro");
        l.agent = r.text("AuxPerAgente");
        l.agentCuit = r.currency("AuxPerCuit");
        l.type = r.integer("AuxPerTipo");
        l.dateText = r.text("AuxPerFecha");
        l.certificate = r.currency("AuxPerNCons");
        l.certificateYear = r.integer("AuxPerACons");
        l.pointOfSale = r.integer("AuxPerFact1");
        l.invoice = r.longValue("AuxPerFact2");
        l.amount = r.currency("AuxPerImp");
        l.service = r.currency("AuxPerNServ");
    }
    return l;
}

// The date a line's text names, or nullopt with the code of its fault
// (7 to 10).
std::optional<zq::Date> lineDate(const QString& text, int currentYear, int& code) {
    // The text is read as yyyymmdd in fixed positions. "20230415" gives 2023, 4 and 15; "2023-4-5"
    // gives a month of -4 and so code 8.
    const int y = partValue(text, 0, 4), m = partValue(text, 4, 2), d = partValue(text, 6, 2);
    code = 0;
    // The year must lie between 2000 and the current year. Only the first part out of range is
    // reported.
    if (y < 2000 || y > currentYear) code = 7;
    else if (m < 1 || m > 12) code = 8;
    else if (d < 1 || d > 31) code = 9;
    if (code != 0) return std::nullopt;
    std::optional<zq::Date> date = zq::Date::fromYmd(y, m, d);
    // Parts that are each in range but do not form a date, such as "20230230", get code 10.
    if (!date) code = 10;
    return date;
}

class Import {
public:
    Import(const Key& key, bool perceptions, bool retentions, zq::BatchRun& run)
        : key_(key), perceptions_(perceptions), retentions_(retentions), run_(run), db_(zq::mainDb()) {}

    // True when lines were rejected: the caller shows them once the batch has ended.
    bool run(const FileChooser& choose);

private:
    // The declaration's row in IBDJMAE, nullopt when it does not exist.
    std::optional<zq::Bookmark> declarationRow();
    // Empties this connection's rows of a staging table (and those nobody owns).
    void clearOwn(const QString& table);
    // Stage 1 for one kind; false when the import ends there.
    bool stage(const Layout& l, const FileChooser& choose);
    bool stageFile(const Layout& l, const QString& path);
    // Stage 2: the error rows written; their count.
    int64_t validate();
    void validateKind(const Layout& l, zq::TableRecordset& errors);
    // Calls `use` with each of this connection's staged lines of a kind, in
    // the staging index's order; the batch's step after each.
    void eachStagedLine(const Layout& l, const std::function<void(const Line&)>& use);
    int firstError(FileKind kind, const Line& line);
    const Agent& agent(const QString& code);
    bool agentOfKind(FileKind kind, const QString& code);
    void loadRecorded();
    // Stage 3; true when the lines were refused after all (their taxpayer
    // was deleted meanwhile).
    bool incorporate();
    int writeLines(const Layout& l, zq::TableRecordset& target, int16_t first);

    Key key_;
    bool perceptions_, retentions_;
    zq::BatchRun& run_;
    zq::Database db_;
    int64_t count_ = 0;
    QString noun_;

    // Validation state.
    int currentYear_ = 0;
    zq::Date taxpayerStart_;
    bool taxpayerGone_ = false;
    int32_t lineNumber_ = 0, errorNumber_ = 0;
    // The staged lines of each kind (retentions, perceptions) that
    // incorporation writes: those whose staging number is above 0.
    std::array<int64_t, 2> incorporable_{};
    std::map<QString, Agent> agents_;
    std::map<std::pair<int, QString>, bool> kinds_;
    // Recorded certificates and invoices that make a line a duplicate.
    std::set<std::tuple<QString, int16_t, int16_t, int64_t>> retentionCertificates_;
    std::set<std::tuple<QString, int16_t, int64_t>> perceptionCertificates_;
    std::set<std::tuple<QString, int16_t, int32_t>> invoices_;
};

// The row's bookmark is what the staging claim in run locks on.
std::optional<zq::Bookmark> Import::declarationRow() {
    auto rs = db_.openTable(QStringLiteral("IBDJMAE"), zq::OpenMode::ReadOnly);
    rs.setIndex(QStringLiteral("IIBDJMAE"));
    if (!rs.seek(zq::Seek::Eq, key_.values())) return std::nullopt;
    return rs.bookmark();
}

void Import::clearOwn(const QString& table) {
    zq::Transaction t(db_);
    zq::clearStaged(db_, table);
    t.commit();
}

// Returns false in every case except rejected lines, including cancels, bad files and a finished
// incorporation. Messages for those cases are shown here.
bool Import::run(const FileChooser& choose) {
    const std::optional<zq::Bookmark> row = declarationRow();
    if (!row) {
        inform(kNoDeclaration);
        return false;
    }
    // One import of a declaration at a time; imports of other declarations
    // run beside it, each on its own staged rows and error rows.
    zq::StagingClaim claim(db_, u"PIMPORTARRETPER", *row);
    if (!claim.acquired()) {
        inform(kBusy);
        return false;
    }
    // This connection's earlier error rows are removed first, so IPTNro numbering starts afresh
    // for this import.
    clearOwn(QStringLiteral("IMPORTA"));
    // The retentions file is chosen and staged before the perceptions file. A cancel or a bad file
    // ends the run before validation, so no error rows exist and false is returned.
    if (retentions_ && !stage(layoutOf(FileKind::Retentions), choose)) return false;
    if (perceptions_ && !stage(layoutOf(FileKind::Perceptions), choose)) return false;
    if (validate() > 0) return true;
    return incorporate();
}

bool Import::stage(const Layout& l, const FileChooser& choose) {
    // Stale staged rows from an earlier import on this connection are removed before the file is
    // chosen. Without this, a cancelled or failed run could leave lines that a later run would
    // validate.
    clearOwn(QString::fromLatin1(l.table));
    std::optional<QString> path = choose(l.kind);
    if (!path) {
        inform(kCancelled);
        return false;
    }
    return stageFile(l, *path);
}

bool Import::stageFile(const Layout& l, const QString& path) {
    const int16_t opened = ZQDFROpen(path, 200, QStringLiteral(","), QStringLiteral("\""));
    if (opened < 0) {
        // Only a missing file gets the bare open-error text. Any other failure on opening adds its
        // reason to the import-error text.
        inform(opened == zq::DelimitedReader::NotFound ? kOpenError : kImportError + openFailure(path));
        return false;
    }
    // The reader is closed on every return from here, and when an exception leaves.
    struct CloseFile {
        ~CloseFile() { ZQDFRClose(); }
    } closeFile;
    // count_ starts at 0 for each file. The progress lambda reads count_ and noun_ each time it is
    // called, so it always shows the current file and record.
    count_ = 0;
    noun_ = QString::fromLatin1(l.noun);
    auto progress = [this] { return noun_ + zq_stdfu_mod::StrNumber(Value(static_cast<long>(count_)), 10, 0); };
    run_.setProgress(progress);

    auto rs = db_.openTable(QString::fromLatin1(l.table));
    std::vector<int> columns;
    // Column positions are looked up once per file, not once per record.
    for (const Field& f : l.fields) columns.push_back(rs.fieldIndex(QString::fromLatin1(f.column)));
    const int year = rs.fieldIndex(QStringLiteral("DJMAno")), month = rs.fieldIndex(QStringLiteral("DJMMes")),
              seq = rs.fieldIndex(QStringLiteral("DJMSec"));
    const int owner = rs.fieldIndex(QString::fromUtf16(zq::kStagingOwnerColumn));
    const Value ownerValue(zq::stagingOwner(db_));
    std::vector<Value> values(l.fields.size());

    zq::Transaction t(db_);
    QString fault;
    int16_t next;
    while ((next = ZQDFRNext()) == 0) {
        // The count goes up before the read, so a fault names this record; a bad third record
        // reports "Registro 3".
        ++count_;
        fault = readRecord(l, values);
        if (!fault.isEmpty()) break;
        rs.addNew();
        for (size_t i = 0; i < columns.size(); ++i) rs.set(columns[i], values[i]);
        rs.set(year, Value(key_.year));
        rs.set(month, Value(key_.month));
        rs.set(seq, Value(key_.seq));
        rs.set(owner, ownerValue);
        try {
            rs.update();
        } catch (const zq::Error& e) {
            rs.cancelUpdate();
            // Only a duplicate key is turned into a record message. Any other database error
            // leaves stageFile and reaches the handler in runImport.
            if (e.number() != zq::err::DuplicateKey) throw;
            // values[1] holds the staged number, the file number + 1, so the file's own number is
            // shown.
            fault = QStringLiteral("número de registro %1 repetido").arg(values[1].toInteger() - 1);
            break;
        }
        if (!run_.step()) return false;  // the program is ending: nothing is kept
    }
    if (count_ > 0) zq::setProgressPanel(progress());
    // A read failure that comes with no field fault names the next record: after 5 good records it
    // reports "Registro 6".
    if (fault.isEmpty() && next < 0) fault = QStringLiteral("no se pudo leer el archivo (%1)").arg(zq::delimitedFile().errorText());
    if (!fault.isEmpty()) {
        t.rollback();
        inform(kImportError + QStringLiteral("\nRegistro %1: %2").arg(count_ + (next < 0 ? 1 : 0)).arg(fault));
        return false;
    }
    // A file with no records keeps nothing and ends the import.
    if (count_ == 0) {
        t.rollback();
        inform(QStringLiteral("El archivo de %1 no tiene registros.\nNo se incorpora nada.")
                   .arg(l.kind == FileKind::Retentions ? QStringLiteral("retenciones") : QStringLiteral("percepciones")));
        return false;
    }
    t.commit();
    return true;
}

// ---- Validation ----

const Agent& Import::agent(const QString& code) {
    // Codes are compared without trailing blanks. Each code, found or not, is looked up in AGENTES
    // once per import.
    const QString wanted = trimRight(code);
    auto it = agents_.find(wanted);
    if (it != agents_.end()) return it->second;
    Agent a;
    auto rs = db_.openTable(QStringLiteral("AGENTES"), zq::OpenMode::ReadOnly);
    rs.setIndex(QStringLiteral("IAGENTES"));
    // The Ge seek lands on the first code at or after the one wanted. Only an equal trimmed code
    // counts as found.
    if (rs.seek(zq::Seek::Ge, {Value(wanted)}) && trimRight(rs.text("AGAgente")) == wanted) {
        a.found = true;
        a.cuit = rs.currency("AGCuit");
        a.start = rs.date("AGFecIni");
        a.end = rs.date("AGFecFin");
    }
    return agents_.emplace(wanted, a).first->second;
}

bool Import::agentOfKind(FileKind kind, const QString& code) {
    // Retentions pass kind 1 and perceptions kind 2. The cache is keyed on that kind and the
    // trimmed code.
    const int k = kind == FileKind::Retentions ? 1 : 2;
    auto it = kinds_.find({k, trimRight(code)});
    if (it != kinds_.end()) return it->second;
    // error starts at 1, so the code passes only when the procedure leaves it at 0.
    int16_t kindArg = static_cast<int16_t>(k), error = 1;
    QString agentCode = code;
    PCONTROLARETPERBAN_MOD::Execute(kindArg, error, agentCode);
    return kinds_.emplace(std::make_pair(k, trimRight(code)), error == 0).first->second;
}

void Import::loadRecorded() {
    // A recorded row counts unless it belongs to another sequence of the
    // declaration's period.
    auto counts = [this](const zq::SqlRecordset& r) {
        // For example, with key 2023/6/1, a recorded row of 2023/6/2 is ignored, while rows of
        // 2023/6/1 and of 2023/5/1 still make a line a duplicate.
        return !(r.integer("DJMAno") == key_.year && r.integer("DJMMes") == key_.month &&
                 r.integer("DJMSec") != key_.seq);
    };
    // Only the taxpayer's recorded rows whose certificate (or invoice)
    // number some staged line has can make a line a duplicate: the engine
    // picks them out, instead of every recorded row being read here (a
    // taxpayer may hold hundreds of thousands). The rows found are then
    // compared whole, as before.
    const std::vector<Value> taxpayer{Value(key_.cuit)};
    zq::SqlRecordset ret = db_.query(
        QStringLiteral("SELECT DJMAno, DJMMes, DJMSec, DJRETAgente, DJRETSuc, DJRETACons, DJRETNCons FROM IBDJRETEN"
                       " WHERE IbCuit = ? AND DJRETNCons IN (SELECT AuxRetNCons FROM AUXRETEN)"),
        taxpayer);
    for (; !ret.eof(); ret.moveNext())
        if (counts(ret))
            retentionCertificates_.emplace(trimRight(ret.text("DJRETAgente")), ret.integer("DJRETSuc"),
                                           ret.integer("DJRETACons"), ret.currency("DJRETNCons").raw());
    zq::SqlRecordset per = db_.query(
        QStringLiteral("SELECT DJMAno, DJMMes, DJMSec, DJPERAgente, DJPERACons, DJPERNCons, DJPERFact1, DJPERFact2"
                       " FROM IBDJPERCEP WHERE IbCuit = ? AND (DJPERNCons IN (SELECT AuxPerNCons FROM AUXPERCEP)"
                       " OR DJPERFact2 IN (SELECT AuxPerFact2 FROM AUXPERCEP))"),
        taxpayer);
    for (; !per.eof(); per.moveNext()) {
        if (!counts(per)) continue;
        const QString a = trimRight(per.text("DJPERAgente"));
        perceptionCertificates_.emplace(a, per.integer("DJPERACons"), per.currency("DJPERNCons").raw());
        // Only invoices above 0 are kept, the same condition check 18 uses before it looks one up.
        if (per.longValue("DJPERFact2") > 0) invoices_.emplace(a, per.integer("DJPERFact1"), per.longValue("DJPERFact2"));
    }
}

// The checks run in this order and the first one that fails gives the code. For example, a
// retention with the wrong agent CUIT and also a bad date reports 3.
int Import::firstError(FileKind kind, const Line& l) {
    const bool retention = kind == FileKind::Retentions;
    if (l.cuit != key_.cuit) return 1;
    // A taxpayer missing from IBMAE rejects every line whose CUIT matches the key.
    if (taxpayerGone_) return kTaxpayerDeleted;
    const Agent& a = agent(l.agent);
    if (!a.found) return 2;
    if (a.cuit != l.agentCuit) return 3;
    // Certificate checks 4 to 6 apply to retentions and to type-1 perceptions only.
    if (retention || l.type == 1) {
        if (l.certificate <= zq::Currency()) return 4;
        if (l.certificateYear < 2001) return 5;
        const QString code = trimRight(l.agent);
        const bool duplicate =
            retention ? retentionCertificates_.count({code, l.branch, l.certificateYear, l.certificate.raw()}) > 0
                      : perceptionCertificates_.count({code, l.certificateYear, l.certificate.raw()}) > 0;
        if (duplicate) return 6;
    }
    int dateCode = 0;
    const std::optional<zq::Date> date = lineDate(l.dateText, currentYear_, dateCode);
    // A zero code means the date was built, so the later *date uses are reached only with a date
    // present.
    if (dateCode != 0) return dateCode;
    if (l.amount.isZero()) return 11;
    if (!agentOfKind(kind, l.agent)) return 12;
    if (!retention) {
        // Examples for perceptions: type 1 refuses an invoice; types 1 and 2 refuse a service
        // number; type 2 and above refuse a certificate and need an invoice; types above 2 need a
        // positive service number.
        const bool noInvoice = l.pointOfSale == 0 && l.invoice == 0;
        if (l.type == 1 && !noInvoice) return 13;
        if ((l.type == 1 || l.type == 2) && !l.service.isZero()) return 14;
        if (l.type >= 2 && (l.certificateYear != 0 || !l.certificate.isZero())) return 15;
        if (l.type > 2 && l.service <= zq::Currency()) return 16;
        if (l.type >= 2 && l.invoice <= 0) return 17;
        if (l.invoice > 0 && invoices_.count({trimRight(l.agent), l.pointOfSale, l.invoice}) > 0) return 18;
    }
    // An empty agent start or end date leaves that side of the range open.
    if (!a.start.isEmpty() && *date < a.start) return 19;
    if (!a.end.isEmpty() && *date > a.end) return 20;
    // With the key 2023/6, a date of 2023-07-01 or any date in 2024 gives 21. A date of 2023-06-30
    // passes.
    if (date->year() > key_.year || (date->year() == key_.year && date->month() > key_.month)) return 21;
    if (!taxpayerStart_.isEmpty() && *date < taxpayerStart_) return 22;
    return 0;
}

// Only this connection's rows are used, so another import staged in the same table is passed over.
void Import::eachStagedLine(const Layout& l, const std::function<void(const Line&)>& use) {
    auto staged = db_.openTable(QString::fromLatin1(l.table), zq::OpenMode::ReadOnly);
    staged.setIndex(QStringLiteral("I") + QString::fromLatin1(l.table));
    // The lines are read a block at a time, then used: every write lets go
    // of the open read of the staged table, so a line used (and written) as
    // soon as it was read would make each next read find its place in the
    // index again.
    constexpr size_t kBlock = 1024;
    std::vector<Line> block;
    block.reserve(kBlock);
    staged.moveFirst();
    for (;;) {
        block.clear();
        for (; !staged.eof() && block.size() < kBlock; staged.moveNext())
            if (zq::isOwnStaged(staged)) block.push_back(lineOf(l.kind, staged));  // else another user's import
        if (block.empty()) return;
        for (const Line& line : block) {
            use(line);
            // When the batch stops, Stopped ends validation or incorporation and is caught in
            // runImport or rethrown there.
            if (!run_.step()) throw Stopped{};
        }
    }
}

void Import::validateKind(const Layout& l, zq::TableRecordset& errors) {
    const int owner = errors.fieldIndex(QString::fromUtf16(zq::kStagingOwnerColumn));
    const Value ownerValue(zq::stagingOwner(db_));
    const QString tipo = l.kind == FileKind::Retentions ? QStringLiteral("RET") : QStringLiteral("PER");
    eachStagedLine(l, [&](const Line& line) {
        // Line numbers run on across both kinds. After 120 retention lines, the first perception
        // line is numbered 121.
        ++lineNumber_;
        // The lines that will be written are counted here, under the same condition writeLines
        // uses, so incorporate can check the numbering before it writes.
        if (line.number > 0) ++incorporable_[l.kind == FileKind::Retentions ? 0 : 1];
        const int code = firstError(l.kind, line);
        if (code == 0) return;
        if (l.kind == FileKind::Perceptions) zq::setProgressPanel(tipo);
        errors.addNew();
        errors.set("IbCuit", Value(key_.cuit));
        // Error numbers run 1, 2, 3 … across both kinds. The final count is what validate returns.
        errors.set("IPTNro", Value(++errorNumber_));
        errors.set("IPTTipo", Value(tipo));
        errors.set("IPTError", Value(static_cast<int16_t>(code)));
        errors.set("IPTLinea", Value(lineNumber_));
        errors.set("IPTDesc", Value(errorText(code, l.kind)));
        errors.set(owner, ownerValue);
        errors.update();
    });
}

int64_t Import::validate() {
    currentYear_ = zq::ui().now().date().year();
    // Counters are reset on every call, because incorporate may run validation a second time.
    lineNumber_ = errorNumber_ = 0;
    incorporable_ = {0, 0};
    {
        auto mae = db_.openTable(QStringLiteral("IBMAE"), zq::OpenMode::ReadOnly);
        mae.setIndex(QStringLiteral("IIBMAE"));
        // The taxpayer is looked up once. Its absence sets the flag that gives code 23, and its
        // start date feeds check 22.
        taxpayerGone_ = !mae.seek(zq::Seek::Eq, {Value(key_.cuit)});
        if (!taxpayerGone_) taxpayerStart_ = mae.date("IbFecInicio");
    }
    // Recorded certificates are read after staging, because the queries select by the staged
    // numbers.
    loadRecorded();
    auto errors = db_.openTable(QStringLiteral("IMPORTA"));
    // All the error rows of both kinds are written in one transaction.
    zq::Transaction t(db_);
    if (retentions_) validateKind(layoutOf(FileKind::Retentions), errors);
    if (perceptions_) validateKind(layoutOf(FileKind::Perceptions), errors);
    t.commit();
    return errorNumber_;
}

// ---- Incorporation ----

// The declaration's highest item number of a kind.
int16_t highestItem(const zq::Database& db, FileKind kind, const Key& key) {
    const bool ret = kind == FileKind::Retentions;
    auto target = db.openTable(ret ? QStringLiteral("IBDJRETEN") : QStringLiteral("IBDJPERCEP"), zq::OpenMode::ReadOnly);
    target.setIndex(ret ? QStringLiteral("IIBDJRETEN") : QStringLiteral("IIBDJPERCEP"));
    std::vector<Value> last = key.values();
    last.push_back(Value(int16_t(kMaxItem)));
    // The seek finds the last entry up to the key with item 32,767. The prefix test makes sure it
    // belongs to this declaration; otherwise the result is 0.
    if (target.seek(zq::Seek::Le, last) && target.matchesPrefix(key.values()))
        return target.integer(ret ? "DJRETNro" : "DJPERNro");
    return 0;
}

int Import::writeLines(const Layout& l, zq::TableRecordset& target, int16_t first) {
    const bool ret = l.kind == FileKind::Retentions;
    // The target's columns, in the order they are set below.
    static const char* const retentionColumns[] = {"IbCuit",   "DJMAno",      "DJMMes",     "DJMSec",
                                                   "DJRETNro", "DJRETAgente", "DJRETNCons", "DJRETACons",
                                                   "DJRETFec", "DJRETImp",    "DJRETSuc"};
    static const char* const perceptionColumns[] = {"IbCuit",     "DJMAno",      "DJMMes",     "DJMSec",
                                                    "DJPERNro",   "DJPERAgente", "DJPERTipo",  "DJPERFecha",
                                                    "DJPERNCons", "DJPERACons",  "DJPERFact1", "DJPERFact2",
                                                    "DJPERImp",   "DJPERNServ"};
    std::vector<int> c;
    // c holds the column positions in the order of the arrays above, so c[6] onward means
    // different columns for each kind.
    for (const char* name : ret ? std::span<const char* const>(retentionColumns) : std::span<const char* const>(perceptionColumns))
        c.push_back(target.fieldIndex(QLatin1StringView(name)));
    const Value cuit(key_.cuit), year(key_.year), month(key_.month), seq(key_.seq);
    int16_t item = first;
    int written = 0;
    eachStagedLine(l, [&](const Line& line) {
        // Lines numbered 0 or less are skipped, the same rule that incorporable_ counted.
        if (line.number <= 0) return;
        int code = 0;
        // Validation passed every line, so the date is rebuilt here from the same text and the
        // same current year.
        const zq::Date date = lineDate(line.dateText, currentYear_, code).value_or(zq::Date());
        target.addNew();
        target.set(c[0], cuit);
        target.set(c[1], year);
        target.set(c[2], month);
        target.set(c[3], seq);
        // Items continue after the highest: if the declaration ends at 40, the lines become 41,
        // 42, and so on.
        target.set(c[4], Value(++item));
        target.set(c[5], Value(line.agent));
        if (ret) {
            target.set(c[6], Value(line.certificate));
            target.set(c[7], Value(line.certificateYear));
            target.set(c[8], Value(date));
            target.set(c[9], Value(line.amount));
            target.set(c[10], Value(line.branch));
        } else {
            target.set(c[6], Value(line.type));
            target.set(c[7], Value(date));
            target.set(c[8], Value(line.certificate));
            target.set(c[9], Value(line.certificateYear));
            target.set(c[10], Value(line.pointOfSale));
            target.set(c[11], Value(line.invoice));
            target.set(c[12], Value(line.amount));
            target.set(c[13], Value(line.service));
        }
        target.update();
        ++written;
    });
    return written;
}

bool Import::incorporate() {
    std::vector<const Layout*> kinds;
    if (retentions_) kinds.push_back(&layoutOf(FileKind::Retentions));
    if (perceptions_) kinds.push_back(&layoutOf(FileKind::Perceptions));
    std::vector<int16_t> highest;
    for (const Layout* l : kinds) {
        highest.push_back(highestItem(db_, l->kind, key_));
        // For example, with a highest item of 32,760, ten more lines would reach 32,770. The
        // import is then refused before anything is locked.
        if (highest.back() + incorporable_[l->kind == FileKind::Retentions ? 0 : 1] > kMaxItem) {
            inform(QStringLiteral("No se puede incorporar: las %1 se numerarían más allá de %2.")
                       .arg(l->kind == FileKind::Retentions ? QStringLiteral("retenciones") : QStringLiteral("percepciones"))
                       .arg(kMaxItem));
            return false;
        }
    }
    // The declaration's row is locked before the transaction begins.
    auto master = db_.openTable(QStringLiteral("IBDJMAE"));
    master.setIndex(QStringLiteral("IIBDJMAE"));
    if (!master.seek(zq::Seek::Eq, key_.values())) {
        inform(kNoDeclaration);
        return false;
    }
    // If the lock cannot be taken, the row is not left in edit mode, and the import ends without a
    // message of its own.
    zq_stdfu_mod::LockEdit(master);
    if (master.editMode() != zq::EditMode::Editing) return false;  // reported by the lock
    // The master row's lock holds its taxpayer's key too, so the taxpayer
    // stays as it is now: one another user deleted meanwhile gets none of
    // the lines, which go to the error list instead.
    if (!declarations::creation::taxpayerExists(key_.cuit)) {
        master.cancelUpdate();
        // The first validation wrote no error rows, so this second pass starts from an empty list.
        // With the taxpayer gone, every line gets code 1 or 23, and true opens the error panel.
        validate();
        return true;
    }
    try {
        zq::Transaction t(db_);
        for (size_t i = 0; i < kinds.size(); ++i) {
            const bool ret = kinds[i]->kind == FileKind::Retentions;
            auto target = db_.openTable(ret ? QStringLiteral("IBDJRETEN") : QStringLiteral("IBDJPERCEP"));
            writeLines(*kinds[i], target, highest[i]);
            // The master row is put back into edit mode before each kind's totals if it is not
            // already there.
            if (master.editMode() != zq::EditMode::Editing) master.edit();
            PTOTALRETPERBAN_MOD::ExecuteLocked(master);
        }
        t.commit();
    } catch (const zq::Error& e) {
        // On a database error, the edit on the master row is dropped and the error is reported. No
        // error panel opens.
        if (master.editMode() != zq::EditMode::None) master.cancelUpdate();
        ZQ_LOCFU_MOD::HandleError(e);
        return false;
    } catch (const Stopped&) {
        if (master.editMode() != zq::EditMode::None) master.cancelUpdate();
        throw;
    }
    // After the commit, any edit still open on the master row is cancelled, so the row is not left
    // in edit mode.
    if (master.editMode() != zq::EditMode::None) master.cancelUpdate();
    inform(kDone);
    // A successful import returns false, because there are no rejected lines to show.
    return false;
}

void runImport(const Key& key, bool perceptions, bool retentions, const FileChooser& choose) {
    bool rejected = false;
    {
        // Only one batch runs at a time. While it is held, other windows take no input.
        zq::BatchRun run;
        if (!run.acquired()) {
            inform(zq::batchRefusedMessage());
            return;
        }
        zq::ProcedureEnd end;
        try {
            rejected = Import(key, perceptions, retentions, run).run(choose);
        } catch (const Stopped&) {
        } catch (const zq::Error& e) {
            // Errors raised after the batch was stopped are not reported.
            if (!run.stopped()) ZQ_LOCFU_MOD::HandleError(e);
        }
    }
    // The panel is opened only after the run object's scope has closed.
    if (rejected) {
        // The error panel, once the batch no longer holds the other windows' input.
        std::vector<Value> args{Value(key.cuit)};
        zq::openForm(QStringLiteral("WERRORES"), args);
    }
}

}  // namespace

// Gives the IMPORTA description for a code. Only code 12 differs by kind, and an unknown code
// gives empty text.
QString errorText(int code, FileKind kind) {
    switch (code) {
    case 1: return QStringLiteral("No Coincide CUIT de Contribuyente");
    case 2: return QStringLiteral("No es Agente");
    case 3: return QStringLiteral("No corresponde CUIT de Agente");
    case 4: return QStringLiteral("Falta Nº Constancia");
    case 5: return QStringLiteral("Error en Año Constancia");
    case 6: return QStringLiteral("Ya existe Nº Constancia");
    case 7: return QStringLiteral("Año de Fecha Incorrecto");
    case 8: return QStringLiteral("Mes de Fecha Incorrecto");
    case 9: return QStringLiteral("Dia de Fecha Incorrecto");
    case 10: return QStringLiteral("Fecha Incorrecta");
    case 11: return QStringLiteral("Importe Incorrecto");
    case 12:
        return kind == FileKind::Retentions ? QStringLiteral("No es Agente de Retención")
                                            : QStringLiteral("No es Agente de Percepción");
    case 13: return QStringLiteral("No debe ingresar Nº Factura");
    case 14: return QStringLiteral("No debe ingresar Nº Servicio");
    case 15: return QStringLiteral("No debe ingresar Nº Constancia");
    case 16: return QStringLiteral("Debe ingresar Nº Servicio");
    case 17: return QStringLiteral("Falta Nº Factura");
    case 18: return QStringLiteral("Ya existe Nº Factura");
    case 19: return QStringLiteral("Fecha de Constancia Anterior a Fecha Inicio del Agente");
    case 20: return QStringLiteral("Fecha de Constancia Posterior a Fecha Cierre del Agente");
    case 21: return QStringLiteral("Fecha de Constancia Posterior a Periodo Seleccionado");
    case 22: return QStringLiteral("Fecha de Constancia Anterior a Fecha de Inicio");
    case kTaxpayerDeleted: return declarations::creation::taxpayerDeletedText();
    default: return {};
    }
}

void importWithholdings(const zq::Currency& cuit, int16_t year, int16_t month, int16_t sequence, bool perceptions,
                        bool retentions, const FileChooser& choose) {
    runImport({cuit, year, month, sequence}, perceptions, retentions, choose);
}

void importFiles(const zq::Currency& cuit, int16_t year, int16_t month, int16_t sequence,
                 const std::optional<QString>& retentionsPath, const std::optional<QString>& perceptionsPath) {
    // The import runs only the kinds whose path is given. The chooser hands back those preset
    // paths, so no dialog opens.
    runImport({cuit, year, month, sequence}, perceptionsPath.has_value(), retentionsPath.has_value(),
              [&](FileKind k) { return k == FileKind::Retentions ? retentionsPath : perceptionsPath; });
}

}  // namespace withholdingimport

namespace PIMPORTARRETPER_MOD {

void Execute(zq::Currency& IbCuit, int16_t& DJMAno, int16_t& DJMMes, int16_t& DJMSec, int16_t& perceptionsFlag,
             int16_t& retentionsFlag) {
    using withholdingimport::FileKind;
    // The flags count only when equal to 1.
    withholdingimport::importWithholdings(
        IbCuit, DJMAno, DJMMes, DJMSec, perceptionsFlag == 1, retentionsFlag == 1,
        [](FileKind k) -> std::optional<QString> {
            QString selected;
            int16_t ok = 0;
            // Each kind opens its own file dialog, titled for that kind. An ok of 0 means the
            // dialog was cancelled, and the import then ends with "Cancela".
            ZQCMDDLG_MOD::SelFile(selected, QStringLiteral("C:\\Norvek"), QStringLiteral("TXT"),
                                  k == FileKind::Retentions ? QStringLiteral("IMPORTACION DE RETENCIONES")
                                                            : QStringLiteral("IMPORTACION DE PERCEPCIONES"),
                                  QString(), 1, ok);
            if (ok == 0) return std::nullopt;
            return selected;
        });
}

}  // namespace PIMPORTARRETPER_MOD
