/*
 * Maps between world space and the screen for a camera whose pose is its GameObject's position and
 * rotation. viewMatrix() and projectionMatrix() express the mapping as matrices;
 * screenPointToRay() and worldToScreenPoint() do it with plain vectors in the camera's unflipped
 * frame, each undoing the other. The two routes share no code, so a change to the projection has
 * to be made in both.
 */
#include "platform/render/Camera.h"

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace hr {

namespace {

// Direction through a pixel in the camera's own frame, scaled so that z == 1.
Vec3 localThroughPixel(const Camera& camera, Vec2 pixel, Vec2 screenSize) {
    float w = screenSize.x > 0.0f ? screenSize.x : 1.0f;
    float h = screenSize.y > 0.0f ? screenSize.y : 1.0f;
    float tanHalf = std::tan(glm::radians(camera.fieldOfView) * 0.5f);
    // On an 800 x 600 screen with a 60 degree field, tanHalf is about 0.577: the centre (400, 300)
    // gives (0, 0, 1), and x = 800 gives 0.577 * 4 / 3, about 0.77.
    float ndcX = 2.0f * pixel.x / w - 1.0f;
    float ndcY = 2.0f * pixel.y / h - 1.0f;
    return {ndcX * tanHalf * (w / h), ndcY * tanHalf, 1.0f};
}

}  // namespace

Mat4 Camera::viewMatrix() const {
    const GameObject& o = gameObject();
    Mat4 inverseRotation = glm::mat4_cast(glm::conjugate(o.rotation()));
    Mat4 flipZ = glm::scale(Mat4(1.0f), Vec3(1.0f, 1.0f, -1.0f));
    return flipZ * inverseRotation * glm::translate(Mat4(1.0f), -o.position());
}

Mat4 Camera::projectionMatrix(float aspect) const {
    // The perspective matrix divides by far - near and by the aspect, so both are kept away from
    // zero.
    float nearPlane = nearClipPlane > 1e-4f ? nearClipPlane : 1e-4f;
    float farPlane = farClipPlane > nearPlane * 1.001f ? farClipPlane : nearPlane * 1.001f;
    float safeAspect = aspect > 1e-6f ? aspect : 1.0f;
    return glm::perspective(glm::radians(fieldOfView), safeAspect, nearPlane, farPlane);
}

ScreenRay Camera::screenPointToRay(Vec2 pixel, Vec2 screenSize) const {
    Vec3 local = localThroughPixel(*this, pixel, screenSize);
    Quat rotation = gameObject().rotation();
    ScreenRay ray;
    ray.origin = gameObject().position() + rotation * (local * nearClipPlane);
    ray.direction = glm::normalize(rotation * local);
    return ray;
}

Vec3 Camera::worldToScreenPoint(const Vec3& world, Vec2 screenSize) const {
    Vec3 local = glm::conjugate(gameObject().rotation()) * (world - gameObject().position());
    float h = screenSize.y > 0.0f ? screenSize.y : 1.0f;
    float w = screenSize.x > 0.0f ? screenSize.x : 1.0f;
    float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    // The sign of z is kept, so a point behind the camera still gets a pixel, mirrored through the
    // centre; only the negative third value tells it apart.
    float z = std::abs(local.z) > 1e-6f ? local.z : 1e-6f;
    float ndcX = local.x / (z * tanHalf * (w / h));
    float ndcY = local.y / (z * tanHalf);
    return {(ndcX + 1.0f) * 0.5f * w, (ndcY + 1.0f) * 0.5f * h, local.z};
}

Camera* findMainCamera(const Engine& engine) {
    for (Camera* c : engine.findObjectsOfType<Camera>())
        if (c->enabled() && c->gameObject().compareTag(Camera::kMainCameraTag))
            return c;
    return nullptr;
}

}  // namespace hr
