/*
 * Renders scene depth as the sun sees it into a square depth texture that the colour pass can
 * compare against. The two free functions supply the matrices: one frames a square of the world
 * from the light, the other turns that framing into texture coordinates. A pass is bracketed by
 * begin and end, which save and restore the caller's framebuffer and viewport. In between, the
 * plain program is current until useSkinned swaps in the bone-bending one, and usePlain swaps
 * back. init must have succeeded before any pass, and initSkinning too before useSkinned.
 */
#include "platform/desktop/ShadowMap.h"

#include <cmath>
#include <string>

#include "platform/desktop/GlProgram.h"

namespace hr {

namespace {

// aModel is a mat4 attribute, so it fills locations 3 to 6; the vertex arrays of whatever is drawn
// here must match.
const char* kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 3) in mat4 aModel;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * aModel * vec4(aPosition, 1.0); }
)";

// The same bend as the scene shader's, so a figure's shadow is its shape.
const char* kSkinnedDepthVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 3) in mat4 aModel;
layout(location = 11) in vec4 aBones;
layout(location = 12) in vec4 aWeights;
uniform mat4 uViewProj;
uniform mat4 uBones[MAX_BONES];
void main() {
    mat4 skin = uBones[int(aBones.x)] * aWeights.x + uBones[int(aBones.y)] * aWeights.y +
                uBones[int(aBones.z)] * aWeights.z + uBones[int(aBones.w)] * aWeights.w;
    gl_Position = uViewProj * aModel * (skin * vec4(aPosition, 1.0));
}
)";

// Empty because the rasteriser writes depth by itself and there is no colour target.
const char* kDepthFragment = R"(#version 330 core
void main() {}
)";

}  // namespace

Mat4 shadowViewProj(const Quat& lightRotation, Vec3 focus, float radius, float depthRange,
                    int resolution) {
    // The same frame as a camera's view (see Camera.h): the light looks
    // down -z of its eye space, so faces keep the winding the scene uses.
    const Mat4 flipZ = glm::scale(Mat4(1.0f), Vec3(1.0f, 1.0f, -1.0f));
    const Mat4 view = flipZ * glm::mat4_cast(glm::conjugate(lightRotation));
    Vec3 centre = Vec3(view * Vec4(focus, 1.0f));
    // The centre moves in whole texels, so for a fixed light direction the map's grid stays put on
    // the world and shadow edges do not crawl as the focus moves. With radius 40 and resolution
    // 2048 a texel is 80 / 2048 = 0.0390625, and a centre.x of 10.03 becomes 256 texels, 10.0.
    // radius must be above zero.
    const float texel = 2.0f * radius / static_cast<float>(resolution > 0 ? resolution : 1);
    centre.x = std::floor(centre.x / texel) * texel;
    centre.y = std::floor(centre.y / texel) * texel;
    const float depth = -centre.z;
    // The focus lies midway through the depth range. The near plane may be negative, which an
    // orthographic projection allows: depth 5 with depthRange 100 covers -95 to 105, so casters
    // behind the light's origin still count.
    const Mat4 projection = glm::ortho(centre.x - radius, centre.x + radius, centre.y - radius,
                                       centre.y + radius, depth - depthRange, depth + depthRange);
    return projection * view;
}

Mat4 shadowTextureMatrix(const Mat4& lightViewProj) {
    // Scales before it shifts, taking clip space's -1..1 to 0..1 on all three axes: -1 gives -0.5
    // + 0.5 = 0, and 1 gives 1. z is mapped too, as it is the depth to compare with the texture.
    const Mat4 bias = glm::translate(Mat4(1.0f), Vec3(0.5f)) * glm::scale(Mat4(1.0f), Vec3(0.5f));
    return bias * lightViewProj;
}

// Nonzero handles alone are deleted, which also clears up after an init that failed halfway. The
// GL context must still be current.
ShadowMap::~ShadowMap() {
    if (fbo_)
        glDeleteFramebuffers(1, &fbo_);
    if (depth_)
        glDeleteTextures(1, &depth_);
    if (program_)
        glDeleteProgram(program_);
    if (skinnedProgram_)
        glDeleteProgram(skinnedProgram_);
}

bool ShadowMap::initSkinning(int maxBones, std::string& error) {
    // GLSL wants #version ahead of everything else, so the shader text leaves it out and it is put
    // in front here together with the bone limit.
    const std::string vertex = "#version 330 core\n#define MAX_BONES " + std::to_string(maxBones) +
                               "\n" + kSkinnedDepthVertex;
    skinnedProgram_ = buildProgram("skinned shadow depth", vertex.c_str(), kDepthFragment, error);
    if (!skinnedProgram_)
        return false;
    skinnedViewProj_ = glGetUniformLocation(skinnedProgram_, "uViewProj");
    bones_ = glGetUniformLocation(skinnedProgram_, "uBones");
    return true;
}

void ShadowMap::useSkinned(const Mat4* palette, int count) {
    // The switch and the light's matrix are paid for once per run of skinned draws; the bones are
    // sent on every call. palette must hold count matrices in a row, and count must not exceed the
    // maxBones given to initSkinning.
    if (!skinnedBound_) {
        glUseProgram(skinnedProgram_);
        glUniformMatrix4fv(skinnedViewProj_, 1, GL_FALSE, &lightViewProj_[0][0]);
        skinnedBound_ = true;
    }
    glUniformMatrix4fv(bones_, count, GL_FALSE, &palette[0][0][0]);
}

void ShadowMap::usePlain() {
    if (!skinnedBound_)
        return;
    // Uniforms belong to their program, so the matrix begin gave the plain one is still there and
    // need not be sent again.
    glUseProgram(program_);
    skinnedBound_ = false;
}

bool ShadowMap::init(std::string& error) {
    program_ = buildProgram("shadow depth", kDepthVertex, kDepthFragment, error);
    if (!program_)
        return false;
    viewProj_ = glGetUniformLocation(program_, "uViewProj");
    glGenTextures(1, &depth_);
    glBindTexture(GL_TEXTURE_2D, depth_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kResolution, kResolution, 0,
                 GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Beyond the square nothing is known, so it reads as lit.
#if defined(__EMSCRIPTEN__)
    // WebGL2 has no border colour; the edge texels stand in beyond the square.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
#else
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
    // Depth 1 is the farthest there is, so the less-or-equal comparison passes for every lookup
    // that lands on the border.
    const float farthest[] = {1.0f, 1.0f, 1.0f, 1.0f};
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, farthest);
#endif
    // Lookups return the outcome of comparing a reference depth with the stored one, not the depth
    // itself, so the shader must read this through a shadow sampler.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, 0);

    GLint before = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &before);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth_, 0);
    const GLenum none = GL_NONE;
    // With no colour attachment, drawing and reading of colour must both be turned off for the
    // framebuffer to count as complete.
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    // Must be asked while fbo_ is still bound, as it reports on the current framebuffer.
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(before));
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        error = "the driver cannot render into a depth texture (framebuffer status " +
                std::to_string(status) + ")";
        return false;
    }
    if (glGetError() != GL_NO_ERROR) {
        error = "the driver refused the shadow map's texture";
        return false;
    }
    return true;
}

void ShadowMap::begin(const Mat4& lightViewProj) {
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFbo_);
    glGetIntegerv(GL_VIEWPORT, previousViewport_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, kResolution, kResolution);
    glClear(GL_DEPTH_BUFFER_BIT);
    glUseProgram(program_);
    glUniformMatrix4fv(viewProj_, 1, GL_FALSE, &lightViewProj[0][0]);
    // Kept for useSkinned, which hands it to the skinned program only if a figure is drawn in this
    // pass.
    lightViewProj_ = lightViewProj;
    skinnedBound_ = false;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    // Drawing the faces turned away from the light stores a closed caster's far side, which keeps
    // its lit side from shadowing itself.
    glCullFace(GL_FRONT);
    // A little slope-scaled offset for the faces seen edge-on by the light.
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes stored depth away from the light by 1.5 times the face's depth slope plus two of the
    // smallest depth steps.
    glPolygonOffset(1.5f, 2.0f);
}

// Culling is left off, with back faces selected, whatever it was before begin; the depth test
// stays on and the last program stays current, so the next pass must choose its own.
void ShadowMap::end() {
    glDisable(GL_POLYGON_OFFSET_FILL);
    glCullFace(GL_BACK);
    glDisable(GL_CULL_FACE);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previousFbo_));
    glViewport(previousViewport_[0], previousViewport_[1], previousViewport_[2],
               previousViewport_[3]);
}

}  // namespace hr
