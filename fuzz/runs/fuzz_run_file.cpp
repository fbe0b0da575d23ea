// Recorded-run files as a player's disk or a stranger might hand them over,
// through the reader. Odd first bytes wrap the rest in a valid header and
// checksum, so the fuzzer reaches the payload's parser and not only the
// checksum test. Whatever reads must write back to bytes that read the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/runfile/RunFile.h"

namespace {

void check(bool ok) {
    if (!ok)
        std::abort();
}

// A file whose header and checksum are right for `payload`: encode() of an
// empty run gives the layout, whose payload is swapped for the fuzzer's.
std::string wrap(std::string_view payload) {
    const std::string file = hr::runs::encode({});
    std::string out = file.substr(0, 6);  // magic and format version
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(payload.size() >> (8 * i)));
    out.append(payload);
    std::uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : payload) {
        c ^= b;
        for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    c ^= 0xFFFFFFFFu;
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(c >> (8 * i)));
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::string bytes = (data[0] & 1) ? wrap(rest) : std::string(rest);
    const hr::runs::DecodeResult read = hr::runs::decode(bytes);
    check(read.run.has_value() != !read.error.empty());
    if (!read.run)
        return 0;
    // Written again, it reads back and writes the same bytes (values compare
    // as bytes: a NaN in a file is kept, not made equal to itself).
    const std::string written = hr::runs::encode(*read.run);
    const hr::runs::DecodeResult again = hr::runs::decode(written);
    check(again.run.has_value() && hr::runs::encode(*again.run) == written);
    for (double t : {0.0, 0.05, 1.0, 1e9}) (void)hr::runs::poseAt(read.run->track, t);
    return 0;
}
