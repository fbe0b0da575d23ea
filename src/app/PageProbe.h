// What the page's scripts may read of the running game, as JSON: the browser
// tests find the controls they tap and check the state they reach with it,
// as scenarios do natively. Read-only: nothing here changes the game.
//
//   "scene"          {"scene": 1}
//   "pref:KEY"       {"pref": 120}   (an absent key reads 0)
//   REF (Inspect.h)  {"found": true, "active": true, "text": "...", "value": 2.5,
//                     "position": [x, y, z], "rect": [x, y, w, h]}
//                     position: the object's place in the world (units);
//                     rect: its UI rectangle in reference-canvas pixels
//                     (1280 x 720, y upward); text, value and rect only
//                     where the reference has them
#pragma once

#include <string>
#include <string_view>

namespace hr {

class Program;

std::string probePage(Program& program, std::string_view what);

}  // namespace hr
