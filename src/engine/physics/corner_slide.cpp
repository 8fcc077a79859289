#include "engine/physics/corner_slide.hpp"

#include <algorithm>
#include <cmath>

namespace engine::physics {

namespace {

// A body pressed into a wall rests a hair inside Box2D's skin of it, so every
// test uses the body's circles shrunk by this much: touching is not blocking.
constexpr float kShrink = 0.02f;
// How far ahead a way counts as open: past the skin and the shrink.
constexpr float kProbe = 0.05f;
// Sideways search resolution.
constexpr float kSearchStep = 0.01f;

bool collides(const b2Fixture& mine, const b2Fixture& other) {
    if (other.IsSensor() || other.GetBody()->GetType() != b2_staticBody) return false;
    const b2Filter& a = mine.GetFilterData();
    const b2Filter& b = other.GetFilterData();
    if (a.groupIndex == b.groupIndex && a.groupIndex != 0) return a.groupIndex > 0;
    return (a.maskBits & b.categoryBits) != 0 && (a.categoryBits & b.maskBits) != 0;
}

class OverlapQuery : public b2QueryCallback {
public:
    OverlapQuery(const b2Fixture& mine, const b2CircleShape& circle, const b2Transform& at)
        : mine_(mine), circle_(circle), at_(at) {}

    bool ReportFixture(b2Fixture* other) override {
        if (!collides(mine_, *other)) return true;
        const b2Shape* shape = other->GetShape();
        for (int32 child = 0; child < shape->GetChildCount(); ++child) {
            if (b2TestOverlap(&circle_, 0, shape, child, at_, other->GetBody()->GetTransform())) {
                hit = true;
                return false;
            }
        }
        return true;
    }

    bool hit = false;

private:
    const b2Fixture& mine_;
    const b2CircleShape& circle_;
    b2Transform at_;
};

/// Whether the body's circles, with their centre at `position`, stay clear of every wall.
bool fits(const b2World& world, const b2Body& body, b2Vec2 position) {
    const b2Transform at(position, body.GetTransform().q);
    for (const b2Fixture* f = body.GetFixtureList(); f != nullptr; f = f->GetNext()) {
        if (f->IsSensor() || f->GetShape()->GetType() != b2Shape::e_circle) continue;
        b2CircleShape circle(*static_cast<const b2CircleShape*>(f->GetShape()));
        circle.m_radius = std::max(circle.m_radius - kShrink, 0.0f);
        b2AABB box;
        circle.ComputeAABB(&box, at, 0);
        OverlapQuery query(*f, circle, at);
        world.QueryAABB(&query, box);
        if (query.hit) return false;
    }
    return true;
}

}  // namespace

b2Vec2 cornerSlide(const b2World& world, const b2Body& body, b2Vec2 delta, float reach) {
    const bool alongX = delta.y == 0 && delta.x != 0;
    const bool alongY = delta.x == 0 && delta.y != 0;
    if (!alongX && !alongY) return delta;
    const float length = delta.Length();
    const b2Vec2 ahead = (1.0f / length) * delta;
    const b2Vec2 side = alongX ? b2Vec2(0, 1) : b2Vec2(1, 0);
    const b2Vec2 at = body.GetPosition();
    if (fits(world, body, at + kProbe * ahead)) return delta;
    // The nearest place to either side, reachable along the wall, from which the
    // way ahead is open. A side stops counting where the body no longer fits.
    bool open[2] = {true, true};
    for (float s = kSearchStep; s <= reach + 1e-6f && (open[0] || open[1]); s += kSearchStep) {
        for (int i = 0; i < 2; ++i) {
            if (!open[i]) continue;
            const float offset = i == 0 ? s : -s;
            const b2Vec2 beside = at + offset * side;
            if (!fits(world, body, beside)) {
                open[i] = false;
                continue;
            }
            if (fits(world, body, beside + kProbe * ahead)) {
                const float slide = std::min(length, s);
                return (i == 0 ? slide : -slide) * side;
            }
        }
    }
    return delta;
}

}  // namespace engine::physics
