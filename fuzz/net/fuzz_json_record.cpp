#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/net/JsonRecord.h"
#include "platform/net/LogSafe.h"

namespace {

constexpr std::array<std::string_view, 6> kFields{"msg",       "creative_video", "creative_img",
                                                  "click_url", "creative_type",  "pro_code"};

void checkLogLine(std::string_view body) {
    const std::string line = hr::logSafe(body);
    for (const char c : line) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F)
            std::abort();  // a control byte reached the log
    }
    // Each shown byte becomes at most four ("\xNN"), plus the cut marker.
    if (line.size() > hr::kLogSafeMaxBytes * 4 + 32)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    checkLogLine(body);
    if (const auto record = hr::readJsonRecord(body, kFields)) {
        for (std::string_view field : kFields) {
            if (record->get(field).size() > size)
                std::abort();  // a member can't outgrow its body
        }
        if (!record->get("not a field").empty())
            std::abort();
    }
    return 0;
}
