#include "scenes/level/LevelCourse.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "game/GameKeys.h"
#include "level/CleanupTriggers.h"
#include "level/CrashTriggers.h"
#include "level/Env_Instantiator.h"
#include "level/LevelComplete.h"
#include "level/Pickup_coins.h"
#include "platform/audio/Audio.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Layers.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/Ui.h"

namespace hr::levelscene {

namespace {

// The crash volume across the lane: a horse's torso meets it unless the
// leap lifts it over (the same volume as the ride's own hurdles).
constexpr Vec3 kHurdleTrigger{kLaneWidth, 1.1f, 0.4f};
constexpr float kGroundOverhang = 2.0f;  // past each end of a segment
constexpr float kFieldWidth = 140.0f;    // the scenery's ground, beyond the fences
constexpr float kCoinHeight = 1.25f;     // where the torso passes
constexpr float kCoinRadius = 0.45f;
constexpr float kCoinFlightSpeed = 18.0f;  // units per second toward the horse
constexpr float kTriggerHeight = 3.0f;     // steps and the finish: the leaping torso too
constexpr float kPostSpacing = 16.0f;

std::string numbered(const char* stem, int n) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%s%02d", stem, n);
    return buffer;
}

void look(GameObject& o, const MeshPtr& mesh, const MaterialPtr& material) {
    auto* r = o.addComponent<MeshRenderer>();
    r->mesh = mesh;
    r->material = material;
}

GameObject& piece(Engine& e, const char* name, GameObject& parent, Vec3 at, const MeshPtr& mesh,
                  const MaterialPtr& material) {
    GameObject& o = e.createObject(name, &parent);
    o.setLocalPosition(at);
    look(o, mesh, material);
    return o;
}

BoxCollider& trigger(GameObject& o, Vec3 size, Vec3 center) {
    auto* box = o.addComponent<BoxCollider>();
    box->isTrigger = true;
    box->size = size;
    box->center = center;
    return *box;
}

// A stable scatter, independent of the engine's random sequence, so that a
// course looks the same whatever was drawn before it was built.
float scatter(unsigned index, unsigned salt) {
    unsigned x = index * 2654435761u ^ (salt * 40503u + 0x9e3779b9u);
    x ^= x >> 15;
    x *= 2246822519u;
    x ^= x >> 13;
    return static_cast<float>(x & 0xffffu) / 65535.0f;
}

// The meshes and materials every segment of the environment shares.
struct Kit {
    MeshPtr post = makeBox({0.12f, 1.2f, 0.12f});
    MeshPtr bar = makeBox({kHurdleTrigger.x, 0.08f, 0.08f});
    MeshPtr brush = makeBox({kHurdleTrigger.x * 0.5f, 0.9f, 0.35f});
    MeshPtr coin = makeCylinder(kCoinRadius, 0.08f, 16);
    MeshPtr tuft = makeBox({0.5f, 0.35f, 0.5f});
    MeshPtr trunk = makeCylinder(0.25f, 2.4f, 8);
    MeshPtr crown = makeSphere(1.6f, 12, 8);
    MeshPtr rock = makeSphere(0.9f, 8, 6);
    MeshPtr fencePost = makeBox({0.12f, 1.2f, 0.12f});
    MeshPtr banner = makeBox({kLaneWidth + 3.0f, 0.6f, 0.1f});
    MeshPtr pole = makeCylinder(0.12f, 3.6f, 8);
    MaterialPtr track;
    MaterialPtr field;
    MaterialPtr white = makeMaterial({0.92f, 0.92f, 0.88f}, Pattern::Stripes, {0.8f, 0.1f, 0.1f});
    MaterialPtr blue = makeMaterial({0.9f, 0.9f, 0.95f}, Pattern::Stripes, {0.15f, 0.3f, 0.75f});
    MaterialPtr yellow = makeMaterial({0.95f, 0.8f, 0.1f}, Pattern::Stripes, {0.1f, 0.1f, 0.1f});
    MaterialPtr hedge;
    MaterialPtr gold = makeMaterial({1.0f, 0.8f, 0.2f}, Pattern::Solid);
    MaterialPtr grass;
    MaterialPtr bark = makeMaterial({0.35f, 0.22f, 0.12f}, Pattern::Stripes, {0.28f, 0.17f, 0.1f});
    MaterialPtr leaves;
    MaterialPtr stone = makeMaterial({0.55f, 0.53f, 0.5f}, Pattern::Noise, {0.42f, 0.4f, 0.38f});
    MaterialPtr fence = makeMaterial({0.85f, 0.8f, 0.7f});
    MaterialPtr checker = makeMaterial({0.95f, 0.95f, 0.95f}, Pattern::Checker, {0.1f, 0.1f, 0.1f});
    MaterialPtr poleColour = makeMaterial({0.8f, 0.15f, 0.1f});

    explicit Kit(const LevelLayout& l) {
        track = makeMaterial(l.track, Pattern::Noise, l.trackSecond, 3.0f);
        field = makeMaterial(l.ground, Pattern::Noise, l.groundSecond, 2.0f);
        hedge = makeMaterial(l.foliage, Pattern::Noise, l.foliage * 0.7f);
        grass = makeMaterial(l.foliage * 1.2f, Pattern::Stripes, l.foliage * 0.8f);
        leaves = makeMaterial(l.foliage, Pattern::Noise, l.foliage * 0.6f, 3.0f);
    }
};

class SegmentBuilder {
public:
    SegmentBuilder(Engine& e, const LevelLayout& layout, const LevelLayout::Segment& s,
                   const CourseLinks& links, const Kit& kit)
        : e_(e), layout_(layout), s_(s), links_(links), kit_(kit) {}

    GameObject& build(GameObject& environment, float startHeight, int& hurdleNumber,
                      int& coinNumber) {
        GameObject& segment = e_.createObject(s_.name, &environment);
        segment.setLocalPosition({0.0f, startHeight, s_.startZ});
        segment.setLayer(Layers::kCourse);
        ground(segment);
        for (const auto& h : s_.hurdles) hurdle(segment, h, ++hurdleNumber);
        for (const auto& row : s_.coins)
            for (int i = 0; i < row.count; ++i)
                coin(segment, {row.x, 0.0f, row.z + row.spacing * static_cast<float>(i)},
                     ++coinNumber);
        int n = 0;
        for (const auto& g : s_.grass) tuft(segment, g, ++n);
        n = 0;
        for (float z : s_.steps) step(segment, z, ++n);
        for (float z : s_.finishes) finish(segment, z);
        scenery(segment);
        return segment;
    }

private:
    Vec3 on(float x, float z, float above = 0.0f) const { return {x, s_.heightAt(z) + above, z}; }

    // The track the horse rides (terrain, with fences the horse slides along)
    // and the wider field the scenery stands on.
    void ground(GameObject& segment) {
        const float slope = std::atan2(s_.rise, s_.length);
        const float length = s_.length / std::cos(slope) + 2.0f * kGroundOverhang;
        GameObject& g = e_.createObject("Ground", &segment);
        g.setLayer(Layers::kTerrain);
        g.setLocalRotation(glm::angleAxis(slope, Vec3{-1.0f, 0.0f, 0.0f}));
        const float mid = 0.5f * s_.length / std::cos(slope);
        auto* box = g.addComponent<BoxCollider>();
        box->size = {layout_.width, 1.0f, length};
        box->center = {0.0f, -0.5f, mid};
        piece(e_, "Track", g, {0.0f, 0.0f, mid},
              makePlane({layout_.width, length}, 4, length / 6.0f), kit_.track);
        piece(e_, "Field", g, {0.0f, -0.03f, mid},
              makePlane({kFieldWidth, length}, 4, length / 12.0f), kit_.field);
        // Fences the horse slides along: two rails on posts to the eye, one
        // solid wall to the horse.
        for (float side : {-1.0f, 1.0f}) {
            GameObject& fence = e_.createObject(side < 0 ? "FenceLeft" : "FenceRight", &g);
            fence.setLocalPosition({side * (0.5f * layout_.width - 0.3f), 0.0f, mid});
            auto* wall = fence.addComponent<BoxCollider>();
            wall->size = {0.15f, 1.2f, length};
            wall->center = {0.0f, 0.6f, 0.0f};
            const MeshPtr rail = makeBox({0.08f, 0.08f, length});
            for (float y : {0.55f, 1.05f})
                piece(e_, "Rail", fence, {0.0f, y, 0.0f}, rail, kit_.fence);
            const int posts = static_cast<int>(length / kPostSpacing);
            for (int i = 0; i <= posts; ++i)
                piece(e_, "FencePost", fence,
                      {0.0f, 0.6f, -0.5f * length + kPostSpacing * static_cast<float>(i)},
                      kit_.fencePost, kit_.fence);
        }
    }

    void hurdle(GameObject& segment, const LevelLayout::Hurdle& h, int number) {
        GameObject& o = e_.createObject(numbered("Hurdle", number), &segment);
        o.setTag(h.tag);
        o.setLayer(Layers::kCourse);
        o.setLocalPosition(on(0.0f, h.z));
        trigger(o, kHurdleTrigger, {0.0f, kHurdleTrigger.y * 0.5f, 0.0f});
        const MaterialPtr& paint = h.kind == HurdleKind::Forward ? kit_.white
                                   : h.kind == HurdleKind::Left  ? kit_.blue
                                                                 : kit_.yellow;
        for (float side : {-1.0f, 1.0f})
            piece(e_, "Post", o, {side * kHurdleTrigger.x * 0.5f, 0.6f, 0.0f}, kit_.post, paint);
        switch (h.kind) {
            case HurdleKind::Forward:
                o.addComponent<DieAnim>();
                for (float y : {0.45f, 0.95f}) piece(e_, "Bar", o, {0, y, 0}, kit_.bar, paint);
                break;
            case HurdleKind::Left:
                // A hedge on the right half throws the horse to its left.
                o.addComponent<DieAnimLeft>();
                piece(e_, "Bar", o, {0, 0.95f, 0}, kit_.bar, paint);
                piece(e_, "Hedge", o, {kHurdleTrigger.x * 0.25f, 0.45f, 0}, kit_.brush, kit_.hedge);
                break;
            case HurdleKind::Bars:
                o.addComponent<Die_oncollision_hurdles>();
                for (float y : {0.3f, 0.65f, 1.0f}) piece(e_, "Bar", o, {0, y, 0}, kit_.bar, paint);
                break;
        }
    }

    void coin(GameObject& segment, Vec3 at, int number) {
        GameObject& o = e_.createObject(numbered("Coin", number), &segment);
        o.setLocalPosition(on(at.x, at.z, kCoinHeight));
        o.setLocalEulerAngles({90.0f, 0.0f, 0.0f});  // face the rider
        look(o, kit_.coin, kit_.gold);
        o.addComponent<SphereCollider>()->isTrigger = true;
        o.getComponent<SphereCollider>()->radius = kCoinRadius;
        auto* pickup = o.addComponent<Pickup_coins>();
        pickup->Coin = o.ref();
        pickup->target = links_.coinTarget;
        pickup->pickup_sound = links_.coinSound;
        pickup->speed = kCoinFlightSpeed;
    }

    void tuft(GameObject& segment, const LevelLayout::Spot& at, int number) {
        GameObject& o = e_.createObject(numbered("Grass", number), &segment);
        o.setTag(std::string(GameTags::Grass));
        o.setLocalPosition(on(at.x, at.z, 0.17f));
        look(o, kit_.tuft, kit_.grass);
        trigger(o, {0.5f, 0.35f, 0.5f}, Vec3{0.0f});
    }

    void step(GameObject& segment, float z, int number) {
        GameObject& o = e_.createObject(numbered("Step", number), &segment);
        o.setLocalPosition(on(0.0f, z));
        trigger(o, {layout_.width, kTriggerHeight, 1.0f}, {0.0f, kTriggerHeight * 0.5f, 0.0f});
        o.addComponent<Env_Instantiator>();
    }

    void finish(GameObject& segment, float z) {
        GameObject& o = e_.createObject("Finish", &segment);
        o.setLocalPosition(on(0.0f, z));
        trigger(o, {layout_.width, kTriggerHeight, 1.0f}, {0.0f, kTriggerHeight * 0.5f, 0.0f});
        auto* complete = o.addComponent<LevelComplete>();
        complete->levelComplete = links_.levelCompletePanel;
        complete->coins = links_.levelCompleteCoins;
        complete->score = links_.levelCompleteScore;
        const float halfGate = 0.5f * (kLaneWidth + 3.0f);
        for (float side : {-1.0f, 1.0f})
            piece(e_, "Pole", o, {side * halfGate, 1.8f, 0.0f}, kit_.pole, kit_.poleColour);
        piece(e_, "Banner", o, {0.0f, 3.3f, 0.0f}, kit_.banner, kit_.checker);
    }

    // Trees and rocks beyond the fences, on both sides.
    void scenery(GameObject& segment) {
        const unsigned salt = static_cast<unsigned>(s_.startZ) + 7u;
        const float inner = 0.5f * layout_.width + 3.0f;
        for (int i = 0; i < s_.trees; ++i) {
            const float side = i % 2 == 0 ? -1.0f : 1.0f;
            const float x = side * (inner + 30.0f * scatter(i, salt));
            const float z = s_.length * (static_cast<float>(i) + scatter(i, salt + 1)) /
                            static_cast<float>(s_.trees);
            GameObject& tree = e_.createObject(numbered("Tree", i + 1), &segment);
            tree.setLocalPosition(on(x, z));
            piece(e_, "Trunk", tree, {0.0f, 1.2f, 0.0f}, kit_.trunk, kit_.bark);
            piece(e_, "Crown", tree, {0.0f, 3.2f, 0.0f}, kit_.crown, kit_.leaves);
        }
        for (int i = 0; i < s_.rocks; ++i) {
            const float side = i % 2 == 0 ? 1.0f : -1.0f;
            const float x = side * (inner + 20.0f * scatter(i, salt + 2));
            const float z = s_.length * scatter(i, salt + 3);
            GameObject& rock = piece(e_, "Rock", segment, on(x, z, 0.2f), kit_.rock, kit_.stone);
            rock.setLocalScale({1.0f + scatter(i, salt + 4), 0.6f, 1.0f + scatter(i, salt + 5)});
        }
    }

    Engine& e_;
    const LevelLayout& layout_;
    const LevelLayout::Segment& s_;
    const CourseLinks& links_;
    const Kit& kit_;
};

}  // namespace

GameObject& buildEnvironment(Engine& e, const LevelLayout& layout, const CourseLinks& links) {
    GameObject& environment = e.createObject(layout.environment);
    auto* sky = environment.addComponent<RenderSettings>();
    sky->fog = true;
    sky->fogColor = layout.fogColor;
    sky->fogStartDistance = layout.fogStart;
    sky->fogEndDistance = layout.fogEnd;
    sky->skyTopColor = layout.skyTop;
    sky->skyHorizonColor = layout.skyHorizon;

    const Kit kit(layout);
    float height = 0.0f;
    int hurdles = 0;
    int coins = 0;
    for (const LevelLayout::Segment& s : layout.segments) {
        SegmentBuilder(e, layout, s, links, kit).build(environment, height, hurdles, coins);
        height += s.rise;
    }
    // The run manager's LevelManager makes the chosen one active.
    environment.setActive(false);
    return environment;
}

}  // namespace hr::levelscene
