// Builds one level environment from its layout: the object named after the
// environment (left inactive; the level's LevelManager shows one), its sky and
// fog, and its course segments with their ground, fences, hurdles, coins,
// grass, scenery, step triggers and finish.
//
// Heights: every item stands on its segment's ground, which climbs `rise`
// over the segment's length; the ground reaches 2 units past both ends of the
// segment, so a horse crossing from one segment to the next, or meeting a
// segment that has just jumped ahead, never finds a gap under its hooves.
#pragma once

#include <functional>

#include "platform/engine/Ref.h"
#include "scenes/level/LevelLayout.h"

namespace hr {
class AudioSource;
class Engine;
class GameObject;
class Text;
}  // namespace hr

namespace hr::levelscene {

// What the course's objects refer to in the rest of the scene.
struct CourseLinks {
    Ref<AudioSource> coinSound;  // every coin's pickup sound
    Ref<GameObject> coinTarget;  // where picked coins fly
    Ref<GameObject> levelCompletePanel;
    Ref<Text> levelCompleteCoins;
    Ref<Text> levelCompleteScore;
};

// Units a course's objects keep clear of: the lane the hurdles span.
inline constexpr float kLaneWidth = 5.0f;

GameObject& buildEnvironment(Engine& engine, const LevelLayout& layout, const CourseLinks& links);

}  // namespace hr::levelscene
