#pragma once
// The localities panel, "Consulta de Localidades": lists the localities by
// name with a search by part of the name, adds and changes them through the
// locality entry, and serves as the prompt that returns a chosen locality.

#include "runtime/combo/zqdcjet.h"
#include "runtime/db/database.h"
#include "runtime/forms/workpanel.h"

#include <QString>
#include <cstdint>

class QLabel;
class QLineEdit;
class QPushButton;

class WLOCALIDAD : public zq::WorkPanel {
    Q_OBJECT
public:
    WLOCALIDAD();

    // frAV7Xforma 1: selection (the select button is shown), 0: maintenance.
    // A locality selected comes back in the postal code, code, name and
    // province; a panel closed otherwise hands them back as passed.
    static int16_t ZQObjDsp(QString& frAV8Locpos, int16_t& frAV7Xforma, int16_t& frAV5Loccod, QString& frAV6Locdes,
                            int16_t& frAV9Locprov);

    std::vector<Action> actions() const override;
    void ZQDspMnu(const QString& id) override;

    // The user events: select, new locality, change the current one.
    void U11V052();
    void U12V052();
    void U13V052();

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
    void rowSelected(int g) override;

private:
    bool loadRow();
    void copyRowToResults();
    // Opens the locality entry in `mode` on `code`, then reloads the list.
    void callEntry(const QString& mode, int16_t code);

    // Arguments: as passed, and the result variables.
    QString passedPos_, passedDes_;
    int16_t passedCod_ = 0, passedProv_ = 0;
    int16_t frAV7Xforma_ = 0;
    QString frAV8Locpos_, frAV6Locdes_;
    int16_t frAV5Loccod_ = 0, frAV9Locprov_ = 0;
    bool selected_ = false;

    // Row variables, the search value and the counter.
    int16_t locCod_ = 0, locProv_ = 0;
    QString locDes_, locPos_;
    QString searchDes_;
    int count_ = 0;

    zq::TableRecordset rs_;
    ZQDCJET provinceColumn_;
    QLineEdit* search_ = nullptr;
    QLineEdit* counter_ = nullptr;
    QPushButton* select_ = nullptr;
    QPushButton* new_ = nullptr;
    QPushButton* modify_ = nullptr;
    QPushButton* refresh_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QLabel* background_ = nullptr;
};
