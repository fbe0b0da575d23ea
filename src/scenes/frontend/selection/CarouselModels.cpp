#include "scenes/frontend/selection/CarouselModels.h"

#include <array>
#include <utility>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"

namespace hr::frontend::selection {

namespace {

struct Coat {
    const char* name;
    Vec3 base;
    Pattern pattern;
    Vec3 second;
    float scale;
};

// The level's coats, by horse index.
constexpr std::array<Coat, kHorseCount> kCoats = {{
    {"Bay", {0.45f, 0.28f, 0.15f}, Pattern::Noise, {0.35f, 0.2f, 0.1f}, 4.0f},
    {"Black", {0.08f, 0.07f, 0.07f}, Pattern::Noise, {0.15f, 0.13f, 0.12f}, 4.0f},
    {"White", {0.92f, 0.9f, 0.86f}, Pattern::Noise, {0.84f, 0.82f, 0.78f}, 4.0f},
    {"Chestnut", {0.62f, 0.3f, 0.12f}, Pattern::Noise, {0.55f, 0.25f, 0.1f}, 4.0f},
    {"Dapple", {0.6f, 0.6f, 0.62f}, Pattern::Spots, {0.4f, 0.4f, 0.42f}, 6.0f},
    {"Palomino", {0.85f, 0.7f, 0.4f}, Pattern::Noise, {0.78f, 0.62f, 0.32f}, 4.0f},
    {"Pinto", {0.95f, 0.95f, 0.93f}, Pattern::Spots, {0.35f, 0.2f, 0.1f}, 3.0f},
    {"Pegasus", {0.96f, 0.96f, 1.0f}, Pattern::Noise, {0.85f, 0.88f, 0.98f}, 4.0f},
}};

struct Outfit {
    const char* name;
    Vec3 shirt;
    Vec3 trim;
    Pattern pattern;
    Vec3 skin;
};

// The level's riders, by rider index.
constexpr std::array<Outfit, kRiderCount> kOutfits = {{
    {"Sam", {0.15f, 0.3f, 0.6f}, {0.15f, 0.3f, 0.6f}, Pattern::Solid, {0.85f, 0.65f, 0.5f}},
    {"Ruby", {0.75f, 0.12f, 0.1f}, {0.95f, 0.9f, 0.8f}, Pattern::Stripes, {0.85f, 0.65f, 0.5f}},
    {"Jade", {0.1f, 0.55f, 0.25f}, {0.9f, 0.85f, 0.2f}, Pattern::Checker, {0.6f, 0.42f, 0.3f}},
    {"Sunny", {0.9f, 0.75f, 0.15f}, {0.2f, 0.2f, 0.2f}, Pattern::Stripes, {0.95f, 0.78f, 0.65f}},
    {"Violet", {0.45f, 0.2f, 0.6f}, {0.95f, 0.95f, 0.95f}, Pattern::Spots, {0.4f, 0.28f, 0.2f}},
    {"Skye", {0.95f, 0.95f, 0.95f}, {0.1f, 0.3f, 0.75f}, Pattern::Checker, {0.8f, 0.6f, 0.45f}},
    {"Raven", {0.1f, 0.1f, 0.12f}, {0.85f, 0.1f, 0.1f}, Pattern::Stripes, {0.7f, 0.5f, 0.38f}},
}};

template <class T, std::size_t N>
const T& at(const std::array<T, N>& table, int index) {
    const std::size_t i = index < 0 ? 0 : static_cast<std::size_t>(index);
    return table[i < N ? i : N - 1];
}

GameObject& piece(Engine& e, const char* name, GameObject& parent, Vec3 at, MeshPtr mesh,
                  MaterialPtr material) {
    GameObject& o = e.createObject(name, &parent);
    o.setLocalPosition(at);
    auto* r = o.addComponent<MeshRenderer>();
    r->mesh = std::move(mesh);
    r->material = std::move(material);
    return o;
}

}  // namespace

const char* horseName(int index) {
    return at(kCoats, index).name;
}
const char* riderName(int index) {
    return at(kOutfits, index).name;
}
Vec3 coatColour(int index) {
    return at(kCoats, index).base;
}
Vec3 shirtColour(int index) {
    return at(kOutfits, index).shirt;
}

GameObject& buildHorseFigure(Engine& e, GameObject& parent, const std::string& name, int index,
                             Vec3 feet) {
    const Coat& c = at(kCoats, index);
    const MaterialPtr coat = makeMaterial(c.base, c.pattern, c.second, c.scale);
    const MaterialPtr hair =
        index == kHorseCount - 1
            ? makeMaterial({0.97f, 0.97f, 1.0f}, Pattern::Stripes, {0.85f, 0.85f, 0.95f})
            : makeMaterial({0.12f, 0.09f, 0.07f});
    const MaterialPtr hoof = makeMaterial({0.15f, 0.15f, 0.15f});
    const MaterialPtr saddle =
        makeMaterial({0.5f, 0.1f, 0.08f}, Pattern::Stripes, {0.8f, 0.7f, 0.3f});

    GameObject& horse = e.createObject(name, &parent);
    horse.setPosition(feet);
    piece(e, "Body", horse, {0.0f, 1.45f, 0.0f}, makeBox({0.8f, 0.8f, 2.0f}), coat);
    // The neck leans forward from the chest; the head hangs a little, nose down.
    piece(e, "Neck", horse, {0.0f, 2.05f, 1.0f}, makeBox({0.42f, 0.95f, 0.45f}), coat)
        .setLocalEulerAngles({30.0f, 0.0f, 0.0f});
    piece(e, "Head", horse, {0.0f, 2.5f, 1.45f}, makeBox({0.34f, 0.36f, 0.75f}), coat)
        .setLocalEulerAngles({25.0f, 0.0f, 0.0f});
    piece(e, "Mane", horse, {0.0f, 2.12f, 0.82f}, makeBox({0.12f, 0.9f, 0.2f}), hair)
        .setLocalEulerAngles({30.0f, 0.0f, 0.0f});
    piece(e, "Tail", horse, {0.0f, 1.35f, -1.1f}, makeBox({0.14f, 0.8f, 0.18f}), hair)
        .setLocalEulerAngles({20.0f, 0.0f, 0.0f});
    piece(e, "Saddle", horse, {0.0f, 1.9f, -0.05f}, makeBox({0.9f, 0.12f, 0.6f}), saddle);
    const MeshPtr leg = makeBox({0.2f, 1.05f, 0.2f});
    const MeshPtr foot = makeBox({0.24f, 0.12f, 0.26f});
    for (float x : {-0.28f, 0.28f})
        for (float z : {-0.8f, 0.8f}) {
            piece(e, "Leg", horse, {x, 0.6f, z}, leg, coat);
            piece(e, "Hoof", horse, {x, 0.06f, z}, foot, hoof);
        }
    if (index == kHorseCount - 1) {
        const MaterialPtr feather = makeMaterial({0.95f, 0.95f, 1.0f});
        // Raised over the back, so they show from the side.
        const MeshPtr wing = makeBox({0.08f, 1.1f, 0.9f});
        piece(e, "WingLeft", horse, {-0.5f, 2.5f, 0.05f}, wing, feather)
            .setLocalEulerAngles({-15.0f, 0.0f, 20.0f});
        piece(e, "WingRight", horse, {0.5f, 2.5f, 0.05f}, wing, feather)
            .setLocalEulerAngles({-15.0f, 0.0f, -20.0f});
    }
    return horse;
}

GameObject& buildRiderFigure(Engine& e, GameObject& parent, const std::string& name, int index,
                             Vec3 feet) {
    const Outfit& o = at(kOutfits, index);
    const MaterialPtr shirt = makeMaterial(o.shirt, o.pattern, o.trim, 3.0f);
    const MaterialPtr skin = makeMaterial(o.skin);
    const MaterialPtr breeches = makeMaterial({0.9f, 0.88f, 0.8f});
    const MaterialPtr boots = makeMaterial({0.12f, 0.08f, 0.06f});

    GameObject& rider = e.createObject(name, &parent);
    rider.setPosition(feet);
    // Turned to face the camera, which looks along +x.
    rider.setEulerAngles({0.0f, -90.0f, 0.0f});
    for (float x : {-0.12f, 0.12f}) {
        piece(e, "Boot", rider, {x, 0.25f, 0.0f}, makeBox({0.16f, 0.5f, 0.22f}), boots);
        piece(e, "Leg", rider, {x, 0.75f, 0.0f}, makeBox({0.15f, 0.5f, 0.17f}), breeches);
    }
    piece(e, "Torso", rider, {0.0f, 1.25f, 0.0f}, makeCapsule(0.2f, 0.65f), shirt);
    for (float x : {-0.28f, 0.28f})
        piece(e, "Arm", rider, {x, 1.25f, 0.0f}, makeCapsule(0.07f, 0.55f), shirt);
    piece(e, "Head", rider, {0.0f, 1.72f, 0.0f}, makeSphere(0.14f), skin);
    piece(e, "Helmet", rider, {0.0f, 1.8f, 0.0f}, makeSphere(0.15f, 16, 8), makeMaterial(o.trim));
    return rider;
}

}  // namespace hr::frontend::selection
