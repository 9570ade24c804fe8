/*
 * A modal folder chooser: the caller passes a title and a starting folder, and gets back the
 * chosen folder when "Generar" accepts, or the folder it passed in otherwise. The drive combo is
 * filled from volumes(), the list from the subfolders of the current folder, and a panel drawn
 * over the list creates a new folder. The steps share state between calls: driveKey_ and
 * folderKey_ as the keys selected in the two helpers, folder_ as the current path (or the
 * invalid-path text), newName_ as the name typed, and accepted_ for the result. DSV5C2 redisplays
 * that state into the controls after each step.
 */
#include "output/file/wdjform16.h"

#include "output/file/volumes.h"
#include "runtime/combo/zqdcjet.h"
#include "runtime/core/paths.h"
#include "runtime/format/numbers.h"
#include "runtime/forms/helpers.h"
#include "taxpayers/panelstyle.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

using zq::Value;

namespace {

// Layout values are divided by 15 with integer truncation; for example 495 becomes 33 pixels.
QRect px(int l, int t, int w, int h) { return {l / 15, t / 15, w / 15, h / 15}; }

QFont makeFont(const QString& family, double size, bool bold, bool underline = false) {
    QFont f(family);
    f.setPointSizeF(size);
    f.setBold(bold);
    f.setUnderline(underline);
    return f;
}

QString trimmedRight(QString s) {
    while (s.endsWith(u' ')) s.chop(1);
    return s;
}

// The default work folder with its closing separator.
QString workFolder() {
    QString f = QDir::toNativeSeparators(zq::nativePath(QStringLiteral("C:\\Norvek")));
    if (!f.endsWith(QDir::separator())) f += QDir::separator();
    return f;
}

// A name that stays inside the folder it is created in.
bool isPlainName(const QString& name) {
    // Rejects "." and "..", and any name holding a separator, so the new folder is always made
    // directly inside the current one.
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') && !name.contains(u'\\');
}

}  // namespace

QString WDJFORM16::invalidPath() { return QStringLiteral("Ruta no válida"); }

WDJFORM16::WDJFORM16() : ZqForm(QStringLiteral("WDJFORM16"), 5370, 6750) {
    setWindowTitle(QStringLiteral("Generación de Archivos"));
    setWindowStyle({zq::Border::FixedSingle, false, false, true});
    const QFont boxFont = taxpayers::boxFont();

    lbl7_ = new QLabel(QStringLiteral("Generacion de DDJJ Norvek - KVT"), this);
    lbl7_->setObjectName(QStringLiteral("lbl7"));
    lbl7_->setGeometry(px(495, 210, 3960, 285));
    lbl7_->setFont(makeFont(QStringLiteral("Arial"), 12, true, true));
    title_label_ = new QLabel(QStringLiteral("Titulo"), this);
    title_label_->setObjectName(QStringLiteral("Lbltitulo"));
    title_label_->setGeometry(px(105, 675, 4635, 225));
    title_label_->setFont(makeFont(QStringLiteral("Arial"), 9, true));

    drive_ = new QComboBox(this);
    drive_->setObjectName(QStringLiteral("cmbZQVDriveletter"));
    drive_->setGeometry(px(105, 975, 2850, 315));
    drive_->setFont(boxFont);
    free_ = new QLabel(QStringLiteral("Libres"), this);
    free_->setObjectName(QStringLiteral("Lblespaciolibre"));
    free_->setGeometry(px(3015, 1050, 2250, 195));
    free_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    free_->setFont(taxpayers::labelFont());

    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("lstZQVFoldername"));
    list_->setGeometry(px(105, 1335, 4950, 3885));
    list_->setFont(boxFont);

    // The frame of the new-folder controls, over the list.
    nada_ = new QPushButton(QStringLiteral("Nada"), this);
    // The "Nada" button is the frame of the new-folder panel; its text is drawn at the top, and it
    // is shown only while a name is being typed.
    nada_->setObjectName(QStringLiteral("Btn_nada"));
    nada_->setGeometry(px(780, 2430, 3480, 1395));
    nada_->setStyleSheet(QStringLiteral("QPushButton { text-align: top; padding-top: 6px; }"));
    name_ = new QLineEdit(this);
    name_->setObjectName(QStringLiteral("edtZQVNewfoldername"));
    name_->setGeometry(px(870, 2940, 3300, 315));
    // Folder names are limited to 30 characters.
    name_->setMaxLength(30);
    name_->setFont(boxFont);
    create_ = new QPushButton(QStringLiteral("Crear"), this);
    create_->setObjectName(QStringLiteral("Btn_createfolder"));
    create_->setGeometry(px(1005, 3405, 1335, 345));
    cancelFolder_ = new QPushButton(QStringLiteral("Cancelar"), this);
    cancelFolder_->setObjectName(QStringLiteral("Btn_cancelfolder"));
    cancelFolder_->setGeometry(px(2760, 3405, 1335, 345));

    path_ = new QPlainTextEdit(this);
    path_->setObjectName(QStringLiteral("edtZQVRutacarpeta"));
    path_->setGeometry(px(105, 5475, 4950, 690));
    path_->setReadOnly(true);
    path_->setFont(boxFont);
    path_->setTabChangesFocus(true);

    enter_ = new QPushButton(QStringLiteral("Generar"), this);
    enter_->setObjectName(QStringLiteral("Btn_enter"));
    enter_->setGeometry(px(90, 6375, 1170, 345));
    newFolder_ = new QPushButton(QStringLiteral("Crear Carpeta"), this);
    newFolder_->setObjectName(QStringLiteral("Btn_newfolder"));
    newFolder_->setGeometry(px(1365, 6375, 1170, 345));
    cancel_ = new QPushButton(QStringLiteral("Cancelar"), this);
    cancel_->setObjectName(QStringLiteral("Btn_cancel"));
    cancel_->setGeometry(px(3930, 6375, 1170, 345));
    QFont buttonFont = taxpayers::labelFont();
    buttonFont.setBold(false);
    for (QPushButton* b : {nada_, create_, cancelFolder_, enter_, newFolder_, cancel_}) {
        b->setAutoDefault(false);
        b->setFont(buttonFont);
    }
    for (QWidget* w : std::initializer_list<QWidget*>{drive_, list_, name_, path_}) setEnterMovesOn(w);

    // The name box selects its text on entry and is read when left.
    name_->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        // The selection is deferred one event-loop turn, so that it happens after the focus change
        // has finished.
        if (now == name_) QTimer::singleShot(0, name_, [this] { name_->selectAll(); });
        if (old == name_) {
            // The raw text is kept in newName_, while the box shows it without trailing blanks.
            newName_ = name_->text();
            name_->setText(trimmedRight(newName_));
        }
    });

    // Wraps a step so that a name still being typed is stored in newName_ before the step runs.
    auto step = [this](void (WDJFORM16::*s)()) {
        return [this, s] {
            readFocused();
            (this->*s)();
        };
    };
    onClick(enter_, [this] {
        // "Generar" takes the focus first, so that the control that had it is read.
        enter_->setFocus();
        readFocused();
        U11V5C2();
    });
    onClick(cancel_, step(&WDJFORM16::U16V5C2));
    onClick(newFolder_, step(&WDJFORM16::U15V5C2));
    onClick(create_, step(&WDJFORM16::U13V5C2));
    onClick(cancelFolder_, step(&WDJFORM16::U14V5C2));
    onClick(nada_, step(&WDJFORM16::U12V5C2));
    connect(drive_, qOverload<int>(&QComboBox::activated), this, [this](int) {
        // InSet is checked so that a selection made by the helper itself does not run the step.
        if (drives_->InSet) return;
        guarded([this] { U18V5C2(); });
    });
    connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem*) {
        if (folders_->InSet) return;
        guarded([this] { U19V5C2(); });
    });
}

WDJFORM16::~WDJFORM16() = default;

int16_t WDJFORM16::ZQObjDsp(QString& title, QString& folder) {
    return zq::FormSlot<WDJFORM16>::open(
        [&](WDJFORM16* f) {
            f->title_ = title;
            f->given_ = folder;
        },
        [&](WDJFORM16* f) { folder = f->accepted_ ? f->folder_ : f->given_; });
}

std::vector<zq::ZqForm::Action> WDJFORM16::actions() const {
    // Each pair is a caption and the id that ZQDspMnu handles; the two "Cancelar" entries differ
    // only in their ids.
    return {{QStringLiteral("Cancelar"), QStringLiteral("Cerrar")},
            {QStringLiteral("Crear Carpeta"), QStringLiteral("New_Folder")},
            {QStringLiteral("Nada"), QStringLiteral("Nada")},
            {QStringLiteral("Crear"), QStringLiteral("Crear")},
            {QStringLiteral("Cancelar"), QStringLiteral("CancelaCrear")}};
}

void WDJFORM16::ZQDspMnu(const QString& id) {
    auto run = [this](void (WDJFORM16::*s)()) {
        readFocused();
        (this->*s)();
        // The form is unloaded here when the step asked to exit and the form is still loaded.
        if (exitRequested() && isLoaded()) unloadForm();
    };
    if (id == u"Cerrar") run(&WDJFORM16::U16V5C2);
    else if (id == u"New_Folder") run(&WDJFORM16::U15V5C2);
    else if (id == u"Nada") run(&WDJFORM16::U12V5C2);
    else if (id == u"Crear") run(&WDJFORM16::U13V5C2);
    else if (id == u"CancelaCrear") run(&WDJFORM16::U14V5C2);
    else ZqForm::ZQDspMnu(id);
}

void WDJFORM16::ZQMoveMnu(int16_t code) {
    // Code 4 only redisplays the state; code 7 first stores a typed name and then runs the enter
    // action.
    if (code == 4) {
        DSV5C2();
    } else if (code == 7) {
        readFocused();
        Zq_Enter_exec();
        if (exitRequested() && isLoaded()) unloadForm();
    }
}

void WDJFORM16::formLoad() {
    // Both helpers start with one item each; startStep replaces them through U17V5C2 and U21V5C2.
    drives_ = std::make_unique<ZQDCJET>();
    drives_->SourceControl(drive_);
    drives_->Clear();
    drives_->AddItem(Value(QStringLiteral("C:")), Value(QStringLiteral("C:")));
    folders_ = std::make_unique<ZQDCJET>();
    folders_->SourceControl(list_);
    folders_->Clear();
    folders_->AddItem(Value(QStringLiteral("..")), Value(QStringLiteral("..")));
}

void WDJFORM16::startStep() {
    drive_->setEnabled(true);
    list_->setEnabled(true);
    name_->setEnabled(true);
    // The form is reset to the work folder, its state is redisplayed, and the focus goes to the
    // folder list.
    U17V5C2();
    DSV5C2();
    list_->setFocus();
}

void WDJFORM16::readFocused() {
    // The name box is read only while it has the focus; otherwise newName_ already holds what the
    // focus handler stored.
    if (name_->hasFocus()) {
        newName_ = name_->text();
        name_->setText(trimmedRight(newName_));
    }
}

void WDJFORM16::showFreeSpace(int64_t bytes) {
    // Megabytes with two decimals, half up.
    const __int128 cents = (static_cast<__int128>(bytes) * 100 + 524288) / 1048576;
    // The hundredths are multiplied by 100 to give the Currency raw value, on the same scale that
    // cents() divides by.
    const zq::Currency mb = zq::Currency::fromRaw(static_cast<int64_t>(cents) * 100);
    free_->setText(QStringLiteral("Libres ") + zq_stdfu_mod::StrNumber(Value(mb), 10, 2).trimmed() +
                   QStringLiteral(" MB"));
}

void WDJFORM16::setNaming(bool on) {
    // The combo is locked, not disabled, while a name is typed.
    drive_->setAttribute(Qt::WA_TransparentForMouseEvents, on);
    drive_->setFocusPolicy(on ? Qt::NoFocus : Qt::StrongFocus);
    list_->setEnabled(!on);
    enter_->setEnabled(!on);
    newFolder_->setEnabled(!on);
    for (QWidget* w : std::initializer_list<QWidget*>{nada_, name_, create_, cancelFolder_}) w->setVisible(on);
    if (on) {
        // The panel controls are raised in order, so the name box and the buttons sit above the
        // frame, and all of them above the list.
        nada_->raise();
        name_->raise();
        create_->raise();
        cancelFolder_->raise();
    }
}

void WDJFORM16::U17V5C2() {
    nada_->setText(QStringLiteral("Nombre de Carpeta"));
    setNaming(false);
    enter_->setText(QStringLiteral("Generar"));
    title_label_->setText(title_);

    drives_->Clear();
    for (const output::file::Volume& v : output::file::volumes().list()) {
        // A volume that is not ready is shown by its root alone.
        const QString caption = v.ready ? v.root + u' ' + v.name : v.root;
        drives_->AddItem(Value(v.root), Value(caption));
    }
    const QString work = workFolder();
    showFreeSpace(output::file::volumes().freeBytes(work));

    // The work folder, which no volume item has: none is selected at first.
    driveKey_ = QDir::toNativeSeparators(zq::nativePath(QStringLiteral("C:\\Norvek")));
    drives_->SetIdx(Value(driveKey_));
    // folder_ holds the work folder with its separator, and the list is filled from driveKey_,
    // which U21V5C2 ends with a separator.
    folder_ = work;
    path_->setPlainText(folder_);
    U21V5C2();
}

void WDJFORM16::U18V5C2() {
    const Value key = drives_->GetIdx(drive_->currentIndex());
    driveKey_ = key.isNull() ? QString() : key.toText();
    // A volume with no free space, or no selection at all, is treated like an invalid path: the
    // list is emptied, and "Generar" will refuse it.
    const int64_t bytes = driveKey_.isEmpty() ? 0 : output::file::volumes().freeBytes(driveKey_);
    showFreeSpace(bytes);
    if (bytes <= 0) {
        folders_->Clear();
        folder_ = invalidPath();
        path_->setPlainText(folder_);
    } else {
        folder_ = driveKey_;
        if (!folder_.endsWith(QDir::separator())) folder_ += QDir::separator();
        path_->setPlainText(folder_);
        U21V5C2();
    }
    enter_->setText(QStringLiteral("Generar"));
    DSV5C2();
}

void WDJFORM16::U19V5C2() {
    const Value key = folders_->GetIdx(list_->currentRow());
    // A row with no key is ignored.
    if (key.isNull()) return;
    folderKey_ = key.toText();
    // The keys are full paths, ".." being the parent's, so a click moves into that folder and
    // refills the list from it.
    folder_ = folderKey_;
    path_->setPlainText(folder_);
    U22V5C2();
}

void WDJFORM16::U21V5C2() {
    QString from = driveKey_;
    if (!from.endsWith(QDir::separator())) from += QDir::separator();
    fillList(from);
}

void WDJFORM16::U22V5C2() { fillList(folder_); }

void WDJFORM16::fillList(const QString& folder) {
    folders_->Clear();
    QDir dir(folder);
    // The invalid-path text, a missing folder or an unreadable folder each leave the list empty.
    if (folder == invalidPath() || !dir.exists() || !dir.isReadable()) return;
    if (!dir.isRoot()) {
        QDir parent(dir);
        // A ".." item keyed by the parent's absolute path is added except at a root.
        if (parent.cdUp()) folders_->AddItem(Value(QDir::toNativeSeparators(parent.absolutePath())), Value(QStringLiteral("..")));
    }
    for (const QFileInfo& sub : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        // Events are processed for each entry so that the form stays responsive on large folders;
        // if it was unloaded meanwhile, filling stops.
        QCoreApplication::processEvents();
        if (!isLoaded()) return;
        folders_->AddItem(Value(QDir::toNativeSeparators(sub.absoluteFilePath())), Value(sub.fileName()));
    }
    // The list is left with no current row, so nothing looks selected after a refill.
    list_->setCurrentRow(-1);
    list_->clearSelection();
}

void WDJFORM16::U15V5C2() {
    setNaming(true);
    ZQ_AXFUN::FocusFirst(this, {QStringLiteral("edtZQVNewfoldername")});
}

void WDJFORM16::U13V5C2() {
    // Errors (an empty or existing name, no access, no valid folder) pass
    // silently; a name never reaches outside the current folder.
    const QString name = trimmedRight(newName_);
    // The folder is created only when the current path is valid and the name is plain; a failure
    // from mkdir is ignored.
    if (folder_ != invalidPath() && isPlainName(name)) QDir(folder_).mkdir(name);
    newName_.clear();
    name_->clear();
    setNaming(false);
    // The list is refilled from the current folder, so that a new folder appears in it.
    U22V5C2();
}

void WDJFORM16::U14V5C2() {
    newName_.clear();
    name_->clear();
    setNaming(false);
}

void WDJFORM16::U12V5C2() { DSV5C2(); }

void WDJFORM16::U16V5C2() {
    // Cancelling clears the path and returns the folder that was passed in, since accepted_ is
    // false.
    folder_.clear();
    path_->clear();
    accepted_ = false;
    requestExit();
}

void WDJFORM16::U11V5C2() {
    // With the invalid-path text, "Generar" only redisplays the state and the form stays open.
    if (trimmedRight(folder_) == invalidPath()) {
        DSV5C2();
        return;
    }
    accepted_ = true;
    requestExit();
}

void WDJFORM16::DSV5C2() {
    path_->setPlainText(trimmedRight(folder_));
    // The helpers reselect the stored keys; a key without an item leaves nothing selected.
    drives_->SetIdx(Value(driveKey_));
    folders_->SetIdx(Value(folderKey_));
    // The name box is not overwritten while the user is typing in it.
    if (!name_->hasFocus()) name_->setText(trimmedRight(newName_));
}

bool WDJFORM16::formKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    if (key == Qt::Key_Escape) {
        // Closes with the folder passed in, as the close box does.
        accepted_ = false;
        requestExit();
        return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        QWidget* f = QApplication::focusWidget();
        // Enter is consumed when the focused control passes focus on, so it does not reach the
        // default form handling.
        if (f && enterMovesOn(f)) return true;  // the frame moves the focus on
    }
    return ZqForm::formKeyDown(key, modifiers);
}
