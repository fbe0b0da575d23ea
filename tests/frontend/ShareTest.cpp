// The share routine in its three owners.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "FrontendFixture.h"
#include "frontend/MainMenuScript.h"
#include "frontend/Main_Menu_Manager.h"
#include "frontend/RatingBar.h"
#include "frontend/ShareText.h"
#include "platform/engine/GameObject.h"

namespace hr::test {
namespace {

// Presses share on three different components and checks that each press opens one chooser with
// the same title and store link. A case brings the function that presses and the content type
// expected from that owner, which is the one value that differs between owners. The fixture enters
// a menu scene holding a single object, presses there, and leaves it to the test to run the frame.
// Nothing may be recorded before that frame, because the routine waits for its end.
struct OwnerCase {
    const char* name;
    std::function<void(GameObject&)> press;  // adds the owner to the object and presses share
    const char* type;
};
void PrintTo(const OwnerCase& c, std::ostream* os) {
    *os << c.name;
}

class ShareTest : public FrontendFixture, public ::testing::WithParamInterface<OwnerCase> {
protected:
    // The owner sits in the menu scene, so a reload in the same frame is seen.
    void pressInMenu(const std::function<void(GameObject&)>& press, int times = 1) {
        enter(1, [](Engine& e) { e.createObject("Owner"); });
        frames(1);
        GameObject& owner = *engine.findAny("Owner");
        // No frame runs between the presses, so two presses leave two routines waiting for the
        // same frame end. The object reference is meant for this loop alone, because a press may
        // also ask for the scene to be reloaded.
        for (int i = 0; i < times; ++i) press(owner);
    }
};

TEST_P(ShareTest, SharesTheTitleAndStoreLinkThroughTheChooserAtTheEndOfTheFrame) {
    const OwnerCase& c = GetParam();
    pressInMenu(c.press);
    EXPECT_TRUE(shares().empty()) << "the routine waits for the end of the frame";
    frames(1);
    // Stops the test when nothing was shared, before the first element is read from an empty list.
    ASSERT_EQ(shares().size(), 1u);
    const android::StartedActivity& share = shares()[0];
    EXPECT_EQ(share.action, android::kActionSend);
    EXPECT_EQ(share.type, c.type);
    EXPECT_EQ(share.extra(android::kExtraSubject), std::string(kTitle));
    EXPECT_EQ(share.extra(android::kExtraText), std::string(kStore));
    EXPECT_EQ(share.chooserTitle, std::string(frontend::kChooserTitle));
    // More frames would reveal a routine that runs again, for example after the scene has been
    // reloaded.
    frames(3);
    EXPECT_EQ(shares().size(), 1u) << "one press, one chooser";
}

// Presses are not merged: a count of one would mean that the second press was dropped or replaced
// the first. In the RatingBar case both choosers must open even though the scene is reloaded in
// that same frame.
TEST_P(ShareTest, TwoPressesInOneFrameOpenTwoChoosers) {
    const OwnerCase& c = GetParam();
    pressInMenu(c.press, 2);
    frames(1);
    EXPECT_EQ(shares().size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(
    Owners, ShareTest,
    ::testing::Values(OwnerCase{"MainMenuScript",
                                [](GameObject& o) {
                                    // A second press finds the component added by the first, so
                                    // both go to one owner. Adding a component each time would
                                    // test two owners with one press each.
                                    auto* c = o.getComponent<MainMenuScript>();
                                    (c ? c : o.addComponent<MainMenuScript>())->sharegame();
                                },
                                frontend::kPlainTextType},
                      OwnerCase{"Main_Menu_Manager",
                                [](GameObject& o) {
                                    auto* c = o.getComponent<Main_Menu_Manager>();
                                    (c ? c : o.addComponent<Main_Menu_Manager>())->ShareGame();
                                },
                                frontend::kPlainTextType},
                      // No stars given: OK shares, and reloads the scene in the same frame.
                      OwnerCase{"RatingBar",
                                [](GameObject& o) {
                                    auto* c = o.getComponent<RatingBar>();
                                    (c ? c : o.addComponent<RatingBar>())->OkGame();
                                },
                                frontend::kEmailType}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace hr::test
