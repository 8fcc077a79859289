/*
 * Plays a sign-in service whose account lives in the local preferences. Sign-in requests end in
 * finishSignIn, which updates signedIn_, remembers the device and queues the answers that
 * callbacks() later delivers. The account is read on first need, so entry points such as
 * reportScore call loadAccount before touching it, and saveAccount writes it back when something
 * new is earned. Reports and displays take effect only while signed in. Before activation,
 * SocialPlatform::of hands out NobodySignedIn, which has its own queue.
 */
#include "sdk/games/simulated_game_services.hpp"

#include "engine/base/log.hpp"
#include "engine/i18n/translations.hpp"
#include "engine/objects/engine.hpp"
#include "engine/platform/device.hpp"
#include "engine/prefs/prefs.hpp"
#include "sdk/games/games_overlays.hpp"

#include <algorithm>
#include <charconv>

namespace sdk::games {

namespace {

// Changing this name or the key prefixes below would leave records already stored unread.
constexpr const char* kAccountSection = "games";

std::string scoreText(std::int64_t score) { return std::to_string(score); }

}  // namespace

SocialPlatform& SocialPlatform::of(engine::Engine& engine) {
    GameServicesSdk& games = engine.installed<GameServicesSdk>();
    // The answer changes on activation, so a reference obtained earlier may still lead to
    // NobodySignedIn. Ask again rather than keep it.
    if (games.activated()) return games;
    return engine.installed<NobodySignedIn>();
}

void NobodySignedIn::callbacks() {
    std::deque<std::function<void()>> now;
    // Swapping first leaves whatever a callback posts for the next call and keeps the walked deque
    // unchanged.
    now.swap(queue_);
    for (auto& c : now) c();
}

void NobodySignedIn::post(std::function<void()> c) {
    // Calling an empty std::function throws, so empty ones are not queued.
    if (c) queue_.push_back(std::move(c));
}

SimulatedGameServices* SimulatedGameServices::find(engine::Engine& engine) {
    return dynamic_cast<SimulatedGameServices*>(engine.system<GameServicesSdk>());
}

SimulatedGameServices::SimulatedGameServices(engine::Engine& engine) : engine_(engine) {}

void SimulatedGameServices::loadAccount() const {
    // Runs once, so a later call cannot overwrite progress made in memory with older records. It
    // is const so that dump can load too.
    if (loaded_) return;
    loaded_ = true;
    // Records of section "games": "signedInBefore" 1, "unlocked:<id>" 1, "best:<id>" a score.
    for (const auto& [key, value] : engine_.prefs().records(kAccountSection)) {
        if (key == "signedInBefore") {
            account_.signedInBefore = value == "1";
        } else if (key.rfind("unlocked:", 0) == 0 && value == "1") {
            // 9 is the length of "unlocked:", as 5 is that of "best:" below. The rfind at position
            // 0 is a test for the prefix.
            account_.unlocked.insert(key.substr(9));
        } else if (key.rfind("best:", 0) == 0) {
            std::int64_t score = 0;
            const auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), score);
            // The whole value must be a number that fits. "12x" leaves a rest and an oversized
            // number gives an error; both records are skipped rather than stored in part.
            if (ec == std::errc() && ptr == value.data() + value.size()) account_.best[key.substr(5)] = score;
        }
    }
}

void SimulatedGameServices::saveAccount() {
    engine::PrefStore& store = engine_.prefs();
    // Records are set and none is removed, which suits an account whose unlocks only accumulate
    // and whose best scores only rise.
    store.setRecord(kAccountSection, "signedInBefore", account_.signedInBefore ? "1" : "0");
    for (const std::string& id : account_.unlocked) store.setRecord(kAccountSection, "unlocked:" + id, "1");
    for (const auto& [id, score] : account_.best) store.setRecord(kAccountSection, "best:" + id, std::to_string(score));
}

void SimulatedGameServices::startSignedIn() {
    // Loading comes first, because a later load could replace the flag set here with the stored
    // one. No callback or log line results from this path.
    loadAccount();
    account_.signedInBefore = true;
    signedIn_ = true;
    saveAccount();
}

void SimulatedGameServices::finishSignIn(SignInStatus status, const std::function<void(SignInStatus)>& done,
                                         const char* why) {
    if (status == SignInStatus::Success) {
        signedIn_ = true;
        if (!account_.signedInBefore) {
            account_.signedInBefore = true;
            saveAccount();
        }
    }
    engine_.log().line(std::string("GAMES: sign-in ") +
                       (status == SignInStatus::Success    ? "succeeded"
                        : status == SignInStatus::Canceled ? "cancelled"
                                                           : "failed") +
                       (why != nullptr ? std::string(" (") + why + ")" : std::string()));
    // The callback and status are copied into the queue, since the caller's objects may be gone at
    // delivery.
    if (done) post([done, status] { done(status); });
    // Whoever asked for the local user meanwhile learns the outcome too.
    std::vector<std::function<void(bool)>> waiting;
    // Emptying the list here answers each waiter once, even when answerPrompt calls this several
    // times in a row. They get signedIn_, not the status of this attempt.
    waiting.swap(localUserWaiting_);
    for (auto& w : waiting) post([w, ok = signedIn_] { w(ok); });
}

void SimulatedGameServices::authenticate(std::function<void(SignInStatus)> done) {
    loadAccount();
    ++signInAttempts_;
    // A preset outcome is used up by one attempt and overrides the network and account checks.
    // False means InternalError here but Canceled in manuallyAuthenticate.
    if (nextSignIn_) {
        const bool ok = *nextSignIn_;
        nextSignIn_.reset();
        finishSignIn(ok ? SignInStatus::Success : SignInStatus::InternalError, done);
        return;
    }
    const bool online = engine_.installed<engine::platform::Device>().networkReachable();
    // A player already signed in succeeds even offline, while one only remembered from before
    // needs the network. Otherwise the result is Canceled online and InternalError offline.
    if (signedIn_ || (account_.signedInBefore && online)) finishSignIn(SignInStatus::Success, done);
    else
        finishSignIn(online ? SignInStatus::Canceled : SignInStatus::InternalError, done,
                     online ? "nobody signed in on this device yet" : "no network");
}

void SimulatedGameServices::manuallyAuthenticate(std::function<void(SignInStatus)> done) {
    loadAccount();
    ++signInAttempts_;
    if (nextSignIn_) {
        const bool ok = *nextSignIn_;
        nextSignIn_.reset();
        finishSignIn(ok ? SignInStatus::Success : SignInStatus::Canceled, done);
        return;
    }
    if (signedIn_) {
        finishSignIn(SignInStatus::Success, done);
        return;
    }
    if (!engine_.installed<engine::platform::Device>().networkReachable()) {
        finishSignIn(SignInStatus::InternalError, done, "no network");
        return;
    }
    // Requests made while the prompt is open share it: two calls show one prompt, and its answer
    // reaches both callbacks.
    if (done) promptWaiting_.push_back(std::move(done));
    if (!prompt_) prompt_ = buildSignInPrompt(engine_).ref();
}

void SimulatedGameServices::answerPrompt(bool signIn) {
    if (engine::GameObject* o = prompt_.get()) engine_.destroy(o);
    // While prompt_ is set, authenticateLocalUser parks its callers, so it has to be cleared along
    // with the object.
    prompt_.reset();
    std::vector<std::function<void(SignInStatus)>> waiting;
    waiting.swap(promptWaiting_);
    const SignInStatus status = signIn ? SignInStatus::Success : SignInStatus::Canceled;
    // A prompt opened without a callback still has to change the sign-in state.
    if (waiting.empty()) finishSignIn(status, nullptr);
    // The first pass updates the state and releases the local-user waiters; later passes add only
    // their own callback and log line.
    for (auto& w : waiting) finishSignIn(status, w);
}

void SimulatedGameServices::authenticateLocalUser(std::function<void(bool)> done) {
    if (!done) return;
    // A sign-in in progress answers when it ends.
    if (prompt_) {
        localUserWaiting_.push_back(std::move(done));
        return;
    }
    // This starts no sign-in; it only tells whether the user is signed in at this moment.
    post([done, ok = signedIn_] { done(ok); });
}

void SimulatedGameServices::reportProgress(const std::string& achievementId, double progress,
                                           std::function<void(bool)> done) {
    loadAccount();
    // Signed out, the report is dropped and the callback receives false.
    const bool counted = signedIn_;
    if (counted) {
        reports_.push_back({achievementId, progress});
        // insert tells whether the id is new, so repeating 100 does not write the preferences
        // again. A progress of 50 is listed in reports_ but unlocks nothing.
        if (progress >= 100.0 && account_.unlocked.insert(achievementId).second) saveAccount();
    }
    if (done) post([done, counted] { done(counted); });
}

void SimulatedGameServices::reportScore(std::int64_t score, const std::string& leaderboardId,
                                        std::function<void(bool)> done) {
    loadAccount();
    const bool counted = signedIn_;
    if (counted) {
        // A double holds whole numbers exactly only up to 2^53, so the best score below keeps the
        // 64-bit integer.
        reports_.push_back({leaderboardId, static_cast<double>(score)});
        auto [it, fresh] = account_.best.try_emplace(leaderboardId, score);
        // A first score is already stored by try_emplace and would not compare as higher, hence
        // the fresh test; it counts even when 0 or negative. After a best of 500, 300 changes
        // nothing and 700 is saved.
        if (fresh || score > it->second) {
            it->second = score;
            saveAccount();
        }
    }
    if (done) post([done, counted] { done(counted); });
}

void SimulatedGameServices::showDisplay(Entry::Kind kind) {
    loadAccount();
    // One display at a time: a request for either kind is ignored until the open one is closed.
    if (display_) return;
    std::vector<DisplayRow> rows;
    for (const Entry& entry : entries_) {
        if (entry.kind != kind) continue;
        if (kind == Entry::Kind::Achievement) {
            const bool unlocked = account_.unlocked.count(entry.id) != 0;
            rows.push_back(
                {entry.title, unlocked ? engine::i18n::N_("Unlocked \u2713") : engine::i18n::N_("Locked"), unlocked});
        } else {
            const auto best = account_.best.find(entry.id);
            // Presence in the map decides, not the value, so a score of 0 still shows as a score.
            rows.push_back({entry.title,
                            best != account_.best.end() ? scoreText(best->second) : engine::i18n::N_("No score yet"),
                            best != account_.best.end()});
        }
    }
    const bool achievements = kind == Entry::Kind::Achievement;
    // The rows are a snapshot; reports made while the display is open appear when it is next
    // built.
    display_ = buildDisplay(engine_, achievements ? "GamesAchievements" : "GamesLeaderboards",
                            achievements ? engine::i18n::N_("Achievements") : engine::i18n::N_("Leaderboards"), rows)
                   .ref();
}

void SimulatedGameServices::showLeaderboardsUI() {
    if (signedIn_) showDisplay(Entry::Kind::Leaderboard);
}

void SimulatedGameServices::showAchievementsUI() {
    if (signedIn_) showDisplay(Entry::Kind::Achievement);
}

void SimulatedGameServices::closeDisplay() {
    if (engine::GameObject* o = display_.get()) engine_.destroy(o);
    display_.reset();
}

void SimulatedGameServices::callbacks() {
    std::deque<std::function<void()>> now;
    now.swap(queue_);
    for (auto& c : now) c();
}

void SimulatedGameServices::dump(nlohmann::json& state) const {
    // Loading here lets a dump taken before any sign-in include the stored unlocks and scores.
    loadAccount();
    nlohmann::json reports = nlohmann::json::array();
    for (const Report& r : reports_) reports.push_back({{"identifier", r.id}, {"value", r.value}});
    nlohmann::json best = nlohmann::json::object();
    for (const auto& [id, score] : account_.best) best[id] = score;
    state["services"] = {{"signedIn", signedIn_},
                         {"activated", activated_},
                         {"achievementsUnlocked", account_.unlocked},
                         {"bestScores", best},
                         {"reports", std::move(reports)}};
}

}  // namespace sdk::games
