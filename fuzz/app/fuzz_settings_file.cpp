/*
 * Feeds arbitrary bytes to the settings loader as the text of a file. Accepted text must leave the
 * error string empty; refused text must explain itself and leave the settings equal to the
 * defaults they were copied from. A broken rule aborts, which the fuzzer reports as a crash.
 */
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/SettingsFile.h"

namespace {

bool sameValues(const hr::Settings& a, const hr::Settings& b) {
    if (a.entries().size() != b.entries().size())
        return false;
    // Both maps are walked in step, so the equal sizes checked above keep j from passing b's end.
    auto j = b.entries().begin();
    for (const auto& [key, entry] : a.entries()) {
        if (key != j->first || !(entry.value == j->second.value))
            return false;
        ++j;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    hr::Settings defaults;
    hr::defineDefaultSettings(defaults);
    hr::Settings settings = defaults;
    std::string error;
    if (hr::loadSettingsText(text, "fuzz.toml", settings, error)) {
        if (!error.empty())
            std::abort();
        return 0;
    }
    // Refused: one line naming the file, no raw control byte, nothing changed.
    if (!error.starts_with("fuzz.toml:"))
        std::abort();
    for (const char c : error) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F)
            std::abort();
    }
    if (!sameValues(settings, defaults))
        std::abort();
    return 0;
}
