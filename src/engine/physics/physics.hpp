// 2D physics on Box2D 2.4: rigid bodies, box and circle colliders, trigger
// contacts. The public face of the module; Box2D stays behind it.
//
// How game code and the world share a pose. The game moves things by setting
// transforms (a pawn translates itself every physics step, the path agent moves
// the bot every frame), and the world's job is to keep them out of walls and to
// report trigger contacts. So at every step, before Box2D runs:
//   - a dynamic body whose object was moved since the last step turns that
//     displacement into its velocity for this one step (delta / dt); Box2D then
//     sweeps it continuously (dynamic bodies are bullets), stops it at walls and
//     slides it along them; the solved pose is written back to the transform and
//     the velocity is zeroed again. A dynamic body nobody moved stays put (unless
//     it has a gravity scale, then the world integrates it).
//   - a kinematic body follows its transform the same way (by velocity, so it
//     pushes dynamic bodies instead of jumping into them), and nothing is
//     written back: its transform is the truth.
//   - a static body, and every collider without a Rigidbody2D on its object or
//     an ancestor, takes its object's transform as its pose.
// A move longer than the body's teleportDistance in one step, a move through
// Rigidbody2D::teleport, and the pose an object has when its body is first built
// (at the first step after it was enabled) are jumps, not sweeps: a pawn placed
// on its start pipe by the match set-up is not dragged there through the maze.
//
// Trigger contacts are recorded while Box2D steps and delivered after it, in
// the order they began: first to the components of the object that entered (the
// non-trigger side; for two triggers the one with the lower object id), then to
// the trigger's. An object pair enters once, however many of their colliders
// overlap, and enters again only after every overlap between them has ended.
// An entry whose objects were destroyed, deactivated or marked for destruction
// in the meantime (by an earlier handler of the same step, say) is skipped, so
// two collectors touching one bag in the same step cannot both take it.
//
// Box2D only creates contacts where at least one body is dynamic: a kinematic
// body never meets static triggers or static walls. Movers that must touch
// triggers (pawns, the bot) carry dynamic bodies.
#pragma once

#include "engine/base/math.hpp"
#include "engine/objects/component.hpp"
#include "engine/objects/system.hpp"

#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>

class b2Fixture;

namespace engine {

class Registry;
class Collider2D;
class Rigidbody2D;

namespace physics {
struct Body;
class WorldImpl;
}  // namespace physics

enum class BodyType { Static, Kinematic, Dynamic };

/// "static", "kinematic" or "dynamic".
[[nodiscard]] std::string_view bodyTypeName(BodyType type);
[[nodiscard]] std::optional<BodyType> parseBodyType(std::string_view name);

/// Makes its object (and the colliders on it and on its children) one Box2D body.
class Rigidbody2D : public Component {
public:
    void reflect(Reflector& r) override;
    void onEnable() override;
    void onDisable() override;

    [[nodiscard]] BodyType bodyType() const { return type_; }
    void setBodyType(BodyType type);
    [[nodiscard]] bool fixedRotation() const { return fixedRotation_; }
    void setFixedRotation(bool fixed);
    [[nodiscard]] float gravityScale() const { return gravityScale_; }
    void setGravityScale(float scale);
    /// Moves longer than this within one step are jumps, not sweeps (world units).
    [[nodiscard]] float teleportDistance() const { return teleportDistance_; }
    void setTeleportDistance(float distance) { teleportDistance_ = distance < 0 ? 0 : distance; }
    /// Corner forgiveness for a dynamic body moved straight along x or y, as a
    /// maze pawn is: when the move runs into a static solid but the way ahead is
    /// open within this distance to one side (an opening in the wall), the body
    /// slides toward the opening at its own speed instead, and takes it once it
    /// fits. 0 (the default) turns it off. Measured with the body's circle
    /// colliders; other shapes take no part.
    [[nodiscard]] float cornerSlide() const { return cornerSlide_; }
    void setCornerSlide(float distance) { cornerSlide_ = distance < 0 ? 0 : distance; }
    /// A dynamic body that moves in steps is drawn between its last two steps
    /// (Engine::motion), so it glides at any frame rate. Drawing only.
    [[nodiscard]] bool interpolate() const { return interpolate_; }
    void setInterpolate(bool on) { interpolate_ = on; }

    /// Puts the object at `position` (world space) and lets the next step place
    /// the body there directly, through whatever lies between.
    void teleport(Vec3 position);

private:
    friend class physics::WorldImpl;
    BodyType type_ = BodyType::Dynamic;
    bool fixedRotation_ = false;
    float gravityScale_ = 0;
    float teleportDistance_ = 1.0f;
    float cornerSlide_ = 0;
    bool interpolate_ = false;
    bool teleportPending_ = false;
    physics::Body* body_ = nullptr;
    bool pending_ = false;
};

/// Base of the colliders. A collider belongs to the body of the nearest enabled
/// Rigidbody2D on its object or an ancestor; without one it is static. Object
/// scale applies to its size. Changing a field through the setters rebuilds its
/// fixture; fields changed otherwise take effect when it is next enabled.
class Collider2D : public Component {
public:
    /// The collider's shape in world space.
    struct Shape {
        bool circle = false;
        Vec2 center;
        Vec2 halfSize;     // boxes
        float angle = 0;   // boxes, radians
        float radius = 0;  // circles
    };

    void onEnable() override;
    void onDisable() override;

    [[nodiscard]] bool isTrigger() const { return isTrigger_; }
    void setTrigger(bool trigger);
    [[nodiscard]] Vec2 offset() const { return offset_; }
    void setOffset(Vec2 offset);
    /// Box2D's group index: colliders sharing a negative group never touch each
    /// other (no push, no trigger contact); everything else behaves as usual.
    /// The maze's competitors share one, so they run through each other and only
    /// the walls stop them.
    [[nodiscard]] int collisionGroup() const { return collisionGroup_; }
    void setCollisionGroup(int group);

    [[nodiscard]] virtual Shape worldShape() const = 0;
    /// The nearest enabled Rigidbody2D on this object or an ancestor, or nullptr.
    [[nodiscard]] Rigidbody2D* attachedRigidbody() const;
    /// A solid collider that no moving body carries: what the maze is built of.
    [[nodiscard]] bool isStaticSolid() const;

protected:
    void shapeChanged();
    /// The fields every collider has, for the subclasses' reflect().
    void reflectCommon(Reflector& r);
    Vec2 offset_{};
    bool isTrigger_ = false;
    int collisionGroup_ = 0;

private:
    friend class physics::WorldImpl;
    physics::Body* body_ = nullptr;
    b2Fixture* fixture_ = nullptr;
    bool pending_ = false;
};

class BoxCollider2D : public Collider2D {
public:
    void reflect(Reflector& r) override;
    [[nodiscard]] Shape worldShape() const override;
    [[nodiscard]] Vec2 size() const { return size_; }
    void setSize(Vec2 size);

private:
    Vec2 size_{1, 1};
};

class CircleCollider2D : public Collider2D {
public:
    void reflect(Reflector& r) override;
    [[nodiscard]] Shape worldShape() const override;
    [[nodiscard]] float radius() const { return radius_; }
    void setRadius(float radius);

private:
    float radius_ = 0.5f;
};

/// The Box2D world as an engine system. Components join it when enabled and
/// leave it when disabled; bodies are built lazily at the next step, so the
/// order in which an object's components are enabled does not matter.
class PhysicsWorld : public System {
public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// One fixed step: build pending bodies, take poses from transforms, step
    /// Box2D, write dynamic poses back, deliver trigger contacts.
    void physicsStep(float dt) override;
    /// Builds the bodies and fixtures of components enabled since the last step.
    void applyPending();

    int velocityIterations = 8;
    int positionIterations = 3;

    [[nodiscard]] std::size_t bodyCount() const;
    [[nodiscard]] std::size_t fixtureCount() const;
    /// Whether the collider has a fixture in the world now.
    [[nodiscard]] bool contains(const Collider2D& collider) const;
    /// Whether a circle at `centre` overlaps a solid fixture of a static body (what
    /// the maze is built of), by Box2D's exact shape test.
    [[nodiscard]] bool overlapsStaticSolid(Vec2 centre, float radius) const;

    // Called by the components.
    void add(Collider2D& collider);
    void remove(Collider2D& collider);
    void add(Rigidbody2D& body);
    void remove(Rigidbody2D& body);
    void settingsChanged(Rigidbody2D& body);

private:
    std::unique_ptr<physics::WorldImpl> impl_;
};

/// Registers Rigidbody2D, BoxCollider2D and CircleCollider2D.
void registerPhysicsComponents(Registry& registry);

}  // namespace engine
