/*
 * Keeps a table of typed settings: define() enters a key with its default, set() overrides the
 * value after checking it, and the getters read it back. The default stays beside the value and
 * fixes the type set() accepts. A refused set() leaves the stored value as it was and puts the
 * reason in error.
 */
#include "platform/engine/Settings.h"

#include <sstream>

#include "platform/engine/TextLines.h"

namespace hr {

namespace {

// Uses the stream's default of six significant digits, so a message may round: 1e9 reads 1e+09 and
// 1234567 reads 1.23457e+06.
std::string number(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

// A key or text from a file, fit for a one-line message.
std::string shown(std::string_view text) {
    return escapeText(text, 80);
}

}  // namespace

// Defining a key again replaces the whole entry, an overridden value included. A number defined
// here gets the default Range.
void Settings::define(std::string key, Value defaultValue, std::string help,
                      std::vector<std::string> choices) {
    entries_[std::move(key)] =
        Entry{defaultValue, defaultValue, std::move(help), std::move(choices), {}};
}

void Settings::define(std::string key, double defaultValue, std::string help, Range range) {
    entries_[std::move(key)] = Entry{defaultValue, defaultValue, std::move(help), {}, range};
}

bool Settings::defined(std::string_view key) const {
    return entries_.find(key) != entries_.end();
}

// The case numbers follow the order of the alternatives in Value (bool, double, string);
// reordering them there would make the wording here wrong.
const char* Settings::typeName(const Value& v) {
    switch (v.index()) {
        case 0:
            return "a boolean";
        case 1:
            return "a number";
        default:
            return "a string";
    }
}

bool Settings::set(std::string_view key, const Value& value, std::string& error) {
    auto it = entries_.find(key);
    if (it == entries_.end()) {
        // An unknown key may hold any bytes, so it is escaped; further down the key equals a
        // defined one.
        error = "unknown setting '" + shown(key) + "'";
        return false;
    }
    if (it->second.defaultValue.index() != value.index()) {
        error = "setting '" + std::string(key) + "' must be " + typeName(it->second.defaultValue) +
                ", not " + typeName(value);
        return false;
    }
    if (const auto* n = std::get_if<double>(&value)) {
        const Range& r = it->second.range;
        if (!(*n >= r.min && *n <= r.max)) {  // NaN fails both
            error = "setting '" + std::string(key) + "' must be a number from " + number(r.min) +
                    " to " + number(r.max) + ", not " + number(*n);
            return false;
        }
    }
    const auto& choices = it->second.choices;
    if (const auto* text = std::get_if<std::string>(&value); text && !choices.empty()) {
        bool allowed = false;
        std::string list;
        for (const std::string& c : choices) {
            allowed = allowed || c == *text;
            // An empty choice is listed as two quotes, or it would leave a gap between the commas.
            list += (list.empty() ? "" : ", ") + (c.empty() ? std::string("\"\"") : c);
        }
        if (!allowed) {
            error = "setting '" + std::string(key) + "' must be one of " + list + ", not '" +
                    shown(*text) + "'";
            return false;
        }
    }
    it->second.value = value;
    return true;
}

const std::string& Settings::getString(std::string_view key) const {
    // Static, because the function returns a reference that must outlive the call.
    static const std::string kEmpty;
    auto it = entries_.find(key);
    if (it == entries_.end())
        return kEmpty;
    const auto* s = std::get_if<std::string>(&it->second.value);
    return s ? *s : kEmpty;
}

double Settings::getNumber(std::string_view key) const {
    auto it = entries_.find(key);
    if (it == entries_.end())
        return 0.0;
    const auto* d = std::get_if<double>(&it->second.value);
    return d ? *d : 0.0;
}

bool Settings::getBool(std::string_view key) const {
    auto it = entries_.find(key);
    if (it == entries_.end())
        return false;
    const auto* b = std::get_if<bool>(&it->second.value);
    return b && *b;
}

}  // namespace hr
