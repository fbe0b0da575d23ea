// The sun's shadow: one depth map seen from the light, over a square of the
// world that follows the camera.
//
// Design: the square sits ahead of the camera, where the ride is seen, and
// its centre moves in whole texels of the map, so a shadow edge does not
// crawl as the camera glides. The depth pass draws only the faces turned away
// from the sun: an open surface facing it (the ground) stores no depth and so
// cannot shadow itself, and a closed shape's far side lies deeper than its lit
// side, which keeps acne off the lit side without an offset large enough to
// lift a shadow off the hooves standing in it. The scene shader compares with
// the texture unit's filtering, which softens the edge over a texel.
// A map of 2048 texels halved the software rasteriser's frame rate; 1024
// over the square gives texels of about 5 cm, fine enough for a hoof.
//
// Needs a current OpenGL 3.3 core context for its whole life.
#pragma once

#include "platform/desktop/Gl.h"

#include <string>

#include "platform/engine/Math.h"

namespace hr {

// The light's view and projection for a square of half-size `radius` world
// units around `focus`, with depth `depthRange` units to either side, for a
// map of `resolution` texels a side. Light travels along rotation * +z.
Mat4 shadowViewProj(const Quat& lightRotation, Vec3 focus, float radius, float depthRange,
                    int resolution);

// From the light's clip space to the map's texture space (0 … 1 in x, y, depth).
Mat4 shadowTextureMatrix(const Mat4& lightViewProj);

class ShadowMap {
public:
    static constexpr int kResolution = 1024;  // texels a side
    static constexpr float kRadius = 28.0f;   // half the square, world units
    static constexpr float kDepthRange = 120.0f;

    ShadowMap() = default;
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;
    ~ShadowMap();

    // False, and why, when the driver cannot render or compare depth
    // textures; the game then draws without shadows.
    bool init(std::string& error);
    // Binds the map's framebuffer and the depth program, clears it; the caller
    // draws the casters with the instanced attributes the scene uses.
    void begin(const Mat4& lightViewProj);
    // Back to the framebuffer that was bound before begin.
    void end();
    // The depth program for skinned figures (SkinnedMesh.h), with up to
    // maxBones matrices; false, and why, when the driver will not build it.
    bool initSkinning(int maxBones, std::string& error);
    // Between begin and end: draw what follows bent by `palette`'s `count`
    // bone matrices, or (usePlain) as plain meshes again.
    void useSkinned(const Mat4* palette, int count);
    void usePlain();
    GLuint texture() const { return depth_; }

private:
    GLuint fbo_ = 0, depth_ = 0, program_ = 0, skinnedProgram_ = 0;
    GLint viewProj_ = -1, skinnedViewProj_ = -1, bones_ = -1;
    Mat4 lightViewProj_{1.0f};
    bool skinnedBound_ = false;
    GLint previousFbo_ = 0;
    GLint previousViewport_[4] = {0, 0, 0, 0};
};

}  // namespace hr
