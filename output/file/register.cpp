#include "output/file/register.h"

#include "output/file/wdjform16.h"
#include "runtime/forms/registry.h"

namespace output::file {

void registerForms() {
    zq::registerForm(QStringLiteral("WDJFORM16"), [](std::vector<zq::Value>& a) {
        a.resize(2);
        QString title = a[0].toText(), folder = a[1].toText();
        int16_t r = WDJFORM16::ZQObjDsp(title, folder);
        a[0] = zq::Value(title);
        a[1] = zq::Value(folder);
        return r;
    });
}

}  // namespace output::file
