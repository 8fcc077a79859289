// Rigidbody2D and the colliders: their fields, their shapes in world space, and
// joining and leaving the world as they are enabled and disabled.
#include "engine/physics/physics.hpp"

#include "engine/objects/object.hpp"
#include "engine/objects/registry.hpp"
#include "engine/physics/pose.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

std::string_view bodyTypeName(BodyType type) {
    switch (type) {
        case BodyType::Static: return "static";
        case BodyType::Kinematic: return "kinematic";
        case BodyType::Dynamic: return "dynamic";
    }
    return "dynamic";
}

// Matching is exact and case-sensitive, so "Static" or an empty name gives nullopt and the caller
// decides what to do. It is the inverse of bodyTypeName(); a new body type has to be added to
// both.
std::optional<BodyType> parseBodyType(std::string_view name) {
    if (name == "static") return BodyType::Static;
    if (name == "kinematic") return BodyType::Kinematic;
    if (name == "dynamic") return BodyType::Dynamic;
    return std::nullopt;
}

namespace {

// Null when no PhysicsWorld is found; callers then only keep their fields up to date.
PhysicsWorld* worldOf(const Component& c) { return c.system<PhysicsWorld>(); }

/// Where a point given in the object's local space lies in the world.
Vec2 toWorld(const physics::Pose& pose, Vec2 local) {
    // Scale first, then rotate, then translate, the same order as worldPose(). With scale (2, 2),
    // rotation 90 and position (5, 5), the local point (1, 0) becomes (2, 0), then (0, 2), then
    // (5, 7).
    const float x = local.x * pose.scale.x;
    const float y = local.y * pose.scale.y;
    if (pose.rotation == 0) return {pose.position.x + x, pose.position.y + y};
    const float r = pose.rotation * kDegToRad;
    const float c = std::cos(r);
    const float s = std::sin(r);
    return {pose.position.x + x * c - y * s, pose.position.y + x * s + y * c};
}

/// Reads a float field that must not be negative; a bad value is reported and
/// the old one kept.
void nonNegative(Reflector& r, std::string_view name, float& value) {
    // Works on a copy, so a rejected value never reaches the component. Zero is accepted.
    float v = value;
    r.field(name, v);
    if (!r.reading()) return;
    if (v < 0) {
        r.fail(std::string(name), "must not be negative");
        return;
    }
    value = v;
}

}  // namespace

// ---- Rigidbody2D ------------------------------------------------------------------

void Rigidbody2D::reflect(Reflector& r) {
    std::string type(bodyTypeName(type_));
    r.field("bodyType", type);
    if (r.reading()) {
        // The type travels as text; an unknown name is reported and type_ keeps its previous
        // value.
        if (auto parsed = parseBodyType(type)) type_ = *parsed;
        else r.fail("bodyType", "expected \"static\", \"kinematic\" or \"dynamic\"");
    }
    r.field("fixedRotation", fixedRotation_);
    r.field("gravityScale", gravityScale_);
    nonNegative(r, "teleportDistance", teleportDistance_);
    nonNegative(r, "cornerSlide", cornerSlide_);
    r.field("interpolate", interpolate_);
}

void Rigidbody2D::onEnable() {
    if (auto* w = worldOf(*this)) w->add(*this);
}

void Rigidbody2D::onDisable() {
    if (auto* w = worldOf(*this)) w->remove(*this);
}

void Rigidbody2D::setBodyType(BodyType type) {
    if (type_ == type) return;
    type_ = type;
    // Changes a body that is already built. One still waiting to be built needs nothing, as
    // newBody() reads these fields.
    if (auto* w = worldOf(*this)) w->settingsChanged(*this);
}

void Rigidbody2D::setFixedRotation(bool fixed) {
    if (fixedRotation_ == fixed) return;
    fixedRotation_ = fixed;
    if (auto* w = worldOf(*this)) w->settingsChanged(*this);
}

void Rigidbody2D::setGravityScale(float scale) {
    if (gravityScale_ == scale) return;
    gravityScale_ = scale;
    if (auto* w = worldOf(*this)) w->settingsChanged(*this);
}

void Rigidbody2D::teleport(Vec3 position) {
    gameObject().setPosition(position);
    // Makes the next step jump even when the distance is within teleportDistance; the world clears
    // the flag once the body is placed.
    teleportPending_ = true;
}

// ---- Collider2D -------------------------------------------------------------------

void Collider2D::onEnable() {
    if (auto* w = worldOf(*this)) w->add(*this);
}

void Collider2D::onDisable() {
    if (auto* w = worldOf(*this)) w->remove(*this);
}

void Collider2D::setTrigger(bool trigger) {
    if (isTrigger_ == trigger) return;
    isTrigger_ = trigger;
    shapeChanged();
}

void Collider2D::setOffset(Vec2 offset) {
    if (offset_ == offset) return;
    offset_ = offset;
    shapeChanged();
}

void Collider2D::setCollisionGroup(int group) {
    // Setter and reflection differ here: 40000 is clamped to 32767 by this call, while
    // reflectCommon() reports it and keeps the old group. Either way the value fits the 16-bit
    // cast in makeFixture().
    group = std::clamp(group, -32768, 32767);
    if (collisionGroup_ == group) return;
    collisionGroup_ = group;
    shapeChanged();
}

void Collider2D::reflectCommon(Reflector& r) {
    r.field("offset", offset_);
    r.field("isTrigger", isTrigger_);
    int group = collisionGroup_;
    r.field("collisionGroup", group);
    if (!r.reading()) return;
    // Box2D keeps the group in 16 bits.
    if (group < -32768 || group > 32767) r.fail("collisionGroup", "must lie between -32768 and 32767");
    else collisionGroup_ = group;
}

void Collider2D::shapeChanged() {
    // A disabled collider has no fixture to replace; onEnable() will queue it with the new values.
    if (!isActiveAndEnabled()) return;
    if (auto* w = worldOf(*this)) {
        // A fixture is replaced, not edited. The old one goes at once and the new one appears at
        // the next applyPending(), so a trigger pair held only by this collider ends and enters
        // again.
        w->remove(*this);
        w->add(*this);
    }
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
    for (const GameObject* o = &gameObject(); o != nullptr; o = o->parent()) {
        // Starts at the collider's own object. A disabled Rigidbody2D is passed over, so the
        // search can end at one higher up.
        for (const auto& c : o->components()) {
            auto* rb = dynamic_cast<Rigidbody2D*>(c.get());
            if (rb != nullptr && rb->isActiveAndEnabled()) return rb;
        }
    }
    return nullptr;
}

bool Collider2D::isStaticSolid() const {
    if (isTrigger_) return false;
    const Rigidbody2D* rb = attachedRigidbody();
    // A kinematic owner does not count as static, even while it stands still.
    return rb == nullptr || rb->bodyType() == BodyType::Static;
}

// ---- BoxCollider2D ----------------------------------------------------------------

void BoxCollider2D::reflect(Reflector& r) {
    Vec2 size = size_;
    r.field("size", size);
    if (r.reading()) {
        if (size.x < 0 || size.y < 0) r.fail("size", "width and height must not be negative");
        else size_ = size;
    }
    reflectCommon(r);
}

Collider2D::Shape BoxCollider2D::worldShape() const {
    const physics::Pose pose = physics::worldPose(gameObject());
    Shape s;
    s.center = toWorld(pose, offset_);
    // A mirrored object has a negative scale, but extents must stay positive: size (2, 1) under
    // scale (-3, 1) gives half sizes (3, 0.5).
    s.halfSize = {std::fabs(size_.x * pose.scale.x) * 0.5f, std::fabs(size_.y * pose.scale.y) * 0.5f};
    s.angle = pose.rotation * kDegToRad;
    return s;
}

void BoxCollider2D::setSize(Vec2 size) {
    // Negative sides become 0 here, whereas reflect() rejects the whole size.
    size = {std::max(size.x, 0.0f), std::max(size.y, 0.0f)};
    if (size_ == size) return;
    size_ = size;
    shapeChanged();
}

// ---- CircleCollider2D -------------------------------------------------------------

void CircleCollider2D::reflect(Reflector& r) {
    nonNegative(r, "radius", radius_);
    reflectCommon(r);
}

Collider2D::Shape CircleCollider2D::worldShape() const {
    const physics::Pose pose = physics::worldPose(gameObject());
    Shape s;
    s.circle = true;
    s.center = toWorld(pose, offset_);
    // A circle cannot become an ellipse, so the larger axis decides: radius 0.5 under scale (2,
    // -3) gives 1.5.
    s.radius = radius_ * std::max(std::fabs(pose.scale.x), std::fabs(pose.scale.y));
    s.angle = pose.rotation * kDegToRad;
    return s;
}

void CircleCollider2D::setRadius(float radius) {
    // Clamped before the comparison, so setting -1 on a radius of 0 rebuilds nothing.
    radius = std::max(radius, 0.0f);
    if (radius_ == radius) return;
    radius_ = radius;
    shapeChanged();
}

// ---- Registration -----------------------------------------------------------------

void registerPhysicsComponents(Registry& registry) {
    // Collider2D itself is abstract, so only the concrete colliders are registered.
    registry.add<Rigidbody2D>("Rigidbody2D");
    registry.add<BoxCollider2D>("BoxCollider2D");
    registry.add<CircleCollider2D>("CircleCollider2D");
}

}  // namespace engine
