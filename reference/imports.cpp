#include "reference/imports.h"

#include "reference/officedates.h"
#include "runtime/data/procframe.h"
#include "runtime/forms/batchrun.h"
#include "runtime/text/trim.h"
#include "runtime/data/recordaccess.h"
#include "runtime/db/collation.h"
#include "runtime/db/staging.h"
#include "runtime/delimited/zqdfapi.h"
#include "runtime/delimited/zqdffuncs.h"
#include "runtime/dialogs/zqcmddlg.h"
#include "runtime/errors/handleerror.h"
#include "runtime/format/format.h"
#include "runtime/forms/appcontext.h"
#include "runtime/ui/uiservices.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace reference {

namespace {

// How a field of a record is read and stored.
enum class Kind {
    Int16,        // number into a 16-bit integer
    Int32,        // number into a 32-bit integer
    Money,        // number into currency
    Date,         // number YYYYMMDD into a date
    Text,         // text of at most `width` characters
    TrimmedText,  // the same without leading and trailing blanks
};

struct Field {
    const char* column;
    Kind kind;
    int width = 0;
    int keyPart = 0;  // position in the table's primary index, 0 for a plain column
    int maxKey = 0;   // the highest value a number key part may have, 0 when unbounded
};

struct Member {
    const char* title;
    const char* extension;
    const char* fieldDelimiter;
    int maxRecordLength;
    const char* table;
    const char* index;
    const char* noun;
    bool staging;
    std::vector<Field> fields;  // in file order
};

const Member& member(ReferenceFile file) {
    static const Member dueDates{"ACTUALIZACION DE TABLAS DE VENCIMIENTOS", "TXT", ",", 25, "FECAUX", "IFECAUX",
                                 "VENCIMIENTOS", true,
                                 {{"FecAuxCateg", Kind::Int16},
                                  {"FecAuxDigito", Kind::Int16},
                                  {"FecAuxPeri", Kind::Int32},
                                  {"FecAuxFecVen", Kind::Int32}}};
    static const Member agents{"ACTUALIZACION DE TABLAS DE AGENTES", "DAT", ",", 200, "AGEAUX", "IAGEAUX", "AGENTES",
                               true,
                               {{"AXAgente", Kind::Text, 10, 1},
                                {"AXCuit", Kind::Money},
                                {"AXGrupo", Kind::Text, 2},
                                {"AXFecIni", Kind::Text, 8},
                                {"AXFecFin", Kind::Text, 8},
                                {"AXNombre", Kind::Text, 44}}};
    static const Member rates{"ACTUALIZACION DE TABLAS DE INTERESES", "TXT", ",", 200, "IBTASAS", "IIBTASAS", "TASAS",
                              false,
                              {{"TaTramo", Kind::Int16, 0, 1, 6},  // the interest knows brackets 1 to 6 only
                               {"TaFTramoI", Kind::Date},
                               {"TaFTramoF", Kind::Date},
                               {"TaTasa", Kind::Money},
                               {"TaRes", Kind::Int32},
                               {"TaRAno", Kind::Int16},
                               {"TaEstado", Kind::Text, 1},
                               {"TaImpuesto", Kind::Int16},
                               {"TaCP01", Kind::Money},
                               {"TaCP02", Kind::Text, 1}}};
    static const Member activities{"ACTUALIZACION DE TABLA DE NOMENCLADOR", "TXT", ";", 1288, "ACTIVIDADES",
                                   "IACTIVIDADES", "ACTIVIDADES", false,
                                   {{"ActCod", Kind::Int32, 0, 1},
                                    {"ActDes", Kind::TrimmedText, 254},
                                    {"ActAlic", Kind::Money},
                                    {"ActCodV", Kind::Int32},
                                    {"ActCod23", Kind::Int32},
                                    {"ActCodAfip", Kind::Int32},
                                    {"ActCod27", Kind::Int32},
                                    {"ActObs", Kind::TrimmedText, 254},
                                    {"ActAlic09", Kind::Money},
                                    {"ActAlic10", Kind::Money},
                                    {"ActAlic11", Kind::Money},
                                    {"ActAlic12", Kind::Money},
                                    {"ActMarca", Kind::TrimmedText, 1},
                                    {"RubLet", Kind::TrimmedText, 2},
                                    {"SRubCod", Kind::Int16},
                                    {"ActAlic17", Kind::Money}}};
    static const Member rubros{"ACTUALIZACION DE TABLA DE RUBROS", "TXT", ";", 421, "ACTRUBRO", "IACTRUBRO", "RUBROS",
                               false,
                               {{"RubLet", Kind::Text, 2, 1}, {"RubDet", Kind::Text, 212}, {"RubNota", Kind::Text, 206}}};
    static const Member subrubros{"ACTUALIZACION DE TABLA DE SUBRUBROS", "TXT", ";", 200, "ACTSRUBRO", "IACTSRUBRO",
                                  "SUBRUBROS", false,
                                  {{"RubLet", Kind::Text, 2, 2}, {"SRubCod", Kind::Int16, 0, 1},
                                   {"SRubDet", Kind::Text, 180}}};
    switch (file) {
    case ReferenceFile::DueDates: return dueDates;
    case ReferenceFile::Agents: return agents;
    case ReferenceFile::InterestRates: return rates;
    case ReferenceFile::Nomenclature: return activities;
    case ReferenceFile::Rubros: return rubros;
    case ReferenceFile::Subrubros: return subrubros;
    }
    return dueDates;
}

const QString kUpdated = QStringLiteral("Actualizado!");
const QString kCancelled = QStringLiteral("Cancela");
const QString kOpenError = QStringLiteral("Error de Apertura");
const QString kImportError = QStringLiteral("Error de Importación");
const QString kBadFile = QStringLiteral("Error en Archivo No Actualiza!");

// A number getter's result: the status, or a failure when the value does
// not fit the variable (the getter raises the overflow error then).
template <typename T>
bool readNumber(T& value) {
    try {
        return zqdfapi_mod::GetNumber(value) >= 0;
    } catch (const zq::Error&) {
        return false;
    }
}

// Reads the current record's fields into `values`, every field afresh.
// False when a field is missing or a number field is not a number that
// fits its column.
bool readRecord(const Member& m, std::vector<zq::Value>& values) {
    bool complete = true;
    for (size_t i = 0; i < m.fields.size(); ++i) {
        const Field& f = m.fields[i];
        switch (f.kind) {
        case Kind::Int16: {
            int16_t v = 0;
            complete &= readNumber(v);
            values[i] = v;
            break;
        }
        case Kind::Int32: {
            int32_t v = 0;
            complete &= readNumber(v);
            values[i] = v;
            break;
        }
        case Kind::Money: {
            zq::Currency v;
            complete &= readNumber(v);
            values[i] = v;
            break;
        }
        case Kind::Date: {
            double v = 0;
            complete &= readNumber(v);
            values[i] = officeDate(v);
            break;
        }
        case Kind::Text:
        case Kind::TrimmedText: {
            QString v;
            complete &= zqdfapi_mod::GetText(v, f.width) >= 0;
            values[i] = f.kind == Kind::TrimmedText ? zq::trimBlanks(v) : std::move(v);
            break;
        }
        }
    }
    return complete;
}

bool isNumberKind(Kind k) { return k != Kind::Text && k != Kind::TrimmedText; }

// A key part that no row may have: a number below 1 or above the field's
// highest value, a text that is empty once its trailing blanks are removed.
bool invalidKeyPart(const Field& f, const zq::Value& v) {
    if (!isNumberKind(f.kind)) return zq::trimRight(v.toText()).isEmpty();
    const long n = v.toLong();
    return n < 1 || (f.maxKey > 0 && n > f.maxKey);
}

// A key part above its highest value: invalid even where a row of it is stored.
bool aboveMaxKey(const Field& f, const zq::Value& v) { return isNumberKind(f.kind) && f.maxKey > 0 && v.toLong() > f.maxKey; }

QString skippedMessage(int64_t count, int64_t first);

class Import {
public:
    Import(const Member& m, zq::BatchRun& run) : m_(m), run_(run), values_(m.fields.size()) {}

    // Opens the target table.
    void prepare() {
        db_ = zq::mainDb();
        rs_ = db_.openTable(QString::fromLatin1(m_.table));
        rs_.setIndex(QString::fromLatin1(m_.index));
        for (const Field& f : m_.fields) {
            int col = -1;
            // A column the start-up upgrade adds may be missing from an old file.
            if (rs_.def().fieldIndex(QString::fromLatin1(f.column)) >= 0) col = rs_.fieldIndex(QString::fromLatin1(f.column));
            cols_.push_back(col);
        }
        for (size_t i = 0; i < m_.fields.size(); ++i)
            if (m_.fields[i].keyPart > 0) keyFields_.push_back(i);
        std::sort(keyFields_.begin(), keyFields_.end(),
                  [&](size_t a, size_t b) { return m_.fields[a].keyPart < m_.fields[b].keyPart; });
    }

    // A staging table holds the last file this connection imported:
    // emptied of its rows after a cancel, a file that could not be opened
    // or read, or an engine error, and within the import's transaction
    // otherwise. Other users' staged rows stay.
    void emptyStaging() {
        if (!m_.staging) return;
        zq::RowLockSet locks(db_);
        holdTable(locks);
        zq::Transaction tr(db_);
        zq::clearStaged(db_, QString::fromLatin1(m_.table));
        tr.commit();
    }

    ImportResult run(const QString& chosenPath) {
        ImportResult r;
        int16_t opened = ZQDFROpen(zq::trimBlanks(chosenPath), m_.maxRecordLength, QString::fromLatin1(m_.fieldDelimiter),
                                   QStringLiteral("\""));
        if (opened < 0) {
            r.message = opened == zq::DelimitedReader::NotFound ? kOpenError : kImportError;
            emptyStaging();
            return r;
        }
        struct CloseFile {
            ~CloseFile() { ZQDFRClose(); }
        } closeFile;

        run_.setProgress([this] { return progressText(); });
        zq::RowLockSet locks(db_);
        holdTable(locks);
        zq::Transaction tr(db_);
        if (m_.staging) startStaging();
        bool badRecord = false;
        int16_t next;
        while ((next = ZQDFRNext()) == 0) {
            bool complete = readRecord(m_, values_);
            if (m_.staging) {
                if (!complete) skipped(count_ + 1);
                else if (!missingStagingKey()) stage(count_ + 1);
            } else if (!complete || !merge()) {
                badRecord = true;
                break;
            }
            ++count_;
            if (!run_.step()) return r;  // the program is ending: nothing is kept
        }
        r.records = count_;
        r.written = written_;
        zq::setProgressPanel(progressText());
        if (next < 0) {
            // The file could not be read to its end: nothing of it is kept,
            // and the caller does not take a partial file for the whole one.
            r.message = kImportError;
            tr.rollback();
            emptyStaging();
            return r;
        }
        tr.commit();
        r.outFlag = 0;
        r.skipped = skipped_;
        r.firstSkipped = firstSkipped_;
        if (badRecord) r.message = kBadFile;
        else if (!m_.staging) r.message = kUpdated;
        else if (skipped_ > 0) r.message = skippedMessage(skipped_, firstSkipped_);
        return r;
    }

private:
    // The table's lock, taken before a transaction opens (waiting, and
    // saying so, while another user holds it). A merge may change any row
    // of the table, so its transaction then never waits for a row; a
    // staging import holds the write for as long as its file takes to read,
    // so another user's import of the same file waits here for it to end
    // instead of failing once the engine's short wait for a write runs out.
    void holdTable(zq::RowLockSet& locks) {
        zq_stdfu_mod::KeyHold(locks, u"tabla", {zq::Value(QString::fromLatin1(m_.table))});
    }

    QString progressText() const {
        return QString::fromLatin1(m_.noun) + zq_stdfu_mod::StrNumber(zq::Value(static_cast<long>(count_)), 10, 0);
    }

    bool missingStagingKey() const {
        for (size_t i : keyFields_)
            if (invalidKeyPart(m_.fields[i], values_[i])) return true;
        return false;
    }

    void setFields(bool keysToo) {
        for (size_t i = 0; i < m_.fields.size(); ++i)
            if (cols_[i] >= 0 && (keysToo || m_.fields[i].keyPart == 0)) rs_.set(cols_[i], values_[i]);
    }

    // Empties this connection's staged rows and readies the statement that stages the records.
    void startStaging() {
        const QString table = QString::fromLatin1(m_.table);
        zq::clearStaged(db_, table);
        QStringList columns;
        stagedFields_.clear();
        for (size_t i = 0; i < m_.fields.size(); ++i)
            if (cols_[i] >= 0) {
                columns << QString::fromLatin1(m_.fields[i].column);
                stagedFields_.push_back(i);
            }
        staged_.resize(stagedFields_.size());
        writer_ = std::make_unique<zq::StagingWriter>(db_, table, columns);
    }

    // Stages the record. One whose values do not fit the columns is
    // skipped and counted as unreadable; one the engine refuses (a key the
    // file already gave) is skipped without a word, as any row the engine
    // refuses.
    void stage(int64_t position) {
        for (size_t k = 0; k < stagedFields_.size(); ++k) staged_[k] = values_[stagedFields_[k]];
        switch (writer_->add(staged_)) {
        case zq::StagingWriter::Result::Added: ++written_; break;
        case zq::StagingWriter::Result::Unfit: skipped(position); break;
        case zq::StagingWriter::Result::Refused: break;
        }
    }

    void skipped(int64_t position) {
        if (skipped_++ == 0) firstSkipped_ = position;
    }

    // Adds the record as a new row; a row the engine refuses is skipped.
    void add() {
        if (zq::addRowOrSkip(rs_, [this] { setFields(true); })) ++written_;
    }

    // Positions the table on the row of the record's key (text parts
    // compared without their trailing blanks).
    bool findKey() {
        std::vector<zq::Value> key;
        for (size_t i : keyFields_) {
            const Field& f = m_.fields[i];
            key.push_back(isNumberKind(f.kind) ? values_[i] : zq::Value(zq::trimRight(values_[i].toText())));
        }
        if (!rs_.seek(zq::Seek::Ge, key)) return false;
        for (size_t k = 0; k < keyFields_.size(); ++k) {
            const Field& f = m_.fields[keyFields_[k]];
            QString column = QString::fromLatin1(f.column);
            if (isNumberKind(f.kind)) {
                if (rs_.value(column).toLong() != key[k].toLong()) return false;
            } else if (!zq::collateEqual(zq::trimRight(rs_.text(column)), key[k].toText())) {
                return false;
            }
        }
        return true;
    }

    // Merges the record; false when its key is not in the table and invalid.
    bool merge() {
        for (size_t i : keyFields_)
            if (aboveMaxKey(m_.fields[i], values_[i])) return false;
        if (findKey()) {
            zq_stdfu_mod::LockEdit(rs_);
            if (rs_.editMode() == zq::EditMode::Editing && zq::updateRowOrSkip(rs_, [this] { setFields(false); }))
                ++written_;
            return true;
        }
        for (size_t i : keyFields_)
            if (invalidKeyPart(m_.fields[i], values_[i])) return false;
        add();
        return true;
    }

    const Member& m_;
    zq::BatchRun& run_;
    zq::Database db_;
    zq::TableRecordset rs_;
    std::vector<int> cols_;
    std::vector<size_t> keyFields_;  // in the order of the primary index
    std::vector<zq::Value> values_;
    std::vector<size_t> stagedFields_;  // the fields of the record that the staging table has
    std::vector<zq::Value> staged_;
    std::unique_ptr<zq::StagingWriter> writer_;
    int64_t count_ = 0;
    int64_t written_ = 0;
    int64_t skipped_ = 0;
    int64_t firstSkipped_ = 0;
};

QString skippedMessage(int64_t count, int64_t first) {
    return count == 1 ? QStringLiteral("Se omitió 1 registro que no se pudo leer: el registro %1 del archivo.").arg(first)
                      : QStringLiteral("Se omitieron %1 registros que no se pudieron leer; el primero es el registro %2 del archivo.")
                            .arg(count)
                            .arg(first);
}

// What the last staging import of each file skipped, for its activation,
// with the connection whose staged rows they are.
struct Skips {
    std::weak_ptr<zq::detail::DbImpl> connection;
    SkippedRecords records;
};
std::map<ReferenceFile, Skips>& lastSkips() {
    static std::map<ReferenceFile, Skips> skips;
    return skips;
}

// The common sequence; `choose` gives the path, or nullopt when the user cancelled.
ImportResult importWith(ReferenceFile file, const std::function<std::optional<QString>()>& choose) {
    ImportResult r;
    zq::BatchRun run;
    if (!run.acquired()) {
        r.message = zq::batchRefusedMessage();
        return r;
    }
    zq::ProcedureEnd end;
    const Member& m = member(file);
    lastSkips().erase(file);
    Import import(m, run);
    try {
        import.prepare();
        std::optional<QString> path = choose();
        if (path) {
            r = import.run(*path);
        } else {
            r.message = kCancelled;
            import.emptyStaging();
        }
    } catch (const zq::Error& e) {
        r = ImportResult{};
        ZQ_LOCFU_MOD::HandleError(e);
        // The rollback brought back what this connection had staged from an
        // earlier file: that goes too, so that no activation takes it for
        // this one.
        try {
            import.emptyStaging();
        } catch (const zq::Error&) {
        }
    }
    if (m.staging && r.outFlag == 0 && r.skipped > 0) lastSkips()[file] = {zq::mainDb().impl(), {r.skipped, r.firstSkipped}};
    return r;
}

void executeWithChooser(ReferenceFile file, int16_t& outFlag) {
    outFlag = 0;
    const Member& m = member(file);
    ImportResult r = importWith(file, [&]() -> std::optional<QString> {
        QString selected;
        int16_t ok = 0;
        ZQCMDDLG_MOD::SelFile(selected, QStringLiteral("C:\\Norvek"), QString::fromLatin1(m.extension),
                              QString::fromLatin1(m.title), QString(), 0, ok);
        if (ok == 0) return std::nullopt;
        return selected;
    });
    outFlag = r.outFlag;
    if (!r.message.isEmpty()) zq::msgBox(r.message, zq::MsgButtons::Ok, zq::MsgIcon::Information);
}

}  // namespace

SkippedRecords lastImportSkipped(ReferenceFile file) {
    auto it = lastSkips().find(file);
    if (it == lastSkips().end() || it->second.connection.lock() != zq::mainDb().impl()) return {};
    return it->second.records;
}

ImportResult importReferenceFile(ReferenceFile file, const QString& path) {
    return importWith(file, [&]() -> std::optional<QString> { return path; });
}

}  // namespace reference

namespace PIMPORTAVENC_MOD {
void Execute(int16_t& outFlag) { reference::executeWithChooser(reference::ReferenceFile::DueDates, outFlag); }
}  // namespace PIMPORTAVENC_MOD
namespace PIMPORTAAGENTE_MOD {
void Execute(int16_t& outFlag) { reference::executeWithChooser(reference::ReferenceFile::Agents, outFlag); }
}  // namespace PIMPORTAAGENTE_MOD
namespace PIMPORTAINTERES_MOD {
void Execute(int16_t& outFlag) { reference::executeWithChooser(reference::ReferenceFile::InterestRates, outFlag); }
}  // namespace PIMPORTAINTERES_MOD
namespace PIMPORTANOMEN_MOD {
void Execute(int16_t& outFlag) { reference::executeWithChooser(reference::ReferenceFile::Nomenclature, outFlag); }
}  // namespace PIMPORTANOMEN_MOD
namespace PIMPORTARUBRO_MOD {
void Execute(int16_t& outFlag) { reference::executeWithChooser(reference::ReferenceFile::Rubros, outFlag); }
}  // namespace PIMPORTARUBRO_MOD
namespace PIMPORTASUBRUBRO_MOD {
void Execute(int16_t& outFlag) { reference::executeWithChooser(reference::ReferenceFile::Subrubros, outFlag); }
}  // namespace PIMPORTASUBRUBRO_MOD
