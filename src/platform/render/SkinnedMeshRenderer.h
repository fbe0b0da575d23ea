// Draws a SkinnedMesh (SkinnedMesh.h) bent by its bones, at its object's
// world transform. Each piece of the mesh shows the current material of its
// source renderer, and only while that renderer's object is active in the
// hierarchy (a horse's wings), so whatever dresses or hides the pieces
// dresses and hides the skin. Visible while the component is enabled and
// its object active.
#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/TypeInfo.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SkinnedMesh.h"

namespace hr {

class SkinnedMeshRenderer : public Component {
    HR_COMPONENT(SkinnedMeshRenderer)
public:
    static void describe(TypeBuilder<SkinnedMeshRenderer>&) {}

    SkinnedMeshPtr mesh;                     // shared, immutable
    std::vector<Ref<GameObject>> bones;      // one per bind pose
    std::vector<Ref<MeshRenderer>> sources;  // one per piece: its look and whether it shows
};

}  // namespace hr
