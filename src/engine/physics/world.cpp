// The physics world: bodies and fixtures for the enabled components, the pose
// exchange with transforms around each Box2D step, and trigger contacts
// recorded during the step and delivered after it (see physics.hpp).
#include "engine/physics/physics.hpp"

#include "engine/base/log.hpp"
#include "engine/objects/engine.hpp"
#include "engine/objects/object.hpp"
#include "engine/objects/step_motion.hpp"
#include "engine/physics/corner_slide.hpp"
#include "engine/physics/pose.hpp"

#include <box2d/box2d.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace engine {
namespace physics {

/// One Box2D body and the colliders on it.
struct Body {
    GameObject* object = nullptr;      // whose transform the body follows
    Rigidbody2D* rigidbody = nullptr;  // nullptr: a holder of static colliders
    // Owned by the b2World and released through destroyBody().
    b2Body* body = nullptr;
    // Not owned. A collider is listed here exactly while its body_ points back to this Body.
    std::vector<Collider2D*> colliders;
    Pose synced;            // the transform's pose as the world last left it
    float placedAngle = 0;  // the body's angle when the step began
    b2Vec2 placed{0, 0};    // and its position
    std::size_t index = 0;  // in WorldImpl::bodies_
    bool parked = false;    // disabled because its object awaits destruction
};

namespace {

// The index fills the high 32 bits and the generation the low ones, so comparing keys orders by
// index first and by generation only between equal indices.
std::uint64_t idKey(ObjectId id) { return (std::uint64_t(id.index) << 32) | id.generation; }

bool idLess(ObjectId a, ObjectId b) { return idKey(a) < idKey(b); }

// Brings an angle difference into -pi to pi, so a turn takes the short way. From 350 to 10 degrees
// the raw difference is -340 degrees; one added turn makes it +20.
float wrapAngle(float radians) {
    constexpr float kPi = 3.14159265358979f;
    while (radians > kPi) radians -= 2 * kPi;
    while (radians < -kPi) radians += 2 * kPi;
    return radians;
}

b2BodyType toBox2d(BodyType type) {
    switch (type) {
        case BodyType::Static: return b2_staticBody;
        case BodyType::Kinematic: return b2_kinematicBody;
        case BodyType::Dynamic: return b2_dynamicBody;
    }
    return b2_dynamicBody;
}

/// Alive, active and not about to go: an object that may still take part.
bool present(const GameObject* o) { return o != nullptr && !o->pendingDestroy() && o->activeInHierarchy(); }

}  // namespace

// Holds the Box2D world and the links between components and bodies. Components queue up through
// add(), applyPending() builds them, and step() exchanges poses with the transforms around the
// solver. The links run both ways (body_ and fixture_ on the components, rigidbody and colliders
// on the Body), so whatever breaks one side must clear the other.
class WorldImpl : public b2ContactListener {
public:
    // Gravity reaches only bodies with a non-zero gravityScale, whose default is 0.
    explicit WorldImpl(Engine& engine) : engine_(engine), world_(b2Vec2(0.0f, -9.81f)) {
        world_.SetContactListener(this);
        world_.SetContinuousPhysics(true);
    }

    ~WorldImpl() override {
        // The components may outlive the world (an engine torn down in another
        // order); they must not point into it afterwards.
        for (auto& b : bodies_) {
            if (b->rigidbody != nullptr) b->rigidbody->body_ = nullptr;
            for (Collider2D* c : b->colliders) {
                c->body_ = nullptr;
                c->fixture_ = nullptr;
            }
        }
        for (Collider2D* c : pendingColliders_) c->pending_ = false;
        for (Rigidbody2D* r : pendingBodies_) r->pending_ = false;
        // world_ is a member and is destroyed after this body runs; with the listener gone, no
        // contact callback can reach a WorldImpl that is being torn down.
        world_.SetContactListener(nullptr);
    }

    WorldImpl(const WorldImpl&) = delete;
    WorldImpl& operator=(const WorldImpl&) = delete;

    // ---- Registration ---------------------------------------------------------

    void add(Collider2D& c) {
        // Adding twice does nothing. pending_ mirrors membership of the queue, which saves
        // searching it.
        if (c.body_ != nullptr || c.pending_) return;
        c.pending_ = true;
        pendingColliders_.push_back(&c);
    }

    void remove(Collider2D& c) {
        // Box2D is locked during Step and does not allow fixtures or bodies to be destroyed.
        // Trigger handlers run after the step, so they may disable components freely.
        assert(!stepping_ && "Colliders cannot leave the world while Box2D steps.");
        if (c.pending_) {
            // The queue holds raw pointers; a component that leaves must not be found there by the
            // next applyPending().
            std::erase(pendingColliders_, &c);
            c.pending_ = false;
        }
        detach(c);
    }

    void add(Rigidbody2D& rb) {
        if (rb.body_ != nullptr || rb.pending_) return;
        rb.pending_ = true;
        pendingBodies_.push_back(&rb);
    }

    void remove(Rigidbody2D& rb) {
        assert(!stepping_ && "Bodies cannot leave the world while Box2D steps.");
        if (rb.pending_) {
            std::erase(pendingBodies_, &rb);
            rb.pending_ = false;
        }
        Body* b = rb.body_;
        if (b == nullptr) return;
        // Read before anything is detached: with the object on its way out, the colliders need no
        // new home.
        if (goesWithItsObject(*b)) {
            destroyBody(*b);
            return;
        }
        // Its colliders fall to whatever body (or none) now holds them.
        for (Collider2D* c : std::vector<Collider2D*>(b->colliders)) {
            detach(c);
            // Only queued here; the new owner is looked up at the next applyPending(). Until then
            // the collider has no fixture.
            if (c->isActiveAndEnabled()) add(*c);
        }
        destroyBody(*b);
    }

    void settingsChanged(Rigidbody2D& rb) {
        Body* b = rb.body_;
        // Not built yet: newBody() will read the current fields.
        if (b == nullptr) return;
        b->body->SetType(toBox2d(rb.type_));
        b->body->SetFixedRotation(rb.fixedRotation_);
        b->body->SetGravityScale(rb.gravityScale_);
        // The bullet flag has to follow the type, since it is what gives a dynamic body continuous
        // collision against other moving bodies too.
        b->body->SetBullet(rb.type_ == BodyType::Dynamic);
    }

    // ---- The step -------------------------------------------------------------

    void applyPending() {
        // The cache holds plain pointers and an ownership answer that any enable or disable can
        // change, so it is dropped on entry and again on exit.
        ownerCacheObject_ = nullptr;
        while (!pendingBodies_.empty() || !pendingColliders_.empty()) {
            // The queue is moved out before it is walked, so anything queued meanwhile lands in an
            // empty list and is picked up by another round of the loop.
            auto bodies = std::move(pendingBodies_);
            pendingBodies_.clear();
            for (Rigidbody2D* rb : bodies) {
                // Cleared before the checks, so a component passed over here can be queued again
                // later.
                rb->pending_ = false;
                // State is checked again because it may have changed since add(): another path may
                // have built the body already, or the object may be awaiting destruction.
                if (rb->body_ == nullptr && rb->isActiveAndEnabled() && !rb->gameObject().pendingDestroy()) {
                    createBody(*rb);
                    rehomeColliders(*rb);
                }
            }
            // Colliders come second, when the bodies they belong to exist.
            auto colliders = std::move(pendingColliders_);
            pendingColliders_.clear();
            for (Collider2D* c : colliders) {
                c->pending_ = false;
                if (c->body_ == nullptr && c->isActiveAndEnabled() && !c->gameObject().pendingDestroy()) attach(*c);
            }
        }
        ownerCacheObject_ = nullptr;
    }

    void step(float dt) {
        applyPending();
        // Pending components are still built on a zero step, but the rest divides by dt.
        if (dt <= 0) return;
        takePoses(dt);
        // The order below matters. Poses are written back before contacts are delivered, so
        // handlers see solved positions, and motion is recorded before a handler can remove a
        // body. stepping_ is false again by then, so the asserts in remove() let handlers through.
        stepping_ = true;
        world_.Step(dt, velocityIterations, positionIterations);
        stepping_ = false;
        writeBack();
        recordMotion();
        deliverContacts();
    }

    // ---- b2ContactListener (Box2D calls these; nothing here touches the world) --

    void BeginContact(b2Contact* contact) override {
        b2Fixture* fa = contact->GetFixtureA();
        b2Fixture* fb = contact->GetFixtureB();
        // Solid against solid is left to the solver; only pairs with a trigger are tracked.
        if (!fa->IsSensor() && !fb->IsSensor()) return;
        // makeFixture() stored the collider in the user data.
        auto* ca = reinterpret_cast<Collider2D*>(fa->GetUserData().pointer);
        auto* cb = reinterpret_cast<Collider2D*>(fb->GetUserData().pointer);
        GameObject& oa = ca->gameObject();
        GameObject& ob = cb->gameObject();
        if (&oa == &ob) return;
        // Overlaps are counted per object pair. When a pawn with two colliders enters a bag, the
        // second contact raises the count from 1 to 2 and adds no entry; leaving takes it to 1,
        // then 0, and only then can the pair enter again.
        Touch* t = findTouch(oa.id(), ob.id());
        if (t != nullptr) {
            ++t->count;
            return;
        }
        touches_.push_back({oa.id(), ob.id(), 1});
        // The one entering first; between two triggers, the lower id.
        const bool aFirst = fa->IsSensor() != fb->IsSensor() ? !fa->IsSensor() : idLess(oa.id(), ob.id());
        // References are stored instead of pointers, because an earlier handler may remove either
        // object before this entry is delivered.
        if (aFirst) entries_.push_back({oa.ref(), ob.ref()});
        else entries_.push_back({ob.ref(), oa.ref()});
    }

    // Called during Step, but also from DestroyFixture, DestroyBody and SetEnabled(false). The
    // colliders behind both fixtures must therefore still be alive whenever one of those is
    // called.
    void EndContact(b2Contact* contact) override {
        b2Fixture* fa = contact->GetFixtureA();
        b2Fixture* fb = contact->GetFixtureB();
        if (!fa->IsSensor() && !fb->IsSensor()) return;
        const ObjectId a = reinterpret_cast<Collider2D*>(fa->GetUserData().pointer)->gameObject().id();
        const ObjectId b = reinterpret_cast<Collider2D*>(fb->GetUserData().pointer)->gameObject().id();
        Touch* t = findTouch(a, b);
        // Two colliders of one object end up here: BeginContact never recorded them.
        if (t == nullptr) return;
        if (--t->count <= 0) {
            *t = touches_.back();
            // The last pair fills the gap. The order of touches_ carries no meaning; the order of
            // entry lives in entries_.
            touches_.pop_back();
        }
    }

    // ---- Queries --------------------------------------------------------------

    [[nodiscard]] std::size_t bodyCount() const { return bodies_.size(); }
    [[nodiscard]] std::size_t fixtureCount() const {
        std::size_t n = 0;
        // Counting colliders is enough, as makeFixture() lists a collider only once its fixture
        // exists. Pending ones are not counted.
        for (const auto& b : bodies_) n += b->colliders.size();
        return n;
    }
    [[nodiscard]] bool overlapsStaticSolid(Vec2 centre, float radius) const {
        struct Overlap : b2QueryCallback {
            b2CircleShape circle;
            b2Transform at;
            bool hit = false;
            bool ReportFixture(b2Fixture* f) override {
                // Returning true continues the query. A static Rigidbody2D counts as well as a
                // body without one.
                if (f->IsSensor() || f->GetBody()->GetType() != b2_staticBody) return true;
                // The query reports fixtures whose bounding boxes overlap, which is not yet a hit:
                // a circle near a box's corner can pass that and miss the box. Child 0 is the
                // whole shape, since makeFixture() creates only polygons and circles.
                hit = b2TestOverlap(&circle, 0, f->GetShape(), 0, at, f->GetBody()->GetTransform());
                return !hit;
            }
        } query;
        query.circle.m_radius = radius;
        // The circle's own centre stays at the origin, and this transform carries it to the point
        // asked about.
        query.at.Set(b2Vec2(centre.x, centre.y), 0);
        b2AABB box;
        box.lowerBound.Set(centre.x - radius, centre.y - radius);
        box.upperBound.Set(centre.x + radius, centre.y + radius);
        world_.QueryAABB(&query, box);
        return query.hit;
    }
    // False for a collider that is still pending, and for one left out because of its size.
    [[nodiscard]] static bool contains(const Collider2D& c) { return c.fixture_ != nullptr; }

    int velocityIterations = 8;
    int positionIterations = 3;

private:
    struct Touch {
        ObjectId a, b;
        int count;
    };
    struct Entry {
        ObjectRef first, second;
    };

    // The pair matches in either order, because Box2D decides which fixture is A. A linear search
    // over the pairs touching now.
    Touch* findTouch(ObjectId a, ObjectId b) {
        for (Touch& t : touches_)
            if ((t.a == a && t.b == b) || (t.a == b && t.b == a)) return &t;
        return nullptr;
    }

    // ---- Bodies and fixtures --------------------------------------------------

    Body& newBody(GameObject& object, Rigidbody2D* rb) {
        // Allocated separately so that its address stays the same when bodies_ grows or is
        // reordered: colliders, Rigidbody2D and the Box2D user data all point to it.
        auto owned = std::make_unique<Body>();
        Body& b = *owned;
        b.object = &object;
        b.rigidbody = rb;
        b.index = bodies_.size();
        bodies_.push_back(std::move(owned));

        // The body starts at the object's current pose, so however far the object moved before
        // this, there is no sweep to catch up.
        const Pose pose = worldPose(object);
        b2BodyDef def;
        def.type = rb != nullptr ? toBox2d(rb->type_) : b2_staticBody;
        def.position.Set(pose.position.x, pose.position.y);
        def.angle = pose.rotation * kDegToRad;
        def.fixedRotation = rb != nullptr && rb->fixedRotation_;
        def.gravityScale = rb != nullptr ? rb->gravityScale_ : 0.0f;
        def.bullet = rb != nullptr && rb->type_ == BodyType::Dynamic;
        // A resting pawn must still notice a bag placed on it.
        def.allowSleep = false;
        def.userData.pointer = reinterpret_cast<std::uintptr_t>(&b);
        b.body = world_.CreateBody(&def);
        // Equal to the transform, so the first takePoses() sees no movement unless the object
        // moves again in between.
        b.synced = pose;
        b.placedAngle = def.angle;
        b.placed = def.position;
        return b;
    }

    void createBody(Rigidbody2D& rb) {
        Body& b = newBody(rb.gameObject(), &rb);
        rb.body_ = &b;
        // The body was just placed at the object's position, which is all a pending teleport asks
        // for.
        rb.teleportPending_ = false;
    }

    /// Colliders in the body's subtree that sat on another body (or on a static
    /// holder) before this Rigidbody2D was enabled move over to it.
    void rehomeColliders(Rigidbody2D& rb) {
        // A lambda cannot name itself, so it is handed to itself as the first argument to recurse
        // through the children.
        auto walk = [&](auto& self, GameObject& o) -> void {
            for (std::size_t i = 0; i < o.components().size(); ++i) {
                auto* c = dynamic_cast<Collider2D*>(o.components()[i].get());
                // Colliders without a body are skipped: pending ones get theirs in the collider
                // pass of applyPending().
                if (c == nullptr || c->body_ == nullptr || c->body_ == rb.body_) continue;
                // A nearer enabled Rigidbody2D keeps its colliders. When a parent's is enabled
                // above a child that has its own, the child's colliders stay where they are.
                if (c->attachedRigidbody() != &rb) continue;
                detach(c);
                attach(*c);
            }
            for (GameObject* child : o.children()) self(self, *child);
        };
        walk(walk, rb.gameObject());
    }

    void attach(Collider2D& c) {
        // A wall layer is one object with hundreds of colliders: find its body once.
        if (&c.gameObject() != ownerCacheObject_) {
            // A null owner is a cached answer too, so validity is judged by the object and not by
            // the body pointer.
            ownerCacheObject_ = &c.gameObject();
            ownerCacheBody_ = c.attachedRigidbody();
        }
        Rigidbody2D* rb = ownerCacheBody_;
        Body* b = nullptr;
        if (rb != nullptr) {
            if (rb->body_ == nullptr) {
                if (rb->pending_) {
                    // The body is built right here, so its owner leaves the queue and is not
                    // visited again.
                    std::erase(pendingBodies_, rb);
                    rb->pending_ = false;
                }
                createBody(*rb);
            }
            b = rb->body_;
        } else {
            // Without an owner, all colliders of one object share a single static body, found
            // through this map.
            auto it = staticHolders_.find(&c.gameObject());
            b = it != staticHolders_.end() ? it->second : &newBody(c.gameObject(), nullptr);
            staticHolders_[&c.gameObject()] = b;
        }
        makeFixture(*b, c);
    }

    void makeFixture(Body& b, Collider2D& c) {
        const Collider2D::Shape s = c.worldShape();
        const b2Transform& xf = b.body->GetTransform();
        // Fixtures are placed relative to their body, so the world position goes through the
        // inverse of its transform. For an unrotated body at (10, 5), a collider centred at (11,
        // 5) gets the local centre (1, 0).
        const b2Vec2 center = b2MulT(xf, b2Vec2(s.center.x, s.center.y));
        b2PolygonShape box;
        b2CircleShape circle;
        b2FixtureDef def;
        if (s.circle) {
            // Written as a negated test so that NaN is refused along with zero and negative
            // values.
            if (!(s.radius > 0)) return skip(c, "a circle collider needs a positive radius");
            circle.m_p = center;
            circle.m_radius = s.radius;
            def.shape = &circle;
        } else {
            if (!(s.halfSize.x > 0 && s.halfSize.y > 0)) return skip(c, "a box collider needs a positive size");
            // Box2D refuses slivers thinner than its tolerance; round them up.
            const float minHalf = b2_linearSlop;
            // Only the difference to the body's angle goes into the shape: a box turned 90 degrees
            // on a body turned 90 degrees gets 0.
            box.SetAsBox(std::max(s.halfSize.x, minHalf), std::max(s.halfSize.y, minHalf), center,
                         s.angle - xf.q.GetAngle());
            def.shape = &box;
        }
        def.isSensor = c.isTrigger_;
        def.filter.groupIndex = static_cast<int16>(c.collisionGroup_);
        def.friction = 0;  // walls stop pawns; they must slide along them, not stick
        def.restitution = 0;
        def.density = 1;
        // Both contact callbacks read this pointer, so a collider has to be detached before it is
        // destroyed.
        def.userData.pointer = reinterpret_cast<std::uintptr_t>(&c);
        // Box2D copies the shape, so the local box and circle may go out of scope. The links are
        // set only now, which leaves a skipped collider without a body or fixture.
        c.fixture_ = b.body->CreateFixture(&def);
        c.body_ = &b;
        b.colliders.push_back(&c);
    }

    void skip(Collider2D& c, const char* why) {
        engine_.log().warning(std::string("PHYSICS: ") + c.gameObject().path() + ": " + why + "; it is left out");
    }

    void detach(Collider2D* c) {
        if (c == nullptr) return;
        detach(*c);
    }

    void detach(Collider2D& c) {
        Body* b = c.body_;
        if (b == nullptr) return;
        if (goesWithItsObject(*b)) {
            // This also clears the links of c, which is in the body's list.
            destroyBody(*b);
            return;
        }
        // EndContact runs inside this call and still reads the collider through the fixture.
        if (c.fixture_ != nullptr) b->body->DestroyFixture(c.fixture_);  // ends its contacts
        c.fixture_ = nullptr;
        c.body_ = nullptr;
        std::erase(b->colliders, &c);
        // A static holder exists only for its colliders and goes with the last one. A
        // Rigidbody2D's body stays, even empty, until its component leaves.
        if (b->rigidbody == nullptr && b->colliders.empty()) destroyBody(*b);
    }

    /// When a body's object goes, every collider on the body goes with it (they are
    /// on it or below it): one DestroyBody then, not a fixture at a time, each of
    /// which searches the body's list of fixtures.
    static bool goesWithItsObject(const Body& b) { return b.object != nullptr && b.object->pendingDestroy(); }

    // Clears every pointer to the body, then frees it. It reorders bodies_, so it must not be
    // called from a loop over that vector, and the reference b is dead afterwards.
    void destroyBody(Body& b) {
        for (Collider2D* c : b.colliders) {
            c->fixture_ = nullptr;
            c->body_ = nullptr;
        }
        if (b.rigidbody != nullptr) b.rigidbody->body_ = nullptr;
        if (b.rigidbody == nullptr) staticHolders_.erase(b.object);
        else engine_.motion().forget(b.object->id());
        // Ends the body's remaining contacts through EndContact, so its colliders must still exist
        // at this point.
        world_.DestroyBody(b.body);
        // Copied out, because b is freed when its slot is overwritten or popped.
        const std::size_t i = b.index;
        if (i + 1 != bodies_.size()) {
            // The last body takes the free slot. Destroying index 1 of five moves body 4 into slot
            // 1 and sets its index to 1; without that update, its own removal would hit the wrong
            // slot.
            bodies_[i] = std::move(bodies_.back());
            bodies_[i]->index = i;
        }
        bodies_.pop_back();
    }

    // ---- Poses ----------------------------------------------------------------

    void takePoses(float dt) {
        for (auto& owned : bodies_) {
            Body& b = *owned;
            b2Body* body = b.body;
            if (b.object->pendingDestroy()) {
                // Leaves the world now, not at the end of the frame.
                if (!b.parked) {
                    // Disabling takes the body out of collision and ends its contacts but leaves
                    // bodies_ as it is, which matters in the middle of this loop.
                    body->SetEnabled(false);
                    b.parked = true;
                }
                continue;
            }
            const Pose now = worldPose(*b.object);
            // Exact comparison works because synced came from worldPose() as well: an untouched
            // object yields the same bits. Scale and z are left out, so changing only those moves
            // no body; a fixture takes its scale when it is built.
            const bool moved = !(now.position.x == b.synced.position.x && now.position.y == b.synced.position.y &&
                                 now.rotation == b.synced.rotation);
            const b2Vec2 target(now.position.x, now.position.y);
            const float targetAngle = now.rotation * kDegToRad;
            Rigidbody2D* rb = b.rigidbody;
            if (rb == nullptr || rb->type_ == BodyType::Static) {
                // Static bodies are placed directly, with no velocity and no sweep.
                if (moved) body->SetTransform(target, targetAngle);
            } else if (moved || rb->teleportPending_) {
                // Measured from where the body really is, so the velocity leads exactly to the
                // target.
                const b2Vec2 delta = target - body->GetPosition();
                // The limit itself still sweeps: at the default of 1, a move of 1.0 is swept and
                // one of 1.01 jumps.
                if (rb->teleportPending_ || delta.Length() > rb->teleportDistance_) {
                    body->SetTransform(target, targetAngle);
                    // Otherwise speed from before the jump, such as a fall under gravity, would
                    // carry on at the destination.
                    body->SetLinearVelocity(b2Vec2_zero);
                    body->SetAngularVelocity(0);
                } else {
                    const b2Vec2 move = rb->cornerSlide_ > 0 ? cornerSlide(world_, *body, delta, rb->cornerSlide_)
                                                             : delta;
                    // Velocity for one step: a move of 0.1 with dt 1/60 becomes 6 units per
                    // second, which the solver turns back into 0.1 where nothing is in the way.
                    body->SetLinearVelocity((1.0f / dt) * move);
                    const bool turned = now.rotation != b.synced.rotation;
                    // Without a turn by the game the angular velocity is 0, so a mere translation
                    // does not rotate the body.
                    body->SetAngularVelocity(turned ? wrapAngle(targetAngle - body->GetAngle()) / dt : 0.0f);
                }
                rb->teleportPending_ = false;
            }
            // Holds what the game asked for until writeBack() compares it with what the solver
            // allowed.
            b.synced = now;
            b.placedAngle = body->GetAngle();
            // Read after any jump, so interpolation starts at the landing place and does not glide
            // across the distance jumped.
            b.placed = body->GetPosition();
        }
    }

    void writeBack() {
        for (auto& owned : bodies_) {
            Body& b = *owned;
            Rigidbody2D* rb = b.rigidbody;
            if (rb == nullptr || b.parked || rb->type_ == BodyType::Static) continue;
            b2Body* body = b.body;
            // The velocity stood for one step's move and must not carry into the next. A dynamic
            // body with gravity keeps it, or its fall could not gain speed from step to step.
            if (rb->type_ == BodyType::Kinematic || rb->gravityScale_ == 0) {
                body->SetLinearVelocity(b2Vec2_zero);
                body->SetAngularVelocity(0);
            }
            if (rb->type_ != BodyType::Dynamic) continue;  // a kinematic transform is the truth
            // The solved pose wins over where the game put the object, also when
            // the body did not move at all (a pawn pressed into a wall).
            const b2Vec2 p = body->GetPosition();
            const float angle = body->GetAngle();
            // Compared with the position asked for, not the old one: if the game set x to 2.0 and
            // a wall stopped the body at 1.5, the transform has to go back to 1.5.
            const bool shifted = !(p.x == b.synced.position.x && p.y == b.synced.position.y);
            // Compared with the body's own angle at the start, in radians. Comparing with the
            // transform's degrees would let conversion rounding pass for a turn.
            const bool turned = angle != b.placedAngle;
            if (!shifted && !turned) continue;
            GameObject& o = *b.object;
            // Box2D knows no z, so the object keeps its own.
            if (shifted) o.setPosition({p.x, p.y, b.synced.position.z});
            if (turned) o.setRotation(angle * kRadToDeg);
            // Read back instead of assembled from p and angle: going through the parents can round
            // the values, and the next takePoses() would take that difference for a move by the
            // game.
            b.synced = worldPose(o);
        }
    }

    /// Tells the engine where the bodies drawn between steps began and ended this one.
    void recordMotion() {
        // Runs even for a body that stayed put, which then records the same point as start and
        // end.
        for (auto& owned : bodies_) {
            const Body& b = *owned;
            const Rigidbody2D* rb = b.rigidbody;
            if (rb == nullptr || !rb->interpolate_ || b.parked || rb->type_ != BodyType::Dynamic) continue;
            const b2Vec2 p = b.body->GetPosition();
            engine_.motion().record(*b.object, {b.placed.x, b.placed.y}, {p.x, p.y});
        }
    }

    // ---- Trigger contacts -----------------------------------------------------

    void deliverContacts() {
        if (entries_.empty()) return;
        // Handlers run while this list is walked, so it is kept apart from entries_. Swapping also
        // lets both vectors reuse their memory from step to step.
        delivering_.swap(entries_);
        entries_.clear();
        for (const Entry& e : delivering_) {
            GameObject* a = e.first.get();
            GameObject* b = e.second.get();
            // Checked at delivery, not when recorded: an earlier entry's handler may have removed
            // either object.
            if (!present(a) || !present(b)) continue;
            // If a handler on the entering side removes either object, the trigger's side is not
            // told.
            if (!deliver(*a, *b)) continue;
            deliver(*b, *a);
        }
        delivering_.clear();
    }

    /// Tells every enabled component of `receiver` about `other`. False once either
    /// of them has gone (destroyed, deactivated) in a handler.
    static bool deliver(GameObject& receiver, GameObject& other) {
        // By index, with the size read anew each time, because a handler may add components and so
        // reallocate the list.
        for (std::size_t i = 0; i < receiver.components().size(); ++i) {
            Component* c = receiver.components()[i].get();
            if (!c->isActiveAndEnabled()) continue;
            c->onTrigger(other);
            // Checked after every handler, so the remaining components hear nothing about an
            // object that is gone.
            if (!present(&receiver) || !present(&other)) return false;
        }
        return true;
    }

    Engine& engine_;
    b2World world_;
    std::vector<std::unique_ptr<Body>> bodies_;
    // Object to static body, for objects whose colliders have no Rigidbody2D. The bodies are owned
    // by bodies_.
    std::unordered_map<const GameObject*, Body*> staticHolders_;
    std::vector<Collider2D*> pendingColliders_;
    std::vector<Rigidbody2D*> pendingBodies_;
    // Pairs overlapping now. Unlike entries_, this lasts from step to step.
    std::vector<Touch> touches_;
    std::vector<Entry> entries_;
    std::vector<Entry> delivering_;
    bool stepping_ = false;
    // Valid only inside applyPending, where no component changes its enabled state.
    const GameObject* ownerCacheObject_ = nullptr;
    Rigidbody2D* ownerCacheBody_ = nullptr;
};

}  // namespace physics

// ---- PhysicsWorld ---------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Engine& engine) : impl_(std::make_unique<physics::WorldImpl>(engine)) {}

// Defined here, where WorldImpl is complete, as unique_ptr needs the full type to delete it.
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::physicsStep(float dt) {
    // Copied at every step, so a change to the public fields takes effect at the next one.
    impl_->velocityIterations = velocityIterations;
    impl_->positionIterations = positionIterations;
    impl_->step(dt);
}

// Lets a caller have fixtures in place for queries without waiting for the next step; pending
// colliders are invisible to overlapsStaticSolid() until then.
void PhysicsWorld::applyPending() { impl_->applyPending(); }

std::size_t PhysicsWorld::bodyCount() const { return impl_->bodyCount(); }
std::size_t PhysicsWorld::fixtureCount() const { return impl_->fixtureCount(); }
bool PhysicsWorld::contains(const Collider2D& collider) const { return physics::WorldImpl::contains(collider); }
bool PhysicsWorld::overlapsStaticSolid(Vec2 centre, float radius) const {
    return impl_->overlapsStaticSolid(centre, radius);
}

void PhysicsWorld::add(Collider2D& collider) { impl_->add(collider); }
void PhysicsWorld::remove(Collider2D& collider) { impl_->remove(collider); }
void PhysicsWorld::add(Rigidbody2D& body) { impl_->add(body); }
void PhysicsWorld::remove(Rigidbody2D& body) { impl_->remove(body); }
void PhysicsWorld::settingsChanged(Rigidbody2D& body) { impl_->settingsChanged(body); }

}  // namespace engine
