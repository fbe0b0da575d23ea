// Recorded runs across real program runs: a run recorded by a scenario rides
// again from its file to the same end, and a file that cannot be trusted is
// refused with its reason and exit code.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "RunProgram.h"
#include "platform/runfile/RunFile.h"

namespace hr {
namespace {

using test::readText;
using test::RunResult;
using test::TempDir;
using test::writeText;
using ::testing::HasSubstr;

// The status that the tests of refused files expect, apart from 0 for a replay that went well and
// from the -1 RunResult keeps when the process did not exit normally.
constexpr int kRefused = 3;

// The facts of a state dump that a replay must reproduce.
struct EndState {
    // -1 means the dump held no such value. Two dumps that both lack it would compare equal, so a
    // test has to check that the wanted side was really read.
    double coins = -1, score = -1, distance = -1;
    nlohmann::json position, heading;
};

// Reads the dump out of everything the program printed: it starts at the first brace that ends its
// line and runs to the end of the output. With no such brace, or with text that does not parse,
// the caller gets the untouched defaults.
EndState endState(const std::string& out) {
    const auto brace = out.find("{\n");
    EndState s;
    if (brace == std::string::npos)
        return s;
    // The false turns exceptions off, so broken JSON comes back as a discarded value. Text printed
    // after the dump would have the same effect, since the parser takes the whole rest as one
    // document.
    const auto dump = nlohmann::json::parse(out.substr(brace), nullptr, false);
    if (dump.is_discarded())
        return s;
    // The values sit on different objects, so each component is looked for on every one; if two
    // objects carry the same component, the later one wins.
    for (const auto& o : dump["objects"]) {
        const auto& c = o["components"];
        if (c.contains("CoinsDisplay"))
            s.coins = c["CoinsDisplay"]["coins"];
        if (c.contains("Score"))
            s.score = c["Score"]["currentScore"];
        if (c.contains("DistanceCalculator"))
            s.distance = c["DistanceCalculator"]["Dis"];
        if (c.contains("respwaner"))
            s.position = c["respwaner"]["Pos"];
        // The path is compared as well, so this component on another object cannot overwrite the
        // player's heading.
        if (c.contains("CustomHorseController") && o["path"] == "PlayerHorse")
            s.heading = c["CustomHorseController"]["eulerAngle"];
    }
    return s;
}

class Replay : public ::testing::Test {
protected:
    // Every run in a test writes the same stdout.txt and stderr.txt in the temporary folder. The
    // texts are read into the RunResult before this returns, so an earlier result stays good after
    // the next run.
    RunResult run(const std::vector<std::string>& args) {
        return test::runProgram(args, dir.path());
    }
    // Records a run of the level by `script`; returns the recording's path.
    std::string record(const std::string& script, std::vector<std::string> extra,
                       RunResult& result) {
        writeText(dir / "run.scn", script);
        std::vector<std::string> args{
            "--headless",    "--scene",      "2",          "--data-dir",
            data().string(), "--dump-state", "--scenario", (dir / "run.scn").string()};
        args.insert(args.end(), extra.begin(), extra.end());
        result = run(args);
        std::vector<std::filesystem::path> files;
        for (const auto& e : std::filesystem::directory_iterator(data() / "runs"))
            if (e.path().filename().string().starts_with("run-"))
                files.push_back(e.path());
        // Exactly one recording must be there. None, or a second one left from an earlier run into
        // the same folder, gives an empty path, which the callers assert against.
        return files.size() == 1 ? files[0].string() : std::string();
    }
    std::filesystem::path data() const { return dir / "data"; }

    TempDir dir;
};

TEST_F(Replay, RecordedRunsRideAgainToTheSameEnd) {
    struct Case {
        const char* name;
        // Added to the end of the command line as they stand, so "crash" is a separate argument
        // following --autoplay. Empty means the script's own keys and axes do the riding.
        std::vector<std::string> options;
        const char* script;
    };
    const Case cases[] = {
        {"autopilot to the finish",
         {"--autoplay"},
         "pref int NotFirstTime 1\npref int level_number 1\nwait 60\n"
         "expect active LevelCompletePanel\n"},
        {"into the hurdles",
         {"--autoplay", "crash"},
         "pref int NotFirstTime 1\npref int level_number 2\nwait 40\n"
         "expect active GameOverPanel\n"},
        {"continue by video",
         {"--autoplay", "crash"},
         "pref int NotFirstTime 1\npref int level_number 1\nwait 40\n"
         "expect active GameOverPanel\nads video result Finished\n"
         "press Level_Manager.continue_button\nwait 12\n"},
        {"pause panel in the middle, first start",
         {"--autoplay"},
         "pref int level_number 3\nwait 12\npress Level_Manager.onclick_pause\nwait 2\n"
         "expect timescale 0.001\npress Level_Manager.onclick_pause\nwait 10\n"},
        {"by hand at the keyboard",
         {},
         "pref int NotFirstTime 1\npref int level_number 1\nwait 4\naxis Vertical 1\n"
         "wait 3\nkey down right\nwait 0.5\nkey up right\nkey down space\nframes 1\n"
         "key up space\nwait 3\nkey down left\nwait 1\nkey up left\nwait 2\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the second case would find two recordings and record() would return an
        // empty path. It also drops what earlier cases stored, which the first-start case needs,
        // as its script does not set NotFirstTime.
        std::filesystem::remove_all(data());
        RunResult recorded;
        const std::string file = record(c.script, c.options, recorded);
        ASSERT_EQ(recorded.exitCode, 0) << recorded.err;
        ASSERT_FALSE(file.empty());

        // Only the recording is handed over: no scene, script, autoplay or data folder. Whatever
        // shapes the ride has to come out of the file.
        const RunResult replayed = run({"--headless", "--replay", file, "--dump-state"});
        EXPECT_EQ(replayed.exitCode, 0) << replayed.out << replayed.err;
        const EndState want = endState(recorded.out);
        const EndState got = endState(replayed.out);
        // Guards the comparisons below: if neither dump could be read, both sides would hold -1
        // and agree. The numbers are then compared exactly, without tolerance, because a replay
        // should not drift at all.
        EXPECT_GE(want.coins, 0);
        EXPECT_EQ(got.coins, want.coins);
        EXPECT_EQ(got.score, want.score);
        EXPECT_EQ(got.distance, want.distance);
        EXPECT_EQ(got.position, want.position);
        EXPECT_EQ(got.heading, want.heading);
        EXPECT_GT(want.distance, 20.0) << "the horse should have ridden";
    }
}

// A game left on its game-over panel stops growing its recording two minutes
// in, and the shortened recording still rides to the same end.
TEST_F(Replay, ARunLeftOnItsEndPanelIsRecordedOnlyForTwoMinutesOfIt) {
    RunResult recorded;
    const std::string file = record("pref int NotFirstTime 1\npref int level_number 1\nwait 400\n",
                                    {"--autoplay", "crash"}, recorded);
    ASSERT_EQ(recorded.exitCode, 0) << recorded.err;
    ASSERT_FALSE(file.empty());
    // Decoded here in the test process, since the length of the recording shows only in its
    // frames: the sum of their dt is the recorded time.
    const runs::DecodeResult read = runs::decode(readText(file));
    ASSERT_TRUE(read.run) << read.error;
    double seconds = 0.0;
    for (const runs::ControlFrame& f : read.run->frames) seconds += f.dt;
    // The two bounds leave room for the length of the ride: with 120 s kept on the panel, they
    // allow a crash from 10 s to 180 s into the run.
    EXPECT_GT(seconds, 130.0) << "the ride and two minutes on its panel are kept";
    EXPECT_LT(seconds, 300.0) << "the rest of the 400 s on the panel is not";
    const RunResult replayed = run({"--headless", "--replay", file});
    EXPECT_EQ(replayed.exitCode, 0) << replayed.out << replayed.err;
}

// A replay keeps away from the player's own folder: it rides while the game
// holds that folder, and leaves no log or lock file there.
TEST_F(Replay, AReplayLeavesThePlayersDataFolderAlone) {
    RunResult recorded;
    const std::string file = record("pref int NotFirstTime 1\npref int level_number 1\nwait 6\n",
                                    {"--autoplay"}, recorded);
    ASSERT_FALSE(file.empty());
    const std::filesystem::path home = dir / "xdg";
    const std::filesystem::path players = home / "horse-ride";
    std::filesystem::create_directories(players);
    // Plays the part of a running game. A flock belongs to the open file, so the program opening
    // this path for itself would meet a held lock. The descriptor must stay open until the replay
    // has ended, as closing it lets the lock go.
    const int fd = ::open((players / "horse-ride.lock").c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0) << "the game in the player's folder";
    const char* before = std::getenv("XDG_DATA_HOME");
    // Copied now because setenv may invalidate the pointer from getenv. Afterwards the pointer
    // only tells an unset variable from an empty one.
    const std::string saved = before ? before : "";
    ::setenv("XDG_DATA_HOME", home.c_str(), 1);
    // The child process inherits this environment, and no --data-dir is given, so the variable is
    // what points at the locked folder.
    const RunResult r = run({"--headless", "--replay", file});
    // Put back before the expectations, so that later tests in this process see the old
    // environment, including a variable that was not set at all.
    before ? ::setenv("XDG_DATA_HOME", saved.c_str(), 1) : ::unsetenv("XDG_DATA_HOME");
    ::close(fd);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_FALSE(std::filesystem::exists(players / "horse-ride.log"));
}

// One good recording is made, and the bad ones are altered copies of its bytes written to another
// path, so the original is still whole for the version check at the end.
TEST_F(Replay, FilesThatCannotBeTrustedAreRefusedWithTheirReason) {
    RunResult recorded;
    const std::string file = record("pref int NotFirstTime 1\npref int level_number 1\nwait 6\n",
                                    {"--autoplay"}, recorded);
    ASSERT_FALSE(file.empty());
    const std::string bytes = readText(file);
    // Keeps the edits below inside the data: byte 4 exists, the middle byte is at index 50 or
    // later, and taking 40 from the unsigned size cannot wrap.
    ASSERT_GT(bytes.size(), 100u);

    struct Case {
        const char* name;
        std::string bytes;
        const char* says;
    };
    std::string flipped = bytes;
    // Flips a single bit and keeps the length, so this case differs from the truncated one and
    // stays clear of the version byte.
    flipped[bytes.size() / 2] = static_cast<char>(flipped[bytes.size() / 2] ^ 0x10);
    std::string newer = bytes;
    // Also a one-byte change, yet the expected message names version 9 and not damage.
    newer[4] = 9;  // the format version's low byte
    const Case cases[] = {
        {"damaged", flipped, "damaged or edited"},
        {"truncated", bytes.substr(0, bytes.size() - 40), "truncated"},
        {"another format", newer, "recorded in file format version 9"},
        {"not a recording", "hello", "not a recorded run"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto bad = dir / "bad.hrrun";
        writeText(bad, c.bytes);
        const RunResult r = run({"--headless", "--replay", bad.string()});
        EXPECT_EQ(r.exitCode, kRefused);
        EXPECT_THAT(r.err, HasSubstr(bad.string() + ": " + c.says));
    }

    // Another game version's recording: its own message, and nothing else is touched.
    writeText(dir / "old.toml", "[app]\nversion_name = \"0.9\"\n");
    // The file itself is undamaged here; only the version name from the settings differs, so the
    // refusal must come from comparing versions.
    const RunResult r = run({"--headless", "--settings", (dir / "old.toml").string(), "--replay",
                             file, "--data-dir", data().string()});
    EXPECT_EQ(r.exitCode, kRefused);
    EXPECT_THAT(r.err, HasSubstr("recorded by game version 1.0; this is version 0.9"));
    // The recording lies inside the data folder given to this run, so equal bytes show that the
    // refused replay did not rewrite it.
    EXPECT_EQ(readText(file), bytes);
}

}  // namespace
}  // namespace hr
