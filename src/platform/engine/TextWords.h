// Reading the plain-text data files (course layouts): a line's words, a
// comment after '#', and numbers that must be whole words.
#pragma once

#include <cmath>
#include <string_view>
#include <vector>

#include "platform/engine/Portable.h"

namespace hr {

// The words of a line, split at spaces and tabs, up to a '#' comment. The
// views point into `line`.
inline std::vector<std::string_view> textWords(std::string_view line) {
    if (std::size_t hash = line.find('#'); hash != std::string_view::npos)
        line = line.substr(0, hash);
    std::vector<std::string_view> out;
    std::size_t i = 0;
    auto blank = [&](std::size_t k) {
        return line[k] == ' ' || line[k] == '\t' || line[k] == '\r';
    };
    while (i < line.size()) {
        while (i < line.size() && blank(i)) ++i;
        std::size_t j = i;
        while (j < line.size() && !blank(j)) ++j;
        if (j > i)
            out.push_back(line.substr(i, j - i));
        i = j;
    }
    return out;
}

// A finite number that is the whole word; false for anything else.
inline bool textNumber(std::string_view word, float& out) {
    float value = 0;
    if (!parseFloat(word, value) || !std::isfinite(value))
        return false;
    out = value;
    return true;
}

}  // namespace hr
