// The tables through which buttons, animation events, the scenario runner and
// the tools reach a component by name.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Probe.h"

namespace hr {
namespace {

using test::Journal;
using test::Probe;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A component with one handler for each kind of argument and fields of each kind the tables know.
// The handlers only write down their calls; setLevel, for one, leaves the level field alone, so
// handler and field tests do not mix.
class Tuning : public Component {
    HR_COMPONENT(Tuning)
public:
    static void describe(TypeBuilder<Tuning>& t) {
        // An order other than the default 0 shows that the value is taken over. The handlers are
        // listed in the order of these calls, which DescribesTheTypeOnce relies on.
        t.order(-5)
            .instance(&Tuning::obj)
            .handler("reset", &Tuning::reset)
            .handler("setSpeed", &Tuning::setSpeed)
            .handler("setLevel", &Tuning::setLevel)
            .handler("setMuted", &Tuning::setMuted)
            .handler("setName", &Tuning::setName)
            .field("level", &Tuning::level)
            .field("speed", &Tuning::speed)
            .field("ratio", &Tuning::ratio)
            .field("muted", &Tuning::muted)
            .field("name", &Tuning::name)
            .field("panel", &Tuning::panel)
            .field("partner", &Tuning::partner)
            .field("waypoints", &Tuning::waypoints)
            .field("others", &Tuning::others);
    }
    // Shared by all instances and overwritten in each awake, so it names the one that woke last.
    static inline Ref<Tuning> obj;
    void awake() override { obj = ref<Tuning>(); }

    void reset() { calls.push_back("reset()"); }
    void setSpeed(float v) { calls.push_back("setSpeed(" + fmt(v) + ")"); }
    void setLevel(int v) { calls.push_back("setLevel(" + std::to_string(v) + ")"); }
    void setMuted(bool v) { calls.push_back(std::string("setMuted(") + (v ? "on" : "off") + ")"); }
    void setName(const std::string& v) { calls.push_back("setName(" + v + ")"); }

    int level = 3;
    float speed = 1.5f;
    double ratio = 0.25;
    bool muted = false;
    std::string name = "Bella";
    Ref<GameObject> panel;
    Ref<Tuning> partner;
    std::vector<Ref<GameObject>> waypoints;
    std::vector<Ref<Tuning>> others;
    std::vector<std::string> calls;

private:
    static std::string fmt(float v) {
        // std::to_string writes six decimals: 2.5 gives "2.500000" and is cut to "2.5", while 3
        // gives "3.000000", then "3.", then "3". The point stops the cut, so the zeros of 100
        // survive.
        std::string s = std::to_string(v);
        s.erase(s.find_last_not_of('0') + 1);
        if (s.back() == '.')
            s.pop_back();
        return s;
    }
};

TEST(TypeInfo, DescribesTheTypeOnce) {
    const TypeInfo& t = Tuning::staticType();
    // Compares addresses: both calls must return the same table, not two equal ones.
    EXPECT_EQ(&t, &Tuning::staticType());
    EXPECT_EQ(t.name(), "Tuning");
    EXPECT_EQ(t.executionOrder(), -5);
    // Probe shows the order a type has when none was set.
    EXPECT_EQ(Probe::staticType().executionOrder(), 0);
    EXPECT_EQ(t.findHandler("nope"), nullptr);
    EXPECT_EQ(t.findField("nope"), nullptr);
    std::vector<ArgKind> kinds;
    for (const HandlerInfo& h : t.handlers()) kinds.push_back(h.arg);
    EXPECT_THAT(kinds, ElementsAre(ArgKind::None, ArgKind::Float, ArgKind::Int, ArgKind::Bool,
                                   ArgKind::String));
}

TEST(TypeInfo, HandlersTakeTheirArgumentOrAConvertibleOneAndIgnoreTheRest) {
    struct Case {
        const char* handler;
        HandlerArg arg;
        const char* call;  // "" when the handler must not run
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Floats are cut toward zero for an int, so 2.9 gives 2 and -2.9 gives -2. NaN and values
    // outside the range of int are refused, because converting them is undefined in C++;
    // -2147483648 is the lowest int and still fits. An int may stand for a bool, but a bool never
    // stands for a number, and strings are not parsed.
    const Case cases[] = {
        {"reset", {}, "reset()"},
        {"reset", 5, "reset()"},
        {"setSpeed", 2.5f, "setSpeed(2.5)"},
        {"setSpeed", 3, "setSpeed(3)"},
        {"setSpeed", true, ""},
        {"setSpeed", std::string("fast"), ""},
        {"setSpeed", {}, ""},
        {"setLevel", 7, "setLevel(7)"},
        {"setLevel", 2.9f, "setLevel(2)"},
        {"setLevel", -2.9f, "setLevel(-2)"},
        {"setLevel", -2147483648.0f, "setLevel(-2147483648)"},
        {"setLevel", 1e10f, ""},
        {"setLevel", -1e10f, ""},
        {"setLevel", nan, ""},
        {"setLevel", false, ""},
        {"setLevel", std::string("7"), ""},
        {"setMuted", true, "setMuted(on)"},
        {"setMuted", 0, "setMuted(off)"},
        {"setMuted", 5, "setMuted(on)"},
        {"setMuted", 1.0f, ""},
        {"setMuted", std::string("true"), ""},
        {"setName", std::string("Rider"), "setName(Rider)"},
        {"setName", 3, ""},
    };
    Engine engine;
    Tuning& t = *engine.createObject("Host").addComponent<Tuning>();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.handler) + " with argument kind " +
                     std::to_string(c.arg.index()));
        t.calls.clear();
        // True means that the handler exists, even when its argument was refused and nothing ran.
        // Only an unknown name gives false.
        EXPECT_TRUE(t.callHandler(c.handler, c.arg));
        // Looks at the first character, which is the terminator when no call is expected.
        if (*c.call) {
            EXPECT_THAT(t.calls, ElementsAre(c.call));
        } else {
            EXPECT_THAT(t.calls, IsEmpty());
        }
    }
    EXPECT_FALSE(t.callHandler("noSuchHandler"));
}

TEST(TypeInfo, MessageReachesEveryComponentOfTheObjectThatHasTheHandler) {
    Engine engine;
    Journal j;
    GameObject& horse = engine.createObject("Horse");
    Tuning& a = *horse.addComponent<Tuning>();
    horse.addComponent<Probe>(j, "probe");
    Tuning& b = *horse.addComponent<Tuning>();
    // The result counts the components that have the handler: two Tunings know "reset", the Probe
    // between them does not, and for "ping" it is the other way round.
    EXPECT_EQ(horse.sendMessage("reset"), 2);
    EXPECT_EQ(horse.sendMessage("ping"), 1);
    EXPECT_EQ(horse.sendMessage("setLevel", 4), 2);
    EXPECT_EQ(horse.sendMessage("nobody"), 0);
    EXPECT_THAT(a.calls, ElementsAre("reset()", "setLevel(4)"));
    EXPECT_THAT(b.calls, ElementsAre("reset()", "setLevel(4)"));
    EXPECT_THAT(j.only("ping"), ElementsAre("probe.ping"));
    // With two components of the same type, the lookup by name returns the one added first.
    EXPECT_EQ(horse.getComponent("Tuning"), &a);
    EXPECT_EQ(horse.getComponent("Nothing"), nullptr);
}

class Fields : public ::testing::Test {
protected:
    // The host gets one reference of each kind. Its component is added before the partner's, so
    // the partner wakes last and becomes Tuning::obj, which StaticInstanceNamesTheLiveInstance
    // depends on.
    void SetUp() override {
        GameObject& root = engine.createObject("Canvas");
        panelObject = &engine.createObject("Panel", &root);
        host = engine.createObject("Host").addComponent<Tuning>();
        partnerObject = &engine.createObject("Partner");
        partner = partnerObject->addComponent<Tuning>();
        host->panel = panelObject->ref();
        host->partner = partner->ref<Tuning>();
        // One target lies under Canvas and one has no parent, so the lists show paths both with
        // and without a slash. In the next line the host also refers to itself.
        host->waypoints = {panelObject->ref(), partnerObject->ref()};
        host->others = {partner->ref<Tuning>(), host->ref<Tuning>()};
    }
    const FieldInfo& field(const char* name) {
        const FieldInfo* f = Tuning::staticType().findField(name);
        EXPECT_NE(f, nullptr) << name;
        return *f;
    }
    // Reads from the host through the type's table, so that the tests see what a tool would see
    // and not the member itself.
    FieldValue get(const char* name) { return field(name).get(*host); }

    Engine engine;
    // Plain pointers to objects the engine owns. They are not reset when a test destroys the
    // partner, so after the following tick those to it may be compared but not dereferenced.
    GameObject* panelObject = nullptr;
    GameObject* partnerObject = nullptr;
    Tuning* host = nullptr;
    Tuning* partner = nullptr;
};

TEST_F(Fields, PlainValuesReadAndWriteOnlyWithAFittingKind) {
    EXPECT_EQ(get("level").kind, FieldKind::Number);
    // int, float and double all read as the same Number kind, carried in a double. The defaults
    // 1.5 and 0.25 are exact in binary, so plain equality holds.
    EXPECT_EQ(get("level").number, 3.0);
    EXPECT_EQ(get("speed").number, 1.5);
    EXPECT_EQ(get("ratio").number, 0.25);
    EXPECT_EQ(get("muted").kind, FieldKind::Bool);
    EXPECT_FALSE(get("muted").flag);
    EXPECT_EQ(get("name").kind, FieldKind::String);
    EXPECT_EQ(get("name").text, "Bella");

    // These helpers fill only the member that belongs to the kind, so a setter that read another
    // member would see a default value.
    auto number = [](double v) {
        FieldValue f{FieldKind::Number};
        f.number = v;
        return f;
    };
    auto flag = [](bool v) {
        FieldValue f{FieldKind::Bool};
        f.flag = v;
        return f;
    };
    auto text = [](std::string v) {
        FieldValue f{FieldKind::String};
        f.text = std::move(v);
        return f;
    };
    // Writing a fraction to an int field cuts it, 8.7 to 8, as the handlers do.
    EXPECT_TRUE(field("level").set(*host, number(8.7)));
    EXPECT_EQ(host->level, 8);
    EXPECT_TRUE(field("speed").set(*host, number(4.25)));
    EXPECT_EQ(host->speed, 4.25f);
    // A refused write returns false and must leave the earlier value standing, which the checks
    // after it confirm.
    EXPECT_FALSE(field("speed").set(*host, text("fast")));
    EXPECT_FALSE(field("level").set(*host, flag(true)));
    EXPECT_EQ(host->speed, 4.25f);
    EXPECT_EQ(host->level, 8);

    EXPECT_TRUE(field("muted").set(*host, flag(true)));
    EXPECT_TRUE(host->muted);
    // The one conversion between kinds accepted here: a number sets a bool, with zero as false.
    // The other way round, a bool for the number field level, was refused above.
    EXPECT_TRUE(field("muted").set(*host, number(0)));
    EXPECT_FALSE(host->muted);
    EXPECT_FALSE(field("muted").set(*host, text("true")));
    EXPECT_FALSE(host->muted);

    EXPECT_TRUE(field("name").set(*host, text("Storm")));
    EXPECT_EQ(host->name, "Storm");
    EXPECT_FALSE(field("name").set(*host, number(1)));
    EXPECT_EQ(host->name, "Storm");
}

TEST_F(Fields, ReferencesShowTheirTargetsPathAndCannotBeWritten) {
    EXPECT_EQ(get("panel").kind, FieldKind::Object);
    // The path runs from the topmost object down, joined by slashes. A component reference shows
    // the path of the object it sits on, so "partner" reads "Partner".
    EXPECT_EQ(get("panel").text, "Canvas/Panel");
    EXPECT_EQ(get("partner").kind, FieldKind::Component);
    EXPECT_EQ(get("partner").text, "Partner");
    EXPECT_EQ(get("waypoints").kind, FieldKind::ObjectList);
    EXPECT_THAT(get("waypoints").list, ElementsAre("Canvas/Panel", "Partner"));
    EXPECT_EQ(get("others").kind, FieldKind::ComponentList);
    EXPECT_THAT(get("others").list, ElementsAre("Partner", "Host"));
    // Targets are game objects even when the field refers to components, which is why "others"
    // gives the objects and not the Tunings.
    EXPECT_THAT(field("panel").targets(*host), ElementsAre(panelObject));
    EXPECT_THAT(field("others").targets(*host), ElementsAre(partnerObject, &host->gameObject()));

    // This value has the very kind the panel field reports and names an existing object, so panel
    // refuses it for being a reference and not for a mismatch.
    FieldValue path{FieldKind::Object};
    path.text = "Partner";
    EXPECT_FALSE(field("panel").set(*host, path));
    EXPECT_FALSE(field("waypoints").set(*host, path));
    EXPECT_EQ(host->panel.get(), panelObject);
}

TEST_F(Fields, ReferencesToDestroyedObjectsShowEmpty) {
    engine.destroy(*partnerObject);
    // Destruction is completed by the end of the frame, so a tick is needed before the references
    // read as empty.
    engine.tick(0.25);
    EXPECT_EQ(get("partner").text, "");
    EXPECT_THAT(field("partner").targets(*host), ElementsAre(nullptr));
    // A dead entry keeps its place in the list as an empty string; indices of the others do not
    // shift.
    EXPECT_THAT(get("waypoints").list, ElementsAre("Canvas/Panel", ""));
    EXPECT_THAT(get("others").list, ElementsAre("", "Host"));
    EXPECT_EQ(get("panel").text, "Canvas/Panel");
}

TEST_F(Fields, StaticInstanceNamesTheLiveInstance) {
    EXPECT_EQ(Tuning::staticType().staticInstance(), partner);
    // Probe names no instance in its description, so there is none to report.
    EXPECT_EQ(Probe::staticType().staticInstance(), nullptr);
    engine.destroy(*partnerObject);
    engine.tick(0.25);
    // The host is still alive, but the shared reference pointed at the partner and does not fall
    // back to another instance.
    EXPECT_EQ(Tuning::staticType().staticInstance(), nullptr);
}

}  // namespace
}  // namespace hr
