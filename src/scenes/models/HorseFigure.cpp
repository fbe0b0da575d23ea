#include "scenes/models/HorseFigure.h"

#include <cmath>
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

// The horse's shapes, lofted along its spine, neck and legs: a barrel with
// withers and croup, an arched neck, a head narrowing to the muzzle, legs
// that thin from the forearm to the fetlock above a hoof. Built once and
// shared by every horse, since the carousel shows eight of them.
struct HorseMeshes {
    MeshPtr torso, neck, head, ear, frontLeg, hindLeg, hoof, tail, mane, forelock, saddle, wingLeft,
        wingRight;
};

MeshPtr loft(std::initializer_list<LoftSection> sections, int segments = 16) {
    return makeLoft(std::vector<LoftSection>(sections), segments);
}

// A wing reaching out toward side (-1 left, +1 right) and up, swept back:
// broad at the shoulder, thin and light at the tip.
MeshPtr wing(float side) {
    return loft({{{0.0f, 0.0f, 0.0f}, 0.2f, 0.04f},
                 {{side * 0.35f, 0.12f, -0.08f}, 0.3f, 0.035f},
                 {{side * 0.75f, 0.3f, -0.22f}, 0.26f, 0.025f},
                 {{side * 1.05f, 0.46f, -0.38f}, 0.14f, 0.015f},
                 {{side * 1.2f, 0.54f, -0.5f}, 0.03f, 0.01f}},
                10);
}

HorseMeshes buildHorseMeshes() {
    HorseMeshes m;
    // Torso frame: centre of the old box, z forward; 1.6 long, 0.6 deep.
    m.torso = loft({{{0, 0.06f, -0.86f}, 0.1f, 0.12f},
                    {{0, 0.06f, -0.76f}, 0.24f, 0.25f},
                    {{0, 0.04f, -0.5f}, 0.3f, 0.3f},
                    {{0, -0.02f, -0.1f}, 0.31f, 0.31f},
                    {{0, 0.02f, 0.3f}, 0.29f, 0.32f},
                    {{0, 0.04f, 0.62f}, 0.25f, 0.3f},
                    {{0, 0.02f, 0.8f}, 0.16f, 0.2f},
                    {{0, 0.0f, 0.86f}, 0.06f, 0.08f}},
                   20);
    // Neck frame: z up the neck; deep where it meets the chest, the crest arched.
    m.neck = loft({{{0, -0.06f, -0.42f}, 0.17f, 0.28f},
                   {{0, 0.0f, -0.15f}, 0.14f, 0.22f},
                   {{0, 0.03f, 0.15f}, 0.11f, 0.17f},
                   {{0, 0.02f, 0.42f}, 0.1f, 0.14f},
                   {{0, 0.0f, 0.5f}, 0.06f, 0.08f}});
    // Head frame: z from the poll to the nose; the jaw deep, the muzzle rounded.
    m.head = loft({{{0, 0.0f, -0.3f}, 0.06f, 0.08f},
                   {{0, -0.02f, -0.24f}, 0.12f, 0.16f},
                   {{0, 0.0f, -0.05f}, 0.11f, 0.12f},
                   {{0, 0.0f, 0.15f}, 0.085f, 0.095f},
                   {{0, -0.01f, 0.28f}, 0.09f, 0.095f},
                   {{0, -0.01f, 0.34f}, 0.05f, 0.05f}});
    m.ear = loft({{{0, 0, 0}, 0.03f, 0.02f},
                  {{0, 0.07f, 0}, 0.028f, 0.015f},
                  {{0, 0.12f, 0}, 0.004f, 0.004f}},
                 8);
    // Legs hang from the hip pivot: forearm, knee, cannon, fetlock, pastern.
    const float l = horse::kLegLength;
    const MeshPtr leg = loft({{{0, 0.12f, 0}, 0.1f, 0.13f},
                              {{0, -0.15f, 0}, 0.08f, 0.1f},
                              {{0, -0.4f * l, 0}, 0.055f, 0.065f},
                              {{0, -0.47f * l, 0}, 0.062f, 0.07f},
                              {{0, -0.55f * l, 0}, 0.045f, 0.05f},
                              {{0, -0.82f * l, 0}, 0.042f, 0.048f},
                              {{0, -0.87f * l, 0}, 0.052f, 0.055f},
                              {{0, -0.91f * l, 0}, 0.048f, 0.05f}},
                             12);
    // Socks from the lower cannon down; the blaze down the middle of the face.
    auto sock = [](Vec2 uv) {
        return uv.y >= 0.85f;
    };
    m.frontLeg = withMarkingBand(*leg, kFrontSocksBand, sock);
    m.hindLeg = withMarkingBand(*leg, kHindSocksBand, sock);
    m.head = withMarkingBand(*m.head, kBlazeBand, [](Vec2 uv) {
        return uv.y >= 0.12f && std::abs(uv.x - 0.5f) < 0.13f;
    });
    m.hoof = loft({{{0, -0.9f * l, 0.005f}, 0.052f, 0.055f}, {{0, -l, 0.02f}, 0.065f, 0.075f}}, 12);
    m.tail = loft({{{0, 0.02f, 0}, 0.05f, 0.05f},
                   {{0, -0.25f, -0.04f}, 0.07f, 0.06f},
                   {{0, -0.55f, -0.06f}, 0.09f, 0.06f},
                   {{0, -0.72f, -0.06f}, 0.03f, 0.03f}},
                  10);
    m.mane = loft({{{0, 0.0f, -0.42f}, 0.03f, 0.06f},
                   {{0, 0.03f, -0.1f}, 0.04f, 0.09f},
                   {{0, 0.02f, 0.2f}, 0.035f, 0.08f},
                   {{0, 0.0f, 0.42f}, 0.02f, 0.04f}},
                  8);
    m.forelock = loft({{{0, 0.0f, -0.08f}, 0.05f, 0.03f}, {{0, -0.02f, 0.1f}, 0.03f, 0.02f}}, 8);
    m.saddle = loft({{{0, 0.03f, -0.27f}, 0.2f, 0.05f},
                     {{0, 0.0f, -0.15f}, 0.33f, 0.05f},
                     {{0, -0.01f, 0.1f}, 0.33f, 0.05f},
                     {{0, 0.03f, 0.25f}, 0.18f, 0.06f}},
                    16);
    m.wingLeft = wing(-1.0f);
    m.wingRight = wing(1.0f);
    return m;
}

const HorseMeshes& horseMeshes() {
    static const HorseMeshes meshes = buildHorseMeshes();
    return meshes;
}

GameObject& part(Engine& e, const char* name, GameObject& parent, Vec3 at) {
    GameObject& o = e.createObject(name, &parent);
    o.setLocalPosition(at);
    return o;
}

void look(GameObject& o, MeshPtr mesh, MaterialPtr material) {
    auto* r = o.addComponent<MeshRenderer>();
    r->mesh = std::move(mesh);
    r->material = std::move(material);
}

// A part whose look hangs below its pivot (legs, the tail): the pivot turns,
// the piece follows.
GameObject& hangingPiece(Engine& e, GameObject& pivot, MeshPtr mesh, MaterialPtr m) {
    GameObject& piece = part(e, "Mesh", pivot, Vec3{0.0f});
    look(piece, std::move(mesh), std::move(m));
    return piece;
}

// Where the skin bends: each joint a little way into the child piece from
// where it leaves its parent, so the parent's surface holds still and the
// child's first ring turns with it.
void buildLegs(Engine& e, GameObject& body, const HorseMaterials& l, const GameObject& torso,
               std::vector<SkinJoint>& joints) {
    using namespace horse;
    struct Leg {
        const char* name;
        float x, z;
        const MeshPtr& mesh;
    };
    const HorseMeshes& m = horseMeshes();
    const Leg legs[] = {{"LegFrontLeft", -kLegSpreadX, kLegSpreadZ, m.frontLeg},
                        {"LegFrontRight", kLegSpreadX, kLegSpreadZ, m.frontLeg},
                        {"LegBackLeft", -kLegSpreadX, -kLegSpreadZ, m.hindLeg},
                        {"LegBackRight", kLegSpreadX, -kLegSpreadZ, m.hindLeg}};
    for (const Leg& leg : legs) {
        GameObject& pivot = part(e, leg.name, body, {leg.x, kHipHeight, leg.z});
        GameObject& mesh = hangingPiece(e, pivot, leg.mesh, l.coat);
        // The hip: the leg leaves the barrel just under the pivot.
        joints.push_back({&mesh, &torso, {0.0f, -0.02f, 0.0f}, {0.0f, -1.0f, 0.0f}, 0.14f});
        look(part(e, "Hoof", pivot, Vec3{0.0f}), horseMeshes().hoof, l.hoof);
    }
}

void buildHead(Engine& e, GameObject& body, const HorseMaterials& l, const GameObject& torso,
               std::vector<SkinJoint>& joints) {
    using namespace horse;
    GameObject& neck = part(e, "HorseNeck", body, {0.0f, kTorsoHeight + 0.2f, 0.75f});
    neck.setLocalEulerAngles({-35.0f, 0.0f, 0.0f});
    const HorseMeshes& m = horseMeshes();
    look(neck, m.neck, l.coat);
    // The neck's root sits in the chest; the crest and the mane bend there together.
    const Vec3 neckRoot{0.0f, -0.03f, -0.3f};
    joints.push_back({&neck, &torso, neckRoot, {0.0f, 0.0f, 1.0f}, 0.15f});
    GameObject& head = part(e, "HorseHead", neck, {0.0f, 0.1f, 0.5f});
    head.setLocalEulerAngles({60.0f, 0.0f, 0.0f});
    look(head, m.head, l.coat);
    joints.push_back({&head, &neck, {0.0f, 0.0f, -0.22f}, {0.0f, 0.0f, 1.0f}, 0.08f});
    for (float side : {-1.0f, 1.0f}) {
        GameObject& ear =
            part(e, side < 0 ? "EarLeft" : "EarRight", head, {side * 0.06f, 0.12f, -0.2f});
        ear.setLocalEulerAngles({-20.0f, 0.0f, side * -15.0f});
        look(ear, m.ear, l.coat);
    }
    const Vec3 maneAt{0.0f, 0.2f, -0.05f};
    GameObject& mane = part(e, "HorseHairs01", neck, maneAt);
    look(mane, m.mane, l.hair);
    joints.push_back({&mane, &torso, neckRoot - maneAt, {0.0f, 0.0f, 1.0f}, 0.15f});
    GameObject& forelock = part(e, "HorseHairs02", head, {0.0f, 0.15f, -0.2f});
    look(forelock, m.forelock, l.hair);
}

GameObject& buildWings(Engine& e, GameObject& body, const HorseMaterials& l) {
    using namespace horse;
    GameObject& wings = part(e, "Wings", body, {0.0f, kTorsoHeight + 0.22f, 0.3f});
    look(part(e, "WingLeft", wings, {-0.22f, 0.0f, 0.0f}), horseMeshes().wingLeft, l.wing);
    look(part(e, "WingRight", wings, {0.22f, 0.0f, 0.0f}), horseMeshes().wingRight, l.wing);
    wings.setActive(false);
    return wings;
}

}  // namespace

HorseMaterials horseMaterials(int horse) {
    const HorseTack tack = tackOf(horse);
    return {makeCoat(horse), makeHair(tack.hair), makeSaddle(tack.saddle), makeHoof(), makeWing()};
}

HorseBodyParts buildHorseBody(Engine& e, GameObject& root, const HorseMaterials& looks) {
    using namespace horse;
    HorseBodyParts parts;
    GameObject& body = part(e, "Body", root, Vec3{0.0f});
    parts.body = &body;
    GameObject& torso = part(e, "HorseBody", body, {0.0f, kTorsoHeight, 0.0f});
    look(torso, horseMeshes().torso, looks.coat);
    parts.torso = &torso;
    std::vector<SkinJoint> joints;
    buildHead(e, body, looks, torso, joints);
    GameObject& tail = part(e, "HorseTail", body, {0.0f, kTorsoHeight + 0.15f, -0.82f});
    GameObject& dock = hangingPiece(e, tail, horseMeshes().tail, looks.hair);
    joints.push_back({&dock, &torso, {0.0f, -0.05f, 0.0f}, {0.0f, -1.0f, 0.0f}, 0.1f});
    GameObject& seat = part(e, "HorseSeat", body, {0.0f, kSaddleHeight, -0.05f});
    look(seat, horseMeshes().saddle, looks.saddle);
    parts.seat = &seat;
    buildLegs(e, body, looks, torso, joints);
    parts.wings = &buildWings(e, body, looks);
    buildSkin(body, joints);
    return parts;
}

}  // namespace hr::models
