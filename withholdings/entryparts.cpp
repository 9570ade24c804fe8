/*
 * Shared helpers for the withholding entry forms. findAgent reads one agent row into an AgentRow.
 * The date tests compare a withholding's date with that row, with the taxpayer's start and with
 * the declaration's month. The remaining functions create bold labels, fixed-width boxes, the
 * search button and group frames, all placed in twips.
 */
#include "withholdings/entryparts.h"

#include "runtime/forms/panelparts.h"
#include "runtime/db/database.h"
#include "runtime/forms/appcontext.h"
#include "runtime/ui/uiservices.h"
#include "withholdings/procedures.h"

#include <QDateTime>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace withholdings {

// Seeks on the recordset's current index. When nothing matches, the AgentRow keeps its defaults
// (found false, everything empty). The database is set idle whether or not the seek found a row.
AgentRow findAgent(zq::TableRecordset& agents, const QString& code) {
    AgentRow a;
    if (agents.seek(zq::Seek::Eq, {zq::Value(code)})) {
        a.found = true;
        a.cuit = agents.currency("AGCuit");
        a.name = trimTrailing(agents.text("AGNombre"));
        a.start = agents.date("AGFecIni");
        a.end = agents.date("AGFecFin");
    }
    zq::app().db.idle();
    return a;
}

int16_t currentYear() { return static_cast<int16_t>(zq::ui().now().date().year()); }

// An empty date, or an agent without a start, never counts as outside the agent's validity.
bool beforeAgentStart(const zq::Date& date, const AgentRow& agent) {
    return !date.isEmpty() && !agent.start.isEmpty() && date < agent.start;
}

bool afterAgentEnd(const zq::Date& date, const AgentRow& agent) {
    return !date.isEmpty() && !agent.end.isEmpty() && date > agent.end;
}

// Only the start is checked for emptiness; without a start the result is always false.
bool beforeTaxpayerStart(const zq::Date& date, const zq::Date& start) { return !start.isEmpty() && date < start; }

// Compares the year first, then the month. For year 2024 and month 2, the date 2024-03-05 gives
// true, while 2023-12-31 and 2024-02-29 give false.
bool afterDeclarationMonth(const zq::Date& date, int16_t year, int16_t month) {
    if (date.isEmpty()) return false;
    const int y = date.year(), m = date.month();
    return y > year || (y == year && m > month);
}

QLabel* fieldLabel(QWidget* parent, const char* name, const QString& text, const QRect& twips) {
    QLabel* l = zq::addLabel(parent, name, text, twips);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    l->setAttribute(Qt::WA_TranslucentBackground);
    return l;
}

// Number boxes are right-aligned and vertically centred; text boxes keep the default alignment.
QLineEdit* entryBox(QWidget* parent, const char* name, const QRect& twips, int length, bool number) {
    QLineEdit* b = zq::addBox(parent, name, twips, number ? Qt::AlignRight | Qt::AlignVCenter : Qt::Alignment(),
                                     length);
    b->setFont(QFont(QStringLiteral("Courier New"), 9));
    return b;
}

// NoFocus keeps the button out of the tab order and leaves focus in the code box when it is
// clicked.
QPushButton* searchButton(QWidget* parent, const QRect& twips) {
    QPushButton* b = zq::addButton(parent, "Consulta01", twips, QStringLiteral("Busqueda de Agente"));
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// The twips rectangle is converted to pixels with pixelRect before it is applied.
QGroupBox* boxGroup(QWidget* parent, const char* name, const QString& title, const QRect& twips) {
    auto* g = new QGroupBox(title, parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setGeometry(zq::pixelRect(twips));
    QFont f = g->font();
    f.setBold(true);
    g->setFont(f);
    return g;
}

}  // namespace withholdings
