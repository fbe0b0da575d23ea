// The mouse standing in for the touch screen, and the click rules of the
// controls, driven by fake event sequences (no window).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/desktop/PointerRouter.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/ui/Ui.h"

namespace hr {
namespace {

// Feeds made-up press, move and release calls to a router and checks both of its effects: the
// touches that reach the input, and what the controls and overlays do in answer. Controls name
// their handlers by string, and those lead to this counter, so a click shows up as a changed
// tally. Each test starts with a fresh engine, canvas and router. frame() marks the frame boundary
// between events: it moves the touch phases on and tells the router that the scene may have
// changed.
class Counter : public Component {
    HR_COMPONENT(Counter)
public:
    static void describe(TypeBuilder<Counter>& t) {
        t.handler("hit", &Counter::hit).handler("down", &Counter::down).handler("up", &Counter::up);
    }
    void hit() { ++hits; }
    void down() { ++downs; }
    void up() { ++ups; }
    int hits = 0, downs = 0, ups = 0;
};

// A 1280 x 720 window, so window pixels and reference pixels coincide.
struct RouterFixture : ::testing::Test {
    // The members declared further down are already built when this body runs, so the canvas and
    // the router can be used here.
    RouterFixture() {
        canvas.addComponent<Canvas>();
        router.setLayout(CanvasLayout::fit({1280, 720}));
    }
    // The rectangle is x, y, width, height. Both anchors sit at (0, 0), so the offsets are plain
    // distances from the parent's origin: {100, 100, 200, 80} spans (100, 100) to (300, 180).
    // Without a parent the object hangs on the canvas.
    GameObject& addUi(const char* name, Vec4 r, GameObject* parent = nullptr) {
        GameObject& o = engine.createObject(name, parent ? parent : &canvas);
        auto* rect = o.addComponent<UiRect>();
        rect->anchorMin = rect->anchorMax = {0, 0};
        rect->offsetMin = {r.x, r.y};
        rect->offsetMax = {r.x + r.z, r.y + r.w};
        return o;
    }
    // Every button made here reports to the same hits tally, so a test with two buttons tells them
    // apart only by where it sends the events.
    Button& addButton(const char* name, Vec4 r) {
        GameObject& o = addUi(name, r);
        o.addComponent<Image>();
        auto* b = o.addComponent<Button>();
        b->onClick.push_back({counter->ref(), "hit"});
        return *b;
    }
    // Runs one frame's input step and returns the touches the game sees.
    std::vector<Touch> frame() {
        input.beginFrame(1.0f / 60.0f);
        // Tests alter objects and then call frame(); without this the router could go on answering
        // from what it knew of the scene before.
        router.invalidate();
        return input.touches();
    }

    // Declaration order matters: the router takes the engine, the input and a callback that fills
    // the clipboard list, so these come first and are destroyed after it.
    Engine engine;
    Input input;
    std::vector<std::string> clipboard;
    // Stands in for the system clipboard, so a test can read back what was copied.
    PointerRouter router{engine, input, [this](const std::string& s) {
                             clipboard.push_back(s);
                         }};
    GameObject& canvas = engine.createObject("Canvas");
    Counter* counter = engine.createObject("Handlers").addComponent<Counter>();
};

TEST_F(RouterFixture, PressDragReleaseIsOneTouchWithItsPhases) {
    router.press({100, 200});
    auto t = frame();
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].fingerId, 0);
    EXPECT_EQ(t[0].phase, TouchPhase::Began);
    EXPECT_EQ(t[0].position, Vec2(100, 200));

    router.move({110, 260});
    router.move({120, 320});  // two moves in a frame merge
    t = frame();
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].phase, TouchPhase::Moved);
    EXPECT_EQ(t[0].position, Vec2(120, 320));
    // The delta runs from the position of the previous frame, not from the merged first move: 120
    // - 100 = 20 and 320 - 200 = 120.
    EXPECT_EQ(t[0].deltaPosition, Vec2(20, 120));

    // The touch is still held, so a frame without a move reports it as Stationary rather than
    // dropping it.
    EXPECT_EQ(frame()[0].phase, TouchPhase::Stationary);
    router.release({120, 330});
    t = frame();
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].phase, TouchPhase::Ended);
    // Ended is reported for one frame only; after that the touch is gone.
    EXPECT_TRUE(frame().empty());

    // Moving without a press is hover only: no touch.
    router.move({500, 500});
    EXPECT_TRUE(frame().empty());
}

TEST_F(RouterFixture, ButtonClicksOnlyOnReleaseOverTheButtonItWasPressedOn) {
    Button& a = addButton("A", {100, 100, 200, 80});
    addButton("B", {400, 100, 200, 80});
    // A spans x 100 to 300 and B spans x 400 to 600, both from y 100 to 180, so the first two
    // points lie inside their buttons and the third misses both.
    const Vec2 overA{150, 140}, overB{450, 140}, nowhere{900, 600};
    struct Case {
        const char* what;
        Vec2 press, release;
        int clicks;
    };
    // Both buttons add to one tally, so the zero for the drag from A onto B shows that neither of
    // them fired.
    const Case cases[] = {{"press and release on A", overA, overA, 1},
                          {"released off the button", overA, nowhere, 0},
                          {"pressed elsewhere, released on A", nowhere, overA, 0},
                          {"dragged from A onto B", overA, overB, 0},
                          {"pressed and released on B", overB, overB, 1}};
    for (const Case& c : cases) {
        counter->hits = 0;
        router.press(c.press);
        EXPECT_EQ(counter->hits, 0) << c.what << ": a press alone never clicks";
        router.move(c.release);
        router.release(c.release);
        EXPECT_EQ(counter->hits, c.clicks) << c.what;
        // Lets the ended touch pass through, so the next case starts with no finger down.
        frame();
    }
    counter->hits = 0;
    // Set with no frame in between: the very next press must already respect it.
    a.interactable = false;
    router.press(overA);
    router.release(overA);
    EXPECT_EQ(counter->hits, 0) << "a button that is not interactable";
    EXPECT_EQ(router.lookOf(a), ControlLook::Disabled);
}

TEST_F(RouterFixture, TopMostRaycastTargetShieldsWhatLiesBelow) {
    addButton("Under", {100, 100, 200, 80});
    // Created after the button and covering the whole window, so it lies on top of it.
    GameObject& panel = addUi("Panel", {0, 0, 1280, 720});
    auto* panelImage = panel.addComponent<Image>();
    router.press({150, 140});
    router.release({150, 140});
    EXPECT_EQ(counter->hits, 0);

    // An image that lets rays through does not shield; a label on a button passes the click on.
    panelImage->raycastTarget = false;
    frame();
    router.press({150, 140});
    router.release({150, 140});
    EXPECT_EQ(counter->hits, 1);

    Button& labelled = addButton("Labelled", {600, 100, 200, 80});
    // The offsets count from the button's corner, so this child covers the button exactly. The hit
    // lands on the child's image and the click has to find its way up to the parent.
    GameObject& caption = addUi("Caption", {0, 0, 200, 80}, &labelled.gameObject());
    caption.addComponent<Image>();  // e.g. an icon on the button
    frame();
    router.press({650, 140});
    router.release({650, 140});
    EXPECT_EQ(counter->hits, 2);

    // An inactive panel catches nothing.
    panelImage->raycastTarget = true;
    // The image takes raycasts again, so only the panel being inactive can explain a click that
    // gets through.
    panel.setActive(false);
    frame();
    router.press({150, 140});
    router.release({150, 140});
    EXPECT_EQ(counter->hits, 3);
}

TEST_F(RouterFixture, ToggleFlipsOnReleaseOverIt) {
    GameObject& o = addUi("Music", {100, 100, 80, 80});
    o.addComponent<Image>();
    auto* toggle = o.addComponent<Toggle>();
    toggle->onValueChanged.push_back({counter->ref(), "hit"});
    router.press({120, 120});
    EXPECT_FALSE(toggle->isOn);
    router.release({120, 120});
    EXPECT_TRUE(toggle->isOn);
    router.press({120, 120});
    router.move({600, 600});
    router.release({600, 600});
    EXPECT_TRUE(toggle->isOn);
    // One call for the one flip: neither the press nor the release away from the toggle reports a
    // change.
    EXPECT_EQ(counter->hits, 1);
}

// Each press yields one down and one up. The up comes with the release or with leaving the
// control, whichever is first, so nothing stays held after the pointer has slid away.
TEST_F(RouterFixture, HeldControlLetsGoOnReleaseOrWhenThePointerLeaves) {
    GameObject& o = addUi("Throttle", {100, 100, 120, 120});
    o.addComponent<Image>();
    auto* trigger = o.addComponent<PointerTrigger>();
    trigger->onPointerDown.push_back({counter->ref(), "down"});
    trigger->onPointerUp.push_back({counter->ref(), "up"});

    router.press({150, 150});
    EXPECT_EQ(counter->downs, 1);
    EXPECT_TRUE(trigger->pressed);
    router.move({160, 170});  // still over it
    EXPECT_EQ(counter->ups, 0);
    router.release({160, 170});
    EXPECT_EQ(counter->ups, 1);
    EXPECT_FALSE(trigger->pressed);

    router.press({150, 150});
    router.move({400, 400});  // slid off
    // The up fires on the move itself, while the mouse button is still down.
    EXPECT_EQ(counter->ups, 2);
    router.move({150, 150});  // back over it: not pressed again until a new press
    router.release({150, 150});
    EXPECT_EQ(counter->downs, 2);
    EXPECT_EQ(counter->ups, 2);
}

TEST_F(RouterFixture, FocusLossLetsGoWithoutClicking) {
    GameObject& o = addUi("Brake", {100, 100, 120, 120});
    o.addComponent<Image>();
    auto* trigger = o.addComponent<PointerTrigger>();
    trigger->onPointerUp.push_back({counter->ref(), "up"});
    Button& b = addButton("Go", {400, 100, 200, 80});

    router.press({150, 150});
    // Gets the Began phase reported first, so the next frame can show how the touch ends.
    frame();
    router.cancel();
    EXPECT_EQ(counter->ups, 1);
    auto t = frame();
    ASSERT_EQ(t.size(), 1u);
    // Canceled instead of Ended lets the game tell a lost touch from a finger that was lifted.
    EXPECT_EQ(t[0].phase, TouchPhase::Canceled);
    router.release({150, 150});  // the release that comes after focus returns
    EXPECT_EQ(counter->ups, 1);

    router.press({450, 140});
    router.cancel();
    router.release({450, 140});
    EXPECT_EQ(counter->hits, 0);
    // The last event was over the button, yet it looks Normal and not Hover, because that release
    // had no live press behind it.
    EXPECT_EQ(router.lookOf(b), ControlLook::Normal);
}

TEST_F(RouterFixture, AButtonGoneBeforeTheReleaseIsLeftAlone) {
    Button& b = addButton("Vanishing", {100, 100, 200, 80});
    router.press({150, 140});
    engine.destroy(b.gameObject());
    // From here on b refers to a destroyed component and must not be used. The router was pressed
    // on it and has to notice that it is gone.
    engine.tick(1.0 / 60.0);  // destruction happens at the end of the frame
    router.invalidate();
    router.release({150, 140});
    EXPECT_EQ(counter->hits, 0);
}

TEST_F(RouterFixture, LooksFollowThePointer) {
    Button& b = addButton("B", {100, 100, 200, 80});
    EXPECT_EQ(router.lookOf(b), ControlLook::Normal);
    router.move({150, 140});
    EXPECT_EQ(router.lookOf(b), ControlLook::Hover);
    router.press({150, 140});
    EXPECT_EQ(router.lookOf(b), ControlLook::Pressed);
    router.move({700, 700});
    EXPECT_EQ(router.lookOf(b), ControlLook::Normal);  // dragged off: would not click
    router.release({700, 700});
}

TEST_F(RouterFixture, TheTopOverlayTakesThePointer) {
    // Fills the window, so any press that leaks past an overlay would raise the tally.
    addButton("Under", {0, 0, 1280, 720});
    int closes = 0, copies = 0;
    OverlayModel model;
    Overlay ad;
    ad.kind = OverlayKind::InterstitialAd;
    ad.onClose = [&] {
        ++closes;
    };
    Overlay share;
    share.kind = OverlayKind::Share;
    share.text = "https://example.com/listing";
    share.onClose = [&] {
        ++closes;
    };
    share.onCopied = [&] {
        ++copies;
    };
    model.overlays = {ad, share};
    // The router is given the model's address, and later edits to the model take effect without
    // another call, so the model has to outlive its use here.
    router.setOverlays(&model);

    // Turns x, y, width, height into a midpoint: {10, 20, 100, 40} gives (60, 40).
    auto centreOf = [](const Vec4& r) {
        return Vec2(r.x + r.z / 2, r.y + r.w / 2);
    };
    const OverlayGeometry g = overlayGeometry(share);
    router.press(centreOf(g.copy));
    // Index 1 is the share panel, the last in the list and therefore the top one.
    EXPECT_EQ(router.overlayLook(1, OverlayControl::Copy), ControlLook::Pressed);
    router.release(centreOf(g.copy));
    EXPECT_EQ(clipboard, std::vector<std::string>{"https://example.com/listing"});
    EXPECT_EQ(copies, 1);
    EXPECT_TRUE(frame().empty()) << "no touch reaches the game under an overlay";
    EXPECT_EQ(counter->hits, 0);

    // The ad's close cross lies under the share panel's dim: only the share dialog answers.
    router.press(centreOf(overlayGeometry(ad).close));
    router.release(centreOf(overlayGeometry(ad).close));
    EXPECT_EQ(closes, 0);
    router.press(centreOf(g.close));
    router.release(centreOf(g.close));
    // Both overlays raise the same count, but the share panel is the only one that could have
    // answered. Its callback only counts; the test itself takes the panel out of the list next.
    EXPECT_EQ(closes, 1);

    // A close that is not yet allowed (a rewarded video still running) does nothing.
    model.overlays = {ad};
    // The model holds its own copy of the ad, so the flag is set there and not on the local
    // variable.
    model.overlays[0].closable = false;
    const Vec2 cross = centreOf(overlayGeometry(ad).close);
    EXPECT_EQ(router.overlayLook(0, OverlayControl::Close), ControlLook::Disabled);
    router.press(cross);
    router.release(cross);
    EXPECT_EQ(closes, 1);
    model.overlays[0].closable = true;
    router.press(cross);
    router.release(cross);
    EXPECT_EQ(closes, 2);

    model.clear();
    router.press({10, 10});
    router.release({10, 10});
    // With the list empty the pointer belongs to the scene again, and the button below gets its
    // first click.
    EXPECT_EQ(counter->hits, 1);
}

// A part of a second counts as a whole one, so 4.2 shows 5 while 3.0 stays 3. A negative rest
// shows 0, and an overlay with no countdown set gives an empty caption.
TEST(OverlayCaptions, CountdownRoundsUpAndCloseHasADefault) {
    Overlay o;
    EXPECT_EQ(countdownCaption(o), "");
    o.countdownSeconds = 4.2;
    EXPECT_EQ(countdownCaption(o), "5 s");
    o.countdownSeconds = 3.0;
    EXPECT_EQ(countdownCaption(o), "3 s");
    o.countdownSeconds = -1.0;
    EXPECT_EQ(countdownCaption(o), "0 s");
    EXPECT_EQ(closeCaption(o), "\xC3\x97");
    o.kind = OverlayKind::Leaderboard;
    // The default caption depends on the kind of overlay; a label set on the overlay wins over it.
    EXPECT_EQ(closeCaption(o), "Close");
    o.closeLabel = "Skip";
    EXPECT_EQ(closeCaption(o), "Skip");
}

}  // namespace
}  // namespace hr
