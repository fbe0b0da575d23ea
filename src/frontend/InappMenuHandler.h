// The free-coins panel: 50 coins for asking for an interstitial, 300 for a
// video of the second network watched to the end, each followed by a lock of
// its buttons; and the 200 bonus to "total_coins" that an outside component
// can ask for through "startappfinshed".
#pragma once

#include <cstdint>

#include "platform/ads/VideoAdNetwork.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "services/AdsManager.h"

namespace hr {
class Button;
class Text;
}  // namespace hr

class InappMenuHandler : public hr::Component {
    HR_COMPONENT(InappMenuHandler)
public:
    static void describe(hr::TypeBuilder<InappMenuHandler>& t);

    // Set once the 50-coin button asked for an interstitial; never cleared, so
    // from then on the facade's interstitials no longer carry the player into
    // a level. The facade keeps the flag; this is the panel's name for it.
    static inline bool& InApp = AdsManager::inAppAdAsked;

    static constexpr int kAdCoins = 50;
    static constexpr float kAdLockSeconds = 30.0f;  // scaled
    static constexpr int kVideoCoins = 300;
    static constexpr float kVideoLockSeconds = 10.0f;  // scaled
    static constexpr int kBonus = 200;

    hr::Ref<hr::GameObject> InfoPannel;   // the information page
    hr::Ref<hr::GameObject> InappPannel;  // the coin page
    hr::Ref<hr::Text> coins;              // the balance, shown on opening and after each grant
    hr::Ref<hr::Button> admob_button;     // the two 50-coin buttons, locked together
    hr::Ref<hr::Button> admob_getBtn;
    hr::Ref<hr::Button> google_reward_button;  // the 300-coin button

    void OpenInapp();
    void cancelinapp();
    void CancelInfo();
    void get50coins();
    void get300coins();
    // The second network's answer for the 300-coin video.
    void AdCallbackhanler(hr::ads::ShowResult result);

    void onEnable() override;
    void update() override;

    hr::Routine Inactiverewardadmob();
    hr::Routine wait_for_tavro();

private:
    // A lock of some buttons until a moment of scaled time. Closing the panel
    // ends the routine that would lift it, so the panel also lifts every lock
    // whose moment has passed when it opens again and on each frame it is open.
    struct Lock {
        double until = 0.0;
        bool held = false;
    };

    void grant(int amount);
    void showBalance(std::int32_t balance);
    Lock lockFor(float seconds) const;
    void enableAdButtons(bool interactable);
    void liftEndedLocks();

    Lock adLock_;     // admob_button and admob_getBtn
    Lock videoLock_;  // google_reward_button
};
