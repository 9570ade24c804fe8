/*
 * Manages the private work-database table behind one grid. create builds a definition with the
 * line column first and then the given fields, tries random names until one is free, adds the line
 * index and opens a table recordset on it. append numbers rows from lastLine_ + 1 and leaves
 * making the new row current to recordset(), so a load of many rows rereads none of them. empty,
 * resync and drop keep lastLine_ in step with the table. drop runs before each create and from the
 * destructor, so one Subfile holds at most one table at a time.
 */
#include "runtime/grid/subfile.h"

#include "runtime/tempdb/tempdb.h"
#include "runtime/ui/uiservices.h"

namespace zq {

namespace {
// Only a TableExists error moves on to another random name; any other error ends create at once.
constexpr int kNamesTried = 10;
}  // namespace

QString quotedName(const QString& name) {
    QString s = name;
    s.replace(u'"', QStringLiteral("\"\""));
    return u'"' + s + u'"';
}

Subfile::~Subfile() { drop(); }

bool Subfile::create(const std::vector<SubfileField>& fields) {
    drop();
    Database db = TempDb::database();
    if (!TempDb::isOpen()) return false;  // the program is ending
    TableDef def;
    try {
        zq_stdfu_mod::AddFieldDef(def, QString::fromLatin1(kSubfileLineField), fieldcode::Long, 0, false);
        for (const auto& f : fields) zq_stdfu_mod::AddFieldDef(def, f.name, f.type, f.size, false);
    } catch (const Error& e) {
        msgBox(QStringLiteral(" Error creating SubFile") + QString::number(e.number()));
        return false;
    }
    // tried starts at 1, so after the tenth taken name "Serializer Error" is shown and create
    // returns false.
    for (int tried = 1;; ++tried) {
        def.name = zq_stdfu_mod::RandomName();
        try {
            db.createTable(def);
            break;
        } catch (const Error& e) {
            if (e.number() != err::TableExists) {
                msgBox(QStringLiteral(" Error creating SubFile") + QString::number(e.number()));
                return false;
            }
            if (tried >= kNamesTried) {
                msgBox(QStringLiteral("Serializer Error"));
                return false;
            }
        }
    }
    try {
        zq_stdfu_mod::AddIndexDef(db, def.name, QString::fromLatin1(kSubfileKeyIndex),
                                  QString::fromLatin1(kSubfileLineField), 0, 0);
        rs_ = db.openTable(def.name);
        rs_.setIndex(QString::fromLatin1(kSubfileKeyIndex));
    } catch (const Error& e) {
        // The table exists but its index or recordset failed, so it is closed and dropped here;
        // errors of this clean-up are swallowed and the first error is the one shown.
        try {
            rs_.close();
            db.dropTable(def.name);
        } catch (const Error&) {
        }
        msgBox(QStringLiteral(" Error creating SubFile") + QString::number(e.number()));
        return false;
    }
    // Members are set only after every step succeeded, so a failed create leaves them as drop()
    // left them (no name, lastLine_ -1).
    db_ = db;
    name_ = def.name;
    fields_ = fields;
    lastLine_ = -1;
    pendingCurrent_.reset();
    return true;
}

TableRecordset& Subfile::recordset() {
    takePendingCurrent();
    return rs_;
}

void Subfile::takePendingCurrent() {
    if (!pendingCurrent_) return;
    // Taken out of pendingCurrent_ before the move, so the same bookmark is not applied again on
    // later calls.
    const Bookmark row = *pendingCurrent_;
    pendingCurrent_.reset();
    rs_.setBookmark(row);
}

void Subfile::empty() {
    if (!isCreated()) return;
    // Every row goes: none is left to be made current.
    pendingCurrent_.reset();
    db_.execute(QStringLiteral("DELETE * FROM ") + quotedName(name_));
    lastLine_ = -1;
}

int32_t Subfile::append(const std::vector<Value>& values) {
    const int32_t line = lastLine_ + 1;
    rs_.addNew();
    rs_.set(0, Value(line));
    const size_t n = std::min(values.size(), fields_.size());
    for (size_t i = 0; i < n; ++i) rs_.set(static_cast<int>(i) + 1, values[i]);
    rs_.update();
    lastLine_ = line;
    // Reading the row back at once would cost a query per row of a load
    // (and the next addition would copy it aside): it is made current when
    // the recordset is next asked for.
    pendingCurrent_ = rs_.lastModified();
    return line;
}

void Subfile::resync() {
    if (!isCreated()) return;
    auto q = db_.query(QStringLiteral("SELECT max(%1) AS m FROM %2")
                           .arg(quotedName(QString::fromLatin1(kSubfileLineField)), quotedName(name_)));
    // A Null maximum means the table has no rows: lastLine_ becomes -1 and rowCount() 0.
    lastLine_ = q.isNull("m") ? -1 : q.longValue("m");
}

void Subfile::drop() {
    pendingCurrent_.reset();
    if (name_.isEmpty()) return;
    rs_.close();
    try {
        // The table is dropped only while the work database is still open; errors are ignored and
        // the members are cleared in every case.
        if (TempDb::isOpen() && db_.isOpen()) db_.dropTable(name_);
    } catch (const Error&) {
    }
    name_.clear();
    db_ = Database();
    lastLine_ = -1;
}

}  // namespace zq
