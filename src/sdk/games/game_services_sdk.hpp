// The game-services SDK as the game sees it. It is reached in two ways: through
// its own entry object (silent and interactive sign-in, activation, the
// leaderboards display) and, once activated, as the process's social platform
// (the local user, reports, the achievements display). Callbacks are delivered on
// the main thread at the engine's callback point of a frame, never from inside
// the call that caused them.
#pragma once

#include "engine/objects/system.hpp"

#include <cstdint>
#include <functional>
#include <string>

namespace sdk::games {

/// How a sign-in ended.
enum class SignInStatus { Success, Canceled, InternalError };

/// What the process's social platform offers: the local user and the reports.
class SocialPlatform {
public:
    virtual ~SocialPlatform() = default;
    /// Whether the local user is signed in now.
    [[nodiscard]] virtual bool localUserAuthenticated() const = 0;
    /// Asks the local user to authenticate; `done` receives whether they are.
    virtual void authenticateLocalUser(std::function<void(bool)> done) = 0;
    /// Reports progress 0..100 on an achievement (100 unlocks it).
    virtual void reportProgress(const std::string& achievementId, double progress, std::function<void(bool)> done) = 0;
    /// Reports a score to a leaderboard.
    virtual void reportScore(std::int64_t score, const std::string& leaderboardId, std::function<void(bool)> done) = 0;
    /// Shows the achievements display.
    virtual void showAchievementsUI() = 0;

    /// The engine's social platform: the game-services SDK once it was activated,
    /// before that a platform with nobody signed in that drops every report.
    static SocialPlatform& of(engine::Engine& engine);
};

/// The SDK's entry object.
class GameServicesSdk : public engine::System, public SocialPlatform {
public:
    /// Signs in without asking, if the player signed in on this device before.
    virtual void authenticate(std::function<void(SignInStatus)> done) = 0;
    /// Signs in, asking the player (the service's own prompt).
    virtual void manuallyAuthenticate(std::function<void(SignInStatus)> done) = 0;
    /// Makes this SDK the process's social platform (SocialPlatform::of).
    virtual void activate() = 0;
    [[nodiscard]] virtual bool activated() const = 0;
    /// Shows the leaderboards display (all leaderboards).
    virtual void showLeaderboardsUI() = 0;
};

}  // namespace sdk::games
