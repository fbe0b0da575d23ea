// The web build draws only into its page's canvas: there is no EGL
// surfaceless platform in a browser or in node, so a headless run's
// screenshot fails with that reason (the browser tests take theirs from the
// page instead).
#include "platform/desktop/Offscreen.h"

#include "platform/desktop/Renderer.h"

namespace hr {

namespace {
constexpr const char* kWhy = "screenshots of headless runs need the desktop build";
}

std::unique_ptr<OffscreenContext> OffscreenContext::create(int, int, std::string& error) {
    error = kWhy;
    return nullptr;
}

OffscreenContext::~OffscreenContext() = default;

void OffscreenContext::render(const Engine&, const OverlayModel*, std::vector<std::uint8_t>&) {}

bool OffscreenContext::draw(const Engine&, const OverlayModel*, bool) {
    return false;
}

bool offscreenAvailable(std::string& why) {
    why = kWhy;
    return false;
}

bool renderOffscreen(const Engine&, int, int, const std::string&, std::string& error,
                     const OverlayModel*, Log*) {
    error = kWhy;
    return false;
}

}  // namespace hr
