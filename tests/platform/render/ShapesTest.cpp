// The generated scenery: closed shapes that face outward (the renderer culls
// back faces, so a flipped triangle is a hole), stable for a seed and varied
// across seeds, standing where the scenes put them.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/Shapes.h"

namespace hr {
namespace {

// The enclosed volume by the divergence theorem: positive when the triangles
// face outward, near the true volume when the shape is also closed.
double signedVolume(const Mesh& m) {
    double v = 0.0;
    for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const Vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]],
                   c = m.positions[m.indices[t + 2]];
        v += glm::dot(a, glm::cross(b, c)) / 6.0;
    }
    return v;
}

void expectColouredAndIndexed(const Mesh& m) {
    ASSERT_EQ(m.colors.size(), m.positions.size()) << m.name;
    for (std::uint32_t i : m.indices) ASSERT_LT(i, m.positions.size()) << m.name;
    for (const Vec3& c : m.colors) ASSERT_TRUE(c.r >= 0.0f && c.g >= 0.0f && c.b >= 0.0f) << m.name;
}

TEST(Shapes, RodsWindOutwardAlongEveryAxisAndEncloseTheirVolume) {
    const float r = 0.1f, length = 2.0f;
    for (int axis = 0; axis < 3; ++axis) {
        SCOPED_TRACE("axis " + std::to_string(axis));
        const MeshPtr rod = makeRod(r, length, axis, 16);
        EXPECT_NEAR(rod->boundsMax[axis] - rod->boundsMin[axis], length, 1e-4f);
        // 16 sides enclose a little less than the round rod.
        const double round = 3.14159265 * r * r * length;
        EXPECT_NEAR(signedVolume(*rod), round * 0.974, round * 0.02);
        // Side faces point away from the axis.
        for (std::size_t t = 0; t + 2 < rod->indices.size(); t += 3) {
            const Vec3 a = rod->positions[rod->indices[t]], b = rod->positions[rod->indices[t + 1]],
                       c = rod->positions[rod->indices[t + 2]];
            if (a[axis] == b[axis] && b[axis] == c[axis])
                continue;  // a cap
            Vec3 centre = (a + b + c) / 3.0f;
            centre[axis] = 0.0f;
            if (glm::length(centre) > r * 0.5f) {
                ASSERT_GT(glm::dot(glm::cross(b - a, c - a), centre), 0.0f) << "triangle " << t / 3;
            }
        }
        // The stripes run along it: v spans 0 … 1 from one end to the other.
        for (std::size_t i = 0; i < rod->positions.size(); ++i)
            EXPECT_NEAR(rod->uvs[i].y, rod->positions[i][axis] / length + 0.5f, 1e-4f);
    }
}

TEST(Shapes, SceneryIsClosedFacesOutAndStandsOnTheGround) {
    const TreeColours colours;
    for (TreeKind kind :
         {TreeKind::Broadleaf, TreeKind::Conifer, TreeKind::FlatTop, TreeKind::Bare}) {
        for (std::uint32_t seed = 1; seed <= 4; ++seed) {
            const MeshPtr tree = makeTree(kind, seed, colours);
            SCOPED_TRACE("tree kind " + std::to_string(static_cast<int>(kind)) + " seed " +
                         std::to_string(seed));
            expectColouredAndIndexed(*tree);
            EXPECT_GT(signedVolume(*tree), 0.01);
            EXPECT_NEAR(tree->boundsMin.y, 0.0f, 0.3f);
            EXPECT_GT(tree->boundsMax.y, 3.5f);
            EXPECT_LT(tree->boundsMax.y, 10.0f);
        }
    }
    for (std::uint32_t seed = 1; seed <= 4; ++seed) {
        const MeshPtr rock = makeRock(seed, {0.5f, 0.5f, 0.5f});
        expectColouredAndIndexed(*rock);
        EXPECT_GT(signedVolume(*rock), 0.05);
        EXPECT_LT(rock->boundsMin.y, 0.05f);  // it sits in the ground, not above it
        EXPECT_GT(rock->boundsMax.x - rock->boundsMin.x, 0.6f);
        const MeshPtr tuft = makeTuft(seed, 0.5f, {0.2f, 0.6f, 0.2f});
        expectColouredAndIndexed(*tuft);
        EXPECT_GT(signedVolume(*tuft), 0.0);
        EXPECT_NEAR(tuft->boundsMin.y, 0.0f, 0.03f);  // the blades' roots, just in the ground
    }
    const MeshPtr coin = makeCoinDisc(0.45f, 0.09f);
    expectColouredAndIndexed(*coin);
    // A disc minus the sunk faces: between the full disc and its rim alone.
    const double disc = 3.14159265 * 0.45 * 0.45 * 0.09;
    EXPECT_GT(signedVolume(*coin), disc * 0.5);
    EXPECT_LT(signedVolume(*coin), disc);
    EXPECT_NEAR(coin->boundsMax.z - coin->boundsMin.z, 0.09f, 1e-4f);
    // Seen from afar: flat faces round an octagon, the same size, far fewer triangles.
    const MeshPtr far = makeCoinDisc(0.45f, 0.09f, 8, false);
    expectColouredAndIndexed(*far);
    EXPECT_NEAR(signedVolume(*far), disc * 8.0 * std::sin(3.14159265 / 4.0) / (2.0 * 3.14159265),
                disc * 0.01);
    EXPECT_NEAR(far->boundsMax.x, 0.45f, 1e-4f);
    EXPECT_NEAR(far->boundsMax.z - far->boundsMin.z, 0.09f, 1e-4f);
    EXPECT_LT(far->triangleCount() * 2, coin->triangleCount());
}

TEST(Shapes, ASeedGivesTheSameShapeAndAnotherSeedAnother) {
    const TreeColours colours;
    const MeshPtr a = makeTree(TreeKind::Broadleaf, 3, colours);
    const MeshPtr again = makeTree(TreeKind::Broadleaf, 3, colours);
    const MeshPtr other = makeTree(TreeKind::Broadleaf, 4, colours);
    EXPECT_EQ(a->positions, again->positions);
    EXPECT_EQ(a->colors, again->colors);
    EXPECT_NE(a->positions, other->positions);
    EXPECT_NE(makeRock(1, Vec3{0.5f})->positions, makeRock(2, Vec3{0.5f})->positions);
}

TEST(Shapes, ColouredGroundTakesItsColoursAndPatternFromWhereEachVertexLies) {
    const std::vector<float> columns{-2.0f, 0.0f, 1.0f, 4.0f}, rows{0.0f, 2.5f, 5.0f};
    auto colour = [](float x, float z) {
        return Vec3{x < 0.5f ? 0.2f : 0.8f, z / 5.0f, 0.3f};
    };
    const MeshPtr g = makeColouredGround(columns, rows, colour, 0.5f);
    ASSERT_EQ(g->positions.size(), columns.size() * rows.size());
    EXPECT_EQ(g->triangleCount(), 2u * 3u * 2u);
    for (std::size_t i = 0; i < g->positions.size(); ++i) {
        const Vec3 p = g->positions[i];
        EXPECT_EQ(g->colors[i], colour(p.x, p.z));
        EXPECT_EQ(g->uvs[i], Vec2(p.x, p.z) * 0.5f);
    }
    for (std::size_t t = 0; t + 2 < g->indices.size(); t += 3) {
        const Vec3 a = g->positions[g->indices[t]], b = g->positions[g->indices[t + 1]],
                   c = g->positions[g->indices[t + 2]];
        EXPECT_GT(glm::cross(b - a, c - a).y, 0.0f) << "triangle " << t / 3 << " faces down";
    }
    EXPECT_TRUE(makeColouredGround({0.0f}, rows, colour)->indices.empty());
}

TEST(Shapes, PatchNoiseStaysInRangeAndChangesSmoothly) {
    float lo = 1.0f, hi = 0.0f, steepest = 0.0f;
    for (int i = 0; i < 2000; ++i) {
        const float x = -37.3f + 0.05f * static_cast<float>(i), z = 11.0f - 0.02f * i;
        const float v = patchNoise(x, z, 5u);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        steepest = std::max(steepest, std::abs(patchNoise(x + 0.05f, z, 5u) - v));
        ASSERT_EQ(v, patchNoise(x, z, 5u));
    }
    EXPECT_GE(lo, 0.0f);
    EXPECT_LE(hi, 1.0f);
    EXPECT_GT(hi - lo, 0.5f) << "it hardly varies";
    EXPECT_LT(steepest, 0.1f) << "it jumps between neighbouring points";
    EXPECT_NE(patchNoise(3.3f, 4.4f, 1u), patchNoise(3.3f, 4.4f, 2u));
}

}  // namespace
}  // namespace hr
