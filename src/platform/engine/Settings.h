// Deployment values: ad unit and app ids, test mode, links, titles,
// addresses, service base links, the publisher and leaderboard ids, the
// version name and package id, and the behaviour of the SDK stand-ins.
// Every key is defined once with its type and built-in default; a settings
// file may override any of them (the program reads it at start). Nothing
// secret is built into the code: a deployment puts its values in the file.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace hr {

class Settings {
public:
    using Value = std::variant<bool, double, std::string>;
    // The numbers a number setting accepts, both ends included. Every number
    // setting has one: a setting is a duration, a count or a rate, and NaN,
    // infinity or a value a later cast cannot hold would break its user.
    struct Range {
        double min = -1e9;
        double max = 1e9;
    };
    struct Entry {
        Value value;
        Value defaultValue;
        std::string help;
        std::vector<std::string> choices;  // a string setting's allowed values; empty: any
        Range range;                       // a number setting's allowed values
    };

    void define(std::string key, Value defaultValue, std::string help,
                std::vector<std::string> choices = {});
    void define(std::string key, double defaultValue, std::string help, Range range);
    bool defined(std::string_view key) const;
    // False (with a reason) for an unknown key, a value of the wrong type, a
    // string outside its choices or a number outside its range. Keys and
    // texts are escaped in the reason: they come from files.
    bool set(std::string_view key, const Value& value, std::string& error);

    // Reading an undefined key, or one of another type, gives "" / 0 / false.
    const std::string& getString(std::string_view key) const;
    double getNumber(std::string_view key) const;
    bool getBool(std::string_view key) const;

    const std::map<std::string, Entry, std::less<>>& entries() const { return entries_; }
    static const char* typeName(const Value& v);

private:
    std::map<std::string, Entry, std::less<>> entries_;
};

}  // namespace hr
