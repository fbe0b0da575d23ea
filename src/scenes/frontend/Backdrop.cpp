/*
 * Builds the scenery used by the boot and menu scenes from a BackdropSpec. buildBackdrop creates
 * three root objects, a tagged camera, a light and a world, then hangs the ground and the trees
 * under the world, so that one object stands for all the models. Pointers to the camera and the
 * world go back to the caller, which can add more ground with addMeadow. The spec's Vec2 values
 * lie in the ground plane, so their y component is a world z.
 */
#include "scenes/frontend/Backdrop.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Shapes.h"

namespace hr::frontend {

namespace {

MaterialPtr grass() {
    return makeMaterial({0.32f, 0.55f, 0.22f}, Pattern::Noise, {0.24f, 0.44f, 0.16f}, 12.0f);
}

void show(GameObject& o, MeshPtr mesh, MaterialPtr material) {
    auto* r = o.addComponent<MeshRenderer>();
    r->mesh = std::move(mesh);
    r->material = std::move(material);
}

// Trees stand in a loose row along the far side of the meadow, spaced along
// z: a few shared shapes, each tree turned and sized its own way.
void plantTrees(Engine& e, GameObject& world, const BackdropSpec& shape) {
    const MaterialPtr plain = makeMaterial(Vec3{1.0f});  // the shapes bring their colours
    const TreeColours colours{{0.36f, 0.24f, 0.14f}, {0.16f, 0.4f, 0.15f}};
    MeshPtr kinds[4];
    // Only i = 2 satisfies i % 3 == 2, so the set is three broadleaf shapes and one conifer.
    for (std::uint32_t i = 0; i < 4; ++i)
        kinds[i] = makeTree(i % 3 == 2 ? TreeKind::Conifer : TreeKind::Broadleaf, 11u + i, colours);
    const float far = shape.centre.x + shape.size.x * 0.4f;
    for (int i = 0; i < shape.trees; ++i) {
        // The half step keeps the first and last tree off the meadow's ends: 14 trees over 260
        // units start about 9.3 units inside. With zero trees the loop body, and so this division,
        // is not reached.
        const float t = (static_cast<float>(i) + 0.5f) / static_cast<float>(shape.trees);
        const float z = shape.centre.y - shape.size.y * 0.5f + shape.size.y * t;
        const float x = far + ((i % 3) - 1) * 6.0f;
        GameObject& tree = e.createObject("Tree" + std::to_string(i + 1), &world);
        tree.setPosition({x, shape.groundY, z});
        tree.setEulerAngles({0.0f, 47.0f * static_cast<float>(i), 0.0f});
        // (i * 7) % 4 runs 0, 3, 2, 1, so the scale cycles through 1.2, 1.65, 1.5 and 1.35.
        tree.setLocalScale(Vec3{1.2f + 0.15f * static_cast<float>((i * 7) % 4)});
        show(tree, kinds[(i * 5) % 4], plain);
    }
}

}  // namespace

GameObject& addMeadow(Engine& e, GameObject& world, const std::string& name, Vec3 centre,
                      Vec2 size) {
    GameObject& ground = e.createObject(name, &world);
    ground.setPosition(centre);
    show(ground, makePlane(size, 8, size.x / 10.0f), grass());
    return ground;
}

Backdrop buildBackdrop(Engine& e, const BackdropSpec& shape) {
    Backdrop out;
    GameObject& camera = e.createObject(shape.prefix + "Camera");
    camera.setTag(std::string(Camera::kMainCameraTag));
    camera.setPosition(shape.cameraPosition);
    camera.setEulerAngles(shape.cameraEuler);
    camera.addComponent<Camera>()->farClipPlane = 1500.0f;
    out.camera = &camera;

    GameObject& sun = e.createObject(shape.prefix + "Light");
    sun.setEulerAngles({50.0f, -30.0f, 0.0f});
    sun.addComponent<Light>();

    GameObject& world = e.createObject(shape.prefix + "World");
    auto* look = world.addComponent<RenderSettings>();
    look->fog = true;
    look->fogStartDistance = 60.0f;
    look->fogEndDistance = 600.0f;
    look->cloudCover = 0.4f;
    addMeadow(e, world, "Ground", {shape.centre.x, shape.groundY, shape.centre.y}, shape.size);
    plantTrees(e, world, shape);
    out.world = &world;
    return out;
}

}  // namespace hr::frontend
