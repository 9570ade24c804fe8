#pragma once
// The forms of a benchmark show the program's pictures (their backgrounds,
// the buttons' pictures), as in the program, where the configuration's
// GraphPath names their folder: loading them is part of every opening.

#include "runtime/core/paths.h"
#include "runtime/forms/appcontext.h"

#include <cstdio>
#include <cstdlib>

namespace bench {

inline void usePictures() {
    zq::app().graphPath = zq::withClosingSeparator(QStringLiteral(NORVEK_PICTURES_DIR));
    if (zq_stdfu_mod::FindPicture(QStringLiteral(".\\WIN.JPG")).isEmpty()) {
        std::fprintf(stderr, "the pictures are not drawn in %s (build the target \"pictures\")\n", NORVEK_PICTURES_DIR);
        std::exit(2);
    }
}

}  // namespace bench
