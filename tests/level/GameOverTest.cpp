// What follows a crash: the one-second evaluation, automatic respawns while
// chances last, the game-over panel and what it stores, and the respawn pose.
#include <gtest/gtest.h>

#include "RunFixture.h"

namespace hr::test {
namespace {

// Plays out what a crash leads to by crashing the horse, letting scaled time run and reading the
// panel, the preferences and the two counting services. Each crash is evaluated about a second
// later: with chances left it costs one and the horse respawns into a new countdown, with none
// left the panel opens. Tests therefore go through toRaceStart before they crash again. Setting
// the stored chances to 0 is the short way to the panel.
class GameOver : public RunFixture {
protected:
    // A crash, and the evaluation a second later.
    void crashAndWait() {
        crash();
        seconds(1.1);
    }
    bool panelShown() const { return objects.gameOverPanel->activeSelf(); }
};

TEST_F(GameOver, TwoCrashesRespawnAndTheThirdShowsThePanel) {
    startLevel();
    toRaceStart();
    EXPECT_EQ(text(objects.chancesText), "2");
    CoinsDisplay::obj->coins = 40;
    Score::obj->currentScore = 123.9f;
    objects.horse->setPosition({0.0f, 0.0f, 80.5f});

    crashAndWait();
    EXPECT_EQ(pref("chances"), 1);
    EXPECT_EQ(text(objects.chancesText), "1");
    EXPECT_FALSE(objects.controller->raceStarted) << "counting down again";
    toRaceStart();
    EXPECT_TRUE(objects.controller->raceStarted);

    crashAndWait();
    EXPECT_EQ(text(objects.chancesText), "0");
    // The crash that spends the last chance still respawns; the panel needs a crash that finds 0
    // left.
    EXPECT_FALSE(panelShown());
    toRaceStart();

    objects.horse->setPosition({0.0f, 0.0f, 400.7f});
    crashAndWait();
    EXPECT_TRUE(panelShown());
    EXPECT_EQ(text(objects.overCoins), "40");
    EXPECT_EQ(text(objects.overScore), "123");
    EXPECT_EQ(text(objects.overDistance), "400");
    EXPECT_EQ(pref("MyCurrentScore"), 123);
    // The panel shows whole units, but the stored distance keeps its fraction.
    EXPECT_NEAR(prefs.getFloat("DistanceCovered"), 400.7f, 1e-3f);
    EXPECT_EQ(games.reported, (std::vector<std::int64_t>{123}));
    EXPECT_EQ(video.showsOf("rewardedVideo"), 1) << "the facade's game-over video";
}

TEST_F(GameOver, ContactsWithinASecondCostOneChance) {
    startLevel();
    toRaceStart();
    crash();
    seconds(0.3);
    hit<DieAnimLeft>();
    seconds(0.3);
    hit<Die_oncollision_hurdles>();
    // The contacts fall at 0, 0.3 and 0.6 s. Waiting until 2.6 s leaves time for a separate
    // evaluation of the last one, due at 1.6 s, to show itself as a second lost chance.
    seconds(2.0);
    EXPECT_EQ(pref("chances"), 1);
}

TEST_F(GameOver, PausingPostponesTheEvaluation) {
    startLevel();
    toRaceStart();
    crash();
    seconds(0.5);
    objects.manager->onclick_pause();
    seconds(5.0);
    EXPECT_EQ(pref("chances"), 2) << "half a scaled second is still to come";
    objects.manager->onclick_pause();
    // With the 0.5 s before the pause this makes 1.1 s of scaled time, enough for the evaluation;
    // the 5 s in the pause add nothing.
    seconds(0.6);
    EXPECT_EQ(pref("chances"), 1);
}

TEST_F(GameOver, RespawnSetsTheHorseAheadFacingTheWayItRodeSecondsBefore) {
    startLevel();
    toRaceStart();
    GameObject& horse = *objects.horse;
    // One pose a second; the queue keeps the last five.
    for (int s = 0; s < 7; ++s) {
        horse.setLocalEulerAngles({0.0f, 10.0f * s, 0.0f});
        // The controller holds its own copy of the heading, so the two are turned together.
        objects.controller->eulerAngle = horse.localEulerAngles();
        seconds(1.0);
    }
    // Hidden here so that the check after the respawn proves the body is shown again.
    objects.body->setActive(false);
    horse.setLocalPosition({3.0f, 0.0f, 50.0f});
    frames(1);
    respwaner& r = *respwaner::obj;
    ASSERT_EQ(r.data.size(), 5u);
    // Read before the crash, because the respawn takes this oldest pose out of the queue.
    const float oldestYaw = eulerFromQuat(r.data.front().rotation).y;

    crashAndWait();
    // The respawn moves the horse 2.5 along z, whatever its heading: x stays at 3, while a step
    // along a yaw of 10 degrees would shift it by about 0.43.
    EXPECT_NEAR(horse.localPosition().z, 52.5f, 1e-4f);
    EXPECT_NEAR(horse.localPosition().x, 3.0f, 1e-4f);
    EXPECT_NEAR(horse.localEulerAngles().y, oldestYaw, 1e-3f);
    EXPECT_NEAR(objects.controller->eulerAngle.y, oldestYaw, 1e-3f);
    EXPECT_GE(oldestYaw, 10.0f) << "four to five seconds before the crash";
    EXPECT_TRUE(objects.body->activeSelf());
    EXPECT_EQ(r.data.size(), 4u) << "the younger poses stay for later respawns";
}

// The tools and the scenarios read the last frame's position under its name.
TEST_F(GameOver, TheLastFramesPositionIsShownAsPos) {
    startLevel();
    objects.horse->setLocalPosition({4.0f, 1.0f, 30.0f});
    frames(1);
    const respwaner& r = *respwaner::obj;
    // Looked up by its name at run time, so renaming the registered field fails here even though
    // the code still compiles.
    const FieldInfo* pos = r.type().findField("Pos");
    ASSERT_NE(pos, nullptr);
    const FieldValue v = pos->get(r);
    ASSERT_EQ(v.vector.size(), 3u);
    EXPECT_NEAR(v.vector[0], 4.0, 1e-4);
    EXPECT_NEAR(v.vector[1], 1.0, 1e-4);
    EXPECT_NEAR(v.vector[2], 30.0, 1e-4);
}

TEST_F(GameOver, ARespawnWithoutRecordsKeepsTheOrientation) {
    startLevel();
    objects.horse->setLocalEulerAngles({0.0f, 30.0f, 0.0f});
    frames(1);
    respwaner::obj->Respwan();
    EXPECT_NEAR(objects.horse->localEulerAngles().y, 30.0f, 1e-3f);
}

TEST_F(GameOver, EveryPanelAddsTheRunsWholeDistance) {
    startLevel();
    toRaceStart();
    prefs.setInt("chances", 0);
    objects.horse->setPosition({0.0f, 0.0f, 400.0f});
    crashAndWait();
    objects.manager->continue_button();
    // A skipped video is answer enough for the run to go on.
    video.answer(ads::ShowResult::Skipped);
    toRaceStart();
    objects.horse->setPosition({0.0f, 0.0f, 650.0f});
    crashAndWait();
    EXPECT_TRUE(panelShown());
    // The first panel adds 400 and the second the full 650 from the start point, not just the 250
    // ridden since the continue.
    EXPECT_NEAR(prefs.getFloat("DistanceCovered"), 1050.0f, 1e-2f);
}

TEST_F(GameOver, TheFacadeIsAskedAtTheFirstPanelAndAgainOnlyAfterAContinue) {
    startLevel();
    toRaceStart();
    prefs.setInt("chances", 0);
    crashAndWait();
    crashAndWait();  // a second evaluation without a continue
    EXPECT_EQ(video.showsOf("rewardedVideo"), 1);

    objects.manager->continue_button();  // its own video, with a result
    // The second show belongs to the continue itself. The panel after it brings the third, because
    // the continue lets the facade be asked once more.
    EXPECT_EQ(video.showsOf("rewardedVideo"), 2);
    video.answer(ads::ShowResult::Skipped);
    toRaceStart();
    crashAndWait();
    EXPECT_EQ(video.showsOf("rewardedVideo"), 3);
}

}  // namespace
}  // namespace hr::test
