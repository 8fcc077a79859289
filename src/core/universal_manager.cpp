/*
 * Keeps one manager object alive across scene loads and lets the rest of the game reach its coins,
 * map list and sounds through state shared per engine. The first copy created claims the instance;
 * at start it fills the state from the save, then subscribes to scene changes and the back action.
 * From then on the coin counts in memory lead, and the late frame copies changes to the save.
 * Scene changes may also start the review request, which runs as a routine.
 */
#include "core/universal_manager.hpp"

#include "core/item_catalogue.hpp"
#include "core/settings.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/base/log.hpp"
#include "engine/base/time.hpp"
#include "engine/objects/engine.hpp"
#include "engine/ui/ui_system.hpp"
#include "sdk/review/review_service.hpp"
#include "sdk/services_core.hpp"

#include <exception>
#include <string>

namespace core {

namespace {
constexpr const char* kAdsObject = "AdsManager";

// Sounds are found by object name under the manager's "Audios" child. Null comes back if there is
// no manager, or the child, the sound object or its audio source is missing, so callers must check
// before playing.
engine::audio::AudioSource* sharedSound(engine::Engine& engine, const char* name) {
    UniversalManager* manager = UniversalManager::state(engine).instance;
    if (manager == nullptr) return nullptr;
    engine::GameObject* audios = manager->gameObject().findChild("Audios");
    engine::GameObject* sound = audios != nullptr ? audios->findChild(name) : nullptr;
    return sound != nullptr ? sound->getComponent<engine::audio::AudioSource>() : nullptr;
}
}  // namespace

UniversalManager::ClassState& UniversalManager::state(engine::Engine& engine) {
    return engine.classState<ClassState>();
}

engine::audio::AudioSource* UniversalManager::clickSound(engine::Engine& engine) {
    return sharedSound(engine, "ButtonClick");
}
engine::audio::AudioSource* UniversalManager::collectSound(engine::Engine& engine) {
    return sharedSound(engine, "CollectItem");
}

engine::audio::AudioSource* UniversalManager::pickupCue(engine::Engine& engine, bool playersOwn) {
    return sharedSound(engine, playersOwn ? "GainSound" : "LossSound");
}

void UniversalManager::playClick(engine::Engine& engine) {
    if (auto* click = clickSound(engine)) click->play();
}

// The reflector is handed local copies, so anything it writes into them does not reach the shared
// state.
void UniversalManager::reflectClassState(engine::Reflector& r) {
    const ClassState& s = state(engine());
    engine::ObjectRef instance = s.instance != nullptr ? s.instance->gameObject().ref() : engine::ObjectRef();
    int silver = s.silverCoinsCount;
    int gold = s.goldCoinsCount;
    std::vector<int> maps = s.mapPurchased;
    r.field("Instance", instance);
    r.field("silverCoinsCount", silver);
    r.field("goldCoinsCount", gold);
    r.field("mapPurchased", maps);
}

// The first copy to get here becomes the instance. Later ones must return before keepAcrossLoads,
// or a duplicate would be kept along with the living manager.
void UniversalManager::onCreate() {
    ClassState& s = state(engine());
    if (s.instance != nullptr && s.instance != this) {
        // A reloaded scene brought its own copy along; the living manager stays.
        engine().destroy(&gameObject());
        return;
    }
    s.instance = this;
    engine().keepAcrossLoads(gameObject());
}

// A discarded duplicate passes through here too; without the comparison its destruction would
// clear the pointer to the living manager.
void UniversalManager::onDestroy() {
    ClassState& s = state(engine());
    if (s.instance == this) s.instance = nullptr;
}

void UniversalManager::onStart() {
    Settings settings = Settings::of(engine());
    ClassState& s = state(engine());

    // Both balances must be loaded before onLateFrame compares them with the save, or the zero
    // counts would overwrite the player's coins.
    s.silverCoinsCount = settings.get(keys::kSilverCoins);
    s.goldCoinsCount = settings.get(keys::kGoldCoins);

    // The two default colours and map 1 are always owned, and both players
    // always have an appearance.
    for (const TextSetting* look : {&keys::kPlayer1Skin, &keys::kPlayer2Skin}) settings.setOwned(look->defaultValue);
    // The names are stored even though get() has defaults, because Settings::appearance reads the
    // same keys without one.
    for (const TextSetting* look : {&keys::kPlayer1Skin, &keys::kPlayer2Skin})
        if (!settings.has(*look)) settings.set(*look, std::string(look->defaultValue));
    settings.setOwned(Settings::mapTitle(1));

    // Map 1 goes in twice: once here and once from its flag below, which makes it
    // the likeliest random map.
    s.mapPurchased.push_back(0);
    // Flags go by map number and the list by index. With maps 1 and 3 owned the list is 0, 0, 2,
    // so map 1 is drawn two times in three.
    for (int n = 1; n <= mapCount(); ++n)
        if (settings.owns(Settings::mapTitle(n))) s.mapPurchased.push_back(n - 1);

    // valid() is tested for holding a value, not for being 1: a stored 0 (declined) activates the
    // service as 1 does, while a stored 5 does not.
    if (settings.isSet(keys::kConsentGiven) && settings.valid(keys::kPolicyAccepted)) activateAdsService();

    engine().activeSceneChanged.subscribe(gameObject().ref(),
                                          [this](const engine::SceneInfo& current, const engine::SceneInfo& next) {
                                              onActiveSceneChanged(current, next);
                                          });
    if (auto* ui = system<engine::ui::UiSystem>())
        ui->backUnclaimed.subscribe(gameObject().ref(), [this] { backToHome(); });

    // The core's failure is not the player's concern, and nothing waits on it:
    // it is only logged.
    try {
        (void)engine().installed<sdk::ServicesCore>().initialize();
    } catch (const std::exception& e) {
        engine().log().warning(std::string("SERVICES: the services core failed to start: ") + e.what());
    } catch (...) {
        engine().log().warning("SERVICES: the services core failed to start (not a standard exception)");
    }
}

// The counts in memory win over the save: a coin balance changed only in the save is overwritten
// here at the end of the frame.
void UniversalManager::onLateFrame(float dt) {
    (void)dt;
    const ClassState& s = state(engine());
    if (s.instance != this) return;
    // Only a balance that differs from the save is written, so a run that changes
    // none leaves the save as it was (the shop also writes both while it is shown).
    Settings settings = Settings::of(engine());
    if (settings.get(keys::kSilverCoins) != s.silverCoinsCount) settings.set(keys::kSilverCoins, s.silverCoinsCount);
    if (settings.get(keys::kGoldCoins) != s.goldCoinsCount) settings.set(keys::kGoldCoins, s.goldCoinsCount);
}

// Does nothing on the home screen or while a load is pending, so repeated back presses neither
// request a second load nor replay the click.
void UniversalManager::backToHome() {
    if (engine().activeScene().buildIndex == kHomeScene || engine().sceneLoadPending()) return;
    // A screen left while its clock was stopped would take the stop along.
    engine().time().timeScale = 1;
    playClick(engine());
    engine().loadScene(kHomeScene);
}

// The service sits in a direct child found by name. Without a match nothing is activated and
// nothing is logged.
void UniversalManager::activateAdsService() {
    for (engine::GameObject* child : gameObject().children())
        if (child->name() == kAdsObject) child->setActive(true);
}

// The question counts as answered before the index is checked. An index of 7 therefore sets the
// consent flag but leaves the stored choice and the ads object untouched.
void UniversalManager::answerPolicy(int index) {
    Settings settings = Settings::of(engine());
    settings.set(keys::kConsentGiven, 1);
    if (!keys::kPolicyAccepted.inRange(index)) return;
    settings.set(keys::kPolicyAccepted, index);
    activateAdsService();
}

// Spaces the requests out as the counter grows: due at 3, 8, 12, 20, 25, 30, then 36, 42 and so
// on. Zero is excluded explicitly because 0 % 3 is 0 and a new player would be asked at once.
bool UniversalManager::reviewDue(int n) {
    if (n <= 5) return n != 0 && n % 3 == 0;
    if (n <= 15) return n % 4 == 0;
    if (n <= 30) return n % 5 == 0;
    return n % 6 == 0;
}

bool UniversalManager::cadenceAppliesTo(const engine::SceneInfo& next) {
    // Never ask while a match is about to start: the dialog would cover it.
    return next.name != kDuelScene && next.name != kBotScene;
}

// Checks the scene being entered, not the one left. The counter is only read here, so a due value
// stays due on later scene changes until something raises it.
void UniversalManager::onActiveSceneChanged(const engine::SceneInfo& current, const engine::SceneInfo& next) {
    (void)current;
    if (!cadenceAppliesTo(next)) return;
    if (reviewDue(Settings::of(engine()).get(keys::kGlobalPlayPressed))) startRoutine(requireRate());
}

// Waits for the review information, then for the launch. The client is a local of the routine, so
// it stays alive across both waits. An error at either step ends the routine with the counter
// unchanged, so a later scene change can try again.
engine::Routine UniversalManager::requireRate() {
    std::unique_ptr<sdk::review::ReviewClient> client = engine().installed<sdk::review::ReviewService>().createClient();
    const sdk::review::ReviewFlow flow = co_await client->requestReviewFlow();
    if (flow.error != sdk::review::ReviewError::None || !flow.info) co_return;
    const sdk::review::ReviewError launched = co_await client->launchReviewFlow(*flow.info);
    if (launched != sdk::review::ReviewError::None) co_return;
    Settings settings = Settings::of(engine());
    // Moves the counter off the due value after a successful launch: 3 becomes 4, which is not
    // due, so the next scene change does not ask again.
    settings.set(keys::kGlobalPlayPressed, settings.get(keys::kGlobalPlayPressed) + 1);
}

}  // namespace core
