// The complete level scene: how it is wired, and the autopilot's rides on it.
#include <gtest/gtest.h>

#include "SceneFixture.h"
#include "level/CoinsDisplay.h"
#include "level/DistanceCalculator.h"
#include "level/Score.h"
#include "ride/CustomHorseController.h"

namespace hr::test {
namespace {

class LevelScene : public SceneFixture {};

TEST_F(LevelScene, AutopilotRidesToTheFinish) {
    autoplay("on");
    start();
    ASSERT_NE(pilot(), nullptr);
    const bool finished = until(240.0, [&] { return pilot()->finishes > 0; });
    for (const LogLine& l : log.lines())
        if (l.text.rfind("Autopilot", 0) == 0 || l.level == LogLevel::Error)
            std::printf("%s\n", l.text.c_str());
    EXPECT_TRUE(finished);
    EXPECT_EQ(pilot()->crashes, 0);
}

}  // namespace
}  // namespace hr::test

namespace hr::test {
namespace {

TEST_F(LevelScene, AutopilotCrashRun) {
    autoplay("crash");
    start();
    const bool over = until(120.0, [&] { return pilot()->gameOver; });
    for (const LogLine& l : log.lines())
        if ((l.text.rfind("Autopilot", 0) == 0 &&
             l.text.find("coin picked") == std::string::npos) ||
            l.level == LogLevel::Error)
            std::printf("%s\n", l.text.c_str());
    EXPECT_TRUE(over);
}

}  // namespace
}  // namespace hr::test
