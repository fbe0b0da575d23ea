// Shapes for the scenery, generated from a seed: trees with varied crowns,
// rocks, coins, striped rods and patchy ground. They carry vertex colours, so
// a tree's bark and leaves or a field's patches need one material (a plain
// white or a light pattern that the colours tint) and one draw.
//
// Each call builds a new mesh: build a few variants when a scene is made and
// share them among every object that shows them (Mesh.h), never per frame.
// The same arguments give the same mesh on every run and machine, so
// headless pictures stay comparable.
//
// Units: world units. Trees and rocks stand on the origin (their base at
// y = 0); the rest are centred on it. Winding as in Mesh.h.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/render/Mesh.h"

namespace hr {

enum class TreeKind {
    Broadleaf,  // a round crown of several lumps on a short trunk
    Conifer,    // stacked cones narrowing upward
    FlatTop,    // a wide, flat crown on a leaning trunk, as on a dry plain
    Bare,       // a dead trunk with a few forked branches
};

struct TreeColours {
    Vec3 bark{0.36f, 0.24f, 0.14f};
    Vec3 leaves{0.18f, 0.45f, 0.16f};
};

// A tree about 5 to 8 units tall, its shape and size varied by seed.
MeshPtr makeTree(TreeKind kind, std::uint32_t seed, const TreeColours& colours);

// A boulder about 1 unit across, lumpy and faceted, flat underneath, its
// colour speckled around `colour`.
MeshPtr makeRock(std::uint32_t seed, Vec3 colour);

// A tuft of grass blades about `height` tall, leaning every way.
MeshPtr makeTuft(std::uint32_t seed, float height, Vec3 colour);

// A coin: a disc of the given radius and thickness facing along z, with a
// raised rim on both faces, so that it shows its edge when it turns. Without
// sunk faces the rim is only a lighter ring on flat faces: the same coin seen
// from afar, in a third of the triangles.
MeshPtr makeCoinDisc(float radius, float thickness, int segments = 20, bool sunkFaces = true);

// A round rod along x (axis 0), y (1) or z (2), centred, with caps; v runs
// 0 … 1 along its length and u around it, so a Stripes pattern bands it
// across like a painted jump pole.
MeshPtr makeRod(float radius, float length, int axis, int segments = 10);

// A flat ground in the x-z plane facing +y over the given column positions
// (x, ascending) and row positions (z, ascending), coloured per vertex by
// `colour(x, z)`; uvs are world x and z times uvPerUnit.
MeshPtr makeColouredGround(const std::vector<float>& columns, const std::vector<float>& rows,
                           const std::function<Vec3(float x, float z)>& colour,
                           float uvPerUnit = 1.0f);

// Smooth value noise over the plane, 0 … 1, the same for the same seed on
// every machine; for ground colours and scatter that vary in patches.
float patchNoise(float x, float z, std::uint32_t seed);

}  // namespace hr
