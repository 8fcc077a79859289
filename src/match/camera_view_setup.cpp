#include "match/camera_view_setup.hpp"

#include "core/settings.hpp"
#include "engine/objects/engine.hpp"
#include "engine/objects/step_motion.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "match/ai_player.hpp"
#include "match/game_manager.hpp"
#include "match/player_control.hpp"

#include <array>

namespace match {

namespace {

// The camera looks at the maze from in front of it.
constexpr float kCameraZ = -10;

bool rendererVisible(const engine::GameObject& object) {
    const auto* renderer = object.getComponent<engine::render::SpriteRenderer>();
    return renderer != nullptr && renderer->isVisible();
}

}  // namespace

void CameraViewSetup::reflect(engine::Reflector& r) {
    r.field("player1T", player1);
    r.field("player2T", player2);
    r.field("aiPlayerT", bot);
}

float CameraViewSetup::zoomFor(int mapIndex) {
    // Each map is drawn to fill the band between the two players' HUD strips.
    static constexpr std::array<float, 6> kZoom{6, 8, 9, 6.5f, 7.5f, 8};
    if (mapIndex < 0 || mapIndex >= static_cast<int>(kZoom.size())) return -1;
    return kZoom[static_cast<std::size_t>(mapIndex)];
}

void CameraViewSetup::onStart() {
    camera_ = gameObject().getComponent<engine::render::Camera>();
    const float zoom = zoomFor(matchSetupOf(engine(), GameManager::state(engine()).instance).mapIndex);
    if (camera_ != nullptr && zoom > 0) camera_->setOrthographicSize(zoom);
}

void CameraViewSetup::onFrame(float dt) {
    (void)dt;
    const engine::GameObject* one = player1.get();
    if (one == nullptr) return;
    const core::MatchSetup setup = matchSetupOf(engine(), GameManager::state(engine()).instance);
    if (setup.duel()) {
        const engine::GameObject* two = player2.get();
        if (two != nullptr && rendererVisible(*one) && rendererVisible(*two)) centreOn(*one, *two);
    } else if (setup.botMatch()) {
        // One player pawn in a bot match, so the class-wide flags speak for it.
        const engine::GameObject* botObject = bot.get();
        if (botObject != nullptr && AiPlayer::state(engine()).visibility && PlayerControl::state(engine()).visibility)
            centreOn(*one, *botObject);
    }
}

void CameraViewSetup::centreOn(const engine::GameObject& a, const engine::GameObject& b) {
    const engine::Vec3 p1 = a.position();
    const engine::Vec3 p2 = b.position();
    gameObject().setPosition({p2.x + (p1.x - p2.x) * 0.5f, p2.y + (p1.y - p2.y) * 0.5f, kCameraZ});
    // The picture is taken from between the two as they are drawn (between
    // physics steps), so the maze does not jerk under gliding pawns.
    engine::StepMotion& motion = engine().motion();
    motion.shift(gameObject(), (motion.offset(a) + motion.offset(b)) * 0.5f);
}

}  // namespace match
