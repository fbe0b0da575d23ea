// horse-ride given hostile settings files and command lines: each is refused
// with one line that names the file and line (or the option) and the reason,
// carries no raw control byte, and leaves the program without a crash.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <utility>

#include "RunProgram.h"

namespace hr {
namespace {

using namespace std::string_literals;
using test::RunResult;
using test::TempDir;
using test::writeText;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;
using ::testing::StartsWith;

bool hasControlByte(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return (u < 0x20 && c != '\n') || u == 0x7f;
    });
}

class HostileInput : public ::testing::Test {
protected:
    RunResult run(std::vector<std::string> args) {
        std::vector<std::string> all{"--headless", "--memory-prefs", "--data-dir", dataDir()};
        all.insert(all.end(), args.begin(), args.end());
        return test::runProgram(all, dir.path());
    }
    RunResult runWithSettings(const std::string& text) {
        writeText(settingsFile(), text);
        return run({"--frames", "1", "--settings", settingsFile()});
    }
    std::string dataDir() const { return (dir / "data").string(); }
    std::string settingsFile() const { return (dir / "settings.toml").string(); }

    // The one message of a refused run.
    static void expectRefused(const RunResult& r, const std::string& says) {
        EXPECT_GT(r.exitCode, 0);
        ASSERT_THAT(r.errLines(), SizeIs(1)) << r.err;
        EXPECT_THAT(r.err, StartsWith("horse-ride: "));
        EXPECT_THAT(r.err, HasSubstr(says));
        EXPECT_FALSE(hasControlByte(r.err)) << r.err;
    }

    TempDir dir;
};

std::string dottedKey(int parts) {
    std::string key = "a";
    for (int i = 1; i < parts; ++i) key += ".a";
    return key;
}

TEST_F(HostileInput, HostileSettingsFilesAreRefusedWithFileLineAndReason) {
    struct Case {
        const char* what;
        std::string text;
        int line;
        std::string says;
    };
    const Case cases[] = {
        // 40 KB of one key overflowed the stack of the key collection, 60,000
        // parts the parser's own.
        {"deeply dotted key", dottedKey(20000) + " = 1\n", 1, "key deeper than 8 parts"},
        {"deeper still", "[app]\n" + dottedKey(60000) + " = 1\n", 2, "key deeper than 8 parts"},
        {"deep through a header", "[a.b.c.d.e.f.g]\nh.i = 1\n", 2, "key deeper than 8 parts"},
        {"deep through inline tables", "a = {b = {c = {d = {e = {f = {g = {h = {i = 1}}}}}}}}\n", 1,
         "key deeper than 8 parts"},
        // toml++ 3.3 reached an "unreachable" branch on these three bytes.
        {"letter outside quotes", "[\xc9\x80", 1, "a character other than ASCII outside quotes"},
        {"letter after a value", "[app]\ntitle = \"Ride\" \xc3\xa9\n", 2,
         "a character other than ASCII outside quotes"},
        {"not UTF-8", "[app]\n\ntitle = \"\xff\"\n", 3, "not UTF-8 (byte 0xFF)"},
        {"NUL byte", "[app]\ntitle = \"a\0b\"\n"s, 2, "control character 0x00"},
        {"escape byte", "[app]\n# \x1b[2J\n", 2, "control character 0x1B"},
        {"control byte through an escape", "\"\\u001b[2J\" = 1\n", 1, "unknown setting '\\x1B[2J'"},
        {"NaN latency", "[standin.ads]\nlatency = nan\n", 2,
         "setting 'standin.ads.latency' must be a number from 0 to 60, not nan"},
        {"endless ad", "[standin.ads]\ndisplay_seconds = inf\n", 2,
         "setting 'standin.ads.display_seconds' must be a number from 0 to 600, not inf"},
        {"negative games latency", "[standin.games]\nlatency = -1\n", 2,
         "setting 'standin.games.latency' must be a number from 0 to 60, not -1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expectRefused(runWithSettings(c.text),
                      settingsFile() + ":" + std::to_string(c.line) + ": " + c.says);
    }
    // The file's name is echoed escaped too.
    const std::string odd = (dir / "odd\x1b[2J.toml").string();
    writeText(odd, "[app]\nnope = 1\n");
    expectRefused(run({"--frames", "1", "--settings", odd}),
                  (dir / "odd\\x1B[2J.toml").string() + ":2: unknown setting 'app.nope'");
}

TEST_F(HostileInput, SettingsFileOverTheSizeCapIsRefusedUnread) {
    expectRefused(runWithSettings(std::string((1 << 20) + 1, '#')),
                  settingsFile() + ": larger than 1 MiB");
    // A device never ends; it is not read to its end.
    RunResult r = run({"--frames", "1", "--settings", "/dev/zero"});
    expectRefused(r, "/dev/zero: larger than 1 MiB");
    // Just under the cap is a file like any other.
    std::string big = "[app]\ntitle = \"Ride\"\n";
    big += std::string((1 << 20) - big.size() - 1, '#') + "\n";
    RunResult ok = runWithSettings(big);
    EXPECT_EQ(ok.exitCode, 0) << ok.err;
}

TEST_F(HostileInput, LettersInQuotesAndCommentsAndRangeEndsAreAccepted) {
    RunResult r = runWithSettings(
        "# caf\xc3\xa9 \xe2\x82\xac\r\n"
        "[app]\r\n"
        "title = \"Caf\xc3\xa9 \\\"\xc9\x80\\\"\"  # \xc9\x80\r\n"
        "feedback_email = 'ride\xc3\xa9@example.com'\n"
        "store_link = \"\"\"\nhttps://example.com/\xc3\xa9\"\"\"\n"
        "privacy_link = '''\xc3\xa9'''\n"
        "[standin]\n"
        "ads.latency = 0\n"
        "ads.display_seconds = 600\n"
        "games.latency = 60.0\n");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_THAT(r.errLines(), IsEmpty()) << r.err;
}

TEST_F(HostileInput, OutOfRangeAndEmptyCommandLineValuesAreRefusedSayingTheRange) {
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    const Case cases[] = {
        // 1e300 seconds became 0 frames through an undefined cast, and exited 0.
        {{"--seconds", "1e300"},
         "--seconds: expected a number above 0 and at most 86400, got '1e300'"},
        {{"--seconds", "nan"}, "--seconds: expected a number above 0 and at most 86400"},
        {{"--frames", "9223372036854775807"},
         "--frames: expected a whole number from 1 to 100000000, got '9223372036854775807'"},
        {{"--frames", "2.5"}, "--frames: expected a whole number from 1 to 100000000"},
        {{"--fps", "1e3"}, "--fps: expected a whole number from 1 to 1000, got '1e3'"},
        {{"--fps", "1001"}, "--fps: expected a whole number from 1 to 1000, got '1001'"},
        {{"--at", "-1"}, "--at: expected a number from 0 to 86400, got '-1'"},
        {{"--scene", "100"}, "--scene: expected a whole number from 0 to 99, got '100'"},
        {{"--list-scene", "-1"}, "--list-scene: expected a whole number from 0 to 99, got '-1'"},
        {{"--seed", "-1"}, "--seed: expected a whole number from 0 to 4294967295, got '-1'"},
        // An empty folder name used to mean the player's real one.
        {{"--data-dir", ""}, "--data-dir: expected a folder, got an empty value"},
        {{"--screenshot", ""}, "--screenshot: expected a file name, got an empty value"},
        {{"--autoplay", "\x1b[31mred"}, "--autoplay: expected on or crash, got '\\x1B[31mred'"},
        {{"--bogus\x07"}, "--bogus\\x07"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        // No --data-dir of the test's own here: --data-dir is one of the cases,
        // and with progress in memory no run can reach the player's folder.
        std::vector<std::string> args{"--headless", "--memory-prefs"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        expectRefused(test::runProgram(args, dir.path()), c.says);
    }
    // The ends of the ranges are taken.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--fps", "1000", "--frames", "1"},
          std::vector<std::string>{"--fps", "1", "--seconds", "1", "--seed", "4294967295"}}) {
        RunResult r = run(args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
    }
}

// Sets environment variables for one test, and puts them back.
class EnvScope {
public:
    explicit EnvScope(std::vector<std::pair<std::string, const char*>> values) {
        for (const auto& [name, value] : values) {
            const char* old = std::getenv(name.c_str());
            saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
            value ? setenv(name.c_str(), value, 1) : unsetenv(name.c_str());
        }
    }
    ~EnvScope() {
        for (const auto& [name, old] : saved_)
            old ? setenv(name.c_str(), old->c_str(), 1) : unsetenv(name.c_str());
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Without a display the game says so once, last; the sound library's search
// for a sound card that is not there (ALSA's own dozen lines) stays quiet.
TEST_F(HostileInput, WithoutADisplayTheProgramSaysSoOnce) {
    const std::string runtime = dir.path().string();
    EnvScope env({{"DISPLAY", nullptr},
                  {"WAYLAND_DISPLAY", nullptr},
                  {"SDL_VIDEODRIVER", nullptr},
                  {"ALSOFT_DRIVERS", "alsa"},
                  {"XDG_RUNTIME_DIR", runtime.c_str()}});
    RunResult r = test::runProgram({"--memory-prefs", "--data-dir", dataDir()}, dir.path());
    EXPECT_EQ(r.exitCode, 3) << r.err;
    const auto lines = r.errLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_THAT(lines.back(), StartsWith("horse-ride: cannot open a window: "));
    int windowLines = 0;
    for (const std::string& line : lines) {
        EXPECT_THAT(line, ::testing::Not(StartsWith("ALSA lib"))) << r.err;
        windowLines += line.find("cannot open a window") != std::string::npos;
    }
    EXPECT_EQ(windowLines, 1) << r.err;
}

}  // namespace
}  // namespace hr
