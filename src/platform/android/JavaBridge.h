// Calls into Android's Java classes by name, as the share routine needs them:
// static fields, constructors, instance and static methods. A phone build
// implements this over the engine's real Java bridge; desktop and headless
// builds use StandInJavaBridge.
//
// Threading: main thread only. No call throws; a name the bridge does not know,
// or arguments that do not fit, come back as a JavaResult with an error.
#pragma once

#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace hr::android {

// A Java object held by the game. Shared ownership: the object lives as long
// as any value refers to it.
class JavaObjectImpl {
public:
    virtual ~JavaObjectImpl() = default;
    virtual const std::string& className() const = 0;
};
using JavaObject = std::shared_ptr<JavaObjectImpl>;

// monostate stands for void and for Java's null.
using JavaValue = std::variant<std::monostate, std::string, int, bool, JavaObject>;
using JavaArgs = std::vector<JavaValue>;

struct JavaResult {
    JavaValue value;
    std::string error;  // empty on success
    bool ok() const { return error.empty(); }
};

inline constexpr const char* kIntentClass = "android.content.Intent";
// The engine's Java player class; its static field "currentActivity" holds
// the activity the game runs in.
inline constexpr const char* kPlayerClass = "org.hr.engine.GamePlayer";

class JavaBridge {
public:
    virtual ~JavaBridge() = default;
    virtual JavaResult getStatic(const std::string& className, const std::string& field) = 0;
    virtual JavaResult construct(const std::string& className, const JavaArgs& args = {}) = 0;
    virtual JavaResult call(const JavaObject& target, const std::string& method,
                            const JavaArgs& args = {}) = 0;
    virtual JavaResult callStatic(const std::string& className, const std::string& method,
                                  const JavaArgs& args = {}) = 0;
};

}  // namespace hr::android
