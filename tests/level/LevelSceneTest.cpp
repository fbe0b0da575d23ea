// The complete level scene: how it is wired, what the saved choices make of
// it, and the autopilot's rides on it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "SceneFixture.h"
#include "level/CoinsDisplay.h"
#include "level/DistanceCalculator.h"
#include "level/Gameover_display.h"
#include "level/Level_Manager.h"
#include "level/OnDead.h"
#include "level/Score.h"
#include "platform/animation/Animator.h"
#include "platform/engine/Layers.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Spin.h"
#include "platform/ui/Ui.h"
#include "ride/Bones.h"
#include "ride/CustomHorseController.h"
#include "ride/Ground.h"
#include "services/AdsManager.h"
#include "services/LeaderBoard.h"
#include "support/OffCanvas.h"

namespace hr::test {
namespace {

class LevelScene : public SceneFixture {
protected:
    GameObject& object(const char* path) {
        GameObject* o = engine.findAny(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    const std::string& text(const char* path) { return object(path).getComponent<Text>()->text; }
    bool logged(const std::string& line) const { return log.contains(line); }
};

// Every label and picture of the HUD and of every panel, shown or not, lies
// on the canvas: the house ad beside the level-complete card once ran off
// the screen's right edge.
TEST_F(LevelScene, EveryPanelsContentLiesOnTheCanvas) {
    start();
    frames(1);
    const OffCanvasReport report = offCanvas(engine);
    EXPECT_GT(report.checked, 40);
    for (const std::string& o : report.outside) ADD_FAILURE() << o << " is off the canvas";
}

// Every reference a component of the scene holds names a live object once
// the run has found what it looks up itself (the coin sound, two seconds in).
TEST_F(LevelScene, EveryReferenceIsSetUp) {
    start();
    seconds(2.5);
    std::vector<std::string> empty;
    for (const Component* c : engine.components()) {
        for (const FieldInfo& f : c->type().fields()) {
            if (!f.targets)
                continue;
            const auto targets = f.targets(*c);
            const bool list = f.kind == FieldKind::ObjectList || f.kind == FieldKind::ComponentList;
            bool missing = !list && (targets.empty() || !targets.front());
            for (const GameObject* t : targets) missing = missing || (list && !t);
            if (missing)
                empty.push_back(objectPath(&c->gameObject()) + ":" + c->type().name() + "." +
                                f.name);
        }
    }
    EXPECT_TRUE(empty.empty()) << ::testing::PrintToString(empty);
    for (const LogLine& l : log.lines()) EXPECT_NE(l.level, LogLevel::Error) << l.text;
}

TEST_F(LevelScene, TheLevelNumberPicksTheEnvironmentAndTheFog) {
    struct Case {
        int level;
        const char* shown;
        const char* hidden;
        bool fog;
    };
    for (const Case c : {Case{1, "level01", "level02", true}, Case{2, "level02", "level01", true},
                         Case{3, "level02", "level01", false}}) {
        prefs.setInt("level_number", c.level);
        start();
        frames(2);
        EXPECT_TRUE(object(c.shown).activeSelf()) << c.level;
        EXPECT_FALSE(object(c.hidden).activeSelf()) << c.level;
        const auto looks = engine.findObjectsOfType<RenderSettings>();
        ASSERT_EQ(looks.size(), 1u) << "the shown environment's sky";
        EXPECT_EQ(looks.front()->fog, c.fog) << c.level;
    }
}

// Coins turn to catch the light, but only their looks: the object with the
// trigger stays where it was put, and a paused game holds the turn still.
TEST_F(LevelScene, CoinsSpinWhileTheirTriggersStayPut) {
    start();
    frames(2);
    GameObject& coin = object("level01/Level01/Coin01");
    GameObject& face = object("level01/Level01/Coin01/Face");
    ASSERT_NE(face.getComponent<MeshRenderer>(), nullptr);
    EXPECT_EQ(face.getComponent<Collider>(), nullptr) << "the spinning part must carry no collider";
    ASSERT_NE(coin.getComponent<SphereCollider>(), nullptr);
    const Vec3 at = coin.position();
    const Quat held = coin.rotation();
    const Quat before = face.localRotation();
    seconds(0.5);
    EXPECT_EQ(coin.position(), at);
    EXPECT_EQ(coin.rotation(), held);
    EXPECT_LT(std::abs(glm::dot(face.localRotation(), before)), 0.99f) << "the face did not turn";
    // About the upright axis: the face stays upright while it turns.
    EXPECT_NEAR(glm::dot(face.up(), kUp), 1.0f, 1e-4f);
    object("LevelManager").getComponent<Level_Manager>()->onclick_pause();
    const Quat paused = face.localRotation();
    seconds(0.5);
    EXPECT_GT(std::abs(glm::dot(face.localRotation(), paused)), 0.9999f) << "it turns in a pause";
}

TEST_F(LevelScene, TheHorseWearsTheChosenLooksAndRider) {
    prefs.setInt("selected_horse", 7);
    prefs.setInt("Selected_Char", 3);
    start();
    frames(2);
    const Level_Manager& m = *engine.findObjectsOfType<Level_Manager>().front();
    auto materialOf = [&](const char* path) {
        return object(path).getComponentInChildren<MeshRenderer>(true)->material;
    };
    EXPECT_EQ(materialOf("PlayerHorse/Body/HorseBody"), m.horse_texture[7]);
    EXPECT_EQ(materialOf("PlayerHorse/Body/HorseNeck"), m.horse_texture[7]) << "the neck too";
    EXPECT_EQ(materialOf("PlayerHorse/Body/LegFrontLeft"), m.horse_texture[7]) << "the legs too";
    EXPECT_EQ(materialOf("PlayerHorse/Body/HorseSeat"), m.horse_SeatTex[1]);
    EXPECT_EQ(materialOf("PlayerHorse/Body/HorseTail"), m.Horse_HairsTex[1]);
    EXPECT_TRUE(object("PlayerHorse/Body/Wings").activeSelf());

    ASSERT_EQ(m.Characters.size(), 7u);
    for (int i = 0; i < 7; ++i) {
        const GameObject& rider = *m.Characters[static_cast<std::size_t>(i)];
        EXPECT_EQ(rider.activeSelf(), i == 3) << i;
    }
    // Only the shown rider copies the rig's pose.
    int posing = 0;
    for (Bones* b : engine.findObjectsOfType<Bones>())
        if (b->enabled()) {
            ++posing;
            EXPECT_EQ(&b->targetAnimator->gameObject(), m.Characters[3].get());
        }
    EXPECT_EQ(posing, 1);
}

// Every terrain box of both environments (the start apron and the long,
// sloped course segments): a probe 0.05 above the top face is left alone and
// one 0.11 above is pulled down, both measuring their height to a millimetre.
TEST_F(LevelScene, TheGroundProbeMeasuresEveryTerrainBoxOfTheCourseToAMillimetre) {
    const int terrain = Layers::nameToLayer("Terrain");
    for (int level : {1, 2}) {
        prefs.setInt("level_number", level);
        start();
        frames(2);
        struct Probe {
            Ground* ground;
            float height;
        };
        std::vector<const BoxCollider*> boxes;
        for (const BoxCollider* box : engine.findObjectsOfType<BoxCollider>())
            if (box->gameObject().layer() == terrain && !box->isTrigger)
                boxes.push_back(box);
        // Where segments meet, one box's end lies under the next one's:
        // only points above a single box have a known answer.
        const auto aboveAnother = [&](const BoxCollider* own, Vec3 at) {
            for (const BoxCollider* other : boxes) {
                const GameObject& g = other->gameObject();
                const Vec3 local = glm::inverse(g.rotation()) * (at - g.position()) - other->center;
                if (other != own && std::abs(local.x) < 0.5f * other->size.x &&
                    std::abs(local.z) < 0.5f * other->size.z)
                    return true;
            }
            return false;
        };
        std::vector<Probe> probes;
        for (const BoxCollider* box : boxes) {
            const GameObject& g = box->gameObject();
            // Across the width and along the length, short of the edges.
            for (int i = 0; i < 45; ++i) {
                const float u = (static_cast<float>(i % 5) / 4.0f - 0.5f) * 0.9f;
                const float w = (static_cast<float>(i) / 44.0f - 0.5f) * 0.98f;
                const Vec3 local =
                    box->center + Vec3{u * box->size.x, 0.5f * box->size.y, w * box->size.z};
                const Vec3 top = g.position() + g.rotation() * local;
                if (aboveAnother(box, top))
                    continue;
                for (float height : {0.05f, 0.11f}) {
                    GameObject& o = engine.createObject("Probe");
                    o.setPosition(top + Vec3{0.0f, height, 0.0f});
                    probes.push_back({o.addComponent<Ground>(), height});
                }
            }
        }
        EXPECT_GE(boxes.size(), 3u) << "the apron and the course segments";
        ASSERT_GE(probes.size(), 200u);
        const auto y0 = [&] {
            std::vector<float> ys;
            for (const Probe& p : probes) ys.push_back(p.ground->gameObject().position().y);
            return ys;
        }();
        // One physics step: the first probe (0.05 above) has measured.
        ASSERT_TRUE(until(1.0, [&] { return probes.front().ground->difference != 0.0f; }));
        int wrong = 0;
        for (std::size_t i = 0; i < probes.size(); ++i) {
            const Probe& p = probes[i];
            const float moved = y0[i] - p.ground->gameObject().position().y;
            const bool ok = std::abs(p.ground->difference - p.height) < 1e-3f &&
                            (p.height > 0.1f ? moved > 0.0f : moved == 0.0f);
            if (!ok && ++wrong <= 5)
                ADD_FAILURE() << "level " << level << ": probe " << p.height << " above "
                              << p.ground->gameObject().position().z << " measured "
                              << p.ground->difference << ", moved " << moved;
        }
        EXPECT_EQ(wrong, 0) << "of " << probes.size() << " probes, level " << level;
    }
}

// The game-over panel shows the best score, and a run that beats the stored
// one raises it there and then.
TEST_F(LevelScene, TheGameOverKeepsAndShowsTheBestScore) {
    struct Case {
        int run;
        int best;
    };
    for (const Case c : {Case{5000, 5000}, Case{3000, 4000}}) {
        SCOPED_TRACE(c.run);
        prefs.setInt("MyHighScore", 4000);
        prefs.setInt("MyCurrentScore", 0);
        start();
        seconds(3.5);
        EXPECT_EQ(text("LevelPanels/GameOver/GameOverPanel/Card/GameOverBestRow/GameOverBest"),
                  "4000");
        Score::obj->currentScore = static_cast<float>(c.run);
        prefs.setInt("chances", 0);
        object("PlayerHorse").getComponent<OnDead>()->Die();
        seconds(1.2);
        ASSERT_TRUE(object("LevelPanels/GameOver/GameOverPanel").activeSelf());
        EXPECT_EQ(prefs.getInt("MyCurrentScore"), c.run);
        EXPECT_EQ(prefs.getInt("MyHighScore"), c.best);
        EXPECT_EQ(text("LevelPanels/GameOver/GameOverPanel/Card/GameOverBestRow/GameOverBest"),
                  std::to_string(c.best));
    }
}

TEST_F(LevelScene, TheAutopilotRidesToTheFinishClearingWhatItPasses) {
    autoplay("on");
    start();
    ASSERT_NE(pilot(), nullptr);
    const Ref<GameObject> firstHurdle = object("level01/Level01/Hurdle01").ref();
    ASSERT_TRUE(until(120.0, [&] { return pilot()->finishes > 0; }));
    EXPECT_EQ(pilot()->crashes, 0);
    EXPECT_GE(pilot()->jumps, 8);
    EXPECT_TRUE(object("LevelCompletePanel").activeSelf());
    EXPECT_GT(CoinsDisplay::obj->coins, 0);
    EXPECT_GT(Score::obj->currentScore, 0.0f);
    EXPECT_EQ(text("LevelCompleteCoins"), std::to_string(CoinsDisplay::obj->coins));
    EXPECT_FALSE(firstHurdle.alive()) << "cleared behind the horse";
    for (const char* line :
         {"Autopilot: countdown 3", "Autopilot: countdown 1", "Autopilot: race started"})
        EXPECT_TRUE(logged(line)) << line;
}

// On a phone the autopilot holds the on-screen controls, or tilts, and
// swipes up over the swipe area to jump.
TEST_F(LevelScene, TheAutopilotRidesAPhoneByButtonsAndByTilt) {
    for (int tilt : {0, 1}) {
        engine.app().isMobile = true;
        prefs.setInt("Accelerometer", tilt);
        autoplay("on");
        start();
        // Only the held throttle gets past the minimum speed this soon.
        EXPECT_TRUE(until(15.0,
                          [&] {
                              return CustomHorseController::HorseController &&
                                     CustomHorseController::HorseController->currentSpeed > 9.0f;
                          }))
            << "tilt " << tilt;
        ASSERT_TRUE(until(120.0, [&] { return pilot()->finishes > 0; })) << "tilt " << tilt;
        EXPECT_EQ(pilot()->crashes, 0) << "tilt " << tilt;
        EXPECT_GE(pilot()->jumps, 8) << "tilt " << tilt;
        EXPECT_NEAR(CustomHorseController::HorseController->gameObject().position().x, 0.0f, 2.0f)
            << "tilt " << tilt << ": on the centre line";
    }
}

TEST_F(LevelScene, AskedToCrashTheAutopilotSpendsBothChancesThenSeesTheGameOver) {
    autoplay("crash");
    start();
    ASSERT_TRUE(until(60.0, [&] { return pilot()->gameOver; }));
    EXPECT_EQ(pilot()->crashes, 3);
    EXPECT_EQ(pilot()->respawns, 2);
    EXPECT_TRUE(logged("Autopilot: respawned, chances left 1"));
    EXPECT_TRUE(logged("Autopilot: respawned, chances left 0"));
    EXPECT_TRUE(object("GameOverPanel").activeSelf());
    EXPECT_EQ(text("ChancesText"), "0");
    EXPECT_EQ(text("GameOverCoins"), std::to_string(CoinsDisplay::obj->coins));
    EXPECT_EQ(text("GameOverScore"), std::to_string(prefs.getInt("MyCurrentScore")));
    EXPECT_EQ(text("GameOverDistance"),
              std::to_string(static_cast<int>(prefs.getFloat("DistanceCovered"))));
}

TEST_F(LevelScene, ARunStartedHereBringsOneFacadeAndLeaderboardThatSurviveARestart) {
    start();
    frames(2);
    ASSERT_TRUE(AdsManager::Instance.alive());
    ASSERT_TRUE(LeaderBoard::instance.alive());
    engine.findObjectsOfType<Level_Manager>().front()->Reload_level();
    frames(3);
    EXPECT_EQ(engine.findObjectsOfType<AdsManager>().size(), 1u);
    EXPECT_EQ(engine.findObjectsOfType<LeaderBoard>().size(), 1u);
}

}  // namespace
}  // namespace hr::test
