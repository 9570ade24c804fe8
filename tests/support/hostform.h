#pragma once
// A form that stays open while a test runs, as the main menu form does: the
// forms under test open over it. Each name is a form type of its own.

#include "runtime/forms/zqform.h"

#include <QString>
#include <algorithm>
#include <cstddef>

namespace zqtest {

template <std::size_t N>
struct HostName {
    char text[N];
    constexpr HostName(const char (&s)[N]) { std::copy_n(s, N, text); }
};

template <HostName Name = "WHOST">
class HostForm : public zq::ZqForm {
public:
    HostForm() : ZqForm(QString::fromLatin1(Name.text), 2000, 1000) {}
    bool waits() const override { return false; }
};

// Opens the host form (it does not wait).
template <HostName Name = "WHOST">
void openHost() {
    zq::FormSlot<HostForm<Name>>::open();
}

}  // namespace zqtest
