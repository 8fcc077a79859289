/*
 * Answers queries on scene objects and passes to the engine the changes that concern more than one
 * object's own fields. World transforms are not stored: position, rotation and scale are worked
 * out on each call by recursing up parent_, and the world setters turn their input back into local
 * values. Activation, reparenting, attaching and routines go through the engine, which a component
 * reaches through its owning object, so those component calls need the component to be attached
 * first.
 */
#include "engine/objects/object.hpp"

#include "engine/objects/engine.hpp"
#include "engine/objects/registry.hpp"

#include <cmath>

namespace engine {

ObjectRef::ObjectRef(const GameObject* object) {
    if (object != nullptr) *this = object->ref();
}

// The id is looked up on every call instead of keeping a pointer, so callers should call get()
// again rather than store its result.
GameObject* ObjectRef::get() const { return engine_ != nullptr ? engine_->find(id_) : nullptr; }

GameObject::GameObject(Engine& engine, std::string name) : engine_(&engine), name_(std::move(name)) {}

// Frees the components through their unique_ptrs. Parent and children are plain pointers, so
// neither is freed or unlinked here.
GameObject::~GameObject() = default;

std::string GameObject::path() const {
    std::string out = name_;
    for (const GameObject* p = parent_; p != nullptr; p = p->parent_) out = p->name_ + "/" + out;
    if (isTemplate_) out = "template:" + out;
    return out;
}

void GameObject::setActive(bool active) {
    // Setting the value it already has stops here, without an engine refresh.
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    engine_->refreshActivation(*this);
}

// Recurses together with transformPoint(), one level up each time, until a root returns its local
// position. Depth z is only added up, never scaled or rotated.
Vec3 GameObject::position() const {
    if (parent_ == nullptr) return localPosition_;
    const Vec2 p = parent_->transformPoint({localPosition_.x, localPosition_.y});
    return {p.x, p.y, parent_->position().z + localPosition_.z};
}

// Scales first, then rotates, then moves. With the object at (10, 0), turned 90 degrees and scaled
// by 2, local (1, 0) becomes (2, 0), then (0, 2), then (10, 2).
Vec2 GameObject::transformPoint(Vec2 local) const {
    const Vec3 origin = position();
    const Vec2 s = lossyScale();
    const float r = rotation() * kDegToRad;
    const float c = std::cos(r);
    const float sn = std::sin(r);
    const float x = local.x * s.x;
    const float y = local.y * s.y;
    return {origin.x + x * c - y * sn, origin.y + x * sn + y * c};
}

// Undoes the parent's transformPoint() in reverse order: subtract the origin, rotate by the
// negative angle, divide by the scale. Under a parent like the one in that example, world (10, 2)
// gives back local (1, 0).
void GameObject::setPosition(Vec3 world) {
    if (parent_ == nullptr) {
        localPosition_ = world;
        return;
    }
    const Vec3 origin = parent_->position();
    const Vec2 s = parent_->lossyScale();
    const float r = -parent_->rotation() * kDegToRad;
    const float dx = world.x - origin.x;
    const float dy = world.y - origin.y;
    const float c = std::cos(r);
    const float sn = std::sin(r);
    const float lx = dx * c - dy * sn;
    const float ly = dx * sn + dy * c;
    // A parent scale of 0 on an axis cannot be inverted, so that local coordinate becomes 0
    // instead of dividing by zero.
    localPosition_ = {s.x != 0 ? lx / s.x : 0, s.y != 0 ? ly / s.y : 0, world.z - origin.z};
}

float GameObject::rotation() const {
    return parent_ == nullptr ? localRotation_ : parent_->rotation() + localRotation_;
}

void GameObject::setRotation(float worldDegrees) {
    localRotation_ = parent_ == nullptr ? worldDegrees : worldDegrees - parent_->rotation();
}

Vec2 GameObject::lossyScale() const {
    if (parent_ == nullptr) return localScale_;
    const Vec2 p = parent_->lossyScale();
    return {p.x * localScale_.x, p.y * localScale_.y};
}

GameObject* GameObject::child(std::size_t index) const { return index < children_.size() ? children_[index] : nullptr; }

GameObject* GameObject::findChild(std::string_view name) const {
    for (auto* c : children_)
        if (c->name_ == name) return c;
    return nullptr;
}

void GameObject::setParent(GameObject* parent) { engine_->reparent(*this, parent); }

// A root has no parent list to search, so it reports 0.
std::size_t GameObject::siblingIndex() const {
    const auto& list = parent_ != nullptr ? parent_->children_ : std::vector<GameObject*>{};
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i] == this) return i;
    return 0;
}

void GameObject::setAsLastSibling() {
    if (parent_ == nullptr) return;
    std::vector<GameObject*>& list = parent_->children_;
    std::erase(list, this);
    list.push_back(this);
}

void GameObject::attach(std::unique_ptr<Component> component) { engine_->attachComponent(*this, std::move(component)); }

Component* GameObject::findComponent(std::string_view type) const {
    for (const auto& c : components_)
        if (!c->destroyed_ && c->typeName() == type) return c.get();
    return nullptr;
}

// ---- Component ------------------------------------------------------------------

Engine& Component::engine() const { return object_->engine(); }

System* Component::findSystem(const std::type_info& type) const { return engine().findSystem(type); }

// The lookup uses the dynamic type and is cached in type_. A failed lookup leaves type_ null, so a
// component asked before it is attached answers "?" and tries again next time.
std::string_view Component::typeName() const {
    if (type_ == nullptr) type_ = object_ != nullptr ? object_->engine().registry().find(typeid(*this)) : nullptr;
    return type_ != nullptr ? std::string_view(type_->name) : std::string_view("?");
}

void Component::setEnabled(bool enabled) { object_->engine().setComponentEnabled(*this, enabled); }

bool Component::isActiveAndEnabled() const { return enabled_ && object_ != nullptr && object_->activeInHierarchy(); }

void Component::startRoutine(Routine routine) { engine().startRoutine(*this, std::move(routine)); }

std::unique_ptr<Component> Registry::make(std::string_view name) const {
    const ComponentType* type = find(name);
    if (type == nullptr) return nullptr;
    auto c = type->make();
    return c;
}

// For "A/B/C" the head "A" picks a root and the rest "B/C" is walked down through findChild(). A
// dead end moves on to the next root of that name, but among siblings sharing a name only the
// first is followed.
GameObject* findInRoots(const std::vector<GameObject*>& roots, std::string_view path) {
    const auto slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (GameObject* root : roots) {
        if (root->name() != head) continue;
        GameObject* o = root;
        std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        while (o != nullptr && !rest.empty()) {
            const auto s = rest.find('/');
            o = o->findChild(rest.substr(0, s));
            rest = s == std::string_view::npos ? std::string_view() : rest.substr(s + 1);
        }
        if (o != nullptr) return o;
    }
    return nullptr;
}

}  // namespace engine
