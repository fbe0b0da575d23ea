#include "platform/engine/Settings.h"

namespace hr {

void Settings::define(std::string key, Value defaultValue, std::string help,
                      std::vector<std::string> choices) {
    entries_[std::move(key)] =
        Entry{defaultValue, defaultValue, std::move(help), std::move(choices)};
}

bool Settings::defined(std::string_view key) const {
    return entries_.find(key) != entries_.end();
}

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
        error = "unknown setting '" + std::string(key) + "'";
        return false;
    }
    if (it->second.defaultValue.index() != value.index()) {
        error = "setting '" + std::string(key) + "' must be " + typeName(it->second.defaultValue) +
                ", not " + typeName(value);
        return false;
    }
    const auto& choices = it->second.choices;
    if (const auto* text = std::get_if<std::string>(&value); text && !choices.empty()) {
        bool allowed = false;
        std::string list;
        for (const std::string& c : choices) {
            allowed = allowed || c == *text;
            list += (list.empty() ? "" : ", ") + (c.empty() ? std::string("\"\"") : c);
        }
        if (!allowed) {
            error = "setting '" + std::string(key) + "' must be one of " + list + ", not '" +
                    *text + "'";
            return false;
        }
    }
    it->second.value = value;
    return true;
}

const std::string& Settings::getString(std::string_view key) const {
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
