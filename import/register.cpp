/*
 * Registers three forms by name. Each entry unpacks the Value vector it gets into typed arguments,
 * calls the form's ZQObjDsp, writes the values back into the vector and returns the form's result.
 */
#include "import/register.h"

#include "import/loadpanel.h"
#include "import/werrores.h"
#include "import/wimportacion.h"
#include "runtime/forms/registry.h"

namespace withholdingimport {

void registerForms() {
    zq::registerForm(QStringLiteral("WCARGARETPERBAN"),
                     [](std::vector<zq::Value>&) { return WCARGARETPERBAN::ZQObjDsp(); });
    // The declaration's CUIT, the taxpayer's name, year, month and sequence, handed back.
    zq::registerForm(QStringLiteral("WIMPORTACION"), [](std::vector<zq::Value>& a) {
        // Example: a caller passing three values gets two default Values added for month and
        // sequence. Values past the fifth are dropped when the vector is rebuilt below.
        if (a.size() < 5) a.resize(5);
        zq::Currency cuit = a[0].toCurrency();
        QString name = a[1].toText();
        int16_t year = a[2].toInteger(), month = a[3].toInteger(), seq = a[4].toInteger();
        int16_t r = WIMPORTACION::ZQObjDsp(cuit, name, year, month, seq);
        a = {cuit, name, year, month, seq};
        return r;
    });
    // The taxpayer's CUIT, handed back.
    zq::registerForm(QStringLiteral("WERRORES"), [](std::vector<zq::Value>& a) {
        // An empty vector gets one default Value, so a[0] can always be read.
        if (a.empty()) a.resize(1);
        zq::Currency cuit = a[0].toCurrency();
        int16_t r = WERRORES::ZQObjDsp(cuit);
        a[0] = zq::Value(cuit);
        return r;
    });
}

}  // namespace withholdingimport
