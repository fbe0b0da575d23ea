// What the web build asks of its page (web/index.html) and the browser: the
// screen's orientation and touch, the page's address, notices shown over
// the game, the browser's storage and its link opener. Main thread only.
#pragma once

#include <string>

namespace hr {

// The screen's rotation from the device's natural orientation, in degrees.
double browserScreenAngle();
// The factor that turns the browser's device-motion reading into the phone
// convention the game expects (lying flat reads z = -1): -1, or 1 on iOS.
double browserMotionSign();
// Whether the device has a touch screen (the phone scheme is then the default).
bool browserHasTouch();
// The page address's query string without the '?', raw (percent-escapes and all).
std::string browserQuery();

// A notice over the game (an error or a warning) that the player can dismiss.
void browserShowNotice(const std::string& text);
// The first frame is on the screen (the page reports its time).
void browserFirstFrame();
// The game has quit; the page says so, since a tab cannot close itself.
void browserShowEnded();

// Why the page could not open its persistent storage (empty when it did): the
// game then keeps its progress in memory for this visit.
std::string browserStorageProblem();
// Copies the data folder to the browser's storage in the background; a
// failure is shown once and the game goes on with its progress in memory.
void browserSaveStorage();

// Opens a link in a new tab; false when the browser refused (a pop-up blocker).
bool browserOpenLink(const std::string& url);

}  // namespace hr
