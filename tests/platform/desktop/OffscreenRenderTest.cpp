// Pictures drawn without a display, checked by pixel facts rather than
// against a stored image: where the sky, boxes, fog and labels end up.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>

#include "platform/desktop/Offscreen.h"
#include "platform/desktop/OverlayModel.h"
#include "platform/desktop/Renderer.h"
#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleBurst.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/SkinnedMesh.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/ui/Ui.h"

namespace hr {
namespace {

constexpr int kW = 320, kH = 180;  // a quarter of the reference canvas

struct Rgb {
    int r, g, b;
};

bool reddish(Rgb c) {
    return c.r > 200 && c.g < 60 && c.b < 60;
}
bool greenish(Rgb c) {
    return c.g > 200 && c.r < 60 && c.b < 60;
}
bool yellowish(Rgb c) {
    return c.r > 200 && c.g > 200 && c.b < 90;
}
bool magentaish(Rgb c) {
    return c.r > 200 && c.b > 200 && c.g < 60;
}

// An 8 x 8 picture of four solid 4 x 4 quarters, top row first.
std::shared_ptr<const Picture> quarters(Rgb topLeft, Rgb topRight, Rgb bottomLeft,
                                        Rgb bottomRight) {
    auto picture = std::make_shared<Picture>();
    picture->width = picture->height = 8;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const Rgb c = y < 4 ? (x < 4 ? topLeft : topRight) : (x < 4 ? bottomLeft : bottomRight);
            for (int v : {c.r, c.g, c.b, 255})
                picture->rgba.push_back(static_cast<std::uint8_t>(v));
        }
    return picture;
}

// Pixels of the two pictures that differ by more than a rounding step.
int differing(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    int n = 0;
    for (std::size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4)
        for (std::size_t c = 0; c < 3; ++c)
            if (std::abs(int(a[i + c]) - int(b[i + c])) > 6) {
                ++n;
                break;
            }
    return n;
}

class Offscreen : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        if (!offscreenAvailable(reason_))
            return;
        context_ = OffscreenContext::create(kW, kH, createError_).release();
    }
    static void TearDownTestSuite() {
        delete context_;
        context_ = nullptr;
    }
    void SetUp() override {
        if (!reason_.empty())
            GTEST_SKIP() << "no offscreen OpenGL here: " << reason_;
        ASSERT_NE(context_, nullptr) << createError_;
        engine = std::make_unique<Engine>();
    }

    // The last picture stays in the build folder, to look at when a check fails.
    void TearDown() override {
        if (pixels.empty())
            return;
        std::string error, name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        writePng("offscreen_" + name + ".png", kW, kH, pixels, error);
    }

    RenderSettings& addCamera(Vec3 position, Vec3 euler = {0, 0, 0}) {
        GameObject& cam = engine->createObject("Main Camera");
        cam.setTag("MainCamera");
        cam.setPosition(position);
        cam.setEulerAngles(euler);
        cam.addComponent<Camera>()->fieldOfView = 60.0f;
        auto* settings = engine->createObject("Look").addComponent<RenderSettings>();
        settings->skyTopColor = {0.1f, 0.3f, 0.9f};
        settings->skyHorizonColor = {0.6f, 0.8f, 1.0f};
        settings->ambientColor = Vec3(0.4f);
        GameObject& sun = engine->createObject("Sun");
        sun.setEulerAngles({50, 30, 0});
        sun.addComponent<Light>();
        return *settings;
    }
    MeshRenderer& addBox(Vec3 position, Vec3 colour, bool unlit = true) {
        GameObject& box = engine->createObject("Box");
        box.setPosition(position);
        auto* r = box.addComponent<MeshRenderer>();
        r->mesh = makeBox(Vec3(1.0f));
        r->material = makeMaterial(colour);
        r->material->unlit = unlit;  // exact colours keep the pixel checks simple
        return *r;
    }
    GameObject& addCanvas() {
        GameObject& canvas = engine->createObject("Canvas");
        canvas.addComponent<Canvas>();
        return canvas;
    }
    // A UI object at a rectangle of reference pixels (x, y from the bottom, w, h).
    GameObject& addUi(GameObject& parent, Vec4 r) {
        GameObject& o = engine->createObject("Ui", &parent);
        auto* rect = o.addComponent<UiRect>();
        rect->anchorMin = rect->anchorMax = {0, 0};
        rect->offsetMin = {r.x, r.y};
        rect->offsetMax = {r.x + r.z, r.y + r.w};
        return o;
    }
    void render(const OverlayModel* overlays = nullptr) {
        context_->render(*engine, overlays, pixels);
        ASSERT_EQ(pixels.size(), static_cast<std::size_t>(kW * kH * 4));
    }
    // x from the left, y from the top, in picture pixels.
    Rgb at(int x, int y) const {
        const std::uint8_t* p =
            &pixels[(static_cast<std::size_t>(y) * kW + static_cast<std::size_t>(x)) * 4];
        return {p[0], p[1], p[2]};
    }
    // Reference-canvas rectangle (y up) to picture pixels: how many pass the test.
    template <class F>
    int countIn(Vec4 ref, F test) const {
        int n = 0;
        const float k = static_cast<float>(kW) / 1280.0f;
        int x0 = static_cast<int>(ref.x * k), x1 = static_cast<int>((ref.x + ref.z) * k);
        int y0 = kH - static_cast<int>((ref.y + ref.w) * k), y1 = kH - static_cast<int>(ref.y * k);
        for (int y = std::max(y0, 0); y < std::min(y1, kH); ++y)
            for (int x = std::max(x0, 0); x < std::min(x1, kW); ++x) n += test(at(x, y)) ? 1 : 0;
        return n;
    }

    std::unique_ptr<Engine> engine;
    std::vector<std::uint8_t> pixels;
    static OffscreenContext* context_;
    static std::string reason_, createError_;
};

OffscreenContext* Offscreen::context_ = nullptr;
std::string Offscreen::reason_;
std::string Offscreen::createError_;

TEST_F(Offscreen, SkyOnTopAndTheRedBoxInTheMiddle) {
    addCamera({0, 0, -5});
    addBox({0, 0, 0}, {1, 0, 0});
    render();
    EXPECT_TRUE(reddish(at(kW / 2, kH / 2)));
    // One unit at five units' distance covers a band in the middle, not the picture.
    EXPECT_FALSE(reddish(at(kW / 2, 8)));
    EXPECT_FALSE(reddish(at(20, kH / 2)));
    // The top row is the zenith's deep blue, the horizon lighter.
    Rgb top = at(kW / 2, 0), horizon = at(10, kH / 2);
    EXPECT_GT(top.b, 180);
    EXPECT_LT(top.r, 90);
    EXPECT_GT(horizon.r, top.r + 40);
}

// Only the part of the sky above the horizon is drawn; below it the clear
// stands in. Whatever the camera's pitch and roll, every pixel must still
// carry the gradient for its own view ray, worked out here from the camera.
TEST_F(Offscreen, TheSkyShowsItsGradientForEveryViewRayAtAnyPitchAndRoll) {
    struct Look {
        float pitch, roll;
    };
    for (const Look look : {Look{0, 0}, Look{25, 0}, Look{-30, 0}, Look{20, 40}, Look{10, 90},
                            Look{-15, 160}, Look{70, 0}}) {
        SCOPED_TRACE(::testing::Message() << "pitch " << look.pitch << ", roll " << look.roll);
        engine = std::make_unique<Engine>();
        RenderSettings& sky = addCamera({0, 2, 0}, {look.pitch, 30, look.roll});
        sky.skyHorizonColor = {1.0f, 0.0f, 0.0f};
        sky.skyTopColor = {0.0f, 0.0f, 1.0f};
        render();
        const Camera& camera = *engine->findObjectsOfType<Camera>().front();
        const Mat4 toWorld = glm::inverse(camera.projectionMatrix(static_cast<float>(kW) / kH) *
                                          camera.viewMatrix());
        const Vec3 eye = camera.gameObject().position();
        int wrong = 0, above = 0;
        for (int y = 0; y < kH; y += 3)
            for (int x = 0; x < kW; x += 3) {
                const Vec4 far = toWorld * Vec4(2.0f * (x + 0.5f) / kW - 1.0f,
                                                1.0f - 2.0f * (y + 0.5f) / kH, 1.0f, 1.0f);
                const float up = glm::normalize(Vec3(far) / far.w - eye).y;
                const float t = glm::smoothstep(0.0f, 0.6f, up);
                const Rgb c = at(x, y);
                above += up > 0.05f ? 1 : 0;
                if (std::abs(c.r - 255.0f * (1.0f - t)) > 12.0f ||
                    std::abs(c.b - 255.0f * t) > 12.0f)
                    ++wrong;
            }
        EXPECT_EQ(wrong, 0);
        if (look.pitch < 60) {
            EXPECT_GT(above, 0);  // the case looks at some sky, not only the clear
        }
    }
}

// A paused ride's frames: the scene is drawn once into a picture and reused,
// and a frame whose interface has not changed is not drawn at all.
TEST_F(Offscreen, AStillSceneIsDrawnOnceAndAnUnchangedFrameNotAtAll) {
    addCamera({0, 0, -5});
    addBox({0, 0, 0}, {1, 0, 0});
    GameObject& label = addUi(addCanvas(), {40, 600, 400, 80});
    Text* text = label.addComponent<Text>();
    text->text = "Paused";
    text->fontSize = 60.0f;
    EXPECT_TRUE(context_->draw(*engine, nullptr, true));
    EXPECT_FALSE(context_->draw(*engine, nullptr, true)) << "nothing changed";
    // The kept picture ages on the engine's real clock, however long a draw takes.
    engine->tick(0.3);
    EXPECT_FALSE(context_->draw(*engine, nullptr, true)) << "the picture is 0.3 s old";
    engine->tick(0.3);
    EXPECT_TRUE(context_->draw(*engine, nullptr, true)) << "the picture is renewed after 0.5 s";
    text->text = "Paused!";
    EXPECT_TRUE(context_->draw(*engine, nullptr, true)) << "the text changed";
    // The reused scene picture is the scene: the red box, under the interface.
    context_->render(*engine, nullptr, pixels);
    EXPECT_TRUE(reddish(at(kW / 2, kH / 2)));
    EXPECT_TRUE(context_->draw(*engine, nullptr, false)) << "a moving scene is always drawn";
    EXPECT_TRUE(context_->draw(*engine, nullptr, true)) << "nothing still is on screen yet";
}

TEST_F(Offscreen, ANewSceneFadesInFromBlack) {
    engine->registerScene(0, "Box", [this](Engine&) {
        addCamera({0, 0, -5});
        addBox({0, 0, 0}, {1, 0, 0});
    });
    ASSERT_TRUE(engine->loadSceneNow(0));
    struct Step {
        double after;  // real seconds since the load
        bool red;
    };
    double elapsed = 0.0;
    for (const Step& step : {Step{0.0, false}, Step{0.4, true}}) {
        engine->tick(step.after - elapsed);
        elapsed = step.after;
        render();
        const Rgb c = at(kW / 2, kH / 2);
        EXPECT_EQ(reddish(c), step.red)
            << step.after << " s in: " << c.r << "," << c.g << "," << c.b;
        if (!step.red) {
            EXPECT_LT(c.r, 40) << "the first frame of a scene is black";
        }
    }
}

TEST_F(Offscreen, PlusXIsOnTheRightOfACameraLookingAlongZ) {
    struct Case {
        Vec3 cameraPosition, cameraEuler;
        bool greenOnTheRight;
    };
    const Case cases[] = {{{0, 0, -6}, {0, 0, 0}, true}, {{0, 0, 6}, {0, 180, 0}, false}};
    for (const Case& c : cases) {
        engine = std::make_unique<Engine>();
        addCamera(c.cameraPosition, c.cameraEuler);
        addBox({2, 0, 0}, {0, 1, 0});
        addBox({-2, 0, 0}, {1, 0, 0});
        render();
        // Where the camera math says the green box is, the picture has it.
        Camera* camera = findMainCamera(*engine);
        Vec3 green = camera->worldToScreenPoint({2, 0, 0}, {kW, kH});
        Vec3 red = camera->worldToScreenPoint({-2, 0, 0}, {kW, kH});
        EXPECT_EQ(green.x > kW / 2, c.greenOnTheRight);
        EXPECT_TRUE(greenish(at(static_cast<int>(green.x), kH - 1 - static_cast<int>(green.y))));
        EXPECT_TRUE(reddish(at(static_cast<int>(red.x), kH - 1 - static_cast<int>(red.y))));
    }
}

TEST_F(Offscreen, LinearFogSwallowsWhatLiesBeyondItsEnd) {
    for (bool fog : {false, true}) {
        engine = std::make_unique<Engine>();
        RenderSettings& s = addCamera({0, 0, -60});
        s.fog = fog;
        s.fogMode = FogMode::Linear;
        s.fogStartDistance = 10.0f;
        s.fogEndDistance = 40.0f;
        s.fogColor = {0.5f, 0.5f, 0.5f};
        addBox({0, 0, 0}, {0, 1, 0}, false).gameObject().setLocalScale(Vec3(20.0f));
        render();
        Rgb c = at(kW / 2, kH / 2);
        if (fog) {
            EXPECT_NEAR(c.r, 128, 3);
            EXPECT_NEAR(c.g, 128, 3);
        } else {
            EXPECT_GT(c.g, 80);
            EXPECT_LT(c.r, 20);
        }
    }
}

// What lies wholly past the linear fog's end is not drawn, and the picture
// does not show the difference; what the fog cannot hide still is drawn.
TEST_F(Offscreen, WhatTheFogHidesWhollyIsNotDrawn) {
    struct Case {
        const char* what;
        FogMode mode;
        bool unlit;
        float nearFace;  // distance from the camera to the box's near face (its sphere: 7 less)
        bool drawn;
    };
    const Case cases[] = {
        {"past the end", FogMode::Linear, false, 48.0f, false},
        {"its bounds reach back into the fog", FogMode::Linear, false, 45.0f, true},
        {"unlit, so never fogged", FogMode::Linear, true, 48.0f, true},
        {"exponential fog hides nothing wholly", FogMode::Exponential, false, 48.0f, true},
    };
    for (const Case& c : cases) {
        engine = std::make_unique<Engine>();
        RenderSettings& s = addCamera({0, 0, 0});
        s.fog = true;
        s.fogMode = c.mode;
        s.fogStartDistance = 10.0f;
        s.fogEndDistance = 40.0f;
        s.fogDensity = 0.01f;
        s.fogColor = {0.5f, 0.5f, 0.5f};
        // A box of 20 units whose near face is c.nearFace units ahead, plus one close by.
        addBox({0, 0, c.nearFace + 10.0f}, {0, 1, 0}, c.unlit)
            .gameObject()
            .setLocalScale(Vec3(20.0f));
        addBox({0, -3, 8}, {1, 0, 0});
        render();
        EXPECT_EQ(context_->renderer().sceneStats().drawn, c.drawn ? 2 : 1) << c.what;
        // Where the box would be, the sky below the horizon has the fog's colour.
        if (!c.drawn) {
            EXPECT_NEAR(at(kW / 2, kH / 2 + 10).g, 128, 3) << c.what;
        }
    }
}

TEST_F(Offscreen, ALargeGroundDrawnInPiecesStillCoversTheViewBelowTheHorizon) {
    addCamera({0, 2, 0}, {10, 0, 0});
    // Big enough to be cut into clusters, most of them behind or beside the camera.
    auto* ground = engine->createObject("Ground").addComponent<MeshRenderer>();
    ground->mesh = makePlane({400, 400}, 80);
    ground->material = makeMaterial({0, 1, 0});
    ground->material->unlit = true;
    render();
    for (int x : {2, kW / 2, kW - 3}) {
        EXPECT_TRUE(greenish(at(x, kH - 2))) << x;
        EXPECT_TRUE(greenish(at(x, kH * 3 / 4))) << x;
    }
    EXPECT_FALSE(greenish(at(kW / 2, 2)));  // the sky above
}

// Every pattern and every sprite shape has its own shader, built on first
// use; each must build and draw.
TEST_F(Offscreen, EveryPatternAndSpriteShapeDraws) {
    addCamera({0, 0, -8});
    const Pattern patterns[] = {Pattern::Solid,   Pattern::Stripes, Pattern::Spots,
                                Pattern::Checker, Pattern::Noise,   Pattern::Hoofprints};
    std::vector<Vec3> centres;
    for (int i = 0; i < 6; ++i) {
        Vec3 at{-5.0f + 2.0f * static_cast<float>(i), 1.5f, 0.0f};
        MeshRenderer& box = addBox(at, {1, 0, 0});
        box.material->pattern = patterns[i];
        box.material->secondColor = {1, 0, 0};  // both colours red: any pattern shows red
        centres.push_back(at);
    }
    GameObject& canvas = addCanvas();
    const char* sprites[] = {"",           "rounded", "circle",     "coin",        "star",
                             "check",      "cross",   "arrow_left", "arrow_right", "arrow_up",
                             "arrow_down", "pause",   "play",       "some_picture"};
    std::vector<Vec4> cells;
    for (int i = 0; i < 14; ++i) {
        Vec4 cell{20.0f + 88.0f * static_cast<float>(i), 40.0f, 80.0f, 80.0f};
        auto* image = addUi(canvas, cell).addComponent<Image>();
        image->sprite = sprites[i];
        image->color = {0, 1, 0, 1};
        cells.push_back(cell);
    }
    render();
    Camera* camera = findMainCamera(*engine);
    for (std::size_t i = 0; i < centres.size(); ++i) {
        Vec3 p = camera->worldToScreenPoint(centres[i], {kW, kH});
        EXPECT_TRUE(reddish(at(static_cast<int>(p.x), kH - 1 - static_cast<int>(p.y))))
            << "pattern " << i;
    }
    for (std::size_t i = 0; i < cells.size(); ++i)
        EXPECT_GT(countIn(cells[i], greenish), 20) << "sprite \"" << sprites[i] << "\"";
}

// The track's prints read as hoofprints, not pocks: a dark rim round a hollow
// only half as dark, scattered over bare ground. The same count on round
// spots finds them dark right through.
TEST_F(Offscreen, HoofprintsAreDarkRimsRoundAShallowerHollow) {
    addCamera({0, 0, -6});
    MeshRenderer& ground = addBox({0, 0, 0}, {1, 1, 1});
    ground.mesh = makeBox({6.0f, 6.0f, 0.1f});
    ground.material->secondColor = {0, 0, 0};
    ground.material->patternScale = 2.5f;  // cells of 60 pixels, prints of 16
    struct Count {
        int dark = 0, hollow = 0, bare = 0, all = 0;
    };
    auto count = [&](Pattern pattern) {
        ground.material->pattern = pattern;
        render();
        Count c;
        for (int y = 14; y < kH - 14; ++y)  // the face, just inside its edges
            for (int x = 84; x < kW - 84; ++x) {
                const int luma = (at(x, y).r * 299 + at(x, y).g * 587 + at(x, y).b * 114) / 1000;
                c.dark += luma < 60;
                c.hollow += luma > 100 && luma < 160;
                c.bare += luma > 230;
                ++c.all;
            }
        return c;
    };
    const Count spots = count(Pattern::Spots);
    const Count prints = count(Pattern::Hoofprints);
    EXPECT_GT(prints.dark, prints.all / 200) << "some prints";
    EXPECT_LT(prints.dark, prints.all / 8) << "scattered, not a blanket";
    EXPECT_GT(prints.bare, prints.all * 3 / 4);
    EXPECT_GT(prints.hollow, prints.dark / 2) << "a hollow inside each rim";
    EXPECT_LT(spots.hollow, spots.dark / 4) << "the check tells a pock from a print";
}

// The field's blotches run on smoothly across their lattice lines however far
// the ground lies from the origin, as the course's far end does: a step from
// one pixel to the next there is a seam.
TEST_F(Offscreen, NoiseBlotchesHaveNoSeamsFarFromTheOrigin) {
    addCamera({0, 5, 0}, {90, 0, 0});
    auto plane = std::make_shared<Mesh>(*makePlane({8.0f, 8.0f}, 1));
    for (Vec2& uv : plane->uvs) uv = Vec2{700.0f, 900.0f} + uv * 1.3f;  // cells of ~60 pixels
    MeshRenderer& ground = addBox({0, 0, 0}, {1, 1, 1});
    ground.mesh = plane;
    ground.material->pattern = Pattern::Noise;
    ground.material->secondColor = {0, 0, 0};
    render();
    auto luma = [&](int x, int y) {
        const Rgb c = at(x, y);
        return (c.r * 299 + c.g * 587 + c.b * 114) / 1000;
    };
    int steepest = 0, lo = 255, hi = 0;
    for (int y = 4; y + 5 < kH; ++y)  // the plane, just inside its sides
        for (int x = 50; x + 50 < kW; ++x) {
            const int here = luma(x, y);
            lo = std::min(lo, here);
            hi = std::max(hi, here);
            steepest = std::max(
                {steepest, std::abs(luma(x + 1, y) - here), std::abs(luma(x, y + 1) - here)});
        }
    EXPECT_GT(hi - lo, 120) << "blotches dark and light";
    EXPECT_LT(steepest, 40) << "a seam between neighbouring pixels";
}

// A coat's socks: the band of the mesh shows the marking colour on a
// material that has that marking, whatever its pattern, and nowhere else.
TEST_F(Offscreen, AMarkingBandShowsItsColourOnlyWhereTheMaterialHasIt) {
    addCamera({0, 0, -8});
    const MeshPtr banded =
        withMarkingBand(*makePlane({1.0f, 1.0f}, 8), 2, [](Vec2 uv) { return uv.y >= 0.5f; });
    struct Case {
        Pattern pattern;
        unsigned markings;
        bool yellowTop;
    };
    const Case cases[] = {{Pattern::Solid, 0b10, true},
                          {Pattern::Stripes, 0b10, true},
                          {Pattern::Solid, 0b01, false},
                          {Pattern::Noise, 0, false}};
    std::vector<Vec3> centres;
    for (int i = 0; i < 4; ++i) {
        const Vec3 at{-3.0f + 2.0f * static_cast<float>(i), 0.0f, 0.0f};
        MeshRenderer& box = addBox(at, {1, 0, 0});
        box.mesh = banded;
        box.gameObject().setEulerAngles({-90.0f, 0.0f, 0.0f});  // facing the camera, v up
        box.material->pattern = cases[i].pattern;
        box.material->secondColor = {1, 0, 0};
        box.material->markings = cases[i].markings;
        box.material->markColor = {1, 1, 0};
        centres.push_back(at);
    }
    render();
    Camera* camera = findMainCamera(*engine);
    for (std::size_t i = 0; i < centres.size(); ++i) {
        SCOPED_TRACE("box " + std::to_string(i));
        // The upper half is the band.
        for (float dy : {0.3f, -0.3f}) {
            Vec3 p = camera->worldToScreenPoint(centres[i] + Vec3(0, dy, 0), {kW, kH});
            const Rgb c = at(static_cast<int>(p.x), kH - 1 - static_cast<int>(p.y));
            const bool top = dy > 0;
            if (top && cases[i].yellowTop)
                EXPECT_TRUE(yellowish(c)) << "the band is not painted";
            else
                EXPECT_TRUE(reddish(c))
                    << (top ? "an unmarked band" : "below the band") << " is not the coat";
        }
    }
    // Nor does the edge of band 2 pass through band 1 on its way.
    const Vec3 lo = camera->worldToScreenPoint(centres[2] - Vec3(0.5f), {kW, kH});
    const Vec3 hi = camera->worldToScreenPoint(centres[2] + Vec3(0.5f), {kW, kH});
    int painted = 0;
    for (int y = kH - 1 - static_cast<int>(hi.y); y < kH - 1 - static_cast<int>(lo.y); ++y)
        for (int x = static_cast<int>(lo.x); x < static_cast<int>(hi.x); ++x)
            painted += yellowish(at(x, y)) ? 1 : 0;
    EXPECT_EQ(painted, 0) << "band 1's colour shows on a mesh marked in band 2";
}

TEST_F(Offscreen, LabelAndFillBarLandWhereTheirRectanglesAre) {
    addCamera({0, 0, -5});
    GameObject& canvas = addCanvas();
    const Vec4 labelRect{40, 40, 480, 120};
    auto* label = addUi(canvas, labelRect).addComponent<Text>();
    label->text = "HELLO";
    label->fontSize = 80.0f;
    label->color = {1, 1, 0, 1};
    label->align = Text::Align::Left;
    const Vec4 barRect{700, 500, 400, 100};
    auto* bar = addUi(canvas, barRect).addComponent<Image>();
    bar->color = {1, 0, 0, 1};
    bar->fillAmount = 0.5f;
    render();

    const int inside = countIn(labelRect, yellowish);
    EXPECT_GT(inside, 150);  // five letters of 20 pixels
    const Vec4 aboveLabel{labelRect.x, labelRect.y + labelRect.w, labelRect.z, 100};
    EXPECT_EQ(countIn(aboveLabel, yellowish), 0);
    // Left-aligned: the first letter starts at the rectangle's left edge, not mid-way.
    const Vec4 leftQuarter{labelRect.x, labelRect.y, labelRect.z / 4, labelRect.w};
    EXPECT_GT(countIn(leftQuarter, yellowish), inside / 8);

    const Vec4 filled{barRect.x + 8, barRect.y + 8, barRect.z / 2 - 16, barRect.w - 16};
    const Vec4 empty{barRect.x + barRect.z / 2 + 8, barRect.y + 8, barRect.z / 2 - 16,
                     barRect.w - 16};
    EXPECT_EQ(countIn(filled, [](Rgb c) { return !reddish(c); }), 0);
    EXPECT_EQ(countIn(empty, reddish), 0);
}

TEST_F(Offscreen, ARunTimePictureFillsItsImageTheRightWayUp) {
    addCamera({0, 0, -5});
    GameObject& canvas = addCanvas();
    const Rgb red{255, 0, 0}, green{0, 255, 0}, yellow{255, 255, 0}, magenta{255, 0, 255};
    const Vec4 fullRect{100, 100, 320, 320}, halfRect{700, 100, 320, 320};
    auto* full = addUi(canvas, fullRect).addComponent<Image>();
    full->picture = quarters(red, green, yellow, magenta);
    auto* half = addUi(canvas, halfRect).addComponent<Image>();
    half->picture = full->picture;
    half->fillAmount = 0.5f;
    render();

    // Each quarter's middle, clear of where the filtering blends neighbours.
    auto quarter = [](Vec4 r, bool right, bool top) {
        const float m = 32.0f, side = r.z / 2;
        return Vec4(r.x + (right ? side : 0) + m, r.y + (top ? side : 0) + m, side - 2 * m,
                    side - 2 * m);
    };
    auto none = [this](Vec4 r, bool (*test)(Rgb)) {
        return countIn(r, [test](Rgb c) { return !test(c); });
    };
    EXPECT_EQ(none(quarter(fullRect, false, true), reddish), 0);
    EXPECT_EQ(none(quarter(fullRect, true, true), greenish), 0);
    EXPECT_EQ(none(quarter(fullRect, false, false), yellowish), 0);
    EXPECT_EQ(none(quarter(fullRect, true, false), magentaish), 0);
    // Half filled: the left half of the picture, nothing of its right.
    EXPECT_EQ(none(quarter(halfRect, false, true), reddish), 0);
    EXPECT_EQ(none(quarter(halfRect, false, false), yellowish), 0);
    const Vec4 rightHalf{halfRect.x + halfRect.z / 2 + 8, halfRect.y, halfRect.z / 2, halfRect.w};
    EXPECT_EQ(countIn(rightHalf, greenish) + countIn(rightHalf, magentaish), 0);

    // New pixels are a new picture; the image shows them (tinted), not the old texture.
    const Rgb white{255, 255, 255};
    full->picture = quarters(white, white, white, white);
    full->color = {0, 1, 0, 1};
    half->picture.reset();
    half->color = {1, 0, 1, 1};  // back to its sprite, a flat panel
    render();
    EXPECT_EQ(none(quarter(fullRect, false, true), greenish), 0);
    EXPECT_EQ(none(quarter(halfRect, false, true), magentaish), 0);
}

// Quads of one shape go in one draw call where nothing drawn between them
// lies over them; whatever lies on top of another shape still does.
TEST_F(Offscreen, InterfaceQuadsShareDrawCallsWithoutChangingWhatLiesOnTop) {
    struct Case {
        const char* name;
        Vec4 last;  // a red panel drawn after the green disc on the first red panel
        int drawCalls;
    };
    const Vec4 first{100, 100, 400, 400}, disc{300, 200, 200, 200};
    const Case cases[] = {{"apart", {800, 100, 300, 300}, 2},
                          {"on the disc", {400, 250, 300, 100}, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine = std::make_unique<Engine>();
        addCamera({0, 0, -5});
        GameObject& canvas = addCanvas();
        for (auto [rect, sprite, colour] : {std::tuple{first, "", Color{1, 0, 0, 1}},
                                            std::tuple{disc, "circle", Color{0, 1, 0, 1}},
                                            std::tuple{c.last, "", Color{1, 0, 0, 1}}}) {
            auto* image = addUi(canvas, rect).addComponent<Image>();
            image->sprite = sprite;
            image->color = colour;
        }
        render();
        EXPECT_EQ(context_->renderer().uiDrawCalls(), c.drawCalls);
        // Where the disc covers the first panel, the disc; the last panel over both.
        EXPECT_GT(countIn({340, 280, 30, 30}, greenish), 0);
        EXPECT_GT(countIn({c.last.x + 20, c.last.y + 20, 40, 40}, reddish), 0);
        EXPECT_EQ(countIn({c.last.x + 20, c.last.y + 20, 40, 40}, greenish), 0);
    }
}

TEST_F(Offscreen, ShareOverlayDimsTheGameAndShowsItsPanel) {
    addCamera({0, 0, -5});
    addBox({0, 0, 0}, {1, 0, 0});
    OverlayModel model;
    Overlay share;
    share.kind = OverlayKind::Share;
    share.title = "Share via";
    share.subject = "Horse ride";
    share.text = "https://example.com/game";
    model.overlays.push_back(share);
    render(&model);
    OverlayGeometry g = overlayGeometry(share);
    auto light = [](Rgb c) {
        return c.r > 230 && c.g > 230 && c.b > 230;
    };
    const Vec4 panelMiddle{g.panel.x + 200, g.panel.y + 200, 100, 40};
    EXPECT_GT(countIn(panelMiddle, light), 0);
    // The sky beside the panel is dimmed.
    EXPECT_LT(at(4, 4).b, 120);
}

// Ground seen from above with the sun straight overhead: a box floating over
// it darkens the ground under it, unless its material casts no shadow.
TEST_F(Offscreen, TheSunCastsAShadowUnderAnOpaqueCasterOnly) {
    for (bool casts : {true, false}) {
        SCOPED_TRACE(casts ? "casting" : "not casting");
        engine = std::make_unique<Engine>();
        addCamera({0, 12, 0}, {90, 0, 0});
        engine->findAny("Sun")->setEulerAngles({90, 0, 0});
        GameObject& ground = engine->createObject("Ground");
        auto* floor = ground.addComponent<MeshRenderer>();
        floor->mesh = makePlane({40, 40});
        floor->material = makeMaterial({0.6f, 0.6f, 0.6f});
        floor->material->castsShadows = false;
        MeshRenderer& box = addBox({4, 4, 0}, {0, 0, 1}, false);  // x 3 … 5, y 3 … 5
        box.gameObject().setLocalScale(Vec3(2.0f));
        box.material->castsShadows = casts;
        render();
        Camera* camera = findMainCamera(*engine);
        auto pixel = [&](Vec3 world) {
            Vec3 p = camera->worldToScreenPoint(world, {kW, kH});
            return at(static_cast<int>(p.x), kH - 1 - static_cast<int>(p.y));
        };
        // The sun is overhead, so the shadow is the box's footprint; its edge
        // nearer the camera is seen past the box.
        const Rgb open = pixel({-6, 0, 0});
        const Rgb under = pixel({3.4f, 0.0f, 0.0f});
        EXPECT_GT(open.g, 100) << "the open ground is lit";
        if (casts)
            EXPECT_LT(under.g, open.g * 0.8) << "no shadow at the box's footprint";
        else
            EXPECT_NEAR(under.g, open.g, 6) << "a shadow from a material that casts none";
    }
}

// Ground cut into cells draws the cells no shadow can reach without the
// lookup. The picture must be the one every cell's lookup gives: the shadows
// of a box and of a rail as long as the ground (whose bounding sphere would
// cover every cell) still fall, under a slanting sun.
TEST_F(Offscreen, GroundNoShadowReachesSkipsTheLookupWithTheSamePicture) {
    addCamera({0, 30, 0}, {90, 0, 0});
    engine->findAny("Sun")->setEulerAngles({60, 30, 0});
    auto* floor = engine->createObject("Ground").addComponent<MeshRenderer>();
    floor->mesh = makePlane({60, 60}, 12);
    floor->material = makeMaterial({0.6f, 0.6f, 0.6f});
    MeshRenderer& box = addBox({6, 6, 4}, {1, 0, 0}, false);
    box.gameObject().setLocalScale(Vec3(2.0f));
    MeshRenderer& rail = addBox({-8, 3, 0}, {1, 0, 0}, false);
    rail.gameObject().setLocalScale({0.3f, 0.3f, 60.0f});

    context_->renderer().setShadowFreeCells(false);
    render();
    const std::vector<std::uint8_t> everyLookup = pixels;
    EXPECT_EQ(context_->renderer().sceneStats().shadowFreeCells, 0);
    context_->renderer().setShadowFreeCells(true);
    render();
    EXPECT_GT(context_->renderer().sceneStats().shadowFreeCells, 10);
    EXPECT_EQ(differing(everyLookup, pixels), 0);

    Camera* camera = findMainCamera(*engine);
    const Vec3 sun = engine->findAny("Sun")->getComponent<Light>()->direction();
    auto groundUnder = [&](Vec3 p) {  // where the sun's ray through p meets the ground
        Vec3 hit = p + sun * (p.y / -sun.y);
        Vec3 s = camera->worldToScreenPoint(hit, {kW, kH});
        return at(static_cast<int>(s.x), kH - 1 - static_cast<int>(s.y));
    };
    const Rgb open = groundUnder({-2, 3, -10});
    EXPECT_GT(open.g, 100) << "the open ground is lit";
    for (Vec3 caster : {Vec3{6, 6, 4}, Vec3{-8, 3, -10}, Vec3{-8, 3, 12}}) {
        const Rgb under = groundUnder(caster);
        EXPECT_LT(under.g, open.g * 0.8) << "no shadow under " << caster.x << ", " << caster.z;
        EXPECT_NEAR(under.r, under.g, 6) << "the ground, not the caster, is seen there";
    }
}

// A mesh with a coarser stand-in is drawn as the stand-in from the stand-in's
// distance on, and as itself nearer.
TEST_F(Offscreen, AMeshGivesWayToItsCoarserStandInFarAway) {
    auto green = std::make_shared<Mesh>(*makeBox(Vec3(1.0f)));
    green->colors.assign(green->positions.size(), Vec3{0.0f, 1.0f, 0.0f});
    for (float distance : {5.0f, 9.5f, 10.5f, 15.0f}) {
        SCOPED_TRACE(distance);
        engine = std::make_unique<Engine>();
        addCamera({0, 0, -distance});
        MeshRenderer& box = addBox({0, 0, 0}, {1, 1, 1});
        box.mesh = withCoarser(box.mesh, green, 10.0f);
        render();
        const Rgb middle = at(kW / 2, kH / 2);
        EXPECT_GT(middle.g, 200);
        if (distance < 10.0f)
            EXPECT_GT(middle.r, 200) << "near, the stand-in is drawn";
        else
            EXPECT_LT(middle.r, 40) << "far away, the full mesh is drawn";
    }
}

// A see-through red box in front of a green one shows both; nearer glass is
// blended over farther glass whatever order the scene made them in.
TEST_F(Offscreen, TranslucentSurfacesBlendOverWhatLiesBehind) {
    addCamera({0, 0, -5});
    addBox({0, 0, 4}, {0, 1, 0}).gameObject().setLocalScale(Vec3(4.0f));
    MeshRenderer& farGlass = addBox({-0.3f, 0, 1}, {0, 0, 1});
    MeshRenderer& nearGlass = addBox({0.3f, 0, 0}, {1, 0, 0});
    nearGlass.material->alpha = 0.5f;
    farGlass.material->alpha = 0.5f;
    render();
    const Rgb mixed = at(kW / 2 + 20, kH / 2);
    EXPECT_GT(mixed.r, 90);
    EXPECT_GT(mixed.g, 40);
    // Where both overlap, the nearer red weighs more than the farther blue.
    const Rgb both = at(kW / 2, kH / 2);
    EXPECT_GT(both.r, both.b + 30);
    EXPECT_GT(both.b, 30);
}

// A burst of soft particles tints what lies behind it without hiding it,
// and leaves nothing once its lifetime is over.
TEST_F(Offscreen, ParticlesAreSoftAndGoneAfterTheirLifetime) {
    addCamera({0, 0, -5});
    addBox({0, 0, 6}, {0, 0, 1}).gameObject().setLocalScale(Vec3(6.0f));
    render();
    const Rgb plain = at(kW / 2, kH / 2);
    GameObject& puff = engine->createObject("Puff");
    auto* burst = puff.addComponent<ParticleBurst>();
    burst->color = {1.0f, 1.0f, 1.0f};
    burst->opacity = 0.6f;
    burst->count = 30;
    burst->spread = 0.0f;
    burst->rise = 0.0f;
    burst->startSize = burst->endSize = 1.5f;
    engine->tick(0.3f);
    render();
    const Rgb dusty = at(kW / 2, kH / 2);
    EXPECT_GT(dusty.r, plain.r + 30) << "no particle drawn";
    EXPECT_GT(dusty.b, dusty.r) << "the particles hide the box instead of tinting it";
    // The sprite's edge fades: its corner is untouched.
    const int half = static_cast<int>(0.75f / (2.0f * 5.0f * std::tan(0.5236f)) * kH);
    const Rgb corner = at(kW / 2 + half - 2, kH / 2 + half - 2);
    EXPECT_LT(corner.r, plain.r + 12);
    for (int i = 0; i < 3; ++i) engine->tick(0.25f);  // one frame is at most 1/3 s
    render();
    EXPECT_EQ(at(kW / 2, kH / 2).r, plain.r);
}

TEST(OffscreenFile, WritesAPngIntoTheWorkingFolder) {
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    std::string error;
    if (!offscreenAvailable(error))
        GTEST_SKIP() << "no offscreen OpenGL here: " << error;
    Engine engine;
    engine.createObject("Main Camera").addComponent<Camera>();
    const std::string path = "offscreen_render_test.png";
    ASSERT_TRUE(renderOffscreen(engine, 64, 36, path, error)) << error;
    std::ifstream in(path, std::ios::binary);
    char signature[8] = {};
    in.read(signature, 8);
    EXPECT_EQ(std::string(signature + 1, 3), "PNG");

    EXPECT_FALSE(renderOffscreen(engine, 64, 36, "/nonexistent-folder/x.png", error));
    EXPECT_NE(error.find("/nonexistent-folder/x.png"), std::string::npos);
}

// A small figure: a red trunk, and a green shin and foot below a knee.
struct Figure {
    GameObject* root;
    GameObject* knee;
    MeshRenderer* trunk;
    std::vector<SkinJoint> joints;
};

Figure buildFigure(Engine& e) {
    Figure f;
    f.root = &e.createObject("Figure");
    auto piece = [&](const char* name, GameObject& parent, Vec3 at, Vec3 size, MaterialPtr look) {
        GameObject& o = e.createObject(name, &parent);
        o.setLocalPosition(at);
        auto* r = o.addComponent<MeshRenderer>();
        r->mesh = makeBox(size);
        r->material = std::move(look);
        return r;
    };
    const MaterialPtr red = makeMaterial({0.9f, 0.1f, 0.1f});
    const MaterialPtr green = makeMaterial({0.1f, 0.9f, 0.1f});
    f.trunk = piece("Trunk", *f.root, {0, 1.0f, 0}, {0.6f, 1.0f, 0.4f}, red);
    f.knee = &e.createObject("Knee", f.root);
    f.knee->setLocalPosition({0, 0.5f, 0});
    MeshRenderer* shin = piece("Shin", *f.knee, {0, -0.5f, 0}, {0.3f, 1.0f, 0.3f}, green);
    piece("Foot", *f.knee, {0, -1.0f, 0.1f}, {0.3f, 0.1f, 0.5f}, green);
    f.joints.push_back(
        {&shin->gameObject(), &f.trunk->gameObject(), {0, 0.5f, 0}, {0, -1, 0}, 0.2f});
    return f;
}

TEST_F(Offscreen, ASkinnedFigureShowsItsPiecesAtRestBendsAtItsJointAndLooksTheSameSkinnedOnTheCpu) {
    addCamera({0, 0.6f, -2.5f});
    Figure f = buildFigure(*engine);
    render();
    const std::vector<std::uint8_t> rigid = pixels;
    const int rigidCalls = context_->renderer().sceneStats().drawCalls;
    int figurePixels = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const Rgb c = at(x, y);  // the sky is bluish, the figure red and green
            figurePixels +=
                (c.r > c.g + 60 && c.r > c.b + 60) || (c.g > c.r + 60 && c.g > c.b + 60);
        }
    ASSERT_GT(figurePixels, 400);

    ASSERT_NE(buildSkin(*f.root, f.joints), nullptr);
    render();
    EXPECT_EQ(context_->renderer().sceneStats().skinned, 1);
    EXPECT_LT(differing(rigid, pixels), figurePixels / 100) << "at rest the skin is the pieces";
    // Two looks, and one shadow: a call each, where the pieces took one per mesh and look.
    EXPECT_LE(context_->renderer().sceneStats().drawCalls, 3);
    EXPECT_LT(context_->renderer().sceneStats().drawCalls, rigidCalls);

    f.knee->setLocalEulerAngles({-70.0f, 0.0f, 0.0f});  // the shin kicks toward the camera
    render();
    const std::vector<std::uint8_t> gpu = pixels;
    EXPECT_GT(differing(rigid, gpu), figurePixels / 30) << "the shin moved";
    context_->renderer().setGpuSkinning(false);
    render();
    context_->renderer().setGpuSkinning(true);
    EXPECT_LT(differing(gpu, pixels), figurePixels / 100) << "the CPU bends it the same";
}

TEST_F(Offscreen, ASeeThroughPieceOfASkinnedFigureShowsWhatLiesBehind) {
    addCamera({0, 0.6f, -4});
    addBox({0, 1.0f, 3}, {1, 1, 0}).gameObject().setLocalScale({4, 1, 1});  // yellow, behind
    Figure f = buildFigure(*engine);
    ASSERT_NE(buildSkin(*f.root, f.joints), nullptr);
    render();
    const Rgb solid = at(kW / 2, kH / 2 - 12);
    EXPECT_LT(solid.g, 80) << "the trunk hides the box";
    auto glass = std::make_shared<Material>(*f.trunk->material);
    glass->alpha = 0.4f;
    f.trunk->material = glass;  // as the ghost dresses its pieces
    render();
    const Rgb through = at(kW / 2, kH / 2 - 12);
    EXPECT_GT(through.g, solid.g + 60) << "the box shows through the trunk";
}

}  // namespace
}  // namespace hr
