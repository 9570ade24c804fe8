/*
 * Removes U+0020 spaces only, and returns the same text when there is nothing to trim.
 */
#include "runtime/text/trim.h"

namespace zq {

QString trimRight(const QString& text) {
    qsizetype n = text.size();
    while (n > 0 && text[n - 1] == u' ') --n;
    return n == text.size() ? text : text.left(n);
}

QString trimBlanks(const QString& text) {
    qsizetype b = 0;
    while (b < text.size() && text[b] == u' ') ++b;
    return trimRight(text.mid(b));
}

}  // namespace zq
