#include "core/fill_value_number.hpp"

#include "engine/objects/object.hpp"
#include "engine/ui/text.hpp"

#include <cmath>

namespace core {

std::optional<std::string> FillValueNumber::percentText(float fill) {
    // Single precision on purpose: 0.005 shows 1 here, where a double would give 0.
    const float percent = fill * 100.0f;
    if (!std::isfinite(percent) || std::fabs(percent) > 1e15f) return std::nullopt;
    const long long whole = std::llround(percent);  // halves away from zero
    return std::to_string(whole);
}

void FillValueNumber::onFrame(float dt) {
    (void)dt;
    engine::ui::Image* image = targetImage.get();
    engine::ui::Text* text = gameObject().getComponent<engine::ui::Text>();
    if (image == nullptr || text == nullptr) return;
    if (auto shown = percentText(image->fillAmount())) text->setText(std::move(*shown));
}

}  // namespace core
