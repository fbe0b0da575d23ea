/*
 * Computes where each part of an overlay lies from its kind alone, and answers hit tests from
 * those same rectangles, so what is drawn and what can be clicked agree. Nothing is stored between
 * calls. A rectangle's z and w are its width and height.
 */
#include "platform/desktop/OverlayModel.h"

#include <cmath>

#include "platform/desktop/CanvasLayout.h"

namespace hr {

namespace {

bool isAd(OverlayKind k) {
    return k == OverlayKind::InterstitialAd || k == OverlayKind::RewardedAd ||
           k == OverlayKind::VideoAd;
}

// A panel of the given size centred on the canvas.
Vec4 centred(float w, float h) {
    // On a 1280 by 720 canvas a 720 by 420 panel starts at (280, 150).
    return {(kReferenceCanvas.x - w) * 0.5f, (kReferenceCanvas.y - h) * 0.5f, w, h};
}

}  // namespace

Vec4 noticeGeometry() {
    return {(kReferenceCanvas.x - 900.0f) * 0.5f, kReferenceCanvas.y - 84.0f, 900.0f, 56.0f};
}

OverlayGeometry overlayGeometry(const Overlay& o) {
    OverlayGeometry g;
    if (isAd(o.kind)) {
        g.fullScreen = true;
        g.panel = {0.0f, 0.0f, kReferenceCanvas};
        g.title = {140.0f, 420.0f, 1000.0f, 120.0f};
        g.body = {140.0f, 140.0f, 1000.0f, 260.0f};
        g.countdown = {24.0f, 640.0f, 240.0f, 56.0f};
        g.close = {1280.0f - 88.0f, 720.0f - 88.0f, 64.0f, 64.0f};
        return g;
    }
    const bool share = o.kind == OverlayKind::Share;
    g.panel = share ? centred(720.0f, 420.0f) : centred(760.0f, 620.0f);
    const Vec4& p = g.panel;
    // With y up, the offsets from p.y + p.w count down from the panel's top: the title ends 20
    // below it, and the body fills the space between title and buttons.
    g.title = {p.x + 24.0f, p.y + p.w - 84.0f, p.z - 48.0f, 64.0f};
    g.body = {p.x + 32.0f, p.y + 108.0f, p.z - 64.0f, p.w - 108.0f - 100.0f};
    const float buttonY = p.y + 24.0f;
    if (share) {
        g.copy = {p.x + 32.0f, buttonY, 320.0f, 64.0f};
        g.close = {p.x + p.z - 32.0f - 220.0f, buttonY, 220.0f, 64.0f};
    } else {
        g.close = {p.x + (p.z - 220.0f) * 0.5f, buttonY, 220.0f, 64.0f};
    }
    return g;
}

// Does not look at closable: a disabled close control is still reported, and the caller has to
// refuse the action.
OverlayControl overlayControlAt(const Overlay& o, Vec2 reference) {
    OverlayGeometry g = overlayGeometry(o);
    if (rectContains(g.close, reference))
        return OverlayControl::Close;
    if (rectContains(g.copy, reference))
        return OverlayControl::Copy;
    return OverlayControl::None;
}

std::string closeCaption(const Overlay& o) {
    if (!o.closeLabel.empty())
        return o.closeLabel;
    return isAd(o.kind) ? "\xC3\x97" : "Close";
}

std::string countdownCaption(const Overlay& o) {
    if (!o.countdownSeconds)
        return {};
    double left = *o.countdownSeconds;
    // The tiny subtraction absorbs rounding residue, so 3.0000000005 shows 3 and not 4, while 4.2
    // still shows 5. A countdown that has run out stays at 0.
    long whole = left > 0.0 ? static_cast<long>(std::ceil(left - 1e-9)) : 0L;
    return std::to_string(whole) + " s";
}

}  // namespace hr
