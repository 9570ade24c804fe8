#pragma once
// What the entry forms of retentions, perceptions and bank collections
// share: the agent shown beside a code, the tests of a withholding's date
// against the agent's validity, the taxpayer's start and the declaration's
// month, the current year, and the look of their labels and boxes.

#include "runtime/core/currency.h"
#include "runtime/core/serialdate.h"

#include <QRect>
#include <QString>
#include <cstdint>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace zq { class TableRecordset; }

namespace withholdings {

// An agent of AGENTES as the forms show it; all empty when missing.
struct AgentRow {
    bool found = false;
    zq::Currency cuit;
    QString name;  // trailing blanks cut
    zq::Date start, end;
};
// Seeks the code ("=") on `agents` (opened on IAGENTES).
AgentRow findAgent(zq::TableRecordset& agents, const QString& code);

// The year of today's date, four digits.
int16_t currentYear();

// Whether a date lies before the agent's start or after its end (each only
// when both dates are set).
bool beforeAgentStart(const zq::Date& date, const AgentRow& agent);
bool afterAgentEnd(const zq::Date& date, const AgentRow& agent);
// Whether a date lies before the taxpayer's start (never without a start).
bool beforeTaxpayerStart(const zq::Date& date, const zq::Date& start);
// Whether a date is set and lies after the declaration's month.
bool afterDeclarationMonth(const zq::Date& date, int16_t year, int16_t month);

// Labels in bold, boxes in "Courier New" 9 (numbers right-aligned), the
// search button and the framed heading of a group of boxes; in twips.
QLabel* fieldLabel(QWidget* parent, const char* name, const QString& text, const QRect& twips);
QLineEdit* entryBox(QWidget* parent, const char* name, const QRect& twips, int length, bool number);
QPushButton* searchButton(QWidget* parent, const QRect& twips);
QGroupBox* boxGroup(QWidget* parent, const char* name, const QString& title, const QRect& twips);

}  // namespace withholdings
