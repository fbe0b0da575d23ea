// A version name such as "1.2.3" read as numbers, one per dot-separated part.
//
// Versions compare part by part, a missing part counting as 0, so 1.10 is
// newer than 1.9 and 2.0 newer than 1.10, and 1.2 equals 1.2.0. Each part is
// kept as its digits, never as a machine integer: a part of any length
// compares exactly and nothing can overflow, whatever the server sends.
//
// A part counts when it is a decimal integer, optionally with a leading sign
// and surrounding white space (" 3", "+3", "3\n" all read as 3); any other part
// (empty, "3a", "3\0") is left out and marks the whole reading as failed.
//
// Pure value type, no engine: the fuzz target feeds it arbitrary bytes.
#pragma once

#include <compare>
#include <string>
#include <string_view>
#include <vector>

namespace hr {

class VersionNumber {
public:
    // One part: the sign and the digits without leading zeros ("" is zero, never negative).
    struct Part {
        bool negative = false;
        std::string digits;
        friend bool operator==(const Part&, const Part&) = default;
    };

    struct Reading;
    // Splits at every "." and keeps the parts that are integers.
    static Reading read(std::string_view text);

    const std::vector<Part>& parts() const { return parts_; }
    // Dotted decimal form of the parts that counted, "0" when none did.
    std::string text() const;

    // Part by part, missing parts as 0.
    friend std::strong_ordering operator<=>(const VersionNumber& a, const VersionNumber& b);
    friend bool operator==(const VersionNumber& a, const VersionNumber& b) {
        return (a <=> b) == std::strong_ordering::equal;
    }

private:
    std::vector<Part> parts_;
};

struct VersionNumber::Reading {
    VersionNumber number;
    bool parsingFailed = false;  // some part was not an integer
};

}  // namespace hr
