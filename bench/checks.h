#pragma once
// The checks of a benchmark's work: when the program did not do what it was
// asked, or the program and its reference did different work (different
// counts), the figures compare nothing and the benchmark fails, with a line
// on standard error that says which check failed.

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace bench {

// Exit status of a benchmark whose check failed.
constexpr int kCheckFailed = 3;

[[noreturn]] inline void checkFailed(const char* format, ...) {
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    std::fflush(stdout);
    std::fprintf(stderr, "CHECK FAILED: %s\n", text);
    std::exit(kCheckFailed);
}

// The program's count against the reference's: equal, or the benchmark fails.
inline void sameCount(const char* what, long long program, long long reference) {
    if (program != reference) checkFailed("%s: the program has %lld, the reference %lld", what, program, reference);
}

}  // namespace bench
