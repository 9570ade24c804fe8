// A batch's input guard against input as the window system delivers it:
// to the window first, then to the widget. The file chooser a batch shows
// takes typing and closes; the batch's own form, inside the main window,
// takes clicks; another window takes none.

#include "runtime/forms/batchrun.h"
#include "runtime/ui/qtui.h"
#include "tests/support/drivers.h"
#include "tests/support/formtest.h"
#include "tests/support/hostform.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

namespace {

using zqtest::Drivers;

class BatchInput : public zqtest::FormTest {
protected:
    template <typename D>
    void whenShown(std::function<void(D*)> step) {
        Drivers::whenShown<D>(main.get(), std::move(step));
    }
};

// The program's file chooser, shown by a batch as the imports show it: the
// name typed into it and Enter choose the file; Esc cancels it.
TEST_F(BatchInput, TheFileChooserShownByABatchTakesTypingAndEsc) {
    QTemporaryDir dir;
    QFile file(dir.filePath("RETEN.TXT"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    zqtest::openHost();
    zq::BatchForm owner(zq::FormSlot<zqtest::HostForm<>>::current());
    zq::BatchRun run;
    ASSERT_TRUE(run.acquired());
    zq::QtUi qt;

    whenShown<QFileDialog>([](QFileDialog* d) {
        auto* name = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_TRUE(name);
        Drivers::keys(name, QStringLiteral("RETEN.TXT"));
        Drivers::key(name, Qt::Key_Return);
    });
    std::optional<QString> chosen = qt.chooseFile({QDir::toNativeSeparators(dir.path()), "TXT", "IMPORTACION DE RETENCIONES"});
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(QDir::fromNativeSeparators(*chosen), dir.filePath("RETEN.TXT"));

    bool closed = false;
    whenShown<QFileDialog>([&closed](QFileDialog* d) {
        Drivers::focusKey(Qt::Key_Escape);
        closed = !d->isVisible();
    });
    EXPECT_FALSE(qt.chooseFile({QDir::toNativeSeparators(dir.path()), "TXT", "IMPORTACION DE RETENCIONES"}).has_value());
    EXPECT_TRUE(closed) << "Esc closed the chooser";
}

// While a batch runs: the batch's form (in the main window) takes a click
// through the main window, another window takes none, and a modal dialog
// the batch shows is answered and closes.
TEST_F(BatchInput, OnlyTheBatchsFormAndItsDialogsTakeInputThroughTheirWindows) {
    zqtest::openHost();
    auto* form = zq::FormSlot<zqtest::HostForm<>>::current();
    auto* own = new QPushButton("propio", form);
    own->setGeometry(10, 10, 100, 30);
    own->show();
    QWidget other;
    auto* save = new QPushButton("guardar", &other);
    new QVBoxLayout(&other);
    other.layout()->addWidget(save);
    other.show();
    int ownClicks = 0, saves = 0;
    QObject::connect(own, &QPushButton::clicked, [&] { ++ownClicks; });
    QObject::connect(save, &QPushButton::clicked, [&] { ++saves; });

    {
        zq::BatchForm owner(form);
        zq::BatchRun run;
        Drivers::click(save);
        Drivers::click(own);
        EXPECT_EQ(saves, 0) << "the other window took no input";
        EXPECT_EQ(ownClicks, 1) << "the batch's form took the click";

        QDialog asked;
        auto* answer = new QPushButton("Sí", &asked);
        QObject::connect(answer, &QPushButton::clicked, &asked, &QDialog::accept);
        new QVBoxLayout(&asked);
        asked.layout()->addWidget(answer);
        whenShown<QDialog>([answer](QDialog*) { Drivers::click(answer); });
        EXPECT_EQ(asked.exec(), QDialog::Accepted);

        QString typed;
        QDialog typing;
        auto* box = new QLineEdit(&typing);
        new QVBoxLayout(&typing);
        typing.layout()->addWidget(box);
        whenShown<QDialog>([&typed, box](QDialog* d) {
            box->setFocus();
            Drivers::keys(box, QStringLiteral("abc"));
            typed = box->text();
            d->reject();
        });
        EXPECT_EQ(typing.exec(), QDialog::Rejected);
        EXPECT_EQ(typed, QStringLiteral("abc"));
        EXPECT_FALSE(typing.isVisible()) << "reject() closed the dialog";
    }
    Drivers::click(save);
    EXPECT_EQ(saves, 1) << "after the batch the other window works again";
}

}  // namespace
