// Scene objects: a name, a tag, an active flag, a transform, ordered children and
// components. Nothing else lives here; systems keep their own state.
#pragma once

#include "engine/base/math.hpp"
#include "engine/objects/component.hpp"
#include "engine/objects/refs.hpp"

#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace engine {

class GameObject {
public:
    GameObject(Engine& engine, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    [[nodiscard]] Engine& engine() const { return *engine_; }
    [[nodiscard]] ObjectId id() const { return id_; }
    [[nodiscard]] ObjectRef ref() const { return {engine_, id_}; }

    [[nodiscard]] const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    [[nodiscard]] const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    /// Names from the root joined by "/" ("template:<name>" for templates).
    [[nodiscard]] std::string path() const;

    // ---- Activation -------------------------------------------------------
    [[nodiscard]] bool activeSelf() const { return activeSelf_; }
    [[nodiscard]] bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Runs onCreate/onEnable or onDisable on the subtree at once.
    void setActive(bool active);
    /// True once destroy was requested (the object goes at the end of the frame).
    [[nodiscard]] bool pendingDestroy() const { return pendingDestroy_; }
    [[nodiscard]] bool isTemplate() const { return isTemplate_; }

    // ---- Transform ----------------------------------------------------------
    // Local values are relative to the parent; world values include every parent.
    [[nodiscard]] Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 p) { localPosition_ = p; }
    [[nodiscard]] float localRotation() const { return localRotation_; }  // degrees about z
    void setLocalRotation(float degrees) { localRotation_ = degrees; }
    [[nodiscard]] Vec2 localScale() const { return localScale_; }
    void setLocalScale(Vec2 s) { localScale_ = s; }

    [[nodiscard]] Vec3 position() const;
    void setPosition(Vec3 world);
    [[nodiscard]] float rotation() const;
    void setRotation(float worldDegrees);
    [[nodiscard]] Vec2 lossyScale() const;
    /// Moves by `delta` in world space.
    void translate(Vec3 delta) { setPosition(position() + delta); }
    /// World point of a point given in this object's local space.
    [[nodiscard]] Vec2 transformPoint(Vec2 local) const;

    // ---- Hierarchy ----------------------------------------------------------
    [[nodiscard]] GameObject* parent() const { return parent_; }
    [[nodiscard]] std::size_t childCount() const { return children_.size(); }
    /// The child at `index`, or nullptr when out of range.
    [[nodiscard]] GameObject* child(std::size_t index) const;
    /// The first child whose name is exactly `name`, or nullptr.
    [[nodiscard]] GameObject* findChild(std::string_view name) const;
    [[nodiscard]] const std::vector<GameObject*>& children() const { return children_; }
    /// Moves this object under `parent` (nullptr: a root of its scene), keeping its world position.
    void setParent(GameObject* parent);
    [[nodiscard]] std::size_t siblingIndex() const;
    /// Moves this object to the last place among its parent's children (drawn last,
    /// laid out last by a stack layout). A root keeps its place.
    void setAsLastSibling();

    // ---- Components -----------------------------------------------------------
    template <class T>
    [[nodiscard]] T* getComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t != nullptr && !c->destroyed_) return t;
        return nullptr;
    }
    template <class T>
    [[nodiscard]] std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t != nullptr && !c->destroyed_) out.push_back(t);
        return out;
    }
    /// The first component in this object or its descendants (active or not).
    template <class T>
    [[nodiscard]] T* getComponentInChildren() const {
        if (auto* t = getComponent<T>()) return t;
        for (auto* c : children_)
            if (auto* t = c->getComponentInChildren<T>()) return t;
        return nullptr;
    }
    /// Adds a component; if the object is live and active, onCreate/onEnable run at once.
    template <class T, class... Args>
    T& addComponent(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        attach(std::move(owned));
        return ref;
    }
    void attach(std::unique_ptr<Component> component);
    [[nodiscard]] const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    /// The first component whose registered type name is `type`.
    [[nodiscard]] Component* findComponent(std::string_view type) const;

private:
    friend class Engine;
    Engine* engine_;
    ObjectId id_{};
    std::string name_;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool live_ = false;  // adopted into the engine's lists
    bool pendingDestroy_ = false;
    bool removed_ = false;  // its destroy hooks ran; freed at the end of the batch
    bool isTemplate_ = false;
    bool keepAcrossLoads_ = false;
    Vec3 localPosition_{};
    float localRotation_ = 0;
    Vec2 localScale_{1, 1};
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
ComponentRef<T>::ComponentRef(T* component) : object_(component ? component->gameObject().ref() : ObjectRef()) {}

template <class T>
T* ComponentRef<T>::get() const {
    GameObject* o = object_.get();
    return o != nullptr ? o->getComponent<T>() : nullptr;
}

/// The object at `path` (names joined by "/", the first one a root's) among `roots`,
/// or nullptr. Several roots may share a name: each is tried in order.
[[nodiscard]] GameObject* findInRoots(const std::vector<GameObject*>& roots, std::string_view path);

}  // namespace engine
