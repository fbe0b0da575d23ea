// World transforms are kept between reads; every change to an object or to
// any of its ancestors, by any route, must show in the next read below it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace hr {
namespace {

// The world matrix worked out from the local poses alone, every time.
Mat4 referenceWorld(const GameObject& o) {
    // Scale acts first, then rotation, then translation, since the rightmost matrix is applied to
    // a point first. The parent's matrix goes on the left for the same reason, and the recursion
    // ends at an object without a parent.
    const Mat4 local = glm::translate(Mat4(1.0f), o.localPosition()) *
                       glm::mat4_cast(o.localRotation()) * glm::scale(Mat4(1.0f), o.localScale());
    return o.parent() ? referenceWorld(*o.parent()) * local : local;
}

void expectMatches(const GameObject& o, const std::string& after) {
    const Mat4 want = referenceWorld(o);
    const Mat4 got = o.localToWorld();
    // Indices are column first, as glm stores its matrices. A failed ASSERT leaves only this
    // function, so the caller goes on with the next object.
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            ASSERT_NEAR(got[c][r], want[c][r], 1e-4f) << o.name() << " after " << after;
    // Column 3 of the matrix holds the translation, which is the world position.
    const Vec3 p = o.position();
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(p[i], want[3][i], 1e-4f) << o.name() << " " << after;
    const Vec3 x = o.transformPoint({1, 2, 3});
    // The fourth coordinate is 1, so translation applies. The tolerance is wider because
    // coordinates up to 3 magnify small errors in the matrix.
    const Vec4 wantX = want * Vec4(1, 2, 3, 1);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(x[i], wantX[i], 1e-3f) << o.name() << " " << after;
}

TEST(Transform, ChangesAboveAnObjectReachItsNextRead) {
    Engine engine;
    GameObject& root = engine.createObject("Root");
    GameObject& mid = engine.createObject("Mid", &root);
    GameObject& leaf = engine.createObject("Leaf", &mid);
    GameObject& other = engine.createObject("Other");
    leaf.setLocalPosition({0, 1, 0});
    mid.setLocalPosition({2, 0, 0});

    struct Step {
        const char* what;
        std::function<void()> change;
    };
    // The steps build on each other and their order matters: "the old root moves" has a point only
    // while the middle hangs under the other parent, when that move must no longer reach it.
    const std::vector<Step> steps{
        {"nothing",
         [] {
         }},
        {"the root moves",
         [&] {
             root.setLocalPosition({5, 0, -3});
         }},
        {"the root turns",
         [&] {
             root.setLocalEulerAngles({0, 90, 0});
         }},
        {"the middle scales",
         [&] {
             mid.setLocalScale({2, 1, 0.5f});
         }},
        {"the leaf is placed in the world",
         [&] {
             leaf.setPosition({1, 1, 1});
         }},
        {"the middle turns in the world",
         [&] {
             mid.setRotation(quatFromEuler({30, 0, 10}));
         }},
        {"the root moves twice",
         [&] {
             root.setLocalPosition({0, 4, 0});
             // The second change comes before anything has read the first, so it meets values that
             // are already out of date.
             root.setLocalPosition({0, 8, 0});
         }},
        {"the middle moves under another parent",
         [&] {
             other.setLocalPosition({-10, 0, 0});
             mid.setParent(&other);
         }},
        {"the old root moves",
         [&] {
             root.setLocalPosition({100, 0, 0});
         }},
        {"the new parent turns",
         [&] {
             other.setLocalRotation(quatFromEuler({0, 0, 45}));
         }},
        {"the middle keeps its world pose under the root again",
         [&] {
             // With true the local pose is worked out anew, so that the world pose stays put
             // although root and the other parent are placed and turned differently.
             mid.setParent(&root, true);
         }},
    };
    for (const Step& s : steps) {
        s.change();
        // Reading all four objects after each step also fills their kept values, so the next
        // change has something to make stale.
        for (const GameObject* o : {&root, &mid, &leaf, &other}) expectMatches(*o, s.what);
        // Read twice: the kept value is the same one.
        EXPECT_EQ(leaf.position(), leaf.position());
    }
    // The middle's scale of (2, 1, 0.5) is the only one in the chain, so the leaf shows it
    // unchanged, even after the moves between parents.
    EXPECT_NEAR(leaf.lossyScale().x, 2.0f, 1e-6f);
    EXPECT_NEAR(leaf.lossyScale().z, 0.5f, 1e-6f);
}

}  // namespace
}  // namespace hr
