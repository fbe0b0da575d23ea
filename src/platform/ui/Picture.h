// Pixels made at run time (a downloaded ad, say) for an Image to show in
// place of its sprite. A picture never changes once shared: new pixels are a
// new Picture, so the renderer can key its GPU copy on the object alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace hr {

struct Picture {
    int width = 0;   // pixels
    int height = 0;  // pixels
    // width * height * 4 bytes, rows top to bottom, R G B A per pixel (not premultiplied).
    std::vector<std::uint8_t> rgba;

    // Whether the pixel buffer matches the size, so it can be uploaded as is.
    bool valid() const {
        return width > 0 && height > 0 &&
               rgba.size() ==
                   static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    }
};

}  // namespace hr
