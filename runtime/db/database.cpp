/*
 * Opens, creates and manages connections to the program's SQLite files behind the Database handle,
 * a shared DbImpl that later calls reach through use(). Opening checks the path, the permissions
 * and the file header before the engine is involved. It then registers the collation and the LIKE
 * function, checks any stored password and the required tables, and only after that switches to
 * write-ahead logging, so a refused file gains no side files. Schema changes drop the cached
 * catalog afterwards. Transactions nest as savepoints inside one engine transaction, with
 * transactionLevel kept in step with the engine's autocommit state.
 */
#include "runtime/db/database.h"

#include "runtime/db/collation.h"
#include "runtime/db/likefunction.h"
#include "runtime/db/dbimpl.h"

#include <QCryptographicHash>
#include <algorithm>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace zq {

using detail::DbImpl;
using detail::quoteIdent;
using detail::Stmt;

namespace {

// How long a read waits for a file another connection keeps to itself (a
// restore replacing it); writes wait for the write lock without end.
constexpr int kBusyTimeoutMs = 2000;
const char* const kSystemTable = "zq_system";

// Known errno values get fixed wording; any other falls back to the C library's message in the
// local encoding.
QString reasonOf(int e) {
    switch (e) {
    case EACCES:
    case EPERM: return QStringLiteral("permiso denegado");
    case EROFS: return QStringLiteral("el disco es de sólo lectura");
    case ENOSPC: return QStringLiteral("no queda espacio en el disco");
    case ENOENT: return QStringLiteral("no existe");
    case ENOTDIR: return QStringLiteral("una parte de la ruta no es una carpeta");
    case ENAMETOOLONG: return QStringLiteral("el nombre es demasiado largo");
    case EISDIR: return QStringLiteral("es una carpeta");
    default: return QString::fromLocal8Bit(std::strerror(e));
    }
}

[[noreturn]] void openFailure(int number, const QString& path, const QString& reason) {
    throw Error(number, QStringLiteral("No se puede abrir la base de datos '%1': %2").arg(path, reason));
}

// The salt goes before the first input and before every round, so with rounds = 1 the result is
// SHA-256 of salt+salt+password. The digest comes back as 64 lower-case hex characters, which
// checkPassword compares as text.
QString hashPassword(const QString& password, const QByteArray& salt, int rounds) {
    QByteArray h = salt + password.toUtf8();
    for (int i = 0; i < rounds; ++i) h = QCryptographicHash::hash(salt + h, QCryptographicHash::Sha256);
    return QString::fromLatin1(h.toHex());
}

// Each connection needs these before its first statement: text columns name the collation, and
// queries may call the LIKE function. Extended result codes let callers tell kinds of failure
// apart, as flushPages does with the low byte.
void registerFunctions(DbImpl& d) {
    registerCollation(d.db);
    registerLikeFunction(d.db);
    sqlite3_busy_timeout(d.db, kBusyTimeoutMs);
    sqlite3_extended_result_codes(d.db, 1);
}

void configureJournal(DbImpl& d, const DatabaseOptions& o) {
    if (!o.readOnly) {
        Stmt st = d.prepare(QByteArrayLiteral("PRAGMA journal_mode=WAL"));
        st.step();
    }
    // durable chooses FULL, where each commit waits for the disk, or OFF, where commits never wait
    // for it.
    d.exec(o.durable ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=OFF");
    // 16 MB of page cache: a batch of a hundred thousand rows keeps its index
    // pages in memory instead of reading them back from the file.
    d.exec("PRAGMA cache_size=-16384");
}

void configure(DbImpl& d, const DatabaseOptions& o) {
    registerFunctions(d);
    configureJournal(d, o);
}

// Takes a number no other live connection to the file has, and holds its
// byte of the lock file for as long as the connection is open.
void claimOwner(DbImpl& d) {
    if (!d.locks.isOpen()) return;
    // Up to 64 random numbers are tried; when every one of them is held elsewhere, d.owner is left
    // unchanged and the connection holds no byte.
    for (int attempt = 0; attempt < 64; ++attempt) {
        // bounded(1, 0x7FFFFFFF) excludes its upper bound, so the owner number is always between 1
        // and 0x7FFFFFFE, never 0 or negative.
        auto n = static_cast<int32_t>(QRandomGenerator::system()->bounded(1, 0x7FFFFFFF));
        if (d.locks.acquire(RowLockFile::offsetForOwner(n))) {
            d.owner = n;
            return;
        }
    }
}

QString storedSetting(DbImpl& d, const char* key) {
    // A file without the system table has no stored settings, so the answer is an empty string
    // instead of an error about a missing table.
    Stmt chk = d.prepare(QByteArrayLiteral("SELECT 1 FROM sqlite_schema WHERE type='table' AND name='zq_system'"));
    if (!chk.step()) return {};
    Stmt st = d.prepare(QByteArrayLiteral("SELECT value FROM zq_system WHERE key=?"));
    sqlite3_bind_text(st, 1, key, -1, SQLITE_STATIC);
    if (!st.step()) return {};
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
}

// The most hashing rounds a stored password may ask for: a file written by
// someone else must not keep the program busy for minutes.
constexpr int kMaxPasswordRounds = 200000;

enum class PasswordCheck { Matches, Wrong, Malformed };

PasswordCheck checkPassword(const QString& stored, const QString& given) {
    // "sha256$<rounds>$<salt hex>$<hash hex>"
    QStringList parts = stored.split(u'$');
    // Any other shape, a round count outside 1..200000, or a hash that is not 64 characters counts
    // as Malformed. open reports that as a damaged file, not as a wrong password.
    if (parts.size() != 4 || parts[0] != u"sha256") return PasswordCheck::Malformed;
    bool ok = false;
    int rounds = parts[1].toInt(&ok);
    if (!ok || rounds < 1 || rounds > kMaxPasswordRounds || parts[3].size() != 64) return PasswordCheck::Malformed;
    QString h = hashPassword(given, QByteArray::fromHex(parts[2].toLatin1()), rounds);
    return h == parts[3] ? PasswordCheck::Matches : PasswordCheck::Wrong;
}

// Whether the file is a database of this system: it has the system table
// and every table the caller names. Read before anything is written, so a
// foreign file is left exactly as it was.
QString whyNotOurs(DbImpl& d, const DatabaseOptions& o) {
    // With nothing required, any SQLite file passes.
    if (!o.requireSystemTable && o.requiredTables.isEmpty()) return {};
    QStringList present;
    {
        // Both sides are upper-cased, so required table names match without regard to letter case.
        Stmt st = d.prepare(QByteArrayLiteral("SELECT upper(name) FROM sqlite_schema WHERE type='table'"));
        while (st.step()) present << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    }
    if (o.requireSystemTable && !present.contains(QStringLiteral("ZQ_SYSTEM")))
        return QStringLiteral("no es una base de datos de este sistema");
    for (const QString& t : o.requiredTables)
        if (!present.contains(t.toUpper())) return QStringLiteral("no es una base de datos de este sistema (le falta la tabla %1)").arg(t);
    return {};
}

// The engine keeps no memory statistics (nothing here reads them): counting
// every allocation takes a process-wide lock on each one. This must happen
// before the engine's first use, so every open calls it first.
void configureEngineOnce() {
    // A function-local static initialised by a lambda runs once per process, and the language
    // makes that initialisation thread-safe.
    static const bool done = [] {
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        return true;
    }();
    (void)done;
}

}  // namespace

// Checks run from the cheapest to the engine's own open, and each failure has its own number: an
// empty path or missing folder gives InvalidPath, a missing file FileNotFound, and a folder or an
// unreadable or unwritable file or folder CannotOpenFile.
Database Database::open(const QString& path, const DatabaseOptions& o) {
    if (path.trimmed().isEmpty()) openFailure(err::InvalidPath, path, QStringLiteral("no se indicó el archivo"));
    QFileInfo fi(path);
    if (!fi.dir().exists()) openFailure(err::InvalidPath, path, QStringLiteral("la carpeta no existe"));
    if (!fi.exists()) openFailure(err::FileNotFound, path, QStringLiteral("el archivo no existe"));
    if (fi.isDir()) openFailure(err::CannotOpenFile, path, QStringLiteral("es una carpeta"));
    QByteArray native = QFile::encodeName(fi.absoluteFilePath());
    if (::access(native.constData(), R_OK) != 0) openFailure(err::CannotOpenFile, path, reasonOf(errno));
    if (!o.readOnly) {
        if (::access(native.constData(), W_OK) != 0)
            openFailure(err::CannotOpenFile, path, QStringLiteral("el archivo es de sólo lectura (%1)").arg(reasonOf(errno)));
        // A writable connection also needs a writable folder, because write-ahead logging creates
        // its -wal and -shm files beside the database.
        QByteArray dir = QFile::encodeName(fi.absolutePath());
        if (::access(dir.constData(), W_OK) != 0)
            openFailure(err::CannotOpenFile, path, QStringLiteral("la carpeta no admite escritura (%1)").arg(reasonOf(errno)));
    }
    {
        QFile f(fi.absoluteFilePath());
        if (!f.open(QIODevice::ReadOnly)) openFailure(err::CannotOpenFile, path, f.errorString());
        // Every SQLite 3 file starts with this 16-byte header, terminating zero included; a
        // shorter or different file is refused before the engine reads it.
        QByteArray head = f.read(16);
        if (head != QByteArray("SQLite format 3\0", 16))
            openFailure(err::NotADatabase, path, QStringLiteral("no es una base de datos de este sistema"));
    }

    auto d = std::make_shared<DbImpl>();
    d->path = fi.absoluteFilePath();
    d->readOnly = o.readOnly;
    // The counter is keyed by the canonical path, so connections that reach one file through
    // different paths or links share it.
    d->sharedWrites = detail::sharedWriteCounter(QFileInfo(d->path).canonicalFilePath());
    configureEngineOnce();
    int flags = (o.readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
    int rc = sqlite3_open_v2(native.constData(), &d->db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // The engine may hand back a handle even when the open fails, so it is closed before the
        // error is thrown.
        d->closeConnection();
        openFailure(err::CannotOpenFile, path, QString::fromUtf8(sqlite3_errstr(rc)));
    }
    // Every later failure closes the connection first, so a refused file keeps no handle open.
    auto fail = [&](int number, const QString& reason) {
        d->closeConnection();
        openFailure(number, path, reason);
    };
    try {
        registerFunctions(*d);
        // This first read of the schema is where the engine actually reads the file. A lock held
        // elsewhere shows up here as RowLocked and a damaged file as NotADatabase, and each gets
        // its own message.
        Stmt st = d->prepare(QByteArrayLiteral("SELECT count(*) FROM sqlite_schema"));
        st.step();
    } catch (const Error& e) {
        // fail never returns, so only the first matching mapping applies.
        if (e.number() == err::RowLocked) fail(err::FileInUse, QStringLiteral("otro programa la tiene bloqueada"));
        if (e.number() == err::NotADatabase) fail(err::NotADatabase, QStringLiteral("el archivo está dañado o no es una base de datos"));
        fail(e.number(), e.text());
    }
    // The password is checked by reads alone, before whyNotOurs and before anything is written.
    QString stored = storedSetting(*d, "password");
    if (!stored.isEmpty()) {
        switch (checkPassword(stored, o.password)) {
        case PasswordCheck::Matches: break;
        // fail never returns, so no case falls through into the next.
        case PasswordCheck::Malformed:
            fail(err::NotADatabase, QStringLiteral("la contraseña guardada en la base de datos no es válida"));
        case PasswordCheck::Wrong:
            fail(err::InvalidPassword, o.password.isEmpty() ? QStringLiteral("la base de datos tiene contraseña y no se indicó ninguna")
                                                            : QStringLiteral("la contraseña no es válida"));
        }
    }
    // A file that is not one of ours is refused before the journal mode
    // changes or any side file appears.
    if (QString why = whyNotOurs(*d, o); !why.isEmpty()) fail(err::NotADatabase, why);
    try {
        configureJournal(*d, o);
    } catch (const Error& e) {
        if (e.number() == err::RowLocked) fail(err::FileInUse, QStringLiteral("otro programa la tiene bloqueada"));
        fail(e.number(), e.text());
    }
    // The engine may grant only read access despite the flags asked for; the open then fails here,
    // not at the first write later.
    if (!o.readOnly && sqlite3_db_readonly(d->db, "main") == 1)
        fail(err::CannotOpenFile, QStringLiteral("el archivo es de sólo lectura"));

    // Row-lock files are opened only for writable connections that ask for rowLocks; claimOwner
    // does nothing when none is open.
    if (o.rowLocks && !o.readOnly && !d->locks.open(d->path))
        fail(err::CannotOpenFile, QStringLiteral("no se puede crear el archivo de bloqueos (%1)").arg(reasonOf(errno)));
    claimOwner(*d);
    return Database(std::move(d));
}

// Fails if the name already exists, so no other file is replaced. On any failure after the name is
// claimed, the new empty file and its side files are removed, which leaves the name free for
// another try.
Database Database::create(const QString& path, const DatabaseOptions& o) {
    if (path.trimmed().isEmpty()) throw Error(err::InvalidPath, QStringLiteral("No se indicó el archivo de la base de datos"));
    QFileInfo fi(path);
    if (!fi.dir().exists())
        throw Error(err::InvalidPath, QStringLiteral("No se puede crear '%1': la carpeta no existe").arg(path));
    QByteArray native = QFile::encodeName(fi.absoluteFilePath());
    // Claim the name exclusively: never replace a file someone else made.
    int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        int e = errno;
        // An existing file is reported as number 3204; any other failure as CannotOpenFile with
        // its reason.
        if (e == EEXIST) throw Error(3204, QStringLiteral("No se puede crear '%1': el archivo ya existe").arg(path));
        throw Error(err::CannotOpenFile, QStringLiteral("No se puede crear '%1': %2").arg(path, reasonOf(e)));
    }
    ::close(fd);
    // Journal files beside a file that did not exist belong to nothing: they
    // must not be replayed into the new database.
    QFile::remove(fi.absoluteFilePath() + QStringLiteral("-wal"));
    QFile::remove(fi.absoluteFilePath() + QStringLiteral("-shm"));
    QFile::remove(fi.absoluteFilePath() + QStringLiteral("-journal"));

    auto d = std::make_shared<DbImpl>();
    d->path = fi.absoluteFilePath();
    d->sharedWrites = detail::sharedWriteCounter(QFileInfo(d->path).canonicalFilePath());
    try {
        configureEngineOnce();
        int rc = sqlite3_open_v2(native.constData(), &d->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc != SQLITE_OK) throw Error(err::CannotOpenFile, QString::fromUtf8(sqlite3_errstr(rc)));
        configure(*d, o);
        // Marks the file as a database of this system.
        d->exec("CREATE TABLE IF NOT EXISTS zq_system (key TEXT PRIMARY KEY, value TEXT)");
        if (o.rowLocks && !d->locks.open(d->path))
            throw Error(err::CannotOpenFile, QStringLiteral("no se puede crear el archivo de bloqueos (%1)").arg(reasonOf(errno)));
        claimOwner(*d);
    } catch (const Error& e) {
        d->closeConnection();
        QFile::remove(d->path);
        QFile::remove(d->path + QStringLiteral("-wal"));
        QFile::remove(d->path + QStringLiteral("-shm"));
        throw Error(e.number(), QStringLiteral("No se puede crear '%1': %2").arg(path, e.text()));
    }
    Database db(std::move(d));
    // The password is stored through the open handle, in zq_system, the same way as one set later
    // with setPassword.
    if (!o.password.isEmpty()) db.setPassword(o.password);
    return db;
}

void Database::close() {
    if (d_) d_->closeConnection();
}

bool Database::isOpen() const { return d_ && d_->db; }
QString Database::path() const { return d_ ? d_->path : QString(); }
bool Database::isReadOnly() const { return d_ && d_->readOnly; }
sqlite3* Database::handle() const { return d_ ? d_->db : nullptr; }

namespace {
// Every operation except the plain accessors comes through here: an empty handle throws error
// 3420, otherwise ensureOpen is called on the implementation.
DbImpl& use(const std::shared_ptr<DbImpl>& d) {
    if (!d) throw Error(3420, QStringLiteral("La base de datos no está abierta"));
    d->ensureOpen();
    return *d;
}
}  // namespace

QStringList Database::tableNames() const {
    auto& d = use(d_);
    QStringList out;
    // User tables in creation order (the rowid of sqlite_schema). The engine's sqlite_ tables are
    // left out, with the underscore escaped so that LIKE does not treat it as a wildcard, and so
    // is the system table.
    Stmt st = d.prepare(QByteArrayLiteral(
        "SELECT name FROM sqlite_schema WHERE type='table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
        "AND name <> 'zq_system' ORDER BY rowid"));
    while (st.step()) out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    return out;
}

bool Database::hasTable(QAnyStringView table) const {
    auto& d = use(d_);
    // Probes through the catalog lookup, so names match as everywhere else in the layer; only
    // TableNotFound means absent, and any other error propagates.
    try {
        d.table(table);
        return true;
    } catch (const Error& e) {
        if (e.number() == err::TableNotFound) return false;
        throw;
    }
}

// Returns a copy, so the caller's definition stays usable after the catalog is invalidated.
TableDef Database::tableDef(QAnyStringView table) const { return *use(d_).table(table); }

void Database::createTable(const TableDef& def) {
    auto& d = use(d_);
    if (hasTable(def.name)) throw Error(err::TableExists, QStringLiteral("La tabla '%1' ya existe").arg(def.name));
    if (def.fields.empty()) throw Error(err::InvalidArgument, QStringLiteral("La tabla '%1' no tiene campos").arg(def.name));
    // Enforces the rule that a table has at most one counter field.
    if (std::count_if(def.fields.begin(), def.fields.end(), [](const FieldDef& f) { return f.counter; }) > 1)
        throw Error(err::InvalidArgument, QStringLiteral("La tabla '%1' tiene más de un campo autonumérico").arg(def.name));
    QStringList cols;
    for (const auto& f : def.fields) cols << quoteIdent(f.name) + u' ' + detail::declaredType(f);
    // The table and its indexes are made in one transaction, or in a savepoint when one is already
    // open, so a failing index leaves no half-made table.
    beginTrans();
    try {
        execute(QStringLiteral("CREATE TABLE %1 (%2)").arg(quoteIdent(def.name), cols.join(QStringLiteral(", "))));
        for (const auto& ix : def.indexes) createIndex(def.name, ix);
        commitTrans();
    } catch (...) {
        rollback();
        // createIndex may have cached the new table's definition; after the rollback that table no
        // longer exists, so the cache is dropped before rethrowing.
        d.invalidateCatalog();
        throw;
    }
    d.invalidateCatalog();
}

void Database::addField(QAnyStringView table, const FieldDef& field) const {
    auto& d = use(d_);
    // The lookup resolves letter case, so the ALTER names the table by its defined spelling.
    auto def = d.table(table);
    if (def->field(field.name))
        throw Error(err::FieldExists, QStringLiteral("El campo '%1' ya existe en '%2'").arg(field.name, def->name));
    execute(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                .arg(quoteIdent(def->name), quoteIdent(field.name), detail::declaredType(field)));
    d.invalidateCatalog();
}

void Database::createIndex(QAnyStringView table, const IndexDef& index) {
    auto& d = use(d_);
    auto def = d.table(table);
    if (def->index(index.name))
        throw Error(err::IndexExists, QStringLiteral("El índice '%1' ya existe en '%2'").arg(index.name, def->name));
    QStringList cols;
    for (const auto& f : index.fields) {
        if (!def->field(f)) throw Error(err::ItemNotFoundInCollection, QStringLiteral("No existe el campo '%1' en '%2'").arg(f, def->name));
        cols << quoteIdent(f);
    }
    // The engine's index name comes from physicalIndexName, which takes both the table and the
    // index name, because index names in the file are shared by all its tables.
    execute(QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                .arg(index.unique ? QStringLiteral("UNIQUE ") : QString(),
                     quoteIdent(detail::physicalIndexName(def->name, index.name)), quoteIdent(def->name),
                     cols.join(QStringLiteral(", "))));
    // The cached catalog is dropped after every schema change, so the next lookup reads the
    // definition again.
    d.invalidateCatalog();
}

void Database::dropTable(QAnyStringView table) {
    auto& d = use(d_);
    auto def = d.table(table);
    execute(QStringLiteral("DROP TABLE %1").arg(quoteIdent(def->name)));
    d.invalidateCatalog();
}

void Database::dropIndex(QAnyStringView table, QAnyStringView index) {
    auto& d = use(d_);
    auto def = d.table(table);
    const IndexDef* ix = def->index(index);
    if (!ix) throw Error(err::ItemNotFoundInCollection, QStringLiteral("No existe el índice '%1' en '%2'").arg(index.toString(), def->name));
    execute(QStringLiteral("DROP INDEX %1").arg(quoteIdent(detail::physicalIndexName(def->name, ix->name))));
    d.invalidateCatalog();
}

namespace {
// The one piece of the old dialect the program still writes: "DELETE * FROM".
QString dialect(const QString& sql) {
    // Only a leading DELETE * FROM is rewritten, in any letter case and spacing; because of the
    // anchor, later occurrences are left alone.
    static const QRegularExpression deleteStar(QStringLiteral("^\\s*DELETE\\s+\\*\\s+FROM\\b"),
                                               QRegularExpression::CaseInsensitiveOption);
    QString s = sql;
    s.replace(deleteStar, QStringLiteral("DELETE FROM"));
    return s;
}
}  // namespace

int Database::execute(const QString& sql, const std::vector<Value>& params) const {
    auto& d = use(d_);
    d.detachCursors();
    Stmt st = d.prepare(dialect(sql));
    int n = sqlite3_bind_parameter_count(st);
    // The number of placeholders must equal params.size() exactly; otherwise the statement is
    // refused before anything runs.
    if (n != static_cast<int>(params.size()))
        throw Error(err::InvalidArgument, QStringLiteral("La sentencia espera %1 valores y recibió %2").arg(n).arg(params.size()));
    for (int i = 0; i < n; ++i) detail::bindParam(st, i + 1, params[static_cast<size_t>(i)]);
    // Rows the statement returns are stepped through and discarded; sqlite3_changes then gives the
    // rows changed by the last INSERT, UPDATE or DELETE.
    while (st.step()) {}
    d.noteWrite();
    return sqlite3_changes(d.db);
}

void Database::deleteAll(QAnyStringView table) const {
    auto& d = use(d_);
    auto def = d.table(table);
    // Goes through the catalog first, so a missing table raises the layer's error, not the
    // engine's, and the name takes its defined spelling.
    execute(QStringLiteral("DELETE FROM %1").arg(quoteIdent(def->name)));
}

bool Database::rowLocksHeldElsewhere() const { return use(d_).locks.anyHeldElsewhere(); }

void Database::idle() const {}

void Database::beginTrans() const {
    auto& d = use(d_);
    // A begin is refused when the engine has already ended the transaction (autocommit is back
    // while the level is above 0): nothing begun now could be committed together with the outer
    // work.
    if (d.transactionLevel > 0 && sqlite3_get_autocommit(d.db))
        throw Error(err::IoError, QStringLiteral("La transacción se deshizo por un error anterior; no se guardó nada: ") + d.path);
    // Only the outermost level starts an engine transaction. The second begin, at level 1, opens
    // savepoint zq1; its commit, at level 2, releases zq1.
    if (d.transactionLevel == 0) d.beginWrite();
    else d.exec(QStringLiteral("SAVEPOINT zq%1").arg(d.transactionLevel).toUtf8().constData());
    ++d.transactionLevel;
}

void Database::commitTrans() const {
    auto& d = use(d_);
    if (d.transactionLevel == 0) throw Error(err::NoTransaction, QStringLiteral("No hay una transacción abierta"));
    if (sqlite3_get_autocommit(d.db)) {
        // The engine already undid the transaction (a full disk, an I/O
        // error): nothing of it can be committed any more.
        d.transactionEnded();
        d.invalidateCatalog();
        throw Error(err::IoError, QStringLiteral("La transacción se deshizo por un error anterior; no se guardó nada: ") + d.path);
    }
    // An inner level only releases its savepoint, folding its changes into the outer level;
    // nothing reaches the file until the outermost commit.
    if (d.transactionLevel > 1) {
        d.exec(QStringLiteral("RELEASE zq%1").arg(d.transactionLevel - 1).toUtf8().constData());
        --d.transactionLevel;
        return;
    }
    try {
        d.exec("COMMIT");
    } catch (...) {
        // A commit that failed leaves nothing open: the engine's transaction
        // is undone when it still exists, so the layer and the engine agree.
        if (!sqlite3_get_autocommit(d.db)) sqlite3_exec(d.db, "ROLLBACK", nullptr, nullptr, nullptr);
        d.transactionEnded();
        d.invalidateCatalog();
        throw;
    }
    d.transactionEnded();
}

void Database::rollback() const {
    auto& d = use(d_);
    if (d.transactionLevel == 0) throw Error(err::NoTransaction, QStringLiteral("No hay una transacción abierta"));
    // With two levels open, the count drops to 1 and savepoint zq1, opened by the second begin, is
    // rolled back to; ROLLBACK TO keeps the savepoint, so RELEASE removes it.
    --d.transactionLevel;
    if (d.transactionLevel == 0 || sqlite3_get_autocommit(d.db)) {
        // The outermost level, or the engine has already undone everything.
        if (!sqlite3_get_autocommit(d.db)) {
            d.detachCursors();
            sqlite3_exec(d.db, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        if (d.transactionLevel == 0) d.transactionEnded();
    } else {
        QByteArray n = QByteArray::number(d.transactionLevel);
        d.exec(("ROLLBACK TO zq" + n + "; RELEASE zq" + n).constData());
    }
    // Any rollback may undo schema changes, so the cached catalog is dropped in every case.
    d.invalidateCatalog();
}

int Database::transactionLevel() const { return d_ ? d_->transactionLevel : 0; }

void Database::flushPages() const {
    auto& d = use(d_);
    // On a file in rollback-journal mode (another tool may have left it so)
    // another connection's read keeps the pages from the file until it ends:
    // the flush then writes what it can and answers SQLITE_BUSY. That is no
    // failure: the pages stay in the cache for the commit, which waits for
    // the reader as usual. Nor does the flush wait for it (the engine's busy
    // wait would hold the batch's turn of the event loop that long).
    sqlite3_busy_timeout(d.db, 0);
    const int rc = sqlite3_db_cacheflush(d.db);
    sqlite3_busy_timeout(d.db, kBusyTimeoutMs);
    // The mask strips extended codes down to the primary code, so every kind of SQLITE_BUSY counts
    // as the expected answer.
    if (rc != SQLITE_OK && (rc & 0xFF) != SQLITE_BUSY) d.raise(rc, QStringLiteral("escritura de las páginas cambiadas"));
}

void Database::setPassword(const QString& password) const {
    auto& d = use(d_);
    d.exec("CREATE TABLE IF NOT EXISTS zq_system (key TEXT PRIMARY KEY, value TEXT)");
    // 16 random bytes from the system generator, stored as 32 hex characters.
    QByteArray salt(16, Qt::Uninitialized);
    for (auto& c : salt) c = static_cast<char>(QRandomGenerator::system()->bounded(256));
    // New passwords always use 20000 rounds, inside the 1..200000 range that checkPassword accepts
    // from a file.
    const int rounds = 20000;
    QString stored = QStringLiteral("sha256$%1$%2$%3")
                         .arg(rounds)
                         .arg(QString::fromLatin1(salt.toHex()), hashPassword(password, salt, rounds));
    // INSERT OR REPLACE on the primary key `key` keeps a single password row: a new password
    // replaces the old one.
    execute(QStringLiteral("INSERT OR REPLACE INTO zq_system (key, value) VALUES ('password', ?)"), {Value(stored)});
}

bool Database::hasPassword() const { return !storedSetting(use(d_), "password").isEmpty(); }

TableRecordset Database::openTable(QAnyStringView table, OpenMode mode) const {
    auto& d = use(d_);
    auto def = d.table(table);
    // On a read-only connection every recordset is read-only, whatever mode is asked for.
    return TableRecordset(d_, std::move(def), mode == OpenMode::ReadOnly || d.readOnly);
}

SqlRecordset Database::query(const QString& sql, const std::vector<Value>& params) const {
    // Called only for its check: an empty handle throws before a recordset is built.
    use(d_);
    return SqlRecordset(d_, sql, params);
}

Transaction::Transaction(const Database& db) : db_(db) {
    db_.beginTrans();
    // Set only after beginTrans returns, so a failed begin leaves the destructor nothing to undo.
    active_ = true;
}

Transaction::~Transaction() {
    if (active_) {
        try {
            // Errors are swallowed here, since a destructor must not throw while another exception
            // may be unwinding.
            db_.rollback();
        } catch (...) {
        }
    }
}

void Transaction::commit() {
    if (!active_) return;
    // Cleared before the commit, so the destructor does not roll back a commit that failed; when
    // the outermost COMMIT fails, commitTrans ends the transaction itself.
    active_ = false;
    db_.commitTrans();
}

void Transaction::rollback() {
    if (!active_) return;
    active_ = false;
    db_.rollback();
}

}  // namespace zq
