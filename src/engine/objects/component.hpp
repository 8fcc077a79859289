// Components and their lifecycle. A behaviour is a component that overrides the
// hooks it needs; the engine calls them in the order written in engine.hpp.
#pragma once

#include "engine/objects/reflect.hpp"

#include <string>
#include <string_view>
#include <typeinfo>

namespace engine {

class Engine;
class GameObject;
class Routine;
class System;
struct ComponentType;

class Component {
public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    [[nodiscard]] GameObject& gameObject() const { return *object_; }
    [[nodiscard]] Engine& engine() const;
    /// The run's system of type T, or nullptr when it has none (engine().system<T>()):
    /// the many components that only join a system need no more of the engine.
    template <class T>
    [[nodiscard]] T* system() const {
        return static_cast<T*>(findSystem(typeid(T)));
    }
    /// The registered type name ("playerControl"), used by scene files and dumps.
    [[nodiscard]] std::string_view typeName() const;
    [[nodiscard]] const ComponentType* type() const { return type_; }

    [[nodiscard]] bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    /// Enabled and its object active in the hierarchy.
    [[nodiscard]] bool isActiveAndEnabled() const;

    /// Declares the fields that scenes set, templates copy and dumps show.
    virtual void reflect(Reflector& r) { (void)r; }
    /// Class-wide state (singletons, process-wide balances) shown in dumps only.
    virtual void reflectClassState(Reflector& r) { (void)r; }
    /// Start order between classes: lower starts first, equal values in creation order.
    [[nodiscard]] virtual int startOrder() const { return 0; }

    /// Starts a deferred routine owned by this component; it runs at once up to its
    /// first wait and ends when this component is destroyed.
    void startRoutine(Routine routine);

    // ---- Lifecycle hooks -------------------------------------------------
    // None of them may delete objects directly; use Engine::destroy (applied at the
    // end of the frame) and Engine::loadScene (applied after the frame).

    /// Once, the first time the object is active in the hierarchy (at load,
    /// instantiation or activation), before onEnable. Fields from the scene are set.
    virtual void onCreate() {}
    /// Each time the component becomes enabled with its object active.
    virtual void onEnable() {}
    /// Each time it stops being enabled-and-active, and before onDestroy.
    virtual void onDisable() {}
    /// Once, before the first frame in which it is enabled and active; ordered by startOrder().
    virtual void onStart() {}
    /// Every physics step, before the world steps. dt is the fixed step.
    virtual void onPhysicsStep(float dt) { (void)dt; }
    /// Every frame, after the physics steps of the frame.
    virtual void onFrame(float dt) { (void)dt; }
    /// Every frame, after every object's frame work, routines and agents.
    virtual void onLateFrame(float dt) { (void)dt; }
    /// When this object's collider first overlaps a trigger (or this trigger is entered).
    /// Delivered after the physics step; `other` is alive.
    virtual void onTrigger(GameObject& other) { (void)other; }
    /// When this object's sprite becomes visible to any camera.
    virtual void onVisible() {}
    /// When it becomes invisible to every camera.
    virtual void onInvisible() {}
    /// Once, when the object is removed (end of frame, or the scene it belongs to is unloaded).
    virtual void onDestroy() {}

private:
    friend class Engine;
    friend class GameObject;
    [[nodiscard]] System* findSystem(const std::type_info& type) const;
    GameObject* object_ = nullptr;
    mutable const ComponentType* type_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool enableNotified_ = false;
    bool started_ = false;
    bool destroyed_ = false;
    unsigned long long sequence_ = 0;  // creation order, for stable start order
};

/// Behaviours are components; the alias reads better in game code.
using Behaviour = Component;

}  // namespace engine
