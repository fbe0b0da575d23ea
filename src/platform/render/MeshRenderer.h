// Shows a mesh with a material at its object's world transform.
// Visible while the component is enabled and its object active in the
// hierarchy; a renderer without a mesh or a material draws nothing.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/TypeInfo.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace hr {

class MeshRenderer : public Component {
    HR_COMPONENT(MeshRenderer)
public:
    static void describe(TypeBuilder<MeshRenderer>&) {}
    MeshPtr mesh;          // shared, immutable
    MaterialPtr material;  // shared; see Material.h
};

}  // namespace hr
