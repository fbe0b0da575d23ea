// The two star-rating dialogs.
#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <string>
#include <vector>

#include "FrontendFixture.h"
#include "frontend/RatingBar.h"
#include "frontend/RatingBar1.h"
#include "frontend/ShareText.h"
#include "game/GameKeys.h"
#include "platform/engine/GameObject.h"

namespace hr::test {
namespace {

// Runs both rating dialogs through one template fixture, which fills scene 1 with a row of five
// stars and a probe that records rating events. A test stores any earlier rating, opens the scene,
// taps stars by zero-based index, then reads the lit row, the store, the events and the links or
// shares that follow. Each build of the scene replaces the dialog, listener and top pointers, so
// what a test wires by hand lasts only until the next reload.
constexpr int kStars = 5;

// A dialog of five unlit stars in the menu scene, with a listener on its
// rating event; `Dialog` is the template's component type.
template <class Dialog>
class RatingFixture : public FrontendFixture {
protected:
    RatingFixture() {
        // Only stored here; it runs whenever scene 1 is built. OkGame reloads the scene, so from
        // then on the pointers name the new objects and the old dialog's row can't be read.
        content[1] = [this](Engine& e) {
            GameObject& holder = e.createObject("Holder");
            GameObject& o = e.createObject("Dialog", &holder);
            dialog = o.addComponent<Dialog>();
            for (int i = 0; i < kStars; ++i) {
                GameObject& star = e.createObject("Star" + std::to_string(i), &o);
                auto* image = star.addComponent<Image>();
                // Unlit to begin with, so a lit star is the dialog's own doing. The order of
                // adding is the index that onStarCheck takes.
                image->setEnabled(false);
                dialog->stars.push_back(image->template ref<Image>());
            }
            listener = e.createObject("Listener").addComponent<IntProbe>();
            // The bound 0 is not what the probe records: it receives the rating that the event
            // carries, such as 3.
            dialog->onRatingSet.listeners = {{listener->ref<Component>(), "Got", 0, false}};
            top = &e.createObject("Top");
            top->setActive(false);
        };
    }

    // The frame lets the dialog start, which is when it takes up the stored rating, so a test must
    // write the store before this call.
    void open() {
        enter(1);
        frames(1);
    }
    int lit() const {
        int n = 0;
        // Skips emptied entries and adds each lit star as 1.
        for (const auto& star : dialog->stars) n += star && star->enabled();
        return n;
    }
    // Lit stars as a picture: "##..." for the first two.
    std::string row() const {
        // Unlike lit(), this reads every entry unchecked, so a test that empties one must count
        // with lit() instead.
        std::string out;
        for (const auto& star : dialog->stars) out += star->enabled() ? '#' : '.';
        return out;
    }

    Dialog* dialog = nullptr;
    IntProbe* listener = nullptr;
    GameObject* top = nullptr;
};

using RatingBarTest = RatingFixture<RatingBar>;
using FeedbackTest = RatingFixture<RatingBar1>;

TEST_F(RatingBarTest, FirstUseLightsNothingAndOkCountsAsNoStars) {
    open();
    EXPECT_EQ(row(), ".....");
    // Start-up raises the event even when the rating is 0.
    EXPECT_EQ(listener->values, std::vector<int>{0});
    dialog->OkGame();
    frames(1);
    ASSERT_EQ(shares().size(), 1u) << "no stars leads to the share chooser";
    EXPECT_EQ(shares()[0].type, frontend::kEmailType);
    EXPECT_TRUE(opened().empty());
    EXPECT_EQ(prefInt(PrefKeys::rating_game), 1);
    EXPECT_EQ(builds[1], 2) << "the scene is reloaded";
}

// The rating is the last tapped index plus one: taps {4, 1} light five stars, then cut them back
// to two, and store 2. From 4 stars up OK opens the store page; below that it opens the share
// chooser.
struct TapCase {
    const char* name;
    std::vector<int> taps;
    const char* row;
    int stored;
    bool store;  // OK leads to the store page; else to the share chooser
};
void PrintTo(const TapCase& c, std::ostream* os) {
    *os << c.name;
}

class RatingTapTest : public RatingBarTest, public ::testing::WithParamInterface<TapCase> {};

TEST_P(RatingTapTest, TapsStoreTheRatingAndOkFollowsIt) {
    const TapCase& c = GetParam();
    open();
    for (int index : c.taps) dialog->onStarCheck(index);
    // Must come before OkGame, whose reload brings in a new dialog.
    EXPECT_EQ(row(), c.row);
    EXPECT_EQ(prefInt(RatingBar::KEY_RATING_STARS), c.stored);
    // Takes the last event, since start-up has already sent one for the initial 0.
    EXPECT_EQ(listener->values.back(), c.stored);
    EXPECT_TRUE(logged("Now Rating is :" + std::to_string(c.stored)));
    dialog->OkGame();
    frames(1);
    EXPECT_EQ(opened().size(), c.store ? 1u : 0u);
    EXPECT_EQ(shares().size(), c.store ? 0u : 1u);
    if (c.store) {
        EXPECT_EQ(opened()[0], kStore);
    }
    EXPECT_EQ(builds[1], 2);
    EXPECT_EQ(prefInt(PrefKeys::rating_game), 1);
}

// ThirdStar and FourthStar sit on either side of the point where OK changes its destination.
INSTANTIATE_TEST_SUITE_P(Taps, RatingTapTest,
                         ::testing::Values(TapCase{"ThirdStar", {2}, "###..", 3, false},
                                           TapCase{"FourthStar", {3}, "####.", 4, true},
                                           TapCase{"FifthThenSecond", {4, 1}, "##...", 2, false},
                                           TapCase{"FifthStar", {4}, "#####", 5, true},
                                           TapCase{"FirstStar", {0}, "#....", 1, false}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(RatingBarTest, StartShowsTheStoredRating) {
    prefs.setInt(PrefKeys::rating_stars, 3);
    open();
    EXPECT_EQ(dialog->curRating, 3);
    EXPECT_EQ(row(), "###..");
    EXPECT_EQ(listener->values, std::vector<int>{3});
}

// A hand-edited store: the dialog shows the nearest count it has, and OK
// follows what it shows.
TEST_F(RatingBarTest, AStoredRatingOutOfRangeIsShownWithinTheRow) {
    // 99 is shown as 5 and -4 as 0. The clamped number goes to the row and the event but is not
    // written back.
    for (const auto& [stored, shown] : {std::pair{99, 5}, std::pair{-4, 0}}) {
        prefs.setInt(PrefKeys::rating_stars, stored);
        // Resets the count and the old pointer, so the second pass can only read the listener its
        // own build creates. That probe is new, hence a single event in its list.
        builds = {};
        listener = nullptr;
        open();
        EXPECT_EQ(dialog->curRating, shown) << stored;
        EXPECT_EQ(lit(), shown) << stored;
        EXPECT_EQ(listener->values, std::vector<int>{shown}) << stored;
        EXPECT_EQ(prefInt(PrefKeys::rating_stars), stored) << "the store is left as it was";
    }
}

// A star button bound with an index past the row (or INT_MAX, whose rating
// would overflow) changes nothing.
TEST_F(RatingBarTest, AnIndexThatNamesNoStarIsIgnored) {
    open();
    // A valid tap first, so that ignoring a bad index can be told from falling back to 0. The bad
    // ones include the nearest misses, -1 and 5, and add no event after the 2.
    dialog->onStarCheck(1);
    for (int bad : {-1, kStars, INT_MAX, INT_MIN}) dialog->onStarCheck(bad);
    EXPECT_EQ(row(), "##...");
    EXPECT_EQ(dialog->curRating, 2);
    EXPECT_EQ(prefInt(PrefKeys::rating_stars), 2);
    EXPECT_EQ(listener->values, (std::vector<int>{0, 2}));
}

TEST_F(RatingBarTest, EmptyStarEntriesAreSkipped) {
    open();
    // Index 2 would light three stars, but one entry is empty, so two light up. The rating is
    // still 3, as it comes from the index and not from the lit stars.
    dialog->stars[1] = nullptr;
    dialog->onStarCheck(2);
    EXPECT_EQ(lit(), 2);
    EXPECT_EQ(dialog->curRating, 3);
}

TEST_F(FeedbackTest, AlwaysOpensAtFourStars) {
    // A stored 1 that this dialog must not take up; the menu's dialog would open showing it. A tap
    // still writes to the store.
    prefs.setInt(PrefKeys::rating_stars, 1);
    open();
    EXPECT_EQ(dialog->curRating, 4);
    EXPECT_EQ(row(), "####.");
    EXPECT_EQ(listener->values, std::vector<int>{4});
    dialog->onStarCheck(1);
    EXPECT_EQ(row(), "##...");
    EXPECT_EQ(prefInt(RatingBar1::KEY_RATING_STARS), 2);
    EXPECT_EQ(listener->values, (std::vector<int>{4, 2}));
    EXPECT_FALSE(logged("Now Rating is :2")) << "only the menu's dialog logs";
}

TEST_F(FeedbackTest, StoreAndMailLinks) {
    open();
    // The link is built from the package id set by the fixture, not from the store link in the
    // settings. The mail takes its address and subject from the settings.
    dialog->OkFeedback();
    dialog->sendMail();
    // The desktop opener shows the store app's link as the store's web page,
    // and writes the mail's blanks as %20.
    EXPECT_EQ(opened(), (std::vector<std::string>{
                            "https://play.google.com/store/apps/details?id=com.example.test",
                            "mailto:feedback@example.com?subject=Horse%20Ride%20Test&body=Give%"
                            "20Your%20Feedback"}));
    EXPECT_EQ(builds[1], 1) << "the feedback dialog stays open";
}

TEST_F(FeedbackTest, MailLinkIsBuiltUnescaped) {
    // Stands in for the usual opener, which would turn blanks into %20, so the test sees the link
    // just as the dialog hands it over.
    struct Recorder : android::LinkOpener {
        bool open(const std::string& url) override {
            urls.push_back(url);
            return true;
        }
        std::vector<std::string> urls;
    } recorder;
    engine.services().links = &recorder;
    open();
    dialog->sendEmail("a@b.c", "My Game", "Hi there");
    EXPECT_EQ(recorder.urls,
              std::vector<std::string>{"mailto:a@b.c?subject=My Game&body=Hi there"});
}

TEST_F(FeedbackTest, CancelHidesTheDialogsHolderAndNoMailGoesBack) {
    open();
    GameObject& rating = engine.createObject("RatingPanel");
    GameObject& mail = engine.createObject("MailPanel");
    // Starts hidden while the mail panel shows, so nomail has to swap the two.
    rating.setActive(false);
    dialog->RatingBarpannel = rating.ref();
    dialog->MailPannel = mail.ref();
    dialog->TOP = top->ref();
    dialog->nomail();
    EXPECT_TRUE(rating.activeSelf());
    EXPECT_FALSE(mail.activeSelf());
    dialog->Cancel();
    // Cancel switches off the dialog's parent, not just the dialog. The lookup has to be one that
    // finds hidden objects as well.
    EXPECT_FALSE(engine.findAny("Holder")->activeSelf());
    EXPECT_TRUE(top->activeSelf());
}

}  // namespace
}  // namespace hr::test
