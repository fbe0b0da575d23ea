// The update notice: on the first creation after an orderly quit, and on
// every third one after that, it asks the version manager whether a newer
// version is out and, if so, shows VersionUpdatePanel. "yes" leads to the
// store page, "later" hides the notice until the next check.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace hr {
class GameObject;
}

class CheckForUpdate : public hr::Component {
    HR_COMPONENT(CheckForUpdate)
public:
    static void describe(hr::TypeBuilder<CheckForUpdate>& t);

    struct SettingKeys {
        static constexpr const char* storeLink = "app.store_link";
    };
    // Scaled seconds from the first frame to the check.
    static constexpr float kCheckDelaySeconds = 1.5f;

    hr::Ref<hr::GameObject> VersionUpdatePanel;

    void CheckVersion();
    void CheckVersionYes();
    void CheckVersionLater();

    void awake() override;
    void start() override;
    void onApplicationQuit() override;

private:
    void setPanelActive(bool active) const;
};
