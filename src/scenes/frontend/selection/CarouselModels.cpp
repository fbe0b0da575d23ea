#include "scenes/frontend/selection/CarouselModels.h"

#include "platform/animation/Humanoid.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "scenes/models/HorseFigure.h"
#include "scenes/models/RiderFigure.h"
#include "scenes/models/Wardrobe.h"

namespace hr::frontend::selection {

namespace {

// The carousel shows its horses larger than life, so one fills the middle
// of the screen from the camera's distance.
constexpr float kHorseScale = 1.25f;

// A standing horse rests its weight unevenly: one foreleg a little ahead, one
// hind leg a little back, so from the side all four legs show.
void stance(GameObject& horse) {
    const struct {
        const char* leg;
        float pitch;
    } legs[] = {{"Body/LegFrontLeft", -12.0f},
                {"Body/LegFrontRight", 6.0f},
                {"Body/LegBackLeft", 12.0f},
                {"Body/LegBackRight", -6.0f}};
    for (const auto& l : legs)
        if (GameObject* leg = horse.findChild(l.leg))
            leg->setLocalEulerAngles({l.pitch, 0.0f, 0.0f});
}

}  // namespace

const char* horseName(int index) {
    return models::coatName(index);
}
const char* riderName(int index) {
    return models::riderName(index);
}
Vec3 coatColour(int index) {
    return models::coatColour(index);
}
Vec3 shirtColour(int index) {
    return models::jacketColour(index);
}

GameObject& buildHorseFigure(Engine& e, GameObject& parent, const std::string& name, int index,
                             Vec3 feet) {
    GameObject& horse = e.createObject(name, &parent);
    horse.setPosition(feet);
    horse.setLocalScale(Vec3{kHorseScale});
    const models::HorseBodyParts parts =
        models::buildHorseBody(e, horse, models::horseMaterials(index));
    // The level shows the wings on the last horse only; so does the carousel.
    parts.wings->setActive(index == kHorseCount - 1);
    stance(horse);
    return horse;
}

GameObject& buildRiderFigure(Engine& e, GameObject& parent, const std::string& name, int index,
                             Vec3 feet) {
    GameObject& stand = e.createObject(name, &parent);
    stand.setPosition(feet);
    // Turned to face the camera, which looks along +x.
    stand.setEulerAngles({0.0f, -90.0f, 0.0f});
    GameObject& rider = models::buildRider(e, stand, "Rider", index);
    rider.setLocalPosition({0.0f, models::standingHipHeight(), 0.0f});
    if (auto* body = rider.getComponent<Humanoid>())
        models::standUp(*body);
    return stand;
}

}  // namespace hr::frontend::selection
