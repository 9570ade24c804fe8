#pragma once
// The number of the error an action raises (0 when it raises none).

#include "runtime/core/error.h"

#include <functional>

namespace zqtest {

inline int errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const zq::Error& e) {
        return e.number();
    }
    return 0;
}

}  // namespace zqtest
