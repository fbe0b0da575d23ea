// The few standard-library pieces that the web build's older libc++ lacks,
// behind one set of names, so the game's code reads the same on every
// platform. Where the library has the piece, the helper is the library's own
// (the native build behaves exactly as before); the fallbacks below are used
// only where it is missing, and give the same results for the game's inputs.
//
// Also here: whether this build may start threads. The web build runs on
// the browser's main thread alone (no SharedArrayBuffer, no special headers
// for the page), so the modules that keep a background worker do its job
// inline instead when kThreads is false.
#pragma once

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
#endif

#if __has_include(<bit>)
#include <bit>
#endif

namespace hr {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool kThreads = false;
#else
inline constexpr bool kThreads = true;
#endif

namespace coro {
#if __has_include(<coroutine>)
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
#else
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
#endif
}  // namespace coro

// The bits of a value as another type of the same size.
template <class To, class From>
To bitCast(const From& from) {
    static_assert(sizeof(To) == sizeof(From));
#if defined(__cpp_lib_bit_cast)
    return std::bit_cast<To>(from);
#else
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
#endif
}

namespace portable {

// The fallbacks, compiled everywhere so that the native tests can hold them
// to the library's own results.
inline bool parseFloatFallback(std::string_view text, float& out) {
    // from_chars takes no sign, no leading blanks and no hex prefix; strtof
    // would, so those are refused here before it sees them.
    if (text.empty() || text.size() > 256 || text[0] == '+' || std::strchr(" \t\n\r\f\v", text[0]))
        return false;
    std::string_view digits = text[0] == '-' ? text.substr(1) : text;
    if (digits.size() >= 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
        return false;
    char buffer[260];
    std::memcpy(buffer, text.data(), text.size());
    buffer[text.size()] = '\0';
    char* end = nullptr;
    errno = 0;
    const float value = std::strtof(buffer, &end);
    if (end != buffer + text.size() || errno == ERANGE)
        return false;
    out = value;
    return true;
}

inline char* formatFixedFallback(char* first, char* last, double value, int precision) {
    auto write = [&](int digits) -> char* {
        char text[400];  // room for the widest double in fixed notation
        const int n = std::snprintf(text, sizeof text, "%.*f", digits, value);
        if (n < 0 || n >= static_cast<int>(sizeof text) || n > last - first)
            return nullptr;
        std::memcpy(first, text, static_cast<std::size_t>(n));
        return first + n;
    };
    if (precision >= 0 || !std::isfinite(value))
        return write(precision < 0 ? 0 : precision);
    // The shortest fixed form that reads back as the same double.
    for (int digits = 0; digits < 40; ++digits) {
        char* end = write(digits);
        if (!end)
            return nullptr;
        if (std::strtod(std::string(first, end).c_str(), nullptr) == value)
            return end;
    }
    return write(40);
}

}  // namespace portable

// A float from the whole of `text` in the C locale's notation, as
// std::from_chars reads it; false (and `out` unchanged) when any of the text
// is not part of the number or the number is out of range.
inline bool parseFloat(std::string_view text, float& out) {
#if defined(__cpp_lib_to_chars)
    float value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc{} || ptr != end)
        return false;
    out = value;
    return true;
#else
    return portable::parseFloatFallback(text, out);
#endif
}

// `value` in fixed notation with `precision` digits after the point, or, with
// precision < 0, the fewest digits that read back as the same double (as
// std::to_chars writes it). Returns the end of what was written, or nullptr
// when it does not fit.
inline char* formatFixed(char* first, char* last, double value, int precision = -1) {
#if defined(__cpp_lib_to_chars)
    auto [ptr, ec] = precision < 0
                         ? std::to_chars(first, last, value, std::chars_format::fixed)
                         : std::to_chars(first, last, value, std::chars_format::fixed, precision);
    return ec == std::errc{} ? ptr : nullptr;
#else
    return portable::formatFixedFallback(first, last, value, precision);
#endif
}

}  // namespace hr
