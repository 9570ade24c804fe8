#pragma once
// Blanks around the texts of files and tables. Blanks are spaces only, as
// the files and the tables use them.

#include <QString>

namespace zq {

// The text without its trailing blanks.
QString trimRight(const QString& text);
// The text without its leading and trailing blanks.
QString trimBlanks(const QString& text);

}  // namespace zq
