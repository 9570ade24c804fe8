#pragma once
// "Generación de DDJJ" from the main menu: a taxpayer chosen in a combo, a
// declaration named by its typed period and sequence or chosen in the grid
// of the taxpayer's declarations (shown on demand by widening the form), the
// header of the declaration shown, and the same three outputs as the panel
// of a chosen declaration. It returns to the main menu at once and lives on
// by itself; it reads and never writes the database.

#include "output/file/header.h"
#include "output/file/outputactions.h"
#include "runtime/db/database.h"
#include "runtime/forms/workpanel.h"

#include <memory>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zq {
class KeyedListModel;
}

class WFRM04 : public zq::WorkPanel {
    Q_OBJECT
public:
    WFRM04();
    ~WFRM04() override;

    // Opens the panel and returns after its start (at once when it is open).
    static int16_t ZQObjDsp();
    bool waits() const override { return false; }

    // Grid columns, in subfile order.
    enum Column { ColPeriodo, ColDepTotal, ColAno, ColMes, ColSec };
    static constexpr int kNarrow = 435, kWide = 690;

    // "Buscar", "Imprimir", "Genera Archivo", "Imagen", "Seleccionar".
    void U11V4S2();
    void U12V4S2();
    void U13V4S2();
    void U14V4S2();
    void U15V4S2();
    // The taxpayer chosen in the combo; the sequence box left; the
    // declaration of the key shown.
    void U19V4S2();
    void U18V4S2();
    bool U20V4S2();
    void ZQDspMnu(const QString& id) override;

    output::file::DeclarationKey key() const { return {cuit_, year_, month_, seq_}; }
    const output::file::HeaderTotals& header() const { return header_; }
    // The period text of a grid line: "2015/ 3-0", the sequence whole.
    static QString periodText(int16_t year, int16_t month, int16_t seq);

protected:
    void formLoad() override;
    void loadPictures() override;
    void openRecordsets() override;
    void closeRecordsets() override;
    void startEvent() override;
    void clearRowVariables() override;
    void readGridRow(int g, int row) override;
    void display() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool loadRow();
    void setFormWidth(int pixels);
    void readCombo();
    // Reads a period box into its variable (clamped, with a beep) and shows it again.
    void readBox(QLineEdit* box);
    void readFocused();
    void action(output::file::Output output);
    void endAction();

    zq::Currency cuit_;
    int16_t year_ = 0, month_ = 0, seq_ = 0;
    output::file::HeaderTotals header_;
    // Current-row variables.
    int16_t rowYear_ = 0, rowMonth_ = 0, rowSeq_ = 0;
    bool hasRow_ = false;
    bool comboFocused_ = false;

    zq::TableRecordset list_, shown_;
    std::unique_ptr<output::file::HeaderBoxes> boxes_;
    zq::KeyedListModel* names_ = nullptr;
    QComboBox* combo_ = nullptr;
    QLineEdit *cuitBox_ = nullptr, *mes_ = nullptr, *ano_ = nullptr, *sec_ = nullptr;
    QPushButton *buscar_ = nullptr, *print_ = nullptr, *file_ = nullptr, *document_ = nullptr, *cancel_ = nullptr,
                *select_ = nullptr;
    QLabel *background_ = nullptr, *logo_ = nullptr;
    std::vector<QFrame*> shapes_;
    QFrame* buttonBar_ = nullptr;  // the grey bar behind the buttons, as wide as the form shows
};
