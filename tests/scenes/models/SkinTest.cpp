// The horse and rider skins: the tree the clips, the pose copy and the level
// address stays as it was, the weights are sound, and the skin bends where
// the pieces meet and nowhere else.
#include <gtest/gtest.h>

#include <set>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "scenes/models/HorseFigure.h"
#include "scenes/models/RiderFigure.h"

namespace hr::models {
namespace {

// Members are initialised in the order they are declared, and each one uses those above it, so
// they must not be reordered. The rider hangs from the seat inside the horse's body, yet the two
// carry separate skins.
struct Figures {
    Engine engine;
    GameObject& horse = engine.createObject("Horse");
    GameObject* body = buildHorseBody(engine, horse, horseMaterials(2)).body;
    GameObject& rider = buildRider(engine, *body->findChild("HorseSeat"), "Rider", 3);
};

// A failed ASSERT leaves only this helper, and the calling test carries on with its next line.
void expectSound(const SkinnedMeshRenderer& skin, const GameObject& root) {
    const SkinnedMesh& mesh = *skin.mesh;
    ASSERT_EQ(skin.bones.size(), mesh.boneCount());
    ASSERT_EQ(skin.sources.size(), mesh.pieces.size());
    ASSERT_LE(mesh.boneCount(), static_cast<std::size_t>(SkinnedMesh::kMaxBones));
    for (const Ref<GameObject>& bone : skin.bones) {
        ASSERT_NE(bone.get(), nullptr);
        EXPECT_TRUE(bone->isChildOf(root)) << bone->name() << " is not the figure's";
    }
    // The four weights must sum to one, or blending would pull the vertex towards the origin or
    // push it away. A bone index is checked only where its weight is above zero, as an unused slot
    // has no effect.
    for (std::size_t v = 0; v < mesh.positions.size(); ++v) {
        const Vec4& w = mesh.boneWeights[v];
        EXPECT_NEAR(w.x + w.y + w.z + w.w, 1.0f, 1e-5f) << "vertex " << v;
        for (int k = 0; k < 4; ++k) {
            EXPECT_GE(w[k], 0.0f);
            if (w[k] > 0.0f) {
                EXPECT_LT(mesh.boneIndices[v][static_cast<std::size_t>(k)], mesh.boneCount());
            }
        }
    }
    // The separate pieces stay in the tree with their renderers off, because the skin now draws
    // them. They keep mesh and material so that each piece can still be dressed on its own.
    for (const Ref<MeshRenderer>& source : skin.sources) {
        ASSERT_NE(source.get(), nullptr);
        EXPECT_FALSE(source->enabled()) << source->gameObject().name() << " would be drawn twice";
        EXPECT_TRUE(source->mesh && source->material) << "the level dresses the piece itself";
    }
}

// Runs of neighbouring pieces in one material: the draw calls a whole figure costs.
int runs(const SkinnedMeshRenderer& skin) {
    // Counts changes of material in piece order: A, A, B, A gives three. The count equals the
    // number of distinct materials only when all pieces of one material lie next to each other,
    // which is what the caller checks.
    int n = 0;
    const Material* last = nullptr;
    for (const Ref<MeshRenderer>& s : skin.sources)
        if (s->material.get() != last) {
            last = s->material.get();
            ++n;
        }
    return n;
}

TEST(Skin, HorseAndRiderAreOneSoundSkinEachOverTheTreeTheyHad) {
    Figures f;
    const auto* horse = f.body->getComponent<SkinnedMeshRenderer>();
    const auto* rider = f.rider.getComponent<SkinnedMeshRenderer>();
    ASSERT_NE(horse, nullptr);
    ASSERT_NE(rider, nullptr);
    expectSound(*horse, f.horse);
    expectSound(*rider, f.rider);
    for (const char* path :
         {"Body/HorseBody", "Body/HorseNeck/HorseHead/EarLeft", "Body/LegBackRight/Mesh",
          "Body/LegBackRight/Hoof", "Body/HorseTail/Mesh", "Body/Wings/WingRight"})
        EXPECT_NE(f.horse.findChild(path), nullptr) << path;
    // The rider's clothes are not the horse's: each figure skins its own pieces.
    std::set<const GameObject*> horseBones;
    // The rider is a descendant of the horse, so a merge that walked the whole tree would take in
    // the rider's pieces as well. No bone may appear in both skins.
    for (const auto& b : horse->bones) horseBones.insert(b.get());
    for (const auto& b : rider->bones) EXPECT_EQ(horseBones.count(b.get()), 0u);

    std::set<const Material*> horseLooks, riderLooks;
    for (const auto& s : horse->sources) horseLooks.insert(s->material.get());
    for (const auto& s : rider->sources) riderLooks.insert(s->material.get());
    EXPECT_EQ(runs(*horse), static_cast<int>(horseLooks.size())) << "one call per material";
    EXPECT_EQ(runs(*rider), static_cast<int>(riderLooks.size()));
}

// Each Figures has its own engine, so the mesh is shared even between engines. Changing it for one
// figure would change the other.
TEST(Skin, FiguresBuiltAlikeShareOneMesh) {
    Figures a, b;
    EXPECT_EQ(a.body->getComponent<SkinnedMeshRenderer>()->mesh,
              b.body->getComponent<SkinnedMeshRenderer>()->mesh);
}

// Where each vertex of the mesh goes with the figure posed as it is now.
std::vector<Vec3> posed(const SkinnedMeshRenderer& skin) {
    // The palette is taken from the bones' current transforms, so call this again after each
    // change of pose. The positions are returned by value, which lets a test keep the rest pose
    // for comparison. The normals are filled in too, but dropped.
    std::vector<Mat4> palette;
    skinPalette(skin, palette);
    std::vector<Vec3> positions, normals;
    skinVertices(*skin.mesh, palette.data(), positions, normals);
    return positions;
}

TEST(Skin, ABentLegBendsAtTheHipAndTheBarrelHoldsStill) {
    Figures f;
    const auto& skin = *f.body->getComponent<SkinnedMeshRenderer>();
    const std::vector<Vec3> rest = posed(skin);
    // At the build pose the skin is exactly the pieces.
    for (std::size_t v = 0; v < rest.size(); v += 7)
        ASSERT_NEAR(glm::length(rest[v] - skin.mesh->positions[v]), 0.0f, 1e-4f);

    // The leg object is the pivot, and the bone looked up below is its child "Mesh". Turning the
    // pivot carries that bone along.
    GameObject& leg = *f.horse.findChild("Body/LegFrontLeft");
    leg.setLocalEulerAngles({40.0f, 0.0f, 0.0f});
    const std::vector<Vec3> bent = posed(skin);
    // The bone count serves as "not found", since no valid index can equal it. The asserts after
    // the loop catch it.
    std::size_t legBone = skin.bones.size(), torsoBone = skin.bones.size();
    for (std::size_t b = 0; b < skin.bones.size(); ++b) {
        if (skin.bones[b].get() == leg.findChild("Mesh"))
            legBone = b;
        if (skin.bones[b].get() == f.horse.findChild("Body/HorseBody"))
            torsoBone = b;
    }
    ASSERT_LT(legBone, skin.bones.size());
    ASSERT_LT(torsoBone, skin.bones.size());
    int blended = 0;
    for (const SkinnedMesh::Piece& piece : skin.mesh->pieces) {
        // A piece owns one unbroken range of vertices, so the piece's own bone tells which part a
        // vertex came from.
        for (std::uint32_t v = piece.firstVertex; v < piece.firstVertex + piece.vertexCount; ++v) {
            const float moved = glm::length(bent[v] - rest[v]);
            if (piece.bone == torsoBone) {
                EXPECT_LT(moved, 1e-4f) << "the barrel does not follow a leg";
            }
            if (piece.bone != legBone)
                continue;
            // The second weight shows the blend: strictly between zero and one means that two
            // bones share the vertex.
            const Vec4& w = skin.mesh->boneWeights[v];
            if (w.y > 0.0f && w.y < 1.0f)
                ++blended;
            // The hoof end swings with the leg; the top stays in the barrel.
            const float along = rest[v].y;
            // Turning by 40 degrees moves a point 0.4 from the hip by 2 × 0.4 × sin 20°, about
            // 0.27, so 0.2 leaves some room.
            if (along < horse::kHipHeight - 0.4f) {
                EXPECT_GT(moved, 0.2f);
            }
            // Turned rigidly, a point 0.1 above the hip would move about 0.07, so the 0.03 limit
            // shows that the barrel holds it. Between the two heights nothing is asserted, as
            // vertices there are blended or close to the pivot.
            if (along > horse::kHipHeight + 0.1f) {
                EXPECT_LT(moved, 0.03f);
            }
        }
    }
    EXPECT_GT(blended, 0) << "the hip blends the two bones";
}

TEST(Skin, TheRidersBootFlexesAtTheAnkle) {
    Figures f;
    const auto& skin = *f.rider.getComponent<SkinnedMeshRenderer>();
    GameObject& foot = *f.rider.findChild("Hips/LeftUpperLeg/LeftLowerLeg/LeftFoot");
    // Two pieces are named "Boot": one under the foot and one under the lower leg. They are told
    // apart by parent, and the bone search below compares pointers, not names.
    const GameObject* instep = foot.findChild("Boot");
    const GameObject* shaft = foot.parent()->findChild("Boot");
    ASSERT_TRUE(instep && shaft);
    std::size_t instepBone = skin.bones.size(), shaftBone = skin.bones.size();
    for (std::size_t b = 0; b < skin.bones.size(); ++b) {
        if (skin.bones[b].get() == instep)
            instepBone = b;
        if (skin.bones[b].get() == shaft)
            shaftBone = b;
    }
    ASSERT_LT(instepBone, skin.bones.size());
    ASSERT_LT(shaftBone, skin.bones.size());
    // The rest positions must be taken before the foot turns, as they are the baseline for the
    // movement.
    const std::vector<Vec3> rest = posed(skin);
    foot.setLocalEulerAngles({-30.0f, 0.0f, 0.0f});  // toe up, as a stirrup pushes it
    const std::vector<Vec3> flexed = posed(skin);
    int blended = 0;
    float toe = 0.0f;
    for (const SkinnedMesh::Piece& piece : skin.mesh->pieces) {
        if (piece.bone != instepBone)
            continue;
        for (std::uint32_t v = piece.firstVertex; v < piece.firstVertex + piece.vertexCount; ++v) {
            const auto& bones = skin.mesh->boneIndices[v];
            const Vec4& w = skin.mesh->boneWeights[v];
            // The shaft may sit in any of the four slots, so all are searched. Only a partial
            // weight counts as a blend.
            for (int k = 0; k < 4; ++k)
                if (bones[static_cast<std::size_t>(k)] == shaftBone && w[k] > 0.0f && w[k] < 1.0f)
                    ++blended;
            // Keeps the largest movement in the instep piece, since vertices near the ankle hardly
            // move.
            toe = std::max(toe, glm::length(flexed[v] - rest[v]));
        }
    }
    EXPECT_GT(blended, 0) << "the instep blends into the shaft";
    EXPECT_GT(toe, 0.05f) << "the toe follows the foot";
}

TEST(Skin, NothingToMergeOrTooManyBonesLeavesTheFigureAsItWas) {
    Engine engine;
    GameObject& empty = engine.createObject("Empty");
    EXPECT_EQ(buildSkin(empty), nullptr);

    GameObject& crowd = engine.createObject("Crowd");
    const MeshPtr box = makeBox(Vec3(0.1f));
    const MaterialPtr look = makeMaterial(Vec3(0.5f));
    // The inclusive bound makes one piece more than kMaxBones. All share one mesh and one
    // material, so it is the number of objects that exceeds the limit.
    for (int i = 0; i <= SkinnedMesh::kMaxBones; ++i) {
        auto* r = engine.createObject("Piece", &crowd).addComponent<MeshRenderer>();
        r->mesh = box;
        r->material = look;
    }
    EXPECT_EQ(buildSkin(crowd), nullptr);
    // A refusal must leave nothing half done: no skin component on the root, and every piece still
    // enabled, or the figure would vanish.
    EXPECT_EQ(crowd.getComponent<SkinnedMeshRenderer>(), nullptr);
    for (const MeshRenderer* r : crowd.getComponentsInChildren<MeshRenderer>())
        EXPECT_TRUE(r->enabled()) << "still drawn as pieces";
}

TEST(Skin, TheShareOfTheParentFallsSmoothlyAcrossTheJoint) {
    struct Case {
        float along, radius, share;
    };
    // Negative distances lie on the parent's side of the joint. With radius 0.1 the share falls
    // from 1 at -0.1 through 0.5 at the joint to 0 at 0.1, and stays flat beyond. A radius of zero
    // gives a plain step instead of a division by zero.
    for (const Case& c : {Case{-1.0f, 0.1f, 1.0f},
                          {-0.1f, 0.1f, 1.0f},
                          {0.0f, 0.1f, 0.5f},
                          {0.1f, 0.1f, 0.0f},
                          {0.5f, 0.1f, 0.0f},
                          {-0.01f, 0.0f, 1.0f},
                          {0.01f, 0.0f, 0.0f}})
        EXPECT_NEAR(parentShare(c.along, c.radius), c.share, 1e-6f) << c.along << " " << c.radius;
    // The table checks only the ends and the middle of the band, so this compares two points
    // inside it.
    EXPECT_GT(parentShare(-0.05f, 0.1f), parentShare(0.05f, 0.1f));
}

}  // namespace
}  // namespace hr::models
