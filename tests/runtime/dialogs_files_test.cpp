/*
 * These tests check how the dialog helpers SelFile, BrowseFolder and openFileFilter turn their
 * old-style arguments into prompts, and what they return. A ScriptedUi queues one answer per
 * expected prompt and logs each prompt's text and arguments, so each test checks both the results
 * and what the prompt was given. The last test instead opens the real Qt file chooser through
 * QtUi. It inspects the chooser from a polling timer that fires inside the modal loop, then closes
 * it.
 */
#include "runtime/dialogs/zqcmddlg.h"
#include "runtime/core/paths.h"
#include "runtime/ui/qtui.h"
#include "runtime/ui/startup.h"
#include "tests/support/scriptedui.h"
#include "tests/support/testdb.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QTimer>
#include <QTreeView>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QRegularExpression>
#include <gtest/gtest.h>

using zqtest::ScriptedUi;

// A choice returns 1 and sets ok to 1. A cancel returns 0, sets ok to 0 and empties selected. The
// whenShown hooks move the process's current folder while the prompt is open, and the test checks
// that SelFile puts it back afterwards in both cases. Both spellings of the start folder are
// logged as the same subfolder of the home folder.
TEST(SelFile, ChosenCancelledAndTheCurrentFolderKept) {
    zqtest::TempFolder elsewhere;
    const QString cwd = QDir::currentPath();
    ScriptedUi ui;
    ui.expectFile(QStringLiteral("/data/ret.TXT")).whenShown([&] { QDir::setCurrent(elsewhere.path()); });
    ui.expectFile(std::nullopt).whenShown([&] { QDir::setCurrent(elsewhere.path()); });
    ui.expectFile(std::nullopt);

    QString selected;
    // Starts at -1 so the test can see that SelFile overwrites it.
    int16_t ok = -1;
    EXPECT_EQ(ZQCMDDLG_MOD::SelFile(selected, "C:\\Norvek", "TXT", "IMPORTACION DE RETENCIONES", "", 1, ok), 1);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(selected, QStringLiteral("/data/ret.TXT"));
    EXPECT_EQ(QDir::currentPath(), cwd);

    EXPECT_EQ(ZQCMDDLG_MOD::SelFile(selected, "C:\\NORVEK", "MDB", "RESTAURACION DE DATOS DEL SISTEMA", "", 0, ok), 0);
    EXPECT_EQ(ok, 0);
    EXPECT_TRUE(selected.isEmpty());
    EXPECT_EQ(QDir::currentPath(), cwd);

    // The short form takes no out flag. With no folder and no extension, the log shows the title
    // "File Name: ", the current folder in native separators and "*" as the extension.
    EXPECT_EQ(ZQCMDDLG_MOD::SelFile(selected, "", ""), 0);

    const auto& log = ui.log();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].text, QStringLiteral("IMPORTACION DE RETENCIONES"));
    EXPECT_EQ(log[0].arguments, (QStringList{QDir::homePath() + "/Norvek", "TXT"}));
    EXPECT_EQ(log[1].arguments, (QStringList{QDir::homePath() + "/Norvek", "MDB"}));
    EXPECT_EQ(log[2].text, QStringLiteral("File Name: "));
    EXPECT_EQ(log[2].arguments, (QStringList{QDir::toNativeSeparators(cwd), "*"}));
}

// A trailing separator is dropped from a chosen folder ("/home/ana/salida/" comes back as
// "/home/ana/salida"), but the root "/" stays whole. A cancel returns 0 and empties selected. An
// empty start folder is replaced by the current folder in native separators.
TEST(BrowseFolder, BothArgumentFormsAndNoClosingSeparator) {
    ScriptedUi ui;
    ui.expectFolder(QStringLiteral("/home/ana/salida/")).expectFolder(std::nullopt).expectFolder(QStringLiteral("/"));
    // Starts as "old" so the cancel case shows that selected is cleared, not left alone.
    QString selected = QStringLiteral("old");
    int16_t chosen = -1;
    EXPECT_EQ(ZQCMDDLG_MOD::BrowseFolder(selected, "C:\\NORVEK", "Seleccione una Carpeta para GRABAR el Archivo", chosen),
              1);
    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(selected, QStringLiteral("/home/ana/salida"));
    EXPECT_EQ(ZQCMDDLG_MOD::BrowseFolder(selected, "", "Copia"), 0);
    EXPECT_TRUE(selected.isEmpty());
    EXPECT_EQ(ZQCMDDLG_MOD::BrowseFolder(selected, "C:\\Norvek", "Copia", chosen), 1);
    EXPECT_EQ(selected, QStringLiteral("/"));

    const auto& log = ui.log();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].text, QStringLiteral("Seleccione una Carpeta para GRABAR el Archivo"));
    EXPECT_EQ(log[0].arguments, QStringList{QDir::homePath() + "/Norvek"});
    EXPECT_EQ(log[1].arguments, QStringList{QDir::toNativeSeparators(QDir::currentPath())});
}

TEST(OpenFileFilter, ExtensionInAnyCaseThenAllFiles) {
    // The filter holds two entries joined by ";;": the requested extension first, then all files.
    const QString filter = zq::openFileFilter(QStringLiteral("TXT"));
    // What the user sees in the file-type list.
    QFileDialog dlg;
    // Qt's own widget dialog is needed so that its child combo box exists and can be found by
    // name.
    dlg.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails);
    dlg.setNameFilter(filter);
    auto* types = dlg.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    ASSERT_TRUE(types);
    ASSERT_EQ(types->count(), 2);
    EXPECT_EQ(types->itemText(0), QStringLiteral("*.TXT"));
    EXPECT_EQ(types->itemText(1), QStringLiteral("All Files (*.*)"));
    // Which names each entry lets through.
    auto matches = [](const QString& entry, const QString& name) {
        // The pattern is the text after the last "(" without its final character. For example,
        // "All Files (*.*)" gives "*.*". The regular expression built from a wildcard is anchored
        // to the whole name, so "ret.txt.bak" fails the first entry.
        QString pattern = entry.mid(entry.lastIndexOf(u'(') + 1).chopped(1);
        return QRegularExpression(QRegularExpression::wildcardToRegularExpression(pattern)).match(name).hasMatch();
    };
    const QStringList entries = filter.split(QStringLiteral(";;"));
    for (const char* name : {"ret.txt", "RET.TXT", "Ret.Txt"}) EXPECT_TRUE(matches(entries[0], name)) << name;
    for (const char* name : {"ret.dat", "txt", "ret.txt.bak"}) EXPECT_FALSE(matches(entries[0], name)) << name;
    for (const char* name : {"ret.dat", "LEAME"}) EXPECT_TRUE(matches(entries[1], name)) << name;
}

// The program's file dialog as a person sees it: Qt's own texts in Spanish
// (Qt's translations of qtbase installed), the type, size and date of each
// entry in Spanish, and every detail column as wide as its texts.
TEST(FileDialog, SpanishTextsAndWholeColumns) {
    // Without the Spanish catalogue the expected titles and types could not appear, so the test
    // stops here.
    ASSERT_TRUE(zq::installSpanishQtTranslations()) << "Qt's Spanish translations (qt6-translations-l10n)";
    zqtest::TempFolder folder;
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("Declaraciones")));
    QFile file(folder.file(QStringLiteral("retenciones.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 52736 bytes is 51.5 × 1024, which the dialog must show as "51,5 kB", with the Spanish
    // decimal comma.
    file.write(QByteArray(52736, 'x'));
    file.close();
    // Used only to build the expected modification-time text with the same locale rules as the
    // dialog.
    const QLocale spanish(QLocale::Spanish, QLocale::Argentina);

    bool inspected = false;
    QTimer poll;
    QElapsedTimer waited;
    waited.start();
    // The callback runs inside the modal loop of chooseFile. It returns early until a file dialog
    // is active and its view lists at least the subfolder and the file. After 20 s it rejects the
    // dialog instead, leaving inspected false so that the check at the end fails.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
        if (!view || !view->model() || view->model()->rowCount(view->rootIndex()) < 2) {
            if (waited.elapsed() > 20000) {
                poll.stop();
                dialog->reject();  // never left open: the test fails below
            }
            return;
        }
        poll.stop();
        // Lets pending layout and resize events settle before the column widths are measured.
        QApplication::processEvents();
        const QAbstractItemModel* m = view->model();
        QHeaderView* header = view->header();
        const QFontMetrics headerFont(header->font()), cellFont(view->font());
        QStringList titles;
        for (int c = 0; c < m->columnCount(); ++c) {
            const QString title = m->headerData(c, Qt::Horizontal).toString();
            titles << title;
            // Each header section must be at least as wide as its title in the header's font.
            EXPECT_GE(header->sectionSize(c), headerFont.horizontalAdvance(title)) << title.toStdString();
        }
        EXPECT_EQ(titles, (QStringList{"Nombre", "Tamaño", "Tipo", "Última modificación"}));
        for (int r = 0; r < m->rowCount(view->rootIndex()); ++r) {
            const QModelIndex name = m->index(r, 0, view->rootIndex());
            // The name column holds the bare file name, so the folder's path is joined to it to
            // read the real entry's details.
            const QFileInfo info(QDir(folder.path()).filePath(name.data().toString()));
            SCOPED_TRACE(info.fileName().toStdString());
            const QString size = m->index(r, 1, view->rootIndex()).data().toString();
            const QString type = m->index(r, 2, view->rootIndex()).data().toString();
            const QString date = m->index(r, 3, view->rootIndex()).data().toString();
            EXPECT_EQ(type, info.isDir() ? QStringLiteral("Carpeta") : QStringLiteral("Archivo TXT"));
            EXPECT_EQ(date, spanish.toString(info.lastModified(), QStringLiteral("dd/MM/yyyy HH:mm")));
            if (!info.isDir()) {
                EXPECT_EQ(size, QStringLiteral("51,5 kB"));
            }
            // Column 0 is skipped: only the size, type and date cells are required never to be
            // cut.
            for (int c = 1; c < m->columnCount(); ++c) {
                const QString text = m->index(r, c, view->rootIndex()).data().toString();
                EXPECT_GE(header->sectionSize(c), cellFont.horizontalAdvance(text)) << "cut: " << text.toStdString();
            }
        }
        inspected = true;
        // Rejecting makes chooseFile return no file, which is what the check below expects.
        dialog->reject();
    });
    // Polls every 20 ms until the dialog is ready or the limit has passed.
    poll.start(20);
    zq::QtUi ui;
    EXPECT_FALSE(ui.chooseFile({folder.path(), QStringLiteral("TXT"), QStringLiteral("IMPORTACION")}));
    EXPECT_TRUE(inspected);
}
