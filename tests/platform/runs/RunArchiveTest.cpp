// The runs folder: the last runs stay, older ones go, the best run of each
// level is kept apart, known at once, and found again by the next start;
// files from another version or damaged ones are passed over.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "platform/engine/Log.h"
#include "platform/runs/RunArchive.h"
#include "support/TempDir.h"

namespace hr::runs {
namespace {

using namespace std::chrono_literals;

Recording runOf(int level, float score) {
    Recording r;
    r.gameVersion = "1.0";
    r.level = level;
    r.frames.resize(10);
    r.outcome.score = score;
    return r;
}

std::size_t runFiles(const std::filesystem::path& dir) {
    std::size_t n = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        n += e.path().filename().string().starts_with("run-");
    return n;
}

TEST(RunArchive, KeepsTheLastRunsAndTheBestOfEachLevel) {
    test::TempDir dir;
    Log log;
    {
        RunArchive archive(dir.path(), "1.0", &log, 5);
        const float scores[] = {10, 50, 20, 70, 30, 40, 60, 5};
        for (float s : scores) archive.store(runOf(1, s));
        EXPECT_TRUE(archive.store(runOf(2, 0.0f)));   // the first of a level is its best
        EXPECT_FALSE(archive.store(runOf(2, 0.0f)));  // an equal score is not
        ASSERT_TRUE(archive.waitIdle(5s));
        ASSERT_TRUE(archive.best(1));
        EXPECT_EQ(archive.best(1)->outcome.score, 70.0f);
        EXPECT_EQ(runFiles(dir.path()), 5u);
    }
    EXPECT_TRUE(std::filesystem::exists(dir.path() / RunArchive::bestFileName(1)));
    // A damaged best file and another version's are passed over at the next start.
    test::writeText(dir.path() / RunArchive::bestFileName(3), "garbage");
    test::writeText(dir.path() / RunArchive::bestFileName(4), encode(runOf(4, 9.0f)));
    RunArchive later(dir.path(), "2.0", &log);
    ASSERT_TRUE(later.waitIdle(5s));
    EXPECT_FALSE(later.best(1));
    EXPECT_FALSE(later.best(3));
    RunArchive same(dir.path(), "1.0", &log);
    ASSERT_TRUE(same.waitIdle(5s));
    ASSERT_TRUE(same.best(1));
    EXPECT_EQ(same.best(1)->outcome.score, 70.0f);
    EXPECT_TRUE(same.best(4));
    EXPECT_FALSE(same.best(3));
}

}  // namespace
}  // namespace hr::runs
