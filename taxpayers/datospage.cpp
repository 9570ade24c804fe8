/*
 * Builds and drives the taxpayer data page: rows of boxes, lists and one check box, each bound
 * through kFields and varOf to a member of the TaxpayerValues passed in. showField formats a value
 * into its control. readField parses a control back into its value and shows it again. The event
 * filter reads a field when the focus leaves it (lostFocus) or when a list is chosen (clicked),
 * then runs that field's event through runEvent. current_, inEvent_ and the form's in-field-dialog
 * flag keep focus moves made by messages, calculators and calendars from reading a field twice or
 * nesting events.
 */
#include "taxpayers/datospage.h"

#include "reference/codelists.h"
#include "taxpayers/panelstyle.h"

#include "runtime/core/error.h"
#include "runtime/format/format.h"
#include "runtime/forms/appcontext.h"
#include "runtime/forms/fieldbox.h"
#include "runtime/forms/helpers.h"
#include "runtime/forms/transaction.h"
#include "runtime/forms/transaction_controls.h"
#include "runtime/forms/transaction_text.h"
#include "runtime/forms/zqform.h"
#include "runtime/ui/uiservices.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTimer>

namespace taxpayers {

using zq::txtext::rtrim;

namespace {

// The display picture has a second section for negative values. cuitOfText reads through
// kCuitReadPicture, the positive section alone.
const QString kCuitPicture = QStringLiteral("00-00000000-0;-0-00000000-0");
const QString kCuitReadPicture = QStringLiteral("00-00000000-0");
const QString kDatePicture = QStringLiteral("dd/mm/yyyy");

// How a field is shown and read. Upper is upper-cased on reading. Int16, Int32, Phone and Cuit are
// right-aligned numbers. List is a combo driven by a ZQDCJET, and Check is the single check box.
enum class Kind { Upper, Free, Int16, Int32, Phone, Cuit, Date, List, Check };

struct FieldDef {
    const char* name;
    Kind kind;
    int chars;  // maximum length of a box
    int digits; // of an integer
    const char* picture;
};

// Indexed by DatosPage::Field.
const FieldDef kFields[] = {
    {"edtZQVIbcuit2", Kind::Cuit, 13, 11, nullptr},
    {"edtZQVIbrazon", Kind::Upper, 50, 0, nullptr},
    {"edtZQVIbfanta", Kind::Upper, 50, 0, nullptr},
    {"edtZQVIbletra", Kind::Upper, 2, 0, nullptr},
    {"edtZQVIbmop", Kind::Int16, 1, 1, "0"},
    {"edtZQVIbreg", Kind::Int32, 6, 6, "#####0;-####0"},
    {"cmbZQVIbsiti", Kind::List, 0, 0, nullptr},
    {"edtZQVIbcalle", Kind::Upper, 30, 0, nullptr},
    {"edtZQVIbpuerta", Kind::Int32, 5, 5, "####0;-###0"},
    {"edtZQVIbpiso", Kind::Upper, 3, 0, nullptr},
    {"edtZQVIbdpto", Kind::Upper, 3, 0, nullptr},
    {"edtZQVIbofic", Kind::Upper, 3, 0, nullptr},
    {"edtZQVIbtorre", Kind::Free, 5, 0, nullptr},
    {"edtZQVIbmanz", Kind::Upper, 5, 0, nullptr},
    {"edtZQVIblote", Kind::Upper, 5, 0, nullptr},
    {"edtZQVIbbarrio", Kind::Upper, 30, 0, nullptr},
    {"edtZQVLocpos", Kind::Upper, 10, 0, nullptr},
    {"edtZQVLocprov", Kind::Int16, 2, 2, "#0;-0"},
    {"dynZQVLoccod", Kind::List, 0, 0, nullptr},
    {"cmbZQVIbpers", Kind::List, 0, 0, nullptr},
    {"chkZQVIbsucesion", Kind::Check, 0, 0, nullptr},
    {"dynZQVPjurcod", Kind::List, 0, 0, nullptr},
    {"edtZQVIbemp", Kind::Int16, 2, 2, "#0;-0"},
    {"cmbZQVIbcateg", Kind::List, 0, 0, nullptr},
    {"edtZQVIbsuc", Kind::Int16, 2, 2, "#0;-0"},
    {"edtZQVIbfecinicio", Kind::Date, 10, 0, nullptr},
    {"edtZQVIbfecinsc", Kind::Date, 10, 0, nullptr},
    {"edtZQVIbfeccierre", Kind::Int16, 2, 2, "#0;-0"},
    {"edtZQVIbfirnomb", Kind::Upper, 30, 0, nullptr},
    {"edtZQVIbtel", Kind::Phone, 18, 18, "#################0;-################0"},
    {"cmbZQVCarcod", Kind::List, 0, 0, nullptr},
    {"cmbZQVCarcod2", Kind::List, 0, 0, nullptr},
    {"edtZQVIbcaraccuit", Kind::Cuit, 13, 11, nullptr},
    {"edtZQVIbmail", Kind::Free, 50, 0, nullptr},
};
// Adding a Field without a row here fails to compile. The order of the rows must still match the
// enum by hand.
static_assert(sizeof(kFields) / sizeof(kFields[0]) == DatosPage::FieldCount);

const FieldDef& def(DatosPage::Field f) { return kFields[static_cast<int>(f)]; }

// Maps a field to its member of v. NoField, or any value outside the enum, gives an empty VarRef.
zq::VarRef varOf(TaxpayerValues& v, DatosPage::Field f) {
    using F = DatosPage;
    switch (f) {
    case F::Cuit: return &v.IbCuit;
    case F::Razon: return &v.IbRazon;
    case F::Fanta: return &v.IbFanta;
    case F::Letra: return &v.IbLetra;
    case F::Mop: return &v.IbMop;
    case F::Reg: return &v.IbReg;
    case F::Siti: return &v.IbSiti;
    case F::Calle: return &v.IbCalle;
    case F::Puerta: return &v.IbPuerta;
    case F::Piso: return &v.IbPiso;
    case F::Dpto: return &v.IbDpto;
    case F::Ofic: return &v.IbOfic;
    case F::Torre: return &v.IbTorre;
    case F::Manz: return &v.IbManz;
    case F::Lote: return &v.IbLote;
    case F::Barrio: return &v.IbBarrio;
    case F::Locpos: return &v.LocPos;
    case F::Locprov: return &v.LocProv;
    case F::Loccod: return &v.LocCod;
    case F::Pers: return &v.IbPers;
    case F::Sucesion: return &v.IbSucesion;
    case F::Pjurcod: return &v.PJurCod;
    case F::Emp: return &v.IbEmp;
    case F::Categ: return &v.IbCateg;
    case F::Suc: return &v.IbSuc;
    case F::FecInicio: return &v.IbFecInicio;
    case F::FecInsc: return &v.IbFecInsc;
    case F::FecCierre: return &v.IbFecCierre;
    case F::FirNomb: return &v.IbFirNomb;
    case F::Tel: return &v.IbTel;
    case F::Carcod: return &v.CarCod;
    case F::Carcod2: return &v.CarCod2;
    case F::CaracCuit: return &v.IbCaracCuit;
    case F::Mail: return &v.IbMail;
    default: return {};
    }
}

// The CUIT of a box's text. Text laid out as the picture is read through
// it; text of digits alone (typed without the dashes, pasted, or a
// calculator's result) is read as the number it is, so that no digit
// lands under a dash of the picture.
zq::Currency cuitOfText(const QString& text) {
    // "20123456786" is all digits and is read as that number. "20-12345678-6" goes through the
    // picture, and so does an empty text, because it is not plain.
    QString t = text.trimmed();
    bool plain = !t.isEmpty();
    for (QChar c : t)
        if (!c.isDigit()) plain = false;
    zq::Value number = plain ? zq::Value(t) : zq::Value(ZQ_AXFUN::PictureToNumber(t, kCuitReadPicture));
    // Read with 11 digits and no decimals.
    return ZQ_AXFUN::TextToCurrency(number, 11, 0);
}

// The number a box's text reads as, by the field's conversion.
zq::Value numberOfText(const FieldDef& s, const QString& text) {
    switch (s.kind) {
    // The digit count comes from kFields; for example, 6 for the registration number and 2 for the
    // province.
    case Kind::Int16: return ZQ_AXFUN::TextToInt(zq::Value(text), s.digits);
    case Kind::Int32: return ZQ_AXFUN::TextToLong(zq::Value(text), s.digits);
    case Kind::Phone: return ZQ_AXFUN::TextToDouble(zq::Value(text), 18, 0);
    case Kind::Cuit: return cuitOfText(text);
    // Other kinds have no number. readField and openAid call this only for number fields.
    default: return zq::Value();
    }
}

// Layout: rows of controls placed from left to right; a row's first box
// stands at a common column.
constexpr int kRowTop = 6, kRowPitch = 25, kRowHeight = 21, kLeft = 8, kColumn = 122, kGap = 3;

}  // namespace

bool isNaturalPerson(const zq::Currency& cuit) {
    // Padded to 11 digits so the prefix is always the first two. For example, 20123456786 gives
    // "20" and true, and a 30 prefix gives false.
    QString digits = QString::number(cuit.wholePart()).rightJustified(11, u'0');
    QString prefix = digits.left(2);
    return prefix == u"20" || prefix == u"23" || prefix == u"24" || prefix == u"27";
}

// A grey background fills the parent's whole rectangle. build places the CUIT box on cuitParent
// rather than on this page.
DatosPage::DatosPage(zq::ZqForm* form, QWidget* parent, QWidget* cuitParent, const QString& boxName, Variant variant,
                     TaxpayerValues* values)
    : QFrame(parent), form_(form), variant_(variant), v_(values) {
    setObjectName(boxName);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    setPalette(p);
    setGeometry(parent->rect());
    build(cuitParent);
}

// qobject_cast gives nullptr when the control is of another type, so box() of a list or the check
// box is null. Callers reach box() only for kinds that are boxes.
QLineEdit* DatosPage::box(Field f) const { return qobject_cast<QLineEdit*>(control(f)); }
QComboBox* DatosPage::list(Field f) const { return qobject_cast<QComboBox*>(control(f)); }

bool DatosPage::isNumberField(Field f) const {
    Kind k = def(f).kind;
    return k == Kind::Int16 || k == Kind::Int32 || k == Kind::Phone || k == Kind::Cuit;
}

// Only List fields have a ZQDCJET; every other field gives nullptr. clicked tests for null, while
// showField and readField reach this only for Kind::List.
ZQDCJET* DatosPage::comboOf(Field f) {
    switch (f) {
    case Siti: return &siti_;
    case Loccod: return &loccod_;
    case Pers: return &pers_;
    case Pjurcod: return &pjurcod_;
    case Categ: return &categ_;
    case Carcod: return &carcod_;
    case Carcod2: return &carcod2_;
    default: return nullptr;
    }
}

// Lays controls out with a running x and row. Each control is stored in controls_ at its Field
// index with this page as its event filter, and that is how fieldOf, control() and tabOrder find
// it. Creation order does not set the tab order; the chain is set at the end from tabOrder().
void DatosPage::build(QWidget* cuitParent) {
    const bool newTaxpayer = variant_ == Variant::NewTaxpayer;
    // The fonts all taxpayer panels share.
    const QFont fixed = boxFont();
    const QFontMetrics fixedMetrics(fixed);
    // A box as wide as its value at its length (the face's characters are
    // a fraction of a pixel wider than a whole pixel) with its frame and margins.
    auto boxWidth = [&](int chars) { return fixedMetrics.horizontalAdvance(QString(chars, u'W')) + 8; };
    // Numbers the required-field marks, so each gets its own name: lblObligatorio1,
    // lblObligatorio2, and so on.
    int star = 0;

    int row = 0, x = kLeft;
    bool firstBox = true;
    auto y = [&] { return kRowTop + row * kRowPitch; };
    auto newRow = [&] {
        ++row;
        x = kLeft;
        firstBox = true;
    };
    // A label moves x past its text plus two pixels and the gap. It never clears firstBox, so the
    // next box still jumps to kColumn.
    auto label = [&](const QString& text, const char* name = nullptr) {
        auto* l = new QLabel(text, this);
        l->setFont(labelFont());
        if (name) l->setObjectName(QString::fromLatin1(name));
        int w = l->fontMetrics().horizontalAdvance(text) + 2;
        l->setGeometry(x, y(), w, kRowHeight);
        x += w + kGap;
        return l;
    };
    // Marks appear only for a new taxpayer; on the data panel x does not move, so no gap is left.
    auto mark = [&] {
        if (!newTaxpayer) return;
        auto* l = new QLabel(QStringLiteral("*"), this);
        l->setFont(labelFont());
        l->setObjectName(QStringLiteral("lblObligatorio%1").arg(++star));
        l->setGeometry(x - 1, y(), 8, kRowHeight);
        x += 8;
    };
    // Only a row's first box is pushed to kColumn. Later boxes follow their labels, and a first
    // box whose labels already pass kColumn keeps its x.
    auto place = [&](QWidget* w, Field f, int width) {
        if (firstBox) x = std::max(x, kColumn);
        firstBox = false;
        w->setObjectName(QString::fromLatin1(def(f).name));
        w->setGeometry(x, y() - 1, width, kRowHeight + 1);
        x += width + kGap;
        controls_[static_cast<size_t>(f)] = w;
        w->installEventFilter(this);
    };
    auto edit = [&](Field f) {
        auto* e = new QLineEdit(this);
        e->setFont(fixed);
        e->setMaxLength(def(f).chars);
        Kind k = def(f).kind;
        if (isNumberField(f)) e->setAlignment(Qt::AlignRight);
        // Int16, Int32, Phone and Cuit all get the numeric box kind.
        zq::BoxKind bk = k == Kind::Upper  ? zq::BoxKind::Upper
                         : k == Kind::Free ? zq::BoxKind::Text
                         : k == Kind::Date ? zq::BoxKind::Date
                                           : zq::BoxKind::Numeric;
        zq::FieldBox::attach(form_, e, bk)->setDialogsEnabled(false);  // the page opens its own aids
        place(e, f, boxWidth(def(f).chars));
        return e;
    };
    auto combo = [&](Field f, int width) {
        auto* c = new QComboBox(this);
        place(c, f, width);
        // activated is emitted only for a user's choice, not for a change of index made by code,
        // so showField's SetIdx does not trigger a read.
        connect(c, &QComboBox::activated, this, [this, f](int) { clicked(f); });
        return c;
    };

    // The CUIT, above the page.
    {
        auto* l = new QLabel(QStringLiteral("C.U.I.T.:"), cuitParent);
        l->setFont(labelFont());
        l->setGeometry(8, 7, l->fontMetrics().horizontalAdvance(l->text()) + 4, kRowHeight);
        auto* e = new QLineEdit(cuitParent);
        e->setFont(fixed);
        e->setMaxLength(13);
        e->setAlignment(Qt::AlignRight);
        // The two variants name the same box differently. For an existing taxpayer the CUIT is
        // locked and can be reached only by clicking.
        e->setObjectName(QString::fromLatin1(newTaxpayer ? "edtZQVIbcuit2" : "edtZQVIbcuit"));
        e->setGeometry(l->geometry().right() + 6, 5, boxWidth(13) + 4, kRowHeight + 1);
        zq::FieldBox::attach(form_, e, zq::BoxKind::Numeric)->setDialogsEnabled(false);
        // Stored directly rather than through place, so it skips kColumn; its geometry is relative
        // to cuitParent, not to the page.
        controls_[Cuit] = e;
        e->installEventFilter(this);
        if (!newTaxpayer) {
            setLocked(e, true);
            e->setFocusPolicy(Qt::ClickFocus);
        }
    }

    // Rows count from the page's top, apart from the CUIT line on cuitParent.
    row = 0;
    titu1_ = label(QStringLiteral("Apellido y Nombre:"), "Titu1");
    edit(Razon);
    mark();
    newRow();
    label(QStringLiteral("Nombre Fantasía:"));
    edit(Fanta);
    newRow();
    label(QStringLiteral("Nº Registro:"));
    edit(Letra);
    label(QStringLiteral("-"));
    edit(Mop);
    label(QStringLiteral("-"));
    edit(Reg);
    mark();
    x += 10;
    label(QStringLiteral("Sistema de Control:"));
    combo(Siti, 70);
    mark();
    newRow();
    label(QStringLiteral("Calle:"));
    edit(Calle);
    mark();
    label(QStringLiteral("Nº:"));
    edit(Puerta);
    label(QStringLiteral("Piso:"));
    edit(Piso);
    label(QStringLiteral("Dpto:"));
    edit(Dpto);
    label(QStringLiteral("Ofic:"));
    edit(Ofic);
    newRow();
    label(QStringLiteral("Torre:"));
    // Torre's box follows its label directly instead of jumping to kColumn.
    firstBox = false;
    edit(Torre);
    label(QStringLiteral("Mzna:"));
    edit(Manz);
    label(QStringLiteral("Lote:"));
    edit(Lote);
    label(QStringLiteral("Barrio:"));
    edit(Barrio);
    mark();
    newRow();
    label(QStringLiteral("Cód. Postal:"));
    // The search button stands where the row's first box would. Locpos after it therefore must not
    // jump to kColumn, hence firstBox = false.
    search_ = new QPushButton(this);
    search_->setObjectName(QString::fromLatin1(newTaxpayer ? "zqBtn58" : "zqBtn55"));
    search_->setGeometry(x, y() - 1, 21, 23);
    search_->setFocusPolicy(Qt::ClickFocus);
    x += 21 + kGap;
    firstBox = false;
    edit(Locpos);
    mark();
    label(QStringLiteral("Prov.:"));
    edit(Locprov);
    label(QStringLiteral("Localidad:"));
    // The locality, a value of the page like the postal code beside it, in
    // the boxes' face and as wide as a name of its 30 characters.
    combo(Loccod, boxWidth(30) + 20)->setFont(fixed);
    newRow();
    label(QStringLiteral("Tipo Sujeto:"));
    combo(Pers, 130);
    mark();
    x += 10;
    {
        // The "Sucesión Indivisa" box and the legal-form list share one place.
        const int shared = x;
        sucesion_ = new QCheckBox(this);
        place(sucesion_, Sucesion, 18);
        connect(sucesion_, &QCheckBox::clicked, this, [this] { clicked(Sucesion); });
        sucesionLabel_ = label(QStringLiteral("Sucesión Indivisa"), "lblSucesion");
        x = shared;
        combo(Pjurcod, 240);
        mark();
    }
    newRow();
    label(QStringLiteral("Cantidad Emp.:"));
    edit(Emp);
    mark();
    x += 6;
    label(QStringLiteral("Categoría"));
    combo(Categ, 44);
    label(newTaxpayer ? QStringLiteral("Anexo III Art. 7º ley 3719/92") : QStringLiteral("Art. 7º ley 3719/92"),
          "lblLey");
    x += 6;
    label(QStringLiteral("Sucursales:"));
    edit(Suc);
    newRow();
    label(QStringLiteral("Fecha Inicio:"));
    edit(FecInicio);
    mark();
    x += 6;
    label(QStringLiteral("Fecha Inscripción:"));
    edit(FecInsc);
    mark();
    x += 6;
    label(QStringLiteral("Mes Cierre Ejercicio:"));
    edit(FecCierre);
    newRow();
    label(QStringLiteral("Firmante:"));
    edit(FirNomb);
    mark();
    x += 6;
    label(QStringLiteral("Teléfono:"));
    edit(Tel);
    mark();
    newRow();
    carcodLabel_ = label(newTaxpayer ? QStringLiteral("Carácter:") : QStringLiteral("Caracter:"), "lblCaracter");
    {
        // Carcod and Carcod2 take one place, at kColumn or later. showPersonType shows Carcod for
        // a natural person and Carcod2 otherwise.
        const int shared = std::max(x, kColumn);
        combo(Carcod, 170);
        x = shared;
        firstBox = false;
        combo(Carcod2, 170);
        mark();
    }
    x += 6;
    label(QStringLiteral("CUIT / CUIL:"));
    edit(CaracCuit);
    newRow();
    label(QStringLiteral("E-Mail:"));
    edit(Mail);
    if (newTaxpayer) {
        newRow();
        label(QStringLiteral("( * )"), "lblAsterisco");
        label(QStringLiteral("Datos obligatorios"), "lblObligatorios");
    }

    // Display only: locked and not tab stops.
    for (Field f : {Locprov, Loccod, Categ}) {
        setLocked(control(f), true);
        control(f)->setFocusPolicy(Qt::ClickFocus);
    }
    if (newTaxpayer) {
        setLocked(control(Pers), true);
        control(Pers)->setFocusPolicy(Qt::ClickFocus);
    }

    // Typing the registration's letter or middle digit replaces what it held.
    for (Field f : {Letra, Mop})
        connect(box(f), &QLineEdit::textEdited, this, [e = box(f)] { QTimer::singleShot(0, e, [e] { e->selectAll(); }); });

    // The chain follows the Field enum, each control linked to the next.
    std::vector<QWidget*> order = tabOrder();
    for (size_t i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

std::vector<QWidget*> DatosPage::tabOrder() const {
    std::vector<QWidget*> order;
    for (int i = 0; i < FieldCount; ++i) order.push_back(controls_[static_cast<size_t>(i)]);
    // On the data panel the check box and the legal-form list change places in the chain, and so
    // do the two character lists. Swapping by Field value relies on controls_ using the same
    // index.
    if (variant_ == Variant::DataPanel) {
        std::swap(order[Sucesion], order[Pjurcod]);
        std::swap(order[Carcod], order[Carcod2]);
    }
    return order;
}

void DatosPage::fillLists() {
    // Each list is cleared before its items are added, so calling fillLists again does not
    // duplicate them.
    auto fixed = [](ZQDCJET& c, QComboBox* control, std::initializer_list<std::pair<zq::Value, const char*>> items) {
        c.SourceControl(control);
        c.Clear();
        for (const auto& [key, text] : items) c.AddItem(key, QString::fromUtf8(text));
    };
    using V = zq::Value;
    siti_.SourceControl(list(Siti));
    siti_.Clear();
    for (const auto& [code, text] : reference::controlSystems()) siti_.AddItem(V(code), text);
    fixed(pers_, list(Pers), {{V(int16_t(1)), "Persona Física"}, {V(int16_t(2)), "Persona Jurídica"}});
    fixed(categ_, list(Categ), {{V("A"), "A"}, {V("B"), "B"}, {V("C"), "C"}});
    fixed(carcod_, list(Carcod), {{V(int16_t(1)), "Titular"}, {V(int16_t(2)), "Apoderado"}, {V(int16_t(3)), "Administrador Judicial"}});
    fixed(carcod2_, list(Carcod2),
          {{V(int16_t(4)), "Director"}, {V(int16_t(5)), "Gerente"}, {V(int16_t(6)), "Presidente"},
           {V(int16_t(7)), "Socio Gerente"}, {V(int16_t(8)), "Administrador"}, {V(int16_t(9)), "Apoderado"},
           {V(int16_t(10)), "Consejero"}, {V(int16_t(11)), "Dueño SH"}, {V(int16_t(12)), "Revisor de Cuentas"},
           {V(int16_t(13)), "Socio"}, {V(int16_t(14)), "SubAdministrador"}, {V(int16_t(15)), "SubGerente"},
           {V(int16_t(16)), "SubDirector"}, {V(int16_t(17)), "VicePresidente"}});
    // Lists from tables are filled only while the application's database is open; otherwise they
    // stay empty.
    auto table = [](ZQDCJET& c, QComboBox* control, const char* tbl, const char* key, const char* text) {
        c.SourceControl(control);
        c.SourceDB(zq::app().db);
        c.SourceTbl(QString::fromLatin1(tbl));
        c.SourceKey(QString::fromLatin1(key));
        c.SourceField(QString::fromLatin1(text));
        c.Sorted(true);
        if (zq::app().db.isOpen()) c.FillControl();
    };
    table(loccod_, list(Loccod), "LOCALIDAD", "LocCod", "LocDes");
    table(pjurcod_, list(Pjurcod), "PERJURI", "PJurCod", "PJurDes");
    // The legal forms whole, the longest ("Sociedad de Responsabilidad Limitada") too.
    widenToItems(list(Pjurcod));
}

// Widens a combo so its longest item fits its edit field. The target is the frame and arrow part
// (width minus edit-field width), plus the widest text, plus two pixels, capped at the page's
// right margin. For example, width 240, edit field 220 and widest text 260 ask for 282, a growth
// of 42.
void DatosPage::widenToItems(QComboBox* c) const {
    QStyleOptionComboBox opt;
    opt.initFrom(c);
    opt.frame = c->hasFrame();
    opt.subControls = QStyle::SC_All;
    const int field = c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c).width();
    int widest = 0;
    for (int i = 0; i < c->count(); ++i) widest = std::max(widest, c->fontMetrics().horizontalAdvance(c->itemText(i)));
    // The text with a pixel either side, within the page; what stands at
    // its right on its row (the mark of a required field) moves along.
    const int wanted = std::min(c->width() - field + widest + 2, width() - c->x() - kLeft);
    const int grown = wanted - c->width();
    // A combo already wide enough is left as it is, and so is anything beside it.
    if (grown <= 0) return;
    // Moves each direct child whose left edge is at or past the combo's right edge and that
    // overlaps its row vertically. The required-field mark therefore stays after the list, and
    // nothing to its left moves.
    for (QWidget* w : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (w != c && w->x() >= c->geometry().right() && w->y() < c->geometry().bottom() && w->geometry().bottom() > c->y())
            w->move(w->x() + grown, w->y());
    c->resize(wanted, c->height());
}

void DatosPage::setLocked(QWidget* control, bool locked) { zq::txctl::setLocked(control, locked); }

bool DatosPage::isLocked(const QWidget* control) { return zq::txctl::isLocked(control); }

QString DatosPage::displayText(Field f) const {
    const FieldDef& s = def(f);
    zq::VarRef var = varOf(*v_, f);
    switch (s.kind) {
    case Kind::Upper: return zq::txtext::format(var, {}, true);
    case Kind::Free: return zq::txtext::format(var, {}, false);
    case Kind::Cuit: return zq::txtext::format(var, kCuitPicture, false);
    case Kind::Date: return zq::txtext::format(var, kDatePicture, false);
    // Numbers and the phone use the kFields picture; for example, "#####0;-####0" for the
    // registration number.
    default: return zq::txtext::format(var, QString::fromLatin1(s.picture), false);
    }
}

void DatosPage::showField(Field f) {
    QWidget* c = control(f);
    if (!c) return;
    // Each control stands alone: one that fails to show leaves the others.
    try {
        switch (def(f).kind) {
        // A list shows its item by the value's key through its ZQDCJET.
        case Kind::List: comboOf(f)->SetIdx(varOf(*v_, f).get()); break;
        case Kind::Check: {
            int16_t value = v_->IbSucesion;
            // Any value other than 0 or 1 makes the box tristate and shows it partially checked,
            // rather than turning it into a choice.
            sucesion_->setTristate(value != 0 && value != 1);
            sucesion_->setCheckState(value == 1 ? Qt::Checked : value == 0 ? Qt::Unchecked : Qt::PartiallyChecked);
            break;
        }
        default: {
            // A box shows its value from its start (the one being typed in keeps its cursor).
            QString text = displayText(f);
            if (box(f)->text() != text) zq::txtext::setControlText(box(f), text);
            break;
        }
        }
    } catch (const zq::Error&) {
    }
}

void DatosPage::show() {
    // Shows every field in Field order, the CUIT included. A failure in one field does not stop
    // the rest.
    for (int i = 0; i < FieldCount; ++i) showField(static_cast<Field>(i));
}

void DatosPage::readField(Field f) {
    if (f == NoField || !control(f)) return;
    const FieldDef& s = def(f);
    TaxpayerValues& v = *v_;
    switch (s.kind) {
    // Upper boxes are stored upper-cased with trailing blanks cut; Free boxes keep their case.
    case Kind::Upper: varOf(v, f).set(rtrim(box(f)->text().toUpper())); break;
    case Kind::Free: varOf(v, f).set(rtrim(box(f)->text())); break;
    case Kind::Int16:
    case Kind::Int32:
    case Kind::Phone:
    case Kind::Cuit: varOf(v, f).set(numberOfText(s, box(f)->text())); break;
    case Kind::Date: {
        bool error = false;
        zq::VarRef var = varOf(v, f);
        // The field's current date is passed to the parser. A parse failure is kept in dateError_
        // for lostFocus to report.
        zq::Date d = zq_stdfu_mod::ParseDateTime(box(f)->text(), kDatePicture, var.get().toDate(), error);
        var.set(d);
        dateError_ = error;
        break;
    }
    case Kind::List: {
        ZQDCJET* c = comboOf(f);
        zq::Value key = c->GetIdx(list(f)->currentIndex());
        zq::VarRef var = varOf(v, f);
        // Text members take the key as text. Other members take 0 when no item is chosen (a null
        // key).
        if (var.isText()) var.set(key.toText());
        else var.set(key.kind() == zq::ValueKind::Null ? zq::Value(int16_t(0)) : key);
        // The list is set back from the stored value, so it shows what was kept; this is why lists
        // skip the showField below.
        c->SetIdx(var.get());
        break;
    }
    case Kind::Check: {
        Qt::CheckState st = sucesion_->checkState();
        // A partially checked box changes nothing, so an unusual stored value stays until the user
        // picks a state.
        if (st == Qt::Checked) v.IbSucesion = 1;
        else if (st == Qt::Unchecked) v.IbSucesion = 0;
        break;
    }
    }
    if (s.kind != Kind::List) showField(f);
}

void DatosPage::readCurrentField() {
    if (current_ != NoField) readField(current_);
}

// Linear search over controls_; a control that is not on this page gives NoField.
DatosPage::Field DatosPage::fieldOf(const QObject* o) const {
    for (int i = 0; i < FieldCount; ++i)
        if (controls_[static_cast<size_t>(i)] == o) return static_cast<Field>(i);
    return NoField;
}

bool DatosPage::eventFilter(QObject* watched, QEvent* event) {
    Field f = fieldOf(watched);
    // Events of objects that are not fields go straight to QFrame.
    if (f == NoField) return QFrame::eventFilter(watched, event);
    if (zq::txctl::blocksInput(watched, event)) return true;
    switch (event->type()) {
    case QEvent::FocusIn: gotFocus(f); break;
    case QEvent::FocusOut: {
        // A message box or a list's popup taking the focus is no leaving.
        Qt::FocusReason r = static_cast<QFocusEvent*>(event)->reason();
        if (r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason) lostFocus(f);
        break;
    }
    case QEvent::MouseButtonPress: {
        auto* m = static_cast<QMouseEvent*>(event);
        if (m->button() != Qt::RightButton) break;
        // A right click on a number or date box opens its calculator or calendar, and the press is
        // consumed.
        if (isNumberField(f) || isDateField(f)) {
            openAid(f);
            return true;
        }
        break;
    }
    case QEvent::KeyPress: {
        // Enter moves on as Tab in the lists and the check box too (the
        // boxes do it themselves).
        auto* k = static_cast<QKeyEvent*>(event);
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && !qobject_cast<QLineEdit*>(watched) &&
            !(k->modifiers() & Qt::ShiftModifier))
            QTimer::singleShot(0, this, [] { ZQ_AXFUN::SendTab(); });
        break;
    }
    default: break;
    }
    return QFrame::eventFilter(watched, event);
}

void DatosPage::gotFocus(Field f) {
    // A focus return from a calculator or calendar does not change current_; openAid sets it
    // itself.
    if (form_->inFieldDialog()) return;
    current_ = f;
    // The selection runs on the next pass, after Qt's own focus handling, and is skipped if the
    // focus has already moved on.
    if (QLineEdit* e = box(f)) QTimer::singleShot(0, e, [e] {
            if (e->hasFocus()) e->selectAll();
        });
    // When the form has been asked to exit, a field gaining focus unloads it on the next pass. The
    // QPointer and isLoaded guard against the form being gone or already unloaded by then.
    if (form_->exitRequested()) QTimer::singleShot(0, form_, [form = QPointer<zq::ZqForm>(form_)] {
            if (form && form->isLoaded()) form->unloadForm();
        });
}

void DatosPage::lostFocus(Field f) {
    // Nothing runs while the panel is opening or closing (its controls
    // losing the focus as they are hidden), while it waits for a form it
    // called, or when the focus goes to another window: the field is left
    // for anything but another form (and stays the current field
    // until then).
    if (form_->inFieldDialog() || current_ != f || !form_->isRunning() || form_->isCalling()) return;
    QWidget* to = QApplication::focusWidget();
    // With no focus widget in this application, nothing is read and the field stays current.
    if (!to) return;
    // A focus that lands inside another ZqForm leaves the field unread and still current.
    for (QWidget* w = to; w; w = w->parentWidget())
        if (auto* other = qobject_cast<zq::ZqForm*>(w); other && other != form_) return;
    readField(f);
    if (isDateField(f) && dateError_) {
        dateError_ = false;
        zq::msgBox(QStringLiteral("Fecha inválida"), zq::MsgButtons::Ok, zq::MsgIcon::None, 0,
                   variant_ == Variant::NewTaxpayer ? QStringLiteral("Datos") : QStringLiteral("Datos2"));
        // selectFirstPage_ is optional; when set, it is called before the focus goes back to the
        // date.
        if (selectFirstPage_) selectFirstPage_();
        // The date stays the current field and its check does not run.
        ZQ_AXFUN::FocusControl(form_, control(f));
        current_ = f;
        return;
    }
    // current_ is cleared before the event runs. A focus move the event causes then finds current_
    // != f in lostFocus and does not read the field again.
    current_ = NoField;
    runEvent(f);
}

void DatosPage::clicked(Field f) {
    if (form_->exitRequested()) return;
    // While the list's ZQDCJET has InSet true, a choice is ignored.
    if (ZQDCJET* c = comboOf(f); c && c->InSet) return;
    current_ = f;
    if (f == Sucesion) {
        Qt::CheckState st = sucesion_->checkState();
        int16_t held = v_->IbSucesion;
        // The check box is read only when its state differs from the stored value. A partially
        // checked box never differs.
        bool differs = (st == Qt::Checked && held != 1) || (st == Qt::Unchecked && held != 0);
        if (differs) readField(f);
        return;
    }
    readField(f);
    // Only Carcod runs its event on a choice; the other lists run theirs through lostFocus when
    // the focus leaves them.
    if (f == Carcod) runEvent(f);
}

void DatosPage::runEvent(Field f) {
    const auto& event = events_[static_cast<size_t>(f)];
    // While one event runs, no other can start, so an event that moves the focus or sets a list
    // cannot nest another. The Reset guard clears the flag even when event() throws.
    if (!event || inEvent_) return;
    inEvent_ = true;
    struct Reset {
        bool& b;
        ~Reset() { b = false; }
    } reset{inEvent_};
    event();
}

void DatosPage::openAid(Field f) {
    QLineEdit* e = box(f);
    if (!e || (!isNumberField(f) && !isDateField(f))) return;
    // The province box, a read-only box and a disabled box get no aid.
    if (f == Locprov || e->isReadOnly() || !e->isEnabled()) return;
    // The form's flag and the disabled box keep the dialog's focus changes from reading or leaving
    // the field. Both are undone after the dialog.
    form_->setInFieldDialog(true);
    e->setEnabled(false);
    const QString before = e->text();
    if (isDateField(f)) {
        // A text that is no date starts the calendar on today.
        bool error = false;
        // Parsed against an empty default date. On error the calendar starts today, or empty if
        // today's date cannot be built.
        zq::Date start = zq_stdfu_mod::ParseDateTime(before, kDatePicture, zq::Date::empty(), error);
        if (error) {
            QDate today = zq::ui().now().date();
            start = zq::Date::fromYmd(today.year(), today.month(), today.day()).value_or(zq::Date::empty());
        }
        zq::CalendarRequest request;
        request.start = start;
        request.anchor = QRect(e->mapToGlobal(QPoint(0, e->height())), e->size());
        // A calendar left without a choice leaves the box as it was.
        if (std::optional<zq::Date> chosen = zq::ui().pickDate(request)) {
            // The box gets the chosen date in the page's picture, and the value is parsed back
            // from that text.
            e->setText(zqdtfun_mod::FormatDate(zq::Value(*chosen), kDatePicture));
            bool err = false;
            zq::VarRef var = varOf(*v_, f);
            var.set(zq_stdfu_mod::ParseDateTime(e->text(), kDatePicture, var.get().toDate(), err));
        }
    } else {
        double start = 0;
        if (!before.trimmed().isEmpty()) {
            zq::Value n = numberOfText(def(f), before);
            // A CUIT comes back as Currency and the others as plain numbers; both reach the
            // calculator as a double.
            start = n.kind() == zq::ValueKind::Currency ? n.toCurrency().toDouble() : n.toDouble();
        }
        // A cancelled calculator leaves the box and its value as they were.
        if (std::optional<double> result = zq::ui().calculator(start)) {
            // The result is read whole (the box's length would cut it) and
            // shown back in the field's format.
            QString text = QString::number(*result, 'f', def(f).kind == Kind::Cuit ? 0 : 4);
            varOf(*v_, f).set(numberOfText(def(f), text));
            showField(f);
        }
    }
    e->setEnabled(true);
    e->setFocus(Qt::OtherFocusReason);
    // The field is made current again, since the box lost the focus while disabled.
    current_ = f;
    form_->setInFieldDialog(false);
}

// A natural person gets the "Apellido y Nombre" label, Carcod and the Sucesión check box;
// otherwise "Razón Social" and Carcod2. adjustSize fits the label's width to the new text, and the
// height is set back to the row's.
void DatosPage::showPersonType(bool natural) {
    titu1_->setText(natural ? QStringLiteral("Apellido y Nombre:") : QStringLiteral("Razón Social:"));
    titu1_->adjustSize();
    titu1_->resize(titu1_->width(), kRowHeight);
    control(Carcod)->setVisible(natural);
    control(Carcod2)->setVisible(!natural);
    sucesion_->setVisible(natural);
    sucesionLabel_->setVisible(natural);
}

void DatosPage::setLegalFormList(bool visible, bool locked) {
    setLocked(control(Pjurcod), locked);
    control(Pjurcod)->setVisible(visible);
}

// With no person type, Carcod is shown, the Sucesión box and its label are hidden, and the
// legal-form list is shown but locked.
void DatosPage::showNoPersonType() {
    control(Carcod)->setVisible(true);
    control(Carcod2)->setVisible(false);
    sucesion_->setVisible(false);
    sucesionLabel_->setVisible(false);
    setLegalFormList(true, true);
}

}  // namespace taxpayers
