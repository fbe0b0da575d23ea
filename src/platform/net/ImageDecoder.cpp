#include "platform/net/ImageDecoder.h"

#include <algorithm>
#include <climits>
#include <cstring>

// The one place the decoder's code is compiled. Only the formats a web picture
// comes in; every other decoder is attack surface we don't need.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_GIF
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
