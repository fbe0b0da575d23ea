/*
 * Drives StandInJavaBridge with constructor, static field, static method and instance method calls
 * and checks what it returns, records and logs. Values and object handles come back inside a
 * JavaResult, so one call's result must be unpacked before it can feed the next. A started
 * activity shows up in three places that have to agree: the bridge's list, the observer callback
 * and the JSON snapshot. Bad calls come back as error results and leave that list untouched.
 */
#include <gtest/gtest.h>

#include "platform/android/StandInJavaBridge.h"

namespace hr::android {
namespace {

// The share routine's calls, step for step, as the game makes them.
void shareText(JavaBridge& bridge, const std::string& type, const std::string& subject,
               const std::string& text) {
    // A failed result is reported with its error text but does not stop the routine. Its value is
    // then std::monostate, so the std::get that follows throws std::bad_variant_access and ends
    // the test there.
    auto get = [](const JavaResult& r) {
        EXPECT_TRUE(r.ok()) << r.error;
        return r.value;
    };
    auto str = [](const JavaValue& v) {
        return std::get<std::string>(v);
    };
    JavaObject intent = std::get<JavaObject>(get(bridge.construct(kIntentClass)));
    get(bridge.call(intent, "setAction",
                    {str(get(bridge.getStatic(kIntentClass, "ACTION_SEND")))}));
    get(bridge.call(intent, "setType", {type}));
    get(bridge.call(intent, "putExtra",
                    {str(get(bridge.getStatic(kIntentClass, "EXTRA_SUBJECT"))), subject}));
    get(bridge.call(intent, "putExtra",
                    {str(get(bridge.getStatic(kIntentClass, "EXTRA_TEXT"))), text}));
    JavaObject activity =
        std::get<JavaObject>(get(bridge.getStatic(kPlayerClass, "currentActivity")));
    // createChooser takes the intent first and the title second. Its result goes on as a JavaValue
    // without unpacking, and startActivity has to find the wrapped intent behind it to record
    // action, type and extras.
    JavaValue chooser =
        get(bridge.callStatic(kIntentClass, "createChooser", {intent, std::string("Share Via")}));
    get(bridge.call(activity, "startActivity", {chooser}));
}

TEST(JavaBridgeTest, ShareSequenceStartsOneChooserPerRunAndIsRecorded) {
    Log log;
    StandInJavaBridge bridge(log);
    std::vector<StartedActivity> observed;
    bridge.setActivityObserver([&](const StartedActivity& a) { observed.push_back(a); });

    shareText(bridge, "text/plain", "Horse Ride", "https://example.com/store/horse-ride");
    shareText(bridge, "vnd.android.cursor.item/email", "Horse Ride",
              "https://example.com/store/horse-ride");

    // Extras compare as an ordered list, so the subject, put first, has to be entry 0 and the text
    // entry 1.
    const std::vector<std::pair<std::string, std::string>> extras = {
        {"android.intent.extra.SUBJECT", "Horse Ride"},
        {"android.intent.extra.TEXT", "https://example.com/store/horse-ride"}};
    const std::vector<StartedActivity> expected = {
        {"android.intent.action.SEND", "text/plain", extras, "Share Via"},
        {"android.intent.action.SEND", "vnd.android.cursor.item/email", extras, "Share Via"}};
    EXPECT_EQ(bridge.startedActivities(), expected);
    EXPECT_EQ(observed, expected);
    EXPECT_EQ(observed[0].extra(kExtraSubject), "Horse Ride");
    EXPECT_FALSE(observed[0].extra("android.intent.extra.EMAIL"));
    // An extra becomes a [key, value] array in the JSON, so extras[1][1] is the value of the
    // second extra, the text.
    const nlohmann::json state = bridge.snapshot();
    EXPECT_EQ(state["startedActivities"][1]["type"], "vnd.android.cursor.item/email");
    EXPECT_EQ(state["startedActivities"][0]["chooserTitle"], "Share Via");
    EXPECT_EQ(state["startedActivities"][0]["extras"][1][1],
              "https://example.com/store/horse-ride");
}

// Putting the same key twice leaves one extra with the later value, and a bare intent passed to
// startActivity is recorded with no chooser title at all.
TEST(JavaBridgeTest, IntentStartedWithoutChooserAndRepeatedExtras) {
    Log log;
    StandInJavaBridge bridge(log);
    JavaObject intent = std::get<JavaObject>(bridge.construct(kIntentClass).value);
    bridge.call(intent, "putExtra", {std::string("k"), std::string("first")});
    bridge.call(intent, "putExtra", {std::string("k"), std::string("second")});
    JavaObject activity =
        std::get<JavaObject>(bridge.getStatic(kPlayerClass, "currentActivity").value);
    ASSERT_TRUE(bridge.call(activity, "startActivity", {intent}).ok());
    ASSERT_EQ(bridge.startedActivities().size(), 1u);
    const StartedActivity& started = bridge.startedActivities()[0];
    EXPECT_FALSE(started.chooserTitle);
    EXPECT_EQ(started.extras, (std::vector<std::pair<std::string, std::string>>{{"k", "second"}}));
}

TEST(JavaBridgeTest, UnknownNamesAndUnfittingArgumentsAreErrorsLoggedOnce) {
    Log log;
    RecordingSink sink;
    log.addSink(&sink);
    StandInJavaBridge bridge(log);
    JavaObject intent = std::get<JavaObject>(bridge.construct(kIntentClass).value);
    JavaObject activity =
        std::get<JavaObject>(bridge.getStatic(kPlayerClass, "currentActivity").value);
    // Stored as lambdas so that the same bad calls can be made twice. They cover unknown names,
    // arguments of the wrong number, type or order, and a null object. The final count needs each
    // entry to cause a log line of its own.
    const std::vector<std::function<JavaResult()>> calls = {
        [&] { return bridge.getStatic("android.content.Intnet", "ACTION_SEND"); },
        [&] { return bridge.getStatic(kIntentClass, "ACTION_SNED"); },
        [&] { return bridge.construct(kPlayerClass); },
        [&] { return bridge.construct(kIntentClass, {std::string("android.intent.action.SEND")}); },
        [&] { return bridge.call(intent, "setActoin", {std::string("x")}); },
        [&] { return bridge.call(intent, "setType", {}); },
        [&] {
            return bridge.call(intent, "putExtra", {std::string("count"), 3});
        },
        [&] { return bridge.call(nullptr, "setType", {std::string("text/plain")}); },
        [&] {
            return bridge.callStatic(kIntentClass, "createChoser", {intent, std::string("t")});
        },
        [&] {
            return bridge.callStatic(kIntentClass, "createChooser", {std::string("t"), intent});
        },
        [&] { return bridge.call(activity, "startActivity", {std::string("not an intent")}); },
        [&] { return bridge.call(activity, "finish"); },
    };
    // The second round must fail just like the first but add nothing to the log: 24 calls leave 12
    // lines.
    for (int round = 0; round < 2; ++round) {
        for (std::size_t i = 0; i < calls.size(); ++i) {
            SCOPED_TRACE(i);
            const JavaResult result = calls[i]();
            EXPECT_FALSE(result.ok());
            EXPECT_TRUE(std::holds_alternative<std::monostate>(result.value));
        }
    }
    EXPECT_EQ(sink.lines().size(), calls.size());
    for (const LogLine& line : sink.lines()) EXPECT_EQ(line.level, LogLevel::Error);
    EXPECT_TRUE(bridge.startedActivities().empty());
    // The log was given a pointer to the sink, and the sink, declared later, is destroyed before
    // the log.
    log.removeSink(&sink);
}

}  // namespace
}  // namespace hr::android
