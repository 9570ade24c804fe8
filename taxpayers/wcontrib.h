#pragma once
// The taxpayer list, "Padrón de Contribuyentes": the entry to the taxpayer
// registry. Lists the taxpayers of IBMAE in CUIT order, narrowed by a
// pattern that the name must contain, in pages (the first at once however
// long the table), and counts every taxpayer that matches. For the current
// row it shows the CUIT in a title line and counts the taxpayer's monthly
// declarations, in all and in the current year. Its buttons open the
// new-taxpayer, data, delete and declaration-register panels through the
// form registry with the current row's CUIT (0 on an empty list). It
// writes no table.

#include "runtime/core/currency.h"
#include "runtime/core/serialdate.h"
#include "runtime/db/database.h"
#include "runtime/forms/workpanel.h"

#include <QString>
#include <cstdint>
#include <memory>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zq {
class LikePatternMatcher;
}

class WCONTRIB : public zq::WorkPanel {
    Q_OBJECT
public:
    WCONTRIB();
    ~WCONTRIB() override;

    // Opens the list and returns 0 when it has closed (at once when it is open already).
    static int16_t ZQObjDsp();

    std::vector<Action> actions() const override;
    // "Nuevo", "Modificar", "Eliminar" and "DDJJ" run the four actions.
    void ZQDspMnu(const QString& id) override;

    // The actions: Nuevo, Modificar, Eliminar, Trabajar con DDJJ.
    void U11V022();
    void U12V022();
    void U13V022();
    void U14V022();

    // The pattern a filter text stands for: the name contains the text
    // without its trailing blanks; "%" and "*" any run, "_" and "?" any one
    // character, "#" a digit, "[list]" and "[!list]" one character of the
    // list or not in it. A list that cannot be read (an unclosed "[")
    // stands for its characters themselves.
    static QString filterPattern(const QString& filter);

    // The panel's state, as shown.
    QString filter() const { return filter_; }
    int32_t taxpayersListed() const { return count_; }
    int32_t declarations() const { return tcantidad_; }
    int32_t declarationsThisYear() const { return acantidad_; }
    zq::Currency currentCuit() const { return cuit_; }
    QString title() const { return titu_; }

protected:
    void formLoad() override;
    void loadPictures() override;
    void openRecordsets() override;
    void closeRecordsets() override;
    void computeValues() override;
    void startEvent() override;
    void beforeLoad() override;
    void clearRowVariables() override;
    void readGridRow(int g, int row) override;
    void display() override;
    void rowSelected(int g) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool loadRow();
    // The title and the declaration counters of the current taxpayer (U16V022).
    void U16V022();
    void afterSort();
    // Reads the focused box and the current row before an action; false
    // (with a notice) when the action needs a taxpayer and the list is empty.
    bool takeRow(bool needsTaxpayer);
    void callPanel(const QString& form, std::vector<zq::Value> args);

    // Filter and counters.
    QString filter_, titu_;
    std::unique_ptr<zq::LikePatternMatcher> matcher_;
    bool matchesAll_ = true;
    int32_t count_ = 0, tcantidad_ = 0, acantidad_ = 0;
    zq::Date today_;
    // The current taxpayer.
    zq::Currency cuit_;
    QString razon_, registro_;

    zq::TableRecordset ibmae_, ibdjmae_;
    QLabel* background_ = nullptr;
    QFrame *rect4_ = nullptr, *rect3_ = nullptr;
    QLineEdit *edtZQVIbrazon_ = nullptr, *edtZQVCantidad_ = nullptr, *edtZQVTitu_ = nullptr;
    QLineEdit *edtZQVTcantidad_ = nullptr, *edtZQVAcantidad_ = nullptr;
    QPushButton *nuevo_ = nullptr, *modificar_ = nullptr, *eliminar_ = nullptr, *trabajar_ = nullptr;
    QPushButton *actualizar_ = nullptr, *cancelar_ = nullptr;
};
