/*
 * A form of grids fed by row sources, loaded whole, by pages or in slices, with search and filter
 * boxes that drive reloads. formLoad binds each created model to its view, and startStep opens the
 * recordsets and runs the first refresh. refresh reloads every grid only on the first load, an
 * explicit reload, or a changed search or filter, then makes the first row current and reads it
 * into the row variables. The refreshing_ flag marks row changes made by these steps, so they are
 * not taken as the user's.
 */
#include "runtime/forms/workpanel.h"

#include "runtime/errors/handleerror.h"
#include "runtime/format/format.h"
#include "runtime/forms/appcontext.h"
#include "runtime/forms/helpers.h"
#include "runtime/forms/helpers_grid.h"
#include "runtime/ui/uiservices.h"

#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTimer>

namespace zq {

WorkPanel::WorkPanel(const QString& name, int widthTwips, int heightTwips) : ZqForm(name, widthTwips, heightTwips) {}

WorkPanel::~WorkPanel() = default;

WorkPanel::Grid& WorkPanel::addGrid(const QString& name, const QRect& g, std::vector<GridColumn> columns, bool paged,
                                    RowSource source) {
    auto grid = std::make_unique<Grid>();
    // The model is parented to the form, so Qt deletes it with the form.
    grid->model = new SubfileModel(this);
    grid->model->setColumns(std::move(columns));
    grid->model->setPaged(paged);
    grid->model->setSource(std::move(source));
    // Unpaged grids load in slices using the shared default limits.
    if (!paged) grid->model->setSliceLimits(defaultSlices());
    // The grid's position in grids_ is captured by value, so the handlers below look the grid up
    // by index rather than holding a pointer.
    int index = static_cast<int>(grids_.size());
    // The counters follow the rows that come in slices.
    SubfileModel* model = grid->model;
    connect(model, &SubfileModel::rowsLoaded, this, [this, model, index] {
        // While a sliced load runs, each slice updates the counters. This is skipped while
        // refreshing_ is set, and slicedRowsCame may then pick the first row.
        if (model->isLoading() && !refreshing_ && isLoaded()) showCounters();
        slicedRowsCame(index);
    });
    connect(model, &SubfileModel::loadFinished, this, [this, index] {
        if (!refreshing_ && isLoaded()) showCounters();
        slicedRowsCame(index);
    });
    grid->view = new SubfileGrid(this);
    grid->view->setObjectName(name);
    grid->view->setGeometry(twips(g.x()), twips(g.y()), twips(g.width()), twips(g.height()));
    grid->view->installEventFilter(this);
    grids_.push_back(std::move(grid));
    Grid* gp = grids_.back().get();
    // The grid's pointer event runs the Enter action.
    connect(gp->view, &QAbstractItemView::doubleClicked, this, [this] { guarded([this] { Zq_Enter_exec(); }); });
    // Clicking a header reads the current row into the row variables again; with no current row
    // nothing happens.
    connect(gp->view, &SubfileGrid::headerClicked, this, [this, index](int) {
        Grid& gr = *grids_[static_cast<size_t>(index)];
        QModelIndex cur = gr.view->currentIndex();
        if (cur.isValid()) readGridRow(index, cur.row());
    });
    return *gp;
}

QLineEdit* WorkPanel::addSearchBox(const QString& name, const QRect& g, QString* variable, BoxKind kind, int maxLength) {
    auto* box = new QLineEdit(this);
    box->setObjectName(name);
    box->setGeometry(twips(g.x()), twips(g.y()), twips(g.width()), twips(g.height()));
    if (maxLength > 0) box->setMaxLength(maxLength);
    FieldBox::attach(this, box, kind);
    searchBoxes_.push_back({box, variable, kind});
    size_t i = searchBoxes_.size() - 1;
    connect(box, &QLineEdit::editingFinished, this, [this, i] {
        // Leaving a changed search box sets both the filter flag and an explicit reload, so the
        // next refresh loads the grids again.
        if (readSearchBox(searchBoxes_[i])) filterChanged_ = explicitReload_ = true;
    });
    return box;
}

QLineEdit* WorkPanel::addFilterBox(const QString& name, const QRect& g, BoxKind kind, int maxLength,
                                   Qt::Alignment alignment) {
    auto* box = new QLineEdit(this);
    box->setObjectName(name);
    box->setGeometry(twips(g.x()), twips(g.y()), twips(g.width()), twips(g.height()));
    if (maxLength > 0) box->setMaxLength(maxLength);
    if (alignment != Qt::Alignment()) box->setAlignment(alignment);
    auto take = [this] { takeFilterControls(); };
    // The FieldBox hook and leaving the box both take all filter controls at once.
    FieldBox::attach(this, box, kind, take);
    connect(box, &QLineEdit::editingFinished, this, take);
    filterBoxes_.push_back(box);
    return box;
}

bool WorkPanel::passesSearch(const QString& fieldText, const QString& searchValue) {
    QString v = searchValue.trimmed();
    // A blank or all-space search matches every row.
    if (v.isEmpty()) return true;
    // Only "%" and "_" are wildcards of a search text; any other character
    // (a "[", "#", "*" or "?" in a name) stands for itself.
    QString literal;
    for (QChar c : v) {
        if (c == u'[' || c == u'#' || c == u'*' || c == u'?') literal += u'[' + QString(c) + u']';
        else literal += c;
    }
    QString text = fieldText;
    while (text.endsWith(u' ')) text.chop(1);
    // The field's trailing blanks are dropped and a % is put in front of the escaped search text.
    // For example, searching "a#" on the field "xa#  " tests "xa#" against "%a[#]".
    return likeMatch(text, zq_stdfu_mod::LikePattern(QStringLiteral("%") + literal));
}

bool WorkPanel::readSearchBox(SearchBox& s) {
    QString text = s.box->text();
    while (text.endsWith(u' ')) text.chop(1);
    if (s.kind == BoxKind::Upper) text = text.toUpper();
    // Reports whether the trimmed and possibly capitalised text differs from the variable. The box
    // is rewritten only when trimming or capitals changed its text.
    bool changed = text != *s.variable;
    *s.variable = text;
    if (s.box->text() != text) s.box->setText(text);
    return changed;
}

bool WorkPanel::openListed(TableRecordset& rs, const QString& table, const QString& index) {
    try {
        // An Error from opening the table or from setting the index is reported, makes the form
        // request exit, and returns false.
        rs = app().db.openTable(table, OpenMode::ReadOnly);
        rs.setIndex(index);
        return true;
    } catch (const Error& e) {
        ZQ_LOCFU_MOD::HandleError(e);
        requestExit();
        return false;
    }
}

void WorkPanel::readCurrentRow(int g) {
    // finishLoad runs on every grid first, so the row count is final. A missing or out-of-range
    // current row clears the row variables instead.
    waitForLoad();
    Grid& gr = grid(g);
    QModelIndex cur = gr.view->currentIndex();
    if (cur.isValid() && cur.row() < gr.model->rowCount()) readGridRow(g, cur.row());
    else clearRowVariables();
}

void WorkPanel::takeSearchBoxes() {
    for (auto& s : searchBoxes_)
        if (readSearchBox(s)) markFilterChanged();
}

void WorkPanel::formLoad() {
    for (size_t i = 0; i < grids_.size(); ++i) {
        Grid& g = *grids_[i];
        // The view gets its model only when create succeeds.
        if (g.model->create()) g.view->setModel(g.model);
        int index = static_cast<int>(i);
        connect(g.view->selectionModel(), &QItemSelectionModel::currentChanged, this,
                [this, index](const QModelIndex&, const QModelIndex&) { gridRowChanged(index); });
    }
}

void WorkPanel::startStep() {
    // Recordsets are opened and values computed before the start event. A start event that
    // requests exit stops before any load.
    for (auto& s : searchBoxes_) s.box->setEnabled(true);
    openRecordsets();
    computeValues();
    startEvent();
    if (exitRequested()) return;
    // firstLoad_ makes refresh load even when no search or filter changed.
    firstLoad_ = true;
    refresh();
    display();
}

SliceLimits& WorkPanel::defaultSlices() {
    // One SliceLimits is shared by every unpaged grid of every WorkPanel. It is built on first use
    // with slicing enabled and its other members as default-constructed.
    static SliceLimits slices = [] {
        SliceLimits s;
        s.enabled = true;
        return s;
    }();
    return slices;
}

bool WorkPanel::isLoading() const {
    for (const auto& g : grids_)
        if (g->model->isLoading()) return true;
    return false;
}

void WorkPanel::waitForLoad() {
    for (auto& g : grids_) g->model->finishLoad();
}

void WorkPanel::formUnload() {
    for (auto& g : grids_) g->model->stopLoad();  // the walk's recordsets close next
    closeRecordsets();
    for (auto& g : grids_) {
        // Each view drops its model before the model itself is dropped.
        if (g->view) g->view->setModel(nullptr);
        g->model->drop();
    }
}

void WorkPanel::reload() {
    explicitReload_ = true;
    refresh();
}

void WorkPanel::refresh() {
    // A refresh started from an event run inside this one returns at once.
    if (refreshing_) return;
    refreshing_ = true;
    callForm([this] {
        // The search box being typed in counts as it stands.
        for (auto& s : searchBoxes_)
            if (s.box->hasFocus() && readSearchBox(s)) filterChanged_ = explicitReload_ = true;
        if (takeFilters()) filterChanged_ = explicitReload_ = true;
        if (firstLoad_ || explicitReload_ || filterChanged_) {
            // The flags are cleared before loading, so a change made by the events below asks for
            // another load on the next refresh.
            firstLoad_ = explicitReload_ = filterChanged_ = false;
            // loads_ is post-incremented, so the first load skips this step; startStep has just
            // computed the values for it.
            if (loads_++ > 0) computeValues();
            beforeLoad();
            if (!exitRequested()) {
                showBusyPointer();
                for (int i = 0; i < gridCount(); ++i) {
                    Grid& g = grid(i);
                    g.model->loadFirstPage();
                    g.lastHandled = Value();
                    g.lastHandledRow = -1;
                }
                restoreNormalPointer();
                clearRowVariables();
                display();
                for (int i = 0; i < gridCount(); ++i) {
                    Grid& g = grid(i);
                    // A load in slices whose first slice found no row starts
                    // on the first row that a later slice brings.
                    g.firstRowPending = g.model->rowCount() == 0 && g.model->isLoading();
                    startOnFirstRow(i);
                }
            }
        }
        return 0;
    });
    refreshing_ = false;
    restoreNormalPointer();
}

void WorkPanel::startOnFirstRow(int i) {
    Grid& g = grid(i);
    if (g.model->rowCount() > 0) {
        QModelIndex first = g.model->index(0, 0);
        // The whole first row is selected while refreshing_ is normally set, so gridRowChanged
        // ignores the change and the row is read here.
        g.view->selectionModel()->setCurrentIndex(first, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        readGridRow(i, 0);
    }
    display();
    // rowSelected runs even for an empty grid. The bookmark and row stored after it let
    // gridRowChanged skip the same row when it becomes current again.
    rowSelected(i);
    g.lastHandled = g.model->rowCount() > 0 ? g.model->bookmark(0) : Value();
    g.lastHandledRow = g.model->rowCount() > 0 ? 0 : -1;
}

void WorkPanel::slicedRowsCame(int i) {
    Grid& g = grid(i);
    // Acts once per load, on the first slice that brings rows, and never while a refresh is
    // running.
    if (!g.firstRowPending || refreshing_ || !isLoaded() || g.model->rowCount() == 0) return;
    g.firstRowPending = false;
    // A row the user made current meanwhile stays.
    if (g.view->currentIndex().isValid()) return;
    refreshing_ = true;  // the row change is this step's, not the user's
    callForm([&] {
        startOnFirstRow(i);
        return 0;
    });
    refreshing_ = false;
}

void WorkPanel::gridRowChanged(int gi) {
    // Row changes during start or a refresh are ignored, since those steps call rowSelected
    // themselves.
    if (exitRequested() || isStarting() || refreshing_) return;
    Grid& g = grid(gi);
    QModelIndex cur = g.view->currentIndex();
    if (!cur.isValid()) return;
    readGridRow(gi, cur.row());
    display();
    Value bm = g.model->bookmark(cur.row());
    // Reading and display happen on every current change, including a move between columns of one
    // row. rowSelected runs only when ZQ_GRIDS::ValueChanged reports it for the new and the last
    // handled bookmark and row.
    if (ZQ_GRIDS::ValueChanged(bm, g.lastHandled, cur.row(), g.lastHandledRow, 0)) {
        g.lastHandled = bm;
        g.lastHandledRow = cur.row();
        rowSelected(gi);
    }
}

void WorkPanel::gridFocused(int gi) {
    if (inFieldDialog()) return;
    // Focusing a grid refreshes first, so changed searches and filters take effect before the row
    // is read.
    refresh();
    Grid& g = grid(gi);
    if (g.model->rowCount() == 0) return;
    QModelIndex cur = g.view->currentIndex();
    if (!cur.isValid()) {
        // With no current cell, the focus lands on row 0 in the first editable column, or in
        // column 0 when GridFirstEditCol is negative. The currentChanged handler then reads that
        // row.
        int col = std::max(0, static_cast<int>(ZQ_AXFUN::GridFirstEditCol(g.view)));
        g.view->setCurrentIndex(g.model->index(0, col));
        return;
    }
    readGridRow(gi, cur.row());
}

bool WorkPanel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn)
        for (QLineEdit* b : filterBoxes_)
            if (watched == b) QTimer::singleShot(0, b, [b] { b->selectAll(); });
    if (event->type() == QEvent::FocusIn && isLoaded() && !isStarting())
        for (int i = 0; i < gridCount(); ++i)
            if (watched == grid(i).view) gridFocused(i);
    return ZqForm::eventFilter(watched, event);
}

void WorkPanel::callAndReload(const std::function<void()>& call) {
    // The call runs inside callForm, and a reload follows every time, whatever the call did.
    callForm([&] {
        call();
        return 0;
    });
    reload();
}

void WorkPanel::ZQMoveMnu(int16_t code) {
    // Code 4 reloads and code 7 acts as Enter; any other code does nothing.
    if (code == 4) reload();
    else if (code == 7) Zq_Enter_exec();
}

void WorkPanel::Zq_Enter_exec() {
    // Without the first event, Enter only refreshes, which loads the grids only when a search or
    // filter changed or a reload was asked for.
    if (enterRunsFirstEvent()) firstEvent();
    else refresh();
}

bool WorkPanel::showHelp() {
    QWidget* focus = QApplication::focusWidget();
    for (auto& g : grids_) {
        if (focus != g->view || g->helpTopic.isEmpty()) continue;
        int column = g->view->currentIndex().column();
        // Only the first grid whose view has the focus and which has a help topic decides. A
        // column not in helpColumns returns false, so F1 is not taken.
        if (!g->helpColumns.contains(column)) return false;
        ui().showHelp(QStringLiteral("APPHLP.CHM"), g->helpTopic);
        return true;
    }
    return false;
}

bool WorkPanel::formKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    if (key == Qt::Key_Escape) {
        requestExit();
        return true;
    }
    if (key == Qt::Key_F5) {
        reload();
        return true;
    }
    if (key == Qt::Key_F1) return showHelp();
    // Shift with Enter is left to the control rather than running the Enter action.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !(modifiers & Qt::ShiftModifier)) {
        // (In a search box or a grid the focus then moves on, as Tab does.)
        Zq_Enter_exec();
        return true;
    }
    return false;
}

bool WorkPanel::enterMovesOn(QObject* control) const {
    for (const auto& g : grids_)
        if (control == g->view) return g->view->currentIndex().isValid();
    return ZqForm::enterMovesOn(control);
}

}  // namespace zq
