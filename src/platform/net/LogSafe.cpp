#include "platform/net/LogSafe.h"

#include <cstdint>
#include <cstdio>

#include "platform/engine/TextLines.h"

namespace hr {

namespace {

void appendHex(std::string& out, unsigned char byte) {
    char buffer[5];
    std::snprintf(buffer, sizeof buffer, "\\x%02X", byte);
    out += buffer;
}

// Length of the multi-byte UTF-8 character at text[i] (2..4), or 0 when the
// bytes there are not one, or encode a C1 control (U+0080..U+009F).
std::size_t utf8CharacterLength(std::string_view text, std::size_t i) {
    const std::size_t length = utf8SequenceLength(text, i);
    const bool c1Control = length == 2 && static_cast<unsigned char>(text[i]) == 0xC2 &&
                           static_cast<unsigned char>(text[i + 1]) <= 0x9F;
    return length >= 2 && !c1Control ? length : 0;
}

}  // namespace

std::string logSafe(std::string_view text, std::size_t maxBytes) {
    const bool cut = text.size() > maxBytes;
    const std::string_view shown = cut ? text.substr(0, maxBytes) : text;
    std::string out;
    out.reserve(shown.size() + 16);
    for (std::size_t i = 0; i < shown.size();) {
        const auto byte = static_cast<unsigned char>(shown[i]);
        if (byte >= 0x20 && byte < 0x7F) {
            out += static_cast<char>(byte);
            ++i;
        } else if (byte == '\n') {
            out += "\\n";
            ++i;
        } else if (byte == '\r') {
            out += "\\r";
            ++i;
        } else if (byte == '\t') {
            out += "\\t";
            ++i;
        } else if (const std::size_t length = utf8CharacterLength(shown, i); length > 0) {
            out.append(shown.substr(i, length));
            i += length;
        } else if (cut && byte >= 0x80 && utf8CharacterLength(text, i) > 0) {
            // A character split by the cut: leave it out rather than show half.
            break;
        } else {
            appendHex(out, byte);
            ++i;
        }
    }
    if (cut)
        out += "... (" + std::to_string(text.size()) + " bytes)";
    return out;
}

}  // namespace hr
