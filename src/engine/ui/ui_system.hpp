// The UI's runtime: the live canvases, pointer presses (mouse and each finger on
// its own, so two players pressing two buttons at once both act), the focused
// input field, the open dropdown list, and drawing the canvases.
//
// Pointer positions here are canvas units with the origin at the top-left, y down
// (as the window and the screenshots have them). A press goes to the topmost
// active raycast target under it (controls, images; texts only when asked); the
// control that acts is the first one on that object or its ancestors, so a tap on
// a button's label presses the button and a tap on a panel's image hits nothing.
// A rotated rectangle (RectTransform::rotation) is hit where it is drawn: the
// pointer is carried back into the rectangle's own unturned layout first.
//
// Keyboard and gamepad navigation (ui_navigation.cpp): arrows and the d-pad move
// a focus ring to the nearest control that way among those a tap could reach
// now, so an overlay's shade keeps the ring on the overlay; Enter and A press
// the control as a click would; Esc and B go back. The ring starts on a control
// marked FocusDefault, else the first in reading order, and a pointer press
// hides it until the next navigation key.
#pragma once

#include "engine/base/input.hpp"
#include "engine/objects/events.hpp"
#include "engine/objects/system.hpp"
#include "engine/platform/canvas.hpp"
#include "engine/platform/event_source.hpp"
#include "engine/platform/texture_handle.hpp"
#include "engine/render/render_system.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine::ui {

class Canvas;
class Control;
class Dropdown;
class InputField;

class UiSystem final : public System, public render::Overlay {
public:
    /// Lays out against `render`'s canvas size and draws through its cameras.
    UiSystem(Engine& engine, render::RenderSystem& render);
    ~UiSystem() override;

    void attach(platform::EventSource* events) { events_ = events; }

    // ---- Pointers -----------------------------------------------------------------
    void pointerDown(std::int64_t pointer, Vec2 canvasPoint);
    void pointerMove(std::int64_t pointer, Vec2 canvasPoint);
    void pointerUp(std::int64_t pointer, Vec2 canvasPoint);
    /// The mouse wheel turned `notches` (positive: away from the player) with the
    /// pointer at the point: the scroll view under it scrolls.
    void wheel(Vec2 canvasPoint, float notches);
    /// A press and release at one point (scripts' `tap`).
    void tap(Vec2 canvasPoint);
    /// Clicks the control on `object` as a tap on it would (scripts' `click`);
    /// false, with a diagnostic line, when it has none, it does not accept input, or
    /// another canvas drawn above it (an overlay) takes the tap at its centre.
    bool clickObject(GameObject& object);
    /// The target of another screen canvas that a tap at the centre of `object`
    /// would reach instead of it, or nullptr.
    [[nodiscard]] const GameObject* coveredBy(const GameObject& object) const;

    /// The topmost active raycast target under the point (nullptr: none).
    [[nodiscard]] GameObject* raycast(Vec2 canvasPoint) const;
    /// The control a press at the point would go to (nullptr: none, or blocked).
    [[nodiscard]] Control* controlAt(Vec2 canvasPoint) const;
    /// The rectangle of a UI object in canvas units, top-left origin, y down; for
    /// a rotated one, the upright box around it as drawn.
    [[nodiscard]] platform::RectF screenRect(const GameObject& object) const;

    // ---- Keyboard ----------------------------------------------------------------------
    /// A key went down: Return/Enter, Escape and Backspace act on the focused field;
    /// otherwise Escape closes an open list or goes back (back()). A held key's
    /// repeats edit text but never go back twice.
    void keyDown(Key key, bool repeat = false);
    /// Esc or the phone's Back: clicks the topmost active control marked with a
    /// BackTarget, or fires backUnclaimed when there is none. True when a control took it.
    bool back();
    /// Esc or Back that no screen object claimed.
    Event<> backUnclaimed;
    /// The player pressed something: a key (not a repeat, after the screen took
    /// it), a touch or mouse button, or a control clicked by a script. For what
    /// waits for "any key or tap".
    Event<> pressed;
    /// Committed text: typed into the focused input field (nothing when none is).
    void typeText(const std::string& utf8);
    /// The IME's composition in progress.
    void editText(const std::string& utf8);
    void focus(InputField* field);
    [[nodiscard]] InputField* focused() const;
    /// The field's edit is over (ended or dropped): it gives the focus back and the
    /// keyboard's text input stops, without ending the edit a second time.
    void releaseFocus(InputField& field);

    // ---- Keyboard and gamepad navigation ----------------------------------------
    /// An arrow: shows the ring (on its starting control when it was hidden or its
    /// control is gone), else moves it to the nearest control that way; a control
    /// in a scroll view is scrolled into sight.
    void navigate(Key arrow);
    /// Enter / A: clicks the ring's control; shows the ring first when it was hidden.
    bool pressFocused();
    /// The control the ring is on now (nullptr: hidden, or nothing to go to).
    [[nodiscard]] Control* ringControl();
    [[nodiscard]] bool ringShown() const { return ringShown_; }
    /// The controls the ring can go to now: taking input, reachable by a tap, not under a FocusSkip.
    [[nodiscard]] std::vector<Control*> focusable() const;

    // ---- Dropdown list ------------------------------------------------------------------
    void openList(Dropdown* dropdown);
    [[nodiscard]] Dropdown* openDropdown() const;
    /// The screen rectangle of option `index` of the open list.
    [[nodiscard]] platform::RectF listItemRect(int index) const;

    // ---- Drawing ----------------------------------------------------------------------
    /// World canvases seen by `camera` (after its sprites).
    void drawWorld(platform::Renderer& renderer, render::TextureCache& textures, const render::Camera& camera) override;
    /// Screen canvases, then the open dropdown list.
    void drawScreen(platform::Renderer& renderer, render::TextureCache& textures) override;

    // ---- Registration ---------------------------------------------------------------------
    /// Returns the canvas's creation order (which breaks ties of sortingOrder).
    unsigned long long add(Canvas* canvas);
    void remove(Canvas* canvas);
    [[nodiscard]] const std::vector<Canvas*>& canvases() const { return canvases_; }

    void sceneUnloading() override;

private:
    struct Press {
        ObjectRef control;      ///< the control pressed (none once the press became a scroll), or
        int listItem = -1;      ///< the option of the open dropdown list pressed
        ObjectRef scroll;       ///< the scroll view the press started in, if any
        Vec2 start, last;       ///< where the press went down, and where it was last seen
        bool dragging = false;  ///< moved past the scroll view's threshold: a scroll, not a click
        double lastTime = 0;    ///< when it was last seen (unscaled seconds)
        float speed = 0;        ///< how fast it scrolls the content now (canvas units a second)
    };
    struct Target {
        GameObject* object;
        platform::RectF rect;                 ///< as laid out, before `turn`
        UiTurn turn;                          ///< on the screen (y down)
        std::optional<platform::RectF> clip;  ///< the viewport it can be hit in, on the screen
    };
    struct Space;
    /// Raycast targets of the screen canvases, bottom first.
    void collectTargets(std::vector<Target>& out) const;
    void collectFrom(GameObject& object, const UiRect& parent, const Space& space, const UiTurn& turn, bool root,
                     const std::optional<platform::RectF>& clip, std::vector<Target>& out) const;
    [[nodiscard]] std::vector<Canvas*> rootCanvases(bool world) const;
    /// `clip`: the viewport the object is seen through (screen units), if any.
    void drawTree(platform::Renderer& renderer, render::TextureCache& textures, GameObject& object,
                  const UiRect& parent, const Space& space, const UiTurn& turn, bool root,
                  const std::optional<platform::RectF>& clip);
    void drawList(platform::Renderer& renderer);
    void drawRing(platform::Renderer& renderer);
    /// The ring's control when it is still one it can be on, else the starting one.
    Control* settleRing();
    void scrollIntoView(Control& control);
    [[nodiscard]] int listItemAt(Vec2 canvasPoint) const;

    Engine& engine_;
    render::RenderSystem& render_;
    platform::EventSource* events_ = nullptr;
    std::vector<Canvas*> canvases_;
    unsigned long long canvasesAdded_ = 0;
    std::unordered_map<std::int64_t, Press> presses_;
    ObjectRef focused_;
    ObjectRef openDropdown_;
    ObjectRef ring_;
    bool ringShown_ = false;
    int listCursor_ = -1;  ///< the open list's option the ring is on
    std::vector<TextPicture> listPictures_;
};

}  // namespace engine::ui
