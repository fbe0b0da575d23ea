// Triangle meshes and the builders the scenes make their models from.
//
// A Mesh is built once and then shared, immutable, by every renderer that
// shows it (MeshPtr is a shared_ptr to const): the desktop renderer uploads
// it to the GPU the first time it sees it and keys its batches on the pointer,
// so a mesh must never change after it is handed out. Build a new one instead.
//
// Units: world units (about a metre). Builders centre their shape on the
// origin unless they say otherwise. Triangles wind so that
// cross(b - a, c - a) points out of the surface.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Math.h"

namespace hr {

struct Mesh {
    std::string name;
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;  // unit length, one per position
    std::vector<Vec2> uvs;      // one per position; procedural patterns repeat over 0 … 1
    // Either empty or one per position: RGB 0 … 1 that multiplies the
    // material's colour there, so one material and one mesh can carry a
    // tree's bark and leaves or a field's patches. Empty reads as white.
    std::vector<Vec3> colors;
    std::vector<std::uint32_t> indices;  // three per triangle
    Vec3 boundsMin{0.0f};
    Vec3 boundsMax{0.0f};
    // Drawn in this one's place where its centre is at least coarserFrom
    // world units from the camera: a coin ten pixels across looks the same in
    // a third of its triangles, and every vertex costs the software rasteriser.
    std::shared_ptr<const Mesh> coarser;
    float coarserFrom = 0.0f;

    std::size_t triangleCount() const { return indices.size() / 3; }
};

using MeshPtr = std::shared_ptr<const Mesh>;

// `fine`, which gives way to `coarse` from `from` world units away.
MeshPtr withCoarser(const MeshPtr& fine, MeshPtr coarse, float from);

// Heights sampled on a regular grid in the x-z plane, row by row along +z.
// Sample (ix, iz) stands at (ix * cellSize.x, heights, iz * cellSize.y).
struct Heightfield {
    int samplesX = 0;  // at least 2
    int samplesZ = 0;  // at least 2
    Vec2 cellSize{1.0f, 1.0f};
    std::vector<float> heights;  // samplesX * samplesZ values

    float at(int ix, int iz) const {
        return heights[static_cast<std::size_t>(iz) * static_cast<std::size_t>(samplesX) +
                       static_cast<std::size_t>(ix)];
    }
};

// Fills normals and bounds from positions and indices (smooth normals,
// area-weighted) and wraps the result; for callers that build their own mesh.
MeshPtr finishMesh(Mesh mesh, bool computeNormals);

// An axis-aligned box of the given full size.
MeshPtr makeBox(Vec3 size);
// A UV sphere; uvs run around (u) and from the bottom to the top (v).
MeshPtr makeSphere(float radius, int segments = 24, int rings = 16);
// An upright cylinder (along y) of full height, with caps.
MeshPtr makeCylinder(float radius, float height, int segments = 24);
// An upright capsule (along y) of full height (caps included).
MeshPtr makeCapsule(float radius, float height, int segments = 24, int capRings = 6);
// A flat rectangle in the x-z plane facing +y, split into cells x cells quads;
// uvs span 0 … uvRepeat over it, the same on both sides.
MeshPtr makePlane(Vec2 size, int cells = 1, float uvRepeat = 1.0f);
// The same with u spanning 0 … uvRepeat.x across (x) and v 0 … uvRepeat.y
// along (z); a long strip keeps its pattern square with {width / k, length / k}.
MeshPtr makePlane(Vec2 size, int cells, Vec2 uvRepeat);
// The surface of a heightfield, its first sample at the origin; uvs span
// 0 … uvRepeat along each side.
MeshPtr makeTerrain(const Heightfield& field, float uvRepeat = 1.0f);
// A rectangle in the x-y plane facing -z (toward a camera looking along +z).
MeshPtr makeQuad(Vec2 size);

// One cross-section of a loft: an ellipse around `centre`, `halfWidth` across
// (toward x, as far as the path allows) and `halfHeight` up, in the plane
// square to the path there.
struct LoftSection {
    Vec3 centre{0.0f};
    float halfWidth = 0.1f;
    float halfHeight = 0.1f;
};

// A smooth closed shape swept through the sections in order (a barrel, a
// neck, a tapering leg), capped at both ends; at least two sections. The
// seam of the rings runs along the underside, where a pattern's join shows
// least; u runs around, v along the path.
MeshPtr makeLoft(const std::vector<LoftSection>& sections, int segments = 16);

// A copy of mesh whose vertices where `inBand(uv)` holds belong to marking
// band `band` (1 … kMarkingBands of Material.h): their uvs move 4 out of
// the unit square (band 1 toward +u, 2 +v, 3 -u, 4 -v), which the patterns
// do not notice and the renderer reads back as the band. The mesh's uvs must
// lie in 0 … 1. A band's edge falls halfway between its vertices and the
// others, so a mesh with rings close together marks a clean line.
MeshPtr withMarkingBand(const Mesh& mesh, int band, const std::function<bool(Vec2)>& inBand);

}  // namespace hr
