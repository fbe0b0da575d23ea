/*
 * Picks the set of control texts that fits the device in use and writes it into the hint and
 * instruction labels. start() fills them once; update() works out the scheme each frame but
 * rewrites the labels only when it differs from the one last shown.
 */
#include "ride/ControlHints.h"

#include <string>

#include "platform/engine/Engine.h"

namespace ride {

namespace {

constexpr std::string_view kFallsLine = "Pick up coins on the way. Three falls end the run.";
// The level's best run rides beside the player unless the settings hide it.
constexpr std::string_view kGhostLine = "A see-through horse rides your best run here.";

// The views point at string literals, so references handed out by controlWords() stay valid for
// the whole run.
constexpr ControlWords kTouch{"Swipe up to jump",
                              {"Hold Run to gallop; let go to get your breath back.",
                               "Steer with the turn buttons or by tilting.",
                               "Swipe up to jump the hurdles.", kFallsLine, kGhostLine}};
constexpr ControlWords kKeyboard{
    "Press Space to jump",
    {"Hold Up or W to gallop; let go to get your breath back.",
     "Steer with the Left and Right arrows, or A and D.",
     "Press Space to jump the hurdles; Escape pauses.", kFallsLine, kGhostLine}};
constexpr ControlWords kGamepad{
    "Press A to jump",
    {"Push the stick up to gallop; let go to get your breath back.",
     "Steer with the stick or the d-pad.", "Press A to jump the hurdles; Start pauses.", kFallsLine,
     kGhostLine}};

void setText(const hr::Ref<hr::Text>& label, std::string_view text) {
    if (hr::Text* t = label.get())
        t->text = std::string(text);
}

}  // namespace

ControlScheme schemeInUse(bool mobile, hr::InputDevice lastDevice) {
    if (mobile)
        return ControlScheme::Touch;
    // Every device other than the gamepad counts as keyboard.
    return lastDevice == hr::InputDevice::Gamepad ? ControlScheme::Gamepad
                                                  : ControlScheme::Keyboard;
}

const ControlWords& controlWords(ControlScheme scheme) {
    switch (scheme) {
        case ControlScheme::Touch:
            return kTouch;
        case ControlScheme::Gamepad:
            return kGamepad;
        case ControlScheme::Keyboard:
            break;
    }
    // Placed after the switch so that a value outside the enum also gets a valid set.
    return kKeyboard;
}

ControlScheme ControlHints::scheme() const {
    return schemeInUse(engine().app().isMobile, engine().services().input->lastDevice());
}

void ControlHints::start() {
    show(scheme());
}

void ControlHints::update() {
    const ControlScheme now = scheme();
    if (!shown_ || now != shownScheme_)
        show(now);
}

void ControlHints::show(ControlScheme s) {
    const ControlWords& words = controlWords(s);
    setText(jumpHint, words.jumpHint);
    if (instructions.size() == 1) {
        std::string all;
        for (std::string_view line : words.instructions) {
            // Breaks go only between lines: five lines get four, with none at the end.
            if (!all.empty())
                all += '\n';
            all += line;
        }
        setText(instructions.front(), all);
    } else {
        // The shorter side ends the loop: three labels take the first three lines, and no labels
        // take none.
        for (std::size_t i = 0; i < instructions.size() && i < words.instructions.size(); ++i)
            setText(instructions[i], words.instructions[i]);
    }
    // Set even if a label was empty, so labels assigned later stay unfilled until the scheme
    // changes.
    shown_ = true;
    shownScheme_ = s;
}

}  // namespace ride
