// The simulated review SDK. It lives in the engine as a system, hands out review
// clients and decides how each step ends:
//   - Instant: a step completes as soon as it is asked, with requestError or
//     launchError (no error unless a test says otherwise);
//   - Scripted: every step waits until the test completes it, oldest first,
//     with the error code the test chooses.
// In the window a presenter shows the rating dialog for each launch that would
// succeed; the launch completes when the player closes it.
#pragma once

#include "engine/objects/system.hpp"
#include "sdk/review/review_client.hpp"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>

namespace sdk::review {

class ReviewService : public engine::System {
public:
    enum class Mode { Instant, Scripted };

    /// Shows the store's rating dialog and completes `done` when it is closed.
    using Presenter = std::function<void(engine::Future<ReviewError> done)>;

    Mode mode = Mode::Instant;
    ReviewError requestError = ReviewError::None;  ///< Instant mode: how requests end
    ReviewError launchError = ReviewError::None;   ///< Instant mode: how launches end

    void setPresenter(Presenter presenter) { presenter_ = std::move(presenter); }
    [[nodiscard]] bool hasPresenter() const { return static_cast<bool>(presenter_); }

    /// A new client bound to this service.
    [[nodiscard]] std::unique_ptr<ReviewClient> createClient();

    // ---- Scripted mode --------------------------------------------------------
    [[nodiscard]] std::size_t pendingRequests() const { return requests_.size(); }
    [[nodiscard]] std::size_t pendingLaunches() const { return launches_.size(); }
    /// Completes the oldest pending request. False when none is pending.
    bool completeRequest(ReviewError error);
    /// Completes the oldest pending launch. False when none is pending.
    bool completeLaunch(ReviewError error);

    /// Steps asked for so far, in any mode.
    [[nodiscard]] int requestCount() const { return requestCount_; }
    [[nodiscard]] int launchCount() const { return launchCount_; }

private:
    class Client;
    engine::Future<ReviewFlow> request();
    engine::Future<ReviewError> launch(const ReviewInfo& info);

    Presenter presenter_;
    std::deque<engine::Future<ReviewFlow>> requests_;
    std::deque<engine::Future<ReviewError>> launches_;
    std::uint64_t nextTicket_ = 1;
    int requestCount_ = 0;
    int launchCount_ = 0;
};

/// In a window the store's rating dialog appears for each launch; headless runs and
/// tests go without. Call once the render system has its window.
void presentInWindow(ReviewService& service, engine::Engine& engine);

}  // namespace sdk::review
