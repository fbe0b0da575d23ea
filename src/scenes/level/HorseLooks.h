// What the level dresses the player horse in: the eight coats, the three
// saddles and the two manes by index, the seven riders on the saddle, and two
// small helpers that keep the rest of the horse in step with the dressing.
#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/TypeInfo.h"
#include "platform/render/Material.h"

class Bones;

namespace hr {
class Engine;
class GameObject;
class MeshRenderer;
}  // namespace hr

namespace hr::levelscene {

struct HorseLooks {
    std::vector<MaterialPtr> coats;    // horse index 0 … 7
    std::vector<MaterialPtr> saddles;  // 0 … 2
    std::vector<MaterialPtr> hairs;    // 0 … 1
};

HorseLooks makeHorseLooks();

// The seven riders on the horse's saddle, index 0 … 6: the ride's own rider
// and six more in their own colours, each copying the rider rig's pose.
std::vector<Ref<GameObject>> buildRiders(Engine& engine, GameObject& horse);

// The torso is the coat the run manager sets; the neck, head and legs wear
// the same material, whatever it is now.
class MatchCoat : public Component {
    HR_COMPONENT(MatchCoat)
public:
    static void describe(TypeBuilder<MatchCoat>& t) {
        t.order(110).field("body", &MatchCoat::body);
    }

    Ref<MeshRenderer> body;
    std::vector<Ref<MeshRenderer>> parts;

    void update() override;
};

// Only the rider on show needs the rig's pose: the copies to the hidden ones
// are switched off.
class ShownRiderPose : public Component {
    HR_COMPONENT(ShownRiderPose)
public:
    static void describe(TypeBuilder<ShownRiderPose>& t) { t.order(5); }

    std::vector<Ref<Bones>> copies;

    void update() override;
};

}  // namespace hr::levelscene
