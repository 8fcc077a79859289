// Corner forgiveness for bodies moved straight along a maze's corridors (see
// Rigidbody2D::cornerSlide). Internal to the physics module.
#pragma once

#include <box2d/box2d.h>

namespace engine::physics {

/// The move to make instead of `delta` (one step's displacement along x or y):
/// `delta` itself when the way ahead is open or no opening lies within `reach`
/// to either side; otherwise a slide toward the nearest opening, no longer than
/// `delta` and no farther than the place where the body fits through it.
/// Looks at the body's circle fixtures against static solid fixtures only.
[[nodiscard]] b2Vec2 cornerSlide(const b2World& world, const b2Body& body, b2Vec2 delta, float reach);

}  // namespace engine::physics
