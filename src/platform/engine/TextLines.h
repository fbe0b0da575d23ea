// The plain-text files a player or a deployment hands the program (settings,
// scenario scripts) and what it says back about them.
//
// Such a file may hold anything. Before a parser sees it, findTextFault()
// refuses what no line of such a file needs and what could trip a parser or a
// terminal: bytes that are not UTF-8 and control characters (C0, DEL and C1)
// other than a tab. A line ends at "\n"; a "\r" just before it (a Windows line
// end) is part of the line end, not a fault.
//
// escapeText() is for echoing a piece of such a file (a word, a line) in a
// message: controls and broken UTF-8 become visible escapes, so a message
// never carries a raw control byte to the terminal or the log.
//
// Pure functions, any thread.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace hr {

struct TextFault {
    int line = 0;        // 1-based
    std::string reason;  // e.g. "control character 0x00", "not UTF-8 (byte 0xC9)"
};

// The first fault of `text`, or nothing when every line is clean.
std::optional<TextFault> findTextFault(std::string_view text);

// Length of the well-formed UTF-8 sequence at text[i] (1 to 4), or 0 when the
// bytes there are not one (broken, overlong, a surrogate, cut off at the end).
std::size_t utf8SequenceLength(std::string_view text, std::size_t i);

// `text` with printable characters kept and everything else escaped: "\n",
// "\r", "\t", and "\xNN" for other controls, C1 controls and bytes that are
// not UTF-8. Text longer than `maxBytes` is cut there and ends in "...".
std::string escapeText(std::string_view text, std::size_t maxBytes = std::string_view::npos);

}  // namespace hr
