// The component registry: every component type a scene file may name, how to make
// one, and the operations UI bindings may call on it.
#pragma once

#include "engine/objects/component.hpp"
#include "engine/objects/reflect.hpp"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>

namespace engine {

class GameObject;

struct Operation {
    Arg::Kind arg = Arg::Kind::None;
    std::function<void(Component&, const Arg&)> call;
};

struct ComponentType {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> make;
    std::map<std::string, Operation, std::less<>> operations;

    /// Declares `name` as a bindable operation; the argument kind follows from the
    /// member's signature: (), (int), (bool), (std::string) or (GameObject*).
    template <class T>
    ComponentType& op(const std::string& opName, void (T::*fn)()) {
        operations[opName] = {Arg::Kind::None, [fn](Component& c, const Arg&) { (static_cast<T&>(c).*fn)(); }};
        return *this;
    }
    template <class T>
    ComponentType& op(const std::string& opName, void (T::*fn)(int)) {
        operations[opName] = {Arg::Kind::Int, [fn](Component& c, const Arg& a) { (static_cast<T&>(c).*fn)(a.i); }};
        return *this;
    }
    template <class T>
    ComponentType& op(const std::string& opName, void (T::*fn)(bool)) {
        operations[opName] = {Arg::Kind::Bool, [fn](Component& c, const Arg& a) { (static_cast<T&>(c).*fn)(a.b); }};
        return *this;
    }
    template <class T>
    ComponentType& op(const std::string& opName, void (T::*fn)(const std::string&)) {
        operations[opName] = {Arg::Kind::String, [fn](Component& c, const Arg& a) { (static_cast<T&>(c).*fn)(a.s); }};
        return *this;
    }
    template <class T>
    ComponentType& op(const std::string& opName, void (T::*fn)(GameObject*)) {
        operations[opName] = {Arg::Kind::Object,
                              [fn](Component& c, const Arg& a) { (static_cast<T&>(c).*fn)(a.o.get()); }};
        return *this;
    }
};

class Registry {
public:
    template <class T>
    ComponentType& add(const std::string& name) {
        auto type = std::make_unique<ComponentType>();
        type->name = name;
        type->type = typeid(T);
        type->make = [] { return std::make_unique<T>(); };
        ComponentType& ref = *type;
        byType_[ref.type] = &ref;
        byName_[name] = std::move(type);
        return ref;
    }

    [[nodiscard]] const ComponentType* find(std::string_view name) const {
        auto it = byName_.find(name);
        return it == byName_.end() ? nullptr : it->second.get();
    }
    [[nodiscard]] const ComponentType* find(std::type_index type) const {
        auto it = byType_.find(type);
        return it == byType_.end() ? nullptr : it->second;
    }
    /// A new component of the named type with its declared defaults, or nullptr.
    [[nodiscard]] std::unique_ptr<Component> make(std::string_view name) const;

private:
    std::map<std::string, std::unique_ptr<ComponentType>, std::less<>> byName_;
    std::unordered_map<std::type_index, ComponentType*> byType_;
};

}  // namespace engine
