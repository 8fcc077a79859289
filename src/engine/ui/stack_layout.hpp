// A stack layout: the object's active children stand one below the other in
// child order, from "padding" below its top edge, "spacing" apart, each as high as
// its own RectTransform says and as wide as the object less "padding" on either
// side. Reordering the children (GameObject::setAsLastSibling) or switching one
// off moves the others up at the next layout.
//
// The layout runs at start and after every frame's work (before drawing), so what
// a frame changed is drawn and hit in its new place. With "fitHeight" the object's
// own height follows its children, docked to its parent's top edge (the content
// of a scroll view).
#pragma once

#include "engine/objects/component.hpp"

namespace engine::ui {

class StackLayout final : public Component {
public:
    void reflect(Reflector& r) override;
    void onStart() override { layout(); }
    void onLateFrame(float dt) override {
        (void)dt;
        layout();
    }
    /// Places the children now.
    void layout();

private:
    float spacing_ = 20;
    float padding_ = 20;
    bool fitHeight_ = true;
};

}  // namespace engine::ui
