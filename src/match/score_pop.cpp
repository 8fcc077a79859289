#include "match/score_pop.hpp"

#include "engine/objects/engine.hpp"
#include "engine/ui/text.hpp"

#include <algorithm>

namespace match {

namespace {
constexpr const char* kTemplate = "ScorePop";
// It starts a little up at the scorer's side, clear of the name label over it.
constexpr float kLift = 0.1f;
constexpr float kAside = 0.42f;

engine::ui::Text* textOf(engine::GameObject& pop) {
    engine::GameObject* child = pop.findChild("Text");
    return child != nullptr ? child->getComponent<engine::ui::Text>() : nullptr;
}
}  // namespace

void ScorePop::reflect(engine::Reflector& r) {
    r.field("duration", duration);
    r.field("rise", rise);
}

void ScorePop::showAt(engine::Engine& engine, engine::Vec3 at, engine::Color color) {
    const engine::GameObject* pop = engine.findTemplate(kTemplate);
    if (pop == nullptr) return;
    engine::GameObject* copy = engine.instantiate(*pop, {at.x + kAside, at.y + kLift, 0}, 0);
    if (copy == nullptr) return;
    if (auto* self = copy->getComponent<ScorePop>()) self->color_ = color;
    if (auto* text = textOf(*copy)) text->setColor(color);
}

void ScorePop::onStart() { start_ = gameObject().position(); }

void ScorePop::onFrame(float dt) {
    age_ += dt;
    const float t = duration > 0 ? std::min(1.0f, age_ / duration) : 1.0f;
    // Quick off the mark, slowing as it goes; it fades in its second half.
    const float ease = 1 - (1 - t) * (1 - t);
    gameObject().setPosition({start_.x, start_.y + rise * ease, start_.z});
    if (auto* text = textOf(gameObject())) {
        engine::Color c = color_;
        c.a *= t < 0.5f ? 1.0f : 1 - (t - 0.5f) * 2;
        text->setColor(c);
    }
    if (t >= 1) engine().destroy(&gameObject());
}

}  // namespace match
