#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/net/ImageDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const hr::ImageDecodeResult result = hr::decodeImage(bytes);
    if (result.ok()) {
        const hr::RgbaImage& image = result.image;
        if (image.width <= 0 || image.height <= 0)
            std::abort();
        if (image.width > hr::kMaxPictureSidePixels || image.height > hr::kMaxPictureSidePixels) {
            std::abort();
        }
        if (image.pixels.size() != static_cast<std::size_t>(image.width) * image.height * 4) {
            std::abort();
        }
    } else if (!result.image.pixels.empty()) {
        std::abort();
    }
    return 0;
}
