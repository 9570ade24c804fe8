#pragma once
// The import error panel: a taxpayer's rows of IMPORTA (the errors of the
// last import) in IPTNro order, paged, with their count and the printed
// list. The count is the number of the taxpayer's rows, counted when the
// grid loads, whatever pages are loaded. The panel writes nothing.

#include "runtime/core/currency.h"
#include "runtime/db/database.h"
#include "runtime/forms/workpanel.h"

#include <cstdint>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

class WERRORES : public zq::WorkPanel {
    Q_OBJECT
public:
    enum Column { ColCuit, ColNro, ColLinea, ColTipo, ColError, ColDesc, ColumnCount };

    WERRORES();
    ~WERRORES() override;
    // The taxpayer's CUIT, handed back unchanged.
    static int16_t ZQObjDsp(zq::Currency& cuit);

    std::vector<Action> actions() const override { return {{QStringLiteral("&Imprimir"), QStringLiteral("Imprimir")}}; }
    void ZQDspMnu(const QString& id) override;

    void U11V1X2();  // print
    long errorCount() const { return count_; }

protected:
    void formLoad() override;
    void loadPictures() override;
    void openRecordsets() override;
    void closeRecordsets() override;
    void startEvent() override;
    void beforeLoad() override;
    void display() override;

private:
    // Passes over the rows of other users' imports.
    void skipOthers();
    bool loadRow();

    zq::Currency cuit_;
    long count_ = 0;
    zq::TableRecordset importa_;
    QLabel* background_ = nullptr;
    std::vector<QFrame*> shapes_;
    QLineEdit* cantidad_ = nullptr;
    QPushButton *imprimir_ = nullptr, *cancel_ = nullptr;
};
