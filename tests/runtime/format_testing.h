#pragma once

#include "tests/support/errors.h"
// Helpers of the number, picture and date tests.
//
// Runs a test under a locale that writes numbers with a decimal comma:
// Qt's default locale becomes Spanish (Argentina), and the C library's
// locale one with a comma when the machine has such a locale installed.
// The program's number text must not change with it.

#include "runtime/core/error.h"

#include <QLocale>
#include <clocale>
#include <functional>
#include <string>

namespace zqtest {

class CommaLocale {
public:
    CommaLocale() : previousQt_(QLocale()) {
        if (const char* current = std::setlocale(LC_ALL, nullptr)) previousC_ = current;
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
        for (const char* name : {"es_AR.UTF-8", "de_DE.UTF-8", "es_ES.UTF-8", "es_AR.utf8", "de_DE.utf8"})
            if (std::setlocale(LC_ALL, name)) break;
    }
    ~CommaLocale() {
        QLocale::setDefault(previousQt_);
        std::setlocale(LC_ALL, previousC_.c_str());
    }
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;

private:
    QLocale previousQt_;
    std::string previousC_ = "C";
};

// Runs `body` once under the locale the test started with and once under a
// decimal-comma locale; `where` names the run for failure messages.
template <typename F>
void underBothLocales(F body) {
    body("default locale");
    CommaLocale comma;
    body("comma locale");
}

}  // namespace zqtest
