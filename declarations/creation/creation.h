#pragma once
// Creation of a monthly declaration: the master row (IBDJMAE, marked "X"
// as made by the system) and one line (IBDJACT) per activity of the
// taxpayer active in the month, whose code is in the nomenclature and that
// is not an activity marked "A" before 2009, with the rate of the year. A
// rectifying sequence S (above 0) also takes the amounts of sequence S-1
// and then opens the new-sequence panel "WNUESEC" on S-1.
//
// A creation is one transaction: master, lines and the copy of S-1 are
// written together or not at all (a line that exists already is skipped);
// a failure is reported once through the error handler. A period whose
// month is not 1-12 or whose year has not four digits is refused silently.
// The taxpayer is held before the transaction (holdTaxpayer): one deleted
// meanwhile gets no declaration, and the error handler says why.

#include "runtime/core/currency.h"
#include "runtime/core/serialdate.h"

#include <QString>
#include <cstdint>

namespace declarations::creation {

// Whether a year and month name a declaration period.
bool isDeclarationPeriod(int year, int month);
// The period number year x 100 + month of a date; 10000 for the empty date.
int32_t periodOfDate(const zq::Date& date);
// Whether an activity with these start and end dates counts for the month:
// the month lies between the start's month and the end's month (999912
// without end), days not compared.
bool activeInMonth(const zq::Date& start, const zq::Date& end, int year, int month);
// Whether the nomenclature mark (right-trimmed, exact case) is "A".
bool isMarkA(const QString& mark);

// A nomenclature code's rate for a declared year (its rate up to 2012, the
// 2009 and 2010 rates for codes marked "A", ActAlic12 from 2013, ActAlic17
// from 2017; a rate without value is 0).
struct YearRate {
    bool exists = false;  // the code is in ACTIVIDADES
    QString mark;         // ActMarca as stored
    zq::Currency rate;
    // Whether an activity of this code gets a line in the year.
    bool qualifies(int year) const { return exists && !(isMarkA(mark) && year < 2009); }
};

// The creation of PPRC02_MOD::Execute; without `openPanel` a rectifying
// sequence is created and takes the amounts of the previous one, and the
// caller runs what the new-sequence panel would (the data builders).
bool createDeclaration(zq::Currency& IbCuit, int16_t& DJMAno, int16_t& DJMMes, int16_t& DJMSec, QString& Flag,
                       bool openPanel);

// The work of PAGREGAPERYSEC_MOD::Execute for a caller that holds the
// taxpayer and reports errors itself: in one transaction (nested in the
// caller's when one is open) the period's sequence 0 and its lines are
// added; false, nothing written, when the period has a declaration
// already. Errors are raised, nothing shown.
bool addPeriod(const zq::Currency& cuit, int16_t year, int16_t month);

}  // namespace declarations::creation

namespace PPRC16_MOD {
// Flag := "N" when activity IbActivNro of the taxpayer is active in the
// month, "S" when it is not; unchanged when the taxpayer has no such activity.
void Execute(zq::Currency& IbCuit, int16_t& IbActivNro, int16_t& DJMAno, int16_t& DJMMes, QString& Flag);
}  // namespace PPRC16_MOD

namespace PPRC28_MOD {
// IbRazon := the taxpayer's name; unchanged when the CUIT has no IBMAE row.
void Execute(zq::Currency& IbCuit, QString& IbRazon);
}  // namespace PPRC28_MOD

namespace PPRC02_MOD {
// Creates the declaration. Flag becomes "" at once, and " S" (after the
// notice "Cuidado ... existe la Secuencia. Se Cancela el Proceso") when it
// exists already. Returns whether the declaration was created.
bool Execute(zq::Currency& IbCuit, int16_t& DJMAno, int16_t& DJMMes, int16_t& DJMSec, QString& Flag);
// The lines of a new declaration; raises zq::Error on a failure other than
// a duplicate line. Runs inside the creation's transaction.
void BuildLines(const zq::Currency& IbCuit, int16_t DJMAno, int16_t DJMMes, int16_t DJMSec);
// The rate of a nomenclature code for the declared year.
declarations::creation::YearRate RateForYear(int32_t ActCod, int16_t DJMAno);
}  // namespace PPRC02_MOD

namespace PPRC29_MOD {
// For DJMSec above 0: the exempt amount, taxable base, determined tax and
// balance of master DJMSec-1 (0 without it) into master DJMSec, and base,
// rate, tax and units of each line of DJMSec-1 into the line of DJMSec with
// the same key. Locks first, then one transaction; false when a write failed
// (reported once).
bool Execute(zq::Currency& IbCuit, int16_t& DJMAno, int16_t& DJMMes, int16_t& DJMSec);
}  // namespace PPRC29_MOD

namespace PAGREGAPERYSEC_MOD {
// Creates sequence 0 of the period (DJMTotal 0) with its lines when the
// period has no declaration under any sequence; the test runs inside the
// write transaction. Nothing is shown. Returns whether it created it.
bool Execute(zq::Currency& IbCuit, int16_t& DJMAno, int16_t& DJMMes);
}  // namespace PAGREGAPERYSEC_MOD
