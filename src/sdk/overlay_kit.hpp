// What the simulated SDKs' overlays are built from: a kept root canvas above
// everything with a shade that takes every tap (so the screen underneath is
// blocked while the overlay shows), placed rectangles, labels and buttons bound to
// an operation of the overlay's own behaviour. Overlays outlive scene loads, as a
// platform's own windows would.
#pragma once

#include "engine/objects/object.hpp"

#include <optional>
#include <string>

namespace engine::ui {
class RectTransform;
class Text;
}  // namespace engine::ui

namespace sdk::overlay {

inline constexpr int kAboveEverything = 10000;

inline constexpr engine::Color kInk{0.13f, 0.13f, 0.13f, 1};
inline constexpr engine::Color kPaper{1, 1, 1, 1};
inline constexpr engine::Color kAccent{0.10f, 0.45f, 0.91f, 1};
inline constexpr engine::Color kQuiet{0.92f, 0.92f, 0.92f, 1};

engine::ui::RectTransform& place(engine::GameObject& o, engine::Vec2 anchorMin, engine::Vec2 anchorMax,
                                 engine::Vec2 pivot, engine::Vec2 position, engine::Vec2 size);
/// Fills the parent.
engine::ui::RectTransform& fill(engine::GameObject& o);
/// A text on `o`: `text` is English from the catalogue (mark a literal with
/// i18n::N_), shown in the player's language; anything else shows as it is.
engine::ui::Text& label(engine::GameObject& o, std::string text, float size, engine::Color color);

/// The white card "Panel" of `size`, centred on the overlay.
engine::GameObject& panel(engine::Engine& e, engine::GameObject& root, engine::Vec2 size);
/// A line of text `name` across the top of `parent`, `fromTop` below its top edge.
engine::ui::Text& line(engine::Engine& e, engine::GameObject& parent, const char* name, std::string text, float fromTop,
                       float height, float size);

/// A binding to `op` of `component` on `target`, with an optional int argument.
engine::Binding call(engine::GameObject& target, const char* component, const char* op,
                     std::optional<int> arg = std::nullopt);

/// A button child of `parent` named `name`, showing `text`, anchored at the bottom
/// centre of its parent with `position` and `size`.
engine::GameObject& button(engine::Engine& e, engine::GameObject& parent, const char* name, const std::string& text,
                           engine::Vec2 position, engine::Vec2 size, engine::Color fill, engine::Color ink,
                           engine::Binding binding);

/// Marks `closer` as what Esc (a phone's Back) presses while its overlay is the
/// topmost: the overlay closes exactly as a tap on that button closes it.
void closesOnBack(engine::GameObject& closer);

/// A new kept root `name` with a canvas above everything and a full-screen shade
/// of `shade` (alpha included) that takes every tap.
engine::GameObject& modalRoot(engine::Engine& e, const std::string& name, engine::Color shade);

}  // namespace sdk::overlay
