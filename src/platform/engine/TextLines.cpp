/*
 * Checks and escapes text piece by piece, with utf8SequenceLength() as the shared judge of what is
 * one well-formed character. findTextFault() stops at the first fault and names its line;
 * escapeText() goes on to the end and rewrites what must not be shown raw. Both test that length
 * before isC1At(), which does not itself check that the second byte is 0x80 or above.
 */
#include "platform/engine/TextLines.h"

#include <cstdint>
#include <cstdio>

namespace hr {

namespace {

std::string hexByte(const char* prefix, unsigned byte) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%s%02X", prefix, byte);
    return buffer;
}

bool isC0OrDel(unsigned char byte) {
    return byte < 0x20 || byte == 0x7F;
}

// A C1 control (U+0080..U+009F) is two bytes in UTF-8: 0xC2 0x80..0x9F.
bool isC1At(std::string_view text, std::size_t i) {
    return static_cast<unsigned char>(text[i]) == 0xC2 && i + 1 < text.size() &&
           static_cast<unsigned char>(text[i + 1]) <= 0x9F;
}

}  // namespace

// Needs i below text.size(), as the lead byte is read without a check.
std::size_t utf8SequenceLength(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) {
        return static_cast<unsigned char>(text[i + k]);
    };
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    std::uint32_t code = 0;
    // Leads 0xC0 and 0xC1 could only spell codes below 0x80, so they are left out here and the
    // two-byte form needs no overlong test below.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07u;
    } else {
        return 0;
    }
    if (i + length > text.size())
        return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(k) & 0xC0u) != 0x80u)
            return 0;
        // Each following byte adds six bits: for E2 82 AC the code goes 0x2, 0x82, 0x20AC.
        code = (code << 6) | (byte(k) & 0x3Fu);
    }
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    if (overlong || surrogate || code > 0x10FFFF)
        return 0;
    return length;
}

std::optional<TextFault> findTextFault(std::string_view text) {
    int line = 1;
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == '\n') {
            ++line;
            ++i;
            continue;
        }
        // A "\r" without a "\n" after it, even as the last byte of the text, falls through to the
        // control test and is a fault.
        const bool lineEnd = byte == '\r' && i + 1 < text.size() && text[i + 1] == '\n';
        if (byte == '\t' || lineEnd) {
            ++i;
            continue;
        }
        if (isC0OrDel(byte))
            return TextFault{line, hexByte("control character 0x", byte)};
        const std::size_t length = utf8SequenceLength(text, i);
        if (length == 0)
            return TextFault{line, hexByte("not UTF-8 (byte 0x", byte) + ")"};
        if (isC1At(text, i)) {
            const unsigned code = static_cast<unsigned char>(text[i + 1]);
            return TextFault{line, hexByte("control character U+00", code)};
        }
        i += length;
    }
    return std::nullopt;
}

std::string escapeText(std::string_view text, std::size_t maxBytes) {
    const bool cut = text.size() > maxBytes;
    // The cut may split a character; its leftover bytes then fail the sequence test and come out
    // as "\xNN" escapes.
    if (cut)
        text = text.substr(0, maxBytes);
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const std::size_t length = utf8SequenceLength(text, i);
        if (byte == '\n') {
            out += "\\n";
        } else if (byte == '\r') {
            out += "\\r";
        } else if (byte == '\t') {
            out += "\\t";
        } else if (length == 0 || isC0OrDel(byte) || isC1At(text, i)) {
            // Escapes one byte at a time: C2 85 first gives "\xC2", then 85 is no valid lead on
            // its own and gives "\x85".
            out += hexByte("\\x", byte);
        } else {
            out.append(text.substr(i, length));
            i += length;
            continue;
        }
        ++i;
    }
    if (cut)
        out += "...";
    return out;
}

}  // namespace hr
