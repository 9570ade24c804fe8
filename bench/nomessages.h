#pragma once
// A benchmark runs with nobody at the screen: a message the program shows
// (an error of the work measured) is printed and ends the benchmark with a
// failure instead of waiting for a person to answer it.

#include "runtime/ui/qtui.h"

#include <cstdio>
#include <cstdlib>

namespace bench {

class NoMessages : public zq::QtUi {
public:
    NoMessages() { previous_ = zq::setUi(this); }
    ~NoMessages() override { zq::setUi(previous_); }
    zq::MsgResult message(const zq::MessageRequest& request) override {
        std::fprintf(stderr, "the program showed a message, so the work measured failed: %s\n",
                     qPrintable(request.text));
        std::fflush(stderr);
        std::_Exit(2);
    }

private:
    zq::UiServices* previous_ = nullptr;
};

}  // namespace bench
