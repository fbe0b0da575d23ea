// The log's two stores of lines: the bounded record the scenarios read, and
// the buffered file that must hold what matters when a player sends it in.
#include "platform/engine/Log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "support/TempDir.h"

namespace hr {
namespace {

using namespace std::chrono_literals;
using ::testing::EndsWith;
using ::testing::HasSubstr;

// Drops the level of each line, so expectations built on this compare text and order alone.
std::vector<std::string> texts(const RecordingSink& sink) {
    std::vector<std::string> out;
    for (const LogLine& l : sink.lines()) out.push_back(l.text);
    return out;
}

TEST(RecordingSink, KeepsOnlyTheMostRecentLinesWithinItsBounds) {
    RecordingSink byCount(3, 1000);
    for (int i = 0; i < 10; ++i) byCount.write(LogLevel::Info, "line " + std::to_string(i));
    EXPECT_THAT(texts(byCount), ::testing::ElementsAre("line 7", "line 8", "line 9"));
    EXPECT_EQ(byCount.dropped(), 7u);
    EXPECT_FALSE(byCount.contains("line 6"));
    EXPECT_TRUE(byCount.contains("line 9"));

    // Now the count of 100 is out of reach and the bytes decide. Counting text alone, 4 + 4 = 8
    // fits in 10, a third line would make 12, so the oldest goes.
    RecordingSink byBytes(100, 10);
    byBytes.write(LogLevel::Info, "aaaa");
    byBytes.write(LogLevel::Info, "bbbb");
    byBytes.write(LogLevel::Error, "cccc");
    EXPECT_THAT(texts(byBytes), ::testing::ElementsAre("bbbb", "cccc"));
    // A single line longer than the bound is still kept: the newest line is never lost.
    byBytes.write(LogLevel::Error, std::string(50, 'x'));
    EXPECT_THAT(texts(byBytes), ::testing::ElementsAre(std::string(50, 'x')));
}

class FileLogSinkTest : public ::testing::Test {
protected:
    // With a flush interval of 24 hours the timed flush stays out of a test's way. What reaches
    // the file must then come from an error line, an explicit flush, the sink's end or a crash.
    std::unique_ptr<FileLogSink> open(FileLogSink::Options options = {.maxBytes = 1u << 20,
                                                                      .flushInterval = 24h}) {
        std::string error;
        auto sink = FileLogSink::open(file, options, error);
        EXPECT_TRUE(sink) << error;
        return sink;
    }

    // Must be declared before the two paths, which are built from it.
    test::TempDir dir;
    std::filesystem::path file = dir / "horse-ride.log";
    std::filesystem::path previous = dir / "horse-ride.log.1";
};

TEST_F(FileLogSinkTest, KeepsThePreviousRunAsOneGeneration) {
    for (const char* run : {"first", "second", "third"}) {
        // The sink ends with each pass, which puts its buffered line on disk before the next open
        // moves the file aside. The third open therefore replaces "first run" with "second run" in
        // the older file.
        auto sink = open();
        sink->write(LogLevel::Info, std::string(run) + " run");
    }
    EXPECT_EQ(test::readText(file), "[info] third run\n");
    EXPECT_EQ(test::readText(previous), "[info] second run\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "horse-ride.log.2"));
}

TEST_F(FileLogSinkTest, InfoLinesWaitInTheBufferErrorLinesGoOutAtOnce) {
    auto sink = open();
    sink->write(LogLevel::Info, "one");
    sink->write(LogLevel::Info, "two");
    EXPECT_EQ(test::readText(file), "") << "no write per line";
    sink->write(LogLevel::Error, "three");
    // The error line takes the waiting info lines out with it, in the order they were written.
    EXPECT_EQ(test::readText(file), "[info] one\n[info] two\n[error] three\n");
    sink->write(LogLevel::Info, "four");
    sink->flush();
    EXPECT_THAT(test::readText(file), EndsWith("[info] four\n"));
}

TEST_F(FileLogSinkTest, TheFlusherWritesOutBufferedLinesWithinItsInterval) {
    auto sink = open({.maxBytes = 1u << 20, .flushInterval = 20ms});
    sink->write(LogLevel::Info, "soon on disk");
    // Polls for up to 500 x 10 ms, about five seconds, so a slow machine still passes and a fast
    // one moves on early.
    for (int i = 0; i < 500 && test::readText(file).empty(); ++i) std::this_thread::sleep_for(10ms);
    EXPECT_EQ(test::readText(file), "[info] soon on disk\n");
}

TEST_F(FileLogSinkTest, StopsGrowingAtItsCapWithOneLineSayingSo) {
    {
        auto sink = open({.maxBytes = 100, .flushInterval = 24h});
        // Each line takes 18 bytes in the file with its prefix and newline, so fifty would need
        // 900 against a cap of 100.
        for (int i = 0; i < 50; ++i) sink->write(LogLevel::Info, "0123456789");
    }
    const std::string text = test::readText(file);
    // The closing notice may go past the cap; the extra 120 bytes leave room for it.
    EXPECT_LE(text.size(), 100u + 120u);
    EXPECT_THAT(text, HasSubstr("[info] 0123456789\n"));
    EXPECT_THAT(text, EndsWith("later lines are left out\n"));
}

// What a player would send after a crash must hold the lines before it.
TEST_F(FileLogSinkTest, ACrashWritesOutTheBuffer) {
    // The crash happens in a child process, so the test survives to read the file.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::string error;
        auto sink = FileLogSink::open(file, {.maxBytes = 1u << 20, .flushInterval = 24h}, error);
        // Leaves without running the exit handlers copied from the parent. The parent then sees a
        // normal exit, and its signal check fails.
        if (!sink)
            std::_Exit(2);
        sink->flushOnCrash();
        // An info line stays in the buffer, and abort runs no destructors, so the crash hook has
        // to be what writes it.
        sink->write(LogLevel::Info, "just before the crash");
        std::abort();
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the signal still ends the process";
    EXPECT_EQ(WTERMSIG(status), SIGABRT);
    EXPECT_EQ(test::readText(file), "[info] just before the crash\n");
}

TEST_F(FileLogSinkTest, AFolderThatCannotHoldTheLogIsAnError) {
    std::string error;
    // Opening does not create the missing folder; it returns null and puts the reason in the
    // string.
    EXPECT_FALSE(FileLogSink::open(dir / "missing" / "horse-ride.log", {}, error));
    EXPECT_THAT(error, HasSubstr("cannot open"));
}

}  // namespace
}  // namespace hr
