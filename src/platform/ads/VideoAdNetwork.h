// The second ad network: videos behind named placements, one of which the
// network's own configuration makes the default. A phone build implements
// this over the real SDK; the desktop and headless builds use AdStandIn.
//
// Threading: calls on the main thread; the result callback runs on the main
// thread, a frame or more after show(). It may run after the scene that asked
// for the video has gone, so a callback must capture a handle that can tell,
// never a raw pointer to a component.
#pragma once

#include <functional>
#include <string>

namespace hr::ads {

enum class ShowResult { Failed, Skipped, Finished };

const char* toString(ShowResult result);

class VideoAdNetwork {
public:
    using ResultCallback = std::function<void(ShowResult result)>;

    virtual ~VideoAdNetwork() = default;
    virtual bool isInitialized() const = 0;
    virtual void initialize(const std::string& gameId, bool testMode) = 0;
    // Readiness of the default placement.
    virtual bool isReady() const = 0;
    virtual bool isReady(const std::string& placementId) const = 0;
    // onResult may be empty. A show that cannot happen (not initialised, not
    // ready, another ad on screen) reports Failed.
    virtual void show(ResultCallback onResult = {}) = 0;
    virtual void show(const std::string& placementId, ResultCallback onResult = {}) = 0;
};

}  // namespace hr::ads
