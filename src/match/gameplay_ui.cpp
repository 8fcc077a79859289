/*
 * Runs the match HUD from the opening names to the results. Starting fills the cards, docks the
 * strips and subscribes to focus loss, pad events and presses. During play a score refresh reads
 * the controller's counts and starts card pulses, which the frame step then fades. Pause and
 * results share one panel: pausing toggles it together with the engine's time scale, while
 * announcing a winner sets a flag that keeps focus loss and the pads from toggling it again.
 */
#include "match/gameplay_ui.hpp"

#include "core/item_catalogue.hpp"
#include "core/pad_steering.hpp"
#include "core/settings.hpp"
#include "core/store_page.hpp"
#include "engine/base/log.hpp"
#include "engine/base/time.hpp"
#include "engine/i18n/translations.hpp"
#include "engine/objects/engine.hpp"
#include "engine/platform/device.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_system.hpp"
#include "match/bot_match_records.hpp"
#include "match/game_manager.hpp"

#include <algorithm>
#include <cmath>
#include <string>

namespace match {

namespace {

constexpr const char* kBotName = "Bot-QRN";

// The pause button's icon while the match runs, and while it is paused.
constexpr const char* kPauseIcon = "UI/pause";
constexpr const char* kPlayIcon = "UI/play";

// Strip geometry in canvas units: both strips sit this far inside the screen edge.
constexpr float kStripInset = 5.0f;
constexpr float kDisplayStripHeight = 237.5f;
constexpr float kControlStripHeight = 152.3162f;

// Placement values: 1 puts a player's display at the top and controls at the bottom.
constexpr int kDisplayTop = 1;

// A card pulses this long after its player scores, brightening this far toward white.
constexpr float kPulseSeconds = 0.45f;
constexpr float kPulseBrightening = 0.55f;

// Null covers both an empty reference and an object without an image, so callers need a single
// check.
engine::ui::Image* imageOf(const engine::ObjectRef& object) {
    engine::GameObject* o = object.get();
    return o != nullptr ? o->getComponent<engine::ui::Image>() : nullptr;
}

void show(const engine::ObjectRef& object, bool on) {
    if (engine::GameObject* o = object.get()) o->setActive(on);
}

// The placeholders are named, so a translation may put them in another order. With 3 bags and a
// goal of 10 the untranslated line reads "Score: 3/10".
std::string scoreLine(engine::Engine& engine, int bags, int threshold) {
    return engine::i18n::format(engine::i18n::tr(engine, "Score: {bags}/{goal}"),
                                {{"bags", std::to_string(bags)}, {"goal", std::to_string(threshold)}});
}

}  // namespace

// The keys are independent of the member names: manager, for one, is exposed as "gmAccess".
// Renaming a member therefore leaves its key alone, while changing a key breaks whatever refers to
// it.
void GameplayUi::reflect(engine::Reflector& r) {
    r.field("gmAccess", manager);
    r.field("p1Name", p1Name);
    r.field("p2Name", p2Name);
    r.field("p1NameDisplay", p1NameDisplay);
    r.field("p2NameDisplay", p2NameDisplay);
    r.field("winnerName", winnerName);
    r.field("scoreGap", scoreGap);
    r.field("p1Score", p1Score);
    r.field("p2Score", p2Score);
    r.field("winnerPanel", winnerPanel);
    r.field("reviewPanel", reviewPanel);
    r.field("pauseButton", pauseButton);
    r.field("cyanDark", cyanDark);
    r.field("orangeDark", orangeDark);
    r.field("p1Display", p1Display);
    r.field("p1Controller", p1Controller);
    r.field("p2Display", p2Display);
    r.field("p2Controller", p2Controller);
    r.field("p1CardName", p1CardName);
    r.field("p2CardName", p2CardName);
    r.field("p1Look", p1Look);
    r.field("p2Look", p2Look);
    r.field("winnerNameTurned", winnerNameTurned);
    r.field("scoreGapTurned", scoreGapTurned);
    r.field("resumeButton", resumeButton);
    r.field("pauseIcon", pauseIcon);
    r.field("outcome", outcome);
    r.field("controlsHint", controlsHint);
    r.field("gamePaused", gamePaused);
    r.field("easyModePerf", easyModePerf);
    r.field("mediumModePerf", mediumModePerf);
    r.field("hardModePerf", hardModePerf);
}

void GameplayUi::setText(const engine::ObjectRef& widget, const std::string& text) const {
    engine::GameObject* o = widget.get();
    if (o == nullptr) return;
    if (auto* t = o->getComponent<engine::ui::Text>()) t->setText(text);
}

void GameplayUi::onStart() {
    core::Settings settings = core::Settings::of(engine());
    const core::MatchSetup setup = matchSetupOf(engine(), manager.get());
    const bool known = setup.knownKind();
    if (known) {
        p1Name = setup.player1Name;
        p2Name = setup.botMatch() ? std::string(kBotName) : setup.player2Name;
    }
    // With no kind of match the names stay unset, and every name widget reads empty.
    for (const auto* widget : {&p1NameDisplay, &p1CardName}) setText(*widget, known ? p1Name : "");
    // Against the bot, p2Name already holds the bot's name here, so the same widgets serve both
    // kinds of match.
    for (const auto* widget : {&p2NameDisplay, &p2CardName}) setText(*widget, known ? p2Name : "");
    showLook(p1Look, setup.player1Look);
    showLook(p2Look, setup.player2Look);
    show(winnerPanel, false);
    showPaused(false);
    setText(outcome, "");
    // The resting colours are taken once, before a pulse can start, because onFrame blends from
    // them and returns to them. A card without an image is skipped here and in onFrame alike.
    for (int i = 0; i < 2; ++i)
        if (const auto* card = imageOf(i == 0 ? p1Display : p2Display)) cardColor_[i] = card->color();

    // Without a controller there is no goal to print, so the score lines stay as the scene has
    // them.
    if (const GameManager* gm = manager.get()) {
        setText(p1Score, scoreLine(engine(), 0, gm->collectThreshold));
        setText(p2Score, scoreLine(engine(), 0, gm->collectThreshold));
        engine().log().line("ScoreUpdate");
    }

    // Read at the start and kept, so that announceWinner can hand these three values to
    // recordBotMatch when the match ends.
    easyModePerf = settings.get(core::keys::kEasyModePerf);
    mediumModePerf = settings.get(core::keys::kMediumModePerf);
    hardModePerf = settings.get(core::keys::kHardModePerf);

    dockStrips(settings.valid(core::keys::kPlayer1Setup), p1Display, p1Controller);
    dockStrips(settings.valid(core::keys::kPlayer2Setup), p2Display, p2Controller);

    // The handlers below hold this object reference instead of a bare pointer, and look the HUD up
    // again on each call. An event that arrives after the object is gone then does nothing.
    engine::ObjectRef self = gameObject().ref();
    auto& device = engine().installed<engine::platform::Device>();
    auto pauseHere = [self] {
        if (engine::GameObject* o = self.get())
            if (auto* hud = o->getComponent<GameplayUi>()) hud->pauseOnFocusLost();
    };
    device.focusLost.subscribe(self, pauseHere);
    // A pad pulled out mid-match leaves its player without control: stop the clock.
    device.padDisconnected.subscribe(self, [pauseHere](int) { pauseHere(); });
    // Unlike the two handlers above, which can only pause, the pad's start button toggles, so it
    // also resumes. Once a winner is announced it is ignored, since a toggle would hide the
    // results panel.
    device.padStart.subscribe(self, [self](int) {
        if (engine::GameObject* o = self.get())
            if (auto* hud = o->getComponent<GameplayUi>();
                hud != nullptr && !hud->announced_ && hud->isActiveAndEnabled())
                hud->endPanelCommand(1);
    });
    core::steerPads(device, setup.botMatch());

    // The first match a player plays shows how the controls work, until a key or a tap.
    const bool hint = known && !settings.isSet(core::keys::kControlsHintSeen) && controlsHint;
    // Called with false as well, so a hint left active in the scene is hidden when it is not
    // wanted.
    show(controlsHint, hint);
    if (hint)
        if (auto* ui = system<engine::ui::UiSystem>())
            ui->pressed.subscribe(self, [self] {
                if (engine::GameObject* o = self.get())
                    if (auto* hud = o->getComponent<GameplayUi>()) hud->dismissHint();
            });
}

// The active check makes later presses harmless, as the subscription stays in place. It also means
// that a hint hidden by announceWinner is not marked as seen by a press on the results screen.
void GameplayUi::dismissHint() {
    engine::GameObject* hint = controlsHint.get();
    if (hint == nullptr || !hint->activeSelf()) return;
    hint->setActive(false);
    core::Settings::of(engine()).set(core::keys::kControlsHintSeen, 1);
}

// A second point during a pulse restarts it at full length instead of adding to it.
void GameplayUi::pulseCard(int player) { pulse_[player == 1 ? 0 : 1] = kPulseSeconds; }

void GameplayUi::onFrame(float dt) {
    for (int i = 0; i < 2; ++i) {
        if (pulse_[i] <= 0) continue;
        // Clamping makes the last step land on exactly 0, where the sine is 0 too, so the card
        // ends on its own colour.
        pulse_[i] = std::max(0.0f, pulse_[i] - dt);
        auto* card = imageOf(i == 0 ? p1Display : p2Display);
        if (card == nullptr) continue;
        // Up and back down once: a soft flash, not a blink.
        const float k = kPulseBrightening * std::sin(3.14159265f * pulse_[i] / kPulseSeconds);
        // Blends from the stored colour, not the one on screen, so brightening never builds up.
        // Halfway, with 0.225 s left, the sine is 1 and k is 0.55: a channel of 0.2 shows as 0.2 +
        // 0.8 * 0.55 = 0.64. Alpha is left alone.
        const engine::Color base = cardColor_[i];
        card->setColor({base.r + (1 - base.r) * k, base.g + (1 - base.g) * k, base.b + (1 - base.b) * k, base.a});
    }
}

void GameplayUi::showLook(const engine::ObjectRef& picture, const std::string& appearance) const {
    const core::Item* look = core::findAppearance(appearance);
    engine::GameObject* o = picture.get();
    auto* image = o != nullptr ? o->getComponent<engine::ui::Image>() : nullptr;
    // Both must be found before anything changes, so the card never gets a sprite with another
    // look's tint.
    if (look == nullptr || image == nullptr) return;
    image->setSprite(std::string(look->sprite));
    image->setColor(look->tint);
}

void GameplayUi::onDestroy() {
    if (auto* device = system<engine::platform::Device>()) core::steerPads(*device, false);
}

// The gamePaused check matters because command 1 is a toggle: losing focus while already paused
// would otherwise start the clock again.
void GameplayUi::pauseOnFocusLost() {
    // Nobody is watching the maze: stop the clock, and the players come back to the pause menu.
    if (!gamePaused && !announced_ && isActiveAndEnabled()) endPanelCommand(1);
}

void GameplayUi::dockStrips(std::optional<int> placement, const engine::ObjectRef& display,
                            const engine::ObjectRef& controller) const {
    if (!placement) return;
    auto dock = [](const engine::ObjectRef& strip, bool top, float height) {
        engine::GameObject* o = strip.get();
        auto* rect = o != nullptr ? o->getComponent<engine::ui::RectTransform>() : nullptr;
        if (rect == nullptr) return;
        if (top) rect->dockTop(kStripInset, height);
        else rect->dockBottom(kStripInset, height);
    };
    // The two strips go to opposite edges. A placement of 1 docks the display at the top, 237.5
    // units high, and the controls at the bottom; another stored value swaps the edges but keeps
    // each strip's height.
    const bool displayOnTop = *placement == kDisplayTop;
    dock(display, displayOnTop, kDisplayStripHeight);
    dock(controller, !displayOnTop, kControlStripHeight);
}

void GameplayUi::updateScores() {
    const GameManager* gm = manager.get();
    if (gm == nullptr) return;
    setText(p1Score, scoreLine(engine(), gm->bagsCollected1, gm->collectThreshold));
    setText(p2Score, scoreLine(engine(), gm->bagsCollected2, gm->collectThreshold));
    // Compared before the shown counts are updated below. A refresh with unchanged counts rewrites
    // the text but starts no pulse.
    if (gm->bagsCollected1 > shown1_) pulseCard(1);
    if (gm->bagsCollected2 > shown2_) pulseCard(2);
    shown1_ = gm->bagsCollected1;
    shown2_ = gm->bagsCollected2;
}

// Each line is written to both copies, so they cannot differ. Where there is no turned copy,
// setText skips the empty reference.
void GameplayUi::setPanelLines(const std::string& name, const std::string& gap) const {
    setText(winnerName, name);
    setText(winnerNameTurned, name);
    setText(scoreGap, gap);
    setText(scoreGapTurned, gap);
}

void GameplayUi::showPaused(bool paused) const {
    show(resumeButton, paused);
    if (engine::GameObject* o = pauseIcon.get())
        if (auto* icon = o->getComponent<engine::ui::Image>()) icon->setSprite(paused ? kPlayIcon : kPauseIcon);
}

void GameplayUi::announceWinner(int playerId) {
    // Set first, since the focus and pad handlers check it before they toggle the pause.
    announced_ = true;
    // The hint is about playing; it never covers the results. Not marked seen: a
    // player who touched nothing in the whole match has not read it yet.
    show(controlsHint, false);
    show(winnerPanel, true);
    show(pauseButton, false);
    show(resumeButton, false);
    // Another id still leaves the panel open with the pause controls hidden, but writes no name or
    // margin and records nothing.
    if (playerId != 1 && playerId != 2) return;

    GameManager* gm = manager.get();
    const int bags1 = gm != nullptr ? gm->bagsCollected1 : 0;
    const int bags2 = gm != nullptr ? gm->bagsCollected2 : 0;
    // The margin is counted from the winner's side: with 7 bags against 10 and player 2 winning,
    // it is 10 - 7 = 3.
    const int gap = playerId == 2 ? bags2 - bags1 : bags1 - bags2;
    // Raising the gap to at least 1 affects only the choice of singular or plural, and keeps a
    // negative gap from wrapping in the unsigned cast. The number printed is the gap itself.
    setPanelLines(playerId == 2 ? p2Name : p1Name,
                  engine::i18n::format(engine::i18n::trn(engine(), "Won by {n} point!", "Won by {n} points!",
                                                         static_cast<std::uint64_t>(std::max(gap, 1))),
                                       {{"n", std::to_string(gap)}}));
    for (const auto* line : {&winnerName, &winnerNameTurned})
        if (engine::GameObject* o = line->get())
            if (auto* t = o->getComponent<engine::ui::Text>()) t->setColor(playerId == 2 ? orangeDark : cyanDark);

    // In a match between two people the outcome line keeps the empty text it got in onStart, and
    // no record is made.
    if (const core::MatchSetup setup = matchSetupOf(engine(), gm); setup.botMatch()) {
        // Against the bot the card says first, plainly, how it went for the one player.
        setText(outcome,
                playerId == 1 ? engine::i18n::tr(engine(), "You win!") : engine::i18n::tr(engine(), "You lose"));
        recordBotMatch(engine(), setup, bags1, bags2, {easyModePerf, mediumModePerf, hardModePerf});
    }
}

void GameplayUi::endPanelCommand(int index) {
    auto& time = engine().time();
    switch (index) {
        case 0:
            // The button's scene switch follows and loads the match drawn here.
            prepareNextMatch(engine());
            break;
        case 1:
            // The flag, the time scale and the panel change together in both branches, and
            // showPaused then brings the button and icon in line with the flag.
            if (gamePaused) {
                setPanelLines("", "");
                gamePaused = false;
                time.timeScale = 1;
                show(winnerPanel, false);
            } else {
                setPanelLines(engine::i18n::tr(engine(), "Paused"), "");
                gamePaused = true;
                time.timeScale = 0;
                show(winnerPanel, true);
            }
            showPaused(gamePaused);
            break;
        // The scale belongs to the engine, not to this HUD, so it is reset explicitly. The paused
        // flag and the panel are left as they are.
        case 2: time.timeScale = 1; break;
        default: break;
    }
}

void GameplayUi::answerRating(int index) {
    if (index < 0 || index > 2) return;
    // Answer 2 closes the panel without storing anything, so the rating key stays as it was.
    if (index != 2) core::Settings::of(engine()).set(core::keys::kReviewRating, 1);
    show(reviewPanel, false);
    if (index == 1) (void)engine().installed<engine::platform::Device>().openUrl(std::string(core::kStorePageUrl));
}

void GameplayUi::setAnchors(engine::ui::RectTransform& rct, engine::Vec2 min, engine::Vec2 max, engine::Vec2 pivot) {
    rct.setAnchorMin(min);
    rct.setAnchorMax(max);
    rct.setPivot(pivot);
}

}  // namespace match
