// The contents of a preference store as a plain value: typed entries by key,
// and their on-disk text form. No threads, no I/O, so the file-backed store
// can copy it cheaply to hand a snapshot to its writer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

namespace hr {

using PrefValue = std::variant<std::int32_t, float>;

struct PrefEntry {
    std::string key;
    PrefValue value;
};

struct PrefParseResult;

class PrefMap {
public:
    // Absent keys and keys of the other type yield nullopt.
    std::optional<std::int32_t> findInt(std::string_view key) const;
    std::optional<float> findFloat(std::string_view key) const;
    bool contains(std::string_view key) const { return find(key) != nullptr; }
    // Whether `key` already holds exactly this value, type and bits alike.
    bool holds(std::string_view key, const PrefValue& value) const;

    // Return whether the stored state changed: rewriting the same value of the
    // same type is not a change, so per-frame rewrites cause no disk traffic.
    // Floats compare bit for bit (a NaN rewritten is no change, -0 vs 0 is).
    bool setInt(std::string_view key, std::int32_t value) { return set(key, value); }
    bool setFloat(std::string_view key, float value) { return set(key, value); }

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    // Every entry, sorted by key (byte order), so dumps and files are stable.
    std::vector<PrefEntry> sortedEntries() const;

    // The file form: a JSON object {"int": {key: n}, "float": {key: x}}, keys
    // sorted, floats written so that they read back bit-exact. A non-finite
    // float has no JSON form; it is written as null and so reads back as absent.
    std::string toJson() const;
    // Never throws: malformed text (a NUL byte included) gives an error;
    // entries of the wrong kind (an integer outside 32 bits, a string, an
    // object, a fraction under "int") and sections the format does not have
    // are left out and named, the rest is kept.
    static PrefParseResult fromJson(std::string_view text);

    bool operator==(const PrefMap& other) const { return entries_ == other.entries_; }

private:
    // Lets find() take a string_view without building a std::string per read.
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const {
            return std::hash<std::string_view>{}(key);
        }
    };

    const PrefValue* find(std::string_view key) const;
    bool set(std::string_view key, PrefValue value);

    std::unordered_map<std::string, PrefValue, KeyHash, std::equal_to<>> entries_;
};

struct PrefParseResult {
    PrefMap map;
    // Empty when the text was a readable store; then `map` holds all it had.
    std::string error;
    // Entries dropped because their value was of the wrong kind: "int.coins",
    // or a whole section by its name.
    std::vector<std::string> leftOut;
    std::size_t skipped() const { return leftOut.size(); }
};

}  // namespace hr
