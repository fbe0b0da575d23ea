// The pieces the selection screens share on top of the menu's building
// blocks: headings, balance labels with a coin, arrows and amounts.
#pragma once

#include <string>

#include "scenes/frontend/MenuUi.h"

namespace hr::frontend::selection {

// The screen's title, just below the menu's top bar.
Text& heading(Engine& e, GameObject& panel, const std::string& text);
// A coin and a number at the top right; the number's Text is on the returned object.
GameObject& balanceLabel(Engine& e, GameObject& panel, const std::string& name);
// A coin followed by an amount, filling `parent`; the Text is on `parent`'s child "Amount".
Text& coinAmount(Engine& e, GameObject& parent, const std::string& amount);
// A big arrow at the left or right edge, halfway up.
Button& arrow(Engine& e, GameObject& panel, const std::string& name, bool right, Binding onClick);

}  // namespace hr::frontend::selection
