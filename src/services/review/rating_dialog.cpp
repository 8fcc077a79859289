/*
 * Builds the star-rating dialog in code and completes the caller's future when it goes away. The
 * buttons reach Rate, NotNow and Submit through bindings by name, so they depend on the names
 * given in registerReviewComponents. Rate stores the choice and refresh repaints from it, finding
 * the parts by their object names. NotNow and Submit both end in close, which reports no error and
 * does not pass on the star count.
 */
#include "services/review/rating_dialog.hpp"

#include "engine/objects/object.hpp"
#include "engine/objects/registry.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"

#include <optional>
#include <string>

namespace services::review {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
namespace ui = engine::ui;

constexpr int kStars = 5;
constexpr int kAboveEverything = 10000;
constexpr Color kStarOff{0.78f, 0.78f, 0.78f, 1};
constexpr Color kStarOn{1, 0.76f, 0.03f, 1};
constexpr Color kInk{0.13f, 0.13f, 0.13f, 1};
constexpr Color kAccent{0.10f, 0.45f, 0.91f, 1};

ui::RectTransform& place(GameObject& o, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 position, Vec2 size) {
    auto& rect = o.addComponent<ui::RectTransform>();
    rect.setAnchors(anchorMin, anchorMax);
    rect.setPivot(pivot);
    rect.setAnchoredPosition(position);
    rect.setSizeDelta(size);
    return rect;
}

ui::Text& label(GameObject& o, std::string text, float size, Color color) {
    auto& t = o.addComponent<ui::Text>();
    t.setText(std::move(text));
    t.setFontSize(size);
    t.setColor(color);
    return t;
}

// Binds a button to an operation on the dialog's root object. Without arg the binding keeps its
// default argument; the stars pass their number.
engine::Binding call(GameObject& dialog, const char* op, std::optional<int> arg = std::nullopt) {
    engine::Binding b;
    b.target = dialog.ref();
    b.component = "RatingDialog";
    b.op = op;
    if (arg) {
        b.arg.kind = engine::Arg::Kind::Int;
        b.arg.i = *arg;
    }
    return b;
}

GameObject& button(engine::Engine& e, GameObject& parent, GameObject& dialog, const char* name, const char* text,
                   Vec2 position, Color fill, Color ink, const char* op) {
    GameObject& o = e.createObject(name, &parent);
    place(o, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, position, {340, 110});
    o.addComponent<ui::Image>().setColor(fill);
    o.addComponent<ui::Button>().addBinding(call(dialog, op));
    GameObject& caption = e.createObject("Label", &o);
    label(caption, text, 44, ink);
    return o;
}

}  // namespace

RatingDialog& showRatingDialog(engine::Engine& e, engine::Future<ReviewError> done) {
    GameObject& root = e.createObject("RatingDialog");
    // A scene change must not take the dialog away while its caller still waits for the future.
    e.keepAcrossLoads(root);
    root.addComponent<ui::Canvas>().setSortingOrder(kAboveEverything);
    auto& dialog = root.addComponent<RatingDialog>();
    dialog.done_ = std::move(done);

    // A shade over the whole screen keeps taps off the game behind.
    GameObject& shade = e.createObject("Shade", &root);
    place(shade, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    shade.addComponent<ui::Image>().setColor({0, 0, 0, 0.55f});

    GameObject& panel = e.createObject("Panel", &root);
    place(panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {900, 640});
    panel.addComponent<ui::Image>().setColor({1, 1, 1, 1});

    GameObject& title = e.createObject("Title", &panel);
    // The anchors span the panel's width, so the width here is relative: 900 - 80 = 820, leaving
    // 40 free on each side.
    place(title, {0, 1}, {1, 1}, {0.5f, 1}, {0, -50}, {-80, 90});
    label(title, "Enjoying Maze Bags?", 56, kInk);
    GameObject& subtitle = e.createObject("Subtitle", &panel);
    place(subtitle, {0, 1}, {1, 1}, {0.5f, 1}, {0, -150}, {-80, 70});
    label(subtitle, "Tap a star to rate it in the store.", 36, kInk);

    GameObject& stars = e.createObject("Stars", &panel);
    place(stars, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 10}, {800, 150});
    for (int i = 1; i <= kStars; ++i) {
        GameObject& star = e.createObject("Star" + std::to_string(i), &stars);
        // Star 3 sits in the middle: i = 1 gives -300 and i = 5 gives 300. Stars 130 wide at steps
        // of 150 leave gaps of 20. The 3 belongs to a row of five and must change with kStars.
        place(star, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {static_cast<float>(i - 3) * 150.0f, 0}, {130, 130});
        star.addComponent<ui::Button>().addBinding(call(root, "Rate", i));
        label(star, "\u2605", 120, kStarOff);
    }

    // Each button is 340 wide, so centres at -200 and 200 leave 60 between the two.
    button(e, panel, root, "NotNow", "Not now", {-200, 60}, {0.92f, 0.92f, 0.92f, 1}, kInk, "NotNow");
    button(e, panel, root, "Submit", "Submit", {200, 60}, kAccent, {1, 1, 1, 1}, "Submit");
    // Comes last because refresh looks up the finished parts; with no star chosen yet it disables
    // Submit.
    dialog.refresh();
    return dialog;
}

void RatingDialog::Rate(int stars) {
    // A number outside 1 to 5 leaves the earlier choice as it was.
    if (stars < 1 || stars > kStars) return;
    stars_ = stars;
    refresh();
}

void RatingDialog::NotNow() { close(); }

void RatingDialog::Submit() {
    // The operation can also be called by name, so it checks for a choice itself besides the
    // disabled button.
    if (stars_ > 0) close();
}

void RatingDialog::refresh() {
    GameObject* panel = gameObject().findChild("Panel");
    if (panel == nullptr) return;
    if (GameObject* stars = panel->findChild("Stars")) {
        for (int i = 1; i <= kStars; ++i) {
            // The names must match those given in showRatingDialog. A rating of 3 lights stars 1
            // to 3 and greys 4 and 5.
            GameObject* star = stars->findChild("Star" + std::to_string(i));
            if (auto* text = star != nullptr ? star->getComponent<ui::Text>() : nullptr)
                text->setColor(i <= stars_ ? kStarOn : kStarOff);
        }
    }
    if (GameObject* submit = panel->findChild("Submit"))
        if (auto* b = submit->getComponent<ui::Button>()) b->setInteractable(stars_ > 0);
}

void RatingDialog::close() {
    // Destroying the object leads to onDestroy, which completes the same future again, so this
    // relies on a second completion being accepted.
    done_.complete(ReviewError::None);
    engine().destroy(&gameObject());
}

void RatingDialog::onDestroy() {
    // Closed by anything else (the game quitting): the launch still ends.
    done_.complete(ReviewError::None);
}

void registerReviewComponents(engine::Registry& registry) {
    registry.add<RatingDialog>("RatingDialog")
        .op("Rate", &RatingDialog::Rate)
        .op("NotNow", &RatingDialog::NotNow)
        .op("Submit", &RatingDialog::Submit);
}

}  // namespace services::review
