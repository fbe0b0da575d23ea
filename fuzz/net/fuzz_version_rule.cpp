// Two version names as a server or a settings file might give them, through
// the version rule: the first byte says where the first name ends.
#include <algorithm>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "services/VersionNumber.h"

namespace {

void check(bool ok) {
    if (!ok)
        std::abort();
}

void checkReading(std::string_view text) {
    const hr::VersionNumber::Reading reading = hr::VersionNumber::read(text);
    const auto& parts = reading.number.parts();
    // Every dot starts a part; a part that is left out is a failed one.
    const auto pieces = static_cast<std::size_t>(std::count(text.begin(), text.end(), '.')) + 1;
    check(reading.parsingFailed ? parts.size() < pieces : parts.size() == pieces);
    for (const auto& part : parts) {
        check(part.digits.empty() || part.digits.front() != '0');
        check(!(part.negative && part.digits.empty()));
        check(part.digits.size() <= text.size());
    }
    // What the log shows reads back as the same version, and cleanly.
    const std::string shown = reading.number.text();
    check(shown.size() <= text.size() + 1);
    check(shown.find_first_not_of("0123456789.-") == std::string::npos);
    const hr::VersionNumber::Reading again = hr::VersionNumber::read(shown);
    check(!again.parsingFailed);
    check(again.number == reading.number);
    check(again.number.text() == shown);
}

// Part values that fit a machine integer, compared the plain way.
bool fitsMachineIntegers(const hr::VersionNumber& v) {
    return std::all_of(v.parts().begin(), v.parts().end(),
                       [](const auto& p) { return p.digits.size() <= 18; });
}
std::int64_t valueAt(const hr::VersionNumber& v, std::size_t i) {
    if (i >= v.parts().size())
        return 0;
    const auto& p = v.parts()[i];
    const std::int64_t magnitude = p.digits.empty() ? 0 : std::stoll(p.digits);
    return p.negative ? -magnitude : magnitude;
}
std::strong_ordering reference(const hr::VersionNumber& a, const hr::VersionNumber& b) {
    const std::size_t n = std::max(a.parts().size(), b.parts().size());
    for (std::size_t i = 0; i < n; ++i)
        if (const auto c = valueAt(a, i) <=> valueAt(b, i); c != 0)
            return c;
    return std::strong_ordering::equal;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::size_t split = std::min<std::size_t>(data[0], rest.size());
    const std::string_view first = rest.substr(0, split);
    const std::string_view second = rest.substr(split);
    checkReading(first);
    checkReading(second);

    const hr::VersionNumber a = hr::VersionNumber::read(first).number;
    const hr::VersionNumber b = hr::VersionNumber::read(second).number;
    const std::strong_ordering ab = a <=> b;
    check((b <=> a) == (0 <=> ab));
    check((a <=> a) == 0);
    check((a == b) == (ab == 0));
    if (fitsMachineIntegers(a) && fitsMachineIntegers(b))
        check(ab == reference(a, b));
    return 0;
}
