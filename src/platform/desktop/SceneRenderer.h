// Draws the 3D scene: every visible MeshRenderer from the main camera, lit
// by the first directional light (Lambert plus ambient) and shadowed from
// it, fogged by the scene's RenderSettings, over a sky gradient or the
// camera's colour; then the translucent surfaces and the particles.
//
// Design: each frame gathers the visible renderers into a reused list,
// culls them by bounding sphere against the view frustum and, where linear
// fog hides them wholly, its end, sorts them by pattern (one shader each),
// material and mesh, and draws each run of equal
// (material, mesh) as one instanced call with the world matrices streamed in
// a single buffer; a large mesh drawn once is culled cluster by cluster
// (MeshClusters.h), and inside the shadow map's square its cells that no
// caster's footprint (a capsule along the sun's rays) reaches skip the shadow
// lookup. The sky goes last, at the far plane, so only the pixels
// nothing else covers pay for it, and only the rows of its grid that reach
// above the horizon: below it the clear has the sky's colour already. Before all that, the opaque
// renderers inside the sun's square (ShadowMap.h) are drawn once more into the shadow map, and the
// colour pass's lists are made while the driver draws it.
// Translucent materials go after the opaque ones, farthest first, blended and without writing
// depth, and the particles last of all (ParticleRenderer.h). A skinned figure (SkinnedMesh.h) is
// one item per run of its pieces that share a material, bent by its bone matrices in the vertex
// shader; in the shadow pass its runs join into one call. A driver that cannot build the skinning
// shaders gets the figures bent on the CPU into a buffer of their own, drawn by the plain shaders.
// A mesh whose centre is at least its coarserFrom from the camera is drawn as
// its coarser stand-in, in both passes. Meshes are uploaded once and found again by address; the
// cache holds a weak reference so that a freed mesh whose address is reused is never mistaken for
// the new one. Nothing is allocated per frame once the lists have grown.
//
// Needs a current OpenGL 3.3 core context for its whole life.
#pragma once

#include "platform/desktop/Gl.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/desktop/MeshClusters.h"
#include "platform/desktop/ParticleRenderer.h"
#include "platform/desktop/ShadowMap.h"
#include "platform/engine/Math.h"
#include "platform/render/Material.h"
#include "platform/render/RenderSettings.h"

namespace hr {

class Engine;
class Camera;
class Light;
class ParticleBurst;
class SkinnedMeshRenderer;
struct Mesh;
struct SkinnedMesh;
struct Material;

class SceneRenderer {
public:
    struct Stats {
        int drawCalls = 0;
        int drawn = 0;   // renderers drawn
        int culled = 0;  // renderers outside the view
        int shadowCasters = 0;
        int skinned = 0;  // skinned figures drawn
        // Cells of ground inside the shadow map's square that no caster's
        // shadow can reach, drawn without the shadow lookup.
        int shadowFreeCells = 0;
    };

    SceneRenderer() = default;
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;
    ~SceneRenderer();

    bool init(std::string& error);
    // What init had to leave out on this driver (shadows, particles), one
    // line each, for the log; the picture is drawn without it.
    const std::vector<std::string>& notices() const { return notices_; }
    // Whether figures are skinned in the shaders (else on the CPU). Turning it
    // on takes effect only where init found the driver able.
    bool gpuSkinning() const { return gpuSkinning_; }
    void setGpuSkinning(bool on) { gpuSkinning_ = on && gpuSkinningWorks_; }
    // Whether cells of ground that no shadow reaches skip the lookup (on by
    // default); off, every cell in the map's square pays for it, which gives
    // the same picture to compare against.
    void setShadowFreeCells(bool on) { shadowFreeCells_ = on; }
    // Clears and draws into the bound framebuffer of width x height pixels.
    void draw(const Engine& engine, int width, int height);
    const Stats& stats() const { return stats_; }

private:
    struct GpuMesh {
        std::weak_ptr<const Mesh> source;
        std::weak_ptr<const SkinnedMesh> skinSource;  // for a skinned figure's mesh
        GLuint vao = 0, vbo = 0, ibo = 0, colorVbo = 0, bonesVbo = 0;
        GLsizei indexCount = 0;
        Vec3 centre{0.0f};
        float radius = 0.0f;
        // Half the sides of the bounds' box round centre, for the shadow's
        // footprint: a rail's sphere would cover all the ground nearby. Zero
        // for a figure, whose pose bends it out of its box: the sphere holds.
        Vec3 halfExtent{0.0f};
        std::vector<MeshCluster> clusters;  // empty for meshes small enough to draw whole
    };
    // Where a caster's shadow can fall, seen from the sun: its capsule
    // projected along the light, and how far toward the sun it begins.
    struct Footprint {
        Vec2 from, to;
        float reach, nearest;
    };
    struct Item {
        const Material* material;
        GpuMesh* mesh;
        bool mirrored;
        Mat4 model;
        float depth = 0.0f;     // along the view, for the translucent pass
        int skin = -1;          // into skinDraws_; -1: a plain mesh
        bool shadowed = false;  // within the shadow map's square this frame
        bool broad = false;     // as wide as a stretch of ground: see sortOpaque
    };
    // A run of a skinned figure's pieces: its index range and, skinned in
    // the shader, where its bone matrices start in palette_.
    struct SkinDraw {
        std::size_t palette = 0;
        GLsizei bones = 0;
        GLsizei firstIndex = 0, indexCount = 0;
        bool gpu = false;
        const void* figure = nullptr;  // runs of one figure join in the shadow pass
    };
    // A figure skinned on the CPU: its own buffers, refilled each frame.
    struct CpuSkin {
        std::weak_ptr<const SkinnedMesh> source;
        GpuMesh gpu;
        unsigned frame = 0;  // last filled
    };
    struct Lookups {
        Camera* camera = nullptr;
        const Light* light = nullptr;
        const RenderSettings* settings = nullptr;
    };

    // One program per pattern; see the note at the scene shader.
    struct Program {
        GLuint id = 0;
        bool failed = false;
        GLint viewProj, cameraPos, cameraForward, lightDir, lightColor, ambient, fogMode, fogColor,
            fogParams, base, second, patternScale, marks, markColor, unlit, alpha, shininess,
            shadowMatrix, shadowMap, bones;
    };

    // The pattern's program, with or without the shadow lookup, built on
    // first use; nullptr (and why) if it will not build.
    const Program* program(Pattern pattern, bool shadows, bool skinned = false, bool marked = false,
                           std::string* error = nullptr);
    Lookups gather(const Engine& engine);
    static const std::shared_ptr<const Mesh>& seenFrom(const std::shared_ptr<const Mesh>& mesh,
                                                       const Mat4& model, Vec3 eye);
    static void framePlanes(const Mat4& viewProj, Vec4 (&planes)[6]);
    void cull(const Mat4& viewProj, const Lookups& scene, const Camera& camera);
    static float fogHidesFrom(const Lookups& scene, const Camera& camera);
    // Wholly past the depth where this frame's fog hides every lit surface.
    bool lostInFog(const Mat4& model, Vec3 centre, float radius) const;
    static float worldRadius(const Mat4& model, float localRadius);
    static bool visible(const Vec4 (&planes)[6], const Mat4& model, Vec3 centre, float radius);
    bool visible(const Mat4& model, Vec3 centre, float radius) const {
        return visible(planes_, model, centre, radius);
    }
    void drawShadows(const Lookups& scene, const Camera& camera);
    void streamInstances(const std::vector<Item>& items);
    void bindInstances(const GpuMesh& mesh, std::size_t first);
    void drawTranslucent(const Lookups& scene, const Camera& camera, const Mat4& viewProj);
    void drawParticles(const Lookups& scene, const Camera& camera, const Mat4& viewProj);
    // fogged: the material takes fog, so clusters lost in it are left out.
    // shade: only the cells of this shade (see cellShades_), or all of them if kAnyShade.
    void drawClusters(const GpuMesh& mesh, const Mat4& model, bool fogged, int shade);
    // Fills cellShades_ for the mesh's clusters, from this frame's footprints_.
    void shadeCells(const GpuMesh& mesh, const Mat4& model);
    void footprints(const Vec3& lightDirection);
    Footprint footprint(const Item& caster) const;
    bool shadowReaches(Vec3 centre, float radius) const;
    void setMaterial(const Program& program, const Material& m);
    GpuMesh* upload(const std::shared_ptr<const Mesh>& mesh);
    GpuMesh* uploadSkin(const std::shared_ptr<const SkinnedMesh>& mesh);
    GpuMesh* skinOnCpu(const SkinnedMeshRenderer& figure, const Mat4* palette);
    void gatherSkins(const Engine& engine);
    void drawShadowCasters();
    void release(GpuMesh& m);
    void purgeExpired();
    void drawSky(const Camera& camera, const RenderSettings& settings, const Mat4& viewProj);
    // Whether any of the sky grid's row `row` (from the bottom) looks above the horizon.
    static bool skyRowShows(const Mat4& invViewProj, Vec3 eye, int row);
    // The opaque list in drawing order: the ground, then what stands on it
    // (the other way round on a graphics card; see the definition).
    void sortOpaque();
    // Until the shadow map is drawn, where the driver is the software
    // rasteriser: see softwareRasteriser_.
    void waitForShadowMap();
    void drawRuns(const std::vector<Item>& items, const Lookups& scene, const Camera& camera,
                  const Mat4& viewProj);
    void useProgram(const Program& p, const Lookups& scene, const Camera& camera,
                    const Mat4& viewProj);
    bool initSky(std::string& error);

    static constexpr int kPatterns = 6;
    // World units of bounding radius from which a mesh counts as ground-sized:
    // a stretch of the course is tens of units across, a tree a few.
    static constexpr float kBroad = 16.0f;
    // [pattern][without, with shadows][plain, skinned][without, with markings]
    Program programs_[kPatterns][2][2][2];
    bool gpuSkinningWorks_ = false;
    bool gpuSkinning_ = false;
    ShadowMap shadowMap_;
    bool shadows_ = false;  // the map works on this driver
    bool shadowsThisFrame_ = false;
    // The driver rasterises on the CPU (llvmpipe, softpipe), which changes
    // two things. It starts on the shadow map while the colour pass is set
    // up, but the colour pass's first lookup then makes it draw that pass so
    // far and wait, and the pass, cut in two, costs it more than waiting for
    // the map before the pass begins (at 1280 x 720 about half a millisecond
    // a frame, of 20). And it shades nothing until a flush, so the colour
    // pass begins with the ground and is flushed once the ground is set up
    // (see sortOpaque and drawRuns). A graphics card's driver overlaps all
    // this by itself, and a wait would only hold the game thread up.
    bool softwareRasteriser_ = false;
    GLsync shadowMapDone_ = nullptr;  // this frame's, when waited for
    static constexpr GLuint64 kShadowMapPatienceNs = 1'000'000'000;
    Mat4 shadowMatrix_{1.0f};
    ParticleRenderer particles_;
    bool particlesOn_ = false;
    std::vector<std::string> notices_;
    GLuint skyProgram_ = 0, skyVao_ = 0, skyVbo_ = 0, skyIbo_ = 0, instanceVbo_ = 0;
    GLsizeiptr instanceCapacity_ = 0;
    struct {
        GLint invViewProj, cameraPos, top, horizon, fogOn, fogColor, hazeHeight, cloudCover,
            cloudColor;
    } sky_{};
    std::unordered_map<const Mesh*, GpuMesh> meshes_;
    std::unordered_map<const SkinnedMesh*, GpuMesh> skinMeshes_;
    std::unordered_map<const SkinnedMeshRenderer*, CpuSkin> cpuSkins_;
    std::vector<SkinDraw> skinDraws_;
    std::vector<Mat4> palette_;  // this frame's bone matrices, figure after figure
    std::vector<Mat4> figurePalette_;
    std::vector<Vec3> skinnedPositions_, skinnedNormals_;
    std::vector<float> cpuVertices_;
    std::vector<Item> items_;
    std::vector<Item> casters_;          // this frame's shadow casters
    std::vector<Footprint> footprints_;  // the casters', in the light's frame
    glm::mat3 lightFrame_{1.0f};         // world to the light's frame: x, y across, z along
    static constexpr int kAnyShade = -1, kSunlit = 0, kShaded = 1;
    std::vector<int> cellShades_;  // per cluster of the mesh being drawn: kSunlit, kShaded
    bool shadowFreeCells_ = true;
    std::vector<Item> translucent_;  // split off items_ after culling
    std::vector<const ParticleBurst*> bursts_;
    Vec4 shadowSquare_[6];  // the shadow map's sides, pointing inward, and two planes that pass all
    Vec4 planes_[6];        // this frame's view frustum, pointing inward
    Vec3 eye_{0.0f}, forward_{0.0f, 0.0f, 1.0f};  // this frame's camera, world units
    float fogHidesFrom_ = 0.0f;                   // view depth past which fog hides all
    std::vector<float> instanceData_;
    RenderSettings defaults_;  // the look of a scene without RenderSettings
    unsigned frame_ = 0;
    Stats stats_;
};

}  // namespace hr
