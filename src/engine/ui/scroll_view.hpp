// A scroll view: a viewport that shows a window onto content taller than itself.
// The content is the object "content" (default: the viewport's first child),
// laid out against the viewport's top edge; scrolling moves it up and down by
// its anchored position, between the top (offset 0) and its bottom edge meeting
// the viewport's bottom edge. Content no taller than the viewport does not move.
//
// What scrolls it (the UI system sends these):
//   - a drag of a finger or the mouse that starts anywhere inside the viewport,
//     on a button or not. A press that moves less than "dragThreshold" canvas
//     units before it is released stays a click of what it pressed; once it moves
//     further it is a scroll, and the press no longer clicks anything;
//   - the mouse wheel over the viewport, "wheelStep" canvas units a notch.
// A drag let go while the finger still moves flings the content on: it glides at
// the finger's speed and slows down ("friction", the share of speed lost per
// second), until it stops or meets an end. A press on the view catches it.
//
// What lies outside the viewport is neither drawn nor hit: the viewport clips
// its children, both drawing and taps. The viewport itself takes presses (so a
// drag can start on the gaps between items) without being a control: a tap on a
// gap does nothing.
#pragma once

#include "engine/objects/component.hpp"
#include "engine/objects/refs.hpp"

namespace engine::ui {

class ScrollView final : public Component {
public:
    void reflect(Reflector& r) override;

    /// The object that scrolls, or nullptr.
    [[nodiscard]] GameObject* content() const;
    /// How far the content is scrolled down from the top, in canvas units.
    [[nodiscard]] float offset() const;
    /// The largest offset: how much taller the content is than the viewport (0 when it fits).
    [[nodiscard]] float maxOffset() const;
    /// Scrolls to `offset`, kept between 0 and maxOffset().
    void setOffset(float offset);
    /// Scrolls down by `delta` canvas units (negative: up), kept in range.
    void scrollBy(float delta) { setOffset(offset() + delta); }
    /// One notch of the wheel (positive: towards the top, as SDL reports it).
    void wheel(float notches) { scrollBy(-notches * wheelStep_); }

    [[nodiscard]] float dragThreshold() const { return dragThreshold_; }

    /// Glides on at `speed` canvas units a second (positive: down the content).
    void fling(float speed) { speed_ = speed; }
    /// Stops a glide (a press caught the content).
    void stop() { speed_ = 0; }
    [[nodiscard]] float speed() const { return speed_; }

    void onFrame(float dt) override;
    void onDisable() override { speed_ = 0; }

private:
    ObjectRef content_;
    float wheelStep_ = 120;
    float dragThreshold_ = 24;
    float friction_ = 0.95f;
    float speed_ = 0;
};

}  // namespace engine::ui
