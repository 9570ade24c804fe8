// The yardstick of bench_startup: a Qt program with one window, started,
// shown and ended the way the program's start-up build is, that first does
// what any program on the system's database must: opens the database file
// given as its first argument through the sqlite3 C API (write-ahead log,
// the program's page cache), reads the stored password's salted hash
// ("sha256$<rounds>$<salt hex>$<hash hex>") and checks the password given
// as its second argument against it; then shows its window with the
// picture file given as its third argument loaded and stretched over it,
// as the program's main menu form shows its picture. This reference does
// the start-up work the program must do, no more and no less. Ends with 3
// when the file cannot be opened or the password does not match, and says
// "window shown with its picture" once the window shows with it.

#include <QApplication>
#include <QByteArray>
#include <QCryptographicHash>
#include <QLabel>
#include <QMainWindow>
#include <QPixmap>
#include <QTimer>
#include <cstdio>
#include <sqlite3.h>

namespace {

QByteArray storedPassword(sqlite3* db) {
    sqlite3_stmt* st = nullptr;
    QByteArray value;
    if (sqlite3_prepare_v2(db, "SELECT value FROM zq_system WHERE key='password'", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        value = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    return value;
}

bool passwordMatches(const QByteArray& stored, const QByteArray& password) {
    const QList<QByteArray> parts = stored.split('$');
    if (parts.size() != 4 || parts[0] != "sha256") return false;
    const int rounds = parts[1].toInt();
    const QByteArray salt = QByteArray::fromHex(parts[2]);
    QByteArray h = salt + password;
    for (int i = 0; i < rounds; ++i) h = QCryptographicHash::hash(salt + h, QCryptographicHash::Sha256);
    return h.toHex() == parts[3];
}

bool openAndCheck(const char* path, const char* password) {
    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2(path, &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
              sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA cache_size=-16384", nullptr,
                           nullptr, nullptr) == SQLITE_OK;
    ok = ok && passwordMatches(storedPassword(db), password);
    sqlite3_close(db);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc > 2 && !openAndCheck(argv[1], argv[2])) return 3;
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Norvek"));
    auto* picture = new QLabel(&window);
    picture->setScaledContents(true);
    if (argc > 3) picture->setPixmap(QPixmap(QString::fromLocal8Bit(argv[3])));
    window.setCentralWidget(picture);
    window.showMaximized();
    QTimer::singleShot(0, &window, [&] {
        std::printf("%s\n", window.isVisible() && !picture->pixmap().isNull() ? "window shown with its picture" : "no picture");
        std::fflush(stdout);
        window.close();
    });
    return QApplication::exec();
}
