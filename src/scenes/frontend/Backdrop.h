// The 3D set behind the front end's screens: sky, sun, meadow and a few
// trees, and the camera that looks at it.
#pragma once

#include <string>

#include "platform/engine/Math.h"

namespace hr {
class Engine;
class GameObject;
}  // namespace hr

namespace hr::frontend {

struct Backdrop {
    GameObject* camera = nullptr;  // tagged MainCamera
    GameObject* world = nullptr;   // root of the set's models
};

// A meadow of `size` (x by z) at height `groundY`, centred on `centre` in x
// and z, with the camera at `cameraPosition` turned by `cameraEuler`.
struct BackdropSpec {
    std::string prefix;  // "Boot", "Menu": names the camera, light and world
    Vec3 cameraPosition{0.0f};
    Vec3 cameraEuler{0.0f};
    Vec2 centre{0.0f};
    Vec2 size{200.0f, 200.0f};
    float groundY = 0.0f;
    int trees = 12;
};

Backdrop buildBackdrop(Engine& e, const BackdropSpec& shape);

// One more stretch of meadow in an existing set (the rider stage).
GameObject& addMeadow(Engine& e, GameObject& world, const std::string& name, Vec3 centre,
                      Vec2 size);

}  // namespace hr::frontend
