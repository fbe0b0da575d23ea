#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "platform/desktop/MeshClusters.h"

namespace hr {
namespace {

TEST(MeshClusters, EveryTriangleLandsInExactlyOneClusterThatBoundsIt) {
    auto plane = makePlane({200, 800}, 100);  // 20 000 triangles, long along z
    std::vector<MeshCluster> clusters;
    std::vector<std::uint32_t> indices = clusterTriangles(*plane, clusters);
    ASSERT_EQ(indices.size(), plane->indices.size());
    ASSERT_GT(clusters.size(), 8u);

    // The same triangles, each once, only in another order.
    auto key = [](const std::uint32_t* t) {
        std::array<std::uint32_t, 3> k{t[0], t[1], t[2]};
        std::rotate(k.begin(), std::min_element(k.begin(), k.end()), k.end());
        return k;
    };
    std::map<std::array<std::uint32_t, 3>, int> before, after;
    for (std::size_t i = 0; i < indices.size(); i += 3) {
        ++before[key(&plane->indices[i])];
        ++after[key(&indices[i])];
    }
    EXPECT_EQ(before, after);

    std::size_t next = 0;
    for (const MeshCluster& c : clusters) {
        EXPECT_EQ(c.firstIndex, next) << "clusters follow each other without gaps";
        EXPECT_LE(c.indexCount / 3, 2 * kTrianglesPerCluster);
        next = c.firstIndex + c.indexCount;
        for (std::size_t i = c.firstIndex; i < next; ++i)
            EXPECT_LE(glm::length(plane->positions[indices[i]] - c.centre), c.radius + 1e-3f);
    }
    EXPECT_EQ(next, indices.size());
    // Cut along the long side too: a cluster is far smaller than the plane.
    EXPECT_LT(clusters.front().radius, 120.0f);
}

TEST(MeshClusters, SmallThinOrLongMeshesStayWhole) {
    const struct {
        const char* what;
        MeshPtr mesh;
    } cases[] = {
        {"a box", makeBox(Vec3(1.0f))},
        {"a rail as long as a stretch of course", makeBox({0.08f, 0.08f, 100.0f})},
        {"a wall", makeBox({60.0f, 1.2f, 0.15f})},
        {"a plane under two cells across", makePlane({100.0f, 1.5f * kCellSize}, 4)},
    };
    for (const auto& c : cases) {
        std::vector<MeshCluster> clusters{MeshCluster{}};
        EXPECT_EQ(clusterTriangles(*c.mesh, clusters), c.mesh->indices) << c.what;
        EXPECT_TRUE(clusters.empty()) << c.what;
    }
}

// A stretch of ground has few, large triangles; it is cut into cells all the
// same, each no wider than a few triangles past the cell size.
TEST(MeshClusters, GroundOfFewTrianglesIsCutIntoCellsBySize) {
    auto ground = makePlane({30.0f, 100.0f}, 10);  // 3 x 10 units a quad, 200 triangles
    std::vector<MeshCluster> clusters;
    std::vector<std::uint32_t> indices = clusterTriangles(*ground, clusters);
    ASSERT_EQ(indices.size(), ground->indices.size());
    EXPECT_GE(clusters.size(), 3u * 10u);
    std::size_t covered = 0;
    for (const MeshCluster& c : clusters) {
        EXPECT_LT(c.radius, 1.5f * kCellSize);
        covered += c.indexCount;
    }
    EXPECT_EQ(covered, indices.size());
}

}  // namespace
}  // namespace hr
