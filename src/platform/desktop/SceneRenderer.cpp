#include "platform/desktop/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include "platform/desktop/GlProgram.h"
#include "platform/desktop/MeshClusters.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleBurst.h"
#include "platform/render/SkinnedMeshRenderer.h"

namespace hr {

namespace {

// Light and fog are worked out per vertex: on the software rasteriser
// every instruction per pixel counts, and the game's low-poly shapes look
// the same either way. Linear fog runs on the view depth, which is linear
// across a triangle, so only its clamp is left to the pixels and a large
// ground triangle fogs exactly as a finely cut one does; the exponential
// curves are taken per vertex, close enough on a course cut into cells of a
// few units. The material's colours reach the pixels already lit, as
// varyings, and so do the fog's colour and the alpha: that rasteriser reads
// a uniform in a pixel shader through a bounds-checked gather, dearer than
// interpolating a varying (a tenth of the ground's shading).
const char* kSceneVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in mat4 aModel;
layout(location = 7) in mat3 aNormalMatrix;
layout(location = 10) in vec3 aColor;  // white where the mesh has no colours
#if SKINNED
// A figure's bones (SkinnedMesh.h): up to four per vertex, weights summing to
// one; each matrix takes the build pose to the bone's pose now, in the
// figure's frame, which aModel then places in the world.
layout(location = 11) in vec4 aBones;
layout(location = 12) in vec4 aWeights;
uniform mat4 uBones[MAX_BONES];
#endif
uniform mat4 uViewProj;
uniform vec3 uCameraPos;
uniform vec3 uCameraForward;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform int uFogMode;
uniform vec3 uFogParams;  // density, start, end
uniform vec3 uFogColor;
uniform bool uUnlit;
uniform float uShininess;
uniform float uAlpha;
uniform vec3 uBase;
uniform vec3 uSecond;
uniform float uPatternScale;
#if MARKS
uniform vec4 uMarks;  // 1 where the material paints band 1 … 4
uniform vec3 uMarkColor;
flat out vec4 vMarks;
out vec2 vUv;  // the bands lie in the mesh's own uvs
#endif
#if SHADOWS
uniform mat4 uShadowMatrix;
out vec3 vShadow;  // in the shadow map: texture x, y and depth
#endif
// Each colour in the light the pixel gets whatever its shadow: with the
// lookup, the ambient share, and apart from it the sun's, which a shadow
// takes away; without it, the two together.
out vec3 vBaseLit;
out vec3 vSecondLit;
out vec3 vMarkLit;
#if SHADOWS
out vec3 vBaseSun;
out vec3 vSecondSun;
out vec3 vMarkSun;
#endif
flat out vec4 vFogColourAlpha;
out float vFog;  // the visible fraction (before clamping, for linear fog)
out vec2 vPatternUv;
vec3 markColour() {
#if MARKS
    return uMarkColor;
#else
    return vec3(0.0);
#endif
}
void passLight(vec3 ambient, vec3 direct) {
#if SHADOWS
    vBaseLit = uBase * ambient;
    vSecondLit = uSecond * ambient;
    vMarkLit = markColour() * ambient;
    vBaseSun = uBase * direct;
    vSecondSun = uSecond * direct;
    vMarkSun = markColour() * direct;
#else
    vec3 light = ambient + direct;
    vBaseLit = uBase * light;
    vSecondLit = uSecond * light;
    vMarkLit = markColour() * light;
#endif
}
void main() {
#if SKINNED
    mat4 skin = uBones[int(aBones.x)] * aWeights.x + uBones[int(aBones.y)] * aWeights.y +
                uBones[int(aBones.z)] * aWeights.z + uBones[int(aBones.w)] * aWeights.w;
    vec4 world = aModel * (skin * vec4(aPosition, 1.0));
    vec3 normal = aNormalMatrix * (mat3(skin) * aNormal);
#else
    vec4 world = aModel * vec4(aPosition, 1.0);
    vec3 normal = aNormalMatrix * aNormal;
#endif
    vPatternUv = aUv * uPatternScale;
#if MARKS
    vUv = aUv;
    vMarks = uMarks;
#endif
    vFogColourAlpha = vec4(uFogColor, uAlpha);
    gl_Position = uViewProj * world;
#if SHADOWS
    vShadow = (uShadowMatrix * world).xyz;
#endif
    // The vertex colour tints both shares of the light.
    if (uUnlit) {
        passLight(aColor, vec3(0.0));
        vFog = 1.0;
        return;
    }
    vec3 n = normalize(normal);
    vec3 direct = uLightColor * max(dot(n, -uLightDir), 0.0);
    if (uShininess > 0.0) {
        // Per vertex: a flat face lights up all at once as it turns toward
        // the sun, the flash a spinning coin gives.
        vec3 toEye = normalize(uCameraPos - world.xyz);
        vec3 halfway = normalize(toEye - uLightDir);
        float facing = step(0.0, dot(n, -uLightDir));
        direct += uLightColor * (2.0 * facing * pow(max(dot(n, halfway), 0.0), uShininess));
    }
    passLight(uAmbient * aColor, direct * aColor);
    float depth = dot(world.xyz - uCameraPos, uCameraForward);
    float k = uFogParams.x * max(depth, 0.0);
    if (uFogMode == 1)
        vFog = (uFogParams.z - depth) / max(uFogParams.z - uFogParams.y, 1e-4);
    else if (uFogMode == 2)
        vFog = exp(-k);
    else if (uFogMode == 3)
        vFog = exp(-k * k);
    else
        vFog = 1.0;
}
)";

// One noise for the ground's patterns and the sky's clouds, put in front of
// both shaders' own text.
const char* kNoise = R"(
float hash(vec2 p) {
    p = fract(p * vec2(123.34, 456.21));
    p += dot(p, p + 45.32);
    return fract(p.x * p.y);
}
// Each lattice point hashes its own coordinates: stepping a neighbour's hash
// from this one's instead would round differently far from the origin, and
// the blotches would break along the lattice lines.
float valueNoise(vec2 p) {
    vec2 i = floor(p);
    vec2 f = fract(p);
    vec2 u = f * f * (3.0 - 2.0 * f);
    return mix(mix(hash(i), hash(i + vec2(1.0, 0.0)), u.x),
               mix(hash(i + vec2(0.0, 1.0)), hash(i + vec2(1.0, 1.0)), u.x), u.y);
}
)";

// Compiled once per pattern (PATTERN is defined in front): the software
// rasteriser runs every branch of a shader for every pixel, so a pattern
// chosen by a uniform would make every surface pay for the costliest one.
// What a program does not use (the second colour of a plain surface, the
// markings outside a coat) the compiler drops, with its varyings.
const char* kSceneFragment = R"(
in vec3 vBaseLit;
in vec3 vSecondLit;
in vec3 vMarkLit;
#if SHADOWS
in vec3 vBaseSun;
in vec3 vSecondSun;
in vec3 vMarkSun;
#endif
#if MARKS
flat in vec4 vMarks;
in vec2 vUv;
#endif
flat in vec4 vFogColourAlpha;
in float vFog;
in vec2 vPatternUv;
#if SHADOWS
in vec3 vShadow;
uniform sampler2DShadow uShadowMap;
// One hardware-filtered comparison blends the 2x2 texels around the point
// (percentage-closer filtering in the texture unit): a soft edge a texel
// wide. A second lookup cost the software rasteriser a sixth of its frame
// rate, on every pixel of the ground. Toward the edge of the mapped square
// the shadow fades out instead of ending on a line.
float sunlight() {
    float lit = texture(uShadowMap, vShadow);
    vec2 edge = abs(vShadow.xy * 2.0 - 1.0);
    return mix(lit, 1.0, smoothstep(0.8, 1.0, max(edge.x, edge.y)));
}
#endif
out vec4 fragColor;

// How much of the second colour shows here: 0 … 1.
float patternAmount(vec2 p) {
#if PATTERN == 1
    return step(0.5, fract(p.y));
#elif PATTERN == 2
    vec2 cell = floor(p);
    vec2 centre = vec2(hash(cell), hash(cell + 17.0)) * 0.5 + 0.25;
    float radius = 0.16 + 0.12 * hash(cell + 31.0);
    float d = length(fract(p) - centre);
    return 1.0 - smoothstep(radius - 0.03, radius + 0.03, d);
#elif PATTERN == 3
    return mod(floor(p.x) + floor(p.y), 2.0);
#elif PATTERN == 4
    return smoothstep(0.25, 0.75, valueNoise(p));
#elif PATTERN == 5
    vec2 cell = floor(p);
    float h = hash(cell);
    vec3 draws = fract(h * vec3(7.31, 13.17, 23.71));
    vec2 d = p - cell - (draws.xy * 0.4 + 0.3);
    // A turn of at most 0.3 radians, and not even its cosine: the software
    // rasteriser pays for every step on every pixel of the track. Without
    // it a print comes out up to four hundredths smaller, which the axes
    // (0.13 by 0.15 before) make up for on average.
    float s = draws.z * 0.6 - 0.3;
    vec2 q = vec2(d.x - s * d.y, s * d.x + d.y) * vec2(7.58, 6.57);
    // Ramps on the squared distance need no root, and over edges a pixel or
    // two wide a straight ramp looks no different from a smooth one.
    float r2 = dot(q, q);
    float hollow = clamp((1.0 - r2) * 2.216, 0.0, h < 0.5 ? 0.5 : 0.0);  // every other cell
    float rim = clamp((r2 - 0.3025) * 6.83, 0.0, 1.0);
    // Open at the heel, 45 degrees either side of straight back: two lines
    // through the centre, with no division by the distance.
    float heel = clamp((q.y + 0.98 * abs(q.x)) * 3.14 + 0.5, 0.0, 1.0);
    return hollow + hollow * rim * heel;
#else
    return 0.0;
#endif
}
// Where a pixel spans a cell or more of the pattern (far away, or at a
// grazing angle), the pattern fades to its average share instead of
// flickering into moire.
float filteredAmount(vec2 p) {
#if PATTERN == 0
    return 0.0;
#else
#if PATTERN == 2
    const float average = 0.15;
    const vec2 fade = vec2(0.25, 0.8);
#elif PATTERN == 5
    const float average = 0.025;
    const vec2 fade = vec2(0.04, 0.2);  // a rim is a twentieth of a cell wide
#else
    const float average = 0.5;
    const vec2 fade = vec2(0.25, 0.8);
#endif
    vec2 w = fwidth(p);
    // A straight ramp: the fade spreads over many pixels, where a smooth one
    // would look the same.
    float detail = clamp((fade.y - max(w.x, w.y)) / (fade.y - fade.x), 0.0, 1.0);
    return average + (patternAmount(p) - average) * detail;
#endif
}
// Marking bands move the uvs out of 0 … 1, each its own way, so the blend
// toward one band never passes through another.
float markAmount() {
#if MARKS
    vec4 inBand = vec4(step(2.5, vUv.x), step(2.5, vUv.y), step(vUv.x, -1.5), step(vUv.y, -1.5));
    return min(dot(vMarks, inBand), 1.0);
#else
    return 0.0;
#endif
}
vec3 paint(vec3 base, vec3 second, vec3 mark, float amount, float marked) {
    return mix(mix(base, second, amount), mark, marked);
}
void main() {
    float amount = filteredAmount(vPatternUv);
    float marked = markAmount();
    vec3 lit = paint(vBaseLit, vSecondLit, vMarkLit, amount, marked);
#if SHADOWS
    lit += paint(vBaseSun, vSecondSun, vMarkSun, amount, marked) * sunlight();
#endif
    fragColor = vec4(mix(vFogColourAlpha.rgb, lit, clamp(vFog, 0.0, 1.0)), vFogColourAlpha.a);
}
)";

// The sky is a grid over the screen whose corners take the gradient's colour
// for their view direction; the pixels only blend, which keeps it cheap.
const char* kSkyVertex = R"(
layout(location = 0) in vec2 aNdc;
uniform mat4 uInvViewProj;
uniform vec3 uCameraPos;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform bool uFogOn;
uniform vec3 uFogColor;
uniform float uHazeHeight;
uniform float uCloudCover;
uniform vec3 uCloudColor;
out vec3 vColour;
void main() {
    vec4 far = uInvViewProj * vec4(aNdc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - uCameraPos);
    vec3 colour = mix(uHorizon, uTop, smoothstep(0.0, 0.6, dir.y));
    // The clouds lie on a flat layer high above: their pattern is the layer's
    // point along the view ray, so they crowd together toward the horizon
    // and drift past as the camera rides on. They gather toward the horizon,
    // where the layer is seen edge-on, and thin out overhead, which keeps the
    // upper part of the picture, where text usually stands, plain. Worked out
    // at the grid's corners, they come out soft-edged, and cost the pixels
    // nothing (the software rasteriser would run the noise for every pixel
    // of the sky, clouds or not).
    float band = smoothstep(0.015, 0.06, dir.y) * (1.0 - smoothstep(0.1, 0.2, dir.y));
    if (uCloudCover > 0.0) {
        vec2 at = (dir.xz / max(dir.y, 0.02) * 400.0 + uCameraPos.xz) * 0.0025;
        float n = valueNoise(at) * 0.7 + valueNoise(at * 1.7 + 5.3) * 0.3;
        float edge = 1.0 - uCloudCover;
        float cloud = smoothstep(edge - 0.08, edge + 0.12, n) * band;
        // Thicker cloud is darker underneath.
        vec3 shade = uCloudColor * mix(1.0, 0.8, smoothstep(edge + 0.1, edge + 0.35, n));
        colour = mix(colour, shade, cloud);
    }
    // Fog thickens toward the horizon so that distant ground melts into the
    // sky; a thick fog climbs higher and swallows the clouds with it.
    if (uFogOn) colour = mix(uFogColor, colour, smoothstep(0.0, uHazeHeight, dir.y));
    vColour = colour;
    gl_Position = vec4(aNdc, 1.0, 1.0);
}
)";

const char* kSkyFragment = R"(#version 330 core
in vec3 vColour;
out vec4 fragColor;
void main() { fragColor = vec4(vColour, 1.0); }
)";

// Corners across and up the screen: close enough for the clouds' shapes,
// whose noise is worked out at each corner.
constexpr int kSkyColumns = 64, kSkyRows = 36;

constexpr int kInstanceFloats = 16 + 9;  // world matrix, normal matrix
constexpr GLsizei kInstanceStride = kInstanceFloats * sizeof(float);
constexpr GLsizei kVertexStride = 8 * sizeof(float);
constexpr GLuint kColorAttribute = 10;
constexpr GLuint kBonesAttribute = 11, kWeightsAttribute = 12;
constexpr GLsizei kBonesStride = 4 + 4 * sizeof(float);  // four indices, four weights
// A skinned figure's pieces swing out of the pose its bounds were taken in
// (a leg kicked forward, a tail streaming); the culling sphere allows for it.
constexpr float kSkinReach = 1.3f;

// Camera to use: the one tagged "MainCamera", else any active one.
bool betterCamera(const Camera* current, const Camera* candidate) {
    if (!current)
        return true;
    return !current->gameObject().compareTag(Camera::kMainCameraTag) &&
           candidate->gameObject().compareTag(Camera::kMainCameraTag);
}

// How far up the sky (the sine of the angle above the horizon) the fog
// reaches: the nearer the fog's end, the higher. A meadow's light haze
// stays on the horizon; a fog that ends 100 units out covers half the sky.
float hazeHeight(const RenderSettings& s) {
    float reach = 150.0f;
    switch (s.fogMode) {
        case FogMode::Linear:
            reach = s.fogEndDistance;
            break;
        case FogMode::Exponential:
        case FogMode::ExponentialSquared:
            reach = 3.0f / std::max(s.fogDensity, 1e-4f);
            break;
    }
    return std::clamp(0.3f * 150.0f / std::max(reach, 1.0f), 0.15f, 0.8f);
}

// The sky's colour at and below the horizon: there the gradient, the clouds
// and the haze all give way to one colour (see kSkyVertex).
Vec3 belowHorizon(const RenderSettings& s) {
    return s.fog ? s.fogColor : s.skyHorizonColor;
}

int fogModeIndex(const RenderSettings& s) {
    if (!s.fog)
        return 0;
    switch (s.fogMode) {
        case FogMode::Linear:
            return 1;
        case FogMode::Exponential:
            return 2;
        case FogMode::ExponentialSquared:
            return 3;
    }
    return 0;
}

}  // namespace

SceneRenderer::~SceneRenderer() {
    for (auto& [mesh, gpu] : meshes_) release(gpu);
    for (auto& [mesh, gpu] : skinMeshes_) release(gpu);
    for (auto& [figure, cpu] : cpuSkins_) release(cpu.gpu);
    for (auto& variants : programs_)
        for (auto& kinds : variants)
            for (auto& marks : kinds)
                for (Program& p : marks)
                    if (p.id)
                        glDeleteProgram(p.id);
    GLuint buffers[] = {instanceVbo_, skyVbo_, skyIbo_};
    for (GLuint b : buffers)
        if (b)
            glDeleteBuffers(1, &b);
    if (skyVao_)
        glDeleteVertexArrays(1, &skyVao_);
    if (skyProgram_)
        glDeleteProgram(skyProgram_);
    if (shadowMapDone_)
        glDeleteSync(shadowMapDone_);
}

bool SceneRenderer::init(std::string& error) {
    // The plain variant is built now, so a driver that refuses the shader says
    // so at start-up; the others are built when a material first needs them.
    if (!program(Pattern::Solid, false, false, false, &error))
        return false;
    glGenBuffers(1, &instanceVbo_);
    if (!initSky(error))
        return false;
    // Shadows and particles are the look, not the game: a driver that cannot
    // do them gets the picture without them, and the log says so once.
    std::string why;
    shadows_ = shadowMap_.init(why) && program(Pattern::Solid, true, false, false, &why);
    if (!shadows_)
        notices_.push_back("Shadows off: " + why);
    why.clear();
    // The figures look the same bent on the CPU, only dearer.
    gpuSkinningWorks_ = program(Pattern::Solid, false, true, false, &why) &&
                        (!shadows_ || (program(Pattern::Solid, true, true, false, &why) &&
                                       shadowMap_.initSkinning(SkinnedMesh::kMaxBones, why)));
    gpuSkinning_ = gpuSkinningWorks_;
    if (!gpuSkinningWorks_)
        notices_.push_back("Skinning on the CPU: " + why);
    why.clear();
    softwareRasteriser_ = isSoftwareRasteriser();
    particlesOn_ = particles_.init(why);
    if (!particlesOn_)
        notices_.push_back("Particles off: " + why);
    return true;
}

const SceneRenderer::Program* SceneRenderer::program(Pattern pattern, bool shadows, bool skinned,
                                                     bool marked, std::string* error) {
    const int index = static_cast<int>(pattern);
    if (index < 0 || index >= kPatterns)
        return nullptr;
    Program& p = programs_[index][shadows ? 1 : 0][skinned ? 1 : 0][marked ? 1 : 0];
    if (p.id || p.failed)
        return p.id ? &p : nullptr;
    const std::string defines =
        std::string("#version 330 core\n#define SHADOWS ") + (shadows ? "1" : "0") +
        "\n#define PATTERN " + std::to_string(index) + "\n#define SKINNED " +
        (skinned ? "1" : "0") + "\n#define MARKS " + (marked ? "1" : "0") + "\n#define MAX_BONES " +
        std::to_string(SkinnedMesh::kMaxBones) + "\n";
    const std::string vertex = defines + kSceneVertex;
    const std::string fragment = defines + kNoise + kSceneFragment;
    std::string why;
    p.id = buildProgram("scene", vertex.c_str(), fragment.c_str(), why);
    if (!p.id) {
        p.failed = true;
        if (error)
            *error = why;
        return nullptr;
    }
    auto loc = [&](const char* name) {
        return glGetUniformLocation(p.id, name);
    };
    p.viewProj = loc("uViewProj");
    p.cameraPos = loc("uCameraPos");
    p.cameraForward = loc("uCameraForward");
    p.lightDir = loc("uLightDir");
    p.lightColor = loc("uLightColor");
    p.ambient = loc("uAmbient");
    p.fogMode = loc("uFogMode");
    p.fogColor = loc("uFogColor");
    p.fogParams = loc("uFogParams");
    p.base = loc("uBase");
    p.second = loc("uSecond");
    p.patternScale = loc("uPatternScale");
    p.marks = loc("uMarks");
    p.markColor = loc("uMarkColor");
    p.unlit = loc("uUnlit");
    p.alpha = loc("uAlpha");
    p.shininess = loc("uShininess");
    p.shadowMatrix = loc("uShadowMatrix");
    p.shadowMap = loc("uShadowMap");
    p.bones = loc("uBones");
    return &p;
}

bool SceneRenderer::initSky(std::string& error) {
    const std::string vertex = std::string("#version 330 core\n") + kNoise + kSkyVertex;
    skyProgram_ = buildProgram("sky", vertex.c_str(), kSkyFragment, error);
    if (!skyProgram_)
        return false;
    auto loc = [&](const char* name) {
        return glGetUniformLocation(skyProgram_, name);
    };
    sky_ = {loc("uInvViewProj"), loc("uCameraPos"),  loc("uTop"),
            loc("uHorizon"),     loc("uFogOn"),      loc("uFogColor"),
            loc("uHazeHeight"),  loc("uCloudCover"), loc("uCloudColor")};
    std::vector<float> corners;
    for (int y = 0; y <= kSkyRows; ++y)
        for (int x = 0; x <= kSkyColumns; ++x)
            corners.insert(corners.end(), {2.0f * static_cast<float>(x) / kSkyColumns - 1.0f,
                                           2.0f * static_cast<float>(y) / kSkyRows - 1.0f});
    std::vector<std::uint32_t> indices;
    auto at = [](int x, int y) {
        return static_cast<std::uint32_t>(y * (kSkyColumns + 1) + x);
    };
    for (int y = 0; y < kSkyRows; ++y)
        for (int x = 0; x < kSkyColumns; ++x)
            indices.insert(indices.end(), {at(x, y), at(x + 1, y), at(x + 1, y + 1), at(x, y),
                                           at(x + 1, y + 1), at(x, y + 1)});
    glGenVertexArrays(1, &skyVao_);
    glBindVertexArray(skyVao_);
    glGenBuffers(1, &skyVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, skyVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(corners.size() * sizeof(float)),
                 corners.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &skyIbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, skyIbo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), byteOffset(0));
    glBindVertexArray(0);
    return true;
}

namespace {

void interleave(const std::vector<Vec3>& positions, const std::vector<Vec3>& normals,
                const std::vector<Vec2>& uvs, std::vector<float>& out) {
    out.clear();
    out.reserve(positions.size() * 8);
    for (std::size_t i = 0; i < positions.size(); ++i) {
        const Vec3& p = positions[i];
        const Vec3& n = normals[i];
        const Vec2& t = uvs[i];
        out.insert(out.end(), {p.x, p.y, p.z, n.x, n.y, n.z, t.x, t.y});
    }
}

// A vertex array as upload makes it: positions, normals and uvs in one
// buffer, the instanced matrices' slots, the colours if any, the indices.
template <class GpuMesh>
void makeVertexArray(GpuMesh& m, const std::vector<float>& vertices, GLenum usage,
                     const std::vector<std::uint32_t>& indices, const std::vector<Vec3>& colors) {
    glGenVertexArrays(1, &m.vao);
    glBindVertexArray(m.vao);
    glGenBuffers(1, &m.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)),
                 vertices.data(), usage);
    glGenBuffers(1, &m.ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, kVertexStride, byteOffset(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, kVertexStride, byteOffset(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, kVertexStride, byteOffset(6 * sizeof(float)));
    for (GLuint a = 3; a < 10; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    if (!colors.empty()) {
        glGenBuffers(1, &m.colorVbo);
        glBindBuffer(GL_ARRAY_BUFFER, m.colorVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(colors.size() * sizeof(Vec3)),
                     colors.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(kColorAttribute);
        glVertexAttribPointer(kColorAttribute, 3, GL_FLOAT, GL_FALSE, sizeof(Vec3), byteOffset(0));
    }
    m.indexCount = static_cast<GLsizei>(indices.size());
}

template <class GpuMesh>
void skinBounds(GpuMesh& m, const SkinnedMesh& mesh) {
    m.centre = (mesh.boundsMin + mesh.boundsMax) * 0.5f;
    m.radius = glm::length(mesh.boundsMax - mesh.boundsMin) * 0.5f * kSkinReach;
}

// Past a caster's outline its shadow still darkens the filter's texel and
// the texel the map's snapping may shift it by.
constexpr float kShadowMargin = 3.0f * 2.0f * ShadowMap::kRadius / ShadowMap::kResolution;

}  // namespace

SceneRenderer::GpuMesh* SceneRenderer::upload(const std::shared_ptr<const Mesh>& mesh) {
    GpuMesh& m = meshes_[mesh.get()];
    bool same = !m.source.expired() && !m.source.owner_before(mesh) && !mesh.owner_before(m.source);
    if (same)
        return &m;
    release(m);
    m.source = mesh;
    std::vector<std::uint32_t> indices = clusterTriangles(*mesh, m.clusters);  // reordered
    std::vector<float> vertices;
    interleave(mesh->positions, mesh->normals, mesh->uvs, vertices);
    // Colours get their own buffer, so meshes without them cost nothing; the
    // shader then reads the constant white set in drawRuns.
    makeVertexArray(m, vertices, GL_STATIC_DRAW, indices, mesh->colors);
    glBindVertexArray(0);
    m.centre = (mesh->boundsMin + mesh->boundsMax) * 0.5f;
    m.radius = glm::length(mesh->boundsMax - mesh->boundsMin) * 0.5f;
    m.halfExtent = (mesh->boundsMax - mesh->boundsMin) * 0.5f;
    return &m;
}

SceneRenderer::GpuMesh* SceneRenderer::uploadSkin(const std::shared_ptr<const SkinnedMesh>& mesh) {
    GpuMesh& m = skinMeshes_[mesh.get()];
    bool same = !m.skinSource.expired() && !m.skinSource.owner_before(mesh) &&
                !mesh.owner_before(m.skinSource);
    if (same)
        return &m;
    release(m);
    m.skinSource = mesh;
    std::vector<float> vertices;
    interleave(mesh->positions, mesh->normals, mesh->uvs, vertices);
    makeVertexArray(m, vertices, GL_STATIC_DRAW, mesh->indices, mesh->colors);
    std::vector<std::uint8_t> bones(mesh->positions.size() * kBonesStride);
    for (std::size_t v = 0; v < mesh->positions.size(); ++v) {
        std::uint8_t* at = &bones[v * kBonesStride];
        std::memcpy(at, mesh->boneIndices[v].data(), 4);
        std::memcpy(at + 4, &mesh->boneWeights[v][0], 4 * sizeof(float));
    }
    glGenBuffers(1, &m.bonesVbo);
    glBindBuffer(GL_ARRAY_BUFFER, m.bonesVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bones.size()), bones.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(kBonesAttribute);
    glVertexAttribPointer(kBonesAttribute, 4, GL_UNSIGNED_BYTE, GL_FALSE, kBonesStride,
                          byteOffset(0));
    glEnableVertexAttribArray(kWeightsAttribute);
    glVertexAttribPointer(kWeightsAttribute, 4, GL_FLOAT, GL_FALSE, kBonesStride, byteOffset(4));
    glBindVertexArray(0);
    skinBounds(m, *mesh);
    return &m;
}

// The fallback: the figure's vertices bent here and streamed into its own
// buffer every frame it is seen, then drawn like any mesh.
SceneRenderer::GpuMesh* SceneRenderer::skinOnCpu(const SkinnedMeshRenderer& figure,
                                                 const Mat4* palette) {
    const SkinnedMeshPtr& mesh = figure.mesh;
    CpuSkin& cpu = cpuSkins_[&figure];
    cpu.frame = frame_;
    skinVertices(*mesh, palette, skinnedPositions_, skinnedNormals_);
    std::vector<float>& vertices = cpuVertices_;
    interleave(skinnedPositions_, skinnedNormals_, mesh->uvs, vertices);
    const bool same =
        !cpu.source.expired() && !cpu.source.owner_before(mesh) && !mesh.owner_before(cpu.source);
    if (!same) {
        release(cpu.gpu);
        cpu.source = mesh;
        makeVertexArray(cpu.gpu, vertices, GL_STREAM_DRAW, mesh->indices, mesh->colors);
        glBindVertexArray(0);
        skinBounds(cpu.gpu, *mesh);
        return &cpu.gpu;
    }
    glBindBuffer(GL_ARRAY_BUFFER, cpu.gpu.vbo);
    // The same mesh, so the same size each frame.
    GLsizeiptr capacity = static_cast<GLsizeiptr>(vertices.size() * sizeof(float));
    streamBuffer(GL_ARRAY_BUFFER, vertices.data(), capacity, capacity);
    return &cpu.gpu;
}

void SceneRenderer::release(GpuMesh& m) {
    if (m.vao)
        glDeleteVertexArrays(1, &m.vao);
    if (m.vbo)
        glDeleteBuffers(1, &m.vbo);
    if (m.ibo)
        glDeleteBuffers(1, &m.ibo);
    if (m.colorVbo)
        glDeleteBuffers(1, &m.colorVbo);
    if (m.bonesVbo)
        glDeleteBuffers(1, &m.bonesVbo);
    m = GpuMesh{};
}

void SceneRenderer::purgeExpired() {
    auto purge = [this](auto& table, auto gone, auto gpu) {
        for (auto it = table.begin(); it != table.end();) {
            if (gone(it->second)) {
                release(gpu(it->second));
                it = table.erase(it);
            } else {
                ++it;
            }
        }
    };
    auto self = [](GpuMesh& m) -> GpuMesh& {
        return m;
    };
    purge(
        meshes_, [](const GpuMesh& m) { return m.source.expired(); }, self);
    purge(
        skinMeshes_, [](const GpuMesh& m) { return m.skinSource.expired(); }, self);
    // A figure unseen for a while may be gone; its address may come back.
    purge(
        cpuSkins_, [this](const CpuSkin& c) { return frame_ - c.frame > 300; },
        [](CpuSkin& c) -> GpuMesh& { return c.gpu; });
}

// The coarsest of the mesh's stand-ins that its distance from the eye allows.
const MeshPtr& SceneRenderer::seenFrom(const MeshPtr& mesh, const Mat4& model, Vec3 eye) {
    const MeshPtr* chosen = &mesh;
    while ((*chosen)->coarser && !(*chosen)->coarser->indices.empty()) {
        const Mesh& m = **chosen;
        const Vec3 centre = Vec3(model * Vec4((m.boundsMin + m.boundsMax) * 0.5f, 1.0f));
        if (!(glm::distance(centre, eye) >= m.coarserFrom))
            break;
        chosen = &m.coarser;
    }
    return *chosen;
}

// Only the kinds of component drawn here are visited, from the engine's
// lists of each: testing every component of the scene for its kind, every
// frame, cost more than the rest of the gathering.
SceneRenderer::Lookups SceneRenderer::gather(const Engine& engine) {
    Lookups scene;
    items_.clear();
    bursts_.clear();
    if (particlesOn_)
        for (const ParticleBurst* burst : engine.componentsOfType<ParticleBurst>())
            if (burst->isActiveAndEnabled() && burst->alive())
                bursts_.push_back(burst);
    for (Camera* cam : engine.componentsOfType<Camera>())
        if (cam->isActiveAndEnabled() && betterCamera(scene.camera, cam))
            scene.camera = cam;
    const Vec3 eye = scene.camera ? scene.camera->gameObject().position() : Vec3(0.0f);
    for (MeshRenderer* r : engine.componentsOfType<MeshRenderer>()) {
        if (!r->mesh || !r->material || r->mesh->indices.empty() || !r->isActiveAndEnabled())
            continue;
        Mat4 model = r->gameObject().localToWorld();
        const MeshPtr& mesh = seenFrom(r->mesh, model, eye);
        items_.push_back(
            {r->material.get(), upload(mesh), glm::determinant(glm::mat3(model)) < 0.0f, model});
    }
    gatherSkins(engine);
    for (const Light* light : engine.componentsOfType<Light>())
        if (light->isActiveAndEnabled()) {
            scene.light = light;
            break;
        }
    for (const RenderSettings* settings : engine.componentsOfType<RenderSettings>())
        if (settings->isActiveAndEnabled()) {
            scene.settings = settings;
            break;
        }
    return scene;
}

// A figure is one item per run of neighbouring pieces that show and wear
// the same material now: one call per material while the figure is whole.
void SceneRenderer::gatherSkins(const Engine& engine) {
    skinDraws_.clear();
    palette_.clear();
    for (const SkinnedMeshRenderer* figure : engine.componentsOfType<SkinnedMeshRenderer>()) {
        if (!figure->mesh || figure->mesh->pieces.empty() || !figure->isActiveAndEnabled())
            continue;
        const SkinnedMesh& mesh = *figure->mesh;
        skinPalette(*figure, figurePalette_);
        const std::size_t paletteAt = palette_.size();
        GpuMesh* gpu = nullptr;
        if (gpuSkinning_) {
            palette_.insert(palette_.end(), figurePalette_.begin(), figurePalette_.end());
            gpu = uploadSkin(figure->mesh);
        } else {
            gpu = skinOnCpu(*figure, figurePalette_.data());
        }
        const Mat4 model = figure->gameObject().localToWorld();
        const bool mirrored = glm::determinant(glm::mat3(model)) < 0.0f;
        const Material* runMaterial = nullptr;
        for (std::size_t i = 0; i < mesh.pieces.size(); ++i) {
            const MeshRenderer* source =
                i < figure->sources.size() ? figure->sources[i].get() : nullptr;
            const Material* material = source ? source->material.get() : nullptr;
            if (!material || !source->gameObject().activeInHierarchy()) {
                runMaterial = nullptr;
                continue;
            }
            const SkinnedMesh::Piece& piece = mesh.pieces[i];
            if (material == runMaterial) {
                skinDraws_.back().indexCount += static_cast<GLsizei>(piece.indexCount);
                continue;
            }
            runMaterial = material;
            skinDraws_.push_back({paletteAt, static_cast<GLsizei>(mesh.boneCount()),
                                  static_cast<GLsizei>(piece.firstIndex),
                                  static_cast<GLsizei>(piece.indexCount), gpuSkinning_, figure});
            items_.push_back(
                {material, gpu, mirrored, model, 0.0f, static_cast<int>(skinDraws_.size() - 1)});
        }
        ++stats_.skinned;
    }
}

void SceneRenderer::framePlanes(const Mat4& viewProj, Vec4 (&planes)[6]) {
    // The six clip planes of a view (Gribb and Hartmann), pointing inward.
    for (int i = 0; i < 3; ++i) {
        Vec4 row{viewProj[0][i], viewProj[1][i], viewProj[2][i], viewProj[3][i]};
        Vec4 w{viewProj[0][3], viewProj[1][3], viewProj[2][3], viewProj[3][3]};
        planes[2 * i] = w + row;
        planes[2 * i + 1] = w - row;
    }
    for (Vec4& p : planes) p /= glm::length(Vec3(p));
}

void SceneRenderer::cull(const Mat4& viewProj, const Lookups& scene, const Camera& camera) {
    framePlanes(viewProj, planes_);
    eye_ = camera.gameObject().position();
    forward_ = camera.gameObject().forward();
    fogHidesFrom_ = fogHidesFrom(scene, camera);
    auto outside = [&](const Item& item) {
        return !visible(item.model, item.mesh->centre, item.mesh->radius) ||
               (!item.material->unlit &&
                lostInFog(item.model, item.mesh->centre, item.mesh->radius));
    };
    std::size_t before = items_.size();
    std::erase_if(items_, outside);
    stats_.culled = static_cast<int>(before - items_.size());
}

float SceneRenderer::worldRadius(const Mat4& model, float localRadius) {
    return localRadius * std::max({glm::length(Vec3(model[0])), glm::length(Vec3(model[1])),
                                   glm::length(Vec3(model[2]))});
}

bool SceneRenderer::visible(const Vec4 (&planes)[6], const Mat4& model, Vec3 localCentre,
                            float localRadius) {
    Vec3 centre = Vec3(model * Vec4(localCentre, 1.0f));
    float radius = worldRadius(model, localRadius);
    for (const Vec4& p : planes)
        if (glm::dot(Vec3(p), centre) + p.w < -radius)
            return false;
    return true;
}

// Linear fog turns every lit surface at a view depth of its end or more into
// the fog's colour, the colour the sky has at and below the horizon, so past
// that depth a lit object can go undrawn and the picture stays the same where
// the ground is. Only with the sky behind: over a solid background the fogged
// shapes are what shows. The exponential curves never hide anything wholly.
// Shadow casters are not culled so: a shadow may fall back into the view.
float SceneRenderer::fogHidesFrom(const Lookups& scene, const Camera& camera) {
    const RenderSettings* s = scene.settings;
    if (!s || !s->fog || s->fogMode != FogMode::Linear || camera.clear != CameraClear::Sky ||
        !(s->fogEndDistance > s->fogStartDistance))
        return std::numeric_limits<float>::infinity();
    return s->fogEndDistance;
}

bool SceneRenderer::lostInFog(const Mat4& model, Vec3 localCentre, float localRadius) const {
    if (fogHidesFrom_ == std::numeric_limits<float>::infinity())
        return false;
    Vec3 centre = Vec3(model * Vec4(localCentre, 1.0f));
    float scale = std::max(
        {glm::length(Vec3(model[0])), glm::length(Vec3(model[1])), glm::length(Vec3(model[2]))});
    // The nearest the sphere comes, as the fog measures depth (along the view).
    return glm::dot(centre - eye_, forward_) - localRadius * scale >= fogHidesFrom_;
}

void SceneRenderer::drawClusters(const GpuMesh& mesh, const Mat4& model, bool fogged, int shade) {
    // Neighbouring visible clusters lie next to each other in the index
    // buffer, so a run of them goes out as one call.
    GLsizei runFirst = 0, runCount = 0;
    auto flush = [&] {
        if (runCount == 0)
            return;
        glDrawElementsInstanced(
            GL_TRIANGLES, runCount, GL_UNSIGNED_INT,
            byteOffset(static_cast<std::size_t>(runFirst) * sizeof(std::uint32_t)), 1);
        ++stats_.drawCalls;
        runCount = 0;
    };
    for (std::size_t i = 0; i < mesh.clusters.size(); ++i) {
        const MeshCluster& c = mesh.clusters[i];
        if ((shade != kAnyShade && cellShades_[i] != shade) ||
            !visible(model, c.centre, c.radius) ||
            (fogged && lostInFog(model, c.centre, c.radius))) {
            flush();
            continue;
        }
        if (shade == kSunlit)
            ++stats_.shadowFreeCells;
        if (runCount == 0)
            runFirst = static_cast<GLsizei>(c.firstIndex);
        runCount += static_cast<GLsizei>(c.indexCount);
    }
    flush();
}

void SceneRenderer::shadeCells(const GpuMesh& mesh, const Mat4& model) {
    cellShades_.resize(mesh.clusters.size());
    for (std::size_t i = 0; i < mesh.clusters.size(); ++i) {
        const MeshCluster& c = mesh.clusters[i];
        const Vec3 centre = Vec3(model * Vec4(c.centre, 1.0f));
        const float radius = worldRadius(model, c.radius);
        const bool inSquare = visible(shadowSquare_, model, c.centre, c.radius);
        cellShades_[i] = inSquare && shadowReaches(centre, radius) ? kShaded : kSunlit;
    }
}

// In the light's frame a shadow falls straight along z, so a cell can lie in
// a caster's shadow only where their outlines across z overlap and the cell
// reaches past the caster's sunward end.
void SceneRenderer::footprints(const Vec3& lightDirection) {
    const Vec3 along = glm::normalize(lightDirection);
    const Vec3 helper = std::abs(along.y) < 0.9f ? kUp : Vec3(1.0f, 0.0f, 0.0f);
    const Vec3 across = glm::normalize(glm::cross(helper, along));
    lightFrame_ = glm::transpose(glm::mat3(across, glm::cross(along, across), along));
    footprints_.clear();
    for (const Item& caster : casters_) footprints_.push_back(footprint(caster));
}

// A capsule round the caster: the segment along its box's longest side in
// the world, and a reach the box's other two sides cannot exceed.
SceneRenderer::Footprint SceneRenderer::footprint(const Item& caster) const {
    const GpuMesh& m = *caster.mesh;
    const Vec3 centre = Vec3(caster.model * Vec4(m.centre, 1.0f));
    Vec3 from = centre, to = centre;
    float reach = worldRadius(caster.model, m.radius);
    if (m.halfExtent != Vec3(0.0f)) {
        Vec3 sides[3];
        float lengths[3];
        for (int i = 0; i < 3; ++i) {
            sides[i] = Vec3(caster.model[i]) * m.halfExtent[i];
            lengths[i] = glm::length(sides[i]);
        }
        const int axis = static_cast<int>(std::max_element(lengths, lengths + 3) - lengths);
        from = centre - sides[axis];
        to = centre + sides[axis];
        reach = lengths[0] + lengths[1] + lengths[2] - lengths[axis];
    }
    const Vec3 a = lightFrame_ * from, b = lightFrame_ * to;
    reach += kShadowMargin;
    return {Vec2(a), Vec2(b), reach, std::min(a.z, b.z) - reach};
}

bool SceneRenderer::shadowReaches(Vec3 centre, float radius) const {
    const Vec3 p = lightFrame_ * centre;
    const Vec2 q{p};
    for (const Footprint& f : footprints_) {
        if (p.z + radius < f.nearest)
            continue;
        const Vec2 span = f.to - f.from;
        const float length2 = glm::dot(span, span);
        const float t =
            length2 > 0.0f ? std::clamp(glm::dot(q - f.from, span) / length2, 0.0f, 1.0f) : 0.0f;
        const float reach = f.reach + radius;
        const Vec2 off = q - (f.from + span * t);
        if (glm::dot(off, off) < reach * reach)
            return true;
    }
    return false;
}

// A row of the grid whose four outer corners all look at or below the
// horizon shows only the clear colour. Along a row's edge the view ray's
// height changes sign at most once (the far plane's points lie on a line),
// so its ends decide for the whole row.
bool SceneRenderer::skyRowShows(const Mat4& invViewProj, Vec3 eye, int row) {
    for (int y : {row, row + 1})
        for (int x : {0, kSkyColumns}) {
            const Vec4 ndc{2.0f * static_cast<float>(x) / kSkyColumns - 1.0f,
                           2.0f * static_cast<float>(y) / kSkyRows - 1.0f, 1.0f, 1.0f};
            const Vec4 far = invViewProj * ndc;
            if (far.y / far.w - eye.y > 0.0f)
                return true;
        }
    return false;
}

void SceneRenderer::drawSky(const Camera& camera, const RenderSettings& s, const Mat4& viewProj) {
    const Mat4 invViewProj = glm::inverse(viewProj);
    const Vec3 eye = camera.gameObject().position();
    glUseProgram(skyProgram_);
    glUniformMatrix4fv(sky_.invViewProj, 1, GL_FALSE, &invViewProj[0][0]);
    glUniform3fv(sky_.cameraPos, 1, &eye[0]);
    glUniform3fv(sky_.top, 1, &s.skyTopColor[0]);
    glUniform3fv(sky_.horizon, 1, &s.skyHorizonColor[0]);
    glUniform1i(sky_.fogOn, s.fog ? 1 : 0);
    glUniform3fv(sky_.fogColor, 1, &s.fogColor[0]);
    glUniform1f(sky_.hazeHeight, hazeHeight(s));
    glUniform1f(sky_.cloudCover, std::clamp(s.cloudCover, 0.0f, 1.0f));
    glUniform3fv(sky_.cloudColor, 1, &s.cloudColor[0]);
    // Drawn after the scene at the far plane, so only pixels nothing covers are shaded.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glBindVertexArray(skyVao_);
    // Only the rows that reach above the horizon: the ground covers most of
    // the rest, and each row costs the software rasteriser its triangles
    // even where the depth test then rejects every pixel.
    constexpr int kRowIndices = kSkyColumns * 6;
    for (int row = 0; row < kSkyRows;) {
        if (!skyRowShows(invViewProj, eye, row)) {
            ++row;
            continue;
        }
        const int first = row;
        while (row < kSkyRows && skyRowShows(invViewProj, eye, row)) ++row;
        glDrawElements(
            GL_TRIANGLES, (row - first) * kRowIndices, GL_UNSIGNED_INT,
            byteOffset(static_cast<std::size_t>(first) * kRowIndices * sizeof(std::uint32_t)));
    }
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    glDisable(GL_DEPTH_TEST);
}

void SceneRenderer::streamInstances(const std::vector<Item>& items) {
    instanceData_.clear();
    for (const Item& item : items) {
        const float* m = &item.model[0][0];
        instanceData_.insert(instanceData_.end(), m, m + 16);
        glm::mat3 upper(item.model);
        float det = glm::determinant(upper);
        glm::mat3 normal = std::abs(det) > 1e-12f ? glm::transpose(glm::inverse(upper)) : upper;
        const float* n = &normal[0][0];
        instanceData_.insert(instanceData_.end(), n, n + 9);
    }
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    // The shadow pass reads the buffer too: streamed, the colour pass need not wait on it.
    streamBuffer(GL_ARRAY_BUFFER, instanceData_.data(),
                 static_cast<GLsizeiptr>(instanceData_.size() * sizeof(float)), instanceCapacity_);
}

void SceneRenderer::bindInstances(const GpuMesh& mesh, std::size_t first) {
    glBindVertexArray(mesh.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    std::size_t base = first * kInstanceStride;
    for (GLuint col = 0; col < 4; ++col)
        glVertexAttribPointer(3 + col, 4, GL_FLOAT, GL_FALSE, kInstanceStride,
                              byteOffset(base + col * 4 * sizeof(float)));
    for (GLuint col = 0; col < 3; ++col)
        glVertexAttribPointer(7 + col, 3, GL_FLOAT, GL_FALSE, kInstanceStride,
                              byteOffset(base + (16 + col * 3) * sizeof(float)));
}

namespace {

// A skinned run has bones and an index range of its own, so it never joins another.
bool sameRun(const auto& a, const auto& b) {
    return a.material == b.material && a.mesh == b.mesh && a.mirrored == b.mirrored &&
           a.shadowed == b.shadowed && a.skin < 0 && b.skin < 0;
}

}  // namespace

void SceneRenderer::drawShadows(const Lookups& scene, const Camera& camera) {
    shadowsThisFrame_ = false;
    if (!shadows_ || !scene.light)
        return;
    // The square lies ahead of the camera, where the ride is watched.
    const Vec3 focus = camera.gameObject().position() +
                       camera.gameObject().forward() * (ShadowMap::kRadius * 0.7f);
    const Mat4 lightViewProj =
        shadowViewProj(scene.light->gameObject().rotation(), focus, ShadowMap::kRadius,
                       ShadowMap::kDepthRange, ShadowMap::kResolution);
    Vec4 planes[6];
    framePlanes(lightViewProj, planes);
    // The map's square without its depth limits: what lies wholly outside it
    // takes no shadow (the lookup fades out to full sun there).
    std::copy(planes, planes + 4, shadowSquare_);
    shadowSquare_[4] = shadowSquare_[5] = Vec4(0.0f, 0.0f, 0.0f, 1.0f);
    casters_.clear();
    for (const Item& item : items_)
        if (item.material->castsShadows && !item.material->unlit && !item.material->translucent() &&
            item.mesh->clusters.empty() &&
            visible(planes, item.model, item.mesh->centre, item.mesh->radius))
            casters_.push_back(item);
    // Only the mesh matters here, so runs are as long as they can be; a
    // figure's runs follow each other in index order, to be joined.
    std::sort(casters_.begin(), casters_.end(), [this](const Item& a, const Item& b) {
        if (a.mesh != b.mesh)
            return a.mesh < b.mesh;
        if (a.mirrored != b.mirrored)
            return a.mirrored < b.mirrored;
        if (a.skin < 0 || b.skin < 0)
            return a.skin < b.skin;
        const SkinDraw &x = skinDraws_[static_cast<std::size_t>(a.skin)],
                       &y = skinDraws_[static_cast<std::size_t>(b.skin)];
        if (x.figure != y.figure)
            return std::less<>()(x.figure, y.figure);
        return x.firstIndex < y.firstIndex;
    });
    stats_.shadowCasters = static_cast<int>(casters_.size());
    footprints(scene.light->direction());
    shadowMatrix_ = shadowTextureMatrix(lightViewProj);
    shadowsThisFrame_ = true;
    streamInstances(casters_);
    shadowMap_.begin(lightViewProj);
    drawShadowCasters();
    glBindVertexArray(0);
    glFrontFace(GL_CCW);
    shadowMap_.end();
    if (softwareRasteriser_)
        shadowMapDone_ = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
}

void SceneRenderer::drawShadowCasters() {
    for (std::size_t first = 0; first < casters_.size();) {
        const Item& head = casters_[first];
        std::size_t end = first + 1;
        glFrontFace(head.mirrored ? GL_CCW : GL_CW);
        if (head.skin < 0) {
            while (end < casters_.size() && casters_[end].mesh == head.mesh &&
                   casters_[end].mirrored == head.mirrored && casters_[end].skin < 0)
                ++end;
            shadowMap_.usePlain();
            bindInstances(*head.mesh, first);
            glDrawElementsInstanced(GL_TRIANGLES, head.mesh->indexCount, GL_UNSIGNED_INT, nullptr,
                                    static_cast<GLsizei>(end - first));
            ++stats_.drawCalls;
            first = end;
            continue;
        }
        // The material does not matter to depth: a figure's neighbouring runs go as one.
        const SkinDraw& draw = skinDraws_[static_cast<std::size_t>(head.skin)];
        GLsizei count = draw.indexCount;
        while (end < casters_.size() && casters_[end].skin >= 0) {
            const SkinDraw& next = skinDraws_[static_cast<std::size_t>(casters_[end].skin)];
            if (next.figure != draw.figure || next.firstIndex != draw.firstIndex + count)
                break;
            count += next.indexCount;
            ++end;
        }
        if (draw.gpu)
            shadowMap_.useSkinned(&palette_[draw.palette], draw.bones);
        else
            shadowMap_.usePlain();
        bindInstances(*head.mesh, first);
        glDrawElementsInstanced(
            GL_TRIANGLES, count, GL_UNSIGNED_INT,
            byteOffset(static_cast<std::size_t>(draw.firstIndex) * sizeof(std::uint32_t)), 1);
        ++stats_.drawCalls;
        first = end;
    }
}

void SceneRenderer::sortOpaque() {
    // Where the broad surfaces (the ground) go. On the software rasteriser,
    // first: they are most of the frame's pixels, and it shades them while
    // the game thread sets up everything that stands on them (see drawRuns);
    // the ground hidden behind the horse, the hedges and the trees is then
    // shaded too, a few per cent of it, which costs less than the rasteriser
    // idling. A graphics card shades as the draws come, so there they go
    // last, and its early depth test skips the hidden ground.
    for (Item& item : items_) item.broad = worldRadius(item.model, item.mesh->radius) >= kBroad;
    const bool broadFirst = softwareRasteriser_;
    std::sort(items_.begin(), items_.end(), [broadFirst](const Item& a, const Item& b) {
        if (a.broad != b.broad)
            return a.broad == broadFirst;
        if (a.material != b.material)
            return a.material < b.material;
        if (a.shadowed != b.shadowed)
            return a.shadowed < b.shadowed;
        if (a.mesh != b.mesh)
            return a.mesh < b.mesh;
        return a.mirrored < b.mirrored;
    });
}

void SceneRenderer::waitForShadowMap() {
    if (!shadowMapDone_)
        return;
    glClientWaitSync(shadowMapDone_, GL_SYNC_FLUSH_COMMANDS_BIT, kShadowMapPatienceNs);
    glDeleteSync(shadowMapDone_);
    shadowMapDone_ = nullptr;
}

// Draws the list in its order, each run of equal (material, mesh) as one call.
void SceneRenderer::drawRuns(const std::vector<Item>& items, const Lookups& scene,
                             const Camera& camera, const Mat4& viewProj) {
    streamInstances(items);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glVertexAttrib3f(kColorAttribute, 1.0f, 1.0f, 1.0f);
    const Material* boundMaterial = nullptr;
    const Program* bound = nullptr;
    for (std::size_t first = 0; first < items.size();) {
        const Item& head = items[first];
        // Until a flush the software rasteriser only collects the draws; sent
        // off after the ground, it shades the ground meanwhile.
        if (softwareRasteriser_ && first > 0 && items[first - 1].broad && !head.broad)
            glFlush();
        std::size_t end = first + 1;
        while (end < items.size() && sameRun(items[end], head)) ++end;
        const SkinDraw* skin =
            head.skin < 0 ? nullptr : &skinDraws_[static_cast<std::size_t>(head.skin)];
        const Program* program = this->program(head.material->pattern, head.shadowed,
                                               skin && skin->gpu, head.material->markings != 0);
        if (!program) {
            first = end;
            continue;
        }
        auto bind = [&](const Program* p) {
            if (p != bound) {
                useProgram(*p, scene, camera, viewProj);
                bound = p;
                boundMaterial = nullptr;
            }
            if (head.material != boundMaterial) {
                setMaterial(*p, *head.material);
                boundMaterial = head.material;
            }
        };
        bind(program);
        // The view's z flip turns front faces clockwise; a mirroring scale turns them back.
        glFrontFace(head.mirrored ? GL_CCW : GL_CW);
        bindInstances(*head.mesh, first);
        if (skin) {
            if (skin->gpu)
                glUniformMatrix4fv(program->bones, skin->bones, GL_FALSE,
                                   &palette_[skin->palette][0][0]);
            glDrawElementsInstanced(
                GL_TRIANGLES, skin->indexCount, GL_UNSIGNED_INT,
                byteOffset(static_cast<std::size_t>(skin->firstIndex) * sizeof(std::uint32_t)), 1);
            ++stats_.drawCalls;
        } else if (end - first == 1 && !head.mesh->clusters.empty()) {
            const bool fogged = !head.material->unlit;
            const Program* sunlit = head.shadowed && shadowFreeCells_
                                        ? this->program(head.material->pattern, false, false,
                                                        head.material->markings != 0)
                                        : nullptr;
            if (!sunlit) {
                drawClusters(*head.mesh, head.model, fogged, kAnyShade);
            } else {
                // The cells no shadow reaches go with the program without the
                // lookup; whichever is bound goes first, to switch only once.
                shadeCells(*head.mesh, head.model);
                const bool sunlitFirst = bound == sunlit;
                for (bool sun : {sunlitFirst, !sunlitFirst}) {
                    bind(sun ? sunlit : program);
                    drawClusters(*head.mesh, head.model, fogged, sun ? kSunlit : kShaded);
                }
            }
        } else {
            glDrawElementsInstanced(GL_TRIANGLES, head.mesh->indexCount, GL_UNSIGNED_INT, nullptr,
                                    static_cast<GLsizei>(end - first));
            ++stats_.drawCalls;
        }
        first = end;
    }
    glBindVertexArray(0);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
}

void SceneRenderer::drawTranslucent(const Lookups& scene, const Camera& camera,
                                    const Mat4& viewProj) {
    if (translucent_.empty())
        return;
    // Farthest first, so nearer glass blends over what lies behind it; equal
    // depths keep the material order, which keeps the picture steady.
    const Vec3 eye = camera.gameObject().position();
    const Vec3 forward = camera.gameObject().forward();
    for (Item& item : translucent_)
        item.depth = glm::dot(Vec3(item.model * Vec4(item.mesh->centre, 1.0f)) - eye, forward);
    std::stable_sort(translucent_.begin(), translucent_.end(),
                     [](const Item& a, const Item& b) { return a.depth > b.depth; });
    glEnable(GL_BLEND);
    // The picture stays opaque: a screenshot must not show through where glass is.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    glDepthMask(GL_FALSE);
    drawRuns(translucent_, scene, camera, viewProj);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void SceneRenderer::drawParticles(const Lookups& scene, const Camera& camera,
                                  const Mat4& viewProj) {
    if (bursts_.empty())
        return;
    const RenderSettings& s = scene.settings ? *scene.settings : defaults_;
    ParticleLook look;
    const GameObject& eye = camera.gameObject();
    look.cameraPos = eye.position();
    look.cameraForward = eye.forward();
    look.cameraRight = eye.right();
    look.cameraUp = eye.up();
    // Lit as the ground it rises from, so dust of the track's colour matches it.
    const Vec3 sun = scene.light ? scene.light->color * scene.light->intensity *
                                       std::max(0.0f, -scene.light->direction().y)
                                 : Vec3(0.0f);
    look.light = s.ambientColor * s.ambientIntensity + sun;
    look.fogMode = fogModeIndex(s);
    look.fogColor = s.fogColor;
    look.fogParams = {s.fogDensity, s.fogStartDistance, s.fogEndDistance};
    stats_.drawCalls += particles_.draw(bursts_, viewProj, look);
}

void SceneRenderer::setMaterial(const Program& program, const Material& m) {
    glUniform3fv(program.base, 1, &m.baseColor[0]);
    glUniform3fv(program.second, 1, &m.secondColor[0]);
    glUniform1f(program.patternScale, m.patternScale);
    const Vec4 marks{m.marked(1), m.marked(2), m.marked(3), m.marked(4)};
    glUniform4fv(program.marks, 1, &marks[0]);
    glUniform3fv(program.markColor, 1, &m.markColor[0]);
    glUniform1i(program.unlit, m.unlit ? 1 : 0);
    glUniform1f(program.alpha, std::clamp(m.alpha, 0.0f, 1.0f));
    glUniform1f(program.shininess, std::max(m.shininess, 0.0f));
}

void SceneRenderer::useProgram(const Program& p, const Lookups& scene, const Camera& camera,
                               const Mat4& viewProj) {
    const RenderSettings& s = scene.settings ? *scene.settings : defaults_;
    glUseProgram(p.id);
    glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, &viewProj[0][0]);
    Vec3 eye = camera.gameObject().position();
    Vec3 forward = camera.gameObject().forward();
    glUniform3fv(p.cameraPos, 1, &eye[0]);
    glUniform3fv(p.cameraForward, 1, &forward[0]);
    Vec3 lightDir = scene.light ? scene.light->direction() : -kUp;
    Vec3 lightColor = scene.light ? scene.light->color * scene.light->intensity : Vec3(0.0f);
    Vec3 ambient = s.ambientColor * s.ambientIntensity;
    glUniform3fv(p.lightDir, 1, &lightDir[0]);
    glUniform3fv(p.lightColor, 1, &lightColor[0]);
    glUniform3fv(p.ambient, 1, &ambient[0]);
    glUniform1i(p.fogMode, fogModeIndex(s));
    glUniform3fv(p.fogColor, 1, &s.fogColor[0]);
    glUniform3f(p.fogParams, s.fogDensity, s.fogStartDistance, s.fogEndDistance);
    if (p.shadowMap >= 0) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, shadowMap_.texture());
        glUniform1i(p.shadowMap, 0);
        glUniformMatrix4fv(p.shadowMatrix, 1, GL_FALSE, &shadowMatrix_[0][0]);
    }
}

void SceneRenderer::draw(const Engine& engine, int width, int height) {
    stats_ = Stats{};
    if (++frame_ % 600 == 0)
        purgeExpired();
    Lookups scene = gather(engine);
    if (!scene.camera) {
        glViewport(0, 0, width, height);
        glClearColor(0.08f, 0.08f, 0.1f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }
    const Camera& camera = *scene.camera;
    glViewport(0, 0, width, height);
    drawShadows(scene, camera);
    Mat4 viewProj =
        camera.projectionMatrix(static_cast<float>(width) / static_cast<float>(height)) *
        camera.viewMatrix();
    // The lists are made while the software rasteriser draws the shadow map.
    cull(viewProj, scene, camera);
    // Only surfaces within the shadow map's square pay for its lookup.
    for (Item& item : items_)
        item.shadowed = shadowsThisFrame_ && !item.material->unlit &&
                        visible(shadowSquare_, item.model, item.mesh->centre, item.mesh->radius);
    translucent_.clear();
    for (const Item& item : items_)
        if (item.material->translucent())
            translucent_.push_back(item);
    std::erase_if(items_, [](const Item& item) { return item.material->translucent(); });
    sortOpaque();
    waitForShadowMap();
    // Under a sky the clear takes the colour the sky has below the horizon,
    // so the sky need not be drawn where it would only repeat that colour.
    const bool sky = camera.clear == CameraClear::Sky && scene.settings;
    const Vec3 bg = sky ? belowHorizon(*scene.settings) : camera.backgroundColor;
    glClearColor(bg.r, bg.g, bg.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const int drawn = static_cast<int>(items_.size() + translucent_.size());
    if (!items_.empty())
        drawRuns(items_, scene, camera, viewProj);
    // After the opaque surfaces, so the sky shades only the pixels they left;
    // see-through ones blend over it.
    if (sky)
        drawSky(camera, *scene.settings, viewProj);
    drawTranslucent(scene, camera, viewProj);
    drawParticles(scene, camera, viewProj);
    stats_.drawn = drawn;
}

}  // namespace hr
