// Draws the soft particles of every live ParticleBurst as camera-facing
// sprites, blended over the finished opaque scene and writing no depth.
//
// Design: a few bursts of a dozen particles each are about, so the sprites
// are laid out on the CPU every frame into one reused buffer and go out in a
// single call; the sprite's round, fading edge comes from the fragment
// shader. Particles of one colour blend the same in any order, so they are
// not sorted.
//
// Needs a current OpenGL 3.3 core context for its whole life.
#pragma once

#include "platform/desktop/Gl.h"

#include <string>
#include <vector>

#include "platform/engine/Math.h"

namespace hr {

class ParticleBurst;

struct ParticleLook {
    Vec3 cameraPos{0.0f}, cameraForward{0.0f, 0.0f, 1.0f}, cameraRight{1.0f, 0.0f, 0.0f},
        cameraUp{0.0f, 1.0f, 0.0f};
    Vec3 light{1.0f};  // what the sun and the sky add up to on a particle
    int fogMode = 0;   // as the scene shader's
    Vec3 fogColor{0.0f};
    Vec3 fogParams{0.0f};  // density, start, end
};

class ParticleRenderer {
public:
    ParticleRenderer() = default;
    ParticleRenderer(const ParticleRenderer&) = delete;
    ParticleRenderer& operator=(const ParticleRenderer&) = delete;
    ~ParticleRenderer();

    bool init(std::string& error);
    // Returns the draw calls made (0 or 1).
    int draw(const std::vector<const ParticleBurst*>& bursts, const Mat4& viewProj,
             const ParticleLook& look);

private:
    GLuint program_ = 0, vao_ = 0, vbo_ = 0, ibo_ = 0;
    GLint viewProj_ = -1, cameraPos_ = -1, cameraForward_ = -1, fogMode_ = -1, fogColor_ = -1,
          fogParams_ = -1;
    GLsizeiptr capacity_ = 0;
    int indexedSprites_ = 0;
    std::vector<float> vertices_;
};

}  // namespace hr
