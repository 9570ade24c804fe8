// The page actions of the deductions panel: add, modify and delete on each
// of the five pages, and the print of the declaration's deductions. Each
// runs alone (a button or menu command arriving meanwhile does nothing),
// after reading the focused period box and the grids' current rows, with
// the panel busy while a form it opened is open. Modify and delete act on
// the declaration of the row shown, whatever period is typed on screen.

#include "declarations/creation/totals.h"
#include "deductions/procedures.h"
#include "deductions/tibdesgra.h"
#include "deductions/tibsaldo.h"
#include "deductions/wnuevarpb.h"
#include "reference/duedates.h"
#include "runtime/data/recordaccess.h"
#include "runtime/db/rowlockset.h"
#include "runtime/errors/handleerror.h"
#include "runtime/forms/appcontext.h"
#include "runtime/forms/registry.h"
#include "runtime/ui/uiservices.h"
#include "withholdings/procedures.h"

#include <QItemSelectionModel>
#include <QScopedValueRollback>
#include <algorithm>

namespace deductions {

namespace {

void info(const QString& text) { zq::msgBox(text, zq::MsgButtons::Ok, zq::MsgIcon::Information); }

const QString kNotFound = QStringLiteral("No se encontro el registro");

constexpr int kNumberColumn[] = {5, 5, 5, 4, 4};
constexpr int kKeyColumn[] = {1, 1, 1, 0, 0};

// The declaration key of a row and its item number.
struct RowKey {
    zq::Currency cuit;
    int16_t year = 0, month = 0, sequence = 0, number = 0;
};

}  // namespace

void WNUEVARPB::runAction(const std::function<void()>& action) {
    if (actionRunning_) return;
    QScopedValueRollback running(actionRunning_, true);
    waitForLoad();  // an action acts on every row of the grids
    prologue();
    action();
}

void WNUEVARPB::prologue() {
    readFocusedPeriodBox();
    ReadCurrentRows();
}

bool WNUEVARPB::periodChecks() {
    bool error = false;
    if (mes_ == 0 || mes_ > 12) {
        info(QStringLiteral("Mes Incorrecto"));
        error = true;
    }
    if (ano_ < 1997) {
        info(QStringLiteral("Año Incorrecto"));
        error = true;
    }
    return !error;
}

zq::Value WNUEVARPB::rowValue(int page, int column) const {
    const auto& r = rows_[static_cast<size_t>(page)];
    return column < static_cast<int>(r.size()) ? r[static_cast<size_t>(column)] : zq::Value();
}

int16_t WNUEVARPB::itemNumber(int page) const { return rowValue(page, kNumberColumn[page]).toInteger(); }

bool WNUEVARPB::needsRow(int page) {
    if (grid(page).model->rowCount() > 0) return true;
    info(kNotFound);
    return false;
}

// Mode 0: a period that had a declaration before this panel's own adds made
// one is refused as the year box refuses it.
bool WNUEVARPB::mode0PeriodTakenBefore() {
    if (a_.Xtipo != 0) return false;
    const auto period = std::make_pair(ano_, mes_);
    if (std::find(madeHere_.begin(), madeHere_.end(), period) != madeHere_.end()) return false;
    int16_t flag = 0;
    zq::Currency c = a_.Ibcuit;
    int16_t y = ano_, m = mes_;
    runProcedureRedrawing([&] { PNUEVOPERI_MOD::Execute(c, y, m, flag); });
    if (flag != 1) {
        madeHere_.push_back(period);  // the numbering below makes it
        return false;
    }
    info(QStringLiteral("Ya existe el Periodo!"));
    ano_ = mes_ = 0;
    lastFree_ = {-1, -1};
    display();
    reloadAll();
    return true;
}

void WNUEVARPB::afterAction(std::initializer_list<int> pages) {
    for (int p : pages) {
        marked_[static_cast<size_t>(p)] = true;
        keepPosition_[static_cast<size_t>(p)] = false;
    }
    for (int p : pages) reloadGrid(p);
    display();
}

void WNUEVARPB::addWithholdings(int page) {
    if (!periodChecks() || mode0PeriodTakenBefore()) {
        grid(page).view->viewport()->update();
        display();
        return;
    }
    const QString form = page == Retentions ? QStringLiteral("WRETENCIONES") : QStringLiteral("WPERCEPCIONES");
    zq::Currency c = a_.Ibcuit;
    int16_t y = ano_, m = mes_, s = sec_;
    int16_t aviso = 0;
    while (aviso == 0) {
        // In mode 0 a period without a stored due date gives the empty date, never another period's.
        if (a_.Xtipo == 0) a_.Fecven = zq::Date::empty();
        runProcedureRedrawing([&] {
            PPRC09_MOD::Execute(c, a_.Ibsiti);
            PPRC08_MOD::Execute(c, a_.Ibsiti, y, m, a_.Fecven);
        });
        int16_t number = 0;
        runProcedureRedrawing([&] {
            if (page == Retentions) PCARGARET_MOD::Execute(c, y, m, s, number);
            else PCARGAPER_MOD::Execute(c, y, m, s, number);
        });
        // Without the quick-entry panel in the program there is nothing to loop on.
        if (!zq::isFormRegistered(form)) break;
        std::vector<zq::Value> args{c, y, m, s, aviso, number, a_.Fecven};
        if (page == Perceptions) args.push_back(a_.Ibsiti);
        callForm([&] { return zq::openForm(form, args); });
        aviso = args[4].toInteger();
        if (exitRequested()) return;
    }
    if (page == Retentions) afterAction({Retentions, Perceptions, Bank, Balance, Relief});
    else afterAction({Perceptions});
}

void WNUEVARPB::modifyWithholding(int page, const QString& form) {
    if (!needsRow(page)) return;
    const int k = kKeyColumn[page];
    std::vector<zq::Value> args{QStringLiteral("UPD"), rowValue(page, k).toCurrency(), rowValue(page, k + 1).toInteger(),
                                rowValue(page, k + 2).toInteger(), rowValue(page, k + 3).toInteger(), itemNumber(page)};
    if (page == Perceptions) args.push_back(a_.Fecven);
    callForm([&] { return zq::openForm(form, args); });
    afterAction({page});
}

// The selected retentions, in the order they were selected, with the
// totals of their declarations: each declaration's master row is locked,
// then each row, then the rows and the totals go in one transaction. A
// failure deletes none and changes no total.
void WNUEVARPB::deleteRetentions() {
    Grid& g = grid(Retentions);
    std::vector<RowKey> keys;
    for (const QModelIndex& i : g.view->selectionModel()->selectedRows()) {
        const std::vector<zq::Value> v = g.model->rowValues(i.row());
        keys.push_back({v[1].toCurrency(), v[2].toInteger(), v[3].toInteger(), v[4].toInteger(), v[5].toInteger()});
    }
    if (keys.empty()) {
        info(kNotFound);
        display();
        return;
    }
    zq::showErrors([&] {
        const withholdings::KindTable& t = withholdings::tableOf(withholdings::Kind::Retention);
        zq::Database db = zq::mainDb();
        zq::TableRecordset rs = db.openTable(QString::fromLatin1(t.table));
        rs.setIndex(QString::fromLatin1(t.index));
        auto rowKey = [](const RowKey& k) {
            return std::vector<zq::Value>{zq::Value(k.cuit), zq::Value(k.year), zq::Value(k.month),
                                          zq::Value(k.sequence), zq::Value(k.number)};
        };
        std::vector<declarations::creation::Declaration> declarations;
        for (const RowKey& k : keys) declarations.push_back({k.cuit, k.year, k.month, k.sequence});
        runProcedureRedrawing([&] {
            declarations::creation::writeWithTotals(
                declarations,
                [&](zq::RowLockSet& locks) {
                    for (const RowKey& k : keys)
                        if (rs.seek(zq::Seek::Eq, rowKey(k))) zq_stdfu_mod::LockHold(locks, rs);
                },
                [&] {
                    for (const RowKey& k : keys)
                        if (rs.seek(zq::Seek::Eq, rowKey(k))) rs.deleteRow();
                },
                {declarations::creation::setAllSums});
        });
    });
    afterAction({Retentions, Perceptions, Bank, Balance, Relief});
}

void WNUEVARPB::deleteOne(int page) {
    if (!needsRow(page)) return;
    const int k = kKeyColumn[page];
    zq::Currency c = rowValue(page, k).toCurrency();
    int16_t y = rowValue(page, k + 1).toInteger(), m = rowValue(page, k + 2).toInteger(),
            s = rowValue(page, k + 3).toInteger(), number = itemNumber(page);
    // The row and the declaration's totals go together, or neither.
    runProcedureRedrawing([&] {
        if (page == Perceptions) PBORRAPER_MOD::Execute(c, y, m, s, number);
        else PBORRABAN_MOD::Execute(c, y, m, s, number);
    });
    afterAction({page});
}

void WNUEVARPB::balanceAction(const QString& mode) {
    QString md = mode;
    int16_t avisa = 0, pri = 0;
    if (mode == u"INS") {
        if (!periodChecks() || mode0PeriodTakenBefore()) {
            display();
            return;
        }
        zq::Currency c = a_.Ibcuit;
        int16_t y = ano_, m = mes_, s = sec_, number = 0, exists = 0;
        runProcedureRedrawing([&] { PSALDOTRAE_MOD::Execute(c, y, m, s, number, pri, exists); });
        if (exists != 0) info(QStringLiteral("Ya ingreso Saldo Anterior"));
        else callForm([&] { return TIBSALDO::ZQObjDsp(md, c, y, m, s, number, avisa, pri); });
    } else {
        if (!needsRow(Balance)) return;
        zq::Currency c = rowValue(Balance, 0).toCurrency();
        int16_t y = rowValue(Balance, 1).toInteger(), m = rowValue(Balance, 2).toInteger(),
                s = rowValue(Balance, 3).toInteger(), number = itemNumber(Balance);
        callForm([&] { return TIBSALDO::ZQObjDsp(md, c, y, m, s, number, avisa, pri); });
    }
    afterAction({Retentions, Perceptions, Bank, Balance, Relief});
}

void WNUEVARPB::reliefAction(const QString& mode) {
    QString md = mode;
    if (mode == u"INS") {
        if (!periodChecks() || mode0PeriodTakenBefore()) {
            display();
            return;
        }
        zq::Currency c = a_.Ibcuit;
        int16_t y = ano_, m = mes_, s = sec_, number = 0;
        runProcedureRedrawing([&] { PDESGRAVTRAE_MOD::Execute(c, y, m, s, number); });
        callForm([&] { return TIBDESGRA::ZQObjDsp(md, c, y, m, s, number); });
    } else {
        if (!needsRow(Relief)) return;
        zq::Currency c = rowValue(Relief, 0).toCurrency();
        int16_t y = rowValue(Relief, 1).toInteger(), m = rowValue(Relief, 2).toInteger(),
                s = rowValue(Relief, 3).toInteger(), number = itemNumber(Relief);
        callForm([&] { return TIBDESGRA::ZQObjDsp(md, c, y, m, s, number); });
    }
    afterAction({Retentions, Perceptions, Bank, Balance, Relief});
}

void WNUEVARPB::U11V0L6() { runAction([this] { addWithholdings(Retentions); }); }
void WNUEVARPB::U12V0L6() { runAction([this] { modifyWithholding(Retentions, QStringLiteral("TIBDJRETEN")); }); }
void WNUEVARPB::U13V0L6() { runAction([this] { deleteRetentions(); }); }
void WNUEVARPB::U14V0L6() { runAction([this] { addWithholdings(Perceptions); }); }
void WNUEVARPB::U15V0L6() { runAction([this] { modifyWithholding(Perceptions, QStringLiteral("TIBDJPERCEP")); }); }
void WNUEVARPB::U16V0L6() { runAction([this] { deleteOne(Perceptions); }); }

void WNUEVARPB::U17V0L6() {
    runAction([this] {
        if (!periodChecks() || mode0PeriodTakenBefore()) {
            display();
            return;
        }
        zq::Currency c = a_.Ibcuit;
        int16_t y = ano_, m = mes_, s = sec_, number = 0;
        runProcedureRedrawing([&] { PCARGABAN_MOD::Execute(c, y, m, s, number); });
        std::vector<zq::Value> args{QStringLiteral("INS"), c, y, m, s, number};
        callForm([&] { return zq::openForm(QStringLiteral("TIBDJBANCA"), args); });
        afterAction({Retentions, Perceptions, Bank, Balance, Relief});
    });
}

void WNUEVARPB::U18V0L6() { runAction([this] { modifyWithholding(Bank, QStringLiteral("TIBDJBANCA")); }); }
void WNUEVARPB::U19V0L6() { runAction([this] { deleteOne(Bank); }); }
void WNUEVARPB::U20V0L6() { runAction([this] { balanceAction(QStringLiteral("INS")); }); }
void WNUEVARPB::U21V0L6() { runAction([this] { balanceAction(QStringLiteral("UPD")); }); }
void WNUEVARPB::U22V0L6() { runAction([this] { balanceAction(QStringLiteral("DLT")); }); }
void WNUEVARPB::U23V0L6() { runAction([this] { reliefAction(QStringLiteral("INS")); }); }
void WNUEVARPB::U24V0L6() { runAction([this] { reliefAction(QStringLiteral("UPD")); }); }
void WNUEVARPB::U25V0L6() { runAction([this] { reliefAction(QStringLiteral("DLT")); }); }

// The list of the declaration's deductions: in mode 1 the declaration the
// panel was opened on, in mode 0 the period typed on screen.
void WNUEVARPB::U26V0L6() {
    runAction([this] {
        std::vector<zq::Value> args{a_.Ibcuit, a_.Ibrazon, a_.Djmano, a_.Djmmes, a_.Djmsec};
        if (a_.Xtipo == 0) args = {a_.Ibcuit, a_.Ibrazon, ano_, mes_, sec_};
        // The list's module is reached by name, as the other subsystems' forms are.
        callForm([&] { return zq::openForm(QStringLiteral("RPERCEP_MOD"), args); });
        afterAction({Retentions, Perceptions, Bank, Balance, Relief});
    });
}

}  // namespace deductions
