#include "platform/net/ImageDecoder.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

// The one place the decoder's code is compiled. Only the formats an ad picture
// comes in; every other decoder is attack surface we don't need (this stb's GIF
// reader has known memory bugs).
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_BMP
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#include <stb/stb_image.h>

namespace hr {

namespace {

ImageDecodeResult failure(std::string text) {
    ImageDecodeResult result;
    result.error = std::move(text);
    return result;
}

std::uint8_t at(std::string_view bytes, std::size_t i) {
    return i < bytes.size() ? static_cast<std::uint8_t>(bytes[i]) : 0;  // stb reads 0 past the end
}

// The Huffman tables of one DHT segment, read as stb reads them: table after
// table while the segment length lasts, even past its end.
bool huffmanTablesFit(std::string_view bytes, std::size_t payload, long remaining) {
    std::size_t i = payload;
    while (remaining > 0) {
        const std::uint8_t kind = at(bytes, i);
        if ((kind >> 4) > 1 || (kind & 15) > 3)
            return true;  // stb refuses the table itself
        long symbols = 0;
        for (std::size_t k = 1; k <= 16; ++k) symbols += at(bytes, i + k);
        if (symbols > 256)
            return false;
        i += 17 + static_cast<std::size_t>(symbols);
        remaining -= 17 + symbols;
    }
    return true;
}

// stb_image 2.27 trusts the symbol count of a JPEG Huffman table and writes past
// its 256-entry arrays when the 16 counts add up to more (found by fuzzing; also
// reached from stbi_info). This walks the markers the way stb finds them --
// junk and entropy-coded bytes skipped up to the next 0xFF, fill bytes, stuffed
// zeros and restart markers passed over -- and checks every DHT segment stb
// could process. Anything stb would stop at earlier only makes this stricter.
bool jpegTablesFit(std::string_view bytes) {
    std::size_t i = 0;
    bool started = false;
    while (i < bytes.size()) {
        if (at(bytes, i) != 0xFF) {
            if (!started)
                return true;  // not a JPEG for stb
            ++i;
            continue;
        }
        while (i < bytes.size() && at(bytes, i) == 0xFF) ++i;
        const std::uint8_t marker = at(bytes, i++);
        if (!started) {
            if (marker != 0xD8)
                return true;
            started = true;
            continue;
        }
        const bool standalone = marker == 0x00 || marker == 0x01 || marker == 0xD8 ||
                                (marker >= 0xD0 && marker <= 0xD7);
        if (standalone)
            continue;
        if (marker == 0xD9)
            return true;
        const long length = long{at(bytes, i)} << 8 | at(bytes, i + 1);
        if (marker == 0xC4 && !huffmanTablesFit(bytes, i + 2, length - 2))
            return false;
        if (length < 2)
            return true;  // stb stops at a segment this short
        i += static_cast<std::size_t>(length);
    }
    return true;
}

std::string reason() {
    const char* text = stbi_failure_reason();
    return text != nullptr ? text : "unknown";
}

}  // namespace

ImageDecodeResult decodeImage(std::string_view bytes, int maxSidePixels) {
    const int cap = std::clamp(maxSidePixels, 1, kMaxPictureSidePixels);
    if (bytes.empty())
        return failure("picture is empty");
    if (bytes.size() > static_cast<std::size_t>(INT_MAX))
        return failure("picture is too large");

    if (!jpegTablesFit(bytes))
        return failure("not a picture (corrupt JPEG Huffman table)");

    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int length = static_cast<int>(bytes.size());
    int width = 0;
    int height = 0;
    int channels = 0;
    if (stbi_info_from_memory(data, length, &width, &height, &channels) == 0) {
        return failure("not a picture (" + reason() + ")");
    }
    if (width <= 0 || height <= 0 || width > cap || height > cap) {
        return failure("picture of " + std::to_string(width) + "x" + std::to_string(height) +
                       " pixels exceeds " + std::to_string(cap) + "x" + std::to_string(cap));
    }

    int decodedWidth = 0;
    int decodedHeight = 0;
    stbi_uc* pixels = stbi_load_from_memory(data, length, &decodedWidth, &decodedHeight, &channels,
                                            STBI_rgb_alpha);
    if (pixels == nullptr)
        return failure("picture does not decode (" + reason() + ")");
    // The header and the decoder read the same fields today; trust neither blindly.
    if (decodedWidth != width || decodedHeight != height) {
        stbi_image_free(pixels);
        return failure("picture size changed while decoding");
    }

    ImageDecodeResult result;
    result.image.width = width;
    result.image.height = height;
    const std::size_t size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    result.image.pixels.assign(pixels, pixels + size);
    stbi_image_free(pixels);
    return result;
}

}  // namespace hr
