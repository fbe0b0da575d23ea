// Names of a component type: its public handlers and the public fields that
// the scene set-up, the controls, animation events, the scenario runner,
// --list-scene and --dump-state address by name.
//
// Each component type describes itself once, in a static describe() that the
// HR_COMPONENT macro hands to a function-local static TypeInfo: the tables are
// immutable after the first use, and no registry object exists at all.
// Handlers take no argument or one float, int, bool or string; a call with the
// wrong kind of argument converts where that is lossless-enough (the way a
// button's int argument may feed a float handler) and otherwise does nothing.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/Ref.h"

namespace hr {

class Component;
class GameObject;

using HandlerArg = std::variant<std::monostate, float, int, bool, std::string>;
enum class ArgKind { None, Float, Int, Bool, String };

struct HandlerInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::function<void(Component&, const HandlerArg&)> call;
};

enum class FieldKind { Number, Bool, String, Vector, Object, Component, ObjectList, ComponentList };

// A field's value as the tools see it. References show as the target's path
// (empty when destroyed); lists as the paths of their entries.
struct FieldValue {
    FieldKind kind = FieldKind::Number;
    double number = 0.0;
    bool flag = false;
    std::string text;
    std::vector<std::string> list;
    std::vector<double> vector;  // x, y[, z] of a vector field
};

struct FieldInfo {
    std::string name;
    FieldKind kind = FieldKind::Number;
    std::function<FieldValue(const Component&)> get;
    // Plain values only; returns false when the kind does not fit.
    std::function<bool(Component&, const FieldValue&)> set;
    // For references: the referenced object (or the object of the referenced
    // component); nullptr when empty or destroyed. Used to check set-up.
    std::function<std::vector<const GameObject*>(const Component&)> targets;
};

class TypeInfo {
public:
    explicit TypeInfo(std::string name) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }
    // Lower runs first each frame; ties keep creation order.
    int executionOrder() const { return executionOrder_; }
    const std::vector<HandlerInfo>& handlers() const { return handlers_; }
    const std::vector<FieldInfo>& fields() const { return fields_; }
    const HandlerInfo* findHandler(std::string_view name) const;
    const FieldInfo* findField(std::string_view name) const;

    // The component a static instance field of the type names, if it has one
    // (the tools address "Type.field" to it); null when none is registered.
    Component* staticInstance() const { return instance_ ? instance_() : nullptr; }

    void setExecutionOrder(int order) { executionOrder_ = order; }
    void setStaticInstance(std::function<Component*()> get) { instance_ = std::move(get); }
    void addHandler(HandlerInfo h) { handlers_.push_back(std::move(h)); }
    void addField(FieldInfo f) { fields_.push_back(std::move(f)); }

private:
    std::string name_;
    int executionOrder_ = 0;
    std::function<Component*()> instance_;
    std::vector<HandlerInfo> handlers_;
    std::vector<FieldInfo> fields_;
};

std::string objectPath(const GameObject* object);
const GameObject* objectOf(const Component* component);

namespace detail {
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
    using Target = T;
};
template <class T>
struct IsRefList : std::false_type {};
template <class T>
struct IsRefList<std::vector<Ref<T>>> : std::true_type {
    using Target = T;
};

template <class T>
const GameObject* targetObject(const T* target) {
    if constexpr (std::is_same_v<T, GameObject>) {
        return target;
    } else {
        return objectOf(target);
    }
}

template <class A>
bool convertArg(const HandlerArg& in, A& out) {
    if (auto* v = std::get_if<A>(&in)) {
        out = *v;
        return true;
    }
    if constexpr (std::is_same_v<A, float>) {
        if (auto* i = std::get_if<int>(&in))
            return out = static_cast<float>(*i), true;
    } else if constexpr (std::is_same_v<A, int>) {
        if (auto* f = std::get_if<float>(&in)) {
            // Casting a float beyond int's range (or NaN) is undefined: such a
            // call has no int to pass and does nothing.
            if (!(*f >= -2147483648.0f && *f < 2147483648.0f))
                return false;
            return out = static_cast<int>(*f), true;
        }
    } else if constexpr (std::is_same_v<A, bool>) {
        if (auto* i = std::get_if<int>(&in))
            return out = *i != 0, true;
    }
    return false;
}

template <class A>
constexpr ArgKind argKindOf() {
    if constexpr (std::is_same_v<A, float>)
        return ArgKind::Float;
    if constexpr (std::is_same_v<A, int>)
        return ArgKind::Int;
    if constexpr (std::is_same_v<A, bool>)
        return ArgKind::Bool;
    if constexpr (std::is_same_v<A, std::string>)
        return ArgKind::String;
    return ArgKind::None;
}
}  // namespace detail

// The typed front of a TypeInfo, used inside a component's describe().
template <class C>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    TypeBuilder& order(int executionOrder) {
        info_.setExecutionOrder(executionOrder);
        return *this;
    }

    // Names the static instance field, e.g. t.instance(&Score::obj).
    template <class R>
    TypeBuilder& instance(R* field) {
        info_.setStaticInstance([field]() -> Component* { return field->get(); });
        return *this;
    }

    TypeBuilder& handler(std::string name, void (C::*fn)()) {
        info_.addHandler({std::move(name), ArgKind::None, [fn](Component& c, const HandlerArg&) {
                              (static_cast<C&>(c).*fn)();
                          }});
        return *this;
    }

    template <class A>
    TypeBuilder& handler(std::string name, void (C::*fn)(A)) {
        using Arg = std::decay_t<A>;
        info_.addHandler(
            {std::move(name), detail::argKindOf<Arg>(), [fn](Component& c, const HandlerArg& in) {
                 Arg value{};
                 if (detail::convertArg(in, value))
                     (static_cast<C&>(c).*fn)(value);
             }});
        return *this;
    }

    // A flag kept behind accessors rather than in a member of its own (a
    // component's enabled switch, say).
    template <class B>
    TypeBuilder& flag(std::string name, bool (B::*get)() const, void (B::*set)(bool)) {
        static_assert(std::is_base_of_v<B, C>);
        FieldInfo f;
        f.name = std::move(name);
        f.kind = FieldKind::Bool;
        f.get = [get](const Component& c) {
            FieldValue v{FieldKind::Bool};
            v.flag = (static_cast<const C&>(c).*get)();
            return v;
        };
        f.set = [set](Component& c, const FieldValue& v) {
            if (v.kind != FieldKind::Bool && v.kind != FieldKind::Number)
                return false;
            (static_cast<C&>(c).*set)(v.kind == FieldKind::Bool ? v.flag : v.number != 0.0);
            return true;
        };
        info_.addField(std::move(f));
        return *this;
    }

    template <class F>
    TypeBuilder& field(std::string name, F C::*member) {
        FieldInfo f;
        f.name = std::move(name);
        if constexpr (std::is_same_v<F, bool>) {
            f.kind = FieldKind::Bool;
            f.get = [member](const Component& c) {
                FieldValue v{FieldKind::Bool};
                v.flag = static_cast<const C&>(c).*member;
                return v;
            };
            f.set = [member](Component& c, const FieldValue& v) {
                if (v.kind != FieldKind::Bool && v.kind != FieldKind::Number)
                    return false;
                static_cast<C&>(c).*member = v.kind == FieldKind::Bool ? v.flag : v.number != 0.0;
                return true;
            };
        } else if constexpr (std::is_arithmetic_v<F>) {
            f.kind = FieldKind::Number;
            f.get = [member](const Component& c) {
                FieldValue v{FieldKind::Number};
                v.number = static_cast<double>(static_cast<const C&>(c).*member);
                return v;
            };
            f.set = [member](Component& c, const FieldValue& v) {
                if (v.kind != FieldKind::Number)
                    return false;
                static_cast<C&>(c).*member = static_cast<F>(v.number);
                return true;
            };
        } else if constexpr (std::is_same_v<F, glm::vec2> || std::is_same_v<F, glm::vec3>) {
            f.kind = FieldKind::Vector;
            f.get = [member](const Component& c) {
                FieldValue v{FieldKind::Vector};
                const F& value = static_cast<const C&>(c).*member;
                for (int i = 0; i < F::length(); ++i) v.vector.push_back(value[i]);
                return v;
            };
            f.set = [member](Component& c, const FieldValue& v) {
                if (v.kind != FieldKind::Vector ||
                    v.vector.size() != static_cast<std::size_t>(F::length()))
                    return false;
                F& value = static_cast<C&>(c).*member;
                for (int i = 0; i < F::length(); ++i) value[i] = static_cast<float>(v.vector[i]);
                return true;
            };
        } else if constexpr (std::is_same_v<F, std::string>) {
            f.kind = FieldKind::String;
            f.get = [member](const Component& c) {
                FieldValue v{FieldKind::String};
                v.text = static_cast<const C&>(c).*member;
                return v;
            };
            f.set = [member](Component& c, const FieldValue& v) {
                if (v.kind != FieldKind::String)
                    return false;
                static_cast<C&>(c).*member = v.text;
                return true;
            };
        } else if constexpr (detail::IsRef<F>::value) {
            using T = typename detail::IsRef<F>::Target;
            f.kind = std::is_same_v<T, GameObject> ? FieldKind::Object : FieldKind::Component;
            f.get = [member](const Component& c) {
                FieldValue v{std::is_same_v<T, GameObject> ? FieldKind::Object
                                                           : FieldKind::Component};
                v.text = objectPath(detail::targetObject((static_cast<const C&>(c).*member).get()));
                return v;
            };
            f.set = [](Component&, const FieldValue&) {
                return false;
            };
            f.targets = [member](const Component& c) {
                return std::vector<const GameObject*>{
                    detail::targetObject((static_cast<const C&>(c).*member).get())};
            };
        } else if constexpr (detail::IsRefList<F>::value) {
            using T = typename detail::IsRefList<F>::Target;
            f.kind =
                std::is_same_v<T, GameObject> ? FieldKind::ObjectList : FieldKind::ComponentList;
            f.get = [member](const Component& c) {
                FieldValue v{std::is_same_v<T, GameObject> ? FieldKind::ObjectList
                                                           : FieldKind::ComponentList};
                for (const auto& r : static_cast<const C&>(c).*member)
                    v.list.push_back(objectPath(detail::targetObject(r.get())));
                return v;
            };
            f.set = [](Component&, const FieldValue&) {
                return false;
            };
            f.targets = [member](const Component& c) {
                std::vector<const GameObject*> out;
                for (const auto& r : static_cast<const C&>(c).*member)
                    out.push_back(detail::targetObject(r.get()));
                return out;
            };
        } else {
            static_assert(sizeof(F) == 0, "unsupported field type");
        }
        info_.addField(std::move(f));
        return *this;
    }

private:
    TypeInfo& info_;
};

}  // namespace hr

// Inside a component class: gives it its TypeInfo, built once from the
// class's static describe(hr::TypeBuilder<Class>&).
#define HR_COMPONENT(Class)                       \
public:                                           \
    static const ::hr::TypeInfo& staticType() {   \
        static const ::hr::TypeInfo info = [] {   \
            ::hr::TypeInfo i(#Class);             \
            ::hr::TypeBuilder<Class> b(i);        \
            Class::describe(b);                   \
            return i;                             \
        }();                                      \
        return info;                              \
    }                                             \
    const ::hr::TypeInfo& type() const override { \
        return staticType();                      \
    }
