#pragma once
// "Carga Pago a Cuenta y Crédito Fiscal": what reduces the tax of one
// monthly declaration besides its deductions, on two pages: the payments
// on account of exactly that declaration, and every tax credit of the
// taxpayer with its regime. From each page the entry form of its rows is
// opened; the panel itself writes nothing.

#include "runtime/combo/zqdcjet.h"
#include "runtime/core/currency.h"
#include "runtime/db/database.h"
#include "runtime/forms/workpanel.h"

#include <QString>
#include <array>
#include <cstdint>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTabBar;

class WNUEVOPC : public zq::WorkPanel {
    Q_OBJECT
public:
    WNUEVOPC();

    // The taxpayer, its name, the declaration (month before year) and the
    // page shown first (2 the credits, anything else the payments); all
    // come back as they went in.
    static int16_t ZQObjDsp(zq::Currency& frAV7Ibcuit, QString& frAV8Ibrazon, int16_t& frAV5Djmmes2, int16_t& frAV6Djmano2,
                            int16_t& frAV9Djmsec2, int16_t& frAV15Pagina);

    // The arguments as received.
    zq::Currency frAV7Ibcuit;
    QString frAV8Ibrazon;
    int16_t frAV5Djmmes2 = 0, frAV6Djmano2 = 0, frAV9Djmsec2 = 0, frAV15Pagina = 0;
    // The declaration key.
    zq::Currency IbCuit;
    int16_t DJMAno = 0, DJMMes = 0, DJMSec = 0;
    // The current payment and credit rows (the keys the actions pass).
    int16_t IbPagaCueNro = 0, IbBenefAno = 0;
    int currentPage() const { return page_; }

    std::vector<Action> actions() const override;
    void ZQDspMnu(const QString& id) override;
    // Enter reloads nothing: the panel has no search values.
    void Zq_Enter_exec() override {}

    // The actions of the buttons.
    void addPayment();
    void modifyPayment();
    void deletePayment();
    void newCredit();
    void modifyCredit();
    void deleteCredit();
    void showCredit();

protected:
    void formLoad() override;
    void openRecordsets() override;
    void closeRecordsets() override;
    void startEvent() override;
    void clearRowVariables() override;
    void readGridRow(int g, int row) override;
    void display() override;
    void loadPictures() override;

private:
    void selectPage(int page);
    // Opens the payment form in `mode` on `number`, then reloads both lists.
    void openPayment(const QString& mode, int16_t number);
    // Opens the credit form in `mode` on `year`; reloads the credits unless
    // the mode is "DSP".
    void openCredit(const QString& mode, int16_t year);
    // The list has a current row; otherwise the notice that none was found.
    bool hasCurrentRow(int g);
    void reloadCredits();
    bool loadPaymentRow();
    bool loadCreditRow();

    zq::TableRecordset rsPagos_, rsBenef_, rsCredFis_;
    ZQDCJET kinds_, offices_;
    QTabBar* tabs_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    std::array<QFrame*, 2> pages_{};
    QLineEdit *edtZQVIbcuit_ = nullptr, *edtZQVIbrazon_ = nullptr, *edtZQVDjmmes2_ = nullptr, *edtZQVDjmano2_ = nullptr,
              *edtZQVDjmsec2_ = nullptr;
    QPushButton *btnAgregar1_ = nullptr, *btnModificar1_ = nullptr, *btnBorrar1_ = nullptr, *btnNuevo2_ = nullptr,
                *btnModificar2_ = nullptr, *btnBorrar2_ = nullptr, *btnDetalle_ = nullptr, *btnRefresh_ = nullptr,
                *btnCancel_ = nullptr;
    QLabel* background_ = nullptr;
    int page_ = 0;
};
