// The simulated review SDK: how each mode ends the two steps, and the dialog
// that a launch hands to the window.
#include "sdk/review/review_service.hpp"
#include "support/recorder.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using sdk::review::ReviewError;
using sdk::review::ReviewService;

// Besides the case without errors, each step fails once on its own, so an error set for one step
// cannot be mistaken for the other's.
TEST(ReviewService, InstantModeEndsEachStepAsConfigured) {
    struct Case {
        ReviewError request, launch;
    };
    const std::vector<Case> cases = {{ReviewError::None, ReviewError::None},
                                     {ReviewError::Network, ReviewError::None},
                                     {ReviewError::None, ReviewError::Internal}};
    for (const auto& c : cases) {
        // Packs both errors into one number for the trace: a request value of 2 with a launch
        // value of 0 reads as 20.
        SCOPED_TRACE(static_cast<int>(c.request) * 10 + static_cast<int>(c.launch));
        testing_support::QuietEngine e;
        // The engine takes ownership and returns a reference, so the service must not be used
        // after the engine is gone.
        auto& service = e.addSystem(std::make_unique<ReviewService>());
        service.requestError = c.request;
        service.launchError = c.launch;
        auto client = service.createClient();
        auto flow = client->requestReviewFlow();
        ASSERT_TRUE(flow.done());
        EXPECT_EQ(flow.value().error, c.request);
        EXPECT_EQ(flow.value().info.has_value(), c.request == ReviewError::None) << "information only on success";
        // Launched with empty information even when the request failed: the launch ends by its own
        // configured error, whatever the request gave.
        auto launched = client->launchReviewFlow({});
        ASSERT_TRUE(launched.done());
        EXPECT_EQ(launched.value(), c.launch);
    }
}

TEST(ReviewService, ScriptedModeHoldsEveryStepUntilTheTestEndsIt) {
    testing_support::QuietEngine e;
    auto& service = e.addSystem(std::make_unique<ReviewService>());
    service.mode = ReviewService::Mode::Scripted;
    // The two requests come from different clients but wait in one queue of the service, which is
    // why the first completeRequest ends this one and leaves the other open.
    auto a = service.createClient()->requestReviewFlow();
    auto b = service.createClient()->requestReviewFlow();
    EXPECT_FALSE(a.done());
    EXPECT_FALSE(b.done());
    ASSERT_TRUE(service.completeRequest(ReviewError::NotAvailable));
    ASSERT_TRUE(a.done()) << "oldest first";
    EXPECT_FALSE(b.done());
    EXPECT_FALSE(a.value().info.has_value());
    ASSERT_TRUE(service.completeRequest(ReviewError::None));
    ASSERT_TRUE(b.value().info.has_value());
    // The result tells whether a waiting step was ended, so with both requests finished the call
    // returns false.
    EXPECT_FALSE(service.completeRequest(ReviewError::None)) << "nothing left to end";

    auto launched = service.createClient()->launchReviewFlow(*b.value().info);
    EXPECT_FALSE(launched.done());
    ASSERT_TRUE(service.completeLaunch(ReviewError::Internal));
    EXPECT_EQ(launched.value(), ReviewError::Internal);
    // Counts the steps that were started, whatever their outcome: the failed request is included,
    // and the extra completeRequest above adds nothing.
    EXPECT_EQ(service.requestCount(), 2);
    EXPECT_EQ(service.launchCount(), 1);
}

TEST(ReviewService, TheWindowDialogEndsTheLaunchWhenClosed) {
    testing_support::QuietEngine e;
    auto& service = e.addSystem(std::make_unique<ReviewService>());
    std::vector<engine::Future<ReviewError>> shown;
    // Keeps a copy of the future in place of a real dialog. Copies share one state, so completing
    // the kept one finishes the future that the client returned.
    service.setPresenter([&](engine::Future<ReviewError> done) { shown.push_back(done); });

    auto client = service.createClient();
    // The request ends at once and without error by default, so its information can be taken in
    // the same expression. Only the launch is held up, by the presenter.
    auto launched = client->launchReviewFlow(*client->requestReviewFlow().value().info);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_FALSE(launched.done()) << "open while the player looks at it";
    shown.front().complete(ReviewError::None);
    EXPECT_EQ(launched.value(), ReviewError::None);

    // Set after the client was created and still obeyed, so the error is looked up when the launch
    // happens. It is decided before the presenter is called, which leaves the list at one entry.
    service.launchError = ReviewError::NotAvailable;
    auto refused = client->launchReviewFlow({});
    EXPECT_EQ(shown.size(), 1u) << "a launch that fails shows no dialog";
    EXPECT_EQ(refused.value(), ReviewError::NotAvailable);
}
