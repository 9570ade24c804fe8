#pragma once
// "Nueva Secuencia": the dialog that follows the creation of a rectifying
// sequence. It opens on the previous sequence (the selected one), resets
// the settlement amounts of the new sequence at once, and lets the user
// choose not to import anything or to import some kinds of deduction of
// the selected sequence; the accept (its button or the menu's "Aceptar")
// runs the copy and closes. Closing without a choice says "Debe marcar una
// Opción" and copies nothing.

#include "runtime/forms/workpanel.h"

#include <QString>
#include <array>
#include <cstdint>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class WNUESEC : public zq::WorkPanel {
    Q_OBJECT
public:
    WNUESEC();

    // The selected sequence's key, the taxpayer's name and a value handed
    // to the copy; all come back as passed.
    static int16_t ZQObjDsp(zq::Currency& IbCuit, QString& IbRazon, int16_t& DJMAno, int16_t& DJMMes, int16_t& DJMSec,
                            int16_t& Xstop);

    zq::Currency IbCuit;
    QString IbRazon;
    int16_t DJMAno = 0, DJMMes = 0, DJMSec = 0, Xstop = 0;
    // XopcNone, XopcImport, XopcReten, XopcPercep, XopcBanca, XopcSaldo, XopcDesgra.
    std::array<int16_t, 7> options{};

    void ZQDspMnu(const QString& id) override;
    void ZQMoveMnu(int16_t code) override;
    void Zq_Enter_exec() override;
    void zq_Init_all() override;
    std::vector<Action> actions() const override;

    // The accept (U11V182).
    void accept();

protected:
    void startStep() override;
    void startEvent() override;
    void display() override;
    void formUnload() override;
    void loadPictures() override;
    bool formKeyDown(int key, Qt::KeyboardModifiers modifiers) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void readFocusedField();
    void boxClicked(int i);
    void noImportClicked();  // U13V182
    void importClicked();    // U14V182
    void showBox(int i);
    void enableKinds(bool on);

    std::array<QCheckBox*, 7> boxes_{};
    int focused_ = 0;  // 1..7 while a check box has the focus
    QLineEdit *edtCuit_ = nullptr, *edtRazon_ = nullptr, *edtMes_ = nullptr, *edtAno_ = nullptr, *edtSec_ = nullptr;
    QPushButton* btnGrabar_ = nullptr;
    QLabel* background_ = nullptr;
};
