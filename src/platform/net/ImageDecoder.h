// Turns downloaded picture bytes (PNG, JPEG, BMP) into RGBA8
// pixels. The bytes come from the network, so the claimed size is checked from
// the header before anything is decoded: a tiny file claiming 100000 x 100000
// pixels is refused without allocating its pixels. Pure function, any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace hr {

inline constexpr int kMaxPictureSidePixels = 4096;

struct RgbaImage {
    int width = 0;   // pixels
    int height = 0;  // pixels
    // width * height * 4 bytes, rows top to bottom, R G B A per pixel.
    std::vector<std::uint8_t> pixels;
};

struct ImageDecodeResult {
    RgbaImage image;    // empty unless ok()
    std::string error;  // empty on success
    bool ok() const { return error.empty(); }
};

// `maxSidePixels` may lower the cap, never raise it above kMaxPictureSidePixels.
ImageDecodeResult decodeImage(std::string_view bytes, int maxSidePixels = kMaxPictureSidePixels);

}  // namespace hr
