/*
 * Turns a frame's canvases into one flat list of elements and answers pointer questions from it.
 * rebuild() picks and sorts the outermost canvases, and visit() appends their subtrees;
 * controlAt() then walks that list backwards, from the top-most element down. The list keeps raw
 * pointers into the scene, so rebuild() has to run before the frame's queries.
 */
#include "platform/desktop/UiTree.h"

#include <algorithm>

#include "platform/desktop/CanvasLayout.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Ui.h"

namespace hr {

namespace {

template <class T>
T* enabledComponent(const GameObject& object) {
    T* c = object.getComponent<T>();
    return c && c->enabled() ? c : nullptr;
}

// Starts at the parent, so an object's own canvas does not count. A disabled canvas above does
// count, which hides the canvases nested in it as well.
bool hasCanvasAbove(const GameObject& object) {
    for (GameObject* p = object.parent(); p; p = p->parent())
        if (p->getComponent<Canvas>())
            return true;
    return false;
}

// The nearest enabled control on the object or one of its ancestors.
Component* controlAbove(GameObject* object) {
    for (GameObject* o = object; o; o = o->parent()) {
        if (auto* b = enabledComponent<Button>(*o))
            return b;
        if (auto* t = enabledComponent<Toggle>(*o))
            return t;
        if (auto* p = enabledComponent<PointerTrigger>(*o))
            return p;
        // Tested after the controls, so one on the canvas object itself is still found, but the
        // climb goes no further up.
        if (o->getComponent<Canvas>())
            break;
    }
    return nullptr;
}

}  // namespace

bool UiElement::catchesPointer() const {
    return (image && image->raycastTarget) || button || toggle || trigger;
}

bool controlInteractable(const Component& control) {
    if (!control.isActiveAndEnabled())
        return false;
    if (auto* b = dynamic_cast<const Button*>(&control))
        return b->interactable;
    if (auto* t = dynamic_cast<const Toggle*>(&control))
        return t->interactable;
    // For a trigger, being active and enabled is enough; other kinds of component are no control.
    return dynamic_cast<const PointerTrigger*>(&control) != nullptr;
}

void UiTree::rebuild(const Engine& engine) {
    elements_.clear();
    std::vector<Canvas*> canvases = engine.findObjectsOfType<Canvas>();
    // visit() reaches a nested canvas from its outer one; keeping it here too would list its
    // elements twice.
    std::erase_if(canvases,
                  [](Canvas* c) { return !c->enabled() || hasCanvasAbove(c->gameObject()); });
    // With sorting orders 5, 0, 5 the canvases come out as second, first, third.
    std::stable_sort(canvases.begin(), canvases.end(), [](const Canvas* a, const Canvas* b) {
        return a->sortingOrder < b->sortingOrder;
    });
    for (Canvas* c : canvases) visit(c->gameObject());
}

void UiTree::visit(GameObject& object) {
    UiElement e;
    e.object = &object;
    auto* rect = object.getComponent<UiRect>();
    e.rect = rect ? rect->screenRect(kReferenceCanvas) : Vec4(0.0f, 0.0f, kReferenceCanvas);
    e.image = enabledComponent<Image>(object);
    e.text = enabledComponent<Text>(object);
    e.button = enabledComponent<Button>(object);
    e.toggle = enabledComponent<Toggle>(object);
    e.trigger = enabledComponent<PointerTrigger>(object);
    // A bare container gets no entry, but its children are still visited.
    if (e.image || e.text || e.button || e.toggle || e.trigger)
        elements_.push_back(e);
    for (GameObject* child : object.children())
        if (child->activeSelf() && !child->isDestroyed())
            visit(*child);
}

Component* UiTree::controlAt(Vec2 reference) const {
    for (auto it = elements_.rbegin(); it != elements_.rend(); ++it) {
        if (!it->catchesPointer() || !rectContains(it->rect, reference))
            continue;
        Component* control = controlAbove(it->object);
        return control && controlInteractable(*control) ? control : nullptr;
    }
    return nullptr;
}

const UiElement* UiTree::elementOf(const Component* control) const {
    if (!control)
        return nullptr;
    for (const UiElement& e : elements_)
        if (e.object == &control->gameObject())
            return &e;
    return nullptr;
}

}  // namespace hr
