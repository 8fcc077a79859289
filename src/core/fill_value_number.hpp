// FillValueNumber: shows how full an image is as a whole percentage ("13" for an
// eighth) in the text on its own object, rewritten every frame.
#pragma once

#include "engine/objects/object.hpp"
#include "engine/ui/image.hpp"

#include <optional>
#include <string>

namespace core {

class FillValueNumber : public engine::Behaviour {
public:
    /// The image whose fill is shown; set in the scene.
    engine::ComponentRef<engine::ui::Image> targetImage;

    /// `fill` x 100 worked out in single precision, rounded half away from zero,
    /// no sign for zero: 0.125 gives "13", 0.257 gives "26". Empty for a value that
    /// is not a number.
    [[nodiscard]] static std::optional<std::string> percentText(float fill);

    void reflect(engine::Reflector& r) override { r.field("TargetImage", targetImage); }
    void onFrame(float dt) override;
};

}  // namespace core
