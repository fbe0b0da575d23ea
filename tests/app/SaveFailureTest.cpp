// A disk that refuses the save must cost the player nothing in the running
// game: the values stay in memory, the log gets one line, not one a frame.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "app/Program.h"
#include "platform/prefs/FilePrefStore.h"
#include "support/TempDir.h"

namespace hr {
namespace {

using test::TempDir;
using ::testing::HasSubstr;
using ::testing::SizeIs;

// Saved-progress errors only: the game may log errors of its own.
std::vector<std::string> errorLines(Program& p) {
    std::vector<std::string> out;
    for (const LogLine& l : p.logRecord().lines())
        if (l.level == LogLevel::Error && l.text.starts_with("Preferences"))
            out.push_back(l.text);
    return out;
}

// Flushes and waits (real time) until the writer has tried and failed.
bool waitForSaveError(Program& p) {
    p.prefs().flush();
    for (int i = 0; i < 500; ++i) {
        if (!errorLines(p).empty())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// A headless game on a fresh data folder, whose disk a test then breaks.
class SaveFailure : public ::testing::Test {
protected:
    void start() {
        Options o;
        o.headless = true;
        o.dataDir = data().string();
        program = std::make_unique<Program>(o);
        std::string error;
        ASSERT_TRUE(program->init(error)) << error;
        ASSERT_TRUE(program->startFirstScene(error)) << error;
    }
    std::filesystem::path data() const { return dir / "data"; }
    // A file where the data folder was: no save can land.
    void putAFileInTheDataFoldersPlace() {
        std::filesystem::remove_all(data());
        test::writeText(data(), "in the way");
    }

    void playWhileSavesFail(const std::function<void()>& breakDisk);

    TempDir dir;
    std::unique_ptr<Program> program;  // goes before its folder
};

void SaveFailure::playWhileSavesFail(const std::function<void()>& breakDisk) {
    ASSERT_NO_FATAL_FAILURE(start());
    breakDisk();

    program->prefs().setInt("coins", 5);
    program->frame();
    EXPECT_EQ(program->saveNotice(), "");
    ASSERT_TRUE(waitForSaveError(*program));
    EXPECT_THAT(errorLines(*program)[0], HasSubstr("Preferences: could not save"));
    EXPECT_EQ(program->prefs().getInt("coins"), 5);
    // The player is told on screen too, not only in the log.
    program->frame();
    EXPECT_THAT(program->saveNotice(), HasSubstr("could not be saved"));

    // More play, more failed saves: the values keep coming, the log stays at one line.
    program->prefs().setInt("coins", 6);
    program->prefs().setFloat("DistanceCovered", 40.5f);
    for (int i = 0; i < 30; ++i) program->frame();
    program->prefs().flush();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(program->prefs().getInt("coins"), 6);
    EXPECT_EQ(program->prefs().getFloat("DistanceCovered"), 40.5f);
    program->shutdown();
    EXPECT_FALSE(program->progressSaved()) << "the quit must not look like a success";
    EXPECT_THAT(errorLines(*program), SizeIs(1));
    std::error_code ec;
    EXPECT_FALSE(std::filesystem::exists(data() / "prefs.json", ec));
}

TEST_F(SaveFailure, ReadOnlyDataFolderKeepsValuesInMemoryAndLogsOnce) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "running as root: a read-only folder does not stop root from writing";
    playWhileSavesFail([&] { std::filesystem::permissions(data(), std::filesystem::perms(0555)); });
}

TEST_F(SaveFailure, DataFolderReplacedByAFileKeepsValuesInMemoryAndLogsOnce) {
    playWhileSavesFail([&] { putAFileInTheDataFoldersPlace(); });
}

// The notice comes once, goes after a few seconds, and a recovery is told too.
TEST_F(SaveFailure, TheNoticeShowsTheFirstFailureAndTheRecovery) {
    ASSERT_NO_FATAL_FAILURE(start());
    putAFileInTheDataFoldersPlace();
    program->prefs().setInt("coins", 5);
    ASSERT_TRUE(waitForSaveError(*program));
    program->frame();
    EXPECT_THAT(program->saveNotice(), HasSubstr("could not be saved"));
    for (int i = 0; i < 8 * 60; ++i) program->frame();  // 8 s at 60 frames a second
    EXPECT_EQ(program->saveNotice(), "");

    std::filesystem::remove(data());
    program->prefs().flush();
    auto* file = dynamic_cast<FilePrefStore*>(&program->prefs());
    ASSERT_NE(file, nullptr);
    ASSERT_TRUE(file->waitUntilSaved(std::chrono::seconds(10)));
    program->frame();
    EXPECT_EQ(program->saveNotice(), "Your progress is saved again.");
    program->shutdown();
    EXPECT_TRUE(program->progressSaved());
}

}  // namespace
}  // namespace hr
