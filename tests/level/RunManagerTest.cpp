// The level run manager: set-up from the saved choices, the per-frame sound
// and music settings, pause, restart, home and the continue by video.
#include <gtest/gtest.h>

#include "RunFixture.h"
#include "platform/defaults/ServiceDefaults.h"

namespace hr::test {
namespace {

// Checks the run manager by saving choices as preferences, loading the level, ticking frames and
// comparing the scene with what those choices should give. Button methods are called directly, and
// where their effect is applied by the per-frame update a frame is run before checking. Tests that
// loop over cases load the level anew for each one, so scene objects start fresh while preferences
// carry over unless the case rewrites them. The video tests first reach game over, then decide
// when and how the fake network answers.
class RunManager : public RunFixture {
protected:
    const MaterialPtr& materialOf(const char* part) const {
        return objects.body->findChild(part)->getComponent<MeshRenderer>()->material;
    }
    void toGameOver() {
        toRaceStart();
        // The chances are cleared only after the countdown, because the start of a run sets them
        // to 2 and would overwrite an earlier value. With none left, the crash leads to the
        // game-over panel within the 1.1 seconds that follow.
        prefs.setInt("chances", 0);
        crash();
        seconds(1.1);
        ASSERT_TRUE(objects.gameOverPanel->activeSelf());
    }
};

TEST_F(RunManager, TheInstructionsHoldTheFirstLevelStartOnly) {
    startLevel(/*firstEver=*/true);
    frames(1);
    EXPECT_FLOAT_EQ(engine.timeScale(), 0.001f);
    EXPECT_TRUE(objects.infoPanel->activeSelf());
    EXPECT_EQ(pref("NotFirstTime"), 1);
    // Closing the instructions is what brings time back from 0.001 to full speed. The reload below
    // then finds NotFirstTime stored, so the second start runs at once.
    objects.manager->EdInfoPanel(false);
    EXPECT_FLOAT_EQ(engine.timeScale(), 1.0f);
    EXPECT_FALSE(objects.infoPanel->activeSelf());

    objects.manager->Reload_level();
    frames(2);
    EXPECT_FLOAT_EQ(engine.timeScale(), 1.0f);
    EXPECT_FALSE(objects.infoPanel->activeSelf());
}

TEST_F(RunManager, TheHorseIsDressedBySelectedHorse) {
    struct Case {
        int horse;
        int coat;  // -1: the scene's own
        int seat;
        int hair;  // -1: the scene's own
    };
    // Horses 0 to 7 take the coat of the same index; 9 and -1 lie outside and keep the scene's
    // coat, but still get seat 0 and hair 0. Horse 6 takes seat 2 and keeps its own hair, while
    // horse 7 takes seat 1, hair 1 and the wings.
    const Case cases[] = {{0, 0, 0, 0}, {3, 3, 0, 0},  {5, 5, 0, 0},  {6, 6, 2, -1},
                          {7, 7, 1, 1}, {9, -1, 0, 0}, {-1, -1, 0, 0}};
    for (const Case& c : cases) {
        prefs.setInt("selected_horse", c.horse);
        startLevel();
        frames(1);
        EXPECT_EQ(materialOf("HorseBody"), c.coat < 0 ? sceneCoat : coats[c.coat]) << c.horse;
        EXPECT_EQ(materialOf("HorseSeat"), seats[c.seat]) << c.horse;
        for (const char* part : {"HorseHairs01", "HorseHairs02", "HorseTail"})
            EXPECT_EQ(materialOf(part), c.hair < 0 ? sceneHair : hairs[c.hair])
                << c.horse << " " << part;
        EXPECT_EQ(objects.body->findChild("Wings")->activeSelf(), c.horse == 7) << c.horse;
    }
}

TEST_F(RunManager, TheChosenRiderAloneIsShown) {
    // The riders are numbered 0 to 6, so 7 matches none of them and stands for showing all seven
    // at once.
    for (int chosen : {0, 4, 6, 7}) {
        prefs.setInt("Selected_Char", chosen);
        startLevel();
        frames(1);
        for (int i = 0; i < 7; ++i) {
            const bool shown = objects.manager->Characters[i]->activeSelf();
            EXPECT_EQ(shown, chosen == 7 || i == chosen) << "chosen " << chosen << " rider " << i;
        }
    }
}

TEST_F(RunManager, FogGoesOffForLevelThreeOnlyAndEveryRunStartsWithTwoChances) {
    for (int level : {1, 2, 3}) {
        prefs.setInt("level_number", level);
        // A value other than 2 is stored first, so the check below proves that the start of the
        // run overwrites it rather than leaving it alone.
        prefs.setInt("chances", 5);
        startLevel();
        frames(1);
        EXPECT_EQ(engine.findObjectsOfType<RenderSettings>().front()->fog, level != 3) << level;
        EXPECT_EQ(pref("chances"), 2);
    }
}

TEST(LevelEnvironment, LevelOneTakesTheFirstEnvironmentAndTheOthersTheSecond) {
    for (int level : {0, 1, 2, 3}) {
        Engine engine;
        ServiceDefaults defaults{engine};
        MemoryPrefStore prefs;
        engine.services().prefs = &prefs;
        prefs.setInt("level_number", level);
        GameObject& one = engine.createObject("level01");
        GameObject& two = engine.createObject("level02");
        // Both environments start inactive, so the chooser has to switch the right one on, not
        // merely the other one off. Levels 0, 2 and 3 all end with the second.
        one.setActive(false);
        two.setActive(false);
        auto* chooser = engine.createObject("Chooser").addComponent<LevelManager>();
        chooser->level01 = one.ref();
        chooser->level02 = two.ref();
        engine.tick(kFrame);
        EXPECT_EQ(one.activeSelf(), level == 1) << level;
        EXPECT_EQ(two.activeSelf(), level != 1) << level;
    }
}

TEST_F(RunManager, PauseTwiceReturnsToFullSpeedAndAsksTheFacadeOnce) {
    startLevel();
    frames(2);
    objects.manager->onclick_pause();
    EXPECT_FLOAT_EQ(engine.timeScale(), 0.001f);
    EXPECT_TRUE(objects.pausePanel->activeSelf());
    objects.manager->onclick_pause();
    EXPECT_FLOAT_EQ(engine.timeScale(), 1.0f);
    EXPECT_FALSE(objects.pausePanel->activeSelf());
    EXPECT_EQ(video.showsOf(""), 1) << "GamePause plays the default placement";
}

TEST_F(RunManager, RestartAndHomeLeaveTimeAtFullSpeed) {
    startLevel();
    frames(1);
    // Pausing first puts time at 0.001, so the full speed found after the reload must have been
    // restored on the way. The same is done before going home.
    objects.manager->onclick_pause();
    objects.manager->Reload_level();
    frames(1);
    EXPECT_FLOAT_EQ(engine.timeScale(), 1.0f);
    EXPECT_EQ(engine.activeScene().buildIndex, 2);
    EXPECT_FALSE(objects.pausePanel->activeSelf()) << "a new scene";
    // The reload has rebuilt the scene and refreshed objects, so this reaches the new manager and
    // not the one that was restarted.
    objects.manager->onclick_pause();
    objects.manager->Home();
    frames(1);
    EXPECT_FLOAT_EQ(engine.timeScale(), 1.0f);
    EXPECT_EQ(engine.activeScene().buildIndex, 1);
}

TEST_F(RunManager, ContinueWithAReadyVideoRespawnsAtOnceWhateverTheResult) {
    struct Case {
        ads::ShowResult result;
        int chances;
        const char* line;
    };
    // The chances are 0 at game over. A finished video raises them to 1 and restores full speed; a
    // skipped or failed one leaves 0 and the slowed time, and writes its own log line.
    for (const Case c : {Case{ads::ShowResult::Finished, 1, nullptr},
                         Case{ads::ShowResult::Skipped, 0, "Ad Skipped"},
                         Case{ads::ShowResult::Failed, 0, "Ad failed"}}) {
        startLevel();
        toGameOver();
        objects.manager->continue_button();
        EXPECT_FALSE(objects.gameOverPanel->activeSelf());
        EXPECT_TRUE(Gameover_display::obj->adkey);
        EXPECT_EQ(video.shows.back().placement, "rewardedVideo");
        engine.setTimeScale(0.001f);  // as the ad SDK leaves it while the video plays
        video.answer(c.result);
        EXPECT_EQ(pref("chances"), c.chances);
        EXPECT_FLOAT_EQ(engine.timeScale(), c.result == ads::ShowResult::Finished ? 1.0f : 0.001f);
        if (c.line) {
            EXPECT_TRUE(log.contains(c.line));
        }
        // Two of the three results leave time at 0.001, where the 186 frames of the countdown
        // would amount to only about 0.003 seconds of game time.
        engine.setTimeScale(1.0f);
        toRaceStart();
        EXPECT_TRUE(objects.controller->raceStarted) << "the respawn stands";
    }
}

TEST_F(RunManager, ContinueWithoutAVideoShowsTheNoticeOnly) {
    startLevel();
    toGameOver();
    video.ready.erase("rewardedVideo");
    // The network may already have recorded shows on the way to game over, so the count is
    // compared with this one and not with zero.
    const std::size_t showsBefore = video.shows.size();
    objects.manager->continue_button();
    EXPECT_TRUE(objects.noVideoNotice->activeSelf());
    EXPECT_TRUE(objects.gameOverPanel->activeSelf());
    EXPECT_EQ(video.shows.size(), showsBefore);
    // Four seconds outlast the countdown, so a respawn started by mistake would be racing by now.
    seconds(4.0);
    EXPECT_FALSE(objects.controller->raceStarted);
}

TEST_F(RunManager, AVideoAnsweringAfterItsSceneWentGivesTheNewRunNothing) {
    startLevel();
    toGameOver();
    objects.manager->continue_button();
    objects.manager->Reload_level();
    frames(2);
    // The new run must already have its 2 chances before the late answer arrives. Had the old
    // reward gone through, whether by adding one or by storing 1, the value would no longer be 2.
    ASSERT_EQ(pref("chances"), 2);
    video.answer(ads::ShowResult::Finished);
    EXPECT_EQ(pref("chances"), 2);
}

TEST_F(RunManager, SoundOffSilencesTheSceneEveryFrame) {
    prefs.setInt("Sound", 2);  // any value above 0 is off
    startLevel();
    seconds(2.1);  // the coin sound has been found
    EXPECT_TRUE(objects.coinMusic->activeSelf()) << "left alone before the race starts";
    toRaceStart();
    EXPECT_FALSE(objects.coinMusic->activeSelf());
    AudioSource* hooves = objects.horse->getComponent<AudioSource>();
    // Switching the source on by hand shows that the setting is applied again in each frame, not
    // just once at the start.
    hooves->setEnabled(true);
    frames(1);
    EXPECT_FALSE(hooves->enabled());
    EXPECT_FALSE(objects.manager->Button_Sound->activeSelf());
    EXPECT_FALSE(objects.manager->SoundOnButton->activeSelf());
    EXPECT_TRUE(objects.manager->SoundOffButton->activeSelf());
    EXPECT_FLOAT_EQ(objects.manager->SoundOffButton->getComponent<Image>()->color.g, 0.0f);

    // Despite its name, SoundOff stores 0, the value that lets the sound be heard, so everything
    // silenced above comes back a frame later.
    objects.manager->SoundOff();
    frames(1);
    EXPECT_EQ(pref("Sound"), 0);
    EXPECT_TRUE(hooves->enabled());
    EXPECT_TRUE(objects.coinMusic->activeSelf());
    EXPECT_TRUE(objects.manager->SoundOnButton->activeSelf());
}

// The horse controller and the sound setting switch the same source; it sounds
// only while both allow it, and the last of them to run each frame does not
// decide it alone.
TEST_F(RunManager, TheHorsesOwnSoundNeedsTheSettingAndTheRaceWhicheverRunsLast) {
    struct Case {
        const char* state;
        int sound;
        bool heard;
    };
    const Case cases[] = {
        {"countdown", 0, false}, {"racing", 0, true},  {"paused", 0, false},
        {"crashed", 0, false},   {"racing", 1, false}, {"paused", 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.state) + ", Sound " + std::to_string(c.sound));
        prefs.setInt("Sound", c.sound);
        startLevel();
        frames(1);
        const std::string state = c.state;
        if (state != "countdown")
            toRaceStart();
        if (state == "paused")
            objects.manager->onclick_pause();
        if (state == "crashed")
            crash();
        frames(2);
        // The source is fetched anew for each case, because loading the level replaces the horse
        // and a pointer from the previous case would be stale.
        AudioSource* hooves = objects.horse->getComponent<AudioSource>();
        EXPECT_EQ(hooves->enabled(), c.heard);
        // Running each update once more by itself makes it the last writer in turn. If the
        // controller looked only at the race, it would switch the source on for racing with Sound
        // 1; if the manager looked only at the setting, it would do so for paused with Sound 0.
        objects.controller->update();
        EXPECT_EQ(hooves->enabled(), c.heard) << "the controller last";
        objects.manager->update();
        EXPECT_EQ(hooves->enabled(), c.heard) << "the setting last";
        // The paused cases leave time slowed, and the next case needs full speed to get through
        // its countdown.
        engine.setTimeScale(1.0f);
    }
}

TEST_F(RunManager, TheMusicButtonsStoreTheReverseOfTheirNames) {
    startLevel();
    frames(1);
    objects.manager->MusicOn();
    frames(1);
    EXPECT_EQ(pref("Music"), 1) << "MusicOn switches the music off";
    EXPECT_FALSE(objects.manager->Music_Sound->activeSelf());
    EXPECT_TRUE(objects.manager->MusicOffButton->activeSelf());
    objects.manager->MusicOff();
    frames(1);
    EXPECT_EQ(pref("Music"), 0);
    EXPECT_TRUE(objects.manager->Music_Sound->activeSelf());
    objects.manager->SoundOn();
    EXPECT_EQ(pref("Sound"), 1);
}

TEST_F(RunManager, TheCoinSoundIsLookedUpTwoSecondsIn) {
    startLevel();
    // The two checks fall at 114 and 126 frames, a tenth of a second either side of the lookup, so
    // a frame of rounding cannot change the result.
    seconds(1.9);
    EXPECT_FALSE(objects.manager->Coins_Music.alive());
    seconds(0.2);
    EXPECT_EQ(objects.manager->Coins_Music.get(), objects.coinMusic.get());
}

TEST_F(RunManager, AStopTimerNearlyFreezesTime) {
    startLevel();
    auto* stop = engine.createObject("Event").addComponent<StopTimer>();
    stop->PauseTime();
    // This is a hundredth of the 0.001 used by the pause button, so the two slowdowns can be told
    // apart.
    EXPECT_FLOAT_EQ(engine.timeScale(), 0.00001f);
}

}  // namespace
}  // namespace hr::test
