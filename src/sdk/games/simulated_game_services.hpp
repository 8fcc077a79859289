// The simulated game service. Its account on this device (whether the player
// signed in here before, the achievements unlocked, the best score per
// leaderboard) is kept in a table of its own in the save, apart from the
// preference keys.
//   - Silent sign-in succeeds when the player signed in before (and the device is
//     online); interactive sign-in shows the service's prompt ("GamesSignIn":
//     "Sign in" / "Cancel").
//   - Reports count only while signed in; every report of the run is kept in order.
//   - The leaderboards and achievements displays are overlays ("GamesLeaderboards",
//     "GamesAchievements") listing the configured entries with their state here.
// Callbacks are queued and delivered at the engine's callback point of a frame.
#pragma once

#include "engine/objects/refs.hpp"
#include "sdk/games/game_services_sdk.hpp"

#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace sdk::games {

/// Before the game-services SDK is activated the process's social platform is the
/// platform's own default: nobody is signed in and reports go nowhere.
class NobodySignedIn final : public SocialPlatform, public engine::System {
public:
    [[nodiscard]] bool localUserAuthenticated() const override { return false; }
    void authenticateLocalUser(std::function<void(bool)> done) override {
        post([done] { done(false); });
    }
    void reportProgress(const std::string&, double, std::function<void(bool)> done) override {
        post([done] { done(false); });
    }
    void reportScore(std::int64_t, const std::string&, std::function<void(bool)> done) override {
        post([done] { done(false); });
    }
    void showAchievementsUI() override {}
    void callbacks() override;

private:
    void post(std::function<void()> c);
    std::deque<std::function<void()>> queue_;
};

class SimulatedGameServices final : public GameServicesSdk {
public:
    /// An achievement or leaderboard as the service is configured for the game.
    struct Entry {
        enum class Kind { Achievement, Leaderboard };
        std::string id;
        std::string title;
        Kind kind = Kind::Achievement;
    };
    /// One report the game made while signed in.
    struct Report {
        std::string id;
        double value = 0;  ///< progress, or the score
        friend bool operator==(const Report&, const Report&) = default;
    };
    /// The account on this device.
    struct Account {
        bool signedInBefore = false;
        std::set<std::string> unlocked;
        std::map<std::string, std::int64_t> best;
    };

    explicit SimulatedGameServices(engine::Engine& engine);
    static SimulatedGameServices* find(engine::Engine& engine);

    /// The achievements and leaderboards the displays list, in order.
    void configure(std::vector<Entry> entries) { entries_ = std::move(entries); }
    [[nodiscard]] const std::vector<Entry>& entries() const { return entries_; }

    // ---- GameServicesSdk -------------------------------------------------------------
    void authenticate(std::function<void(SignInStatus)> done) override;
    void manuallyAuthenticate(std::function<void(SignInStatus)> done) override;
    void activate() override { activated_ = true; }
    [[nodiscard]] bool activated() const override { return activated_; }
    void showLeaderboardsUI() override;
    [[nodiscard]] bool localUserAuthenticated() const override { return signedIn_; }
    void authenticateLocalUser(std::function<void(bool)> done) override;
    void reportProgress(const std::string& achievementId, double progress, std::function<void(bool)> done) override;
    void reportScore(std::int64_t score, const std::string& leaderboardId, std::function<void(bool)> done) override;
    void showAchievementsUI() override;

    void callbacks() override;
    void dump(nlohmann::json& state) const override;

    // ---- What a test may look at ---------------------------------------------------
    /// As stored in the save (read on first use).
    [[nodiscard]] const Account& account() const {
        loadAccount();
        return account_;
    }
    [[nodiscard]] const std::vector<Report>& reports() const { return reports_; }
    [[nodiscard]] bool promptShowing() const { return static_cast<bool>(prompt_); }
    [[nodiscard]] bool displayShowing() const { return static_cast<bool>(display_); }
    [[nodiscard]] int signInAttempts() const { return signInAttempts_; }

    // ---- Console (--signed-in, the --script verbs `services ...`, and tests) ----------
    /// The player is signed in (and signed in here before), as from an earlier run.
    void startSignedIn();
    /// The next sign-in (silent or interactive) ends this way at once, without the prompt.
    void decideNextSignIn(bool succeeds) { nextSignIn_ = succeeds; }

    // ---- The overlays' buttons -------------------------------------------------------
    /// The prompt's "Sign in" (true) or "Cancel" (false).
    void answerPrompt(bool signIn);
    void closeDisplay();

private:
    void post(std::function<void()> callback) { queue_.push_back(std::move(callback)); }
    void finishSignIn(SignInStatus status, const std::function<void(SignInStatus)>& done, const char* why = nullptr);
    void showDisplay(Entry::Kind kind);
    void loadAccount() const;
    void saveAccount();

    engine::Engine& engine_;
    std::deque<std::function<void()>> queue_;
    std::vector<Entry> entries_;
    // Read from the save on first use, which may be a look from a const dump.
    mutable Account account_;
    mutable bool loaded_ = false;
    bool activated_ = false;
    bool signedIn_ = false;
    std::optional<bool> nextSignIn_;
    int signInAttempts_ = 0;
    std::vector<Report> reports_;
    engine::ObjectRef prompt_;
    std::vector<std::function<void(SignInStatus)>> promptWaiting_;
    std::vector<std::function<void(bool)>> localUserWaiting_;
    engine::ObjectRef display_;
};

}  // namespace sdk::games
