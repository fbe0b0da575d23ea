/*
 * Counts its own creations in the preferences and, at certain counts, schedules a delayed version
 * check that may open the update panel. Each awake raises the count, start then decides by its
 * value, and an orderly quit sets it to zero. The check asks the version manager and shows the
 * panel; both button handlers hide it again, and one of them also opens the store link.
 */
#include "services/CheckForUpdate.h"

#include <string>

#include "game/GameKeys.h"
#include "platform/android/LinkOpener.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Settings.h"
#include "platform/prefs/PrefStore.h"
#include "services/VersionManager.h"

void CheckForUpdate::describe(hr::TypeBuilder<CheckForUpdate>& t) {
    t.field("VersionUpdatePanel", &CheckForUpdate::VersionUpdatePanel);
    t.handler("CheckVersion", &CheckForUpdate::CheckVersion)
        .handler("CheckVersionYes", &CheckForUpdate::CheckVersionYes)
        .handler("CheckVersionLater", &CheckForUpdate::CheckVersionLater);
}

void CheckForUpdate::awake() {
    hr::PrefStore& prefs = *engine().services().prefs;
    prefs.setInt(PrefKeys::Notification_Counter,
                 hr::saturatingAdd(prefs.getInt(PrefKeys::Notification_Counter), 1));
}

// Checks at creations 1, 4, 7, ...: at 4 the count goes back to 1, so the
// next check is three creations later again.
void CheckForUpdate::start() {
    hr::PrefStore& prefs = *engine().services().prefs;
    if (prefs.getInt(PrefKeys::Notification_Counter) == 1)
        invoke("CheckVersion", kCheckDelaySeconds);
    // Must come after the test for 1: the reset below stores 1, so in the other order a count of 4
    // would schedule the check twice.
    if (prefs.getInt(PrefKeys::Notification_Counter) == 4) {
        invoke("CheckVersion", kCheckDelaySeconds);
        prefs.setInt(PrefKeys::Notification_Counter, 1);
    }
}

// If the process ends without this call, the count carries on: a stored 2 becomes 3 at the next
// awake, and nothing is scheduled.
void CheckForUpdate::onApplicationQuit() {
    engine().services().prefs->setInt(PrefKeys::Notification_Counter, 0);
}

void CheckForUpdate::CheckVersion() {
    const VersionManager& manager = VersionManager::Instance(engine());
    if (manager.HasReliableInfo() && manager.UpdateAvailable())
        setPanelActive(true);
}

void CheckForUpdate::CheckVersionYes() {
    setPanelActive(false);
    const hr::Services& s = engine().services();
    s.links->open(s.settings->getString(SettingKeys::storeLink));
}

void CheckForUpdate::CheckVersionLater() {
    setPanelActive(false);
}

void CheckForUpdate::setPanelActive(bool active) const {
    if (hr::GameObject* panel = VersionUpdatePanel.get())
        panel->setActive(active);
}
