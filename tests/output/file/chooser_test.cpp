/*
 * Tests the folder chooser WDJFORM16 through its blocking static entry point ZQObjDsp, driving it
 * from a callback that whenChooserOpen runs once the dialog is up. The fixture swaps the global
 * volume source for FakeVolumes in SetUp and puts the previous one back in TearDown. Every test
 * therefore sees the same setup: a root volume with 5 MiB free, an unnamed second volume with
 * none, and a work folder with 3.5 MiB free that holds Ventas/2023 and Compras. The static helpers
 * find controls by object name, read what the form shows and click list entries and volumes. The
 * tests cover the opening view, confirming after moves, every way of dismissing, the naming state,
 * folder creation, the Enter key and caption widths.
 */
#include "output/file/volumes.h"
#include "output/file/wdjform16.h"
#include "runtime/forms/mainform.h"
#include "tests/output/file/outfixture.h"
#include "tests/support/drivers.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <map>

using namespace outtest;

namespace {

// Passed in as the title argument, expected back unchanged after the call and shown in Lbltitulo.
const QString kTitle = QStringLiteral("Seleccione una Carpeta para GRABAR el Archivo");

// Volumes of the test's choosing: free bytes by root, 0 for any other path
// except the work folder's volume.
class FakeVolumes : public output::file::Volumes {
public:
    // Order is the combo's order: index 0 is the root named DATOS, shown as "/ DATOS"; index 1 has
    // no name and is shown as its bare path.
    std::vector<output::file::Volume> volumes;
    // Looked up by exact path string, so the key "/" only matches the root exactly as the form
    // asks for it.
    std::map<QString, int64_t> free;
    int64_t workFree = 0;
    std::vector<output::file::Volume> list() const override { return volumes; }
    // An exact key in free wins. Otherwise a path containing "Norvek" gets workFree, which the
    // opening view's "Libres 3.50 MB" shows covers the work folder. Any other path gets 0, which
    // is why the second volume reads "Libres 0.00 MB".
    int64_t freeBytes(const QString& path) const override {
        auto it = free.find(path);
        if (it != free.end()) return it->second;
        return path.contains(QStringLiteral("Norvek")) ? workFree : 0;
    }
};

class Chooser : public OutTest {
protected:
    // The base SetUp runs first. The previous volume source is kept so TearDown can restore it
    // once this fixture, and the fake it owns, goes away.
    void SetUp() override {
        OutTest::SetUp();
        previous_ = output::file::setVolumes(&fake);
        fake.volumes = {{QStringLiteral("/"), QStringLiteral("DATOS"), true},
                        {QStringLiteral("/media/cdrom/"), QString(), false}};
        // 5 × 1048576 = 5242880 bytes, shown as "Libres 5.00 MB" once the root is picked.
        fake.free = {{QStringLiteral("/"), 5 * 1048576LL}};
        // 3 × 1048576 + 524288 = 3670016 bytes, shown as "Libres 3.50 MB" on opening.
        fake.workFree = 3 * 1048576LL + 524288;  // three and a half mebibytes
        // mkpath also creates Ventas, so the work folder lists "..", "Compras", "Ventas" and
        // Ventas lists "..", "2023".
        QDir(workFolder()).mkpath(QStringLiteral("Ventas/2023"));
        QDir(workFolder()).mkpath(QStringLiteral("Compras"));
    }
    // Restores in the reverse order of SetUp, so the base teardown and later tests never reach a
    // pointer to this fixture's destroyed fake.
    void TearDown() override {
        output::file::setVolumes(previous_);
        OutTest::TearDown();
    }

    // Opens the chooser with `given` as the folder passed in, runs `act`
    // while it is open (it must close it) and returns the folder handed back.
    QString choose(const std::function<void(WDJFORM16*)>& act, const QString& given = {}) {
        // Must be armed before ZQObjDsp, because that call does not return until the dialog
        // closes.
        whenChooserOpen(act);
        // title and folder are copies handed by reference, so the form's writes land here and not
        // in kTitle or given.
        QString title = kTitle, folder = given;
        WDJFORM16::ZQObjDsp(title, folder);
        EXPECT_EQ(title, kTitle);
        return folder;
    }

    // findChild returns null for a missing object name, so a renamed control shows up as a crash
    // in these helpers.
    static QListWidget* list(WDJFORM16* f) { return f->findChild<QListWidget*>("lstZQVFoldername"); }
    static QComboBox* drives(WDJFORM16* f) { return f->findChild<QComboBox*>("cmbZQVDriveletter"); }
    static QString path(WDJFORM16* f) { return f->findChild<QPlainTextEdit*>("edtZQVRutacarpeta")->toPlainText(); }
    static QString label(WDJFORM16* f, const char* name) { return f->findChild<QLabel*>(name)->text(); }
    static QPushButton* button(WDJFORM16* f, const char* name) { return f->findChild<QPushButton*>(name); }
    // Keeps the list's display order, so comparisons against a QStringList also check the sorting.
    static QStringList entries(WDJFORM16* f) {
        QStringList out;
        for (int i = 0; i < list(f)->count(); ++i) out << list(f)->item(i)->text();
        return out;
    }
    // Clicks the entry of the list with that caption.
    static void enter(WDJFORM16* f, const QString& caption) {
        // MatchExactly keeps ".." from matching other captions. The ASSERT returns only from this
        // helper, not from the test that called it.
        const auto found = list(f)->findItems(caption, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << caption.toStdString();
        QListWidget* l = list(f);
        // visualItemRect is in viewport coordinates, so the click goes to the viewport and not to
        // the list widget itself.
        zqtest::Drivers::click(l->viewport(), l->visualItemRect(found[0]).center());
    }
    static void pickVolume(WDJFORM16* f, int index) { pickItem(drives(f), index); }
    // Native separators match what the form shows. Expectations for the opening view add
    // QDir::separator().
    QString work() const { return QDir::toNativeSeparators(workFolder()); }

    // Lives as long as the fixture, because setVolumes is handed its address.
    FakeVolumes fake;

private:
    output::file::Volumes* previous_ = nullptr;
};

}  // namespace

TEST_F(Chooser, OpensOnTheWorkFolderWithNoVolumeSelected) {
    QString shown;
    const QString got = choose([&](WDJFORM16* f) {
        EXPECT_EQ(f->windowTitle(), "Generación de Archivos");
        EXPECT_EQ(label(f, "Lbltitulo"), kTitle);
        EXPECT_EQ(label(f, "lbl7"), "Generacion de DDJJ Norvek - KVT");
        EXPECT_EQ(label(f, "Lblespaciolibre"), "Libres 3.50 MB");
        // -1 means no volume is selected even though the path shows the work folder.
        EXPECT_EQ(drives(f)->currentIndex(), -1);
        ASSERT_EQ(drives(f)->count(), 2);
        EXPECT_EQ(drives(f)->itemText(0), "/ DATOS");
        EXPECT_EQ(drives(f)->itemText(1), "/media/cdrom/");
        shown = path(f);
        EXPECT_EQ(entries(f), (QStringList{"..", "Compras", "Ventas"}));
        // Btn_nada and the new-name field belong to the naming state, so they stay hidden while
        // browsing.
        EXPECT_FALSE(button(f, "Btn_nada")->isVisible());
        EXPECT_FALSE(f->findChild<QLineEdit*>("edtZQVNewfoldername")->isVisible());
        click(f, "Btn_enter");
    });
    // On opening, both the path shown and the folder returned end with a separator.
    EXPECT_EQ(shown, work() + QDir::separator());
    EXPECT_EQ(got, work() + QDir::separator());
}

// Unlike the opening view, a folder reached by moving comes back with no trailing separator, so
// "down and back" expects base alone.
TEST_F(Chooser, EveryFormOfTheReturnedFolder) {
    const QString base = work();
    const QString parentOfWork = QDir::toNativeSeparators(QFileInfo(workFolder()).absolutePath());
    const struct {
        const char* how;
        std::function<void(WDJFORM16*)> moves;
        QString expected;
    } cases[] = {
        {"into a subfolder", [](WDJFORM16* f) { enter(f, "Ventas"); }, base + "/Ventas"},
        {"two down", [](WDJFORM16* f) { enter(f, "Ventas"); enter(f, "2023"); }, base + "/Ventas/2023"},
        {"down and back", [](WDJFORM16* f) { enter(f, "Ventas"); enter(f, ".."); }, base},
        {"above the work folder", [](WDJFORM16* f) { enter(f, ".."); }, parentOfWork},
        {"a volume's root", [](WDJFORM16* f) { pickVolume(f, 0); }, QStringLiteral("/")},
    };
    // Each case opens a fresh chooser, so every set of moves starts at the work folder.
    for (const auto& c : cases) {
        QString shown;
        const QString got = choose([&](WDJFORM16* f) {
            c.moves(f);
            shown = path(f);
            click(f, "Btn_enter");
        });
        EXPECT_EQ(got, c.expected) << c.how;
        EXPECT_EQ(shown, c.expected) << c.how;
    }
}

TEST_F(Chooser, UpToTheRootThereIsNoDotDot) {
    choose([&](WDJFORM16* f) {
        enter(f, "Ventas");
        EXPECT_EQ(entries(f), (QStringList{"..", "2023"}));
        // Climbs while the first entry is ".."; the guard of 40 only bounds the loop if ".." never
        // disappears.
        for (int guard = 0; guard < 40 && entries(f).value(0) == ".."; ++guard) enter(f, "..");
        EXPECT_EQ(path(f), "/");
        EXPECT_FALSE(entries(f).contains(".."));
        // The root still lists its own folders even though it offers no "..".
        EXPECT_FALSE(entries(f).isEmpty());
        click(f, "Btn_cancel");
    });
}

TEST_F(Chooser, AVolumeWithoutFreeSpaceIsNoValidPathUntilAReadyOneIsChosen) {
    QString got = choose([&](WDJFORM16* f) {
        // Volume 1 reports 0 free bytes, and the form then shows no path and an empty list.
        pickVolume(f, 1);
        EXPECT_EQ(path(f), "Ruta no válida");
        EXPECT_TRUE(entries(f).isEmpty());
        EXPECT_EQ(label(f, "Lblespaciolibre"), "Libres 0.00 MB");
        click(f, "Btn_enter");
        // Both Btn_enter and command 7, which confirms in the naming test, leave the dialog open
        // while there is no valid path.
        f->ZQMoveMnu(7);
        EXPECT_TRUE(f->isLoaded()) << "no folder to return: the dialog stays open";
        pickVolume(f, 0);
        EXPECT_EQ(path(f), "/");
        EXPECT_EQ(label(f, "Lblespaciolibre"), "Libres 5.00 MB");
        // The root offers no "..", as in UpToTheRootThereIsNoDotDot.
        EXPECT_FALSE(entries(f).contains(".."));
        click(f, "Btn_enter");
    });
    EXPECT_EQ(got, "/");
    // Closed while it shows no valid path: the folder passed in comes back.
    got = choose([&](WDJFORM16* f) {
        pickVolume(f, 1);
        zqtest::Drivers::key(f, Qt::Key_Escape);
    });
    // given was left empty here, so the empty string is the folder passed in.
    EXPECT_EQ(got, "");
}

TEST_F(Chooser, DismissingReturnsTheFolderPassedIn) {
    const struct {
        const char* how;
        std::function<void(WDJFORM16*)> close;
    } cases[] = {
        {"Cancelar", [](WDJFORM16* f) { click(f, "Btn_cancel"); }},
        {"Esc", [](WDJFORM16* f) { zqtest::Drivers::key(f, Qt::Key_Escape); }},
        {"close box", [](WDJFORM16* f) { f->subWindow()->close(); }},
        {"Cerrar", [](WDJFORM16* f) { f->callDspMnu(QStringLiteral("Cerrar")); }},
    };
    for (const auto& c : cases) {
        // Moving into Ventas before dismissing does not leak into the result: the default empty
        // given comes back.
        EXPECT_EQ(choose([&](WDJFORM16* f) { enter(f, "Ventas"); c.close(f); }), "") << c.how;
        // A non-empty given comes back unchanged by any of the four ways of dismissing.
        EXPECT_EQ(choose([&](WDJFORM16* f) { c.close(f); }, QStringLiteral("given")), "given") << c.how;
    }
}

TEST_F(Chooser, NamingStateLocksBrowsingButTheConfirmCommandStillCloses) {
    const QString got = choose([&](WDJFORM16* f) {
        click(f, "Btn_newfolder");
        auto* name = f->findChild<QLineEdit*>("edtZQVNewfoldername");
        EXPECT_TRUE(name->isVisible());
        EXPECT_TRUE(button(f, "Btn_nada")->isVisible());
        EXPECT_TRUE(button(f, "Btn_nada")->text().startsWith("Nombre de Carpeta"));
        EXPECT_TRUE(button(f, "Btn_createfolder")->isVisible());
        EXPECT_TRUE(button(f, "Btn_cancelfolder")->isVisible());
        EXPECT_TRUE(name->hasFocus());
        EXPECT_FALSE(list(f)->isEnabled());
        EXPECT_FALSE(button(f, "Btn_enter")->isEnabled());
        EXPECT_FALSE(button(f, "Btn_newfolder")->isEnabled());
        EXPECT_EQ(drives(f)->focusPolicy(), Qt::NoFocus);
        // The drive combo does not react to the mouse.
        zqtest::Drivers::click(drives(f));
        // The combo keeps index -1 after the click, which shows no volume was chosen.
        EXPECT_EQ(drives(f)->currentIndex(), -1);
        // The frame's Cancelar gives browsing back.
        click(f, "Btn_cancelfolder");
        EXPECT_FALSE(name->isVisible());
        EXPECT_TRUE(list(f)->isEnabled());
        EXPECT_TRUE(button(f, "Btn_enter")->isEnabled());
        // The menu's New_Folder enters the naming state just like the button.
        f->callDspMnu(QStringLiteral("New_Folder"));
        EXPECT_TRUE(name->isVisible());
        // Command 7 closes even in the naming state, returning the current folder with its
        // separator.
        f->ZQMoveMnu(7);
    });
    EXPECT_EQ(got, work() + QDir::separator());
}

TEST_F(Chooser, CreatingAFolderListsItWithoutEnteringIt) {
    QDir(QDir::tempPath()).rmdir(QStringLiteral("escape"));
    const struct {
        const char* name;
        QStringList listed;
    } cases[] = {
        {"", {"..", "Compras", "Ventas"}},
        {"Ventas", {"..", "Compras", "Ventas"}},
        {"../escape", {"..", "Compras", "Ventas"}},
        {"a/b", {"..", "Compras", "Ventas"}},
        {"..", {"..", "Compras", "Ventas"}},
        {"Nueva", {"..", "Compras", "Nueva", "Ventas"}},
    };
    // Folders created by earlier cases stay on disk. "Nueva" comes last so that no other case
    // lists it.
    for (const auto& c : cases) {
        const QString got = choose([&](WDJFORM16* f) {
            click(f, "Btn_newfolder");
            auto* name = f->findChild<QLineEdit*>("edtZQVNewfoldername");
            // fromLatin1 is enough because every name in cases is ASCII.
            zqtest::Drivers::keys(name, QString::fromLatin1(c.name));
            click(f, "Btn_createfolder");
            EXPECT_EQ(entries(f), c.listed) << c.name;
            EXPECT_FALSE(name->isVisible()) << c.name;
            // The name field is cleared after each try, whether or not a folder was made.
            EXPECT_TRUE(name->text().isEmpty()) << c.name;
            EXPECT_EQ(path(f), work() + QDir::separator()) << c.name;
            click(f, "Btn_enter");
        });
        EXPECT_EQ(got, work() + QDir::separator()) << c.name;
    }
    // "../escape" made nothing beside the work folder, and "a/b" made no "a" inside it.
    EXPECT_FALSE(QDir(QFileInfo(workFolder()).absolutePath()).exists(QStringLiteral("escape")));
    EXPECT_FALSE(QDir(workFolder()).exists(QStringLiteral("a")));
    EXPECT_TRUE(QDir(workFolder()).exists(QStringLiteral("Nueva")));
    // The menu's Crear in browsing has no name to create.
    choose([&](WDJFORM16* f) {
        f->callDspMnu(QStringLiteral("Crear"));
        // Nueva is still listed from disk; Crear with no name leaves the listing as it was.
        EXPECT_EQ(entries(f), (QStringList{"..", "Compras", "Nueva", "Ventas"}));
        click(f, "Btn_enter");
    });
}

TEST_F(Chooser, EnterInAnyInputMovesTheFocusOnAndNeverCloses) {
    choose([&](WDJFORM16* f) {
        // The drive combo, the folder list and the path box.
        QWidget* inputs[] = {drives(f), list(f), f->findChild<QPlainTextEdit*>("edtZQVRutacarpeta")};
        for (QWidget* w : inputs) {
            w->setFocus();
            zqtest::Drivers::key(w, Qt::Key_Return);
            // pump lets the queued focus change and any close take effect before the checks.
            zqtest::pump();
            EXPECT_TRUE(f->isLoaded()) << w->objectName().toStdString();
            // Focus must have moved away from w, and the dialog must still be loaded.
            EXPECT_NE(QApplication::focusWidget(), w) << w->objectName().toStdString();
        }
        click(f, "Btn_newfolder");
        auto* name = f->findChild<QLineEdit*>("edtZQVNewfoldername");
        zqtest::Drivers::keys(name, "X");
        zqtest::Drivers::key(name, Qt::Key_Return);
        zqtest::pump();
        EXPECT_TRUE(f->isLoaded());
        EXPECT_NE(QApplication::focusWidget(), name);
        // Return in the name field neither creates the folder nor clears the typed text.
        EXPECT_EQ(name->text(), "X");
        click(f, "Btn_cancelfolder");
        // Refresh shows the screen again without reading the disk.
        QDir(workFolder()).mkdir(QStringLiteral("Later"));
        f->ZQMoveMnu(4);
        EXPECT_FALSE(entries(f).contains("Later"));
        click(f, "Btn_cancel");
    });
}

TEST_F(Chooser, Screenshot) {
    const QString out = qEnvironmentVariable("NORVEK_SCREENSHOTS");
    choose([&](WDJFORM16* f) {
        // Images are saved only when NORVEK_SCREENSHOTS names a folder; the caption checks below
        // run in every case.
        if (!out.isEmpty()) {
            f->grab().save(QDir(out).filePath("WDJFORM16.png"));
            click(f, "Btn_newfolder");
            f->grab().save(QDir(out).filePath("WDJFORM16_naming.png"));
        }
        // Captions fit their controls.
        for (const char* b : {"Btn_enter", "Btn_newfolder", "Btn_cancel"}) {
            QPushButton* p = button(f, b);
            // Compares the text's pixel advance with the full button width, with no allowance for
            // margins.
            EXPECT_LE(p->fontMetrics().horizontalAdvance(p->text()), p->width()) << b;
        }
        QLabel* t = f->findChild<QLabel*>("Lbltitulo");
        EXPECT_LE(t->fontMetrics().horizontalAdvance(t->text()), t->width());
        click(f, "Btn_cancel");
    });
}
