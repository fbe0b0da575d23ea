// Places the 1280 x 720 reference canvas in a window of any size: scaled
// uniformly to fit, centred, with bars on the two sides that are too long.
// Every UI rectangle and every pointer position crosses this mapping, so the
// drawing and the hit test can never disagree.
//
// Window coordinates are drawable pixels with the origin at the lower-left
// corner and y growing upward; reference coordinates are those of UiRect.
#pragma once

#include "platform/engine/Math.h"

namespace hr {

inline constexpr Vec2 kReferenceCanvas{1280.0f, 720.0f};

struct CanvasLayout {
    Vec2 window{kReferenceCanvas};  // drawable pixels
    float scale = 1.0f;             // window pixels per reference pixel
    Vec2 origin{0.0f};              // window position of the canvas's lower-left corner

    // The layout for a window of the given drawable size (0 or less reads as 1).
    static CanvasLayout fit(Vec2 windowPixels);

    Vec2 toWindow(Vec2 reference) const { return origin + reference * scale; }
    // (x, y, width, height) in reference pixels to the same in window pixels.
    Vec4 toWindow(const Vec4& referenceRect) const;
    Vec2 toReference(Vec2 windowPixel) const { return (windowPixel - origin) / scale; }
    // The canvas itself in window pixels.
    Vec4 canvasRect() const { return toWindow(Vec4(0.0f, 0.0f, kReferenceCanvas)); }
};

// Whether a point lies in (x, y, width, height); the lower and left edges count, the others not.
inline bool rectContains(const Vec4& rect, Vec2 p) {
    return p.x >= rect.x && p.y >= rect.y && p.x < rect.x + rect.z && p.y < rect.y + rect.w;
}

}  // namespace hr
