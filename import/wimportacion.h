#pragma once
// The import dialog: the declaration's key shown read-only, a box per kind
// of file, and "Continuar", which runs the withholding import for the kinds
// ticked (or says "No Selecciono Opción"). Both boxes are unticked at every
// opening; the dialog stays open after an import, and Enter only
// redisplays. While the import runs the dialog is calling and cannot close.

#include "runtime/core/currency.h"
#include "runtime/forms/workpanel.h"

#include <QString>
#include <cstdint>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

class WIMPORTACION : public zq::WorkPanel {
    Q_OBJECT
public:
    WIMPORTACION();
    ~WIMPORTACION() override;
    // The declaration's key and the taxpayer's name, handed back unchanged.
    static int16_t ZQObjDsp(zq::Currency& IbCuit, QString& IbRazon, int16_t& DJMAno, int16_t& DJMMes, int16_t& DJMSec);

    std::vector<Action> actions() const override { return {{QStringLiteral("Continuar"), QStringLiteral("Continuar")}}; }
    void ZQDspMnu(const QString& id) override;

    void U11V1T2();  // "Continuar"
    int16_t retentionsFlag() const { return AV10Xopcre_; }
    int16_t perceptionsFlag() const { return AV11Xopcpe_; }

protected:
    void formLoad() override;
    void loadPictures() override;
    void startEvent() override;
    void display() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The check box that has the focus, read into its flag.
    void readCurrentBox();
    void readBox(QCheckBox* box);

    zq::Currency IbCuit_;
    QString IbRazon_;
    int16_t DJMAno_ = 0, DJMMes_ = 0, DJMSec_ = 0;
    int16_t AV10Xopcre_ = 0, AV11Xopcpe_ = 0;

    QLabel* background_ = nullptr;
    std::vector<QFrame*> shapes_;
    QLineEdit *cuit_ = nullptr, *razon_ = nullptr, *mes_ = nullptr, *ano_ = nullptr, *sec_ = nullptr;
    QCheckBox *ret_ = nullptr, *per_ = nullptr;
    QPushButton *continuar_ = nullptr, *refresh_ = nullptr, *cancel_ = nullptr;
};
