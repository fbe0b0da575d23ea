// The boot scene's first screen: asks a new player to accept the privacy
// terms, then moves on to the main menu. A returning player sees no panel;
// the splash interstitial is requested one second in and the menu follows
// when that ad fails, opens or closes (the facade's doing) or after five
// seconds, whichever comes first.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"

namespace hr {
class Toggle;
}

class firstloading : public hr::Component {
    HR_COMPONENT(firstloading)
public:
    static void describe(hr::TypeBuilder<firstloading>& t);

    static constexpr float kMenuDelay = 5.0f;    // scaled seconds
    static constexpr float kSplashDelay = 1.0f;  // scaled seconds

    hr::Ref<hr::GameObject> privacyPanel;  // hidden until consent is needed
    hr::Ref<hr::Toggle> privacyToggle;     // continue does nothing while it is off

    void ContinueBtn();
    void PrivacyBtn();

    void start() override;

    hr::Routine LoadSceneAuto();
    hr::Routine ShowLoadingAD();

private:
    // With "OldUser" present the splash ad is asked for; on the first pass the
    // key is written and the menu loads at once.
    void returningOrFirstPass(bool allowSplash);
};
