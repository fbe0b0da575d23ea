// Builders that put the update notice and the house-ad widget into a scene,
// with their UI and bindings. The scenes call them; nothing here knows which
// screen it is on.
#pragma once

#include "services/brivex/PlacementID.h"

namespace hr {
class Engine;
class GameObject;
}  // namespace hr
namespace Brivex {
class NativeAd;
}
class CheckForUpdate;

namespace hr {

// A "CheckForUpdate" object under `canvas` holding the checker, and its
// notice: an inactive full-screen "VersionUpdatePanel" with a message and the
// "Yes" and "Later" buttons. Build it in a scene's set-up: the checker counts
// its creation as soon as it wakes.
CheckForUpdate& buildUpdateNotice(Engine& engine, GameObject& canvas);

// The checker for a notice the scene has built itself: `panel` must hold
// buttons named "Yes" and "Later" somewhere below it; they get bound here.
// The checker goes on a new active object "CheckForUpdate" under `parent`.
CheckForUpdate& attachUpdateNotice(Engine& engine, GameObject& parent, GameObject& panel);

// A house-ad widget "NativeAd" under `parent` (a 420 x 180 box at the
// parent's centre; move it with its UiRect).
Brivex::NativeAd& buildNativeAdWidget(Engine& engine, GameObject& parent,
                                      Brivex::PlacementID placement);

// Turns a placed object into a house-ad widget: its image (added if it has
// none), a button that passes taps on, and the widget itself.
Brivex::NativeAd& attachNativeAd(GameObject& slot, Brivex::PlacementID placement);

}  // namespace hr
