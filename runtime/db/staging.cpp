#include "runtime/db/staging.h"

#include "runtime/db/dbimpl.h"

#include "runtime/db/collation.h"

#include <QRegularExpression>
#include <optional>

namespace zq {

using detail::DbImpl;
using detail::quoteIdent;

namespace {

DbImpl& use(const Database& db) {
    if (!db.impl() || !db.isOpen()) throw Error(3420, QStringLiteral("La base de datos no está abierta"));
    return *db.impl();
}

QString ownerColumn() { return QString::fromUtf16(kStagingOwnerColumn); }

bool hasOwnerColumn(DbImpl& d, const TableDef& def) {
    (void)d;
    return def.fieldIndex(ownerColumn()) >= 0;
}

// The rows of this connection and the ones without an owner.
QString ownRows(const TableDef& def, std::vector<Value>& params, DbImpl& d) {
    if (def.fieldIndex(ownerColumn()) < 0) return QStringLiteral("1");
    params.push_back(Value(d.owner));
    return QStringLiteral("(%1 = ? OR %1 IS NULL)").arg(quoteIdent(ownerColumn()));
}

QString emptyOf(FieldType t) {
    switch (t) {
    case FieldType::Text: return QStringLiteral("''");
    case FieldType::Date: return QString::number(kEmptyDateSerial, 'f', 1);
    default: return QStringLiteral("0");
    }
}

Value fromSql(sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: return Value();
    case SQLITE_INTEGER: return Value(static_cast<long long>(sqlite3_value_int64(v)));
    case SQLITE_FLOAT: return Value(sqlite3_value_double(v));
    default:
        return Value(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v)));
    }
}

void toSql(sqlite3_context* ctx, const Value& v) {
    switch (v.kind()) {
    case ValueKind::Null: sqlite3_result_null(ctx); return;
    case ValueKind::Integer:
    case ValueKind::Long: sqlite3_result_int64(ctx, v.toLong()); return;
    case ValueKind::Currency: sqlite3_result_int64(ctx, v.toCurrency().raw()); return;
    case ValueKind::Double: sqlite3_result_double(ctx, v.toDouble()); return;
    case ValueKind::Date: sqlite3_result_double(ctx, v.toDate().serial()); return;
    case ValueKind::Text: {
        QByteArray u = v.toText().toUtf8();
        sqlite3_result_text(ctx, u.constData(), static_cast<int>(u.size()), SQLITE_TRANSIENT);
        return;
    }
    }
}

void checkName(const QString& name) {
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!plain.match(name).hasMatch())
        throw Error(err::InvalidArgument, QStringLiteral("Nombre de conversión no válido: '%1'").arg(name));
}

// The grouped replacement done as the row-by-row rule itself, set-wise:
// the staged rows, in order, each added to the live table, or, when the
// live table's unique key already has the row's group value, written over
// the non-first columns of that row. It applies when the group column is
// copied as is into the target that is the live table's one-column unique
// key, and when no staged row (of any user) has a Null group value or one
// that ends in a blank: the key's equality is then the groups'
// equality (the text order, trailing blanks included), and no sort under
// the text order is needed, since the staging index gives the order. The
// work goes in slices of the group column's values; a slice need not hold
// whole groups, since each row meets what earlier rows left. Returns the
// rows of the live table, or nothing when it does not apply.
std::optional<int64_t> replaceByKey(const Database& db, const StagedReplacement& r, const TableDef& staging,
                                    const TableDef& live, const FieldDef& group, const QStringList& targets,
                                    const QStringList& exprs, const QStringList& checks, const std::vector<Value>& params,
                                    const QString& where) {
    if (group.type != FieldType::Text) return std::nullopt;
    const FieldDef* key = nullptr;
    for (const StagedColumn& c : r.columns)
        if (c.conversion.isEmpty() && c.source.compare(group.name, Qt::CaseInsensitive) == 0 &&
            r.keepFirst.contains(c.target, Qt::CaseInsensitive))
            key = live.field(c.target);
    if (!key || key->type != FieldType::Text) return std::nullopt;
    bool keyed = false;
    for (const IndexDef& i : live.indexes)
        if (i.unique && i.fields.size() == 1 && i.fields.front().compare(key->name, Qt::CaseInsensitive) == 0) keyed = true;
    if (!keyed) return std::nullopt;
    const QString gcol = quoteIdent(group.name);
    const QString table = quoteIdent(staging.name);
    // The group value about `rows` staged rows on from `from`, after it;
    // other users' rows count too, so that the index alone answers.
    auto nextBoundary = [&](const std::optional<QString>& from, int rows) -> std::optional<QString> {
        std::vector<Value> p;
        QString cond;
        if (from) {
            cond = QStringLiteral(" WHERE %1 >= ?").arg(gcol);
            p.push_back(Value(*from));
        }
        p.push_back(Value(int32_t(rows)));
        SqlRecordset at = db.query(QStringLiteral("SELECT %1 FROM %2%3 ORDER BY %1 LIMIT 1 OFFSET ?").arg(gcol, table, cond), p);
        if (at.eof()) return std::nullopt;
        QString b = at.value(0).toText();
        if (from && collateEqual(b, *from)) {
            // One group value on more rows than a slice: the slice ends after it.
            SqlRecordset after =
                db.query(QStringLiteral("SELECT %1 FROM %2 WHERE %1 > ? ORDER BY %1 LIMIT 1").arg(gcol, table), {Value(*from)});
            if (after.eof()) return std::nullopt;
            b = after.value(0).toText();
        }
        return b;
    };
    // The conditions and parameters of the slice of group values [lo, hi)
    // (open on the side that is not given), after the caller's own.
    auto slice = [&](QStringList& cond, std::vector<Value>& p, const std::optional<QString>& lo,
                     const std::optional<QString>& hi) {
        if (lo) {
            cond << QStringLiteral("%1 >= ?").arg(gcol);
            p.push_back(Value(*lo));
        }
        if (hi) {
            cond << QStringLiteral("%1 < ?").arg(gcol);
            p.push_back(Value(*hi));
        }
    };
    // Every staged row is looked at, other users' too: the index alone
    // answers. A Null is found at once; a trailing blank needs every value
    // read, which goes in slices of the group values with the caller's
    // turn between them (a slice that writes nothing).
    if (!db.query(QStringLiteral("SELECT 1 FROM %1 WHERE %2 IS NULL LIMIT 1").arg(table, gcol)).eof()) return std::nullopt;
    constexpr int kCheckSlice = 16384;
    for (std::optional<QString> lo;;) {
        std::optional<QString> hi = nextBoundary(lo, kCheckSlice);
        QStringList cond{QStringLiteral("substr(%1, -1) = ' '").arg(gcol)};
        std::vector<Value> p;
        slice(cond, p, lo, hi);
        if (!db.query(QStringLiteral("SELECT 1 FROM %1 WHERE %2 LIMIT 1").arg(table, cond.join(QStringLiteral(" AND "))), p).eof())
            return std::nullopt;
        if (r.afterSlice) r.afterSlice(0);
        if (!hi) break;
        lo = hi;
    }

    // Written over: every target but the first-row ones.
    QStringList overwrite;
    for (const QString& t : targets) {
        bool first = false;
        for (const QString& k : r.keepFirst)
            if (quoteIdent(live.field(k) ? live.field(k)->name : k) == t) first = true;
        if (!first) overwrite << QStringLiteral("%1 = excluded.%1").arg(t);
    }
    QStringList by;
    for (const QString& c : r.order) by << quoteIdent(c);
    by << QStringLiteral("rowid");
    const QString filter = checks.isEmpty() ? QString() : QStringLiteral(" AND ") + checks.join(QStringLiteral(" AND "));
    const QString head = QStringLiteral("INSERT OR IGNORE INTO %1 (%2) SELECT %3 FROM %4 WHERE %5 AND ")
                             .arg(quoteIdent(live.name), targets.join(u','), exprs.join(u','), table, where);
    const QString tail = filter + QStringLiteral(" ORDER BY ") + by.join(u',') + QStringLiteral(" ON CONFLICT (") +
                         quoteIdent(key->name) + QStringLiteral(") DO ") +
                         (overwrite.isEmpty() ? QStringLiteral("NOTHING") : QStringLiteral("UPDATE SET ") + overwrite.join(u','));
    constexpr int kSlice = 4096;
    std::optional<QString> lo;
    for (;;) {
        std::optional<QString> hi = nextBoundary(lo, kSlice);
        std::vector<Value> p = params;
        QStringList range{QStringLiteral("1")};
        slice(range, p, lo, hi);
        int64_t n = db.execute(head + range.join(QStringLiteral(" AND ")) + tail, p);
        if (r.afterSlice) r.afterSlice(n);
        if (!hi) break;
        lo = hi;
    }
    return db.query(QStringLiteral("SELECT count(*) FROM %1").arg(quoteIdent(live.name))).value(0).toLong();
}

}  // namespace

void emptyTableFast(const Database& db, QAnyStringView table) {
    auto& d = use(db);
    auto def = d.table(table);
    // The engine may be built to overwrite every freed page; the setting
    // goes back to what it was afterwards.
    const int64_t secure = db.query(QStringLiteral("PRAGMA secure_delete")).value(0).toLong();
    db.execute(QStringLiteral("PRAGMA secure_delete = FAST"));
    struct Restore {
        const Database& db;
        int64_t secure;
        ~Restore() {
            try {
                db.execute(secure == 2 ? QStringLiteral("PRAGMA secure_delete = FAST")
                                       : QStringLiteral("PRAGMA secure_delete = %1").arg(secure != 0 ? 1 : 0));
            } catch (const Error&) {
            }
        }
    } restore{db, secure};
    db.execute(QStringLiteral("DELETE FROM %1").arg(quoteIdent(def->name)));
}

void ensureStagingOwner(const Database& db, QAnyStringView table) {
    auto& d = use(db);
    TableDef def = *d.table(table);
    Database handle = db;
    if (!hasOwnerColumn(d, def)) {
        FieldDef f;
        f.name = ownerColumn();
        f.type = FieldType::Long;
        db.addField(def.name, f);
    }
    // A unique index without the owner would make one user's rows collide
    // with another's of the same key: it is made again with the owner last,
    // so that the order it gives the rows stays as it was.
    for (const IndexDef& i : def.indexes) {
        if (!i.unique || i.fields.contains(ownerColumn(), Qt::CaseInsensitive)) continue;
        IndexDef withOwner = i;
        withOwner.fields << ownerColumn();
        handle.dropIndex(def.name, i.name);
        handle.createIndex(def.name, withOwner);
    }
}

int32_t stagingOwner(const Database& db) { return use(db).owner; }

bool isOwnStaged(const TableRecordset& row) {
    const int column = row.def().fieldIndex(ownerColumn());
    if (column < 0) return true;
    const Value owner = row.value(column);
    return owner.isNull() || owner.toLong() == stagingOwner(row.database());
}

long countOwnStaged(const Database& db, QAnyStringView table, const std::vector<std::pair<QString, Value>>& equal) {
    auto& d = use(db);
    TableDef def = *d.table(table);
    std::vector<Value> params;
    QStringList where;
    for (const auto& [field, value] : equal) {
        const FieldDef* f = def.field(field);
        if (!f) throw Error(err::ItemNotFoundInCollection, QStringLiteral("No existe el campo '%1' en '%2'").arg(field, def.name));
        where << QStringLiteral("%1 = ?").arg(quoteIdent(f->name));
        params.push_back(value);
    }
    where << ownRows(def, params, d);
    return static_cast<long>(
        db.query(QStringLiteral("SELECT count(*) FROM %1 WHERE %2").arg(quoteIdent(def.name), where.join(QStringLiteral(" AND "))), params)
            .value(0)
            .toLong());
}

StagingClaim::StagingClaim(const Database& db, QStringView name, int64_t key) : db_(db) {
    auto& d = use(db);
    offset_ = RowLockFile::offsetFor(QStringLiteral("ZQCLAIM$") + name.toString(), key);
    acquired_ = d.locks.acquire(offset_);
}

StagingClaim::~StagingClaim() {
    if (acquired_ && db_.impl() && db_.impl()->locks.isOpen()) db_.impl()->locks.release(offset_);
}

void clearStaged(const Database& db, QAnyStringView table) {
    auto& d = use(db);
    ensureStagingOwner(db, table);
    TableDef def = *d.table(table);
    const QString col = quoteIdent(ownerColumn());
    // The owners with rows, each asked once whether it is still open.
    std::vector<int32_t> owners;
    {
        SqlRecordset rs = db.query(QStringLiteral("SELECT DISTINCT %1 FROM %2 WHERE %1 IS NOT NULL").arg(col, quoteIdent(def.name)));
        for (; !rs.eof(); rs.moveNext()) owners.push_back(static_cast<int32_t>(rs.value(0).toLong()));
    }
    std::vector<int32_t> gone;
    bool othersStay = false;
    for (int32_t o : owners) {
        if (o == d.owner || !d.ownerAlive(o)) gone.push_back(o);
        else othersStay = true;
    }
    if (!othersStay) {
        emptyTableFast(db, def.name);  // every row goes
        return;
    }
    db.execute(QStringLiteral("DELETE FROM %1 WHERE %2 IS NULL").arg(quoteIdent(def.name), col));
    for (int32_t o : gone) db.execute(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(quoteIdent(def.name), col), {Value(o)});
}

bool hasStaged(const Database& db, QAnyStringView table) {
    auto& d = use(db);
    TableDef def = *d.table(table);
    std::vector<Value> params;
    QString where = ownRows(def, params, d);
    return db.query(QStringLiteral("SELECT 1 FROM %1 WHERE %2 LIMIT 1").arg(quoteIdent(def.name), where), params).recordCount() > 0;
}

SqlRecordset stagedRows(const Database& db, QAnyStringView table, const QStringList& columns, const QStringList& order) {
    auto& d = use(db);
    TableDef def = *d.table(table);
    QStringList cols, by;
    for (const QString& c : columns) cols << quoteIdent(c);
    for (const QString& c : order) by << quoteIdent(c);
    by << QStringLiteral("rowid");
    std::vector<Value> params;
    QString where = ownRows(def, params, d);
    return db.query(QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4")
                        .arg(cols.join(u','), quoteIdent(def.name), where, by.join(u',')),
                    params);
}

struct StagingWriter::Impl {
    Database db;
    std::shared_ptr<const TableDef> def;
    std::vector<const FieldDef*> fields;
    // The UTF-8 of each text value bound, kept until the next row is bound.
    std::vector<QByteArray> utf8;
    sqlite3_stmt* st = nullptr;
    ~Impl() {
        if (st) sqlite3_finalize(st);
    }
};

StagingWriter::StagingWriter(const Database& db, QAnyStringView table, const QStringList& columns) : d_(new Impl) {
    auto& d = use(db);
    ensureStagingOwner(db, table);
    d_->db = db;
    d_->def = d.table(table);
    QStringList cols, marks;
    for (const QString& c : columns) {
        const FieldDef* f = d_->def->field(c);
        if (!f) throw Error(err::ItemNotFoundInCollection, QStringLiteral("No existe el campo '%1' en '%2'").arg(c, d_->def->name));
        d_->fields.push_back(f);
        d_->utf8.emplace_back();
        cols << quoteIdent(f->name);
        marks << QStringLiteral("?");
    }
    cols << quoteIdent(ownerColumn());
    marks << QString::number(d.owner);
    QByteArray sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                         .arg(quoteIdent(d_->def->name), cols.join(u','), marks.join(u','))
                         .toUtf8();
    d.detachCursors();
    int rc = sqlite3_prepare_v3(d.db, sql.constData(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &d_->st, nullptr);
    if (rc != SQLITE_OK) d.raise(rc, QString::fromUtf8(sql));
}

StagingWriter::~StagingWriter() = default;

StagingWriter::Result StagingWriter::add(const std::vector<Value>& values) {
    DbImpl& d = *d_->db.impl();
    d.ensureOpen();
    if (values.size() != d_->fields.size())
        throw Error(err::InvalidArgument, QStringLiteral("Se esperaban %1 valores y se recibieron %2").arg(d_->fields.size()).arg(values.size()));
    sqlite3_stmt* st = d_->st;
    try {
        for (size_t i = 0; i < values.size(); ++i) {
            const FieldDef& f = *d_->fields[i];
            if (f.type == FieldType::Text && values[i].kind() == ValueKind::Text) {
                // A text into a text column: the width checked as coerce()
                // checks it, and the UTF-8 made in the column's own buffer
                // instead of a new one per value.
                const QString text = values[i].toText();
                if (f.width > 0 && text.size() > f.width) throw Error(err::FieldTooSmall, f.name);
                detail::bindUtf8(st, static_cast<int>(i) + 1, text, d_->utf8[i]);
            } else {
                detail::bindTyped(st, static_cast<int>(i) + 1, detail::coerce(values[i], f), f.type);
            }
        }
    } catch (const Error&) {
        sqlite3_clear_bindings(st);
        return Result::Unfit;
    }
    if (!d.cursors.empty()) d.detachCursors();
    int rc = sqlite3_step(st);
    sqlite3_reset(st);
    if (rc == SQLITE_DONE) {
        d.noteWrite();
        return Result::Added;
    }
    // The statement alone is undone, unless the engine lost the transaction.
    if (sqlite3_get_autocommit(d.db) && d.transactionLevel > 0) d.raise(rc);
    if ((rc & 0xFF) == SQLITE_CONSTRAINT) return Result::Refused;
    if ((rc & 0xFF) == SQLITE_MISMATCH || (rc & 0xFF) == SQLITE_TOOBIG) return Result::Unfit;
    d.raise(rc);
    return Result::Refused;
}

void registerConversion(const Database& db, const QString& name, std::function<Value(const Value&)> convert,
                        TextConversion fromText) {
    auto& d = use(db);
    checkName(name);
    struct Conversion {
        std::function<Value(const Value&)> convert;
        TextConversion fromText;
    };
    auto* fn = new Conversion{std::move(convert), fromText};
    int rc = sqlite3_create_function_v2(
        d.db, name.toUtf8().constData(), 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, fn,
        [](sqlite3_context* ctx, int, sqlite3_value** argv) {
            auto* f = static_cast<Conversion*>(sqlite3_user_data(ctx));
            try {
                if (f->fromText && sqlite3_value_type(argv[0]) == SQLITE_TEXT) {
                    const auto* bytes = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
                    if (std::optional<Value> v = f->fromText(std::string_view(bytes, size_t(sqlite3_value_bytes(argv[0]))))) {
                        toSql(ctx, *v);
                        return;
                    }
                }
                toSql(ctx, f->convert(fromSql(argv[0])));
            } catch (const Error& e) {
                sqlite3_result_error(ctx, e.text().toUtf8().constData(), -1);
            }
        },
        nullptr, nullptr, [](void* p) { delete static_cast<Conversion*>(p); });
    if (rc != SQLITE_OK) d.raise(rc);
}

int64_t replaceFromStaged(const Database& db, const StagedReplacement& r) {
    auto& d = use(db);
    TableDef staging = *d.table(r.staging);
    TableDef live = *d.table(r.live);
    std::vector<Value> params;
    QString where = ownRows(staging, params, d);

    QStringList targets, exprs, firsts, by;
    QStringList checks;
    // The same read straight from the staged row's own columns.
    QStringList directExprs, directChecks;
    for (const QString& c : r.order) by << quoteIdent(c);
    by << QStringLiteral("zq_r");
    int firstNo = 0;
    for (const StagedColumn& c : r.columns) {
        const FieldDef* tf = live.field(c.target);
        const FieldDef* sf = staging.field(c.source);
        if (!tf) throw Error(err::ItemNotFoundInCollection, QStringLiteral("No existe el campo '%1' en '%2'").arg(c.target, live.name));
        if (!sf) throw Error(err::ItemNotFoundInCollection, QStringLiteral("No existe el campo '%1' en '%2'").arg(c.source, staging.name));
        const QString direct = quoteIdent(sf->name);
        QString src = direct;
        if (!r.groupBy.isEmpty() && r.keepFirst.contains(c.target, Qt::CaseInsensitive)) {
            QString alias = QStringLiteral("zq_f%1").arg(firstNo++);
            firsts << QStringLiteral("first_value(%1) OVER w AS %2").arg(src, alias);
            src = alias;
        }
        targets << quoteIdent(tf->name);
        if (!c.conversion.isEmpty()) {
            checkName(c.conversion);
            exprs << QStringLiteral("%1(%2)").arg(c.conversion, src);
            directExprs << QStringLiteral("%1(%2)").arg(c.conversion, direct);
        } else {
            exprs << QStringLiteral("coalesce(%1, %2)").arg(src, emptyOf(tf->type));
            directExprs << QStringLiteral("coalesce(%1, %2)").arg(direct, emptyOf(tf->type));
            // A text longer than the live column takes is refused, as a row write refuses it.
            if (tf->type == FieldType::Text && tf->width > 0 && (sf->type != FieldType::Text || sf->width == 0 || sf->width > tf->width)) {
                checks << QStringLiteral("length(coalesce(%1, '')) <= %2").arg(src).arg(tf->width);
                directChecks << QStringLiteral("length(coalesce(%1, '')) <= %2").arg(direct).arg(tf->width);
            }
        }
    }
    QString inner = QStringLiteral("SELECT rowid AS zq_r, * FROM %1 WHERE %2").arg(quoteIdent(staging.name), where);
    if (r.groupBy.isEmpty()) {
        QString sql = QStringLiteral("INSERT OR IGNORE INTO %1 (%2) SELECT %3 FROM (%4) %5 ORDER BY %6")
                          .arg(quoteIdent(live.name), targets.join(u','), exprs.join(u','), inner,
                               checks.isEmpty() ? QString() : QStringLiteral("WHERE ") + checks.join(QStringLiteral(" AND ")),
                               by.join(u','));
        int64_t n = db.execute(sql, params);
        if (r.afterSlice) r.afterSlice(n);
        return n;
    }
    const FieldDef* g = staging.field(r.groupBy);
    if (!g) throw Error(err::ItemNotFoundInCollection, QStringLiteral("No existe el campo '%1' en '%2'").arg(r.groupBy, staging.name));
    const QString gcol = quoteIdent(g->name);
    if (std::optional<int64_t> n = replaceByKey(db, r, staging, live, *g, targets, directExprs, directChecks, params, where)) return *n;
    const QString key = QStringLiteral("rtrim(coalesce(%1, ''), ' ') COLLATE ZQ").arg(gcol);
    checks.prepend(QStringLiteral("zq_next IS NULL"));
    firsts << QStringLiteral("lead(zq_r) OVER w AS zq_next") << key + QStringLiteral(" AS zq_g");
    // The rows of a group are next to each other in the order of the column
    // (a blank sorts before every printable character), so a slice from one
    // group's first value to another's holds whole groups.
    const QString slice = QStringLiteral("INSERT OR IGNORE INTO %1 (%2) SELECT %3 FROM (SELECT *, %4 FROM (%5 AND %6) "
                                         "WINDOW w AS (PARTITION BY %7 ORDER BY %8)) WHERE %9 ORDER BY zq_g");
    auto sliceSql = [&](const QString& range) {
        return slice.arg(quoteIdent(live.name), targets.join(u','), exprs.join(u','), firsts.join(u','), inner, range, key,
                         by.join(u','), checks.join(QStringLiteral(" AND ")));
    };
    // The first value of the group that starts about kSlice rows after `from`.
    constexpr int kSlice = 2048;
    auto nextBoundary = [&](const std::optional<QString>& from) -> std::optional<QString> {
        std::vector<Value> p = params;
        QString cond;
        if (from) {
            cond = QStringLiteral(" AND %1 >= ?").arg(gcol);
            p.push_back(Value(*from));
        }
        SqlRecordset at = db.query(QStringLiteral("SELECT rtrim(coalesce(%1, ''), ' ') FROM %2 WHERE %3%4 ORDER BY %1 LIMIT 1 OFFSET %5")
                                       .arg(gcol, quoteIdent(staging.name), where, cond)
                                       .arg(kSlice),
                                   p);
        if (at.eof()) return std::nullopt;
        QString b = at.value(0).toText();
        if (from && collateEqual(b, *from)) {
            // One group longer than a slice: the slice ends after it.
            std::vector<Value> q = params;
            q.push_back(Value(*from));
            q.push_back(Value(*from));
            SqlRecordset after = db.query(QStringLiteral("SELECT rtrim(coalesce(%1, ''), ' ') FROM %2 WHERE %3 AND %1 > ? "
                                                         "AND rtrim(coalesce(%1, ''), ' ') COLLATE ZQ <> ? ORDER BY %1 LIMIT 1")
                                              .arg(gcol, quoteIdent(staging.name), where),
                                          q);
            if (after.eof()) return std::nullopt;
            b = after.value(0).toText();
        }
        // A value with a character that sorts before the blank could fall
        // between two values of one group: the rest goes as one slice.
        for (QChar c : b)
            if (c.unicode() < 0x20) return std::nullopt;
        return b;
    };
    int64_t total = 0;
    std::optional<QString> lo;
    for (;;) {
        std::optional<QString> hi = nextBoundary(lo);
        std::vector<Value> p = params;
        QString range;
        if (lo) {
            range = QStringLiteral("%1 >= ?").arg(gcol);
            p.push_back(Value(*lo));
            if (hi) {
                range += QStringLiteral(" AND %1 < ?").arg(gcol);
                p.push_back(Value(*hi));
            }
        } else if (hi) {
            range = QStringLiteral("(%1 IS NULL OR %1 < ?)").arg(gcol);  // rows without a value come first
            p.push_back(Value(*hi));
        } else {
            range = QStringLiteral("1");
        }
        int64_t n = db.execute(sliceSql(range), p); 
        total += n;
        if (r.afterSlice) r.afterSlice(n);
        if (!hi) break;
        lo = hi;
    }
    return total;
}

}  // namespace zq
