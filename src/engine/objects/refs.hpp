// Weak references to objects and components. They hold an id with a generation
// counter, never a raw pointer, so a reference to a destroyed object reads empty
// instead of dangling.
#pragma once

#include <cstdint>

namespace engine {

class Engine;
class GameObject;

struct ObjectId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;  // 0 never names a live object
    friend bool operator==(ObjectId, ObjectId) = default;
    [[nodiscard]] bool valid() const { return generation != 0; }
};

class ObjectRef {
public:
    ObjectRef() = default;
    ObjectRef(Engine* engine, ObjectId id) : engine_(engine), id_(id) {}
    ObjectRef(const GameObject* object);  // NOLINT: a live object converts to its reference

    /// The object, or nullptr when it was never set or has been destroyed.
    [[nodiscard]] GameObject* get() const;
    [[nodiscard]] GameObject* operator->() const { return get(); }
    [[nodiscard]] explicit operator bool() const { return get() != nullptr; }
    [[nodiscard]] ObjectId id() const { return id_; }
    void reset() { *this = ObjectRef(); }
    friend bool operator==(const ObjectRef& a, const ObjectRef& b) { return a.id_ == b.id_; }

private:
    Engine* engine_ = nullptr;
    ObjectId id_{};
};

/// A reference to the first component of type T on an object. Reads nullptr when
/// the object is gone or no longer carries such a component.
template <class T>
class ComponentRef {
public:
    ComponentRef() = default;
    ComponentRef(ObjectRef object) : object_(object) {}  // NOLINT
    ComponentRef(T* component);                          // NOLINT

    [[nodiscard]] T* get() const;
    [[nodiscard]] T* operator->() const { return get(); }
    [[nodiscard]] explicit operator bool() const { return get() != nullptr; }
    [[nodiscard]] ObjectRef& object() { return object_; }
    [[nodiscard]] const ObjectRef& object() const { return object_; }
    void reset() { object_.reset(); }

private:
    ObjectRef object_;
};

}  // namespace engine
