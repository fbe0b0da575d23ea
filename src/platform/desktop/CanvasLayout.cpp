/*
 * Fits the reference canvas into a window with one scale and one offset.
 */
#include "platform/desktop/CanvasLayout.h"

#include <algorithm>

namespace hr {

CanvasLayout CanvasLayout::fit(Vec2 windowPixels) {
    CanvasLayout l;
    // At least one pixel, so scale stays above zero and toReference can divide by it.
    l.window = glm::max(windowPixels, Vec2(1.0f));
    l.scale = std::min(l.window.x / kReferenceCanvas.x, l.window.y / kReferenceCanvas.y);
    // A 1920 x 1200 window gives scale 1.5 and origin (0, 60).
    l.origin = (l.window - kReferenceCanvas * l.scale) * 0.5f;
    return l;
}

Vec4 CanvasLayout::toWindow(const Vec4& r) const {
    Vec2 lo = toWindow(Vec2(r.x, r.y));
    return {lo.x, lo.y, r.z * scale, r.w * scale};
}

}  // namespace hr
