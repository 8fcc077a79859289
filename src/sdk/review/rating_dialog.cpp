/*
 * Builds the rating dialog and runs it until it closes. showRatingDialog creates the objects and
 * hands the launch's future to the behaviour; the buttons then come back through rate, notNow and
 * submit by their registered names. The chosen number of stars is what the dialog's look depends
 * on, and refresh carries it over to the stars and the Submit button. Closing completes the
 * future, which ends the launch.
 */
#include "sdk/review/rating_dialog.hpp"

#include "engine/i18n/translations.hpp"
#include "engine/objects/engine.hpp"
#include "engine/objects/object.hpp"
#include "engine/objects/registry.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "sdk/overlay_kit.hpp"

#include <string>

namespace sdk::review {

namespace {

using engine::Color;
using engine::GameObject;
using overlay::label;
using overlay::place;
namespace ui = engine::ui;

// The row in showRatingDialog is centred on star 3, so another count needs another offset there
// too.
constexpr int kStars = 5;
constexpr Color kStarOff{0.78f, 0.78f, 0.78f, 1};
constexpr Color kStarOn{1, 0.76f, 0.03f, 1};

}  // namespace

RatingDialog& showRatingDialog(engine::Engine& e, engine::Future<ReviewError> done) {
    GameObject& root = overlay::modalRoot(e, "RatingDialog", {0, 0, 0, 0.55f});
    auto& dialog = root.addComponent<RatingDialog>();
    dialog.done_ = std::move(done);

    GameObject& panel = overlay::panel(e, root, {900, 640});
    overlay::line(e, panel, "Title", engine::i18n::N_("Enjoying Maze Bags?"), 50, 90, 56);
    overlay::line(e, panel, "Subtitle", engine::i18n::N_("Tap a star to rate it in the store."), 150, 70, 36);

    GameObject& stars = e.createObject("Stars", &panel);
    place(stars, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 10}, {800, 150});
    // Counts from 1 because i is also the number in the object's name, which refresh looks up, and
    // the argument that rate receives.
    for (int i = 1; i <= kStars; ++i) {
        GameObject& star = e.createObject("Star" + std::to_string(i), &stars);
        // Stars stand 150 apart around the middle one: star 1 at -300, star 3 at 0, star 5 at 300.
        // At 130 wide they leave gaps of 20 and span 730 of the row's 800.
        place(star, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {static_cast<float>(i - 3) * 150.0f, 0}, {130, 130});
        star.addComponent<ui::Button>().addBinding(overlay::call(root, "RatingDialog", "Rate", i));
        label(star, "\u2605", 120, kStarOff);
    }

    overlay::closesOnBack(overlay::button(e, panel, "NotNow", engine::i18n::N_("Not now"), {-200, 60}, {340, 110},
                                          overlay::kQuiet, overlay::kInk,
                                          overlay::call(root, "RatingDialog", "NotNow")));
    overlay::button(e, panel, "Submit", engine::i18n::N_("Submit"), {200, 60}, {340, 110}, overlay::kAccent,
                    overlay::kPaper, overlay::call(root, "RatingDialog", "Submit"));
    // With no star chosen yet this disables Submit from the start.
    dialog.refresh();
    return dialog;
}

// A later tap replaces the earlier choice, so 4 followed by 2 leaves two stars lit.
void RatingDialog::rate(int stars) {
    if (stars < 1 || stars > kStars) return;
    stars_ = stars;
    refresh();
}

void RatingDialog::notNow() { close(); }

// Checked here as well as through the disabled button, since the operation can also be called
// directly.
void RatingDialog::submit() {
    if (stars_ > 0) close();
}

// Finds the parts by the names showRatingDialog gave them, so renaming one there must be repeated
// here; a part that is not found is skipped without an error.
void RatingDialog::refresh() {
    GameObject* panel = gameObject().findChild("Panel");
    if (panel == nullptr) return;
    if (GameObject* stars = panel->findChild("Stars")) {
        for (int i = 1; i <= kStars; ++i) {
            GameObject* star = stars->findChild("Star" + std::to_string(i));
            if (auto* text = star != nullptr ? star->getComponent<ui::Text>() : nullptr)
                text->setColor(i <= stars_ ? kStarOn : kStarOff);
        }
    }
    if (GameObject* submit = panel->findChild("Submit"))
        if (auto* b = submit->getComponent<ui::Button>()) b->setInteractable(stars_ > 0);
}

// The future completes before the object goes. onDestroy then calls complete once more, so this
// relies on a repeated complete having no effect.
void RatingDialog::close() {
    done_.complete(ReviewError::None);
    engine().destroy(&gameObject());
}

void RatingDialog::onDestroy() {
    // Closed by anything else (the game quitting): the launch still ends.
    done_.complete(ReviewError::None);
}

void registerReviewComponents(engine::Registry& registry) {
    registry.add<RatingDialog>("RatingDialog")
        .op("Rate", &RatingDialog::rate)
        .op("NotNow", &RatingDialog::notNow)
        .op("Submit", &RatingDialog::submit);
}

}  // namespace sdk::review
