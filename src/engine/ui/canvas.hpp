// The root of a UI tree. A screen canvas ("renderMode": "screen", the default)
// covers the whole 1080 x 1920 canvas and draws over the world; canvases draw in
// increasing "sortingOrder", each tree parents first, children in child order.
// A canvas nested inside another is only a group of the outer one.
//
// A world canvas ("renderMode": "world") hangs in the world like a sprite, for
// labels above pawns: its RectTransform's sizeDelta is its size in canvas units,
// `pixelsPerUnit` (default 100) canvas units make one world unit, and its pivot
// sits on the object's world position. World canvases draw after the sprites of
// each camera and take no clicks.
#pragma once

#include "engine/objects/component.hpp"

#include <string>

namespace engine::ui {

class Canvas final : public Component {
public:
    enum class Mode { Screen, World };

    void reflect(Reflector& r) override;
    void onCreate() override;
    void onDestroy() override;

    [[nodiscard]] int sortingOrder() const { return sortingOrder_; }
    void setSortingOrder(int order) { sortingOrder_ = order; }
    [[nodiscard]] Mode mode() const { return renderMode_ == "world" ? Mode::World : Mode::Screen; }
    [[nodiscard]] float pixelsPerUnit() const { return pixelsPerUnit_; }
    /// Creation order, which breaks ties of sortingOrder.
    [[nodiscard]] unsigned long long order() const { return order_; }

private:
    int sortingOrder_ = 0;
    std::string renderMode_ = "screen";
    float pixelsPerUnit_ = 100;
    unsigned long long order_ = 0;
};

}  // namespace engine::ui
