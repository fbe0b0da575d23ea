/*
 * Counts out a grid, drops each triangle into one bucket by its centroid, then joins the buckets
 * into a new index list while noting each one's range and bounding sphere. The mesh is left as it
 * was, and the clusters' offsets are valid only for the returned list. When no cut is made, the
 * indices come back in their own order and the cluster list is empty.
 */
#include "platform/desktop/MeshClusters.h"

#include <algorithm>
#include <cmath>

namespace hr {

std::vector<std::uint32_t> clusterTriangles(const Mesh& mesh, std::vector<MeshCluster>& clusters) {
    clusters.clear();
    const std::size_t triangles = mesh.triangleCount();
    if (triangles == 0)
        return mesh.indices;
    // The floor keeps a flat axis from dividing by zero in the ratio and in slot below.
    const Vec3 extent = glm::max(mesh.boundsMax - mesh.boundsMin, Vec3(1e-6f));
    // The two longest axes: a terrain is cut in x and z, a wall in x and y.
    int a = 0, b = 2;
    if (extent.x <= extent.y && extent.x <= extent.z)
        a = 1;
    else if (extent.z < extent.y)
        b = 1;
    const bool dense = triangles >= 4 * kTrianglesPerCluster;
    const bool groundSized = std::min(extent[a], extent[b]) >= 2.0f * kCellSize;
    if (!dense && !groundSized)
        return mesh.indices;
    int na = 1, nb = 1;
    if (dense) {
        const double cells = static_cast<double>(triangles) / kTrianglesPerCluster;
        const double ratio = static_cast<double>(extent[a] / extent[b]);
        // Splits the cell count so that cells come out roughly square: 8192 triangles over 100 by
        // 50 units give 8 cells, 4 by 2, which the size rule below raises to 10 by 5.
        na = std::max(1, static_cast<int>(std::lround(std::sqrt(cells * ratio))));
        nb = std::max(1, static_cast<int>(std::lround(cells / na)));
    }
    if (groundSized) {
        na = std::max(na, static_cast<int>(std::ceil(extent[a] / kCellSize)));
        nb = std::max(nb, static_cast<int>(std::ceil(extent[b] / kCellSize)));
    }
    auto slot = [&](const Vec3& p, int axis, int n) {
        float f = (p[axis] - mesh.boundsMin[axis]) / extent[axis];
        // A centroid on the upper bound gives f = 1 and so slot n, one past the end; the clamp
        // puts it in the last cell.
        return std::clamp(static_cast<int>(f * static_cast<float>(n)), 0, n - 1);
    };

    std::vector<std::vector<std::uint32_t>> buckets(static_cast<std::size_t>(na * nb));
    for (std::size_t t = 0; t < triangles; ++t) {
        const std::uint32_t* tri = &mesh.indices[t * 3];
        Vec3 c = (mesh.positions[tri[0]] + mesh.positions[tri[1]] + mesh.positions[tri[2]]) / 3.0f;
        auto& bucket = buckets[static_cast<std::size_t>(slot(c, b, nb) * na + slot(c, a, na))];
        bucket.insert(bucket.end(), tri, tri + 3);
    }
    std::vector<std::uint32_t> out;
    out.reserve(mesh.indices.size());
    for (const auto& bucket : buckets) {
        if (bucket.empty())
            continue;
        Vec3 lo = mesh.positions[bucket[0]], hi = lo;
        for (std::uint32_t i : bucket) {
            lo = glm::min(lo, mesh.positions[i]);
            hi = glm::max(hi, mesh.positions[i]);
        }
        // out.size() is this cluster's first index only while its bucket is not yet appended. Half
        // the box's diagonal reaches every vertex, also those that stick out of the grid cell.
        clusters.push_back(
            {out.size(), bucket.size(), (lo + hi) * 0.5f, glm::length(hi - lo) * 0.5f});
        out.insert(out.end(), bucket.begin(), bucket.end());
    }
    return out;
}

}  // namespace hr
