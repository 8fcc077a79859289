/*
 * Runs the main menu from the stored settings. At start the switches, placement marks and panels
 * are brought in line with the store; after that a button's handler changes its setting and
 * updates the picture, mark or sound to match. Sound and music belong to children of the
 * application manager's object, looked up at each use, so without a manager the switches still
 * change the setting and the picture. The shared instance pointer is claimed in onCreate and
 * released in onDestroy.
 */
#include "menus/home_ui.hpp"

#include "core/coins.hpp"
#include "core/settings.hpp"
#include "core/store_page.hpp"
#include "core/universal_manager.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/objects/engine.hpp"
#include "engine/platform/device.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "services/ads_manager.hpp"

namespace menus {

namespace {

// An empty reference is skipped, so the scene may leave a panel unassigned.
void show(const engine::ObjectRef& object, bool on) {
    if (engine::GameObject* o = object.get()) o->setActive(on);
}

/// A child of the application manager's object by name, or nullptr.
engine::GameObject* managerChild(engine::Engine& engine, const char* name) {
    core::UniversalManager* manager = core::UniversalManager::state(engine).instance;
    return manager != nullptr ? manager->gameObject().findChild(name) : nullptr;
}

// Gives nullptr when the manager, its "Music" child or the audio source is absent, so callers need
// one test only.
engine::audio::AudioSource* musicSource(engine::Engine& engine) {
    engine::GameObject* music = managerChild(engine, "Music");
    return music != nullptr ? music->getComponent<engine::audio::AudioSource>() : nullptr;
}

// Switches the whole "Audios" object, where music is muted at its source instead.
void switchSoundEffects(engine::Engine& engine, bool on) {
    if (engine::GameObject* audios = managerChild(engine, "Audios")) audios->setActive(on);
}

// A list too short for the element leaves the picture as it is. The element must be zero or more,
// since only the upper end is tested before the cast.
void setImage(const engine::ComponentRef<engine::ui::Image>& image, const std::vector<std::string>& sprites,
              int element) {
    if (engine::ui::Image* i = image.get(); i != nullptr && element < static_cast<int>(sprites.size()))
        i->setSprite(sprites[static_cast<std::size_t>(element)]);
}

}  // namespace

HomeUi::ClassState& HomeUi::state(engine::Engine& engine) { return engine.classState<ClassState>(); }

void HomeUi::reflect(engine::Reflector& r) {
    r.field("playPanel", playPanel);
    r.field("settingsPanel", settingsPanel);
    r.field("creditsPanel", creditsPanel);
    r.field("policyPanel", policyPanel);
    r.field("giftPanel", giftPanel);
    r.field("reviewPanel", reviewPanel);
    r.field("musicSprite", musicSprite);
    r.field("audioSprite", audioSprite);
    r.field("musicButton", musicButton);
    r.field("audioButton", audioButton);
    r.field("p1S1", player1Mark1);
    r.field("p1S2", player1Mark2);
    r.field("p2S1", player2Mark1);
    r.field("p2S2", player2Mark2);
    r.field("socialMediaHolder", socialMediaHolder);
}

// The reference is built on the spot and is empty when no home screen is registered. Anything a
// reflector writes into it stays in the local copy and does not change the instance.
void HomeUi::reflectClassState(engine::Reflector& r) {
    const HomeUi* instance = state(engine()).instance;
    engine::ObjectRef shown = instance != nullptr ? instance->gameObject().ref() : engine::ObjectRef();
    r.field("Instance", shown);
}

void HomeUi::onCreate() {
    ClassState& s = state(engine());
    // The first screen created keeps the place; a second one leaves it alone.
    if (s.instance == nullptr) s.instance = this;
}

void HomeUi::onDestroy() {
    ClassState& s = state(engine());
    // Only the registered screen clears the pointer, so the end of another one does not drop it.
    if (s.instance == this) s.instance = nullptr;
}

void HomeUi::onStart() {
    applySoundSetting();
    applyMusicSetting();
    applyPlacementMarks();

    show(playPanel, false);
    show(settingsPanel, false);
    show(creditsPanel, false);
    show(socialMediaHolder, false);

    const core::Settings settings = core::Settings::of(engine());
    // A stored consent of 0 shows the panel; any other value leaves it as the scene has it.
    if (settings.get(core::keys::kConsentGiven) == 0) show(policyPanel, true);

    // The invitation comes back on every even match count until it is answered.
    const int matches = settings.get(core::keys::kGlobalPlayPressed);
    // The panel is laid out visible, so this line can only hide it. With no rating stored, counts
    // 0, 1 and 3 hide it, while 2 and 4 leave it showing.
    if (settings.get(core::keys::kReviewRating) != 0 || matches == 0 || matches % 2 != 0) show(reviewPanel, false);
}

void HomeUi::applySoundSetting() {
    core::Settings settings = core::Settings::of(engine());
    // A missing key is kept apart from a stored 0, which means that the player has switched sound
    // off.
    if (!settings.has(core::keys::kAudioSet)) {
        // First run: sound is on, and "Audios" stays as the scene has it.
        settings.set(core::keys::kAudioSet, 1);
        setImage(audioButton, audioSprite, 1);
        return;
    }
    const std::optional<int> valid = settings.valid(core::keys::kAudioSet);
    // Without a valid value the button and the sounds both stay as laid out, and the setting is
    // not overwritten.
    if (!valid) return;
    const int stored = *valid;
    settings.set(core::keys::kAudioSet, stored);
    setImage(audioButton, audioSprite, stored);
    switchSoundEffects(engine(), stored == 1);
}

void HomeUi::applyMusicSetting() {
    core::Settings settings = core::Settings::of(engine());
    if (!settings.has(core::keys::kMusicSet)) {
        // First run: music is on, and its mute stays as the scene has it.
        settings.set(core::keys::kMusicSet, 1);
        setImage(musicButton, musicSprite, 1);
        return;
    }
    const std::optional<int> valid = settings.valid(core::keys::kMusicSet);
    if (!valid) return;
    const int stored = *valid;
    setImage(musicButton, musicSprite, stored);
    // Set in both directions, so a source that was left muted is heard again when the setting is
    // 1.
    if (auto* music = musicSource(engine())) music->setMute(stored == 0);
}

void HomeUi::markPlacement(const engine::ComponentRef<engine::ui::Text>& first,
                           const engine::ComponentRef<engine::ui::Text>& second, std::optional<int> placement) {
    if (!placement) return;
    // The two tests are independent of each other: 0 shows the first mark, 1 the second, and any
    // other number would hide both.
    show(first.object(), *placement == 0);
    show(second.object(), *placement == 1);
}

// Each player's setting is judged by itself, so an invalid one leaves that player's marks as laid
// out without affecting the other's.
void HomeUi::applyPlacementMarks() {
    const core::Settings settings = core::Settings::of(engine());
    markPlacement(player1Mark1, player1Mark2, settings.valid(core::keys::kPlayer1Setup));
    markPlacement(player2Mark1, player2Mark2, settings.valid(core::keys::kPlayer2Setup));
}

void HomeUi::togglePanel(const engine::ObjectRef& panel) {
    core::UniversalManager::playClick(engine());
    // The test looks at the whole hierarchy but the switch sets the panel's own flag, so a panel
    // under an inactive parent counts as closed and is switched on.
    if (engine::GameObject* p = panel.get()) p->setActive(!p->activeInHierarchy());
}

void HomeUi::togglePlayPanel() { togglePanel(playPanel); }
void HomeUi::toggleSettingsPanel() { togglePanel(settingsPanel); }
void HomeUi::toggleCreditsPanel() { togglePanel(creditsPanel); }

void HomeUi::toggleSound() {
    core::UniversalManager::playClick(engine());
    core::Settings settings = core::Settings::of(engine());
    const std::optional<int> valid = settings.valid(core::keys::kAudioSet);
    if (!valid) return;
    const int stored = *valid;
    // Swaps 1 and 0, which works only because the stored value is one of the two. The store, the
    // picture and the sound all take this same value.
    const int now = 1 - stored;
    settings.set(core::keys::kAudioSet, now);
    setImage(audioButton, audioSprite, now);
    // Switching "Audios" off may cut the click just played short.
    switchSoundEffects(engine(), now == 1);
}

void HomeUi::toggleMusic() {
    core::UniversalManager::playClick(engine());
    core::Settings settings = core::Settings::of(engine());
    const std::optional<int> valid = settings.valid(core::keys::kMusicSet);
    if (!valid) return;
    const int stored = *valid;
    const int now = 1 - stored;
    // Stored before the source is looked up, so the choice is kept even when there is no music to
    // mute, and the next start applies it.
    settings.set(core::keys::kMusicSet, now);
    setImage(musicButton, musicSprite, now);
    if (auto* music = musicSource(engine())) music->setMute(now == 0);
}

void HomeUi::showSocialMedia(bool value) { show(socialMediaHolder, value); }

// Only records the choice, with no range check; nothing on this screen changes with it.
void HomeUi::setOpponent(int index) { core::Settings::of(engine()).set(core::keys::kBotHumanIndex, index); }

// The ads service comes alive only once the policy question is answered; before
// that these buttons do nothing (the policy panel covers them anyway).
void HomeUi::showLeaderboard() {
    if (auto* ads = services::AdsManager::state(engine()).instance) ads->showLeaderboard();
}
void HomeUi::showAchievements() {
    if (auto* ads = services::AdsManager::state(engine()).instance) ads->showAchievements();
}

void HomeUi::hidePolicyPanel() { show(policyPanel, false); }

void HomeUi::showGiftPanel(bool active) { show(giftPanel, active); }

void HomeUi::collectGift() {
    // The gift has no limit; the balance stops at the largest amount it can hold
    // rather than turning negative.
    int& silver = core::UniversalManager::state(engine()).silverCoinsCount;
    // The variable is a reference into the manager's shared state, so this raises the running
    // balance itself, and the next line stores the same figure. A balance of 250 becomes 350.
    silver = core::addCoins(silver, kGiftCoins);
    core::Settings::of(engine()).set(core::keys::kSilverCoins, silver);
}

// One index carries both player and placement: 3 is player 2 with placement 3 - 2 = 1. The same
// reduced number goes to the store and to the marks, so they agree. Any other index changes
// nothing.
void HomeUi::placeControls(int index) {
    core::Settings settings = core::Settings::of(engine());
    switch (index) {
        case 0:
        case 1:
            settings.set(core::keys::kPlayer1Setup, index);
            markPlacement(player1Mark1, player1Mark2, index);
            break;
        case 2:
        case 3:
            settings.set(core::keys::kPlayer2Setup, index - 2);
            markPlacement(player2Mark1, player2Mark2, index - 2);
            break;
        default: break;
    }
}

void HomeUi::answerRating(int index) {
    if (index < 0 || index > 2) return;
    // The result of opening the page is ignored, so the panel closes and the answer is stored even
    // if the page did not open.
    if (index == 1) (void)engine().installed<engine::platform::Device>().openUrl(std::string(core::kStorePageUrl));
    show(reviewPanel, false);
    // "Later" stores nothing, so the invitation can return at a start with an even match count.
    // The other two answers store 1, which onStart takes as answered for good.
    if (index != 2) core::Settings::of(engine()).set(core::keys::kReviewRating, 1);
}

}  // namespace menus
