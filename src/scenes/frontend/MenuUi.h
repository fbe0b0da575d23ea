// Building blocks of the front end's screens: placed UI objects, panels,
// labels, buttons and toggles in the 1280 × 720 reference canvas.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Ui.h"

namespace hr::frontend::ui {

// Anchors are fractions of the parent (y up), offsets reference pixels.
struct Place {
    Vec2 anchorMin, anchorMax, offsetMin, offsetMax;
};

inline constexpr Place kFull{{0, 0}, {1, 1}, {0, 0}, {0, 0}};
// The whole window, for shades and opaque backgrounds. The canvas keeps its
// 16:9 shape centred in the window, so on a wider phone screen (19.5:9) a
// shade that filled only the canvas left bright strips at the sides; this
// reaches far past the canvas's edges and keeps its centre, so what is
// centred on it stays where it was.
inline constexpr float kBleed = 2000.0f;
inline constexpr Place kWindow{{0, 0}, {1, 1}, {-kBleed, -kBleed}, {kBleed, kBleed}};
// A box of `size` whose centre sits `offset` pixels from the parent's centre.
Place centered(Vec2 offset, Vec2 size);
// The i-th of a column of buttons, from the top, centred `x` pixels off the middle.
Place columnSlot(int index, float x = 0.0f, float top = 150.0f);

namespace colors {
inline constexpr Color kShade{0.0f, 0.0f, 0.0f, 0.55f};
inline constexpr Color kPanel{0.13f, 0.18f, 0.26f, 0.94f};
inline constexpr Color kBar{0.08f, 0.1f, 0.16f, 0.85f};
inline constexpr Color kButton{0.86f, 0.55f, 0.18f, 1.0f};
inline constexpr Color kQuiet{0.32f, 0.38f, 0.48f, 1.0f};
inline constexpr Color kStarDim{0.35f, 0.35f, 0.4f, 1.0f};
inline constexpr Color kStarLit{1.0f, 0.82f, 0.2f, 1.0f};
inline constexpr Color kInk{0.1f, 0.1f, 0.12f, 1.0f};
}  // namespace colors

// The game's title from the settings, for headings.
std::string gameTitle(Engine& e);

GameObject& node(Engine& e, const std::string& name, GameObject* parent, const Place& place);
Image& image(GameObject& o, Color color, const char* sprite = "");
// A background reaching past the canvas's edges (`place`), behind the
// children of `o` added after it: for a panel whose own rectangle must stay
// the canvas, because its children are anchored to the canvas's edges.
Image& backing(Engine& e, GameObject& o, Color color, const Place& place = kWindow);
// A shade over the whole window with a centred card of `size`; the card is returned.
GameObject& dialog(Engine& e, const std::string& name, GameObject& canvas, Vec2 size);
Text& label(Engine& e, const std::string& name, GameObject& parent, const Place& place,
            const std::string& text, float size = 26.0f);

// A call of `handler` on `target` when a control fires.
Binding call(Component& target, const char* handler, HandlerArg arg = {});

Button& button(Engine& e, const std::string& name, GameObject& parent, const Place& place,
               const std::string& caption, std::vector<Binding> onClick,
               Color color = colors::kButton);
// A PanelSwitch on the control's own object, as one more binding of it.
Binding switchPanels(GameObject& control, std::initializer_list<GameObject*> show,
                     std::initializer_list<GameObject*> hide);

// A toggle with a caption; its check mark is a child "CheckMark" image that
// the caller drives (the toggle's own graphic is left unset).
Toggle& toggle(Engine& e, const std::string& name, GameObject& parent, const Place& place,
               const std::string& caption, bool isOn);

}  // namespace hr::frontend::ui
