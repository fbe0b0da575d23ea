// The stand-ins' own screens, which the window draws over the game: test ads,
// the leaderboard and the share chooser. The program fills an OverlayModel
// from its stand-ins every frame; the backend only draws it and reports the
// clicks back through the callbacks. The last overlay is the top-most and the
// only one that takes the pointer; while any overlay is up, the game's own
// controls and the touch screen get nothing.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Math.h"

namespace hr {

enum class OverlayKind { InterstitialAd, RewardedAd, VideoAd, Leaderboard, Share };

struct LeaderboardRow {
    std::string rank;
    std::string name;
    std::string score;
    bool highlight = false;  // the player's own row
};

struct Overlay {
    OverlayKind kind = OverlayKind::InterstitialAd;
    std::string title;
    std::vector<std::string> lines;          // body text, one entry a line
    std::vector<LeaderboardRow> rows;        // Leaderboard only
    std::string subject;                     // Share only
    std::string text;                        // Share only: what goes to the clipboard
    std::optional<double> countdownSeconds;  // real seconds left, shown rounded up
    bool closable = true;                    // false: the close control is shown disabled
    std::string closeLabel;                  // empty: a cross on ads, "Close" on dialogs
    // Called from the window's event handling, between frames. The model is
    // refilled every frame, so a callback need only stay valid until then.
    std::function<void()> onClose;
    std::function<void()> onCopied;  // Share: after the text went to the clipboard
};

struct OverlayModel {
    std::vector<Overlay> overlays;
    // A one-line message from the program (saving failed), drawn as a strip at
    // the top over everything; it takes no pointer and blocks no control.
    std::string notice;
    // Whether an overlay is up (the notice does not count: it is not modal).
    bool empty() const { return overlays.empty(); }
    void clear() {
        overlays.clear();
        notice.clear();
    }
};

// Where the notice strip lies, in reference pixels.
Vec4 noticeGeometry();

enum class OverlayControl { None, Close, Copy };

// Where an overlay's parts lie, in reference pixels (x, y, width, height; y up).
// Zero-sized rectangles are parts the overlay does not have.
struct OverlayGeometry {
    Vec4 panel{0.0f};
    Vec4 title{0.0f};
    Vec4 body{0.0f};
    Vec4 countdown{0.0f};
    Vec4 close{0.0f};
    Vec4 copy{0.0f};
    bool fullScreen = false;  // ads cover the whole window, bars included
};

OverlayGeometry overlayGeometry(const Overlay& overlay);
OverlayControl overlayControlAt(const Overlay& overlay, Vec2 reference);
// The close control's caption ("×" on ads unless a label was given).
std::string closeCaption(const Overlay& overlay);
// "5 s" for 4.2 seconds left; empty without a countdown.
std::string countdownCaption(const Overlay& overlay);

}  // namespace hr
