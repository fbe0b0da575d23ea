// Reads a server's JSON answer into a flat record of string fields, the way the
// game's response records are filled: only the named members are kept, and a
// member that is missing or is not a string reads as empty. Never throws.
#pragma once

#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace hr {

class JsonRecord {
public:
    // The member's text; empty when it was missing, not a string, or not asked for.
    const std::string& get(std::string_view field) const;

private:
    friend std::optional<JsonRecord> readJsonRecord(std::string_view,
                                                    std::span<const std::string_view>);
    std::vector<std::pair<std::string, std::string>> fields_;
};

// No record when the body does not parse or is not a JSON object.
std::optional<JsonRecord> readJsonRecord(std::string_view body,
                                         std::span<const std::string_view> fields);
std::optional<JsonRecord> readJsonRecord(std::string_view body,
                                         std::initializer_list<std::string_view> fields);

}  // namespace hr
