#include "platform/net/JsonRecord.h"

#include <exception>
#include <nlohmann/json.hpp>

namespace hr {

const std::string& JsonRecord::get(std::string_view field) const {
    static const std::string kEmpty;
    for (const auto& [name, value] : fields_) {
        if (name == field)
            return value;
    }
    return kEmpty;
}

std::optional<JsonRecord> readJsonRecord(std::string_view body,
                                         std::span<const std::string_view> fields) {
    // nlohmann stops at a NUL as if the text ended there, so "{...}\0junk"
    // would pass; JSON text never holds a raw NUL, so such a body is not JSON.
    if (body.find('\0') != std::string_view::npos)
        return std::nullopt;
    try {
        const auto json = nlohmann::json::parse(body, nullptr, /*allow_exceptions=*/false);
        if (!json.is_object())
            return std::nullopt;  // discarded parses land here too
        JsonRecord record;
        record.fields_.reserve(fields.size());
        for (std::string_view field : fields) {
            const auto member = json.find(field);
            std::string value;
            if (member != json.end() && member->is_string())
                value = member->get<std::string>();
            record.fields_.emplace_back(std::string(field), std::move(value));
        }
        return record;
    } catch (const std::exception&) {
        // Only allocation can still fail here; a caller treats it like a bad answer.
        return std::nullopt;
    }
}

std::optional<JsonRecord> readJsonRecord(std::string_view body,
                                         std::initializer_list<std::string_view> fields) {
    return readJsonRecord(body, std::span<const std::string_view>(fields.begin(), fields.size()));
}

}  // namespace hr
