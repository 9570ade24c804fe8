#pragma once
// "Generación de DDJJ" for one declaration chosen in the declaration
// register: the taxpayer, the period, the header's totals and the
// declaration's activity lines, and the three outputs of that declaration
// (printed form, declaration file, RTF document). It reads and never writes
// the database; the key goes back to the caller unchanged.

#include "output/file/header.h"
#include "output/file/outputactions.h"
#include "runtime/db/database.h"
#include "runtime/forms/workpanel.h"

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QFrame;

namespace zq {
class KeyedListModel;
}

class WFRM04CP : public zq::WorkPanel {
    Q_OBJECT
public:
    WFRM04CP();
    ~WFRM04CP() override;

    static int16_t ZQObjDsp(zq::Currency& IbCuit, int16_t& DJMAno, int16_t& DJMMes, int16_t& DJMSec);

    // "Imprimir", "Genera Archivo" and "Imagen".
    void U11V4T2();
    void U12V4T2();
    void U13V4T2();
    void ZQDspMnu(const QString& id) override;

    const output::file::HeaderTotals& header() const { return header_; }
    output::file::DeclarationKey key() const { return key_; }

protected:
    void formLoad() override;
    void loadPictures() override;
    void openRecordsets() override;
    void closeRecordsets() override;
    void startEvent() override;
    void beforeLoad() override;
    void display() override;

private:
    bool loadRow();
    void action(output::file::Output output);

    output::file::DeclarationKey key_;
    output::file::HeaderTotals header_;
    zq::TableRecordset ibdjmae_, actividades_, ibactiv_, ibdjact_;
    std::unique_ptr<output::file::HeaderBoxes> boxes_;
    zq::KeyedListModel* names_ = nullptr;
    QComboBox* combo_ = nullptr;
    QLineEdit *cuit_ = nullptr, *mes_ = nullptr, *ano_ = nullptr, *sec_ = nullptr;
    QPushButton *print_ = nullptr, *file_ = nullptr, *document_ = nullptr, *cancel_ = nullptr;
    QLabel *background_ = nullptr, *logo_ = nullptr;
    std::vector<QFrame*> shapes_;
};
