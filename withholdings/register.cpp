#include "withholdings/register.h"

#include "runtime/forms/registry.h"
#include "withholdings/tibdjbanca.h"
#include "withholdings/tibdjpercep.h"
#include "withholdings/tibdjreten.h"
#include "withholdings/wbancos.h"
#include "withholdings/wpercepciones.h"
#include "withholdings/wretenciones.h"
#include "withholdings/wzq00z1.h"

namespace withholdings {

namespace {

void registerPrompts() {
    // Taxpayer, CBU, mode.
    zq::registerForm(QStringLiteral("WBANCOS"), [](std::vector<zq::Value>& a) {
        if (a.size() < 3) a.resize(3);
        zq::Currency cuit = a[0].toCurrency();
        QString cbu = a[1].toText();
        int16_t mode = a[2].toInteger();
        int16_t r = WBANCOS::ZQObjDsp(cuit, cbu, mode);
        a = {cuit, cbu, mode};
        return r;
    });
    // Taxpayer, CBU.
    zq::registerForm(QStringLiteral("WZQ00Z1"), [](std::vector<zq::Value>& a) {
        if (a.size() < 2) a.resize(2);
        zq::Currency cuit = a[0].toCurrency();
        QString cbu = a[1].toText();
        int16_t r = WZQ00Z1::ZQObjDsp(cuit, cbu);
        a = {cuit, cbu};
        return r;
    });
}

void registerQuickEntries() {
    // Taxpayer, year, month, sequence, leave flag, number, due date.
    zq::registerForm(QStringLiteral("WRETENCIONES"), [](std::vector<zq::Value>& a) {
        if (a.size() < 7) a.resize(7);
        zq::Currency cuit = a[0].toCurrency();
        int16_t year = a[1].toInteger(), month = a[2].toInteger(), sequence = a[3].toInteger();
        int16_t leave = a[4].toInteger(), number = a[5].toInteger();
        zq::Date due = a[6].toDate();
        int16_t r = WRETENCIONES::ZQObjDsp(cuit, year, month, sequence, leave, number, due);
        a = {cuit, year, month, sequence, leave, number, due};
        return r;
    });
    // The same, and the taxpayer's situation.
    zq::registerForm(QStringLiteral("WPERCEPCIONES"), [](std::vector<zq::Value>& a) {
        if (a.size() < 8) a.resize(8);
        zq::Currency cuit = a[0].toCurrency();
        int16_t year = a[1].toInteger(), month = a[2].toInteger(), sequence = a[3].toInteger();
        int16_t leave = a[4].toInteger(), number = a[5].toInteger(), situation = a[7].toInteger();
        zq::Date due = a[6].toDate();
        int16_t r = WPERCEPCIONES::ZQObjDsp(cuit, year, month, sequence, leave, number, due, situation);
        a = {cuit, year, month, sequence, leave, number, due, situation};
        return r;
    });
}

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
    registerPrompts();
    registerQuickEntries();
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
