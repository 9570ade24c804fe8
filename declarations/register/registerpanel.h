#pragma once
// The monthly declaration register: the declarations of one taxpayer with
// their totals and presented mark, four counters, and the actions on them
// (new, rectifying, modify, delete, generate, presented). Two panels share
// this class: WFRM01, opened from the main menu, where the taxpayer is
// chosen by name in a combo and the panel does not wait; and WFRM01P,
// opened modally from the taxpayer list for one taxpayer that cannot be
// changed. They differ only in names, places and the few rules the Layout
// struct carries.

#include "declarations/register/procedures.h"
#include "runtime/combo/keyedlistmodel.h"
#include "runtime/core/currency.h"
#include "runtime/db/database.h"
#include "runtime/forms/workpanel.h"

#include <QRect>
#include <QString>
#include <cstdint>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace declarations::reg {

// Grid columns, in subfile order.
enum Column {
    ColMark, ColRegistro, ColAno, ColMes, ColSec, ColExenta, ColBImp, ColIDet, ColMenos, ColTotal, ColInteres,
    ColDepTotal, ColReten, ColPercep, ColBanca, ColPagACta, ColCuit, ColPOoP, ColumnCount
};

// What differs between the two registers. Places are in pixels.
struct Layout {
    const char* form;
    QString caption;
    bool single;  // one taxpayer handed by the caller (WFRM01P)
    const char* gridName;
    QString helpTopic;
    struct Control {
        const char* name;
        QRect place;
    };
    Control lblCuitChoice, combo, lblCuit, cuitBox, grid;
    Control nuevo, rectificativa, modificar, eliminar, genera, refresh, cancel;
    Control lblCantidad, cantidad, lblAno, ano, cantidada, presentadas, lblPres, pres, lblNoPres, noPres;
    QRect frameTaxpayer, panelGrid, columnButtons, band1, band2;
    const char* presentadasPicture;
    QStringList captions;   // per column
    QList<int> widths;      // per column
};

class RegisterPanel : public zq::WorkPanel {
    Q_OBJECT
public:
    explicit RegisterPanel(const Layout& layout);
    ~RegisterPanel() override;

    bool waits() const override { return layout_.single; }
    std::vector<Action> actions() const override { return {}; }
    void ZQDspMnu(const QString& id) override;

    // The actions (Nuevo, Rectificativa, Modificar, Eliminar, Genera, Presentadas).
    void nuevo();
    void rectificativa();
    void modificar();
    void eliminar();
    void genera();
    void presentadas();
    // Ids "DDJJ" and "Base" of the one-taxpayer register: a redisplay.
    void redisplay();

    // Reads the grid's current row into the row variables (cleared when the
    // grid has none).
    void ReadSelectedRow();
    // Writes the row variables back into the grid's current row.
    void ShowRow();
    // The three endings of an action.
    void reloadFromTop();
    void reloadKeepingLine();
    void noReload();
    // Reads the focused input: the combo or the year box.
    void ReadFocusedField();
    // Chooses the taxpayer as the combo does when an item is picked and the
    // combo is left (WFRM01 only): selected, confirmed and listed.
    void chooseTaxpayer(const zq::Currency& cuit);

    // State, as shown.
    zq::Currency selectedCuit() const { return cuit_; }
    zq::Currency cuitShown() const { return cuitShown_; }
    QString taxpayerName() const { return razon_; }
    int16_t year() const { return year_; }
    int32_t total() const { return total_; }
    int32_t inYear() const { return inYear_; }
    int32_t presented() const { return presented_; }
    int32_t notPresented() const { return notPresented_; }
    DeclarationKey rowKey() const { return rowKey_; }
    QString rowMark() const { return rowMark_; }
    bool hasRow() const { return hasRow_; }
    QComboBox* combo() const { return combo_; }
    const zq::KeyedListModel* taxpayers() const { return names_; }

    // The period text of a line: "2015/03-0"; sequences of 10 and more whole.
    static QString periodText(int16_t year, int16_t month, int16_t seq);

protected:
    // The CUIT the one-taxpayer register was opened for.
    void setGivenCuit(const zq::Currency& cuit) { cuit_ = cuit; }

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
    bool formKeyDown(int key, Qt::KeyboardModifiers modifiers) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool loadRow();
    void taxpayerConfirmed();  // the combo left (WFRM01) or the start (WFRM01P)
    void readCombo();
    void readYearBox();
    // Taxpayer test: false (with its notice) when no taxpayer is shown.
    bool taxpayerChosen();
    // Row test: false (with its notice) when the grid has no current row.
    bool rowChosen();
    void openPanel(const QString& form, std::vector<zq::Value> args);
    void action(const std::function<void()>& body);

    Layout layout_;
    zq::Currency cuit_, cuitShown_;
    QString razon_;
    int16_t year_ = 0, todayYear_ = 0;
    int32_t total_ = 0, inYear_ = 0, presented_ = 0, notPresented_ = 0;
    // Row variables.
    DeclarationKey rowKey_;
    QString rowMark_;
    bool hasRow_ = false;
    bool comboFocused_ = false;

    zq::TableRecordset ibdjmae_;
    zq::KeyedListModel* names_ = nullptr;
    QLabel* background_ = nullptr;
    std::vector<QFrame*> shapes_;
    QComboBox* combo_ = nullptr;
    QLineEdit *cuitBox_ = nullptr, *cantidad_ = nullptr, *ano_ = nullptr, *cantidada_ = nullptr, *pres_ = nullptr,
              *noPres_ = nullptr;
    QPushButton *nuevo_ = nullptr, *rectificativa_ = nullptr, *modificar_ = nullptr, *eliminar_ = nullptr,
                *genera_ = nullptr, *presentadas_ = nullptr, *refresh_ = nullptr, *cancel_ = nullptr;
};

}  // namespace declarations::reg

// The register of the main menu: every taxpayer, chosen by name.
class WFRM01 : public declarations::reg::RegisterPanel {
    Q_OBJECT
public:
    WFRM01();
    // Opens the panel and returns 0 after its start (at once when it is open).
    static int16_t ZQObjDsp();
};

// The register of one taxpayer, from the taxpayer list; waits until closed
// and hands the CUIT back as it was given.
class WFRM01P : public declarations::reg::RegisterPanel {
    Q_OBJECT
public:
    WFRM01P();
    static int16_t ZQObjDsp(zq::Currency& frAV5Ibcuit);

private:
    zq::Currency given_;
};
