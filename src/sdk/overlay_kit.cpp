/*
 * Builds the object trees that the simulated SDKs' overlays are made of. modalRoot makes the root
 * and its shade, panel hangs the card under that root, and line and button add children to it, all
 * laid out through place. Nothing is remembered between calls. A button reaches the overlay's
 * behaviour only through the binding it is given, which call fills with names as text.
 */
#include "sdk/overlay_kit.hpp"

#include "engine/objects/engine.hpp"
#include "engine/ui/back_target.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"

namespace sdk::overlay {

using engine::GameObject;
using engine::Vec2;
namespace ui = engine::ui;

// Where the two anchors coincide, size is the rectangle's real size; where they lie apart, it is
// added to the span between them, which is why a negative width in line makes a margin.
ui::RectTransform& place(GameObject& o, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 position, Vec2 size) {
    auto& rect = o.addComponent<ui::RectTransform>();
    rect.setAnchors(anchorMin, anchorMax);
    rect.setPivot(pivot);
    rect.setAnchoredPosition(position);
    rect.setSizeDelta(size);
    return rect;
}

// Anchors on opposite corners with a size of zero add nothing to the parent's span, so the child
// follows it exactly.
ui::RectTransform& fill(GameObject& o) { return place(o, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}); }

ui::Text& label(GameObject& o, std::string text, float size, engine::Color color) {
    auto& t = o.addComponent<ui::Text>();
    t.setSourceText(std::move(text));
    t.setFontSize(size);
    t.setColor(color);
    return t;
}

GameObject& panel(engine::Engine& e, GameObject& root, Vec2 size) {
    GameObject& card = e.createObject("Panel", &root);
    place(card, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, size);
    card.addComponent<ui::Image>().setColor(kPaper);
    return card;
}

ui::Text& line(engine::Engine& e, GameObject& parent, const char* name, std::string text, float fromTop, float height,
               float size) {
    GameObject& o = e.createObject(name, &parent);
    // Negative because y grows upwards from the top anchor. The -80 leaves 40 free on either side:
    // on a card 900 wide the line is 820 wide.
    place(o, {0, 1}, {1, 1}, {0.5f, 1}, {0, -fromTop}, {-80, height});
    return label(o, std::move(text), size, kInk);
}

engine::Binding call(GameObject& target, const char* component, const char* op, std::optional<int> arg) {
    engine::Binding b;
    b.target = target.ref();
    // Both names must match what the behaviour is registered under, such as "RatingDialog" and
    // "Rate"; as plain text, a mismatch still compiles.
    b.component = component;
    b.op = op;
    if (arg) {
        b.arg.kind = engine::Arg::Kind::Int;
        b.arg.i = *arg;
    }
    return b;
}

GameObject& button(engine::Engine& e, GameObject& parent, const char* name, const std::string& text, Vec2 position,
                   Vec2 size, engine::Color fillColor, engine::Color ink, engine::Binding binding) {
    GameObject& o = e.createObject(name, &parent);
    // The pivot is the button's bottom centre, so a position of {-200, 60} puts its lower edge 60
    // above the parent's and its middle 200 left of centre.
    place(o, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, position, size);
    o.addComponent<ui::Image>().setColor(fillColor);
    o.addComponent<ui::Button>().addBinding(std::move(binding));
    GameObject& caption = e.createObject("Label", &o);
    fill(caption);
    label(caption, text, 44, ink);
    return o;
}

GameObject& modalRoot(engine::Engine& e, const std::string& name, engine::Color shadeColor) {
    GameObject& root = e.createObject(name);
    e.keepAcrossLoads(root);
    root.addComponent<ui::Canvas>().setSortingOrder(kAboveEverything);
    // Created before the caller adds anything, so the shade is the root's first child and the
    // panel comes after it.
    GameObject& shade = e.createObject("Shade", &root);
    fill(shade);
    shade.addComponent<ui::Image>().setColor(shadeColor);
    return root;
}

void closesOnBack(GameObject& closer) { closer.addComponent<ui::BackTarget>(); }

}  // namespace sdk::overlay
