// The mouse as the phone's touch screen: one finger (id 0) that begins on the
// left press, moves while dragged and ends on release, and the clicks of the
// user interface under it. A real touch screen has one router per finger,
// each with its own finger id, so one thumb can hold a control while the
// other taps another.
//
// Controls: a Button clicks, and a Toggle flips, on release over the same
// control the press began on; a PointerTrigger (the held throttle, brake and
// turn controls) gets pointerDown on the press and pointerUp on release or as
// soon as the pointer leaves it. While an overlay is up, the top-most overlay
// takes the pointer and neither the game's controls nor the touch screen see it.
//
// Events arrive between frames, after end-of-frame work may have destroyed or
// replaced anything, so the router keeps only weak references and rebuilds its
// view of the UI before a hit test whenever the scene may have changed (each
// frame, and after every handler it ran).
//
// Positions are window drawable pixels with y growing upward.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "platform/desktop/CanvasLayout.h"
#include "platform/desktop/OverlayModel.h"
#include "platform/desktop/UiTree.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace hr {

class Engine;
class Input;

enum class ControlLook { Normal, Hover, Pressed, Disabled };

class PointerRouter {
public:
    using Clipboard = std::function<void(const std::string&)>;

    // Engine and input are borrowed and must outlive the router.
    PointerRouter(Engine& engine, Input& input, Clipboard clipboard = {}, int fingerId = 0);

    // This frame's layout and overlays (the model is borrowed until the next call).
    void setLayout(const CanvasLayout& layout) { layout_ = layout; }
    void setOverlays(const OverlayModel* overlays) { overlays_ = overlays; }
    // The scene may have changed since the last hit test.
    void invalidate() { treeDirty_ = true; }

    void press(Vec2 window);
    void move(Vec2 window);
    void release(Vec2 window);
    // Focus lost: a held control lets go and the touch is cancelled, nothing clicks.
    void cancel();

    bool touching() const { return touching_; }
    ControlLook lookOf(const Component& control) const;
    ControlLook overlayLook(std::size_t overlayIndex, OverlayControl control) const;

private:
    const UiTree& tree();
    Vec2 toReference(Vec2 window) const { return layout_.toReference(window); }
    bool overlayUp() const { return overlays_ && !overlays_->empty(); }
    std::size_t topOverlay() const { return overlays_->overlays.size() - 1; }
    OverlayControl overlayControlUnder(Vec2 window) const;
    bool overPressedControl(Vec2 window);
    void releaseTrigger();
    void runOverlayAction(OverlayControl control);

    Engine& engine_;
    Input& input_;
    Clipboard clipboard_;
    int fingerId_ = 0;
    CanvasLayout layout_;
    const OverlayModel* overlays_ = nullptr;
    UiTree tree_;
    bool treeDirty_ = true;

    bool buttonDown_ = false;
    bool touching_ = false;
    Vec2 pointer_{-1.0f};
    Ref<Component> pressed_;  // the control the press began on
    Ref<Component> hovered_;
    std::size_t pressedOverlay_ = 0;
    OverlayControl pressedOverlayControl_ = OverlayControl::None;
};

}  // namespace hr
