// The reference canvas in windows of many shapes: uniformly scaled, centred,
// and the hit test lands on the control that is drawn under the pointer.
#include <gtest/gtest.h>

#include "platform/desktop/CanvasLayout.h"
#include "platform/desktop/PointerRouter.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/ui/Ui.h"

namespace hr {
namespace {

struct LayoutCase {
    Vec2 window;
    float scale;
    Vec2 origin;
};

class CanvasLayoutTable : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(CanvasLayoutTable, FitsCentresAndRoundTrips) {
    const LayoutCase& c = GetParam();
    CanvasLayout l = CanvasLayout::fit(c.window);
    EXPECT_NEAR(l.scale, c.scale, 1e-4f);
    EXPECT_NEAR(l.origin.x, c.origin.x, 1e-2f);
    EXPECT_NEAR(l.origin.y, c.origin.y, 1e-2f);
    // The canvas lies inside the window and touches two opposite sides.
    Vec4 canvas = l.canvasRect();
    EXPECT_GE(canvas.x, -1e-3f);
    EXPECT_GE(canvas.y, -1e-3f);
    EXPECT_LE(canvas.x + canvas.z, l.window.x + 1e-2f);
    EXPECT_LE(canvas.y + canvas.w, l.window.y + 1e-2f);
    EXPECT_TRUE(std::abs(canvas.z - l.window.x) < 1e-2f || std::abs(canvas.w - l.window.y) < 1e-2f);
    for (Vec2 p : {Vec2(0, 0), Vec2(1280, 720), Vec2(37.5f, 611.0f)}) {
        Vec2 back = l.toReference(l.toWindow(p));
        EXPECT_NEAR(back.x, p.x, 1e-2f);
        EXPECT_NEAR(back.y, p.y, 1e-2f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    WindowShapes, CanvasLayoutTable,
    ::testing::Values(
        LayoutCase{{1280, 720}, 1.0f, {0, 0}}, LayoutCase{{1920, 1080}, 1.5f, {0, 0}},
        LayoutCase{{2560, 1440}, 2.0f, {0, 0}},            // HiDPI drawable
        LayoutCase{{1000, 1000}, 0.78125f, {0, 218.75f}},  // square: bars above and below
        LayoutCase{{3440, 1440}, 2.0f, {440, 0}},          // ultrawide: bars at the sides
        LayoutCase{{720, 1280}, 0.5625f, {0, 437.5f}},     // portrait
        LayoutCase{{7680, 4320}, 6.0f, {0, 0}},            // 8K
        LayoutCase{{1, 1}, 1.0f / 1280.0f, {0, 0.21875f}},
        LayoutCase{{0, 0}, 1.0f / 1280.0f, {0, 0.21875f}}));  // minimised reads as 1 x 1

// A pause button in the top-right corner and a wide play button at the
// bottom centre must be reachable, and hit, in every window shape.
TEST(CanvasLayoutHit, CornerAndCentreControlsAreHitWhereTheyAreDrawn) {
    Engine engine;
    Input input;
    GameObject& canvas = engine.createObject("Canvas");
    canvas.addComponent<Canvas>();
    auto addButton = [&](const char* name, Vec2 anchor, Vec2 offMin, Vec2 offMax) {
        GameObject& b = engine.createObject(name, &canvas);
        auto* r = b.addComponent<UiRect>();
        r->anchorMin = r->anchorMax = anchor;
        r->offsetMin = offMin;
        r->offsetMax = offMax;
        b.addComponent<Image>();
        return b.addComponent<Button>();
    };
    Button* pause = addButton("Pause", {1, 1}, {-100, -100}, {-20, -20});
    Button* play = addButton("Play", {0.5f, 0}, {-150, 20}, {150, 100});

    const Vec2 windows[] = {{1280, 720}, {1000, 1000}, {3440, 1440}, {720, 1280}, {640, 360}};
    for (Vec2 window : windows) {
        CanvasLayout layout = CanvasLayout::fit(window);
        PointerRouter router(engine, input);
        router.setLayout(layout);
        for (Button* b : {pause, play}) {
            Vec4 r = layout.toWindow(b->getComponent<UiRect>()->screenRect());
            Vec2 centre{r.x + r.z / 2, r.y + r.w / 2};
            EXPECT_GE(r.x, 0.0f);
            EXPECT_LE(r.x + r.z, window.x);
            EXPECT_LE(r.y + r.w, window.y);
            router.press(centre);
            EXPECT_EQ(router.lookOf(*b), ControlLook::Pressed) << b->gameObject().name();
            router.release(centre);
            // Just outside the drawn corner misses.
            router.press({r.x - 2.0f, r.y - 2.0f});
            EXPECT_EQ(router.lookOf(*b), ControlLook::Normal);
            router.release({r.x - 2.0f, r.y - 2.0f});
        }
    }
}

}  // namespace
}  // namespace hr
