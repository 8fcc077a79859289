/*
 * Keeps the chosen index, the options and the caption in step. click() only opens or closes the
 * list, opening it through the UI system; select() makes the choice and alone calls the handlers.
 * Reading the fields clamps the index but leaves the caption to onCreate().
 */
#include "engine/ui/dropdown.hpp"

#include "engine/objects/engine.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_system.hpp"

#include <algorithm>

namespace engine::ui {

void Dropdown::reflect(Reflector& r) {
    r.field("options", options_);
    r.field("value", value_);
    r.field("onValueChanged", onValueChanged_);
    r.field("label", label_);
    r.field("itemHeight", itemHeight_);
    r.field("fontSize", fontSize_);
    r.field("showArrow", showArrow_);
    reflectControl(r);
    if (r.reading()) {
        if (!(itemHeight_ > 0)) r.fail("itemHeight", "expected a height above 0");
        if (!(fontSize_ > 0) || fontSize_ > 1000) r.fail("fontSize", "expected a size above 0 and at most 1000");
        clampValue();
    }
}

void Dropdown::onCreate() { refreshCaption(); }

void Dropdown::onDisable() {
    Control::onDisable();
    open_ = false;
}

bool Dropdown::click() {
    if (!acceptsInput()) return false;
    if (open_) {
        open_ = false;
        return true;
    }
    if (auto* ui = system<UiSystem>()) ui->openList(this);
    return true;
}

void Dropdown::clampValue() {
    // With no options the upper bound would be -1, below the lower one, which std::clamp forbids.
    // The value then stays as given: setValue(7) keeps 7, and a later setOptions() with three
    // entries makes it 2.
    if (!options_.empty()) value_ = std::clamp(value_, 0, static_cast<int>(options_.size()) - 1);
}

void Dropdown::setValue(int value) {
    value_ = value;
    clampValue();
    refreshCaption();
}

bool Dropdown::select(int index) {
    if (!acceptsInput() || index < 0 || index >= static_cast<int>(options_.size())) return false;
    // Closed before the comparison, so choosing the current option again still closes the list.
    open_ = false;
    if (index == value_) return true;
    value_ = index;
    refreshCaption();
    // Iterates over a copy because a handler may change this dropdown. value_ is read afresh for
    // each call, so a handler that calls setValue() changes what later ones receive.
    const std::vector<Binding> bindings = onValueChanged_;
    for (Binding b : bindings) {
        if (b.arg.kind == Arg::Kind::Int) b.arg.i = value_;
        engine().invoke(b);
    }
    valueChanged.emit(value_);
    return true;
}

void Dropdown::setOptions(std::vector<std::string> options) {
    options_ = std::move(options);
    clampValue();
    refreshCaption();
}

void Dropdown::addOptions(const std::vector<std::string>& options) {
    options_.insert(options_.end(), options.begin(), options.end());
    clampValue();
    refreshCaption();
}

void Dropdown::clearOptions() {
    options_.clear();
    value_ = 0;
    refreshCaption();
}

Text* Dropdown::label() const {
    if (GameObject* o = label_.get()) return o->getComponent<Text>();
    for (GameObject* child : gameObject().children())
        if (Text* t = child->getComponentInChildren<Text>()) return t;
    return nullptr;
}

void Dropdown::refreshCaption() {
    Text* caption = label();
    if (caption == nullptr) return;
    if (value_ >= 0 && value_ < static_cast<int>(options_.size())) caption->setSourceText(options_[value_]);
    else if (options_.empty()) caption->setText("");
}

}  // namespace engine::ui
