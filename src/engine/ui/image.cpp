/*
 * Loads and changes the state that says how a picture is drawn. The fill method and image type are
 * kept as the scene's own words, so that reflect() passes the same fields both ways, and become an
 * enum or a bool when asked for. Bad words and numbers in a scene are reported on reading, while
 * the numeric setters pull values into range.
 */
#include "engine/ui/image.hpp"

#include <algorithm>

namespace engine::ui {

namespace {
FillMethod methodFromName(const std::string& name) {
    if (name == "horizontal") return FillMethod::Horizontal;
    if (name == "vertical") return FillMethod::Vertical;
    if (name == "radial") return FillMethod::Radial;
    // Any other word gives None; reflect() is what reports it.
    return FillMethod::None;
}
}  // namespace

void Image::reflect(Reflector& r) {
    r.field("sprite", sprite_);
    r.field("color", color_);
    r.field("fillAmount", fillAmount_);
    r.field("fillMethod", fillMethod_);
    r.field("fillOrigin", fillOrigin_);
    r.field("fillClockwise", fillClockwise_);
    r.field("preserveAspect", preserveAspect_);
    r.field("imageType", imageType_);
    r.field("sliceBorder", sliceBorder_);
    r.field("raycastTarget", raycastTarget_);
    if (r.reading()) {
        if (fillMethod_ != "none" && fillMethod_ != "horizontal" && fillMethod_ != "vertical" &&
            fillMethod_ != "radial")
            r.fail("fillMethod", "expected \"none\", \"horizontal\", \"vertical\" or \"radial\"");
        if (fillOrigin_ < 0 || fillOrigin_ > 3) r.fail("fillOrigin", "expected 0 to 3");
        if (imageType_ != "simple" && imageType_ != "sliced") r.fail("imageType", "expected \"simple\" or \"sliced\"");
        // Negating the range test makes NaN fail as well.
        if (!(sliceBorder_ >= 0 && sliceBorder_ <= 0.5f)) r.fail("sliceBorder", "expected 0 to 0.5");
        fillAmount_ = std::clamp(fillAmount_, 0.0f, 1.0f);
    }
}

// The test is false for NaN as for negatives, so both give 0; 1.7 gives 1.
void Image::setFillAmount(float amount) { fillAmount_ = amount >= 0 ? std::min(amount, 1.0f) : 0.0f; }

void Image::setFillOrigin(int origin) { fillOrigin_ = std::clamp(origin, 0, 3); }

FillMethod Image::fillMethod() const { return methodFromName(fillMethod_); }

void Image::setFillMethod(FillMethod method) {
    switch (method) {
        case FillMethod::None: fillMethod_ = "none"; break;
        case FillMethod::Horizontal: fillMethod_ = "horizontal"; break;
        case FillMethod::Vertical: fillMethod_ = "vertical"; break;
        case FillMethod::Radial: fillMethod_ = "radial"; break;
    }
}

}  // namespace engine::ui
