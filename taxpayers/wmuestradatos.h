#pragma once
// "Eliminar Datos del Contribuyente": shows the taxpayer about to be deleted
// (CUIT, name, registration number) under a red warning; its delete button
// deletes the taxpayer with everything that holds its CUIT, without a
// question, and closes the panel. When the deletion fails (the error shown)
// the panel stays open, to try again or to leave with Cancel.

#include "runtime/core/currency.h"
#include "runtime/db/database.h"
#include "runtime/forms/workpanel.h"

#include <QString>
#include <cstdint>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

class WMUESTRADATOS : public zq::WorkPanel {
    Q_OBJECT
public:
    WMUESTRADATOS();

    // frAV5Ibcuit2: the CUIT of the taxpayer; handed back unchanged. Returns
    // 0 when the panel has closed (at once when it is open already).
    static int16_t ZQObjDsp(zq::Currency& frAV5Ibcuit2);

    std::vector<Action> actions() const override;
    // "Eliminar" deletes as Btn_borrar does.
    void ZQDspMnu(const QString& id) override;
    // 4 reads the taxpayer again; other codes do nothing.
    void ZQMoveMnu(int16_t code) override;
    // The Enter action changes nothing here.
    void Zq_Enter_exec() override {}

    // The deletion (Btn_borrar).
    void U11V4V2();

protected:
    void loadPictures() override;
    void openRecordsets() override;
    void closeRecordsets() override;
    void startEvent() override;
    void display() override;

private:
    // Reads the taxpayer of the CUIT (empty texts and zeros without a row).
    void U13V4V2();

    zq::Currency cuit_;
    QString razon_, letra_;
    int16_t mop_ = 0;
    int32_t reg_ = 0;

    zq::TableRecordset ibmae_;
    QLabel* background_ = nullptr;
    QLineEdit *edtZQVIbcuit2_ = nullptr, *edtZQA64_ = nullptr, *edtZQA65_ = nullptr, *edtZQA66_ = nullptr,
              *edtZQA67_ = nullptr;
    QPushButton *borrar_ = nullptr, *cancel_ = nullptr;
};
