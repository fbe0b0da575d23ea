/*
 * Exercises the update notice: how often the menu checks for a new version, when the panel appears
 * and what its buttons do. Loading the menu scene builds a hidden panel, and the check follows
 * after a delay in engine time. Two things outlive a menu: the counter in prefs, which decides
 * whether a creation checks, and the version manager, which holds the fetched answer.
 */
#include "platform/defaults/ServiceDefaults.h"
#include "services/CheckForUpdate.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "OnlineFixture.h"
#include "services/ServiceWidgets.h"

namespace hr::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr int kMenu = 1;
constexpr const char* kCounter = "Notification_Counter";

void buildMenu(Engine& e) {
    GameObject& canvas = e.createObject("Canvas");
    canvas.addComponent<Canvas>();
    buildUpdateNotice(e, canvas);
}

class CheckForUpdateTest : public OnlineFixture {
protected:
    CheckForUpdateTest() { engine.registerScene(kMenu, "menu", buildMenu); }

    // A manager that already knows the answer: installed 1.0, online 1.2.
    VersionManager& readyManager() {
        serve({.version = "1.2"});
        VersionManager& manager = VersionManager::Instance(engine);
        // The step limit makes a service that does not answer fail the expectation below instead
        // of hanging the test.
        for (int i = 0; i < 100 && !manager.HasReliableInfo(); ++i) step();
        EXPECT_TRUE(manager.HasReliableInfo());
        return manager;
    }
    void loadMenu() {
        engine.loadScene(kMenu);
        step();  // the scene is built at the end of this frame
    }
    // Looked up on each call because loading the menu again builds a new panel; without a loaded
    // menu this would dereference null.
    GameObject& panel() { return *engine.findAny("Canvas/VersionUpdatePanel"); }
    Button& button(const char* name) {
        return *engine.findAny(std::string("Canvas/VersionUpdatePanel/Card/") + name)
                    ->getComponent<Button>();
    }
};

TEST_F(CheckForUpdateTest, ChecksAtTheFirstCreationAndEveryThirdAfter) {
    readyManager();
    std::vector<bool> shown;
    std::vector<int> counter;
    for (int creation = 1; creation <= 8; ++creation) {
        loadMenu();
        // The delay ends between these two runs. Creations 1, 4 and 7 store 1 and check; creations
        // 2 and 3 store 2 and 3 and stay hidden.
        run(1.3);
        EXPECT_FALSE(panel().activeSelf()) << "before the delay, creation " << creation;
        run(0.5);
        shown.push_back(panel().activeSelf());
        counter.push_back(prefs.getInt(kCounter));
    }
    EXPECT_THAT(shown, ElementsAre(true, false, false, true, false, false, true, false));
    EXPECT_THAT(counter, ElementsAre(1, 2, 3, 1, 2, 3, 1, 2));
}

TEST_F(CheckForUpdateTest, TheCounterStopsAtItsLargestValue) {
    constexpr int kMax = std::numeric_limits<std::int32_t>::max();
    // Starts at 2147483647, where adding one would overflow; the expected value is unchanged.
    prefs.setInt(kCounter, kMax);
    loadMenu();
    EXPECT_EQ(prefs.getInt(kCounter), kMax);
}

TEST_F(CheckForUpdateTest, TheFirstCheckMakesTheManagerAndFindsNoAnswerYet) {
    serve({.version = "1.2"});
    loadMenu();
    run(1.3);
    EXPECT_EQ(engine.findAny("VersionManager"), nullptr);
    run(0.3);
    GameObject* made = engine.findAny("VersionManager");
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->dontDestroyOnLoad());
    EXPECT_FALSE(panel().activeSelf());

    run(3.0);
    EXPECT_TRUE(VersionManager::_instance->HasReliableInfo());
    EXPECT_FALSE(panel().activeSelf()) << "the answer waits for the next check";
}

TEST_F(CheckForUpdateTest, LaterHidesUntilTheNextCheckAndYesOpensTheStorePage) {
    readyManager();
    loadMenu();
    run(2.0);
    ASSERT_TRUE(panel().activeSelf());

    EXPECT_TRUE(button("Later").click());
    EXPECT_FALSE(panel().activeSelf());
    EXPECT_THAT(links.opened(), IsEmpty());

    // Called directly, without the delay or a new menu, so the panel shows at once.
    engine.findObjectsOfType<CheckForUpdate>().front()->CheckVersion();
    ASSERT_TRUE(panel().activeSelf());
    EXPECT_TRUE(button("Yes").click());
    EXPECT_FALSE(panel().activeSelf());
    EXPECT_THAT(links.opened(), ElementsAre(kStoreLink));
}

TEST_F(CheckForUpdateTest, NoNoticeWhenTheInstalledVersionIsCurrent) {
    // The extra zero must not make 1.2.0 count as older than the online 1.2.
    engine.app().versionName = "1.2.0";
    readyManager();
    loadMenu();
    run(2.0);
    EXPECT_FALSE(panel().activeSelf());
}

TEST_F(CheckForUpdateTest, AnOrderlyQuitResetsTheCountAndAKillKeepsIt) {
    // A launch that ends without an orderly quit (the process killed).
    prefs.setInt(kCounter, 2);
    {
        // A second engine on the same prefs goes out of scope without quit(), so the count it
        // stored stays: 2 becomes 3 here, and the next menu takes it back to 1.
        Engine killed;
        ServiceDefaults defaults{killed};
        killed.services().prefs = &prefs;
        killed.registerScene(kMenu, "menu", buildMenu);
        killed.loadSceneNow(kMenu);
        killed.tick(kFrame);
    }
    EXPECT_EQ(prefs.getInt(kCounter), 3);

    loadMenu();
    run(0.5);
    EXPECT_EQ(prefs.getInt(kCounter), 1) << "the fourth creation checks and starts over";
    engine.quit();
    step();
    EXPECT_TRUE(engine.hasQuit());
    EXPECT_EQ(prefs.getInt(kCounter), 0);
}

}  // namespace
}  // namespace hr::test
