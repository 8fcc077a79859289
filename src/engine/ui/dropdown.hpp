// A dropdown: a caption showing the chosen option and, when pressed, a list of
// the options that opens over the whole screen; choosing one sets "value".
//
// When the value changes by a choice (or select()), each binding of
// "onValueChanged" is called once:
//   - a binding to an operation that takes an int receives the new value as its
//     argument; the scene file still writes an int for it (any, e.g. "int": 0),
//     which is replaced by the value;
//   - any other binding is called with the argument the scene wrote (an
//     operation without argument typically reads value() itself).
// Then the C++ listeners run with the value. Choosing the option already chosen
// calls nothing.
//
// A small downward arrow at the right end of the dropdown's rectangle says it
// opens ("showArrow", default true; switch it off for a scene's own arrow image).
//
// The caption is the Text component "label" (default: the first Text among the
// dropdown's descendants); it is set to the chosen option's text, so dumps show it.
#pragma once

#include "engine/objects/events.hpp"
#include "engine/objects/reflect.hpp"
#include "engine/ui/control.hpp"

#include <string>
#include <vector>

namespace engine::ui {

class Text;

class Dropdown final : public Control {
public:
    void reflect(Reflector& r) override;
    void onCreate() override;
    void onDisable() override;

    /// Opens the option list (or closes it when open), as a tap on the caption does.
    bool click() override;

    [[nodiscard]] int value() const { return value_; }
    /// Sets the value without calling any handler (clamped to the options when there
    /// are some), and updates the caption.
    void setValue(int value);
    /// Chooses an option as the player does: sets the value, closes the list and,
    /// when the value changed, calls the handlers once. False for an index outside
    /// the options or when the dropdown does not accept input.
    bool select(int index);

    [[nodiscard]] const std::vector<std::string>& options() const { return options_; }
    void setOptions(std::vector<std::string> options);
    void addOptions(const std::vector<std::string>& options);
    void clearOptions();

    [[nodiscard]] bool isOpen() const { return open_; }
    void close() { open_ = false; }
    [[nodiscard]] const std::vector<Binding>& onValueChanged() const { return onValueChanged_; }

    /// Listeners added in code, called after the bindings with the new value.
    Event<int> valueChanged;

    // ---- Look of the open list ---------------------------------------------------
    [[nodiscard]] float itemHeight() const { return itemHeight_; }
    [[nodiscard]] float fontSize() const { return fontSize_; }
    [[nodiscard]] bool showArrow() const { return showArrow_; }
    [[nodiscard]] Text* label() const;

private:
    friend class UiSystem;
    void refreshCaption();
    void clampValue();

    std::vector<std::string> options_;
    int value_ = 0;
    std::vector<Binding> onValueChanged_;
    ObjectRef label_;
    float itemHeight_ = 110;
    bool showArrow_ = true;
    float fontSize_ = 44;
    bool open_ = false;
};

}  // namespace engine::ui
