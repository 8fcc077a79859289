#include "match/target_indicator.hpp"

#include "match/game_manager.hpp"

#include <cmath>

namespace match {

namespace {

// A bag taken in this frame's physics steps is still in the tree until the end
// of the frame; for the pointer it is already gone.
engine::GameObject* alive(const engine::ObjectRef& ref) {
    engine::GameObject* o = ref.get();
    return o != nullptr && !o->pendingDestroy() ? o : nullptr;
}

}  // namespace

void TargetIndicator::reflect(engine::Reflector& r) {
    r.field("target", target);
    r.field("gmAccess", manager);
    r.field("hideDistance", hideDistance);
}

void TargetIndicator::onFrame(float dt) {
    (void)dt;
    // A collected bag is destroyed, so the reference reads empty and the next
    // frame picks up the bag the pickup placed; once decided there is none.
    if (alive(target) == nullptr) {
        if (const GameManager* gm = manager.get(); gm != nullptr && !gm->gameFinished) target = gm->bag;
    }
    const engine::GameObject* bag = alive(target);
    if (bag == nullptr) return;

    const engine::Vec3 at = bag->position();
    const engine::Vec3 self = gameObject().position();
    const bool near = (at - self).length() < hideDistance;
    for (engine::GameObject* child : gameObject().children()) child->setActive(!near);
    if (near) return;
    gameObject().setRotation(std::atan2(at.y - self.y, at.x - self.x) * engine::kRadToDeg);
}

}  // namespace match
