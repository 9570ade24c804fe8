#pragma once
// The program's version: the about box shows it and the declaration file's
// control code is computed with it.

namespace zq {

inline constexpr const char* kProgramVersion = "1.0.0";

}  // namespace zq
