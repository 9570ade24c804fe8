// The windows of the program that are not its forms carry the program's
// icon, the picture "kalmeria.ico" of the picture folder: the message box,
// the print dialog, the file dialogs and the report viewer; a dialog stands
// over the main window when no window is active.

#include "runtime/core/paths.h"
#include "runtime/forms/appcontext.h"
#include "runtime/forms/mainform.h"
#include "runtime/report/reportviewer.h"
#include "runtime/ui/programicon.h"
#include "runtime/ui/qtui.h"
#include "tests/runtime/report_sample.h"
#include "tests/runtime/report_support.h"
#include "tests/support/scriptedui.h"
#include "tests/support/testdb.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// A picture no window shows by chance: four coloured quarters.
QImage drawnIcon() {
    QImage img(16, 16, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.fillRect(0, 0, 8, 8, QColor(200, 20, 20));
    p.fillRect(8, 0, 8, 8, QColor(20, 160, 20));
    p.fillRect(0, 8, 8, 8, QColor(20, 20, 200));
    p.fillRect(8, 8, 8, 8, QColor(230, 200, 0));
    return img;
}

bool isPicture(const QIcon& icon, const QImage& picture) {
    return !icon.isNull() && icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32) == picture;
}

class ProgramIcon : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(picture.save(folder.file(QStringLiteral("KALMERIA.ICO")), "ICO"));
        previous = zq::app().graphPath;
        zq::app().graphPath = zq::withClosingSeparator(folder.path());
    }
    void TearDown() override { zq::app().graphPath = previous; }

    // Runs `open`, which shows a modal dialog of type T; looks at its icon and closes it.
    template <typename T>
    bool modalCarriesIcon(const std::function<void()>& open) {
        bool seen = false, same = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* d = qobject_cast<T*>(QApplication::activeModalWidget());
            if (!d || seen || !d->isVisible()) return;
            seen = true;
            same = isPicture(d->windowIcon(), picture);
            d->reject();
        });
        poll.start(20);
        open();
        EXPECT_TRUE(seen);
        return same;
    }

    zqtest::TempFolder folder;
    QImage picture = drawnIcon();
    QString previous;
};

}  // namespace

TEST_F(ProgramIcon, IsThePictureOfThePictureFolder) { EXPECT_TRUE(isPicture(zq::programIcon(), picture)); }

TEST_F(ProgramIcon, DialogsCarryIt) {
    zq::QtUi ui;
    EXPECT_TRUE(modalCarriesIcon<QPrintDialog>([&] {
        QPrinter printer;
        ui.setupPrinter(printer, QStringLiteral("Imprimir"));
    })) << "print dialog";
    EXPECT_TRUE(modalCarriesIcon<QFileDialog>([&] {
        ui.chooseSaveFile({folder.file(QStringLiteral("informe.pdf")), QStringLiteral("pdf"), QStringLiteral("Guardar como PDF")});
    })) << "file dialog";
    EXPECT_TRUE(modalCarriesIcon<QMessageBox>([&] {
        ui.message({QStringLiteral("Generado"), QStringLiteral("Norvek"), zq::MsgIcon::Information, zq::MsgButtons::Ok, 0});
    })) << "message box";
}

TEST_F(ProgramIcon, ReportViewerCarriesIt) {
    zqtest::ScriptedUi ui;
    zqtest::runSampleReport(QStringLiteral("SCR"), QStringLiteral("Listado de prueba"));
    auto viewers = zqtest::reportViewers();
    ASSERT_EQ(viewers.size(), 1u);
    EXPECT_TRUE(isPicture(viewers[0]->windowIcon(), picture));
    zqtest::closeReportViewers();
}

// With no window active (the user is in another program) a message box
// still stands over the program's main window.
TEST(DialogParent, TheMainWindowWhenNoWindowIsActive) {
    zq::MainForm main;
    QPointer<zq::MainForm> before = zq::app().mainForm;
    zq::app().mainForm = &main;
    QApplication::setActiveWindow(nullptr);  // whatever an earlier test left active
    ASSERT_EQ(QApplication::activeWindow(), nullptr);
    QWidget* parent = nullptr;
    bool seen = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || seen || !box->isVisible()) return;
        seen = true;
        parent = box->parentWidget();
        box->done(0);
    });
    poll.start(20);
    zq::QtUi().message({QStringLiteral("Generado"), QStringLiteral("Norvek"), zq::MsgIcon::Information, zq::MsgButtons::Ok, 0});
    zq::app().mainForm = before;
    EXPECT_TRUE(seen);
    EXPECT_EQ(parent, &main);
}
