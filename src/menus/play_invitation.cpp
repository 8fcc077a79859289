/*
 * Makes an image swell and brighten in a steady loop, with size and alpha driven by one shared
 * phase, and switches its object off at start once the stored play count is not 0.
 */
#include "menus/play_invitation.hpp"

#include "core/settings.hpp"
#include "engine/base/time.hpp"
#include "engine/objects/engine.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"

#include <cmath>
#include <numbers>

namespace menus {

void PlayInvitation::reflect(engine::Reflector& r) {
    r.field("period", period);
    r.field("reach", reach);
    r.field("minAlpha", minAlpha);
    r.field("maxAlpha", maxAlpha);
}

void PlayInvitation::onStart() {
    if (core::Settings::of(engine()).get(core::keys::kGlobalPlayPressed) != 0) gameObject().setActive(false);
}

void PlayInvitation::onFrame(float dt) {
    (void)dt;
    auto* rect = gameObject().getComponent<engine::ui::RectTransform>();
    auto* image = gameObject().getComponent<engine::ui::Image>();
    // Written as a negated test so that a NaN period is refused along with zero and negative ones.
    if (rect == nullptr || image == nullptr || !(period > 0)) return;
    // The first size is kept because each frame's size is worked out from it; growing the current
    // size would add up.
    if (!sized_) {
        baseSize_ = rect->sizeDelta();
        sized_ = true;
    }
    // Real time, so the glow keeps breathing while a panel has the clock stopped.
    phase_ = std::fmod(phase_ + engine().time().unscaledDeltaTime, period);
    // Phase 0 gives 0 and half a period gives 1, so the loop closes without a jump.
    const float breath = 0.5f - 0.5f * std::cos(2 * std::numbers::pi_v<float> * phase_ / period);  // 0..1
    rect->setSizeDelta({baseSize_.x + 2 * reach * breath, baseSize_.y + 2 * reach * breath});
    engine::Color c = image->color();
    c.a = minAlpha + (maxAlpha - minAlpha) * breath;
    image->setColor(c);
}

}  // namespace menus
