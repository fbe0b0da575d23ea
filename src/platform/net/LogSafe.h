// Server answers end up in the log (the house-ad widget logs whole bodies).
// logSafe() makes such text one bounded line: control bytes, NULs, broken
// UTF-8 and C1 controls are shown as escapes so an answer can neither forge log
// lines nor drive a terminal, and long text is cut at a character boundary.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace hr {

inline constexpr std::size_t kLogSafeMaxBytes = 200;

// At most `maxBytes` bytes of the input are shown (escapes may lengthen the
// output); a cut is marked with "..." and the input's full size.
std::string logSafe(std::string_view text, std::size_t maxBytes = kLogSafeMaxBytes);

}  // namespace hr
