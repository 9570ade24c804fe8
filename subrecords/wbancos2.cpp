/*
 * Builds and runs the bank list: one grid of agent code, group and name, fed page by page from
 * AGENTES in IAGENTES order, with a count box and a select button. The grid's four callbacks
 * (start, end, load row, next) walk the cursor that openRecordsets opens and closeRecordsets
 * closes. loadRow appends only the rows listed() accepts, and beforeLoad walks the whole cursor
 * first to count them. ZQObjDsp seeds result_ with the caller's code, and U11V1S2 replaces it with
 * the current line's code before closing.
 */
#include "subrecords/wbancos2.h"

#include "runtime/forms/panelparts.h"
#include "runtime/forms/appcontext.h"
#include "runtime/tempdb/tempdb.h"

#include <QHeaderView>
#include <algorithm>

using zq::Value;

namespace {

// Grid column positions, in the order the three gridColumn entries are passed to addGrid. formLoad
// and readGridRow index by them, so reordering the columns means reordering these too.
enum Column { ColAgente, ColGrupo, ColNombre };


// Removes trailing spaces only. "AR " then equals "AR", but " AR" does not.
QString rtrim(QString s) {
    while (s.endsWith(u' ')) s.chop(1);
    return s;
}

}  // namespace

WBANCOS2::WBANCOS2() : BankPrompt(QStringLiteral("WBANCOS2"), 7845, 4140) {
    using zq::gridColumn;
    addGrid(QStringLiteral("ctrS7gs"), {120, 570, 6870, 2940},
            {gridColumn("AGAgente", zq::fieldcode::Text, 10, QStringLiteral("Agente")),
             gridColumn("AGGrupo", zq::fieldcode::Text, 2, QStringLiteral("Grupo")),
             gridColumn("AGNombre", zq::fieldcode::Text, 44, QStringLiteral("Nombre Banco"))},
            true,
            {[this] {
                 // The start callback: no rows while rs_ is not open; otherwise it rewinds and
                 // reports whether any row exists.
                 if (!rs_.isOpen()) return false;
                 rs_.moveFirst();
                 return !rs_.eof();
             },
             [this] { return !rs_.isOpen() || rs_.eof(); }, [this] { return loadRow(); }, [this] { rs_.moveNext(); }});

    addCountAndButtons(QStringLiteral("edtZQVCantidad"), 3615, 7110, QStringLiteral("Seleccionar Banco"),
                       [this] { U11V1S2(); });
}

int16_t WBANCOS2::ZQObjDsp(QString& frAV6Agagent) {
    // The first callback gives passed_ and result_ the caller's code, so any close other than
    // U11V1S2 hands that same code back. The second copies result_ into the reference.
    return zq::FormSlot<WBANCOS2>::open(
        [&](WBANCOS2* f) { f->passed_ = f->result_ = frAV6Agagent; },
        [&](WBANCOS2* f) { frAV6Agagent = f->result_; });
}

void WBANCOS2::formLoad() {
    BankPrompt::formLoad();
    QHeaderView* h = grid().view->horizontalHeader();
    h->resizeSection(ColAgente, 65);
    h->resizeSection(ColGrupo, 45);
    h->resizeSection(ColNombre, 325);
}

void WBANCOS2::openRecordsets() { openListed(rs_, QStringLiteral("AGENTES"), QStringLiteral("IAGENTES")); }

void WBANCOS2::closeRecordsets() { rs_.close(); }

bool WBANCOS2::listed() {
    // A row is listed only for group "AR" once trailing blanks are cut, and only when its name
    // passes the search text.
    return rtrim(rs_.text("AGGrupo")) == u"AR" && passesSearch(rs_.text("AGNombre"), search_);
}

void WBANCOS2::beforeLoad() {
    // The count is of every matching bank, not only of the lines a page
    // has loaded; the walk ends where the page load starts again.
    int32_t n = 0;
    if (rs_.isOpen()) {
        for (rs_.moveFirst(); !rs_.eof(); rs_.moveNext())
            if (listed()) ++n;
        zq::app().db.idle();
    }
    // Clamped to the int16_t range that count_ and banksFound() report. For example, 40000 matches
    // show as 32767.
    count_ = static_cast<int16_t>(std::min<int32_t>(n, INT16_MAX));
    display();
}

bool WBANCOS2::loadRow() {
    // Rows of other groups, or whose name lacks the search text, are not appended.
    if (!listed()) return false;
    grid().model->subfile().append(
        {Value(rs_.text("AGAgente")), Value(rs_.text("AGGrupo")), Value(rs_.text("AGNombre"))});
    return true;
}

void WBANCOS2::clearRowVariables() {
    rowAgente_.clear();
    rowGrupo_.clear();
    rowNombre_.clear();
}

void WBANCOS2::readGridRow(int, int row) {
    zq::SubfileModel* m = grid().model;
    rowAgente_ = m->cellValue(row, ColAgente).toText();
    rowGrupo_ = m->cellValue(row, ColGrupo).toText();
    rowNombre_ = m->cellValue(row, ColNombre).toText();
}

void WBANCOS2::U11V1S2() {
    takeFilterControls();
    readCurrentRow();
    // Trailing blanks are dropped and the code is upper-cased, so "ab12  " becomes "AB12".
    // ZQObjDsp copies this to the caller once the form exits.
    result_ = rtrim(rowAgente_).toUpper();
    requestExit();
}
