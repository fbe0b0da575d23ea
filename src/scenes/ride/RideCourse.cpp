/*
 * Turns a parsed course layout into scene objects: light, ground, hurdles, waypoint chain, ride
 * screen, horses and camera. buildRideCourse runs the builders in an order that matters, because
 * later ones take references to what earlier ones made: the computer riders need the waypoint
 * group and the screen, the player needs the screen and the camera. Horses are built by prefab
 * functions handed to Engine::instantiate together with a position and a heading. The helpers keep
 * no state between calls; what they share travels through the engine, the layout and the RideHud
 * value.
 */
#include "scenes/ride/RideCourse.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Layers.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Ui.h"
#include "ride/AIInputs.h"
#include "ride/CustomHorseController.h"
#include "ride/UserInputs.h"
#include "ride/Waypoint.h"
#include "ride/WaypointsGroup.h"
#include "scenes/models/Wardrobe.h"
#include "scenes/ride/CourseLayout.h"
#include "scenes/ride/FollowCamera.h"
#include "scenes/ride/HorseModel.h"
#include "scenes/ride/RideHud.h"

namespace ride {

namespace {

using hr::Vec3;

// The crash volume across the lane: the torso of a horse that does not leap
// (its underside at horse::kHipHeight) meets it; a leaping one passes over.
constexpr Vec3 kHurdleTrigger{5.0f, 1.1f, 0.4f};

// Pads to at least two digits: 1 gives "Hurdle01", 100 gives "Hurdle100". snprintf cuts a name at
// 31 characters instead of running past the buffer.
std::string numbered(const char* stem, std::size_t n) {
    char buffer[32];
    std::snprintf(buffer, sizeof(buffer), "%s%02zu", stem, n);
    return buffer;
}

// Takes both by value and moves them into the renderer, so a caller can hand over a fresh mesh or
// a copy of a material it goes on using, as buildHurdles does with its wood.
void look(hr::GameObject& o, hr::MeshPtr mesh, hr::MaterialPtr material) {
    auto* r = o.addComponent<hr::MeshRenderer>();
    r->mesh = std::move(mesh);
    r->material = std::move(material);
}

void buildLight(hr::Engine& e) {
    hr::GameObject& sun = e.createObject("Sun");
    sun.setLocalEulerAngles({50.0f, -30.0f, 0.0f});
    sun.addComponent<hr::Light>();
}

void buildTerrain(hr::Engine& e, const CourseLayout& l) {
    hr::GameObject& ground = e.createObject("Terrain");
    ground.setLayer(hr::Layers::nameToLayer("Terrain"));
    // The ground runs from terrainStartZ towards +z: a start of -20 and a length of 200 put the
    // middle at z = 80.
    const float midZ = l.terrainStartZ + l.terrainLength * 0.5f;
    // The ground object itself stays at the origin, so the collider carries the shift in its
    // center while the visible plane is a child moved by the same midZ. Change one without the
    // other and the horses ride beside what is drawn.
    auto* box = ground.addComponent<hr::BoxCollider>();
    box->size = {l.terrainWidth, 1.0f, l.terrainLength};
    box->center = {0.0f, -0.5f, midZ};  // the top face at y = 0
    hr::GameObject& surface = e.createObject("Surface", &ground);
    surface.setLocalPosition({0.0f, 0.0f, midZ});
    look(surface, hr::makePlane({l.terrainWidth, l.terrainLength}, 8, l.terrainLength / 8.0f),
         hr::makeMaterial({0.3f, 0.55f, 0.2f}, hr::Pattern::Noise, {0.25f, 0.45f, 0.15f}, 2.0f));
}

void buildHurdles(hr::Engine& e, const CourseLayout& l, const RideCourseOptions& o) {
    // One material serves the posts and bars of all hurdles; only the meshes are made anew.
    const auto wood =
        hr::makeMaterial({0.9f, 0.9f, 0.85f}, hr::Pattern::Stripes, {0.8f, 0.1f, 0.1f});
    for (std::size_t i = 0; i < l.hurdles.size(); ++i) {
        const CourseLayout::Hurdle& h = l.hurdles[i];
        hr::GameObject& hurdle = e.createObject(numbered("Hurdle", i + 1));
        hurdle.setTag(h.tag);
        hurdle.setLayer(hr::Layers::kCourse);
        hurdle.setLocalPosition(h.position);
        auto* trigger = hurdle.addComponent<hr::BoxCollider>();
        trigger->isTrigger = true;
        trigger->size = kHurdleTrigger;
        // The hurdle's origin lies at its foot, so half the height as center makes the trigger
        // span 0 to 1.1 above it.
        trigger->center = {0.0f, kHurdleTrigger.y * 0.5f, 0.0f};
        // The posts stand at the two ends of the trigger, x = -2.5 and 2.5. At 1.2 tall and
        // centred on 0.6, their feet are level with the hurdle's origin.
        for (float side : {-1.0f, 1.0f}) {
            hr::GameObject& post = e.createObject("Post", &hurdle);
            post.setLocalPosition({side * kHurdleTrigger.x * 0.5f, 0.6f, 0.0f});
            look(post, hr::makeBox({0.12f, 1.2f, 0.12f}), wood);
        }
        for (float y : {0.45f, 0.95f}) {
            hr::GameObject& bar = e.createObject("Bar", &hurdle);
            bar.setLocalPosition({0.0f, y, 0.0f});
            look(bar, hr::makeBox({kHurdleTrigger.x, 0.08f, 0.08f}), wood);
        }
        // Runs last, so the hook finds the tag, the trigger and the woodwork in place. The test is
        // needed because calling an empty std::function throws.
        if (o.dressHurdle)
            o.dressHurdle(hurdle);
    }
}

// Works in two passes, since a link can only be set once the marker it points to exists. The group
// component is added after the chain is complete.
WaypointsGroup& buildWaypoints(hr::Engine& e, const CourseLayout& l) {
    hr::GameObject& root = e.createObject("Waypoints");
    std::vector<Waypoint*> chain;
    for (std::size_t i = 0; i < l.waypoints.size(); ++i) {
        hr::GameObject& marker = e.createObject(numbered("Waypoint", i + 1), &root);
        marker.setLocalPosition(l.waypoints[i]);
        chain.push_back(marker.addComponent<Waypoint>());
    }
    // Written as i + 1 < size rather than i < size - 1, which would wrap to a huge number for an
    // empty chain.
    for (std::size_t i = 0; i + 1 < chain.size(); ++i)
        chain[i]->nextWaypoint = chain[i + 1]->ref<Waypoint>();
    // Joins the last marker to the first. The size test keeps a lone marker from becoming its own
    // successor.
    if (l.closedPath && chain.size() > 1)
        chain.back()->nextWaypoint = chain.front()->ref<Waypoint>();
    return *root.addComponent<WaypointsGroup>();
}

// A computer rider's own screen, never shown: its countdown and stamina must
// not write over the player's.
RideHud hiddenHud(hr::Engine& e, hr::GameObject& horse, const RideHud& shared) {
    hr::GameObject& holder = e.createObject("Hud", &horse);
    // Only the parts wireHorseToHud copies are filled in; the canvas, the jump hint and the
    // control groups stay empty here.
    RideHud hud;
    hr::GameObject& panel = e.createObject("StartTimerPanel", &holder);
    hud.startTimerPanel = panel.ref();
    hud.startTimerLabel =
        e.createObject("StartTimerLabel", &panel).addComponent<hr::Text>()->ref<hr::Text>();
    hud.staminaTxt =
        e.createObject("StaminaText", &holder).addComponent<hr::Text>()->ref<hr::Text>();
    hud.staminaImg =
        e.createObject("StaminaBar", &holder).addComponent<hr::Image>()->ref<hr::Image>();
    hud.pausePanel = shared.pausePanel;
    // Switching off the holder covers the whole screen, since all its parts hang below it.
    holder.setActive(false);
    return hud;
}

hr::Quat yawRotation(float degrees) {
    return hr::quatFromEuler({0.0f, degrees, 0.0f});
}

// Gives each rider a hidden screen of its own, while all of them follow the same waypoint group.
void buildComputerRiders(hr::Engine& e, const CourseLayout& l, const RideAnimations& a,
                         const RideHud& screen, WaypointsGroup& group) {
    for (std::size_t i = 0; i < l.riders.size(); ++i) {
        const CourseLayout::Placement& p = l.riders[i];
        HorseOptions options;
        options.name = "AIHorse" + std::to_string(i + 1);
        options.player = false;
        // Each in their own colours, none in the player's first outfit nor
        // on the first horse, so the riders on the course tell apart as they
        // do in the carousels.
        options.outfit = int(i + 1) % hr::models::kOutfitCount;
        // The remainder keeps the index in range: with three or more coats, the first two riders
        // take coats 1 and 2.
        options.coat = int(i + 1) % hr::models::kCoatCount;
        // Captures options and p by reference, so the function is valid only within this pass of
        // the loop and must not be kept for later spawning.
        auto prefab = [&](hr::Engine& engine) -> hr::GameObject& {
            hr::GameObject& horse = buildHorse(engine, a, options);
            wireHorseToHud(*horse.getComponent<CustomHorseController>(),
                           hiddenHud(engine, horse, screen));
            auto* driver = horse.getComponent<AIInputs>();
            driver->waypointsGroup = group.ref<WaypointsGroup>();
            driver->waypointDistance = l.waypointDistance;
            return horse;
        };
        e.instantiate(prefab, p.position, yawRotation(p.yaw));
    }
}

hr::GameObject& buildCamera(hr::Engine& e) {
    hr::GameObject& camera = e.createObject("Main Camera");
    camera.setTag(std::string(hr::Camera::kMainCameraTag));
    auto* lens = camera.addComponent<hr::Camera>();
    // The swipe area fills the view a little way in front of the lens; it is
    // a trigger, so a horse passing the camera rides through it.
    hr::GameObject& quad = e.createObject(std::string(UserInputs::kSwipeArea), &camera);
    // Just beyond the near plane, or the area would be clipped by it: a near plane of 0.3 puts it
    // 1.0 ahead.
    const float distance = lens->nearClipPlane + 0.7f;
    quad.setLocalPosition({0.0f, 0.0f, distance});
    quad.setLayer(hr::Layers::kUi);
    auto* area = quad.addComponent<hr::BoxCollider>();
    area->isTrigger = true;
    // The height the view covers at that distance. With a field of view of 60 degrees and a
    // distance of 1.0 it is 2 * tan(30°) = 1.155, giving an area of about 2.89 by 1.21.
    const float height = 2.0f * distance * std::tan(glm::radians(lens->fieldOfView) * 0.5f);
    area->size = {height * 2.5f, height * 1.05f, 0.02f};  // wide enough for any screen up to 2.4:1
    return camera;
}

// Unlike a computer rider, the player's horse gets the visible screen and has its UserInputs wired
// to the on-screen controls.
hr::GameObject& buildPlayer(hr::Engine& e, const CourseLayout& l, const RideAnimations& a,
                            const RideHud& hud, hr::GameObject& camera) {
    auto prefab = [&](hr::Engine& engine) -> hr::GameObject& {
        hr::GameObject& horse = buildHorse(engine, a, HorseOptions{});
        wireHorseToHud(*horse.getComponent<CustomHorseController>(), hud);
        wireControls(hud, *horse.getComponent<UserInputs>());
        return horse;
    };
    hr::GameObject& horse = e.instantiate(prefab, l.start.position, yawRotation(l.start.yaw));
    auto* follow = camera.addComponent<FollowCamera>();
    follow->target = horse.ref();
    // Placed once by hand as soon as the target is known, rather than leaving the camera where it
    // was created until a later update.
    follow->follow();
    return horse;
}

}  // namespace

RideCourse buildRideCourse(hr::Engine& e, const RideCourseOptions& o) {
    const std::string path = o.assetsDir + "/" + o.layoutFile;
    CourseParseResult parsed = loadCourseLayout(path);
    // Errors are logged and do not stop the build; it goes on with whatever layout the parser
    // returned.
    for (const std::string& error : parsed.errors)
        e.log().error("Course layout " + path + ": " + error);
    const CourseLayout& layout = parsed.layout;

    buildLight(e);
    buildTerrain(e, layout);
    buildHurdles(e, layout, o);
    // A null group stands for "no computer riders" from here on, so the markers and the riders are
    // built together or not at all.
    WaypointsGroup* group = o.computerRiders ? &buildWaypoints(e, layout) : nullptr;
    RideCourse course;
    // Must come before any horse, because wiring copies these references into the controllers.
    course.hud = buildRideHud(e, o.standInPausePanel);
    const RideAnimations animations = buildRideAnimations();
    // The computer riders first: every controller claims HorseController
    // when it starts, in creation order, and the player's must be the last.
    if (group)
        buildComputerRiders(e, layout, animations, course.hud, *group);
    hr::GameObject& camera = buildCamera(e);
    hr::GameObject& horse = buildPlayer(e, layout, animations, course.hud, camera);
    course.horse = horse.ref();
    course.controller = horse.getComponent<CustomHorseController>()->ref<CustomHorseController>();
    course.camera = camera.ref();
    return course;
}

}  // namespace ride
