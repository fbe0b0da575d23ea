// A small object model of the Java classes the game touches, enough for the
// share chooser: android.content.Intent (constructor, ACTION_SEND,
// EXTRA_SUBJECT, EXTRA_TEXT, setAction, setType, putExtra with string
// values, createChooser) and the player class's currentActivity with its
// startActivity. Each started activity is recorded, and an observer (the
// desktop's share dialog) hears of it as it starts.
//
// Unknown class, field or method names and unfitting arguments give an error
// result; each distinct error is logged once, at the error level.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/android/JavaBridge.h"
#include "platform/engine/Log.h"

namespace hr::android {

// Values of the intent constants the game reads, as Android defines them.
inline constexpr const char* kActionSend = "android.intent.action.SEND";
inline constexpr const char* kExtraSubject = "android.intent.extra.SUBJECT";
inline constexpr const char* kExtraText = "android.intent.extra.TEXT";

struct StartedActivity {
    // Of the intent the chooser wraps, or of the intent itself without one.
    std::string action;
    std::string type;
    std::vector<std::pair<std::string, std::string>> extras;  // in the order first put
    std::optional<std::string> chooserTitle;                  // empty: started directly

    // The share dialog's subject and text: extra(kExtraSubject), extra(kExtraText).
    std::optional<std::string> extra(std::string_view key) const;
    bool operator==(const StartedActivity&) const = default;
};

class StandInJavaBridge final : public JavaBridge {
public:
    using Observer = std::function<void(const StartedActivity&)>;

    // The log is borrowed and must outlive the bridge.
    explicit StandInJavaBridge(Log& log);

    JavaResult getStatic(const std::string& className, const std::string& field) override;
    JavaResult construct(const std::string& className, const JavaArgs& args = {}) override;
    JavaResult call(const JavaObject& target, const std::string& method,
                    const JavaArgs& args = {}) override;
    JavaResult callStatic(const std::string& className, const std::string& method,
                          const JavaArgs& args = {}) override;

    const std::vector<StartedActivity>& startedActivities() const { return started_; }
    // Runs on the main thread inside startActivity. Empty: none.
    void setActivityObserver(Observer observer) { observer_ = std::move(observer); }
    nlohmann::json snapshot() const;

private:
    using Method = std::function<JavaResult(const JavaObject& self, const JavaArgs& args)>;
    using StaticMethod = std::function<JavaResult(const JavaArgs& args)>;

    struct ClassModel {
        std::map<std::string, JavaValue> staticFields;
        StaticMethod constructor;  // empty: not constructible from the game
        std::map<std::string, Method> methods;
        std::map<std::string, StaticMethod> staticMethods;
    };

    void defineIntent();
    void definePlayer();
    const ClassModel* findClass(const std::string& className, JavaResult& failure);
    JavaResult fail(std::string error);
    JavaResult startActivity(const JavaArgs& args);

    Log& log_;
    std::map<std::string, ClassModel> classes_;
    std::set<std::string> reported_;
    std::vector<StartedActivity> started_;
    Observer observer_;
};

}  // namespace hr::android
