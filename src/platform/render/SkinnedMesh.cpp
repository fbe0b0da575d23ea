/*
 * Merges the separate mesh pieces under one object into a single skinned mesh with one bone per
 * piece, and computes its posed vertices. `buildSkin` collects the pieces, records their placement
 * relative to the root as the bind pose, and takes the merged mesh from a mutex-guarded cache or
 * has `merge` make it. `skinPalette` later turns the bones' current transforms into matrices,
 * which `skinVertices` applies to the vertices. A bone's number is its piece's place in the sorted
 * list, so the parallel arrays must keep that order.
 */
#include "platform/render/SkinnedMesh.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <map>
#include <mutex>
#include <tuple>
#include <utility>

#include "platform/engine/GameObject.h"
#include "platform/render/SkinnedMeshRenderer.h"

namespace hr {

namespace {

struct Source {
    MeshRenderer* renderer;
    int group;
};

// Pieces grouped by material, the groups in the order their material first
// appears in the tree, so figures dressed alike merge alike.
std::vector<Source> collectPieces(GameObject& root) {
    std::vector<Source> pieces;
    std::vector<const Material*> groups;
    for (MeshRenderer* r : root.getComponentsInChildren<MeshRenderer>(true)) {
        // Disabled renderers are passed over, so a second `buildSkin` does not pick up pieces the
        // first has switched off.
        if (!r->mesh || !r->material || r->mesh->indices.empty() || !r->enabled())
            continue;
        auto it = std::find(groups.begin(), groups.end(), r->material.get());
        // For a material not seen yet `it` is the end, which makes this the next free number.
        // Materials A, B, A get groups 0, 1, 0.
        const int group = static_cast<int>(it - groups.begin());
        if (it == groups.end())
            groups.push_back(r->material.get());
        pieces.push_back({r, group});
    }
    // The sort must be stable: pieces of one group keep their tree order, so figures built alike
    // number their bones alike and find the same cache entry.
    std::stable_sort(pieces.begin(), pieces.end(),
                     [](const Source& a, const Source& b) { return a.group < b.group; });
    return pieces;
}

const SkinJoint* jointOf(const std::vector<SkinJoint>& joints, const GameObject* child) {
    for (const SkinJoint& j : joints)
        if (j.child == child)
            return &j;
    return nullptr;
}

// What makes two figures' skins the same mesh: the piece meshes, where each
// sits relative to the root, how the pieces group and bend.
struct Key {
    // Compared exactly, so the slightest difference in placement makes a separate mesh. Materials
    // enter as group numbers, so figures in different colours can still share one.
    std::vector<float> numbers;
    std::vector<const Mesh*> meshes;
    bool operator<(const Key& o) const {
        return std::tie(meshes, numbers) < std::tie(o.meshes, o.numbers);
    }
};

// Weak pointers keep the cache from holding meshes alive once no figure uses them.
struct CacheEntry {
    std::weak_ptr<const SkinnedMesh> mesh;
    std::vector<std::weak_ptr<const Mesh>> sources;  // a freed piece's address may come back
};

std::mutex cacheMutex;
std::map<Key, CacheEntry>& cache() {
    static std::map<Key, CacheEntry> entries;
    return entries;
}

void append(std::vector<float>& out, const Mat4& m) {
    const float* f = &m[0][0];
    out.insert(out.end(), f, f + 16);
}

// How a piece bends into its parent at the joint, in the root's space. A parentBone of -1 means
// the piece follows its own bone rigidly.
struct Blend {
    int parentBone = -1;
    Vec3 at{0.0f}, axis{0.0f};
    float radius = 0.0f;
};

SkinnedMeshPtr merge(const std::vector<Source>& pieces, const std::vector<Mat4>& bindPoses,
                     const std::vector<Blend>& blends, const std::string& name) {
    auto skin = std::make_shared<SkinnedMesh>();
    skin->name = name;
    bool anyColors = false;
    // If one piece has colours, the pieces without get white, so the colour array is either empty
    // or as long as the positions.
    for (const Source& s : pieces) anyColors = anyColors || !s.renderer->mesh->colors.empty();
    Vec3 low{std::numeric_limits<float>::max()}, high{-std::numeric_limits<float>::max()};
    for (std::size_t b = 0; b < pieces.size(); ++b) {
        const Mesh& m = *pieces[b].renderer->mesh;
        const Mat4& bind = bindPoses[b];
        // The inverse transpose keeps normals square to the surface when a piece is scaled
        // unevenly.
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(bind)));
        SkinnedMesh::Piece piece;
        // The number has to fit a byte; `buildSkin` has refused more than kMaxBones pieces before
        // this.
        piece.bone = static_cast<std::uint8_t>(b);
        piece.firstVertex = static_cast<std::uint32_t>(skin->positions.size());
        piece.vertexCount = static_cast<std::uint32_t>(m.positions.size());
        piece.firstIndex = static_cast<std::uint32_t>(skin->indices.size());
        piece.indexCount = static_cast<std::uint32_t>(m.indices.size());
        for (std::size_t v = 0; v < m.positions.size(); ++v) {
            const Vec3 p = Vec3(bind * Vec4(m.positions[v], 1.0f));
            skin->positions.push_back(p);
            skin->normals.push_back(glm::normalize(normalMatrix * m.normals[v]));
            skin->uvs.push_back(m.uvs[v]);
            if (anyColors)
                skin->colors.push_back(m.colors.empty() ? Vec3(1.0f) : m.colors[v]);
            low = glm::min(low, p);
            high = glm::max(high, p);
            const Blend& blend = blends[b];
            // The dot product is the signed distance from the joint along its axis: vertices on
            // the negative side lean to the parent.
            const float share = blend.parentBone < 0
                                    ? 0.0f
                                    : parentShare(glm::dot(p - blend.at, blend.axis), blend.radius);
            std::array<std::uint8_t, 4> bones{piece.bone, 0, 0, 0};
            Vec4 weights{1.0f, 0.0f, 0.0f, 0.0f};
            if (share > 0.0f) {
                bones[1] = static_cast<std::uint8_t>(blend.parentBone);
                weights = {1.0f - share, share, 0.0f, 0.0f};
            }
            skin->boneIndices.push_back(bones);
            skin->boneWeights.push_back(weights);
        }
        // A piece's indices count from its own first vertex, so they are shifted to where it
        // starts in the merged mesh.
        for (std::uint32_t i : m.indices) skin->indices.push_back(piece.firstVertex + i);
        skin->pieces.push_back(piece);
        skin->inverseBindPoses.push_back(glm::inverse(bind));
    }
    skin->boundsMin = low;
    skin->boundsMax = high;
    return skin;
}

}  // namespace

// Falls smoothly from 1 at -radius through 0.5 at the joint to 0 at +radius. For radius 0.2 and
// along 0.1, t is 0.75 and the parent's share 0.15625. A radius of 0 or less gives a hard step and
// avoids the division.
float parentShare(float along, float radius) {
    if (radius <= 0.0f)
        return along < 0.0f ? 1.0f : 0.0f;
    const float t = std::clamp((along + radius) / (2.0f * radius), 0.0f, 1.0f);
    return 1.0f - t * t * (3.0f - 2.0f * t);
}

void skinPalette(const SkinnedMeshRenderer& skin, std::vector<Mat4>& out) {
    const SkinnedMesh& mesh = *skin.mesh;
    out.resize(mesh.boneCount());
    const Mat4 rootInverse = glm::inverse(skin.gameObject().localToWorld());
    for (std::size_t b = 0; b < out.size(); ++b) {
        const GameObject* bone = b < skin.bones.size() ? skin.bones[b].get() : nullptr;
        // Read right to left: from the root's space at bind time into the bone's own, out to the
        // world as it stands now, and back into the root's. In the bind pose this comes to
        // identity, which is also what a missing bone gets.
        out[b] = bone ? rootInverse * bone->localToWorld() * mesh.inverseBindPoses[b] : Mat4(1.0f);
    }
}

void skinVertices(const SkinnedMesh& mesh, const Mat4* palette, std::vector<Vec3>& positions,
                  std::vector<Vec3>& normals) {
    const std::size_t n = mesh.positions.size();
    positions.resize(n);
    normals.resize(n);
    for (std::size_t v = 0; v < n; ++v) {
        const auto& bones = mesh.boneIndices[v];
        const Vec4& w = mesh.boneWeights[v];
        // The first bone is applied unconditionally and the others by weight, so `palette` must
        // hold a matrix for each bone the mesh names.
        Mat4 m = palette[bones[0]] * w.x;
        for (int k = 1; k < 4; ++k)
            if (w[k] > 0.0f)
                m += palette[bones[static_cast<std::size_t>(k)]] * w[k];
        positions[v] = Vec3(m * Vec4(mesh.positions[v], 1.0f));
        const Vec3 normal = glm::mat3(m) * mesh.normals[v];
        const float length = glm::length(normal);
        // Opposed bones can cancel a normal out; the bind normal then stands in for a division by
        // almost nothing.
        normals[v] = length > 1e-12f ? normal / length : mesh.normals[v];
    }
}

// The pose at the time of the call becomes the bind pose. With no usable piece, or more than
// kMaxBones, it returns null and leaves the tree as it was.
SkinnedMeshRenderer* buildSkin(GameObject& root, const std::vector<SkinJoint>& joints) {
    const std::vector<Source> pieces = collectPieces(root);
    if (pieces.empty() || pieces.size() > static_cast<std::size_t>(SkinnedMesh::kMaxBones))
        return nullptr;
    const Mat4 rootInverse = glm::inverse(root.localToWorld());
    std::vector<Mat4> bindPoses;
    for (const Source& s : pieces)
        bindPoses.push_back(rootInverse * s.renderer->gameObject().localToWorld());
    auto boneOf = [&](const GameObject* o) {
        for (std::size_t b = 0; b < pieces.size(); ++b)
            if (&pieces[b].renderer->gameObject() == o)
                return static_cast<int>(b);
        return -1;
    };
    Key key;
    std::vector<Blend> blends(pieces.size());
    for (std::size_t b = 0; b < pieces.size(); ++b) {
        key.meshes.push_back(pieces[b].renderer->mesh.get());
        key.numbers.push_back(static_cast<float>(pieces[b].group));
        append(key.numbers, bindPoses[b]);
        const SkinJoint* joint = jointOf(joints, &pieces[b].renderer->gameObject());
        const int parent = joint ? boneOf(joint->parent) : -1;
        // Without a joint, a parent among the pieces or a usable axis, the piece stays rigid.
        if (parent < 0 || parent == static_cast<int>(b) || glm::length(joint->axis) < 1e-6f)
            continue;
        Blend& blend = blends[b];
        blend.parentBone = parent;
        // The joint is given in the piece's space. Its point takes the full transform, its axis
        // just the turning part, and the radius is used as given.
        blend.at = Vec3(bindPoses[b] * Vec4(joint->at, 1.0f));
        blend.axis = glm::normalize(glm::mat3(bindPoses[b]) * joint->axis);
        blend.radius = joint->radius;
        // The blend is baked into the vertex weights, so it must be part of the key.
        key.numbers.insert(key.numbers.end(),
                           {static_cast<float>(parent), blend.at.x, blend.at.y, blend.at.z,
                            blend.axis.x, blend.axis.y, blend.axis.z, blend.radius});
    }

    SkinnedMeshPtr mesh;
    {
        // Held through the merge as well, so two threads with the same key cannot both build the
        // mesh.
        std::lock_guard lock(cacheMutex);
        CacheEntry& entry = cache()[key];
        mesh = entry.mesh.lock();
        for (std::size_t i = 0; mesh && i < pieces.size(); ++i) {
            const auto& was = entry.sources[i];
            const auto& now = pieces[i].renderer->mesh;
            // The key compares addresses, and a new mesh may reuse a freed one's. Neither pointer
            // ordering before the other means they share an owner, so it is still the same mesh.
            // Equal keys have equally many pieces, so `sources[i]` exists.
            if (was.expired() || was.owner_before(now) || now.owner_before(was))
                mesh.reset();
        }
        if (!mesh) {
            mesh = merge(pieces, bindPoses, blends, root.name());
            entry.mesh = mesh;
            entry.sources.clear();
            for (const Source& s : pieces) entry.sources.push_back(s.renderer->mesh);
        }
    }

    auto* skin = root.addComponent<SkinnedMeshRenderer>();
    skin->mesh = std::move(mesh);
    // Bones are added in piece order to match the numbers stored in the vertices. The originals
    // are switched off, or they would be drawn along with the skin.
    for (const Source& s : pieces) {
        skin->bones.push_back(s.renderer->gameObject().ref());
        skin->sources.push_back(s.renderer->ref<MeshRenderer>());
        s.renderer->setEnabled(false);
    }
    return skin;
}

}  // namespace hr
