// A UI image: a sprite (or a flat colour when "sprite" is empty) tinted by a
// colour, drawn in its rectangle, optionally only in part ("fillAmount" 0..1 with
// "fillMethod" "none", "horizontal", "vertical" or "radial").
//
// Fill origins ("fillOrigin"): horizontal 0 = from the left, 1 = from the right;
// vertical 0 = from the bottom, 1 = from the top; radial 0 = from the top, 1 from
// the right, 2 from the bottom, 3 from the left, turning clockwise unless
// "fillClockwise" is false.
//
// A "sliced" image ("imageType") keeps the corners of its sprite at their own
// shape and stretches only the edges and the middle between them, so a rounded
// panel or button stays round at any width. "sliceBorder" is how much of the
// sprite's shorter side each corner takes (0 to 0.5, default 0.25).
//
// Images take clicks ("raycastTarget", default true): a panel's image stops clicks
// reaching the controls behind it.
#pragma once

#include "engine/base/math.hpp"
#include "engine/objects/component.hpp"

#include <string>

namespace engine::ui {

enum class FillMethod { None, Horizontal, Vertical, Radial };

class Image final : public Component {
public:
    void reflect(Reflector& r) override;

    void setSprite(std::string path) { sprite_ = std::move(path); }
    [[nodiscard]] const std::string& sprite() const { return sprite_; }
    void setColor(Color c) { color_ = c; }
    [[nodiscard]] Color color() const { return color_; }
    /// Clamped to 0..1 (not a number: 0).
    void setFillAmount(float amount);
    [[nodiscard]] float fillAmount() const { return fillAmount_; }
    [[nodiscard]] FillMethod fillMethod() const;
    void setFillMethod(FillMethod method);
    [[nodiscard]] int fillOrigin() const { return fillOrigin_; }
    /// Clamped to 0..3.
    void setFillOrigin(int origin);
    [[nodiscard]] bool fillClockwise() const { return fillClockwise_; }
    void setFillClockwise(bool clockwise) { fillClockwise_ = clockwise; }
    [[nodiscard]] bool preserveAspect() const { return preserveAspect_; }
    [[nodiscard]] bool sliced() const { return imageType_ == "sliced"; }
    void setSliced(bool sliced) { imageType_ = sliced ? "sliced" : "simple"; }
    [[nodiscard]] float sliceBorder() const { return sliceBorder_; }
    [[nodiscard]] bool raycastTarget() const { return raycastTarget_; }
    void setRaycastTarget(bool on) { raycastTarget_ = on; }

private:
    std::string sprite_;
    Color color_{};
    float fillAmount_ = 1;
    std::string fillMethod_ = "none";
    int fillOrigin_ = 0;
    bool fillClockwise_ = true;
    bool preserveAspect_ = false;
    std::string imageType_ = "simple";
    float sliceBorder_ = 0.25f;
    bool raycastTarget_ = true;
};

}  // namespace engine::ui
