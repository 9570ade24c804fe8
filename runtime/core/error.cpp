/*
 * Builds the exception whose message reads "number: text", keeping both.
 */
#include "runtime/core/error.h"

namespace zq {

Error::Error(int number, const QString& text)
    : std::runtime_error(QString("%1: %2").arg(number).arg(text).toStdString()),
      number_(number), text_(text) {}

}  // namespace zq
