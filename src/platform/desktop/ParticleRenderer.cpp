/*
 * Turns the particles of all given bursts into camera-facing quads in one vertex array, uploads it
 * and draws it with a single indexed call. init must succeed before the first draw, since it makes
 * the program, the buffers and the vertex layout that draw relies on. The vertex array and the
 * index buffer are kept between frames, so a steady number of sprites costs no new indices. The
 * light is multiplied in on the CPU and the fog in the vertex shader, which leaves the fragment
 * shader just the soft edge.
 */
#include "platform/desktop/ParticleRenderer.h"

#include <cstdint>

#include "platform/desktop/GlProgram.h"
#include "platform/engine/GameObject.h"
#include "platform/render/ParticleBurst.h"

namespace hr {

namespace {

// Fog goes by depth along the camera's forward axis, not by distance; 1 keeps the sprite's own
// colour and 0 gives the fog's. In mode 1, with start 20 and end 100, a depth of 60 gives (100 -
// 60) / 80 = 0.5. The 1e-4 floor avoids dividing by zero when start and end are equal.
const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aCorner;
layout(location = 2) in vec4 aColour;  // lit colour, opacity
uniform mat4 uViewProj;
uniform vec3 uCameraPos;
uniform vec3 uCameraForward;
uniform int uFogMode;
uniform vec3 uFogParams;
uniform vec3 uFogColor;
out vec2 vCorner;
out vec4 vColour;  // fogged already: a sprite is too small for its fog to vary across it
void main() {
    vCorner = aCorner;
    float depth = dot(aPosition - uCameraPos, uCameraForward);
    float k = uFogParams.x * max(depth, 0.0);
    float fog = 1.0;
    if (uFogMode == 1)
        fog = clamp((uFogParams.z - depth) / max(uFogParams.z - uFogParams.y, 1e-4), 0.0, 1.0);
    else if (uFogMode == 2)
        fog = exp(-k);
    else if (uFogMode == 3)
        fog = exp(-k * k);
    vColour = vec4(mix(uFogColor, aColour.rgb, fog), aColour.a);
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// Densest in the middle and gone well before the sprite's square edge, so no
// corner ever shows. Nothing here reads a uniform: the software rasteriser
// pays a gather for each, on every pixel.
const char* kFragment = R"(#version 330 core
in vec2 vCorner;
in vec4 vColour;
out vec4 fragColor;
void main() {
    float r2 = dot(vCorner, vCorner);
    float a = vColour.a * (1.0 - smoothstep(0.05, 1.0, r2));
    if (a <= 0.002) discard;
    fragColor = vec4(vColour.rgb, a);
}
)";

// Position, corner and colour with opacity: 9 floats or 36 bytes a corner. The attribute offsets
// in init and the order of the values pushed in draw must both match this.
constexpr int kFloatsPerCorner = 3 + 2 + 4;
constexpr GLsizei kStride = kFloatsPerCorner * sizeof(float);

}  // namespace

// Names still at zero are skipped, so an object whose init never ran makes no GL calls here.
ParticleRenderer::~ParticleRenderer() {
    if (vbo_)
        glDeleteBuffers(1, &vbo_);
    if (ibo_)
        glDeleteBuffers(1, &ibo_);
    if (vao_)
        glDeleteVertexArrays(1, &vao_);
    if (program_)
        glDeleteProgram(program_);
}

// On a failed build it returns before making any buffer, with the reason in error.
bool ParticleRenderer::init(std::string& error) {
    program_ = buildProgram("particles", kVertex, kFragment, error);
    if (!program_)
        return false;
    auto loc = [&](const char* name) {
        return glGetUniformLocation(program_, name);
    };
    viewProj_ = loc("uViewProj");
    cameraPos_ = loc("uCameraPos");
    cameraForward_ = loc("uCameraForward");
    fogMode_ = loc("uFogMode");
    fogColor_ = loc("uFogColor");
    fogParams_ = loc("uFogParams");
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glGenBuffers(1, &ibo_);
    // The index buffer binding is part of the vertex array's state, so binding vao_ in draw brings
    // ibo_ back with it. This holds only because vao_ is bound here.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glEnableVertexAttribArray(0);
    // Records the buffer bound to GL_ARRAY_BUFFER at this moment, so vbo_ has to be bound before
    // the attributes are described.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, kStride, byteOffset(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, kStride, byteOffset(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, kStride, byteOffset(5 * sizeof(float)));
    // Unbound so that later index buffer bindings elsewhere do not change this vertex array.
    glBindVertexArray(0);
    return true;
}

int ParticleRenderer::draw(const std::vector<const ParticleBurst*>& bursts, const Mat4& viewProj,
                           const ParticleLook& look) {
    vertices_.clear();
    int sprites = 0;
    for (const ParticleBurst* burst : bursts) {
        const float age = burst->age();
        const Vec3 origin = burst->gameObject().position();
        const Vec3 lit = burst->color * look.light;
        for (int i = 0; i < burst->count && i < ParticleBurst::kMaxParticles; ++i) {
            const ParticleBurst::Particle p = burst->particle(i, age);
            // An invisible particle is left out before it is counted, so sprites stays equal to a
            // quarter of the corners pushed.
            if (p.alpha <= 0.0f || p.size <= 0.0f)
                continue;
            const Vec3 centre = origin + p.offset;
            // Corners run from -1 to 1, so half the size on each side makes a sprite p.size wide
            // in all.
            const Vec3 right = look.cameraRight * (p.size * 0.5f);
            const Vec3 up = look.cameraUp * (p.size * 0.5f);
            // Counter-clockwise from the lower left; the index pattern below cuts the quad along
            // the diagonal from corner 0 to corner 2.
            const Vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
            for (const Vec2& c : corners) {
                const Vec3 at = centre + right * c.x + up * c.y;
                vertices_.insert(vertices_.end(),
                                 {at.x, at.y, at.z, c.x, c.y, lit.r, lit.g, lit.b, p.alpha});
            }
            ++sprites;
        }
    }
    // Returns before any GL state is touched.
    if (sprites == 0)
        return 0;
    glBindVertexArray(vao_);
    // The indices follow the same pattern whatever the count (sprite 1 uses 4, 5, 6, 4, 6, 7), so
    // a frame with fewer sprites draws a prefix and the buffer is refilled only for a new highest
    // count. The upload reaches ibo_ because vao_ was bound just above.
    if (sprites > indexedSprites_) {
        std::vector<std::uint32_t> indices;
        indices.reserve(static_cast<std::size_t>(sprites) * 6);
        for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(sprites); ++s)
            indices.insert(indices.end(),
                           {4 * s, 4 * s + 1, 4 * s + 2, 4 * s, 4 * s + 2, 4 * s + 3});
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                     indices.data(), GL_STATIC_DRAW);
        indexedSprites_ = sprites;
    }
    // Unlike the index buffer, this binding is not restored by the vertex array and must be made
    // again before the upload.
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    streamBuffer(GL_ARRAY_BUFFER, vertices_.data(),
                 static_cast<GLsizeiptr>(vertices_.size() * sizeof(float)), capacity_);

    glUseProgram(program_);
    glUniformMatrix4fv(viewProj_, 1, GL_FALSE, &viewProj[0][0]);
    glUniform3fv(cameraPos_, 1, &look.cameraPos[0]);
    glUniform3fv(cameraForward_, 1, &look.cameraForward[0]);
    glUniform1i(fogMode_, look.fogMode);
    glUniform3fv(fogColor_, 1, &look.fogColor[0]);
    glUniform3fv(fogParams_, 1, &look.fogParams[0]);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // The scene still hides sprites behind it, but sprites do not hide one another, which would
    // cut square holes where their faded edges overlap.
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    // The picture stays opaque: a screenshot must not show through where dust is.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    glDrawElements(GL_TRIANGLES, sprites * 6, GL_UNSIGNED_INT, nullptr);
    glDisable(GL_BLEND);
    // Depth writes must come back on, or a later clear of the depth buffer would have no effect.
    glDepthMask(GL_TRUE);
    glDisable(GL_DEPTH_TEST);
    glBindVertexArray(0);
    return 1;
}

}  // namespace hr
