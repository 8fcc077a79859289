// The in-app review SDK as the game sees it: ask the store for a review flow, then
// launch the store's rating dialog with what the request returned. Both steps are
// asynchronous and end with an error code; the game never learns the rating.
#pragma once

#include "engine/objects/routine.hpp"

#include <cstdint>
#include <optional>

namespace sdk::review {

/// How a step of the review flow ended.
enum class ReviewError : int {
    None = 0,          ///< completed
    NotAvailable = 1,  ///< the store offers no review flow on this device
    Network = 2,       ///< the store could not be reached
    Internal = 3,      ///< the store failed for a reason of its own
};

/// What a successful request hands to the launch: an opaque ticket for one dialog.
struct ReviewInfo {
    std::uint64_t ticket = 0;
};

/// The outcome of a request: `info` is set exactly when `error` is None.
struct ReviewFlow {
    ReviewError error = ReviewError::None;
    std::optional<ReviewInfo> info;
};

/// One client per review attempt, as the store's own SDKs hand them out.
class ReviewClient {
public:
    virtual ~ReviewClient() = default;
    /// Asks the store whether it will show a review dialog now.
    virtual engine::Future<ReviewFlow> requestReviewFlow() = 0;
    /// Shows the dialog for `info`. Completing without error does not mean the
    /// player rated: the store decides whether the dialog really appeared.
    virtual engine::Future<ReviewError> launchReviewFlow(const ReviewInfo& info) = 0;
};

}  // namespace sdk::review
