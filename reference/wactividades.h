#pragma once
// The activity nomenclature, "Consulta de Actividades": lists the activities
// whose description contains a search text and shows, for the selected
// line, its texts, its rubro and sub-rubro and its rates by period. Opened
// from the main menu it only consults (option 1: Select disabled); opened
// by the activity entry it is the prompt for an activity code. It is also
// the way to the nomenclature update panel. It writes no table.

#include "runtime/core/currency.h"
#include "runtime/db/database.h"
#include "runtime/forms/workpanel.h"

#include <QString>
#include <cstdint>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class WACTIVIDADES : public zq::WorkPanel {
    Q_OBJECT
public:
    WACTIVIDADES();

    // frAV10Actcod: after Select the code of the chosen line (0 when the
    // list is empty); closed any other way it keeps what was passed.
    // frAV23Opcion: 1 consults only (Select disabled); any other value lets
    // the user choose. Waits until the panel has closed.
    static int16_t ZQObjDsp(int32_t& frAV10Actcod, int16_t& frAV23Opcion);

    std::vector<Action> actions() const override;
    void ZQDspMnu(const QString& id) override;

    // Select; open the update panel; take the search box and show the
    // current line without reloading.
    void U11V0J2();
    void U12V0J2();
    void U17V0J2();

    // The grid's columns, in grid order.
    enum Column {
        ColActCod, ColActAlic, ColActDes, ColActObs, ColActAlic09, ColActAlic10, ColActAlic11, ColActAlic12,
        ColActAlic17, ColRubDet, ColSRubDet, ColRubNota, ColActMarca, ColumnCount
    };

protected:
    void formLoad() override;
    void loadPictures() override;
    void openRecordsets() override;
    void closeRecordsets() override;
    void startEvent() override;
    void beforeLoad() override;
    void clearRowVariables() override;
    void readGridRow(int g, int row) override;
    void display() override;
    void showCounters() override { showCount(); }

private:
    // The current activity as a grid line, when its description passes the search.
    bool loadRow();
    void showCount();

    // Arguments.
    int32_t frAV10Actcod_ = 0;
    int16_t frAV23Opcion_ = 0;

    // The search text and the line count.
    QString searchText_;
    int32_t count_ = 0;

    // The values of the selected line.
    struct Line {
        int32_t actCod = 0;
        zq::Currency alic, alic09, alic10, alic11, alic12, alic17;
        QString actDes, actObs, rubDet, srubDet, rubNota, actMarca;
    } line_;

    zq::TableRecordset activities_, rubros_, subRubros_;

    QLabel* background_ = nullptr;
    QLineEdit* search_ = nullptr;
    QLineEdit* found_ = nullptr;
    QLineEdit* rate17_ = nullptr;
    QLineEdit* rate12_ = nullptr;
    QLineEdit* rate_ = nullptr;
    QLineEdit* rate11_ = nullptr;
    QLineEdit* rate10_ = nullptr;
    QLineEdit* rate09_ = nullptr;
    QLabel* label11_ = nullptr;
    QLabel* label10_ = nullptr;
    QLabel* label09_ = nullptr;
    QLineEdit* rubDet_ = nullptr;
    QLineEdit* rubNota_ = nullptr;
    QLineEdit* srubDet_ = nullptr;
    QPlainTextEdit* actDes_ = nullptr;
    QPlainTextEdit* actObs_ = nullptr;
    QPushButton* searchButton_ = nullptr;
    QPushButton* select_ = nullptr;
    QPushButton* update_ = nullptr;
    QPushButton* cancel_ = nullptr;
};
