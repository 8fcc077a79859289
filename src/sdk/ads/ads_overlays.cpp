/*
 * Builds the object trees of a video screen and an offerwall, refreshes them, and passes their
 * button presses to SimulatedAds. The build functions give the child objects names, and the show
 * functions find them again by those names, so the two sides must change together. Buttons are
 * bound by component and operation name, which must match the strings in registerAdsComponents.
 * The overlay components use no state of their own: each press looks up SimulatedAds and leaves
 * the outcome to it.
 */
#include "sdk/ads/ads_overlays.hpp"

#include "engine/i18n/translations.hpp"
#include "engine/objects/engine.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "sdk/overlay_kit.hpp"

#include <algorithm>
#include <cmath>
#include <string>

namespace sdk::ads {

namespace {

using engine::Color;
using engine::GameObject;
using engine::i18n::N_;
using overlay::label;
using overlay::place;
namespace ui = engine::ui;

constexpr Color kScreen{0.07f, 0.09f, 0.16f, 1};
constexpr Color kFilm{0.16f, 0.36f, 0.62f, 1};
constexpr Color kGold{1, 0.76f, 0.03f, 1};
constexpr Color kDone{0.30f, 0.69f, 0.31f, 1};

// A missing object, or one without a Text, is skipped, so callers can pass a lookup's result
// straight in.
void setText(GameObject* o, const std::string& text) {
    if (o == nullptr) return;
    if (auto* t = o->getComponent<ui::Text>()) t->setText(text);
}

// Goes down one level of children per name, so {"Film", "Progress", "Played"} ends at the bar
// inside the film. Once a name is not found, the result stays null through the remaining names.
GameObject* at(GameObject& root, std::initializer_list<const char*> names) {
    GameObject* o = &root;
    for (const char* n : names) {
        o = o != nullptr ? o->findChild(n) : nullptr;
    }
    return o;
}

}  // namespace

// Does not remove the overlay itself; it asks SimulatedAds to close the video, and does nothing
// when there is none.
void AdsVideoOverlay::close() {
    if (SimulatedAds* ads = SimulatedAds::find(engine())) ads->closeVideo();
}

// `index` is the offer's position in the list the overlay was built from, fixed in each row's
// button binding.
void OfferwallOverlay::complete(int index) {
    if (SimulatedAds* ads = SimulatedAds::find(engine())) ads->completeOffer(index);
}

void OfferwallOverlay::close() {
    if (SimulatedAds* ads = SimulatedAds::find(engine())) ads->closeOfferwall();
}

GameObject& buildVideoOverlay(engine::Engine& e) {
    GameObject& root = overlay::modalRoot(e, "AdsVideo", kScreen);
    // The Close binding below targets the root by this component's registered name, so the
    // component has to sit on the root.
    root.addComponent<AdsVideoOverlay>();

    // The "video": a picture area with a title and a play mark.
    GameObject& film = e.createObject("Film", &root);
    place(film, {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 80}, {0, 700});
    film.addComponent<ui::Image>().setColor(kFilm);
    GameObject& play = e.createObject("Play", &film);
    place(play, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 60}, {300, 300});
    label(play, "\u25B6", 240, overlay::kPaper);
    GameObject& title = e.createObject("Title", &film);
    place(title, {0, 0}, {1, 0}, {0.5f, 0}, {0, 60}, {-80, 90});
    label(title, N_("Sponsored video"), 56, overlay::kPaper);

    // How far the video has played, along its bottom edge.
    GameObject& progress = e.createObject("Progress", &film);
    place(progress, {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 14});
    progress.addComponent<ui::Image>().setColor({1, 1, 1, 0.25f});
    GameObject& played = e.createObject("Played", &progress);
    overlay::fill(played);
    auto& bar = played.addComponent<ui::Image>();
    bar.setColor(kGold);
    bar.setFillMethod(ui::FillMethod::Horizontal);
    // The bar starts empty and grows through its fill amount, which showVideoCountdown sets; its
    // rectangle keeps its size.
    bar.setFillAmount(0);

    GameObject& countdown = e.createObject("Countdown", &root);
    place(countdown, {0, 0.5f}, {1, 0.5f}, {0.5f, 1}, {0, -320}, {-80, 90});
    // Left empty here: the wording depends on the time left, and showVideoCountdown writes it.
    label(countdown, "", 52, kGold);

    // The close button sits in the top-right corner, where players look for it.
    GameObject& close = e.createObject("Close", &root);
    place(close, {1, 1}, {1, 1}, {1, 1}, {-40, -40}, {140, 140});
    close.addComponent<ui::Image>().setColor({1, 1, 1, 0.18f});
    close.addComponent<ui::Button>().addBinding(overlay::call(root, "AdsVideoOverlay", "Close"));
    overlay::closesOnBack(close);
    GameObject& cross = e.createObject("Label", &close);
    overlay::fill(cross);
    label(cross, "\u2715", 72, overlay::kPaper);
    return root;
}

// The bar shows the share already played: with a quarter of kVideoSeconds left it is filled to
// 0.75. The clamp keeps it between empty and full when the time left is negative or longer than
// the video.
void showVideoCountdown(GameObject& overlayRoot, float secondsLeft) {
    if (GameObject* played = at(overlayRoot, {"Film", "Progress", "Played"}))
        if (auto* bar = played->getComponent<ui::Image>())
            bar->setFillAmount(1.0f - std::clamp(secondsLeft / SimulatedAds::kVideoSeconds, 0.0f, 1.0f));
    // Rounding up keeps the count honest near the end: 0.2 seconds left still reads 1, and the
    // reward text appears only when no time is left.
    const int whole = static_cast<int>(std::ceil(secondsLeft));
    engine::Engine& e = overlayRoot.engine();
    setText(overlayRoot.findChild("Countdown"),
            whole > 0 ? engine::i18n::format(engine::i18n::tr(e, "Reward in {n} s"), {{"n", std::to_string(whole)}})
                      : engine::i18n::tr(e, "Reward earned! Close to collect"));
}

// Creates one row per offer. The row's name and its button's argument both come from the position
// in `offers`, so showOffers must be given the offers in the same order. A row is not marked done
// here, even if its offer is; showOffers does that.
GameObject& buildOfferwallOverlay(engine::Engine& e, const std::vector<SimulatedAds::Offer>& offers) {
    GameObject& root = overlay::modalRoot(e, "AdsOfferwall", {0, 0, 0, 0.6f});
    root.addComponent<OfferwallOverlay>();

    GameObject& panel = overlay::panel(e, root, {960, 1240});
    overlay::line(e, panel, "Title", N_("Earn gold coins"), 40, 90, 60);
    overlay::line(e, panel, "Total", "", 140, 60, 36);

    GameObject& list = e.createObject("Offers", &panel);
    place(list, {0, 1}, {1, 1}, {0.5f, 1}, {0, -230}, {-60, 780});
    for (std::size_t i = 0; i < offers.size(); ++i) {
        GameObject& row = e.createObject("Offer" + std::to_string(i), &list);
        // Rows step down by 260 units, so the third sits at -520. The list's height of 780 equals
        // three such steps.
        place(row, {0, 1}, {1, 1}, {0.5f, 1}, {0, -static_cast<float>(i) * 260.0f}, {0, 230});
        row.addComponent<ui::Image>().setColor(overlay::kQuiet);
        GameObject& what = e.createObject("Title", &row);
        place(what, {0, 1}, {1, 1}, {0.5f, 1}, {0, -24}, {-60, 70});
        label(what, offers[i].title, 40, overlay::kInk);
        GameObject& pays = e.createObject("Credits", &row);
        place(pays, {0, 0}, {0.5f, 0}, {0.5f, 0}, {0, 40}, {-40, 80});
        // The count that picks the plural form is unsigned, so a negative value is raised to 0
        // first instead of wrapping to a huge number. The English forms are equal, but a
        // translation may need different ones.
        const auto credits = static_cast<std::uint64_t>(std::max(0, offers[i].credits));
        label(pays,
              engine::i18n::format(engine::i18n::trn(e, "{n} gold", "{n} gold", credits),
                                   {{"n", std::to_string(offers[i].credits)}}),
              44, {0.72f, 0.52f, 0, 1});
        GameObject& complete = e.createObject("Complete", &row);
        place(complete, {1, 0}, {1, 0}, {1, 0}, {-30, 30}, {360, 110});
        complete.addComponent<ui::Image>().setColor(overlay::kAccent);
        complete.addComponent<ui::Button>().addBinding(
            overlay::call(root, "OfferwallOverlay", "Complete", static_cast<int>(i)));
        GameObject& caption = e.createObject("Label", &complete);
        overlay::fill(caption);
        label(caption, N_("Complete"), 40, overlay::kPaper);
    }

    overlay::closesOnBack(overlay::button(e, panel, "Close", N_("Close"), {0, 50}, {400, 120}, overlay::kQuiet,
                                          overlay::kInk, overlay::call(root, "OfferwallOverlay", "Close")));
    return root;
}

// Writes the total and turns finished offers' buttons into their done state. It does not turn one
// back, so a row marked done stays so for the life of this overlay.
void showOffers(GameObject& overlayRoot, const std::vector<SimulatedAds::Offer>& offers, int totalCredits) {
    engine::Engine& e = overlayRoot.engine();
    setText(at(overlayRoot, {"Panel", "Total"}), engine::i18n::format(engine::i18n::tr(e, "Credits earned so far: {n}"),
                                                                      {{"n", std::to_string(totalCredits)}}));
    for (std::size_t i = 0; i < offers.size(); ++i) {
        // The pointer from c_str() belongs to a temporary string that lives until the end of this
        // full expression, by which time at() has returned. Storing the list in a variable first
        // would leave the pointer dangling.
        GameObject* complete = at(overlayRoot, {"Panel", "Offers", ("Offer" + std::to_string(i)).c_str(), "Complete"});
        if (complete == nullptr || !offers[i].done) continue;
        // A finished offer's button stops taking presses, so it cannot send the same index to
        // SimulatedAds again.
        if (auto* b = complete->getComponent<ui::Button>()) b->setInteractable(false);
        if (auto* image = complete->getComponent<ui::Image>()) image->setColor(kDone);
        setText(complete->findChild("Label"), engine::i18n::tr(e, "Done \u2713"));
    }
}

// Needs to run before the overlays' buttons are used, since overlay::call refers to these
// components and operations by string.
void registerAdsComponents(engine::Registry& registry) {
    registry.add<AdsVideoOverlay>("AdsVideoOverlay").op("Close", &AdsVideoOverlay::close);
    registry.add<OfferwallOverlay>("OfferwallOverlay")
        .op("Complete", &OfferwallOverlay::complete)
        .op("Close", &OfferwallOverlay::close);
}

}  // namespace sdk::ads
