/*
 * Decodes the fuzzer's bytes twice, with a known good picture decoded in between, and aborts when
 * a result breaks the size rules or the two decodings differ. The good picture is loaded once,
 * before the first input.
 */
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "platform/net/ImageDecoder.h"

namespace {

std::string otherPicture;

void checkShape(const hr::ImageDecodeResult& result) {
    if (result.ok()) {
        const hr::RgbaImage& image = result.image;
        if (image.width <= 0 || image.height <= 0)
            std::abort();
        if (image.width > hr::kMaxPictureSidePixels || image.height > hr::kMaxPictureSidePixels) {
            std::abort();
        }
        // Four bytes a pixel with no padding: a 2 by 3 picture holds exactly 24. The cast comes
        // first so the whole product is worked out in std::size_t, not int.
        if (image.pixels.size() != static_cast<std::size_t>(image.width) * image.height * 4) {
            std::abort();
        }
    } else if (!result.image.pixels.empty()) {
        // A refused picture must not hand over any pixels.
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::ifstream in(HR_OTHER_PICTURE, std::ios::binary);
    otherPicture.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (otherPicture.empty() || !hr::decodeImage(otherPicture).ok())
        std::abort();  // the harness needs its picture
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const hr::ImageDecodeResult first = hr::decodeImage(bytes);
    checkShape(first);
    // The same bytes after another picture: a decoder that kept anything of
    // that picture would give other pixels.
    (void)hr::decodeImage(otherPicture);
    const hr::ImageDecodeResult again = hr::decodeImage(bytes);
    // Errors are compared too, so an input refused once must be refused again with the same error.
    if (again.error != first.error || again.image.width != first.image.width ||
        again.image.height != first.image.height || again.image.pixels != first.image.pixels) {
        std::abort();
    }
    return 0;
}
