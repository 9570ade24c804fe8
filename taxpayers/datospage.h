#pragma once
// The "Datos" page of the two taxpayer panels: the master data of one
// taxpayer (one IBMAE row with the postal code and province of its
// locality) in 34 fields. The page is built once; the new-taxpayer panel
// and the data panel use it with a variant for their differences (CUIT box,
// asterisks, captions, tab order, the title of "Fecha inválida").
//
// Each field is bound to a variable of TaxpayerValues. Leaving a field
// reads its control into the variable, writes the value back in the
// field's display format and runs the field's event (the panel's checks);
// show() writes every variable to its control. Only the field that has the
// focus can hold text not yet read, so readCurrentField() before show()
// never loses anything typed.

#include "runtime/combo/zqdcjet.h"
#include "runtime/core/currency.h"
#include "runtime/core/serialdate.h"

#include <QFrame>
#include <QPointer>
#include <QString>
#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zq {
class ZqForm;
}

namespace taxpayers {

// The values of the page (the panel's variables), IBMAE's columns by name.
struct TaxpayerValues {
    zq::Currency IbCuit;
    QString IbRazon, IbFanta, IbLetra;
    int16_t IbMop = 0;
    int32_t IbReg = 0;
    int16_t IbSiti = 0;
    QString IbCalle;
    int32_t IbPuerta = 0;
    QString IbPiso, IbDpto, IbOfic, IbTorre, IbManz, IbLote, IbBarrio;
    QString LocPos;          // of the locality: shown, never written to IBMAE
    int16_t LocProv = 0;     // of the locality too
    QString LocDes;          // the locality's name (the list shows it by LocCod)
    int16_t LocCod = 0;
    int16_t IbPers = 0;
    int16_t IbSucesion = 0;
    int16_t PJurCod = 0;
    int16_t IbEmp = 0;
    QString IbCateg;
    int16_t IbSuc = 0;
    zq::Date IbFecInicio, IbFecInsc;
    int16_t IbFecCierre = 0;
    QString IbFirNomb;
    double IbTel = 0;
    int16_t CarCod = 0;      // role of a natural person
    int16_t CarCod2 = 0;     // role of a legal person (stored in CarCod too)
    zq::Currency IbCaracCuit;
    QString IbMail;
    // Carried without a field.
    int16_t IbTipoDoc = 0;
    int32_t IbNroDoc = 0;
    // The data panel's activities page: the selected activity's description
    // (never saved) and the legal note.
    QString Actdes5, Textoley;
};

// A CUIT whose first two digits are 20, 23, 24 or 27 is a natural person's.
bool isNaturalPerson(const zq::Currency& cuit);

class DatosPage : public QFrame {
    Q_OBJECT
public:
    enum class Variant { NewTaxpayer, DataPanel };
    // The fields in screen order (the new-taxpayer tab order; the data panel
    // swaps Sucesion/Pjurcod and Carcod/Carcod2).
    enum Field {
        Cuit, Razon, Fanta, Letra, Mop, Reg, Siti, Calle, Puerta, Piso, Dpto, Ofic, Torre, Manz, Lote, Barrio,
        Locpos, Locprov, Loccod, Pers, Sucesion, Pjurcod, Emp, Categ, Suc, FecInicio, FecInsc, FecCierre, FirNomb,
        Tel, Carcod, Carcod2, CaracCuit, Mail, FieldCount,
        NoField = -1
    };

    // The page box (named `boxName`: "Rect7" or "Rect5") in `parent`; the
    // CUIT box and its label go into `cuitParent` (the box above the page).
    DatosPage(zq::ZqForm* form, QWidget* parent, QWidget* cuitParent, const QString& boxName, Variant variant,
              TaxpayerValues* values);

    Variant variant() const { return variant_; }
    TaxpayerValues& values() { return *v_; }
    QWidget* control(Field f) const { return controls_[static_cast<size_t>(f)]; }
    QLineEdit* box(Field f) const;
    QComboBox* list(Field f) const;
    QCheckBox* check() const { return sucesion_; }
    QLabel* nameLabel() const { return titu1_; }
    QPushButton* searchButton() const { return search_; }
    // The controls in tab order.
    std::vector<QWidget*> tabOrder() const;

    // Fills the fixed lists and the LOCALIDAD and PERJURI lists (ordered by text).
    void fillLists();
    // Shows every variable in its control (DSV).
    void show();
    // Reads the control of the current field into its variable.
    void readCurrentField();
    Field currentField() const { return current_; }
    // Reads a field's control into its variable and shows the value back.
    void readField(Field f);
    void showField(Field f);

    // What a person type shows: the name's caption, the role list of the
    // type, the "Sucesión Indivisa" box and its label (natural persons only).
    void showPersonType(bool natural);
    // The legal-form list: shown or hidden, locked or not.
    void setLegalFormList(bool visible, bool locked);
    // Before any CUIT: no "Sucesión Indivisa", the legal-form list locked.
    void showNoPersonType();
    // Locks a control against typing and choosing.
    static void setLocked(QWidget* control, bool locked);
    static bool isLocked(const QWidget* control);

    // The event run after a field was left (or a list clicked) and read.
    void setFieldEvent(Field f, std::function<void()> event) { events_[static_cast<size_t>(f)] = std::move(event); }
    // Gives the focus back to the "Datos" page before "Fecha inválida" returns the focus.
    void setSelectFirstPage(std::function<void()> select) { selectFirstPage_ = std::move(select); }

    // Right-button aids, also reachable for tests: the calculator on a
    // number or CUIT box, the calendar on a date box.
    void openAid(Field f);

    bool isNumberField(Field f) const;
    bool isDateField(Field f) const { return f == FecInicio || f == FecInsc; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build(QWidget* cuitParent);
    Field fieldOf(const QObject* o) const;
    void gotFocus(Field f);
    void lostFocus(Field f);
    void clicked(Field f);
    void readInto(Field f, const QString& text);
    QString displayText(Field f) const;
    void runEvent(Field f);
    ZQDCJET* comboOf(Field f);
    // Makes a list as wide as its longest item, within the page.
    void widenToItems(QComboBox* c) const;

    zq::ZqForm* form_;
    Variant variant_;
    TaxpayerValues* v_;
    std::array<QWidget*, FieldCount> controls_{};
    std::array<std::function<void()>, FieldCount> events_;
    QLabel* titu1_ = nullptr;
    QLabel* sucesionLabel_ = nullptr;
    QLabel* carcodLabel_ = nullptr;
    QCheckBox* sucesion_ = nullptr;
    QPushButton* search_ = nullptr;
    ZQDCJET siti_, loccod_, pers_, pjurcod_, categ_, carcod_, carcod2_;
    std::function<void()> selectFirstPage_;
    Field current_ = NoField;
    bool dateError_ = false;
    bool inEvent_ = false;
};

}  // namespace taxpayers
