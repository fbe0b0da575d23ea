/*
 * Turns dotted text into signed digit strings and orders them without converting to integers.
 * read() cuts the text at the dots and hands each piece to readPart(), which brings it to one
 * normal form: no blanks, no plus sign, no leading zeros, no negative zero. The comparison relies
 * on that form, since compareMagnitude() takes a longer string for a larger number.
 */
#include "services/VersionNumber.h"

#include <algorithm>
#include <optional>

namespace hr {

namespace {

// The blanks a version part may carry around it: tab, line breaks, vertical
// tab, form feed and space (a service answer often ends in a line break).
bool isBlank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

// For example " -007 " is trimmed to "-007" and becomes negative with digits "7". A lone sign
// fails, and so does "- 7", because blanks are trimmed only before the sign is taken off.
std::optional<VersionNumber::Part> readPart(std::string_view raw) {
    std::string_view s = trimmed(raw);
    VersionNumber::Part part;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        part.negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s.empty())
        return std::nullopt;
    for (char c : s)
        if (!isDigit(c))
            return std::nullopt;
    while (!s.empty() && s.front() == '0') s.remove_prefix(1);
    part.digits = std::string(s);
    if (part.digits.empty())
        part.negative = false;  // -0 is 0
    return part;
}

// Magnitudes as digit strings without leading zeros: the longer is larger.
std::strong_ordering compareMagnitude(const std::string& a, const std::string& b) {
    if (a.size() != b.size())
        return a.size() <=> b.size();
    // With equal lengths, character order is numeric order: "19" sorts before "21".
    const int c = a.compare(b);
    return c < 0 ? std::strong_ordering::less
                 : (c > 0 ? std::strong_ordering::greater : std::strong_ordering::equal);
}

std::strong_ordering comparePart(const VersionNumber::Part& a, const VersionNumber::Part& b) {
    if (a.negative != b.negative)
        return a.negative ? std::strong_ordering::less : std::strong_ordering::greater;
    const std::strong_ordering magnitude = compareMagnitude(a.digits, b.digits);
    // Between two negatives the larger magnitude is the smaller number, so the result is reversed:
    // -3 comes before -2.
    return a.negative ? 0 <=> magnitude : magnitude;
}

}  // namespace

VersionNumber::Reading VersionNumber::read(std::string_view text) {
    Reading reading;
    for (;;) {
        const std::size_t dot = text.find('.');
        // Without a dot left, substr() takes the whole rest. Empty text is therefore one empty
        // part and fails, and "1..2" yields 1 and 2 with the failure flag set.
        if (auto part = readPart(text.substr(0, dot))) {
            reading.number.parts_.push_back(std::move(*part));
        } else {
            reading.parsingFailed = true;
        }
        if (dot == std::string_view::npos)
            break;
        text.remove_prefix(dot + 1);
    }
    return reading;
}

std::string VersionNumber::text() const {
    if (parts_.empty())
        return "0";
    std::string out;
    for (const Part& p : parts_) {
        if (!out.empty())
            out += '.';
        if (p.negative)
            out += '-';
        out += p.digits.empty() ? std::string("0") : p.digits;
    }
    return out;
}

std::strong_ordering operator<=>(const VersionNumber& a, const VersionNumber& b) {
    const VersionNumber::Part zero;
    const std::size_t n = std::max(a.parts_.size(), b.parts_.size());
    for (std::size_t i = 0; i < n; ++i) {
        const auto& pa = i < a.parts_.size() ? a.parts_[i] : zero;
        const auto& pb = i < b.parts_.size() ? b.parts_[i] : zero;
        if (const auto c = comparePart(pa, pb); c != 0)
            return c;
    }
    return std::strong_ordering::equal;
}

}  // namespace hr
