// The models of the horse and rider carousels: still figures of the ride's
// own horse and riders, in the coats and outfits the level dresses the
// player in, so the horse and rider chosen here are the ones that ride.
#pragma once

#include <string>

#include "game/GameKeys.h"
#include "platform/engine/Math.h"

namespace hr {
class Engine;
class GameObject;
}  // namespace hr

namespace hr::frontend::selection {

// The names the screens give them, by index.
const char* horseName(int index);
const char* riderName(int index);
// The coat's main colour and a rider's shirt colour, for the pictures.
Vec3 coatColour(int index);
Vec3 shirtColour(int index);

// A horse standing on its hooves at `feet`, its head toward +z (the camera
// looks along +x and sees its left side). Horse index 7 has wings.
GameObject& buildHorseFigure(Engine& e, GameObject& parent, const std::string& name, int index,
                             Vec3 feet);
// A rider standing at `feet`, facing the camera (-x).
GameObject& buildRiderFigure(Engine& e, GameObject& parent, const std::string& name, int index,
                             Vec3 feet);

}  // namespace hr::frontend::selection
