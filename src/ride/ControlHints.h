// The words on screen that name the player's controls: the jump hint and the
// lines of the instructions. The phone scheme speaks of the Run button,
// swipes and tilting; the desktop scheme of the keys, or of the pad's buttons
// while a gamepad drives. The words change as soon as the player picks up
// another device, so nobody is told to swipe a screen they cannot touch.
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/TypeInfo.h"
#include "platform/input/Input.h"
#include "platform/ui/Ui.h"

namespace ride {

enum class ControlScheme { Touch, Keyboard, Gamepad };

// The phone scheme is fixed for the run; on the desktop the last device used
// decides (the keyboard until the player uses a pad).
ControlScheme schemeInUse(bool mobile, hr::InputDevice lastDevice);

struct ControlWords {
    std::string_view jumpHint;
    std::array<std::string_view, 5> instructions;  // one line each
};
const ControlWords& controlWords(ControlScheme scheme);

class ControlHints : public hr::Component {
    HR_COMPONENT(ControlHints)
public:
    // No fields in the tables: either reference may be left empty.
    static void describe(hr::TypeBuilder<ControlHints>&) {}

    hr::Ref<hr::Text> jumpHint;
    // One label per line of the instructions, or a single label for all of them.
    std::vector<hr::Ref<hr::Text>> instructions;

    void start() override;
    void update() override;

private:
    void show(ControlScheme scheme);
    ControlScheme scheme() const;

    bool shown_ = false;
    ControlScheme shownScheme_ = ControlScheme::Touch;
};

}  // namespace ride
