/*
 * Drives Android's Java classes through the bridge. The coroutine waits, reads title and link from
 * the settings and passes them on as one ShareContent; the chooser function then makes its Java
 * calls in order, each using objects obtained earlier.
 */
#include "frontend/ShareText.h"

#include "frontend/FrontendContext.h"
#include "game/GameServices.h"
#include "platform/android/JavaBridge.h"
#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"

namespace hr::frontend {

namespace {

android::JavaValue staticOf(android::JavaBridge& bridge, const char* className, const char* field) {
    return bridge.getStatic(className, field).value;
}

}  // namespace

void startShareChooser(android::JavaBridge& bridge, const ShareContent& content) {
    using android::JavaObject;
    using android::kIntentClass;
    android::JavaValue made = bridge.construct(kIntentClass).value;
    // The answer is a variant, so it may hold something other than an object. An empty JavaObject
    // then stands in and the remaining calls are still made.
    const JavaObject* intent = std::get_if<JavaObject>(&made);
    JavaObject send = intent ? *intent : JavaObject();
    bridge.call(send, "setAction", {staticOf(bridge, kIntentClass, "ACTION_SEND")});
    bridge.call(send, "setType", {content.type});
    bridge.call(send, "putExtra",
                {staticOf(bridge, kIntentClass, "EXTRA_SUBJECT"), content.subject});
    bridge.call(send, "putExtra", {staticOf(bridge, kIntentClass, "EXTRA_TEXT"), content.text});
    android::JavaValue activity = staticOf(bridge, android::kPlayerClass, "currentActivity");
    const JavaObject* current = std::get_if<JavaObject>(&activity);
    android::JavaValue chooser =
        bridge.callStatic(kIntentClass, "createChooser", {send, std::string(kChooserTitle)}).value;
    bridge.call(current ? *current : JavaObject(), "startActivity", {chooser});
}

// The content type is taken by value so the coroutine frame owns it across the wait; a reference
// to a caller's temporary would dangle by then.
Routine shareAndroidText(Component& owner, std::string contentType) {
    co_await WaitForEndOfFrame{};
    const Settings& settings = settingsOf(owner);
    startShareChooser(*owner.engine().services().javaBridge,
                      {std::move(contentType), settings.getString(SettingKeys::title),
                       settings.getString(SettingKeys::storeLink)});
}

}  // namespace hr::frontend
