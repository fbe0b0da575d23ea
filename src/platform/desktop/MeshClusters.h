// Large meshes (a terrain) are cut into clusters that the renderer culls one
// by one, so a course stretching behind the camera or past the far plane is
// only drawn where it can be seen.
//
// The cut is a grid over the mesh's two longest extents, by triangle
// centroid; each cluster's triangles are contiguous in the reordered index
// list, in grid order, so neighbouring visible clusters merge into one call.
// A ground-sized mesh is cut into cells of about kCellSize units a side
// however few its triangles: the renderer chooses per cell whether the
// shadow lookup is needed, and most of a stretch of ground lies where no
// caster's shadow can reach.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/render/Mesh.h"

namespace hr {

struct MeshCluster {
    std::size_t firstIndex = 0, indexCount = 0;  // into the reordered index list
    Vec3 centre{0.0f};                           // bounding sphere, mesh space
    float radius = 0.0f;
};

inline constexpr std::size_t kTrianglesPerCluster = 1024;
// Mesh units. Only a mesh at least two cells long on both of its two longest
// axes is cut by size: a rail or a wall stays whole.
inline constexpr float kCellSize = 10.0f;

// The mesh's indices reordered cluster by cluster, and the clusters. A mesh
// of fewer than four clusters' worth of triangles, and not ground-sized,
// keeps its indices and gets none.
std::vector<std::uint32_t> clusterTriangles(const Mesh& mesh, std::vector<MeshCluster>& clusters);

}  // namespace hr
