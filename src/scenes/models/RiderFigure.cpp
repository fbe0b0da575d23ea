/*
 * Builds a rider by hanging clothing meshes on the bones of a humanoid skeleton, and can pose that
 * skeleton standing. The skeleton must exist first, because the shapes are measured from its
 * bones' local offsets; dressing then yields the list of joints from which the skin is built. The
 * shapes are measured on the first rider only and kept in a static, so later riders must share its
 * proportions. Standing up is a separate step on a finished skeleton and changes only arm and leg
 * rotations. One set of proportions feeds both the skeleton and the standing height, which keeps
 * the two in step.
 */
#include "scenes/models/RiderFigure.h"

#include <initializer_list>
#include <utility>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SkinnedMesh.h"
#include "scenes/models/Wardrobe.h"

namespace hr::models {

namespace {

// A section of a limb: at share t of the way from the bone to the next one,
// half as wide (x) and half as deep as given.
struct Ring {
    float t, halfWidth, halfDepth;
};

// A ring's t may pass 1 to run beyond the far end, and the rings are lofted in the order given. If
// `from` lies behind the joint, t counts from there: with from = -0.15 elbow and to = elbow, t =
// 0.15 lands at 0.0225 of the bone, almost on the shoulder, and t = 1.05 at 1.0575, just past the
// elbow.
MeshPtr limb(Vec3 from, Vec3 to, std::initializer_list<Ring> rings, int segments = 12) {
    std::vector<LoftSection> sections;
    for (const Ring& r : rings)
        sections.push_back({from + (to - from) * r.t, r.halfWidth, r.halfDepth});
    return makeLoft(sections, segments);
}

// Up a bone's own y axis, as the trunk, neck and head run.
MeshPtr column(std::initializer_list<LoftSection> sections, int segments = 16) {
    return makeLoft(std::vector<LoftSection>(sections), segments);
}

struct Side {
    MeshPtr upperArm, lowerArm, glove, thigh, boot, foot;
};

struct RiderMeshes {
    MeshPtr pelvis, waist, chest, neck, head, helmet, peak, ponytail;
    Side side[2];  // left, right
};

// A bone's position in its parent bone's frame, which is also the vector along the parent's
// length. A missing bone gives zero, so callers that normalize the result must check its length
// first.
Vec3 offsetOf(const Humanoid& body, HumanBone bone) {
    const GameObject* b = body.bone(bone);
    return b ? b->localPosition() : Vec3{0.0f};
}

Side buildSide(const Humanoid& body, bool left) {
    using B = HumanBone;
    // Each offset is read from the next bone out, so it is expressed in the frame of the bone that
    // wears the piece: the elbow in the upper arm's frame, the ankle in the lower leg's.
    const Vec3 elbow = offsetOf(body, left ? B::LeftLowerArm : B::RightLowerArm);
    const Vec3 wrist = offsetOf(body, left ? B::LeftHand : B::RightHand);
    const Vec3 knee = offsetOf(body, left ? B::LeftLowerLeg : B::RightLowerLeg);
    const Vec3 ankle = offsetOf(body, left ? B::LeftFoot : B::RightFoot);
    const Vec3 zero{0.0f};
    Side s;
    // Sleeves start a little inside the shoulder and the elbow so no joint gapes.
    s.upperArm = limb(elbow * -0.15f, elbow,
                      {{0.0f, 0.045f, 0.045f},
                       {0.15f, 0.058f, 0.055f},
                       {0.9f, 0.045f, 0.045f},
                       {1.05f, 0.04f, 0.04f}});
    s.lowerArm = limb(wrist * -0.08f, wrist,
                      {{0.0f, 0.042f, 0.042f},
                       {0.5f, 0.04f, 0.038f},
                       {0.92f, 0.036f, 0.034f},
                       {1.0f, 0.028f, 0.026f}});
    // The hand has no further bone to measure towards, so the glove continues the forearm's
    // direction. Normalizing a zero offset would give NaN vertices, hence the fallback to forward.
    const Vec3 reach = glm::length(wrist) > 1e-4f ? glm::normalize(wrist) : kForward;
    // Fixed lengths, unlike the limbs: the glove starts 0.02 behind the wrist, inside the sleeve
    // that ends there, and reaches 0.09 beyond it.
    s.glove = limb(reach * -0.02f, reach * 0.09f,
                   {{0.0f, 0.03f, 0.032f}, {0.5f, 0.034f, 0.026f}, {1.0f, 0.018f, 0.016f}}, 10);
    s.thigh = limb(knee * -0.1f, knee,
                   {{0.0f, 0.075f, 0.08f},
                    {0.2f, 0.088f, 0.09f},
                    {0.85f, 0.062f, 0.062f},
                    {1.05f, 0.055f, 0.055f}});
    // Tall boots from just under the knee, with a cuff at the top.
    s.boot = limb(zero, ankle,
                  {{0.06f, 0.056f, 0.058f},
                   {0.12f, 0.06f, 0.062f},
                   {0.16f, 0.054f, 0.056f},
                   {0.55f, 0.05f, 0.054f},
                   {0.95f, 0.04f, 0.044f},
                   {1.05f, 0.042f, 0.046f}});
    // The foot is not measured from the skeleton either. It runs heel to toe along z in the foot
    // bone's frame, and standingHipHeight() allows for its depth below the ankle, so change the
    // two together.
    s.foot = limb({0.0f, -0.03f, -0.05f}, {0.0f, -0.045f, 0.14f},
                  {{0.0f, 0.04f, 0.04f},
                   {0.25f, 0.046f, 0.045f},
                   {0.85f, 0.04f, 0.03f},
                   {1.0f, 0.02f, 0.02f}},
                  10);
    return s;
}

// Only the heights of the trunk bones are measured; the widths are fixed numbers that do not
// follow the proportions. Neighbouring pieces overlap along the spine to hide the seams: the
// breeches rise to 0.02 above the Spine bone, while the jacket's skirt starts 0.08 below it.
RiderMeshes buildRiderMeshes(const Humanoid& body) {
    using B = HumanBone;
    const float spine = offsetOf(body, B::Spine).y;
    const float chest = offsetOf(body, B::Chest).y;
    const float neck = offsetOf(body, B::Neck).y;
    const float head = offsetOf(body, B::Head).y;
    RiderMeshes m;
    m.pelvis = column({{{0, -0.085f, 0.01f}, 0.11f, 0.08f},
                       {{0, -0.045f, 0.0f}, 0.155f, 0.115f},
                       {{0, 0.05f, 0.0f}, 0.148f, 0.108f},
                       {{0, spine + 0.02f, 0.0f}, 0.135f, 0.098f}});
    // The jacket's skirt flares over the breeches.
    m.waist = column({{{0, -0.08f, -0.01f}, 0.165f, 0.125f},
                      {{0, -0.02f, 0.0f}, 0.142f, 0.104f},
                      {{0, chest * 0.6f, 0.0f}, 0.145f, 0.1f},
                      {{0, chest + 0.01f, 0.0f}, 0.158f, 0.108f}});
    m.chest = column({{{0, 0.0f, 0.0f}, 0.158f, 0.108f},
                      {{0, neck * 0.55f, 0.01f}, 0.178f, 0.115f},
                      {{0, neck - 0.02f, 0.0f}, 0.175f, 0.098f},
                      {{0, neck + 0.015f, 0.0f}, 0.09f, 0.07f},
                      {{0, neck + 0.03f, 0.0f}, 0.05f, 0.05f}});
    m.neck = column(
        {{{0, -0.02f, 0.0f}, 0.048f, 0.05f}, {{0, head + 0.03f, 0.005f}, 0.045f, 0.048f}}, 10);
    m.head = column({{{0, -0.01f, 0.0f}, 0.05f, 0.055f},
                     {{0, 0.04f, 0.012f}, 0.08f, 0.092f},
                     {{0, 0.12f, 0.01f}, 0.088f, 0.1f},
                     {{0, 0.19f, 0.0f}, 0.075f, 0.085f},
                     {{0, 0.235f, 0.0f}, 0.02f, 0.02f}});
    // The helmet is a shell around the head and has to stay wider than it: near height 0.12 the
    // head is 0.088 to each side and the helmet about 0.101. Widening the head means widening
    // these rings too.
    m.helmet = column({{{0, 0.1f, -0.005f}, 0.1f, 0.112f},
                       {{0, 0.17f, -0.005f}, 0.103f, 0.114f},
                       {{0, 0.235f, -0.005f}, 0.082f, 0.092f},
                       {{0, 0.27f, -0.005f}, 0.03f, 0.035f}});
    // The peak runs forward from the helmet's brow; a loft along z lies flat.
    m.peak = column({{{0, 0.115f, 0.08f}, 0.082f, 0.012f},
                     {{0, 0.11f, 0.14f}, 0.07f, 0.01f},
                     {{0, 0.105f, 0.165f}, 0.045f, 0.006f}},
                    12);
    m.ponytail = column({{{0, 0.1f, -0.1f}, 0.03f, 0.03f},
                         {{0, 0.03f, -0.13f}, 0.028f, 0.026f},
                         {{0, -0.05f, -0.14f}, 0.012f, 0.012f}},
                        8);
    m.side[0] = buildSide(body, true);
    m.side[1] = buildSide(body, false);
    return m;
}

// The argument counts only on the first call; after that the stored shapes come back whatever
// skeleton is passed. Riders of differing builds would need a set of shapes for each build.
const RiderMeshes& riderMeshes(const Humanoid& body) {
    // Every rider has the same build, so the first skeleton's bones serve all.
    static const RiderMeshes meshes = buildRiderMeshes(body);
    return meshes;
}

// The piece becomes a child of the bone and so moves with it. A missing bone gives null instead of
// an object, and the bends that would use the piece are then skipped.
GameObject* wear(Engine& e, GameObject* bone, const char* name, MeshPtr mesh,
                 MaterialPtr material) {
    if (!bone)
        return nullptr;
    GameObject& piece = e.createObject(name, bone);
    auto* r = piece.addComponent<MeshRenderer>();
    r->mesh = std::move(mesh);
    r->material = std::move(material);
    return &piece;
}

// Each piece bends into the one it grows out of, over `radius` either side
// of its bone's joint, along the bone toward `next`.
struct Bend {
    // Both references are borrowed from the caller, so a Bend must not outlive the list and the
    // skeleton it was made with.
    std::vector<SkinJoint>& joints;
    const Humanoid& body;
    void operator()(const GameObject* child, const GameObject* parent, HumanBone next,
                    float radius) const {
        // `next` must be a bone whose offset is given in the child's frame, or one pointing the
        // same way. A zero offset has no direction to normalize, so no joint is added for it.
        const Vec3 along = offsetOf(body, next);
        if (child && parent && glm::length(along) > 1e-5f)
            joints.push_back({child, parent, Vec3{0.0f}, glm::normalize(along), radius});
    }
};

// Creates the pieces from the trunk outwards, since a bend needs both its child and its parent
// piece to exist. The caller must pass the returned joints to buildSkin; nothing here bends the
// meshes yet.
std::vector<SkinJoint> dress(Engine& e, const Humanoid& body, const RiderMaterials& o) {
    using B = HumanBone;
    const RiderMeshes& m = riderMeshes(body);
    std::vector<SkinJoint> joints;
    const Bend bend{joints, body};
    GameObject* pelvis = wear(e, body.bone(B::Hips), "Breeches", m.pelvis, o.breeches);
    GameObject* waist = wear(e, body.bone(B::Spine), "Jacket", m.waist, o.jacket);
    GameObject* chest = wear(e, body.bone(B::Chest), "Jacket", m.chest, o.jacket);
    GameObject* neck = wear(e, body.bone(B::Neck), "Neck", m.neck, o.skin);
    bend(waist, pelvis, B::Chest, 0.06f);
    bend(chest, waist, B::Neck, 0.06f);
    bend(neck, chest, B::Head, 0.03f);
    GameObject* head = body.bone(B::Head);
    // The head has no bone beyond it, so the bend runs along the head's own offset from the neck;
    // the glove below does the same with the hand's. Helmet, peak and ponytail get no joint of
    // their own.
    bend(wear(e, head, "Face", m.head, o.skin), neck, B::Head, 0.03f);
    wear(e, head, "Helmet", m.helmet, o.helmet);
    wear(e, head, "Peak", m.peak, o.peak);
    if (o.ponytail)
        wear(e, head, "Ponytail", m.ponytail, o.hair);
    struct Limbs {
        B upperArm, lowerArm, hand, upperLeg, lowerLeg, foot;
    };
    // The order must match RiderMeshes::side, left first, because one index picks both the bones
    // and the shapes.
    const Limbs sides[2] = {
        {B::LeftUpperArm, B::LeftLowerArm, B::LeftHand, B::LeftUpperLeg, B::LeftLowerLeg,
         B::LeftFoot},
        {B::RightUpperArm, B::RightLowerArm, B::RightHand, B::RightUpperLeg, B::RightLowerLeg,
         B::RightFoot},
    };
    for (int s = 0; s < 2; ++s) {
        const Limbs& l = sides[s];
        const Side& shape = m.side[s];
        GameObject* upperArm = wear(e, body.bone(l.upperArm), "Sleeve", shape.upperArm, o.jacket);
        GameObject* lowerArm = wear(e, body.bone(l.lowerArm), "Sleeve", shape.lowerArm, o.jacket);
        GameObject* glove = wear(e, body.bone(l.hand), "Glove", shape.glove, o.gloves);
        GameObject* thigh = wear(e, body.bone(l.upperLeg), "Breeches", shape.thigh, o.breeches);
        GameObject* boot = wear(e, body.bone(l.lowerLeg), "Boot", shape.boot, o.boots);
        GameObject* foot = wear(e, body.bone(l.foot), "Boot", shape.foot, o.boots);
        bend(upperArm, chest, l.lowerArm, 0.05f);
        bend(lowerArm, upperArm, l.hand, 0.04f);
        bend(glove, lowerArm, l.hand, 0.02f);
        bend(thigh, pelvis, l.lowerLeg, 0.07f);
        bend(boot, thigh, l.foot, 0.05f);
        // The instep folds into the shaft, so the ankle flexes as one boot.
        if (foot && boot)
            joints.push_back({foot, boot, {0.0f, -0.01f, 0.0f}, {0.0f, -1.0f, 0.0f}, 0.04f});
    }
    return joints;
}

// Turns bone so that its child's offset points along the world-relative
// direction `want`, given the bone's parent's rotation.
void aim(const Humanoid& body, HumanBone bone, HumanBone child, const Quat& parent, Vec3 want) {
    GameObject* b = body.bone(bone);
    const Vec3 along = offsetOf(body, child);
    if (!b || glm::length(along) < 1e-5f)
        return;
    // The wanted direction is first turned back into the parent's frame, where local rotations are
    // measured. If the parent is turned 30 degrees, the direction is turned back by 30 degrees
    // here and the parent's own turn restores it.
    const Vec3 local = glm::inverse(parent) * glm::normalize(want);
    // The quaternion built from two unit vectors is the shortest turn from the first to the
    // second. It replaces the bone's earlier rotation entirely, so any twist about the bone's
    // length is lost.
    b->setLocalRotation(Quat(glm::normalize(along), glm::normalize(local)));
}

// A limb hangs: its upper bone points along `upperWant`, then its lower bone
// along `lowerWant` from wherever the upper one turned.
void hang(const Humanoid& body, HumanBone upper, HumanBone lower, HumanBone end, Vec3 upperWant,
          Vec3 lowerWant) {
    // With identity as the parent rotation, both directions are taken in the frame of the upper
    // bone's parent. They match the rider's own axes only while the bones above are unturned.
    const Quat rest(1.0f, 0.0f, 0.0f, 0.0f);
    aim(body, upper, lower, rest, upperWant);
    // Read after the upper bone has been aimed, because the lower bone must compensate for the new
    // rotation and not the seated one.
    const Quat upperTurn = body.bone(upper) ? body.bone(upper)->localRotation() : rest;
    aim(body, lower, end, upperTurn, lowerWant);
}

}  // namespace

// Fields not set here keep their defaults. The limb shapes follow the bone lengths, but only as
// found when the first rider is built.
HumanoidProportions riderBuild() {
    HumanoidProportions p;
    p.shoulderWidth = 0.33f;
    p.hipWidth = 0.19f;
    return p;
}

GameObject& buildRider(Engine& e, GameObject& parent, const std::string& name, int rider) {
    GameObject& root = e.createObject(name, &parent);
    const Humanoid& body = buildHumanoidSkeleton(e, root, riderBuild());
    buildSkin(root, dress(e, body, makeOutfit(rider)));
    return root;
}

// Negative x is the left side. The upper legs lean out by 0.06 to 1, about 3 degrees, and the
// upper arms by 0.18 to 1, about 10, with the forearms brought slightly forward. The root is not
// moved, so the feet end up below it and the caller has to place the rider at standingHipHeight().
void standUp(const Humanoid& body) {
    using B = HumanBone;
    for (float side : {-1.0f, 1.0f}) {
        const bool left = side < 0.0f;
        hang(body, left ? B::LeftUpperLeg : B::RightUpperLeg,
             left ? B::LeftLowerLeg : B::RightLowerLeg, left ? B::LeftFoot : B::RightFoot,
             {side * 0.06f, -1.0f, 0.0f}, {0.0f, -1.0f, 0.0f});
        hang(body, left ? B::LeftUpperArm : B::RightUpperArm,
             left ? B::LeftLowerArm : B::RightLowerArm, left ? B::LeftHand : B::RightHand,
             {side * 0.18f, -1.0f, 0.0f}, {side * 0.08f, -1.0f, 0.3f});
    }
}

float standingHipHeight() {
    const HumanoidProportions p = riderBuild();
    // From the hip joint down the straight leg to the boot's sole.
    return 0.05f + p.upperLeg + p.lowerLeg + 0.08f;
}

}  // namespace hr::models
