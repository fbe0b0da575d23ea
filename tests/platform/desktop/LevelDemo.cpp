// A level-like scene for measuring the desktop backend with its own frame
// report: a hilly terrain, a few hundred fences, trees, hurdles and coins, a
// horse of a dozen parts galloping along with the camera behind it, fog, a
// sky and a heads-up display whose texts change every frame.
//
//   desktop_level_demo [--seconds S] [--size WxH] [--cell UNITS] [--screenshot FILE]
//                      [--offscreen N] [--no-ui]
//
// Run it in a window (or under xvfb-run); it prints the frame report. With
// --offscreen N it draws N frames through EGL instead and reports the time of
// each frame's tick and drawing (no window, no buffer swap). --cell sets the
// terrain's grid spacing (default 4 units; 2 quadruples its triangles).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/defaults/ServiceDefaults.h"
#include "platform/desktop/DesktopRunner.h"
#include "platform/desktop/FrameStats.h"
#include "platform/desktop/Offscreen.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/Ui.h"

namespace {

using namespace hr;

// Takes the terrain's own coordinates, which start at its corner. The terrain hangs at world x
// -100, so callers holding a world x add 100 first. The result stays within 3.7 units either side
// of zero.
float hill(float x, float z) {
    return 2.5f * std::sin(x * 0.05f) * std::cos(z * 0.03f) + 1.2f * std::sin(z * 0.11f);
}

// Places everything from the clock instead of adding up steps, so the ride follows the same path
// at whatever frame rate. The three pointers are borrowed and must be set before the first update,
// which uses them unchecked.
class Gallop : public Component {
    HR_COMPONENT(Gallop)
public:
    static void describe(TypeBuilder<Gallop>&) {}
    GameObject* camera = nullptr;
    Text* score = nullptr;
    Image* stamina = nullptr;
    float quitAfter = 10.0f;
    void update() override {
        const float t = static_cast<float>(time().time);
        GameObject& horse = gameObject();
        // Sideways the horse swings 6 units at most, inside the fences at 8. Ahead it makes 12
        // units a second from z = 20: after 10 s it is at 140, and it passes the last post, at z =
        // 642, after about 52 s.
        Vec3 p{6.0f * std::sin(t * 0.2f), 0.0f, 20.0f + t * 12.0f};
        p.y = hill(p.x + 100.0f, p.z) + 0.0f;
        horse.setPosition(p);
        // The yaw follows the cosine of the phase whose sine moves x, so it is largest where the
        // sideways speed is and zero at the ends of the swing.
        horse.setEulerAngles({0.0f, 20.0f * std::cos(t * 0.2f), 0.0f});
        // The camera is no child of the horse: it gets a world offset, so the horse's yaw does not
        // swing it round.
        camera->setPosition(p + Vec3(0.0f, 3.5f, -8.0f));
        camera->setEulerAngles({12.0f, 0.0f, 0.0f});
        score->text = "Score " + std::to_string(static_cast<int>(t * 37.0f));
        stamina->fillAmount = 0.5f + 0.5f * std::sin(t);
        // This ends a windowed run. The offscreen loop in main counts its frames and does not look
        // at the quit.
        if (t > quitAfter)
            engine().quit();
    }
};

// The position is local to the parent, or the world's when the parent is null. The renderer is
// returned so that callers can turn its object or hang more parts on it; they also keep the count
// of renderers themselves.
MeshRenderer& addRenderer(Engine& e, GameObject* parent, const MeshPtr& mesh,
                          const MaterialPtr& material, Vec3 position, Vec3 scale = Vec3(1.0f)) {
    GameObject& o = e.createObject("Part", parent);
    o.setLocalPosition(position);
    o.setLocalScale(scale);
    auto* r = o.addComponent<MeshRenderer>();
    r->mesh = mesh;
    r->material = material;
    return *r;
}

// Both anchors are the same point of the parent, so the rectangle keeps a fixed size, offMax minus
// offMin: the score's {20, -70} to {420, -20} is 400 by 50, hung from the top left corner.
GameObject& addUi(Engine& e, GameObject& parent, Vec2 anchor, Vec2 offMin, Vec2 offMax) {
    GameObject& o = e.createObject("Ui", &parent);
    auto* r = o.addComponent<UiRect>();
    r->anchorMin = r->anchorMax = anchor;
    r->offsetMin = offMin;
    r->offsetMax = offMax;
    return o;
}

// Returns the number of mesh renderers, added up by hand beside the calls that make them: 1
// terrain, 320 fence parts, 80 tree parts, 16 hurdles, 80 coins and 11 horse and rider parts, 508
// in all. New parts must be added to the count too.
int buildLevel(Engine& e, float seconds, float cell, bool ui) {
    int renderers = 0;
    auto* look = e.createObject("RenderSettings").addComponent<RenderSettings>();
    look->fog = true;
    look->fogColor = {0.75f, 0.82f, 0.9f};
    look->fogStartDistance = 40.0f;
    look->fogEndDistance = 160.0f;
    // With the horizon in the fog's colour, distant ground fades into the sky without an edge.
    look->skyHorizonColor = look->fogColor;
    GameObject& sun = e.createObject("Sun");
    sun.setEulerAngles({45.0f, -30.0f, 0.0f});
    sun.addComponent<Light>();

    Heightfield field;
    // A row has one more sample than cells: spacing 4 gives 51 by 201 samples round 50 by 200
    // cells. A spacing that does not divide the length cuts the ground short, so 3 gives 66 cells
    // and a width of 198.
    field.samplesX = static_cast<int>(200 / cell) + 1;
    field.samplesZ = static_cast<int>(800 / cell) + 1;
    field.cellSize = {cell, cell};
    // Heights go in one row along x at a time, so sample (x, z) sits at index z * samplesX + x.
    for (int z = 0; z < field.samplesZ; ++z)
        for (int x = 0; x < field.samplesX; ++x)
            field.heights.push_back(
                hill(static_cast<float>(x) * cell, static_cast<float>(z) * cell));
    auto grass = makeMaterial({0.35f, 0.6f, 0.25f}, Pattern::Noise, {0.25f, 0.45f, 0.2f}, 40.0f);
    addRenderer(e, nullptr, makeTerrain(field, 1.0f), grass, {-100.0f, 0.0f, 0.0f});
    ++renderers;

    // The repeated parts share these meshes and materials through their pointers, so a change to
    // one of them shows on all the parts that use it.
    auto post = makeBox({0.2f, 1.2f, 0.2f});
    auto rail = makeBox({0.1f, 0.1f, 4.0f});
    auto wood = makeMaterial({0.55f, 0.4f, 0.25f}, Pattern::Stripes, {0.45f, 0.3f, 0.18f}, 8.0f);
    auto trunk = makeCylinder(0.3f, 3.0f, 10);
    auto crown = makeSphere(1.6f, 12, 8);
    auto bark = makeMaterial({0.4f, 0.28f, 0.15f});
    auto leaves = makeMaterial({0.2f, 0.5f, 0.2f}, Pattern::Noise, {0.15f, 0.4f, 0.12f}, 3.0f);
    auto coinMesh = makeCylinder(0.4f, 0.08f, 16);
    auto gold = makeMaterial({1.0f, 0.8f, 0.2f});
    auto hurdleMesh = makeBox({3.0f, 0.9f, 0.2f});
    auto white = makeMaterial({0.95f, 0.95f, 0.95f}, Pattern::Stripes, {0.85f, 0.1f, 0.1f}, 3.0f);
    for (int i = 0; i < 80; ++i) {
        float z = 10.0f + static_cast<float>(i) * 8.0f;
        for (float side : {-8.0f, 8.0f}) {
            float y = hill(side + 100.0f, z);
            addRenderer(e, nullptr, post, wood, {side, y + 0.6f, z});
            // The rail is 4 long and centred 2 past its post, so it runs from the post halfway to
            // the next one. It stays level at the post's height, whatever the slope.
            addRenderer(e, nullptr, rail, wood, {side, y + 0.9f, z + 2.0f});
            renderers += 2;
        }
        if (i % 2 == 0) {
            // Trees alternate sides and step outwards or inwards by 4: i = 0 gives x = -18, i = 2
            // gives 26, i = 8 gives -10. Even there the crown, 1.6 in radius, stays clear of the
            // fence at -8.
            float x = (i % 4 == 0 ? -18.0f : 18.0f) + static_cast<float>(i % 3) * 4.0f;
            float y = hill(x + 100.0f, z);
            addRenderer(e, nullptr, trunk, bark, {x, y + 1.5f, z});
            addRenderer(e, nullptr, crown, leaves, {x, y + 4.0f, z});
            renderers += 2;
        }
        if (i % 5 == 0) {
            addRenderer(e, nullptr, hurdleMesh, white, {0.0f, hill(100.0f, z) + 0.45f, z + 4.0f});
            ++renderers;
        }
        GameObject& coin = e.createObject("Coin");
        // The sine takes z as radians, so coins 8 units apart scatter between -4 and 4 instead of
        // forming a line. Their height is that of the ground on the centre line.
        coin.setPosition({std::sin(z) * 4.0f, hill(100.0f, z) + 1.0f, z + 1.0f});
        coin.setEulerAngles({90.0f, 0.0f, 0.0f});
        auto* c = coin.addComponent<MeshRenderer>();
        c->mesh = coinMesh;
        c->material = gold;
        ++renderers;
    }

    // An empty parent standing on the ground: Gallop moves only this object, and the parts below
    // follow with offsets measured from it.
    GameObject& horse = e.createObject("PlayerHorse");
    auto coat = makeMaterial({0.5f, 0.3f, 0.15f}, Pattern::Spots, {0.95f, 0.9f, 0.85f}, 6.0f);
    auto mane = makeMaterial({0.15f, 0.1f, 0.08f});
    auto saddle = makeMaterial({0.6f, 0.1f, 0.1f}, Pattern::Checker, {0.9f, 0.8f, 0.2f}, 4.0f);
    auto capsule = makeCapsule(0.45f, 2.2f, 16, 5);
    auto limb = makeCapsule(0.12f, 1.1f, 10, 3);
    auto head = makeCapsule(0.22f, 0.8f, 12, 4);
    GameObject& body = addRenderer(e, &horse, capsule, coat, {0, 1.5f, 0}).gameObject();
    // A capsule stands upright as made, as the legs use it; the quarter turn lays the body along
    // z.
    body.setLocalEulerAngles({90.0f, 0.0f, 0.0f});
    for (Vec3 leg : {Vec3(0.3f, 0.6f, 0.7f), Vec3(-0.3f, 0.6f, 0.7f), Vec3(0.3f, 0.6f, -0.7f),
                     Vec3(-0.3f, 0.6f, -0.7f)})
        addRenderer(e, &horse, limb, coat, leg);
    GameObject& neck = addRenderer(e, &horse, head, coat, {0, 2.1f, 1.1f}).gameObject();
    neck.setLocalEulerAngles({35.0f, 0.0f, 0.0f});
    addRenderer(e, &horse, makeBox({0.08f, 0.4f, 0.7f}), mane, {0, 2.3f, 0.9f});
    addRenderer(e, &horse, makeBox({0.7f, 0.15f, 0.8f}), saddle, {0, 1.95f, -0.1f});
    addRenderer(e, &horse, makeCapsule(0.08f, 0.9f), mane, {0, 1.5f, -1.3f});
    GameObject& rider =
        addRenderer(e, &horse, makeCapsule(0.25f, 1.0f), saddle, {0, 2.6f, -0.1f}).gameObject();
    // The head hangs on the rider, not the horse, so its 0.7 counts from the rider's middle: 2.6 +
    // 0.7 = 3.3 above the horse's origin.
    addRenderer(e, &rider, makeSphere(0.18f), makeMaterial({0.9f, 0.75f, 0.6f}), {0, 0.7f, 0});
    renderers += 11;

    GameObject& cam = e.createObject("Main Camera");
    cam.setTag("MainCamera");
    // The fog is complete at 160 units, well before this plane could cut the ground off in view.
    cam.addComponent<Camera>()->farClipPlane = 400.0f;

    GameObject& canvas = e.createObject("Canvas");
    canvas.addComponent<Canvas>();
    // The interface is built even when it is switched off, because Gallop goes on writing to its
    // score and stamina bar.
    canvas.setActive(ui);
    auto* score = addUi(e, canvas, {0, 1}, {20, -70}, {420, -20}).addComponent<Text>();
    score->fontSize = 36.0f;
    score->align = Text::Align::Left;
    auto& coinsRow = addUi(e, canvas, {1, 1}, {-260, -70}, {-20, -20});
    coinsRow.addComponent<Image>()->color = {0, 0, 0, 0.35f};
    auto* coins = addUi(e, coinsRow, {0, 0}, {60, 0}, {240, 50}).addComponent<Text>();
    coins->text = "x 125";
    coins->fontSize = 30.0f;
    addUi(e, coinsRow, {0, 0}, {8, 5}, {48, 45}).addComponent<Image>()->sprite = "coin";
    auto& bar = addUi(e, canvas, {0.5f, 1}, {-200, -60}, {200, -30});
    bar.addComponent<Image>()->color = {0.2f, 0.2f, 0.2f, 0.6f};
    // The bar is 400 by 30 and the fill 392 by 22, which leaves a rim of 4 all round.
    auto* fill = addUi(e, bar, {0, 0}, {4, 4}, {396, 26}).addComponent<Image>();
    fill->color = {0.3f, 0.9f, 0.3f, 1};
    // These three arrays run in step: index i is one button's icon, anchor and corner. Index 2,
    // the pause button, is cut to 50 units below, and its icon with it.
    const char* sprites[] = {"arrow_left", "arrow_right", "pause", "arrow_up"};
    const Vec2 spots[] = {{0, 0}, {0, 0}, {1, 1}, {1, 0}};
    const Vec2 offsets[] = {{30, 30}, {180, 30}, {-300, -80}, {-170, 30}};
    for (int i = 0; i < 4; ++i) {
        auto& b = addUi(e, canvas, spots[i], offsets[i], offsets[i] + Vec2(120, 120));
        if (i == 2)
            b.getComponent<UiRect>()->offsetMax = offsets[i] + Vec2(50, 50);
        b.addComponent<Image>()->sprite = "circle";
        b.getComponent<Image>()->color = {1, 1, 1, 0.5f};
        b.addComponent<Button>();
        auto& icon = addUi(e, b, {0, 0}, {20, 20}, {100, 100});
        if (i == 2)
            icon.getComponent<UiRect>()->offsetMax = {40, 40};
        icon.addComponent<Image>()->sprite = sprites[i];
        icon.getComponent<Image>()->color = {0.1f, 0.1f, 0.1f, 1};
    }

    // Added last, when the camera, score and fill it points at exist.
    auto* gallop = horse.addComponent<Gallop>();
    gallop->camera = &cam;
    gallop->score = score;
    gallop->stamina = fill;
    gallop->quitAfter = seconds;
    return renderers;
}

}  // namespace

int main(int argc, char** argv) {
    const auto started = std::chrono::steady_clock::now();
    DesktopOptions options;
    options.title = "level demo";
    options.frameReport = true;
    options.vsync = false;
    options.startedAt = started;
    float seconds = 10.0f, cell = 4.0f;
    int offscreenFrames = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--seconds"))
            seconds = std::strtof(argv[i + 1], nullptr);
        // Text that does not parse leaves the size as it was; a lone "800" changes only the width.
        if (!std::strcmp(argv[i], "--size"))
            std::sscanf(argv[i + 1], "%dx%d", &options.width, &options.height);
        // The lower bound also catches text that is no number, which reads as 0 and would
        // otherwise be divided by in buildLevel.
        if (!std::strcmp(argv[i], "--cell"))
            cell = std::max(0.5f, std::strtof(argv[i + 1], nullptr));
        if (!std::strcmp(argv[i], "--offscreen"))
            offscreenFrames = std::atoi(argv[i + 1]);
        if (!std::strcmp(argv[i], "--screenshot")) {
            options.screenshotPath = argv[i + 1];
            options.screenshotAt = 2.0;
        }
    }
    Engine engine;
    ServiceDefaults defaults{engine};
    Input input;
    engine.services().input = &input;
    bool ui = true;
    for (int i = 1; i < argc; ++i)
        if (!std::strcmp(argv[i], "--no-ui"))
            ui = false;
    int renderers = buildLevel(engine, seconds, cell, ui);
    std::printf("level demo: %d mesh renderers\n", renderers);
    std::string error;
    if (offscreenFrames > 0) {
        auto context = OffscreenContext::create(options.width, options.height, error);
        if (!context) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        FrameStats stats;
        for (int i = 0; i < offscreenFrames; ++i) {
            auto t0 = std::chrono::steady_clock::now();
            // The step is fixed, so the ride does not depend on drawing speed: 600 frames are
            // always 10 s of it. Drawing happens inside the tick, so one measurement covers both.
            engine.tick(1.0 / 60.0, [&] { context->draw(engine, nullptr); });
            stats.record(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        }
        // A negative first-frame time leaves that figure out of the report.
        std::printf("offscreen %s\n", formatFrameReport(stats.summary(), -1.0).c_str());
        return 0;
    }
    int result = runDesktop(engine, input, options, error);
    if (!error.empty())
        std::fprintf(stderr, "%s\n", error.c_str());
    return result;
}
