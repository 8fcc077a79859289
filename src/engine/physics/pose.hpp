// An object's world pose in one walk up its parents. The physics step reads
// the pose of every body each step; GameObject::position() re-walks the chain
// for each coordinate, which adds up with maps nested a few levels deep.
#pragma once

#include "engine/base/math.hpp"
#include "engine/objects/object.hpp"

#include <cmath>

namespace engine::physics {

struct Pose {
    Vec3 position;
    float rotation = 0;  // degrees, like GameObject
    Vec2 scale{1, 1};
    friend bool operator==(const Pose&, const Pose&) = default;
};

/// The same values as position(), rotation() and lossyScale(), in one pass.
inline Pose worldPose(const GameObject& o) {
    const Vec3 local = o.localPosition();
    if (o.parent() == nullptr) return {local, o.localRotation(), o.localScale()};
    const Pose p = worldPose(*o.parent());
    const float x = local.x * p.scale.x;
    const float y = local.y * p.scale.y;
    Pose out;
    if (p.rotation == 0) {
        out.position = {p.position.x + x, p.position.y + y, p.position.z + local.z};
    } else {
        const float r = p.rotation * kDegToRad;
        const float c = std::cos(r);
        const float s = std::sin(r);
        out.position = {p.position.x + x * c - y * s, p.position.y + x * s + y * c, p.position.z + local.z};
    }
    out.rotation = p.rotation + o.localRotation();
    const Vec2 ls = o.localScale();
    out.scale = {p.scale.x * ls.x, p.scale.y * ls.y};
    return out;
}

}  // namespace engine::physics
