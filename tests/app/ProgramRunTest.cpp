// horse-ride as a process: what it says and how it exits on bad input, and
// what it leaves in the data folder for the next start.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <functional>
#include <thread>

#include <nlohmann/json.hpp>

#include "RunProgram.h"

namespace hr {
namespace {

using test::readText;
using test::RunResult;
using test::TempDir;
using test::writeText;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;
using ::testing::StartsWith;

class ProgramRun : public ::testing::Test {
protected:
    RunResult run(const std::vector<std::string>& args) {
        return test::runProgram(args, dir.path());
    }
    // A scenario file in the test's folder; returns its path.
    std::string scenario(const std::string& name, const std::string& text) {
        writeText(dir / name, text);
        return (dir / name).string();
    }
    RunResult runScenario(const std::string& file) {
        return run({"--headless", "--data-dir", dataDir(), "--scenario", file});
    }
    std::string dataDir() const { return (dir / "data").string(); }
    std::filesystem::path prefsFile() const { return dir / "data" / "prefs.json"; }
    // The saved-progress errors only: the game may log errors of its own
    // (a network it cannot reach), and those are not what these tests check.
    std::vector<std::string> prefsErrors(const RunResult& r) const {
        std::vector<std::string> out;
        for (const auto& l : r.errLines())
            if (l.starts_with("[error] Preferences"))
                out.push_back(l);
        return out;
    }

    TempDir dir;
};

TEST_F(ProgramRun, BadOptionsExitNonZeroWithOneMessageNamingTheProblem) {
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    const Case cases[] = {
        {{"--bogus"}, "--bogus"},
        {{"stray"}, "stray"},
        {{"--size", "12"}, "--size: expected WxH"},
        {{"--size", "0x720"}, "--size"},
        {{"--size", "1280x720x"}, "--size"},
        {{"--size", "99999x720"}, "--size"},
        {{"--frames", "0"}, "--frames: expected a whole number from 1 to 100000000, got '0'"},
        {{"--seconds", "-2"}, "--seconds: expected a number above 0"},
        {{"--frames", "ten"}, "--frames"},
        {{"--fps", "0"}, "--fps"},
        {{"--seconds", "1", "--frames", "2"}, "--seconds excludes --frames"},
        {{"--settings", "/nonexistent/settings.toml"}, "/nonexistent/settings.toml"},
        {{"--scenario", "/nonexistent/run.scn"}, "/nonexistent/run.scn"},
        {{"--autoplay", "maybe"}, "--autoplay"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : ""));
        std::vector<std::string> args{"--headless", "--memory-prefs", "--data-dir", dataDir()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        RunResult r = run(args);
        EXPECT_GT(r.exitCode, 0);
        ASSERT_THAT(r.errLines(), SizeIs(1)) << r.err;
        EXPECT_THAT(r.err, StartsWith("horse-ride: "));
        EXPECT_THAT(r.err, HasSubstr(c.says));
        EXPECT_THAT(r.out, IsEmpty());
    }
}

TEST_F(ProgramRun, HelpAndAPlainRunExitZero) {
    RunResult help = run({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_THAT(help.out, HasSubstr("--scenario"));
    RunResult plain =
        run({"--headless", "--memory-prefs", "--data-dir", dataDir(), "--frames", "3"});
    EXPECT_EQ(plain.exitCode, 0) << plain.err;
    EXPECT_THAT(prefsErrors(plain), IsEmpty());
}

// A run with no folder of its own works in a scratch folder; it goes with the
// run, after the stand-ins' last saves into it.
TEST_F(ProgramRun, ARunWithoutADataFolderLeavesNoScratchFolderBehind) {
    const TempDir tmp;
    const char* before = std::getenv("TMPDIR");
    const std::string saved = before ? before : "";
    ::setenv("TMPDIR", tmp.path().c_str(), 1);
    RunResult r = run(
        {"--headless", "--memory-prefs", "--scene", "2", "--autoplay", "crash", "--seconds", "60"});
    before ? ::setenv("TMPDIR", saved.c_str(), 1) : ::unsetenv("TMPDIR");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(tmp.path()))
        left.push_back(entry.path().filename().string());
    EXPECT_THAT(left, IsEmpty());
}

TEST_F(ProgramRun, BadSettingsFileStopsTheProgramWithItsFileAndLine) {
    struct Case {
        const char* what;
        const char* text;
        int line;
        const char* says;
    };
    const Case cases[] = {
        {"wrong type", "[app]\ntitle = \"Ride\"\nversion_name = 3\n", 3, "must be a string"},
        {"unknown key", "[app]\ntitle = \"Ride\"\n\n[ads]\nno_such_key = true\n", 5,
         "unknown setting 'ads.no_such_key'"},
        {"syntax error", "[app]\ntitle = \"Ride\n", 2, ""},
        {"unsupported value", "[app]\ntitle = [1, 2]\n", 2,
         "must be a boolean, a number or a string"},
        {"value outside its choices", "[standin.ads]\nlatency = 0.1\nvideo_result = \"Done\"\n", 3,
         "must be one of Finished, Skipped, Failed, not 'Done'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = (dir / "settings.toml").string();
        writeText(file, c.text);
        RunResult r = run({"--headless", "--memory-prefs", "--data-dir", dataDir(), "--frames", "1",
                           "--settings", file});
        EXPECT_GT(r.exitCode, 0);
        ASSERT_THAT(r.errLines(), SizeIs(1)) << r.err;
        EXPECT_THAT(r.err, HasSubstr(file + ":" + std::to_string(c.line) + ": "));
        EXPECT_THAT(r.err, HasSubstr(c.says));
    }
    // A service's base link the HTTP client would never fetch is refused at
    // start, by the setting's name, rather than failing and retrying forever.
    for (const char* key : {"version_base_url", "house_ads_base_url"}) {
        SCOPED_TRACE(key);
        writeText(dir / "settings.toml",
                  std::string("[services]\n") + key + " = \"ftp://example.com/svc/\"\n");
        RunResult r = run({"--headless", "--memory-prefs", "--data-dir", dataDir(), "--frames", "1",
                           "--settings", (dir / "settings.toml").string()});
        EXPECT_GT(r.exitCode, 0);
        ASSERT_THAT(r.errLines(), SizeIs(1)) << r.err;
        EXPECT_THAT(r.err, HasSubstr(std::string("setting 'services.") + key +
                                     "' must be an http:// or https:// link"));
    }
    // The same keys, well formed, are accepted.
    writeText(dir / "settings.toml", "[app]\ntitle = \"Ride\"\nversion_name = \"3\"\n");
    RunResult ok = run({"--headless", "--memory-prefs", "--data-dir", dataDir(), "--frames", "1",
                        "--settings", (dir / "settings.toml").string()});
    EXPECT_EQ(ok.exitCode, 0) << ok.err;
}

// The whole script is checked first: a bad line must stop the run before the
// saved progress can change, even though the lines above it would change it.
TEST_F(ProgramRun, ScenarioLineThatDoesNotParseStopsBeforeTheSavedProgressIsTouched) {
    ASSERT_EQ(runScenario(scenario("seed.scn", "pref int coins 7\nwait 0.1\nquit\n")).exitCode, 0);
    const std::string saved = readText(prefsFile());
    ASSERT_THAT(saved, HasSubstr("coins"));

    struct Case {
        const char* line;
        const char* says;
    };
    const Case cases[] = {
        {"fly away", "unknown step 'fly'"},
        {"wait soon", "usage: wait SECONDS"},
        {"expect text Title \"Boot", "unterminated text"},
        {"expect nothing", "unknown expectation 'nothing'"},
        {"pref int coins lots", "usage: pref int|float KEY VALUE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const std::string file =
            scenario("bad.scn", std::string("pref int coins 99\n# a comment\nwait 0.5\n\n") +
                                    c.line + "\npref int coins 100\nwait 0.5\n");
        RunResult r = runScenario(file);
        EXPECT_GT(r.exitCode, 0);
        ASSERT_THAT(r.errLines(), SizeIs(1)) << r.err;
        EXPECT_THAT(r.err, HasSubstr(file + ":5: "));
        EXPECT_THAT(r.err, HasSubstr(c.says));
        EXPECT_EQ(readText(prefsFile()), saved);
    }
}

TEST_F(ProgramRun, FailedExpectationNamesTheLineWhatWasExpectedAndWhatWasFound) {
    // Some label of the first scene and what it shows, taken from the state
    // dump, so the cases hold whatever the scene's set-up looks like.
    RunResult dumped = run(
        {"--headless", "--memory-prefs", "--data-dir", dataDir(), "--frames", "6", "--dump-state"});
    ASSERT_EQ(dumped.exitCode, 0) << dumped.err;
    std::string label, shown;
    const nlohmann::json state = nlohmann::json::parse(dumped.out);
    for (const auto& o : state["objects"])
        if (o.contains("text") && o["active"] == true && !o["text"].get<std::string>().empty() &&
            o["text"].get<std::string>().find_first_of("\"\\\n") == std::string::npos) {
            label = o["path"];
            shown = o["text"];
            break;
        }
    ASSERT_FALSE(label.empty()) << "the first scene shows no text";
    ASSERT_EQ(label.find(' '), std::string::npos);

    struct Case {
        std::string line;
        std::string says;
    };
    const Case cases[] = {
        {"expect text " + label + " \"Not this\"",
         "expected \"Not this\", found \"" + shown + "\""},
        {"expect inactive " + label, "expected " + label + " inactive, found " + label + " active"},
        {"expect scene 2", "expected scene 2, found scene 0"},
        {"expect pref coins 5", "expected coins = 5, found coins = 0 (absent)"},
        {"expect timescale 0.001", "expected time scale 0.001, found time scale 1"},
        {"expect log \"Never said\"", "expected a log line \"Never said\""},
        {"expect text Nowhere \"x\"", "no object 'Nowhere'"},
        // What the script said is echoed escaped.
        {"expect log \"tab\there\"", "expected a log line \"tab\\there\", found none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const std::string file =
            scenario("expect.scn", "frames 6\nexpect scene 0\n" + c.line + "\n");
        RunResult r =
            run({"--headless", "--memory-prefs", "--data-dir", dataDir(), "--scenario", file});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_THAT(r.err, HasSubstr("scenario failed: " + file + ":3: " + c.says));
    }
    // The same label, expected as it is, passes.
    const std::string good = scenario("good.scn", "frames 6\nexpect text " + label + " \"" + shown +
                                                      "\"\nexpect active " + label + "\n");
    EXPECT_EQ(
        run({"--headless", "--memory-prefs", "--data-dir", dataDir(), "--scenario", good}).exitCode,
        0);
}

TEST_F(ProgramRun, PressAndToggleThroughAFieldNameWhatTheFieldReferences) {
    struct Case {
        const char* line;
        const char* says;
    };
    const Case cases[] = {
        {"press firstloading.privacyPanel", "'firstloading.privacyPanel' is not a control"},
        {"toggle firstloading.privacyPanel on", "no active toggle 'firstloading.privacyPanel'"},
        {"press firstloading.noSuchField",
         "no active control is bound to firstloading.noSuchField"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const std::string file = scenario("press.scn", std::string("wait 0.5\n") + c.line + "\n");
        RunResult r =
            run({"--headless", "--memory-prefs", "--data-dir", dataDir(), "--scenario", file});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_THAT(r.err, HasSubstr("scenario failed: " + file + ":2: " + c.says));
    }
}

TEST_F(ProgramRun, SavedProgressOutlivesTheProgram) {
    RunResult first = runScenario(scenario(
        "first.scn", "pref int coins 5\npref float DistanceCovered 12.5\nwait 0.1\nquit\n"));
    ASSERT_EQ(first.exitCode, 0) << first.err;
    RunResult second = runScenario(scenario(
        "second.scn", "wait 0.1\nexpect pref coins 5\nexpect pref DistanceCovered 12.5\n"));
    EXPECT_EQ(second.exitCode, 0) << second.err;
    // Progress is saved on an orderly end without `quit` too.
    ASSERT_EQ(runScenario(scenario("third.scn", "pref int coins 6\nwait 0.1\n")).exitCode, 0);
    EXPECT_EQ(runScenario(scenario("fourth.scn", "expect pref coins 6\n")).exitCode, 0);
    EXPECT_THAT(prefsErrors(first), IsEmpty());
}

// A bad file is set aside, never deleted, and a second bad file must not
// replace the first copy: each may hold progress worth recovering.
TEST_F(ProgramRun, CorruptSavedProgressIsKeptAsideAndTheGameStartsFresh) {
    std::filesystem::create_directories(dataDir());
    const std::string startsFresh = scenario("fresh.scn",
                                             "wait 0.1\nexpect scene 0\nexpect pref coins 0\n"
                                             "pref int coins 2\nwait 0.1\n");
    const std::vector<std::string> contents{"{\"int\": {\"coins\": 12", "garbage", "[1, 2]"};
    const std::vector<std::string> asideNames{"prefs.json.bad", "prefs.json.bad.1",
                                              "prefs.json.bad.2"};
    for (std::size_t i = 0; i < contents.size(); ++i) {
        SCOPED_TRACE(contents[i]);
        writeText(prefsFile(), contents[i]);
        RunResult r = runScenario(startsFresh);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        const auto errors = prefsErrors(r);
        ASSERT_THAT(errors, SizeIs(1)) << r.err;
        const std::filesystem::path aside = dir / "data" / asideNames[i];
        EXPECT_THAT(errors[0], HasSubstr(prefsFile().string() + " "));
        EXPECT_THAT(errors[0], HasSubstr(aside.string()));
        // The fresh start saved normally.
        EXPECT_THAT(readText(prefsFile()), HasSubstr("coins"));
    }
    for (std::size_t i = 0; i < contents.size(); ++i)
        EXPECT_EQ(readText(dir / "data" / asideNames[i]), contents[i]);
}

TEST_F(ProgramRun, SameScenarioAndSeedGiveTheSameState) {
    const std::string file =
        scenario("same.scn",
                 "pref int coins 3\nwait 0.5\nkey down space\nframes 7\n"
                 "key up space\ntilt 0.3\nfocus off\nwait 0.25\nfocus on\nwait 1\n");
    auto dump = [&] {
        RunResult r = run({"--headless", "--memory-prefs", "--data-dir", dataDir(), "--seed", "42",
                           "--scenario", file, "--dump-state"});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return nlohmann::json::parse(r.out);
    };
    nlohmann::json a = dump();
    nlohmann::json b = dump();
    EXPECT_EQ(a, b) << a.dump(1) << "\n---\n" << b.dump(1);
    EXPECT_EQ(a["frame"], 112);
    EXPECT_EQ(a["prefs"]["coins"], 3);
}

}  // namespace
}  // namespace hr

namespace hr {
namespace {

int storedCoins(const std::filesystem::path& prefs) {
    const std::string text = readText(prefs);
    const std::size_t at = text.find("\"coins\": ");
    return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + 9);
}

}  // namespace

// With the autopilot and no script, a headless run plays the whole road and
// quits; a second run on the same folder continues the saved game (no
// consent screen again) and banks more coins.
TEST_F(ProgramRun, AutopilotRoadStartsFreshThenContinuesTheSavedGame) {
    RunResult first = run({"--headless", "--data-dir", dataDir(), "--autoplay", "crash"});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_THAT(first.out, HasSubstr("The consent screen: the terms accepted."));
    EXPECT_THAT(first.out, HasSubstr("Back in the main menu; the game quits."));
    const int afterFirst = storedCoins(prefsFile());
    EXPECT_GT(afterFirst, 0);

    RunResult second = run({"--headless", "--data-dir", dataDir(), "--autoplay", "crash"});
    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_THAT(second.out, ::testing::Not(HasSubstr("consent")));
    EXPECT_THAT(second.out, HasSubstr("Back in the main menu; the game quits."));
    EXPECT_GT(storedCoins(prefsFile()), afterFirst);
}

}  // namespace hr

namespace hr {

// A second game on the same folder would overwrite the first one's progress
// and clear its temporaries: it must stop before it touches anything.
TEST_F(ProgramRun, ASecondGameOnTheSameDataFolderStopsAndTouchesNothing) {
    const std::filesystem::path log = dir / "data" / "horse-ride.log";
    const pid_t first = test::spawnProgram(
        {"--headless", "--data-dir", dataDir(), "--frames", "100000000"}, dir.path(), "first-");
    ASSERT_GT(first, 0);
    for (int i = 0; i < 1000 && !std::filesystem::exists(log); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(std::filesystem::exists(log));
    auto inodeOf = [](const std::filesystem::path& p) {
        struct stat st {};
        return ::stat(p.c_str(), &st) == 0 ? st.st_ino : 0;
    };
    const auto logInode = inodeOf(log);

    RunResult second = run({"--headless", "--data-dir", dataDir(), "--frames", "1"});
    EXPECT_EQ(second.exitCode, 1);
    ASSERT_THAT(second.errLines(), SizeIs(1)) << second.err;
    EXPECT_THAT(second.err, HasSubstr(dataDir()));
    EXPECT_THAT(second.err, HasSubstr("in use"));
    EXPECT_FALSE(std::filesystem::exists(dir / "data" / "horse-ride.log.1"))
        << "the running game's log was rotated away";
    EXPECT_EQ(inodeOf(log), logInode) << "the running game's log was replaced";

    // The lock goes with the process, however it ends.
    ASSERT_EQ(::kill(first, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(first, &status, 0), first);
    RunResult third = run({"--headless", "--data-dir", dataDir(), "--frames", "1"});
    EXPECT_EQ(third.exitCode, 0) << third.err;
}

// The log of the run that went wrong is what a player reports with, so the
// next start, even one that stops at once, keeps it.
TEST_F(ProgramRun, TheNextStartKeepsThePreviousLog) {
    ASSERT_EQ(runScenario(scenario("ok.scn", "wait 3\nquit\n")).exitCode, 0);
    const std::string firstLog = readText(dir / "data" / "horse-ride.log");
    ASSERT_FALSE(firstLog.empty());
    RunResult bad = runScenario(scenario("bad.scn", "fly away\n"));
    EXPECT_GT(bad.exitCode, 0);
    EXPECT_EQ(readText(dir / "data" / "horse-ride.log.1"), firstLog);
}

// Saved progress that is there but cannot be read is no reason to start from
// zero: the game says what is wrong and leaves the file alone.
TEST_F(ProgramRun, SavedProgressThatCannotBeReadStopsTheStartAndIsLeftAlone) {
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"a folder",
         [&] {
             std::filesystem::create_directories(prefsFile());
             writeText(prefsFile() / "inside", "kept");
         }},
        {"a FIFO",
         [&] {
             ASSERT_EQ(::mkfifo(prefsFile().c_str(), 0644), 0);
         }},
    };
    for (const auto& [what, make] : cases) {
        SCOPED_TRACE(what);
        std::filesystem::remove_all(dir / "data");
        std::filesystem::create_directories(dir / "data");
        make();
        const auto kind = std::filesystem::symlink_status(prefsFile()).type();
        RunResult r = runScenario(scenario("any.scn", "wait 0.1\n"));
        EXPECT_EQ(r.exitCode, 1);
        ASSERT_THAT(r.errLines(), ::testing::Contains(HasSubstr("cannot read the saved progress")))
            << r.err;
        EXPECT_THAT(r.err, HasSubstr(prefsFile().string()));
        EXPECT_EQ(std::filesystem::symlink_status(prefsFile()).type(), kind);
        EXPECT_FALSE(std::filesystem::exists(dir / "data" / "prefs.json.bad"));
    }
}

}  // namespace hr
