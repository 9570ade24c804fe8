#pragma once
// Text of the transaction frame's boxes: a field's value shown with its
// picture, and the text of its box read back into its variable (numbers
// with their places, dates with their picture, lists and check boxes by
// their state).

#include "runtime/forms/transaction.h"

#include <QString>

class QWidget;

namespace zq::txtext {

// ">" and "@!" ask for capitals.
bool isUpperPicture(const QString& picture);
// Without trailing blanks.
QString rtrim(const QString& s);
// Decimal places of a number picture's first section ("######0.00" 2).
int pictureDecimals(const QString& picture);
// The text of a text box (line or multi-line), "" for other controls.
QString controlText(const QWidget* control);
void setControlText(QWidget* control, const QString& text);
// A variable shown with a picture: numbers and dates through the picture
// (dates "dd/mm/yyyy" without one), texts without trailing blanks.
QString format(const VarRef& var, const QString& picture, bool upper);

// Shows the field's variable in its control.
void show(TxField& f);
// Reads the control into the field's variable (and its date-error flag).
void read(TxField& f);

}  // namespace zq::txtext
