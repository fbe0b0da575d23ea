/*
 * Answers Java calls from tables: each class name maps to static fields, an optional constructor,
 * and lambdas for instance and static methods. The bridge's constructor fills the tables, and a
 * lookup then finds the class, next the member, and runs the lambda, which checks its own
 * arguments. A share builds an intent, fills it through the setters, may wrap it with
 * createChooser and ends in startActivity, which records its contents and tells the observer.
 * Errors from these steps pass through fail, which logs a message the first time and returns it
 * each time.
 */
#include "platform/android/StandInJavaBridge.h"

#include <algorithm>

namespace hr::android {

namespace {

constexpr const char* kActivityClass = "android.app.Activity";
constexpr const char* kActionChooser = "android.intent.action.CHOOSER";
constexpr const char* kExtraIntent = "android.intent.extra.INTENT";
constexpr const char* kExtraTitle = "android.intent.extra.TITLE";

class IntentObject final : public JavaObjectImpl {
public:
    const std::string& className() const override { return className_; }

    std::string action;
    std::string type;
    // A list rather than a map, so the order of first puts survives: putting A, B and then A again
    // leaves A, B, with A's value changed.
    std::vector<std::pair<std::string, std::string>> extras;
    // Set on a chooser: the intent it offers and its title.
    std::shared_ptr<IntentObject> target;
    std::optional<std::string> chooserTitle;

    void putExtra(const std::string& key, const std::string& value) {
        auto it = std::find_if(extras.begin(), extras.end(),
                               [&](const auto& e) { return e.first == key; });
        if (it != extras.end()) {
            it->second = value;  // a Bundle keeps one value per key
        } else {
            extras.emplace_back(key, value);
        }
    }

private:
    std::string className_ = kIntentClass;
};

class ActivityObject final : public JavaObjectImpl {
public:
    const std::string& className() const override { return className_; }

private:
    std::string className_ = kActivityClass;
};

// Null stands both for an index past the end and for a value of another type, so one test covers
// both; callers catch surplus arguments by checking size(). The pointer aims into args and is good
// only while args lives.
const std::string* stringArg(const JavaArgs& args, std::size_t index) {
    return index < args.size() ? std::get_if<std::string>(&args[index]) : nullptr;
}

// Shares ownership, so a chooser can keep the intent after the argument list is gone. A null
// object gives null.
std::shared_ptr<IntentObject> intentArg(const JavaArgs& args, std::size_t index) {
    if (index >= args.size())
        return nullptr;
    const JavaObject* object = std::get_if<JavaObject>(&args[index]);
    return object ? std::dynamic_pointer_cast<IntentObject>(*object) : nullptr;
}

// Objects of another bridge may carry the same class name; they are not ours.
IntentObject* asIntent(const JavaObject& object) {
    return dynamic_cast<IntentObject*>(object.get());
}

JavaResult value(JavaValue v) {
    return {std::move(v), {}};
}

}  // namespace

std::optional<std::string> StartedActivity::extra(std::string_view key) const {
    for (const auto& [name, text] : extras) {
        if (name == key)
            return text;
    }
    return std::nullopt;
}

StandInJavaBridge::StandInJavaBridge(Log& log) : log_(log) {
    defineIntent();
    definePlayer();
}

// The lambdas stored here capture this, so the table works only while this bridge object stays
// alive at its address.
void StandInJavaBridge::defineIntent() {
    ClassModel& model = classes_[kIntentClass];
    model.staticFields = {{"ACTION_SEND", kActionSend},     {"ACTION_CHOOSER", kActionChooser},
                          {"EXTRA_SUBJECT", kExtraSubject}, {"EXTRA_TEXT", kExtraText},
                          {"EXTRA_INTENT", kExtraIntent},   {"EXTRA_TITLE", kExtraTitle}};
    model.constructor = [this](const JavaArgs& args) {
        if (!args.empty())
            return fail("Intent(): only the constructor without arguments is modelled");
        return value(JavaObject(std::make_shared<IntentObject>()));
    };
    // The setters return the intent itself, as Java's do.
    model.methods["setAction"] = [this](const JavaObject& self, const JavaArgs& args) {
        const std::string* action = stringArg(args, 0);
        IntentObject* intent = asIntent(self);
        if (!intent || !action || args.size() != 1)
            return fail("Intent.setAction expects (String)");
        intent->action = *action;
        return value(self);
    };
    model.methods["setType"] = [this](const JavaObject& self, const JavaArgs& args) {
        const std::string* type = stringArg(args, 0);
        IntentObject* intent = asIntent(self);
        if (!intent || !type || args.size() != 1)
            return fail("Intent.setType expects (String)");
        intent->type = *type;
        return value(self);
    };
    model.methods["putExtra"] = [this](const JavaObject& self, const JavaArgs& args) {
        const std::string* key = stringArg(args, 0);
        const std::string* text = stringArg(args, 1);
        IntentObject* intent = asIntent(self);
        if (!intent || !key || !text || args.size() != 2) {
            return fail("Intent.putExtra expects (String, String)");
        }
        intent->putExtra(*key, *text);
        return value(self);
    };
    model.staticMethods["createChooser"] = [this](const JavaArgs& args) {
        std::shared_ptr<IntentObject> target = intentArg(args, 0);
        const std::string* title = stringArg(args, 1);
        if (!target || !title || args.size() != 2)
            return fail("Intent.createChooser expects (Intent, String)");
        auto chooser = std::make_shared<IntentObject>();
        chooser->action = kActionChooser;
        // The wrapped intent is shared, not copied: extras put on it after this call still show up
        // when the chooser starts.
        chooser->target = std::move(target);
        chooser->chooserTitle = *title;
        return value(JavaObject(std::move(chooser)));
    };
}

void StandInJavaBridge::definePlayer() {
    // Creates the player class entry with this one field and no constructor, so construct() on it
    // reports an error. Each getStatic() hands out the same activity object.
    classes_[kPlayerClass].staticFields["currentActivity"] =
        JavaObject(std::make_shared<ActivityObject>());
    // Registered under the activity's class, since call() goes by the target's className(). The
    // target itself is ignored.
    classes_[kActivityClass].methods["startActivity"] = [this](const JavaObject&,
                                                               const JavaArgs& args) {
        return startActivity(args);
    };
}

JavaResult StandInJavaBridge::startActivity(const JavaArgs& args) {
    std::shared_ptr<IntentObject> intent = intentArg(args, 0);
    if (!intent || args.size() != 1)
        return fail("Activity.startActivity expects (Intent)");
    // Unwraps one level only: a chooser around another chooser is recorded with the inner
    // chooser's action, and the inner target is not followed.
    const IntentObject& shown = intent->target ? *intent->target : *intent;
    // Copies the contents, so later changes to the intent leave the record as it was.
    started_.push_back({shown.action, shown.type, shown.extras,
                        intent->target ? intent->chooserTitle : std::nullopt});
    // Runs after the record is stored, so the observer already finds it in startedActivities().
    // The reference points into started_, whose elements may move when another activity starts, so
    // an observer must copy what it wants to keep.
    if (observer_)
        observer_(started_.back());
    return {};
}

// Writes failure only when it returns null. The pointer stays good because map entries do not move
// and none are erased.
const StandInJavaBridge::ClassModel* StandInJavaBridge::findClass(const std::string& className,
                                                                  JavaResult& failure) {
    auto it = classes_.find(className);
    if (it != classes_.end())
        return &it->second;
    failure = fail("Java class not found: " + className);
    return nullptr;
}

JavaResult StandInJavaBridge::getStatic(const std::string& className, const std::string& field) {
    JavaResult failure;
    const ClassModel* model = findClass(className, failure);
    if (!model)
        return failure;
    auto it = model->staticFields.find(field);
    if (it == model->staticFields.end())
        return fail("No static field " + className + "." + field);
    return value(it->second);
}

JavaResult StandInJavaBridge::construct(const std::string& className, const JavaArgs& args) {
    JavaResult failure;
    const ClassModel* model = findClass(className, failure);
    if (!model)
        return failure;
    // Calling an empty std::function would throw, while the bridge reports errors through its
    // result.
    if (!model->constructor)
        return fail("No constructor modelled for " + className);
    return model->constructor(args);
}

JavaResult StandInJavaBridge::call(const JavaObject& target, const std::string& method,
                                   const JavaArgs& args) {
    // Has to come first, because className() below dereferences target.
    if (!target)
        return fail("Method " + method + " called on null");
    JavaResult failure;
    // Another bridge's object with the intent's class name gets past this lookup; the setters then
    // turn it away through asIntent().
    const ClassModel* model = findClass(target->className(), failure);
    if (!model)
        return failure;
    auto it = model->methods.find(method);
    if (it == model->methods.end())
        return fail("No method " + target->className() + "." + method);
    return it->second(target, args);
}

JavaResult StandInJavaBridge::callStatic(const std::string& className, const std::string& method,
                                         const JavaArgs& args) {
    JavaResult failure;
    const ClassModel* model = findClass(className, failure);
    if (!model)
        return failure;
    auto it = model->staticMethods.find(method);
    if (it == model->staticMethods.end())
        return fail("No static method " + className + "." + method);
    return it->second(args);
}

// A script that calls a wrong name every frame would otherwise flood the log.
JavaResult StandInJavaBridge::fail(std::string error) {
    if (reported_.insert(error).second)
        log_.error("Java bridge: " + error);
    return {{}, std::move(error)};
}

nlohmann::json StandInJavaBridge::snapshot() const {
    nlohmann::json list = nlohmann::json::array();
    for (const StartedActivity& activity : started_) {
        nlohmann::json extras = nlohmann::json::array();
        // Written as [key, text] pairs rather than as an object, which keeps the put order.
        for (const auto& [key, text] : activity.extras) extras.push_back({key, text});
        // Stays null for an intent started directly, which sets it apart from a chooser with an
        // empty title.
        nlohmann::json title = nullptr;
        if (activity.chooserTitle)
            title = *activity.chooserTitle;
        list.push_back({{"action", activity.action},
                        {"type", activity.type},
                        {"extras", std::move(extras)},
                        {"chooserTitle", std::move(title)}});
    }
    return {{"startedActivities", std::move(list)}};
}

}  // namespace hr::android
