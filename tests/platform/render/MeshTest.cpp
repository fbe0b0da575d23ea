/*
 * Builds each kind of mesh and checks that its triangles are usable and its size is what was asked
 * for. The tests pass their meshes to expectWellFormed with a function that gives the outward
 * direction at a point, since that depends on the shape: away from the centre, away from an axis,
 * or one fixed side. Bad input is covered too: builders must return a mesh without triangles, and
 * finishMesh must drop indices it cannot use.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/render/Mesh.h"

namespace hr {
namespace {

// Every triangle must wind outward (the renderer culls by winding) and every
// index must stay inside the vertices.
void expectWellFormed(const Mesh& m, const std::function<Vec3(Vec3)>& outward) {
    // A failed ASSERT leaves this helper but not the calling test. The size checks come first
    // because the loop below relies on whole triangles.
    ASSERT_EQ(m.normals.size(), m.positions.size());
    ASSERT_EQ(m.uvs.size(), m.positions.size());
    ASSERT_EQ(m.indices.size() % 3, 0u);
    ASSERT_GT(m.triangleCount(), 0u);
    for (std::size_t t = 0; t < m.indices.size(); t += 3) {
        // Must run before the positions are read, or a bad index would read past the vector.
        for (int k = 0; k < 3; ++k) ASSERT_LT(m.indices[t + k], m.positions.size());
        Vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]],
             c = m.positions[m.indices[t + 2]];
        // The cross product points to the side from which a, b, c run counter-clockwise in a
        // right-handed view, and its length is twice the triangle's area. Near zero length there
        // is no side to compare, hence the check that follows.
        Vec3 face = glm::cross(b - a, c - a);
        ASSERT_GT(glm::length(face), 1e-6f) << m.name << " degenerate triangle " << t / 3;
        Vec3 centre = (a + b + c) / 3.0f;
        // Only the sign counts, so outward need not return a unit vector.
        EXPECT_GT(glm::dot(face, outward(centre)), 0.0f) << m.name << " triangle " << t / 3;
    }
    for (const Vec3& n : m.normals) EXPECT_NEAR(glm::length(n), 1.0f, 1e-4f) << m.name;
}

TEST(MeshBuilders, ClosedShapesWindOutwardAndFitTheirSize) {
    auto fromCentre = [](Vec3 p) {
        return p;
    };
    auto box = makeBox({2, 4, 6});
    expectWellFormed(*box, fromCentre);
    // The box is centred on the origin, so its bounds are half the size: 2, 4, 6 gives 1, 2, 3.
    EXPECT_EQ(box->boundsMax, Vec3(1, 2, 3));
    EXPECT_EQ(box->boundsMin, Vec3(-1, -2, -3));

    auto sphere = makeSphere(2.0f, 16, 8);
    expectWellFormed(*sphere, fromCentre);
    for (const Vec3& p : sphere->positions) EXPECT_NEAR(glm::length(p), 2.0f, 1e-4f);

    auto cylinder = makeCylinder(0.5f, 2.0f, 12);
    // With height 2 the caps lie at y = 1 and y = -1. A triangle whose centre is at that height
    // and inside the rim is a cap and must face straight up or down; the others are sides.
    expectWellFormed(*cylinder, [](Vec3 p) {
        return std::abs(std::abs(p.y) - 1.0f) < 1e-4f && glm::length(Vec2(p.x, p.z)) < 0.49f
                   ? Vec3(0, p.y, 0)
                   : p;
    });
    EXPECT_NEAR(cylinder->boundsMax.y, 1.0f, 1e-5f);

    // The height 3 includes the caps: with radius 0.5 their centres sit at 1.5 - 0.5 = 1 above and
    // below the origin, the limits of the clamp below.
    auto capsule = makeCapsule(0.5f, 3.0f, 12, 4);
    // Outward from the nearest point of the axis between the two cap centres.
    expectWellFormed(*capsule,
                     [](Vec3 p) { return Vec3(p.x, p.y - std::clamp(p.y, -1.0f, 1.0f), p.z); });
    EXPECT_NEAR(capsule->boundsMax.y, 1.5f, 1e-5f);
    EXPECT_NEAR(capsule->boundsMin.y, -1.5f, 1e-5f);
    // Shorter than its width, a capsule is a sphere rather than a turned-inside-out shape.
    EXPECT_NEAR(makeCapsule(1.0f, 0.5f)->boundsMax.y, 1.0f, 1e-5f);
}

TEST(MeshBuilders, FlatShapesFaceTheirDocumentedSide) {
    // Four divisions give 5 x 5 = 25 vertices, the depth of 20 reaches 10 either way, and the
    // texture repeats three times.
    auto plane = makePlane({10, 20}, 4, 3.0f);
    expectWellFormed(*plane, [](Vec3) { return kUp; });
    EXPECT_EQ(plane->positions.size(), 25u);
    EXPECT_NEAR(plane->boundsMax.z, 10.0f, 1e-5f);
    EXPECT_NEAR(plane->uvs.back().x, 3.0f, 1e-5f);

    auto strip = makePlane({4, 100}, 2, Vec2(1.0f, 25.0f));
    EXPECT_EQ(strip->uvs.back(), Vec2(1.0f, 25.0f));

    auto quad = makeQuad({2, 1});
    expectWellFormed(*quad, [](Vec3) { return -kForward; });
}

TEST(MeshBuilders, TerrainFollowsItsHeightsAndRejectsBadFields) {
    Heightfield field;
    field.samplesX = 3;
    field.samplesZ = 2;
    field.cellSize = {2.0f, 5.0f};
    // Heights are stored row by row along x, so index 5 is x = 2, z = 1. With cells of 2 by 5 that
    // puts it at (4, 2, 5).
    field.heights = {0, 1, 2, 0, 1, 2};  // a slope rising toward +x
    auto terrain = makeTerrain(field);
    expectWellFormed(*terrain, [](Vec3) { return kUp; });
    EXPECT_EQ(terrain->positions[2], Vec3(4, 2, 0));
    EXPECT_EQ(terrain->positions[5], Vec3(4, 2, 5));
    // The normal leans away from the rise.
    EXPECT_LT(terrain->normals[1].x, -0.1f);

    Heightfield wrongSize = field;
    // Leaves five heights for 3 x 2 = 6 samples.
    wrongSize.heights.pop_back();
    EXPECT_EQ(makeTerrain(wrongSize)->triangleCount(), 0u);
    Heightfield tooSmall;
    // One sample across spans no cell, even though the number of heights is right.
    tooSmall.samplesX = 1;
    tooSmall.samplesZ = 5;
    tooSmall.heights.assign(5, 0.0f);
    EXPECT_EQ(makeTerrain(tooSmall)->triangleCount(), 0u);
}

// Convex lofts centred on the origin, whichever way their path runs: every
// face, caps included, turns away from the middle.
TEST(MeshBuilders, LoftsWindOutwardWhicheverWayTheirPathRuns) {
    const Vec3 paths[] = {{0, 0, 1}, {0, -1, 0}, {0, 1, 0}, {1, 0, 0}, {-0.6f, 0.3f, 0.7f}};
    for (const Vec3& direction : paths) {
        std::vector<LoftSection> sections;
        // The first radius swells from 0.4 at the ends to 0.6 in the middle. This keeps the shape
        // convex around the origin, which the outward function p relies on.
        for (float t : {-1.0f, -0.5f, 0.0f, 0.5f, 1.0f})
            sections.push_back({direction * t, 0.4f + 0.2f * (1.0f - t * t), 0.3f});
        auto loft = makeLoft(sections, 12);
        SCOPED_TRACE(::testing::PrintToString(direction.x) + " " +
                     ::testing::PrintToString(direction.y) + " " +
                     ::testing::PrintToString(direction.z));
        expectWellFormed(*loft, [](Vec3 p) { return p; });
        // Five sections of 12 vertices plus two more make 62.
        EXPECT_EQ(loft->positions.size(), 5u * 12u + 2u);
    }
    // A single section has no length to span.
    EXPECT_EQ(makeLoft({{Vec3{0.0f}, 1, 1}})->triangleCount(), 0u);
}

TEST(MeshBuilders, FinishMeshDropsTrianglesPastTheVertices) {
    Mesh m;
    m.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    m.indices = {0, 1, 2, 0, 2, 7, 1};  // one good, one out of range, one partial
    auto done = finishMesh(std::move(m), true);
    EXPECT_EQ(done->indices, (std::vector<std::uint32_t>{0, 1, 2}));
    EXPECT_EQ(done->uvs.size(), 3u);
    // The input had no normals, so they must be computed: (1,0,0) x (0,1,0) = (0,0,1).
    EXPECT_NEAR(done->normals[0].z, 1.0f, 1e-5f);
}

}  // namespace
}  // namespace hr
