#include "withholdings/register.h"

#include "runtime/forms/registry.h"
#include "withholdings/tibdjbanca.h"
#include "withholdings/tibdjpercep.h"
#include "withholdings/tibdjreten.h"

namespace withholdings {

namespace {

// The mode, the declaration's key and the row's number; the number comes
// back as the declaration's next free number after a write.
template <typename Form>
void registerEntry(const char* name) {
    zq::registerForm(QString::fromLatin1(name), [](std::vector<zq::Value>& a) {
        if (a.size() < 6) a.resize(6);
        QString mode = a[0].toText();
        zq::Currency cuit = a[1].toCurrency();
        int16_t year = a[2].toInteger(), month = a[3].toInteger(), seq = a[4].toInteger(), nro = a[5].toInteger();
        int16_t r = Form::ZQObjDsp(mode, cuit, year, month, seq, nro);
        a[0] = mode;
        a[5] = nro;
        return r;
    });
}

}  // namespace

void registerForms() {
    registerEntry<TIBDJRETEN>("TIBDJRETEN");
    registerEntry<TIBDJBANCA>("TIBDJBANCA");
    // The same and the period's due date, handed back without its time.
    zq::registerForm(QStringLiteral("TIBDJPERCEP"), [](std::vector<zq::Value>& a) {
        if (a.size() < 7) a.resize(7);
        QString mode = a[0].toText();
        zq::Currency cuit = a[1].toCurrency();
        int16_t year = a[2].toInteger(), month = a[3].toInteger(), seq = a[4].toInteger(), nro = a[5].toInteger();
        zq::Date due = a[6].toDate();
        int16_t r = TIBDJPERCEP::ZQObjDsp(mode, cuit, year, month, seq, nro, due);
        a[0] = mode;
        a[5] = nro;
        a[6] = due;
        return r;
    });
}

}  // namespace withholdings
