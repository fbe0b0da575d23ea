#include "scenes/level/LevelCourse.h"

#include <algorithm>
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
#include "platform/render/Shapes.h"
#include "platform/render/Spin.h"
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
constexpr int kTreeVariants = 7;  // shapes per environment, shared by all its trees
constexpr int kRockVariants = 5;
constexpr int kTuftVariants = 3;
constexpr float kRowSpacing = 8.0f;  // of the ground's vertices along the course
constexpr float kCoinSpin = 150.0f;  // degrees per second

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

// Where the ground's colour comes from: the worn lane in the middle of the
// track, lighter dirt toward the fences, a grassy verge under them, and the
// field's patches beyond. One function for the track and the field, so the
// two meet without a seam.
class GroundColours {
public:
    GroundColours(const LevelLayout& l) : l_(l) {}

    Vec3 operator()(float x, float z) const {
        const float across = std::abs(x);
        const float patches = patchNoise(x * 0.12f, z * 0.05f, 11u);
        const float fine = patchNoise(x * 0.5f, z * 0.3f, 23u);
        const float edge = 0.5f * l_.width;
        const Vec3 grass = glm::mix(l_.ground, l_.groundSecond, patches) * (0.9f + 0.2f * fine);
        if (across >= edge)
            return grass;
        // The lane the horses churn darker; the edge wobbles along the course.
        const float worn = 1.0f - smoothstep(2.0f, 6.0f + 2.0f * patches, across);
        const Vec3 dirt = glm::mix(l_.track, l_.trackSecond, 0.35f * fine + 0.65f * worn) *
                          (0.92f + 0.16f * fine);
        const float verge = smoothstep(edge - 5.0f + 1.5f * patches, edge - 0.5f, across);
        return glm::mix(dirt, grass, verge);
    }

private:
    static float smoothstep(float a, float b, float x) {
        const float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
        return t * t * (3.0f - 2.0f * t);
    }
    const LevelLayout& l_;
};

// The ground's vertex columns: close together where the track turns into
// grass, farther apart out in the field.
std::vector<float> trackColumns(float width) {
    std::vector<float> xs;
    const float edge = 0.5f * width;
    for (float x = -edge; x < edge - 0.01f; x += x < -edge + 6.0f || x > edge - 7.5f ? 1.5f : 3.0f)
        xs.push_back(x);
    xs.push_back(edge);
    return xs;
}

std::vector<float> fieldColumns(float from, float to, float side) {
    std::vector<float> xs;
    for (float x = from; x < to - 0.01f; x += x < from + 9.0f ? 3.0f : 11.0f) xs.push_back(x);
    xs.push_back(to);
    if (side < 0.0f) {
        for (float& x : xs) x = -x;
        std::reverse(xs.begin(), xs.end());
    }
    return xs;
}

// The meshes and materials every segment of the environment shares.
struct Kit {
    MeshPtr post = makeRod(0.07f, 1.3f, 1);
    MeshPtr foot = makeBox({0.5f, 0.08f, 0.35f});
    MeshPtr wing = makeBox({0.06f, 1.1f, 0.9f});
    MeshPtr bar = makeRod(0.055f, kHurdleTrigger.x, 0);
    MeshPtr brush = makeBox({kHurdleTrigger.x * 0.5f, 0.9f, 0.35f});
    // From 25 units a coin is about ten pixels across: its sunk faces and
    // fine outline no longer show.
    MeshPtr coin = withCoarser(makeCoinDisc(kCoinRadius, 0.09f, 14),
                               makeCoinDisc(kCoinRadius, 0.09f, 8, false), 25.0f);
    MeshPtr fencePost = makeBox({0.12f, 1.2f, 0.12f});
    MeshPtr banner = makeBox({kLaneWidth + 3.0f, 0.6f, 0.1f});
    MeshPtr pole = makeCylinder(0.12f, 3.6f, 8);
    std::vector<MeshPtr> trees, rocks, tufts;
    // Hoofprints half a unit apart at most, each a shade darker than the
    // churned ground it is pressed into.
    MaterialPtr track = makeMaterial(Vec3{1.0f}, Pattern::Hoofprints, Vec3{0.55f}, 2.0f);
    MaterialPtr field = makeMaterial(Vec3{1.0f}, Pattern::Noise, Vec3{0.8f}, 1.0f);
    MaterialPtr white =
        makeMaterial({0.94f, 0.94f, 0.9f}, Pattern::Stripes, {0.8f, 0.1f, 0.1f}, 3.0f);
    MaterialPtr blue =
        makeMaterial({0.94f, 0.94f, 0.96f}, Pattern::Stripes, {0.15f, 0.3f, 0.75f}, 3.0f);
    MaterialPtr yellow =
        makeMaterial({0.95f, 0.8f, 0.1f}, Pattern::Stripes, {0.1f, 0.1f, 0.1f}, 3.0f);
    MaterialPtr board = makeMaterial({0.93f, 0.92f, 0.88f});
    MaterialPtr hedge;
    MaterialPtr gold = makeMaterial({1.0f, 0.78f, 0.18f}, Pattern::Solid);
    MaterialPtr plain = makeMaterial(Vec3{1.0f});  // tinted by the meshes' own colours
    MaterialPtr stone = makeMaterial(Vec3{1.0f}, Pattern::Noise, Vec3{0.82f}, 3.0f);
    MaterialPtr fence = makeMaterial({0.85f, 0.8f, 0.7f});
    MaterialPtr checker = makeMaterial({0.95f, 0.95f, 0.95f}, Pattern::Checker, {0.1f, 0.1f, 0.1f});
    MaterialPtr poleColour = makeMaterial({0.8f, 0.15f, 0.1f});

    explicit Kit(const LevelLayout& l) {
        gold->shininess = 24.0f;
        hedge = makeMaterial(l.foliage, Pattern::Noise, l.foliage * 0.7f);
        const bool meadow = l.scenery == Scenery::Meadow;
        const TreeColours colours{meadow ? Vec3{0.36f, 0.24f, 0.14f} : Vec3{0.42f, 0.32f, 0.24f},
                                  l.foliage};
        const TreeKind meadowKinds[] = {TreeKind::Broadleaf, TreeKind::Conifer,
                                        TreeKind::Broadleaf};
        const TreeKind valleyKinds[] = {TreeKind::FlatTop, TreeKind::FlatTop, TreeKind::Bare};
        for (int i = 0; i < kTreeVariants; ++i) {
            const TreeKind kind = meadow ? meadowKinds[i % 3] : valleyKinds[i % 3];
            trees.push_back(makeTree(kind, static_cast<std::uint32_t>(i + 1), colours));
        }
        const Vec3 rockColour = meadow ? Vec3{0.56f, 0.55f, 0.52f} : Vec3{0.66f, 0.47f, 0.36f};
        for (int i = 0; i < kRockVariants; ++i)
            rocks.push_back(makeRock(static_cast<std::uint32_t>(i + 1), rockColour));
        for (int i = 0; i < kTuftVariants; ++i)
            tufts.push_back(makeTuft(static_cast<std::uint32_t>(i + 1), 0.45f, l.foliage * 1.3f));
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
        // Colours run on with the course, so neighbouring segments match where
        // they meet. The ground meshes start at the segment's start, along the slope.
        std::vector<float> rows;
        for (float z = -kGroundOverhang; z < length - kGroundOverhang - 0.01f; z += kRowSpacing)
            rows.push_back(z);
        rows.push_back(length - kGroundOverhang);
        const GroundColours paint(layout_);
        const float along = s_.startZ;
        auto colour = [&](float x, float z) {
            return paint(x, z + along);
        };
        piece(e_, "Track", g, Vec3{0.0f},
              makeColouredGround(trackColumns(layout_.width), rows, colour, 1.0f), kit_.track);
        for (float side : {-1.0f, 1.0f})
            piece(e_, "Field", g, Vec3{0.0f},
                  makeColouredGround(fieldColumns(0.5f * layout_.width, 0.5f * kFieldWidth, side),
                                     rows, colour, 0.5f),
                  kit_.field);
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
        // Striped standards with a white wing outside each, on flat feet.
        for (float side : {-1.0f, 1.0f}) {
            const float x = side * kHurdleTrigger.x * 0.5f;
            piece(e_, "Post", o, {x, 0.65f, 0.0f}, kit_.post, paint);
            piece(e_, "Wing", o, {x + side * 0.2f, 0.55f, 0.0f}, kit_.wing, kit_.board);
            piece(e_, "Foot", o, {x + side * 0.1f, 0.04f, 0.0f}, kit_.foot, kit_.board);
        }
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
        // The disc turns on a child of its own: the trigger stays put.
        GameObject& face = piece(e_, "Face", o, Vec3{0.0f}, kit_.coin, kit_.gold);
        auto* spin = face.addComponent<Spin>();
        spin->degreesPerSecond = kCoinSpin;
        spin->phase = 25.0f * static_cast<float>(number % 8);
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
        GameObject& blades =
            piece(e_, "Blades", o, {0.0f, -0.17f, 0.0f},
                  kit_.tufts[static_cast<std::size_t>(number) % kit_.tufts.size()], kit_.plain);
        blades.setLocalScale(Vec3{1.4f});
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

    // Trees and rocks beyond the fences, on both sides, each a shared shape
    // turned and sized its own way.
    void scenery(GameObject& segment) {
        const unsigned salt = static_cast<unsigned>(s_.startZ) + 7u;
        const float inner = 0.5f * layout_.width + 3.0f;
        for (int i = 0; i < s_.trees; ++i) {
            const float side = i % 2 == 0 ? -1.0f : 1.0f;
            const float x = side * (inner + 30.0f * scatter(i, salt));
            const float z = s_.length * (static_cast<float>(i) + scatter(i, salt + 1)) /
                            static_cast<float>(s_.trees);
            const auto variant =
                static_cast<std::size_t>(scatter(i, salt + 6) * kTreeVariants) % kit_.trees.size();
            GameObject& tree = piece(e_, numbered("Tree", i + 1).c_str(), segment, on(x, z),
                                     kit_.trees[variant], kit_.plain);
            tree.setLocalEulerAngles({0.0f, 360.0f * scatter(i, salt + 8), 0.0f});
            tree.setLocalScale(Vec3{0.75f + 0.6f * scatter(i, salt + 9)});
        }
        for (int i = 0; i < s_.rocks; ++i) {
            const float side = i % 2 == 0 ? 1.0f : -1.0f;
            const float x = side * (inner + 20.0f * scatter(i, salt + 2));
            const float z = s_.length * scatter(i, salt + 3);
            const auto variant =
                static_cast<std::size_t>(scatter(i, salt + 10) * kRockVariants) % kit_.rocks.size();
            GameObject& rock =
                piece(e_, "Rock", segment, on(x, z, -0.05f), kit_.rocks[variant], kit_.stone);
            const float size = 1.0f + 1.6f * scatter(i, salt + 4) * scatter(i, salt + 5);
            rock.setLocalEulerAngles({0.0f, 360.0f * scatter(i, salt + 11), 0.0f});
            rock.setLocalScale({size * (1.0f + 0.4f * scatter(i, salt + 5)), size,
                                size * (1.0f + 0.4f * scatter(i, salt + 4))});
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
    sky->cloudCover = layout.cloudCover;
    sky->cloudColor = layout.cloudColor;
    sky->ambientColor = layout.ambient;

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
