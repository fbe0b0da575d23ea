/*
 * Runs the game in a desktop window: the program's settings and options become a DesktopOptions
 * full of callbacks, runDesktop() runs with them, and its result becomes the exit code. The
 * overlay callback rebuilds its model from the program's state (leaderboard, pending share, test
 * ad, save notice), and closing an overlay acts back on that state. A replay swaps some of the
 * callbacks for its own, so it must be applied after the normal ones are set.
 */
#include "app/Desktop.h"

#include <chrono>
#include <cstdio>
#include <optional>

#include "app/Inspect.h"
#include "app/Program.h"
#include "app/Replay.h"
#include "game/GameKeys.h"
#include "platform/desktop/DesktopRunner.h"

namespace hr {

namespace {

// Finds an extra by the end of its key, so "SUBJECT" matches "android.intent.extra.SUBJECT"; the
// first match wins and no match gives an empty string. The size test must come first: for a key
// shorter than the suffix the subtraction would wrap round and compare() would throw.
std::string extra(const android::StartedActivity& a, std::string_view suffix) {
    for (const auto& [key, value] : a.extras)
        if (key.size() >= suffix.size() &&
            key.compare(key.size() - suffix.size(), suffix.size(), suffix) == 0)
            return value;
    return {};
}

void addAdOverlay(Program& program, OverlayModel& model) {
    ads::AdStandIn* ads = program.adStandIn();
    std::optional<ads::ShowingAd> ad = ads ? ads->showing() : std::nullopt;
    if (!ad)
        return;
    Overlay o;
    switch (ad->kind) {
        case ads::AdKind::RewardedVideo:
            o.kind = OverlayKind::RewardedAd;
            break;
        case ads::AdKind::Video:
            o.kind = OverlayKind::VideoAd;
            break;
        // Interstitials land here, as would any kind not named above.
        default:
            o.kind = OverlayKind::InterstitialAd;
            break;
    }
    o.title = "Test ad";
    o.lines = {"This is a test advertisement.",
               ad->adUnitId.empty() ? "Placement: " + ad->placementId : "Unit: " + ad->adUnitId};
    // An interstitial gets no countdown, and neither does an ad whose time has run out; the field
    // then keeps its default.
    if (ad->kind != ads::AdKind::Interstitial && ad->secondsLeft > 0)
        o.countdownSeconds = ad->secondsLeft;
    o.onClose = [ads] {
        ads->close();
    };
    model.overlays.push_back(std::move(o));
}

void addLeaderboardOverlay(Program& program, OverlayModel& model) {
    games::GamesStandIn* games = program.gamesStandIn();
    std::optional<std::string> board = games ? games->leaderboardShowing() : std::nullopt;
    if (!board)
        return;
    Overlay o;
    o.kind = OverlayKind::Leaderboard;
    o.title = "Leaderboard";
    int rank = 1;
    // Ranks are just the order in which entries() lists the scores, counted from 1, so equal
    // scores still get different ranks.
    for (const games::LeaderboardEntry& e : games->entries(*board))
        o.rows.push_back({std::to_string(rank++), e.player, std::to_string(e.score), false});
    if (o.rows.empty())
        o.lines = {"No scores yet."};
    o.onClose = [games] {
        games->close();
    };
    model.overlays.push_back(std::move(o));
}

}  // namespace

void fillOverlays(Program& program, OverlayModel& model) {
    // The model is rebuilt from nothing on each call, so an overlay disappears once the state
    // behind it is cleared.
    model.clear();
    addLeaderboardOverlay(program, model);
    if (const auto& share = program.pendingShare()) {
        Overlay o;
        o.kind = OverlayKind::Share;
        o.title = share->chooserTitle.value_or("Share");
        o.subject = extra(*share, "SUBJECT");
        o.text = extra(*share, "TEXT");
        o.onClose = [&program] {
            program.clearPendingShare();
        };
        model.overlays.push_back(std::move(o));
    }
    addAdOverlay(program, model);
    model.notice = program.saveNotice();
}

namespace {

// The window's controls of a replay; the player's own controls do nothing there.
void playReplay(Program& program, WindowReplay& replay, DesktopOptions& d) {
    d.pointerToGame = false;
    d.onFocusChanged = {};
    // The replay advances the game in place of the normal tick and ignores the elapsed time it is
    // given; it is handed the draw callback to use within its own frame.
    d.tick = [&replay](double, const std::function<void()>& draw) {
        replay.frame(draw);
    };
    d.onFrame = [&program, &replay](double) {
        const Input& in = program.input();
        if (in.getKeyDown(Key::Space))
            replay.togglePause();
        if (in.getKeyDown(Key::Right))
            replay.faster();
        if (in.getKeyDown(Key::Left))
            replay.slower();
    };
    d.fillOverlays = [&program, &replay](OverlayModel& m) {
        fillOverlays(program, m);
        m.overlays.clear();  // nothing of the recorded run's stand-ins takes a click here
        // A save notice outranks the replay's status, which shows only when there is no notice.
        if (m.notice.empty())
            m.notice = replay.status();
    };
}

}  // namespace

int runWindowed(Program& program, std::chrono::steady_clock::time_point startedAt,
                WindowReplay* replay) {
    Engine& engine = program.engine();
    const Options& o = program.options();
    DesktopOptions d;
    d.title = program.settings().getString("app.title");
    d.width = o.width;
    d.height = o.height;
    d.fullscreen = o.fullscreen;
    d.screenshotPath = o.screenshot;
    d.screenshotAt = o.screenshotAt;
    d.frameReport = o.frameReport;
    d.maxFps = program.settings().getNumber("display.frame_rate");
    d.idleFps = program.settings().getNumber("display.idle_frame_rate");
    d.idle = [&engine] {
        // Nobody needs a fast picture of a menu or of a paused or slowed ride.
        return engine.activeScene().buildIndex != 2 || engine.timeScale() < 1.0f;
    };
    d.seconds = o.seconds;
    d.frames = o.frames;
    d.startedAt = startedAt;
    d.fillOverlays = [&program](OverlayModel& m) {
        fillOverlays(program, m);
    };
    d.onFocusChanged = [&program, &engine](bool focused) {
        // A ride left running in the background would crash into the next hurdle.
        std::string why;
        // Only a ride at full speed is paused: a time scale other than 1 means it is already
        // paused or slowed, and pressing the control again is left out.
        if (!focused && program.settings().getBool("app.pause_on_focus_loss") &&
            engine.activeScene().buildIndex == SceneIndex::kLevel && engine.timeScale() == 1.0f)
            pressControl(engine, "Level_Manager.onclick_pause", why);
    };
    d.onFrame = [&program, &engine](double) {
        // Escape pauses the ride, or asks to quit from the menu.
        if (!program.input().getKeyDown(Key::Escape))
            return;
        std::string why;
        if (engine.activeScene().buildIndex == SceneIndex::kLevel)
            pressControl(engine, "Level_Manager.onclick_pause", why);
        else if (engine.activeScene().buildIndex == SceneIndex::kMainMenu)
            pressControl(engine, "MainMenuScript.QuitGame", why);
    };
    std::string error;
    // A replay skips startFirstScene(), so its scene must be ready before this call. It also
    // replaces the focus, frame and overlay handlers set above, which is why this comes after
    // them.
    if (replay)
        playReplay(program, *replay, d);
    else if (!program.startFirstScene(error)) {
        std::fprintf(stderr, "horse-ride: %s\n", error.c_str());
        return 1;
    }
    int rc = runDesktop(engine, program.input(), d, error);
    // Exit code 3 is kept for a window that could not be opened; a failed start, a failed run or
    // unsaved progress gives 1.
    if (rc == kDesktopUnavailable) {
        std::fprintf(stderr, "horse-ride: cannot open a window: %s\n", error.c_str());
        return 3;
    }
    if (rc == kDesktopFailed)
        std::fprintf(stderr, "horse-ride: %s\n", error.c_str());
    program.shutdown();
    // Asked after shutdown() so that the answer covers the whole run; unsaved progress turns even
    // a good run into a failure.
    if (!program.progressSaved()) {
        std::fprintf(stderr,
                     "horse-ride: the progress of this run could not be saved (see the log)\n");
        return 1;
    }
    return rc == kDesktopOk ? 0 : 1;
}

}  // namespace hr
