/*
 * Applies name=value pairs from a page's query to a copy of the settings and hands the copy over
 * only if no pair failed. Each pair is split, decoded, checked against the existing settings and
 * the list of changeable names, and converted to the type the setting already has. The control
 * scheme is no setting and comes back in the result.
 */
#include "app/PageQuery.h"

#include <cstdlib>

#include "platform/engine/Portable.h"

namespace hr {

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Form decoding: '+' is a space, %XX a byte. False on a broken escape.
bool decode(std::string_view in, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < in.size(); ++i) {
        if (in[i] == '+') {
            out += ' ';
        } else if (in[i] == '%') {
            // Both digits must be present: "%41" gives 4 * 16 + 1 = 65, the letter A, while "%4"
            // is refused.
            if (i + 2 >= in.size())
                return false;
            const int hi = hexValue(in[i + 1]);
            const int lo = hexValue(in[i + 2]);
            if (hi < 0 || lo < 0)
                return false;
            out += static_cast<char>(hi * 16 + lo);
            // Skips the two digits; the loop's own step passes the percent sign.
            i += 2;
        } else {
            out += in[i];
        }
    }
    return true;
}

bool changeableFromPage(std::string_view key) {
    // rfind with position 0 can match only at the start, which makes it a prefix test.
    return key.rfind("standin.", 0) == 0 || key.rfind("debug.", 0) == 0 ||
           key == "app.pause_on_focus_loss";
}

// Printable ASCII only, shortened: the text is shown on the page.
std::string shown(std::string_view text) {
    std::string out;
    for (char c : text.substr(0, 60)) out += (c >= 0x20 && c < 0x7f) ? c : '?';
    return text.size() > 60 ? out + "..." : out;
}

// The value in the type the setting has.
bool typed(const Settings::Value& current, const std::string& text, Settings::Value& out) {
    // The current value picks the type, so "true" becomes a flag for a bool setting but stays text
    // for a string one.
    if (std::holds_alternative<bool>(current)) {
        if (text != "true" && text != "false")
            return false;
        out = text == "true";
    } else if (std::holds_alternative<double>(current)) {
        float number = 0;
        if (!parseFloat(text, number))
            return false;
        out = static_cast<double>(number);
    } else {
        out = text;
    }
    return true;
}

}  // namespace

PageQuery applyPageQuery(std::string_view query, Settings& settings,
                         std::vector<std::string>& errors) {
    PageQuery result;
    Settings changed = settings;
    // The caller's list may already hold messages, so only growth from here on counts as failure.
    const std::size_t errorsBefore = errors.size();
    while (!query.empty()) {
        const std::size_t amp = query.find('&');
        const std::string_view part = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        if (part.empty())
            continue;
        // Splitting comes before decoding, so an escaped & or = stays part of the value. Only the
        // first = separates: "a=b=c" gives the value "b=c".
        const std::size_t eq = part.find('=');
        std::string key, value;
        if (eq == std::string_view::npos || !decode(part.substr(0, eq), key) ||
            !decode(part.substr(eq + 1), value)) {
            errors.push_back("page address: '" + shown(part) + "' is not name=value");
            continue;
        }
        if (key == "scheme") {
            if (value == "touch" || value == "keys")
                result.touchScheme = value == "touch";
            else
                errors.push_back("page address: scheme must be touch or keys, not '" +
                                 shown(value) + "'");
            continue;
        }
        const auto entry = changed.entries().find(key);
        if (entry == changed.entries().end()) {
            errors.push_back("page address: there is no setting '" + shown(key) + "'");
            continue;
        }
        if (!changeableFromPage(key)) {
            errors.push_back("page address: the setting '" + shown(key) +
                             "' is the page's own and cannot be changed from its address");
            continue;
        }
        Settings::Value v;
        std::string why;
        // The reason stays empty when the text does not fit the type, since set is then not
        // reached.
        if (!typed(entry->second.value, value, v) || !changed.set(key, v, why)) {
            errors.push_back("page address: '" + shown(value) + "' is no value for '" + key + "'" +
                             (why.empty() ? "" : " (" + why + ")"));
        }
    }
    // A bad pair also drops a valid scheme choice, but the loop has run to the end, so each bad
    // pair is reported.
    if (errors.size() != errorsBefore)
        return {};
    settings = std::move(changed);
    return result;
}

}  // namespace hr
