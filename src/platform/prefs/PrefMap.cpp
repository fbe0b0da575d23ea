#include "platform/prefs/PrefMap.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>
#include "platform/engine/Portable.h"

#include <nlohmann/json.hpp>

namespace hr {
namespace {

constexpr const char* kIntSection = "int";
constexpr const char* kFloatSection = "float";

bool sameBits(const PrefValue& a, const PrefValue& b) {
    if (a.index() != b.index())
        return false;
    if (const auto* f = std::get_if<float>(&a)) {
        return bitCast<std::uint32_t>(*f) == bitCast<std::uint32_t>(std::get<float>(b));
    }
    return std::get<std::int32_t>(a) == std::get<std::int32_t>(b);
}

std::optional<std::int32_t> intFromJson(const nlohmann::json& v) {
    if (v.is_number_integer()) {
        // Unsigned values above INT64_MAX come back wrapped from get<int64_t>.
        if (v.is_number_unsigned() &&
            v.get<std::uint64_t>() > std::uint64_t{std::numeric_limits<std::int32_t>::max()}) {
            return std::nullopt;
        }
        const auto n = v.get<std::int64_t>();
        if (n < std::numeric_limits<std::int32_t>::min() ||
            n > std::numeric_limits<std::int32_t>::max()) {
            return std::nullopt;
        }
        return static_cast<std::int32_t>(n);
    }
    return std::nullopt;
}

std::optional<float> floatFromJson(const nlohmann::json& v) {
    if (!v.is_number())
        return std::nullopt;
    const double d = v.get<double>();
    // A value beyond float range would turn into infinity; keep it out rather than
    // invent a number the game never wrote.
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
        return std::nullopt;
    return static_cast<float>(d);
}

// Reads one section; names what it leaves out in `leftOut`.
template <typename Convert>
void readSection(const nlohmann::json& root, const char* name, PrefMap& into,
                 std::vector<std::string>& leftOut, Convert convert) {
    const auto it = root.find(name);
    if (it == root.end())
        return;
    if (!it->is_object()) {
        leftOut.emplace_back(name);
        return;
    }
    for (const auto& [key, raw] : it->items()) {
        const auto value = convert(raw);
        if (!value) {
            leftOut.push_back(std::string(name) + "." + key);
            continue;
        }
        if constexpr (std::is_same_v<std::decay_t<decltype(*value)>, float>) {
            into.setFloat(key, *value);
        } else {
            into.setInt(key, *value);
        }
    }
}

}  // namespace

const PrefValue* PrefMap::find(std::string_view key) const {
    const auto it = entries_.find(key);
    return it == entries_.end() ? nullptr : &it->second;
}

std::optional<std::int32_t> PrefMap::findInt(std::string_view key) const {
    const PrefValue* v = find(key);
    if (!v)
        return std::nullopt;
    if (const auto* n = std::get_if<std::int32_t>(v))
        return *n;
    return std::nullopt;
}

std::optional<float> PrefMap::findFloat(std::string_view key) const {
    const PrefValue* v = find(key);
    if (!v)
        return std::nullopt;
    if (const auto* f = std::get_if<float>(v))
        return *f;
    return std::nullopt;
}

bool PrefMap::holds(std::string_view key, const PrefValue& value) const {
    const PrefValue* v = find(key);
    return v && sameBits(*v, value);
}

bool PrefMap::set(std::string_view key, PrefValue value) {
    const auto it = entries_.find(key);
    if (it == entries_.end()) {
        entries_.emplace(std::string(key), value);
        return true;
    }
    if (sameBits(it->second, value))
        return false;
    it->second = value;
    return true;
}

std::vector<PrefEntry> PrefMap::sortedEntries() const {
    std::vector<PrefEntry> out;
    out.reserve(entries_.size());
    for (const auto& [key, value] : entries_) out.push_back({key, value});
    std::sort(out.begin(), out.end(),
              [](const PrefEntry& a, const PrefEntry& b) { return a.key < b.key; });
    return out;
}

std::string PrefMap::toJson() const {
    nlohmann::json root = {{kIntSection, nlohmann::json::object()},
                           {kFloatSection, nlohmann::json::object()}};
    for (const auto& [key, value] : entries_) {
        if (const auto* f = std::get_if<float>(&value)) {
            // Through double: the shortest text for the double reads back as the
            // same double, and so as the same float.
            root[kFloatSection][key] = static_cast<double>(*f);
        } else {
            root[kIntSection][key] = std::get<std::int32_t>(value);
        }
    }
    // replace: a key that is not valid UTF-8 must not make the save throw on
    // the writer thread; such a key is written with U+FFFD in place of bad bytes.
    return root.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

PrefParseResult PrefMap::fromJson(std::string_view text) {
    PrefParseResult result;
    // JSON has no raw NUL, but the parser takes one for the end of the text
    // and would silently drop whatever follows it.
    if (text.find('\0') != std::string_view::npos) {
        result.error = "not valid JSON (it holds a NUL byte)";
        return result;
    }
    const nlohmann::json root = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (root.is_discarded()) {
        result.error = "not valid JSON";
        return result;
    }
    if (!root.is_object()) {
        result.error = "not a JSON object";
        return result;
    }
    readSection(root, kIntSection, result.map, result.leftOut, intFromJson);
    readSection(root, kFloatSection, result.map, result.leftOut, floatFromJson);
    for (const auto& [name, value] : root.items()) {
        if (name != kIntSection && name != kFloatSection)
            result.leftOut.push_back(name);
    }
    return result;
}

}  // namespace hr
