#pragma once
// The folder chooser "Generación de Archivos": the volumes, the free space
// of one of them, the subfolders of the current folder (entered at a click,
// ".." leading up) and a frame in which a subfolder of the current folder is
// created. "Generar" and the confirm command return the current folder;
// "Cancelar", the "Cerrar" action, Esc and the close box return the folder
// that was passed in, so that a dismissed chooser writes nothing.

#include "runtime/forms/zqform.h"

#include <QString>
#include <cstdint>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class ZQDCJET;

class WDJFORM16 : public zq::ZqForm {
    Q_OBJECT
public:
    WDJFORM16();
    ~WDJFORM16() override;

    // Waits until the dialog closes; `folder` then holds the folder chosen
    // (see above); `title` is shown and not changed.
    static int16_t ZQObjDsp(QString& title, QString& folder);

    zq::MenuKind menuKind() const override { return zq::MenuKind::Default; }
    std::vector<Action> actions() const override;
    void ZQDspMnu(const QString& id) override;
    // 4 shows the screen again; 7 runs the enter step.
    void ZQMoveMnu(int16_t code) override;
    void Zq_Enter_exec() override { U11V5C2(); }

    // The steps.
    void U17V5C2();  // start
    void U18V5C2();  // a volume chosen
    void U19V5C2();  // a folder entry chosen
    void U21V5C2();  // the list from the volume key
    void U22V5C2();  // the list from the current folder
    void U15V5C2();  // the new-folder frame opened
    void U13V5C2();  // the folder created
    void U14V5C2();  // the new-folder frame closed
    void U12V5C2();  // nothing but showing the screen
    void U16V5C2();  // cancel
    void U11V5C2();  // enter step
    void DSV5C2();   // the variables shown

    QString currentFolder() const { return folder_; }
    // The text shown where a volume has no free space.
    static QString invalidPath();

protected:
    void formLoad() override;
    void startStep() override;
    bool formKeyDown(int key, Qt::KeyboardModifiers modifiers) override;

private:
    void fillList(const QString& folder);
    void showFreeSpace(int64_t bytes);
    void setNaming(bool on);
    void readFocused();

    QString title_, given_, folder_, driveKey_, folderKey_, newName_;
    bool accepted_ = false;
    std::unique_ptr<ZQDCJET> drives_, folders_;
    QLabel *lbl7_ = nullptr, *title_label_ = nullptr, *free_ = nullptr;
    QComboBox* drive_ = nullptr;
    QListWidget* list_ = nullptr;
    QPushButton *nada_ = nullptr, *create_ = nullptr, *cancelFolder_ = nullptr, *enter_ = nullptr,
                *newFolder_ = nullptr, *cancel_ = nullptr;
    QLineEdit* name_ = nullptr;
    QPlainTextEdit* path_ = nullptr;
};
