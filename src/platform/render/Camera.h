// The camera a scene is seen through, and the projection math around it.
//
// The game's frame is y up, z forward, x right (left-handed, as the game
// engines it was written for); OpenGL looks down -z of a right-handed frame.
// viewMatrix() turns world points into the GL eye frame by flipping z after
// the inverse camera transform, so +x stays on the right of the picture. The
// flip mirrors triangle winding: front faces are clockwise on screen.
//
// Pixels: screen coordinates are pixels of the window's drawable, with the
// origin at the lower-left corner and y growing upward (as touches are).
#pragma once

#include <string_view>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/TypeInfo.h"

namespace hr {

class Engine;

// A half-line in world space; direction has unit length.
struct ScreenRay {
    Vec3 origin{0.0f};
    Vec3 direction{0.0f, 0.0f, 1.0f};
    Vec3 at(float distance) const { return origin + direction * distance; }
};

enum class CameraClear {
    Sky,         // the gradient of the scene's RenderSettings (backgroundColor without one)
    SolidColor,  // backgroundColor
};

class Camera : public Component {
    HR_COMPONENT(Camera)
public:
    static constexpr std::string_view kMainCameraTag = "MainCamera";

    static void describe(TypeBuilder<Camera>& t) {
        t.field("fieldOfView", &Camera::fieldOfView)
            .field("nearClipPlane", &Camera::nearClipPlane)
            .field("farClipPlane", &Camera::farClipPlane);
    }
    float fieldOfView = 60.0f;     // vertical, degrees
    float nearClipPlane = 0.3f;    // units
    float farClipPlane = 1000.0f;  // units
    CameraClear clear = CameraClear::Sky;
    Vec3 backgroundColor{0.19f, 0.3f, 0.47f};  // RGB 0 … 1

    // World to GL eye space (see the note at the top); ignores the object's scale.
    Mat4 viewMatrix() const;
    // GL clip space for a viewport of the given width / height.
    Mat4 projectionMatrix(float aspect) const;
    // The ray from the near plane through a pixel (y up) of a screen of screenSize pixels.
    ScreenRay screenPointToRay(Vec2 pixel, Vec2 screenSize) const;
    // A world point as (pixel x, pixel y up, distance along the camera's forward).
    Vec3 worldToScreenPoint(const Vec3& world, Vec2 screenSize) const;
};

// The active, enabled camera tagged "MainCamera", or nullptr.
Camera* findMainCamera(const Engine& engine);

}  // namespace hr
