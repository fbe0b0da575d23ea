// The ghost of the level's best run: it rides with the best run's horse and
// rider along that run's track, and takes no part in the run beside it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "SceneFixture.h"
#include "level/CoinsDisplay.h"
#include "level/DistanceCalculator.h"
#include "level/Level_Manager.h"
#include "level/RunGhost.h"
#include "level/Score.h"
#include "platform/audio/Audio.h"
#include "platform/engine/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/runs/RunArchive.h"
#include "ride/CustomHorseController.h"
#include "support/TempDir.h"

namespace hr::test {
namespace {

// One program's level scene from a fresh engine (the same seed each time),
// sharing the runs folder with the rides before it.
struct Ride : SceneRig {
    explicit Ride(runs::RunArchive& archive) { engine.services().runs = &archive; }
    bool loggedErrors() const {
        for (const LogLine& line : log.lines())
            if (line.level == LogLevel::Error)
                return true;
        return false;
    }
    RunGhost* ghost() const { return engine.findObjectsOfType<RunGhost>().front(); }
};

struct Ending {
    int coins = -1;
    float score = -1, distance = -1;
    Vec3 position{0.0f};
    bool finished = false;
    bool operator==(const Ending&) const = default;
};

Ending endingOf(const Ride& r) {
    const GameObject& horse = CustomHorseController::HorseController->gameObject();
    return {CoinsDisplay::obj->coins, Score::obj->currentScore, DistanceCalculator::Ins->Dis,
            horse.position(), r.engine.findAny("LevelCompletePanel")->activeSelf()};
}

class Ghost : public ::testing::Test {
protected:
    Ghost() : archive(dir.path() / "runs", "1.0", nullptr) {
        EXPECT_TRUE(archive.waitIdle(std::chrono::seconds(10)));
    }

    // The best run: the autopilot rides level 1 to the finish on horse 3 with
    // rider 2, past every coin and hurdle of the course.
    void rideTheBestRun() {
        Ride best(archive);
        best.prefs.setInt("selected_horse", 3);
        best.prefs.setInt("Selected_Char", 2);
        best.autoplay("on");
        best.start();
        ASSERT_TRUE(best.until(90.0, [&] { return best.pilot()->finishes > 0; }));
        ASSERT_TRUE(best.engine.loadSceneNow(1));  // the run goes to the archive
        ASSERT_NE(archive.best(1), nullptr);
    }

    // A run on horse 0 into the hurdles, with the ghost setting at `ghostSetting`.
    Ending crashRun(int ghostSetting, const std::function<void(Ride&)>& watch = {}) {
        Ride r(archive);
        r.prefs.setInt("Ghost", ghostSetting);
        r.autoplay("crash");
        r.start();
        const bool over = r.until(60.0, [&] {
            if (watch)
                watch(r);
            return r.pilot()->gameOver;
        });
        EXPECT_TRUE(over);
        EXPECT_FALSE(r.loggedErrors()) << "the scene, the ghost included, is set up whole";
        return endingOf(r);
    }

    TempDir dir;
    runs::RunArchive archive;
};

TEST_F(Ghost, TheBestRunRidesWithItsHorseAndRiderAlongItsTrackAndTouchesNothing) {
    rideTheBestRun();
    const std::shared_ptr<const runs::Recording> best = archive.best(1);
    int framesShown = 0;
    bool checkedLooks = false;
    const Ending withGhost = crashRun(0, [&](Ride& r) {
        const RunGhost& g = *r.ghost();
        GameObject* ghost = r.engine.findAny("Ghost");
        if (!g.shown || !ghost)
            return;
        ++framesShown;
        // Where the best run was at this moment of its own run.
        const auto pose = runs::poseAt(best->track, r.engine.time().timeSinceLevelLoad);
        ASSERT_TRUE(pose);
        EXPECT_NEAR(ghost->position().x, pose->x, 1e-3);
        EXPECT_NEAR(ghost->position().z, pose->z, 1e-3);
        if (checkedLooks)
            return;
        checkedLooks = true;
        EXPECT_EQ(g.horse, 3);
        EXPECT_EQ(g.rider, 2);
        const Level_Manager& m = *r.engine.findObjectsOfType<Level_Manager>().front();
        auto look = [&](const char* path) {
            return r.engine.findAny(path)->getComponentInChildren<MeshRenderer>(true)->material;
        };
        // The best run's coat, see-through; the player's own horse keeps its coat, opaque.
        EXPECT_EQ(look("Ghost/Body/HorseBody")->baseColor, m.horse_texture[3]->baseColor);
        EXPECT_LT(look("Ghost/Body/HorseBody")->alpha, 1.0f);
        EXPECT_LT(look("Ghost/Body/LegFrontLeft")->alpha, 1.0f);
        EXPECT_EQ(look("PlayerHorse/Body/HorseBody"), m.horse_texture[0]);
        for (int i = 0; i < 7; ++i) {
            const std::string rider = "Ghost/Body/HorseSeat/Rider" + std::to_string(i);
            EXPECT_EQ(r.engine.findAny(rider)->activeSelf(), i == 2) << rider;
        }
        // Nothing a trigger, a ray or a sound could meet.
        EXPECT_TRUE(ghost->getComponentsInChildren<Collider>(true).empty());
        EXPECT_TRUE(ghost->getComponentsInChildren<Rigidbody>(true).empty());
        EXPECT_TRUE(ghost->getComponentsInChildren<AudioSource>(true).empty());
        EXPECT_TRUE(ghost->getComponentsInChildren<CustomHorseController>(true).empty());
    });
    EXPECT_TRUE(checkedLooks);
    EXPECT_GT(framesShown, 600) << "the ghost should ride most of the run";

    // The same run with the ghost switched off ends exactly alike: the ghost
    // rode on through the coins, the hurdles and the finish, and none of them
    // counted for it.
    bool everShown = false;
    const Ending without = crashRun(1, [&](Ride& r) {
        everShown = everShown || r.ghost()->shown || r.engine.findAny("Ghost");
    });
    EXPECT_FALSE(everShown);
    EXPECT_EQ(withGhost, without);
    EXPECT_FALSE(withGhost.finished);
}

TEST_F(Ghost, NoBestRunNoGhost) {
    bool everShown = false;
    crashRun(0, [&](Ride& r) { everShown = everShown || r.engine.findAny("Ghost"); });
    EXPECT_FALSE(everShown);
}

}  // namespace
}  // namespace hr::test
