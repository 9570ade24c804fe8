/*
 * Builds the demo data folder that build receives in Options. The steps run in a fixed order: the
 * configuration file with a random password, the placeholder PDFs, the sample copies and then the
 * database. The database step comes last because it reads its password back from that file. While
 * it loads, the new database is installed as zq::app().db, which the reference imports,
 * PLOCALTRAE_MOD, loadTaxpayers, addDeclarations and fillToBounds all work on. Afterwards
 * zq::app().db is closed and reset whether the load worked or not. An existing file, document,
 * sample copy or database is never overwritten.
 */
#include "tools/demo/demo.h"

#include "tools/demo/declarations.h"

#include "reference/activation.h"
#include "reference/imports.h"
#include "reference/localities.h"
#include "runtime/core/error.h"
#include "runtime/data/recordaccess.h"
#include "runtime/forms/appcontext.h"
#include "runtime/core/paths.h"
#include "schema/maker.h"
#include "shell/links.h"
#include "subrecords/upgrade.h"
#include "tools/demo/taxpayers_demo.h"
#include "tools/demo/widest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace demo {

namespace {

// One locality row; province is written as LocProv unchanged.
struct Locality {
    const char* name;
    const char* postalCode;
    int16_t province;
};

const Locality kLocalities[] = {
    {"CAPITAL", "5000", 1},        {"VILLA DEL LAGO", "5152", 1}, {"SAN MARTIN DEL VALLE", "5280", 1},
    {"PUERTO ESTRELLA", "5900", 1}, {"LAS ACACIAS", "5220", 1},   {"RIO CLARO", "5800", 1},
    {"ALTO PEÑASCO", "5400", 1},    {"CAMPOSOL", "8300", 4},      {"DISTRITO CENTRAL", "1000", 23},
};

// A password for a new folder: 20 letters and digits from the system's
// random source.
QString newPassword() {
    // The set leaves out I, O, l, 0 and 1; sizeof minus one keeps the terminating null out of the
    // range bounded draws from.
    static const char kChars[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
    QString pw;
    for (int i = 0; i < 20; ++i) pw += QLatin1Char(kChars[QRandomGenerator::system()->bounded(int(sizeof kChars) - 1)]);
    return pw;
}

bool writeIni(const Options& o, QString* error) {
    // An existing file is kept without reading it, so build then uses whatever DbPassword it
    // holds.
    if (QFileInfo::exists(o.iniFile)) return true;
    QDir().mkpath(QFileInfo(o.iniFile).absolutePath());
    // The file holds the database's password: it is its owner's alone from
    // the moment it exists (never readable by others, whatever the umask).
    const int fd = ::open(QFile::encodeName(o.iniFile).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        *error = QStringLiteral("No se puede escribir %1: %2").arg(o.iniFile, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    QFile f;
    // With AutoCloseHandle the QFile closes fd when it is done; only when its open fails does fd
    // have to be closed here.
    if (!f.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        *error = QStringLiteral("No se puede escribir %1: %2").arg(o.iniFile, f.errorString());
        return false;
    }
    // Lines end in CR LF, and both paths are absolute with a trailing slash.
    QString text = QStringLiteral("[ZQFiles]\r\nDataPath=%1\r\nGraphPath=%2\r\nDbPassword=%3\r\n")
                       .arg(QDir(o.dataFolder).absolutePath() + u'/', QDir(o.pictureFolder).absolutePath() + u'/',
                            newPassword());
    const QByteArray bytes = text.toUtf8();
    if (f.write(bytes) != bytes.size() || !f.flush()) {
        *error = QStringLiteral("No se puede escribir %1: %2").arg(o.iniFile, f.errorString());
        f.close();
        // A partly written file is removed so that a later run writes a complete one instead of
        // keeping it.
        QFile::remove(o.iniFile);
        return false;
    }
    return true;
}

// A one-page stand-in for a legal document: its title and a note that the
// text is made up for the demonstration.
bool writeDocument(const QString& path, const QString& title, QString* error) {
    QPdfWriter pdf(path);
    pdf.setTitle(title);
    pdf.setCreator(QStringLiteral("Norvek"));
    pdf.setPageSize(QPageSize(QPageSize::A4));
    // At 300 dpi an A4 page is about 2480 units wide; the title fills the top 300 units and the
    // body starts at 400.
    pdf.setResolution(300);
    QPainter p;
    if (!p.begin(&pdf)) {
        *error = QStringLiteral("No se puede escribir %1").arg(path);
        return false;
    }
    const int w = pdf.width();
    QFont heading(QStringLiteral("DejaVu Sans"), 20, QFont::Bold);
    p.setFont(heading);
    p.drawText(QRect(0, 0, w, 300), Qt::AlignCenter, title);
    p.setFont(QFont(QStringLiteral("DejaVu Sans"), 11));
    const QString body = QStringLiteral(
        "Documento de demostración.\n\n"
        "Este archivo ocupa el lugar del texto legal que el programa abre desde "
        "\"Consulta Legal\". Su contenido es ficticio y no tiene valor normativo.\n\n"
        "Artículo 1. Los contribuyentes de la Provincia de Vestra presentan su "
        "declaración jurada mensual ante la Dirección Provincial de Kalmeria.\n"
        "Artículo 2. Este texto es sólo un ejemplo.");
    p.drawText(QRect(0, 400, w, pdf.height() - 400), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, body);
    // The result is whether the painter finished the page.
    return p.end();
}

bool writeDocuments(const Options& o, QString* error, QString* log) {
    if (o.documentsFolder.isEmpty()) return true;
    if (!QDir().mkpath(o.documentsFolder)) {
        *error = QStringLiteral("No se puede crear la carpeta %1").arg(o.documentsFolder);
        return false;
    }
    for (const auto& d : links::kLegalDocuments) {
        QString path = QDir(o.documentsFolder).filePath(QString::fromUtf8(d.file));
        // Each file already present is skipped, so a rerun writes only the missing names.
        if (QFileInfo::exists(path)) continue;
        if (!writeDocument(path, QString::fromUtf8(d.title), error)) return false;
        if (log) *log += QStringLiteral("Documento de muestra %1\n").arg(path);
    }
    return true;
}

// The sample files where the import dialogs open, so that a newcomer finds them there.
bool copySamples(const Options& o, QString* error, QString* log) {
    if (o.importFolder.isEmpty()) return true;
    if (!QDir().mkpath(o.importFolder)) {
        *error = QStringLiteral("No se puede crear la carpeta %1").arg(o.importFolder);
        return false;
    }
    const QDir samples(o.samplesFolder);
    // Only plain files, in name order, are copied; subfolders are ignored.
    for (const QString& name : samples.entryList(QDir::Files, QDir::Name)) {
        QString target = QDir(o.importFolder).filePath(name);
        if (QFileInfo::exists(target)) continue;
        if (!QFile::copy(samples.filePath(name), target)) {
            *error = QStringLiteral("No se puede copiar %1 a %2").arg(samples.filePath(name), o.importFolder);
            return false;
        }
        if (log) *log += QStringLiteral("Archivo de muestra %1\n").arg(target);
    }
    return true;
}

// Imports the six reference files from samplesFolder in the listed order, enters the localities,
// and then adds taxpayers, declarations and, when atBounds is set, the bound-filling data. The
// first failure stops the load with error set.
bool load(const Options& o, QString* error, QString* log) {
    struct Step {
        reference::ReferenceFile file;
        const char* name;
    };
    const Step steps[] = {
        {reference::ReferenceFile::DueDates, "VENCIMIENTOS.TXT"}, {reference::ReferenceFile::Agents, "AGENTES.DAT"},
        {reference::ReferenceFile::InterestRates, "TASAS.TXT"},   {reference::ReferenceFile::Rubros, "RUBROS.TXT"},
        {reference::ReferenceFile::Subrubros, "SUBRUBROS.TXT"},   {reference::ReferenceFile::Nomenclature, "NOMENCLADOR.TXT"},
    };
    for (const auto& s : steps) {
        QString path = QDir(o.samplesFolder).filePath(QString::fromLatin1(s.name));
        auto r = reference::importReferenceFile(s.file, path);
        if (log) *log += QStringLiteral("%1: %2 registros, %3 filas\n").arg(QString::fromLatin1(s.name)).arg(r.records).arg(r.written);
        // A nonzero outFlag stops the load before any later file is imported.
        if (r.outFlag != 0) {
            *error = QStringLiteral("La importación de %1 falló: %2").arg(path, r.message);
            return false;
        }
        // Files other than due dates and agents keep this default, whose replaced is true, so only
        // those two can fail at activation.
        reference::ActivationResult a{true, {}, 0};
        if (s.file == reference::ReferenceFile::DueDates) a = reference::activateDueDates();
        if (s.file == reference::ReferenceFile::Agents) a = reference::activateAgents();
        if (!a.replaced) {
            *error = QStringLiteral("La activación de %1 falló: %2").arg(path, a.message);
            return false;
        }
    }
    // Localities have no office file: they are entered as the entry form writes them.
    auto rs = zq::app().db.openTable(QStringLiteral("LOCALIDAD"));
    for (const auto& l : kLocalities) {
        int16_t code = 0;
        // code starts at 0 for every locality and is passed to PLOCALTRAE_MOD::Execute before
        // being written as LocCod.
        PLOCALTRAE_MOD::Execute(code);
        auto st = zq::insertRow(rs, [&](zq::TableRecordset& r) {
            r.set("LocCod", code);
            r.set("LocDes", QString::fromUtf8(l.name));
            r.set("LocPos", QString::fromLatin1(l.postalCode));
            r.set("LocProv", l.province);
        });
        if (!st.written) {
            *error = QStringLiteral("No se pudo cargar la localidad %1").arg(QString::fromUtf8(l.name));
            return false;
        }
    }
    // The taxpayers first: the declarations are made for some of them.
    if (!loadTaxpayers(error) || !addDeclarations(error, log)) return false;
    // fillToBounds runs only when atBounds is set.
    return !o.atBounds || fillToBounds(error);
}

}  // namespace

QString defaultImportFolder() { return zq::nativePath(QStringLiteral("C:\\Norvek")); }

bool build(const Options& o, QString* error, QString* log) {
    // The configuration file comes first: the database password is read back from it below.
    if (!writeIni(o, error)) return false;
    if (!writeDocuments(o, error, log) || !copySamples(o, error, log)) return false;
    QString db = QDir(o.dataFolder).filePath(QStringLiteral("ZQ_DATA.MDB"));
    if (QFileInfo::exists(db)) {
        if (log) *log += QStringLiteral("Se conserva la base de datos existente %1\n").arg(db);
        // An existing database ends the build here, after documents and samples were still
        // checked.
        return true;
    }
    if (!QDir().mkpath(o.dataFolder)) {
        *error = QStringLiteral("No se puede crear la carpeta %1").arg(o.dataFolder);
        return false;
    }
    // A file without a DbPassword entry gives an empty password.
    QString pw = zq::iniFileValue(o.iniFile, QStringLiteral("DbPassword")).value_or(QString());
    bool ok = false;
    try {
        // A delivered database, brought up to date by the start-up upgrade
        // before anything is loaded into it.
        schema::MakeOptions make;
        make.password = pw;
        subrecords::makeCurrentDatabase(db, make);
        zq::DatabaseOptions open;
        open.password = pw;
        zq::app().db = zq::Database::open(db, open);
        ok = load(o, error, log);
    } catch (const zq::Error& e) {
        *error = e.text();
    }
    // Closing and resetting happen on success and failure alike, so zq::app().db never stays open
    // on this file.
    zq::app().db.close();
    zq::app().db = zq::Database();
    if (!ok) {
        // The database file is removed together with its -wal, -shm and .lck companions.
        for (const char* suffix : {"", "-wal", "-shm", ".lck"}) QFile::remove(db + QString::fromLatin1(suffix));
        return false;
    }
    if (log) *log += QStringLiteral("Base de datos de demostración lista en %1\n").arg(db);
    return true;
}

}  // namespace demo
