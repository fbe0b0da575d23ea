/*
 * Builds a rider in an engine and materials without one, then judges them by measured positions
 * and colours. The rider test takes one figure through two poses: it reads a foot while the rider
 * is still seated as built, then lifts the root to hip height, stands the body up and measures
 * world heights. That order matters, because standing up replaces the seated pose. The wardrobe
 * test compares every pair of outfits and of coats by value.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <tuple>

#include "platform/animation/Humanoid.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/render/MeshRenderer.h"
#include "scenes/models/RiderFigure.h"
#include "scenes/models/Wardrobe.h"

namespace hr::models {
namespace {

// Lowest and highest world height of everything the object shows.
std::pair<float, float> heightSpan(const GameObject& root) {
    // The extremes start reversed, so the first vertex sets both. A figure with nothing to show
    // returns them still reversed, which fails the ground check.
    float low = std::numeric_limits<float>::max(), high = -low;
    for (const MeshRenderer* r : root.getComponentsInChildren<MeshRenderer>())
        for (const Vec3& p : r->mesh->positions) {
            // Heights are taken in world space, so the pose of every parent bone counts. Each
            // renderer found must have a mesh.
            const float y = r->gameObject().transformPoint(p).y;
            low = std::min(low, y);
            high = std::max(high, y);
        }
    return {low, high};
}

TEST(RiderFigure, EveryBodyBoneWearsItsClothesAndAStandingRiderStandsOnItsSoles) {
    Engine engine;
    GameObject& stand = engine.createObject("Stand");
    GameObject& rider = buildRider(engine, stand, "Rider", 0);
    const Humanoid& body = *rider.getComponent<Humanoid>();
    for (HumanBone bone : bodyBones()) {
        const GameObject* b = body.bone(bone);
        ASSERT_NE(b, nullptr) << humanBoneName(bone);
        // Only direct children of the bone count as its clothes, so a mesh further down, on the
        // next bone, cannot hide a bare one.
        const bool dressed = std::any_of(
            b->children().begin(), b->children().end(),
            [](const GameObject* c) { return c->getComponent<MeshRenderer>() != nullptr; });
        EXPECT_TRUE(dressed) << humanBoneName(bone) << " shows nothing";
    }
    const Vec3 seatedFoot = body.bone(HumanBone::LeftFoot)->position();
    EXPECT_GT(seatedFoot.z, 0.1f) << "a seated rider's knees and feet reach forward";

    // The root is placed at hip height, so the legs must reach exactly down to zero for the soles
    // to touch the ground.
    rider.setLocalPosition({0.0f, standingHipHeight(), 0.0f});
    standUp(body);
    const auto [low, high] = heightSpan(rider);
    EXPECT_NEAR(low, 0.0f, 0.04f) << "the soles stand on the ground";
    EXPECT_GT(high, 1.6f) << "an adult's height, helmet included";
    EXPECT_LT(high, 1.95f);
    for (HumanBone foot : {HumanBone::LeftFoot, HumanBone::RightFoot})
        EXPECT_LT(std::abs(body.bone(foot)->position().z), 0.08f) << "feet under the hips";
    for (HumanBone hand : {HumanBone::LeftHand, HumanBone::RightHand}) {
        const Vec3 h = body.bone(hand)->position();
        EXPECT_LT(h.y, body.bone(HumanBone::Hips)->position().y + 0.15f) << "arms hang";
        EXPECT_GT(h.y, 0.6f);
    }
}

TEST(Wardrobe, TheSevenRidersAndEightCoatsAreEachTheirOwn) {
    // Compares what is seen rather than the pointers, which could differ for identical materials.
    // Of the second colour only x takes part, so two looks that differ just in its y or z count as
    // alike.
    auto look = [](const MaterialPtr& m) {
        return std::make_tuple(m->baseColor.x, m->baseColor.y, m->baseColor.z,
                               static_cast<int>(m->pattern), m->secondColor.x);
    };
    for (int a = 0; a < kOutfitCount; ++a)
        for (int b = a + 1; b < kOutfitCount; ++b) {
            // Two riders may share a jacket or a helmet, but not both.
            const RiderMaterials x = makeOutfit(a), y = makeOutfit(b);
            EXPECT_FALSE(look(x.jacket) == look(y.jacket) && look(x.helmet) == look(y.helmet))
                << riderName(a) << " and " << riderName(b) << " dress alike";
        }
    for (int a = 0; a < kCoatCount; ++a)
        for (int b = a + 1; b < kCoatCount; ++b)
            EXPECT_NE(look(makeCoat(a)), look(makeCoat(b))) << coatName(a) << ", " << coatName(b);
    EXPECT_EQ(makeCoat(-3)->name, makeCoat(0)->name) << "out of range reads the nearest";
    EXPECT_EQ(makeCoat(99)->name, makeCoat(kCoatCount - 1)->name);
}

}  // namespace
}  // namespace hr::models
