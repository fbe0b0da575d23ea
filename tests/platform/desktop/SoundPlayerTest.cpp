// The scene's audio sources through OpenAL Soft's silent null device.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/audio/Audio.h"
#include "platform/desktop/SoundPlayer.h"
#include "platform/engine/Engine.h"

namespace hr {
namespace {

// Runs a real player on the scene's audio sources and checks which of them hold a voice, in what
// state, and how often they were started. Calling play() or stop() on a source is only a request:
// update() compares the sources with the voices and acts on the difference, so the tests call it
// before they read a result. The driver variable has to be set before a player opens its device.
struct SoundFixture : ::testing::Test {
    // Runs once, ahead of the first fixture of this suite; the last argument overwrites a value
    // already set in the environment.
    static void SetUpTestSuite() { setenv("ALSOFT_DRIVERS", "null", 1); }
    SoundFixture() {
        engine.services().audio = &listener;
        engine.log().addSink(&log);
        // Created after the sink is attached, so lines logged while the device opens are recorded
        // too.
        player = std::make_unique<SoundPlayer>(engine.log());
    }
    // The engine is declared before the sink and so outlives it; its log must not keep a pointer
    // to a sink that is gone.
    ~SoundFixture() override { engine.log().removeSink(&log); }
    // A fatal assertion cannot be used in a constructor, and failing here skips the test body.
    void SetUp() override { ASSERT_FALSE(player->silent()) << "the null device should open"; }
    AudioSource& addSource(const char* clip, bool loop) {
        auto* s = engine.createObject(clip).addComponent<AudioSource>();
        s->clip = clip;
        s->loop = loop;
        return *s;
    }

    Engine engine;
    AudioSystem listener;
    RecordingSink log;
    std::unique_ptr<SoundPlayer> player;
};

TEST_F(SoundFixture, PlayingSourcesGetVoicesAndLoseThemWhenTheyStop) {
    AudioSource& music = addSource("music", true);
    AudioSource& idle = addSource("running", true);
    player->update(engine);
    EXPECT_EQ(player->voiceCount(), 0u);  // nothing asked to play yet

    music.play();
    player->update(engine);
    EXPECT_EQ(player->voiceCount(), 1u);
    EXPECT_EQ(player->stateOf(music), VoiceState::Playing);
    EXPECT_EQ(player->stateOf(idle), VoiceState::None);

    music.gameObject().setActive(false);
    player->update(engine);
    // The source was never stopped; its inactive object alone costs it the voice.
    EXPECT_EQ(player->stateOf(music), VoiceState::None);
    music.gameObject().setActive(true);
    music.stop();
    player->update(engine);
    EXPECT_EQ(player->voiceCount(), 0u);

    idle.play();
    player->update(engine);
    engine.destroy(idle.gameObject());
    engine.tick(1.0 / 60.0);
    // The source no longer exists, so the player has to drop its voice without asking the source.
    player->update(engine);
    EXPECT_EQ(player->voiceCount(), 0u);
}

TEST_F(SoundFixture, EveryPlayRestartsAOneShot) {
    AudioSource& coin = addSource("coin", false);
    coin.play();
    player->update(engine);
    // A second update with no new play() must not start the clip again.
    player->update(engine);
    EXPECT_EQ(player->startsOf(coin), 1u);
    coin.play();
    coin.play();  // two pickups in one frame sound once: the frame has one start
    player->update(engine);
    EXPECT_EQ(player->startsOf(coin), 2u);
    EXPECT_EQ(player->stateOf(coin), VoiceState::Playing);
}

TEST_F(SoundFixture, ListenerPauseHoldsEveryVoice) {
    AudioSource& hooves = addSource("hooves", true);
    hooves.play();
    // Paused before the first update, so the voice must come up already held.
    listener.setPaused(true);
    player->update(engine);
    EXPECT_EQ(player->stateOf(hooves), VoiceState::Paused);
    listener.setPaused(false);
    player->update(engine);
    EXPECT_EQ(player->stateOf(hooves), VoiceState::Playing);
}

TEST_F(SoundFixture, OddValuesAndUnknownClipsAreSurvivable) {
    AudioSource& hooves = addSource("hooves", true);
    hooves.pitch = 0.0f;  // a standing horse
    // Not a number: it must not stop the source from getting a voice.
    hooves.volume = std::nanf("");
    hooves.play();
    player->update(engine);
    EXPECT_EQ(player->stateOf(hooves), VoiceState::Playing);

    AudioSource& neigh = addSource("neigh", false);
    neigh.play();
    player->update(engine);
    // Updated twice while the clip is still missing, to show that the complaint is logged once and
    // not every frame.
    player->update(engine);
    EXPECT_TRUE(log.contains("sound: no clip named \"neigh\""));
    int mentions = 0;
    for (const LogLine& l : log.lines()) mentions += l.text.find("neigh") != std::string::npos;
    EXPECT_EQ(mentions, 1);
}

TEST(SoundDevice, NoDeviceRunsSilentWithOneLine) {
    // This test does not use the fixture, so it cannot rely on the suite's set-up having run.
    setenv("ALSOFT_DRIVERS", "null", 1);
    Engine engine;
    RecordingSink log;
    engine.log().addSink(&log);
    {
        SoundPlayer player(engine.log(), "no such sound card");
        EXPECT_TRUE(player.silent());
        auto* s = engine.createObject("music").addComponent<AudioSource>();
        s->clip = "music";
        s->play();
        player.update(engine);
        EXPECT_EQ(player.voiceCount(), 0u);
    }
    // Counted after the player is destroyed, so a line logged during its shutdown would be caught
    // as well.
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains("sound: no audio device; running silent"));
    engine.log().removeSink(&log);
}

}  // namespace
}  // namespace hr
