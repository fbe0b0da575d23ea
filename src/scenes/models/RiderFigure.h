// The riders: a humanoid skeleton in the saddle, dressed bone by bone in a
// helmet, a jacket, breeches and tall boots. Each piece is lofted in its
// bone's own frame from the bone to the next one out, so the clothes follow
// whatever pose the skeleton takes (the ride's pose copy, the carousel's
// standing pose). The shapes are built once and shared by all riders; the
// seven differ by the materials and details of their outfits.
#pragma once

#include <string>

#include "platform/animation/Humanoid.h"

namespace hr {
class Engine;
class GameObject;
}  // namespace hr

namespace hr::models {

// The build of every visible rider.
HumanoidProportions riderBuild();

// Rider n below parent, named name, seated: hips at the object's origin.
// The object carries the Humanoid; callers add the animator they need.
GameObject& buildRider(Engine& engine, GameObject& parent, const std::string& name, int rider);

// Straightens a seated skeleton into a standing one: legs and arms hang.
void standUp(const Humanoid& body);

// Height of the hips above the soles once standing.
float standingHipHeight();

}  // namespace hr::models
