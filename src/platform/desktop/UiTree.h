// The user interface of the current frame, flattened in drawing order, and
// the hit test that the mouse uses on it.
//
// Order: canvases by sortingOrder (ties keep creation order), and within a
// canvas the hierarchy depth-first, parents before children, siblings in
// order, exactly as they are drawn; the last element is the top-most.
//
// Hit test: the top-most element under the pointer that catches rays (an
// image with raycastTarget, or a control) takes the pointer; from it the
// event climbs to the nearest enabled Button, Toggle or PointerTrigger on it
// or above it. A panel's background over a button therefore shields the
// button, and a label on a button passes the press to the button. A control
// that is not interactable takes the press and does nothing with it.
//
// Pointers into the scene are valid for the frame in which rebuild() ran.
#pragma once

#include <vector>

#include "platform/engine/Math.h"

namespace hr {

class Engine;
class GameObject;
class Component;
class Image;
class Text;
class Button;
class Toggle;
class PointerTrigger;

struct UiElement {
    GameObject* object = nullptr;
    Vec4 rect{0.0f};         // reference pixels: x, y of the lower-left corner, width, height
    Image* image = nullptr;  // enabled components on the object, or nullptr
    Text* text = nullptr;
    Button* button = nullptr;
    Toggle* toggle = nullptr;
    PointerTrigger* trigger = nullptr;

    bool catchesPointer() const;
};

class UiTree {
public:
    // Rebuilds from the engine's active canvases; storage is kept between frames.
    void rebuild(const Engine& engine);
    const std::vector<UiElement>& elements() const { return elements_; }

    // The control a press at this reference point reaches, or nullptr: a
    // Button, Toggle or PointerTrigger that is enabled and interactable.
    Component* controlAt(Vec2 reference) const;
    // The element a control sits on, or nullptr (for its rectangle).
    const UiElement* elementOf(const Component* control) const;

private:
    void visit(GameObject& object);

    std::vector<UiElement> elements_;
};

// Whether the control is enabled, on an active object, and interactable.
bool controlInteractable(const Component& control);

}  // namespace hr
