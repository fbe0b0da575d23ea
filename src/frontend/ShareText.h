// The share routine behind the menu's share buttons and the low-rating path
// of the rating dialog: a title and a store link handed to Android's share
// chooser through the Java bridge. Its owners (MainMenuScript,
// Main_Menu_Manager, RatingBar) each run it as their own ShareAndroidText
// routine; they differ only in the content type.
#pragma once

#include <string>

#include "platform/engine/Routine.h"

namespace hr {
class Component;
namespace android {
class JavaBridge;
}
}  // namespace hr

namespace hr::frontend {

inline constexpr const char* kPlainTextType = "text/plain";
// Makes the chooser offer mail apps.
inline constexpr const char* kEmailType = "vnd.android.cursor.item/email";
inline constexpr const char* kChooserTitle = "Share Via";

struct ShareContent {
    std::string type;
    std::string subject;
    std::string text;
};

// Builds a send intent with the content, wraps it in a chooser and asks the
// current activity to start it. The bridge's answers are not looked at: the
// player picks the target app and the game learns nothing either way.
void startShareChooser(android::JavaBridge& bridge, const ShareContent& content);

// Waits for the end of the frame, then shares the game's title and store
// link with the given content type. Waiting lets an owner reload its scene
// in the same frame: the load happens only after end-of-frame routines ran.
// `owner` must be the component that runs the routine.
Routine shareAndroidText(Component& owner, std::string contentType);

}  // namespace hr::frontend
