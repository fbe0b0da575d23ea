// One smooth mesh for a figure built of rigid pieces (a horse's torso, neck
// and legs, a rider's clothes), bent by the objects its pieces hang on.
//
// Design: the figures are lofted piece by piece, each piece in the frame of
// the object an animation clip or the pose copy moves. Drawn as they are,
// every piece is a draw call of its own and every joint a visible seam when
// it bends. `buildSkin` merges the pieces under a root into one mesh whose
// vertices name up to four bones (the pieces' own objects) with weights:
// 1 to the piece's own bone, except near a joint the figure names, where
// the child piece's vertices blend into the parent's bone, half and half at
// the joint itself, so a bent knee or neck stays one surface. The objects,
// their names and the tree stay exactly as they are: the pieces' own
// MeshRenderers keep their materials (the level dresses them, the ghost
// makes them see-through) and are switched off, and a SkinnedMeshRenderer on
// the root draws them all, one call per run of pieces that look alike.
//
// At the pose it was built in, the skinned mesh shows exactly what the
// pieces showed: every bind pose is the bone's pose at build time, so each
// weighted sum collapses to the piece's own transform.
//
// Units: world units; positions, normals and the bounds are in the root's
// frame at the build pose. A SkinnedMesh is immutable once built and shared
// (SkinnedMeshPtr) by every figure built alike.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/render/Mesh.h"

namespace hr {

class GameObject;

struct SkinnedMesh {
    // Bones a mesh may name: the scene shader holds this many matrices.
    static constexpr int kMaxBones = 32;

    struct Piece {
        std::uint32_t firstIndex = 0, indexCount = 0;  // into indices
        std::uint32_t firstVertex = 0, vertexCount = 0;
        std::uint8_t bone = 0;  // the piece's own bone
    };

    std::string name;
    std::vector<Vec3> positions;  // the root's frame, build pose
    std::vector<Vec3> normals;
    std::vector<Vec2> uvs;
    std::vector<Vec3> colors;  // empty, or one per position (white where a piece had none)
    std::vector<std::array<std::uint8_t, 4>> boneIndices;  // one per position
    std::vector<Vec4> boneWeights;                         // one per position, summing to 1
    std::vector<std::uint32_t> indices;
    std::vector<Piece> pieces;
    // Per bone: from the root's frame at the build pose to the bone's own frame.
    std::vector<Mat4> inverseBindPoses;
    Vec3 boundsMin{0.0f};
    Vec3 boundsMax{0.0f};

    std::size_t boneCount() const { return inverseBindPoses.size(); }
};

using SkinnedMeshPtr = std::shared_ptr<const SkinnedMesh>;

// Where a child piece bends into its parent: the vertices of `child`'s piece
// within `radius` of the plane through `at` (in the child's own frame)
// square to `axis` (pointing into the child) blend into `parent`'s bone,
// half and half on the plane, wholly the parent's a radius behind it.
// `parent` must carry a piece of the same skin.
struct SkinJoint {
    const GameObject* child = nullptr;
    const GameObject* parent = nullptr;
    Vec3 at{0.0f};
    Vec3 axis{0.0f, -1.0f, 0.0f};
    float radius = 0.1f;
};

// The share of the parent's bone at signed distance `along` into the child
// (0 on the joint's plane) for a blend of `radius`: 1 deep in the parent, 0
// deep in the child, smooth between.
float parentShare(float along, float radius);

// Bone matrices for a skin on `root`: for each bone, its pose now relative
// to the root's now, times its inverse bind pose. A bone that is gone keeps
// its bind pose. `out` is resized to the mesh's bone count.
class SkinnedMeshRenderer;
void skinPalette(const SkinnedMeshRenderer& skin, std::vector<Mat4>& out);

// Transforms the mesh's vertices by the palette, for a driver that cannot
// skin in its shaders: positions and normals in the root's frame.
void skinVertices(const SkinnedMesh& mesh, const Mat4* palette, std::vector<Vec3>& positions,
                  std::vector<Vec3>& normals);

// Merges every MeshRenderer with a mesh and a material below `root` (its
// own included, inactive objects too) into one skinned mesh, adds a
// SkinnedMeshRenderer to root that draws it and switches the pieces' own
// renderers off. Pieces are grouped by material in the order each material
// first appears, so a figure costs a call per material. Figures built alike
// (the same piece meshes at the same places, the same joints) share one
// mesh. Returns nullptr, and changes nothing, when there is nothing to merge
// or more than kMaxBones pieces.
SkinnedMeshRenderer* buildSkin(GameObject& root, const std::vector<SkinJoint>& joints = {});

}  // namespace hr
