/*
 * Creates a new database file with every table of a given list, plus fixed code rows for the
 * legal-form and account-type tables when the list has them. The file is built under a temporary
 * name next to the target and filled in one transaction. Caller hooks may then finish it, and only
 * after that is it linked into place under the real name. Any failure removes the temporary file
 * and its side files, and errors are rethrown with the path added to the message.
 */
#include "schema/maker.h"

#include "runtime/db/backup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unistd.h>

#include "runtime/core/error.h"
#include "runtime/db/database.h"

#include <QFile>
#include <utility>

namespace schema {

namespace {

// Codes fit int16_t; text is UTF-16 so deliveredCodes can read it with QString::fromUtf16.
struct CodeRow {
    int16_t code;
    const char16_t* text;
};

// Legal forms. Code 1 is the form a new legal person starts with; code 9 is
// the form that must have its partners recorded.
const CodeRow kLegalForms[] = {
    {1, u"Sociedad Anónima"},
    {2, u"Sociedad de Responsabilidad Limitada"},
    {3, u"Sociedad en Comandita Simple"},
    {4, u"Sociedad en Comandita por Acciones"},
    {5, u"Sociedad Colectiva"},
    {6, u"Sociedad de Capital e Industria"},
    {7, u"Cooperativa"},
    {8, u"Asociación Civil"},
    {9, u"Sociedad de Hecho"},
    {10, u"Fundación"},
    {11, u"Unión Transitoria de Empresas"},
    {12, u"Sociedad por Acciones Simplificada"},
    {13, u"Sociedad Anónima Unipersonal"},
    {14, u"Mutual"},
    {15, u"Organismo Público"},
    {16, u"Otras Formas Jurídicas"},
};

// Bank-account types, one per digit that the ninth character of a CBU (the
// digit the account type is taken from) can carry.
const CodeRow kAccountTypes[] = {
    {0, u"Cuenta sin tipo informado"},
    {1, u"Caja de Ahorro en Pesos"},
    {2, u"Caja de Ahorro en Dólares"},
    {3, u"Cuenta Corriente en Pesos"},
    {4, u"Cuenta Corriente en Dólares"},
    {5, u"Cuenta Corriente Especial"},
    {6, u"Cuenta Sueldo"},
    {7, u"Cuenta Gratuita Universal"},
    {8, u"Cuenta de la Seguridad Social"},
    {9, u"Otras Cuentas"},
};

struct DeliveredTable {
    const char* table;
    const char* codeField;
    const char* textField;
    const CodeRow* rows;
    size_t count;
};

// Ties each fixed code list to its table and the two fields its rows fill; fill and deliveredCodes
// both walk it.
const DeliveredTable kDelivered[] = {
    {"PERJURI", "PJurCod", "PJurDes", kLegalForms, std::size(kLegalForms)},
    {"TIPOCUENTA", "TipoCuenta", "TipoDesc", kAccountTypes, std::size(kAccountTypes)},
};

void fill(zq::Database& db, const std::vector<zq::TableDef>& tables) {
    for (const auto& t : tables) db.createTable(t);
    for (const auto& d : kDelivered) {
        // Rows go only into tables the list created; e.g. a list without PERJURI skips the 16
        // legal forms.
        if (!db.hasTable(d.table)) continue;
        zq::TableRecordset rs = db.openTable(d.table);
        for (size_t i = 0; i < d.count; ++i) {
            rs.addNew();
            rs.set(d.codeField, zq::Value(d.rows[i].code));
            rs.set(d.textField, zq::Value(d.rows[i].text));
            rs.update();
        }
    }
}

void removeFiles(const QString& path) {
    // Also removes the -wal, -shm and -journal companions of the name; a missing one is simply not
    // removed.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) QFile::remove(path + QString::fromLatin1(suffix));
}

}  // namespace

std::vector<DeliveredCode> deliveredCodes(QAnyStringView table) {
    std::vector<DeliveredCode> out;
    // The table name matches case-insensitively: "tipocuenta" yields the ten account types 0 to 9.
    for (const auto& d : kDelivered)
        if (QAnyStringView::compare(QLatin1StringView(d.table), table, Qt::CaseInsensitive) == 0)
            for (size_t i = 0; i < d.count; ++i) out.push_back({d.rows[i].code, QString::fromUtf16(d.rows[i].text)});
    return out;
}

void makeDatabase(const QString& path, const MakeOptions& options) {
    makeDatabase(path, options, tables(options.shape));
}

void makeDatabase(const QString& path, const MakeOptions& options, const std::vector<zq::TableDef>& tableList) {
    if (path.trimmed().isEmpty()) throw zq::Error(zq::err::InvalidPath, QStringLiteral("No se indicó el archivo de la base de datos"));
    QFileInfo fi(path);
    if (!fi.dir().exists())
        throw zq::Error(zq::err::InvalidPath, QStringLiteral("No se puede crear '%1': la carpeta no existe").arg(path));
    // A dangling symlink is not reported by exists(), so isSymLink is checked too.
    if (fi.exists() || fi.isSymLink())
        throw zq::Error(3204, QStringLiteral("No se puede crear '%1': el archivo ya existe").arg(path));
    const QString target = fi.absoluteFilePath();
    // The database is made under a temporary name and put in place whole,
    // so a maker that is killed never leaves a file without tables under
    // the real name (the temporary goes at the next start or make).
    zq::removeStaleCopies(fi.absolutePath());
    std::unique_ptr<zq::CopyTemp> temp;
    try {
        temp = std::make_unique<zq::CopyTemp>(target);
    } catch (const zq::Error& e) {
        throw zq::Error(zq::err::CannotOpenFile, QStringLiteral("No se puede crear '%1': %2").arg(path, e.text()));
    }
    const QString made = temp->path();
    QFile::remove(made);  // Database::create claims the name itself
    zq::DatabaseOptions o;
    o.rowLocks = false;
    try {
        zq::Database db = zq::Database::create(made, o);
        temp->relock();
        try {
            zq::Transaction t(db);
            if (!options.password.isEmpty()) db.setPassword(options.password);
            fill(db, tableList);
            t.commit();
            // Closed before the hooks run and the file is placed, so no handle stays open on it.
            db.close();
        } catch (...) {
            // Closing first lets the outer handler delete the temporary file.
            db.close();
            throw;
        }
        if (options.finish) options.finish(made);
        if (options.beforePlacing) options.beforePlacing(made);
        // Into place without ever replacing a file that appeared meanwhile.
        QByteArray from = QFile::encodeName(made), to = QFile::encodeName(target);
        // link fails with EEXIST instead of overwriting, so a file that appeared since the check
        // is never replaced.
        if (::link(from.constData(), to.constData()) != 0) {
            int e = errno;
            if (e == EEXIST) throw zq::Error(3204, QStringLiteral("el archivo ya existe"));
            // For other link failures, e.g. a file system without hard links, rename is tried only
            // while the target is still absent; the errno from link is reported.
            if (QFileInfo::exists(target) || std::rename(from.constData(), to.constData()) != 0)
                throw zq::Error(zq::err::CannotOpenFile, QString::fromLocal8Bit(std::strerror(e)));
        }
        // After a successful link the temporary name is a second link to the same file, so
        // removing it leaves the target intact.
        removeFiles(made);
    } catch (const zq::Error& e) {
        removeFiles(made);
        // Keeps the error number, so callers can still test for 3204, and adds the path to the
        // text.
        throw zq::Error(e.number(), QStringLiteral("No se pudo crear la base de datos '%1': %2").arg(path, e.text()));
    } catch (...) {
        removeFiles(made);
        throw;
    }
}

}  // namespace schema
