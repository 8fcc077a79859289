// The store's rating dialog as the window shows it, and the review request
// that waits for it.
#include "sdk/review/rating_dialog.hpp"
#include "core/core_fixture.hpp"
#include "core/settings.hpp"
#include "engine/prefs/prefs.hpp"

#include <gtest/gtest.h>

using core_testing::CoreEngine;
using core_testing::kFrame;
using sdk::review::ReviewError;
using sdk::review::showRatingDialog;

// Each case plays its presses in order and then looks at the future and the dialog. Submit without
// a star must leave both open, while NotNow closes with or without one.
TEST(RatingDialog, SubmitNeedsAStarAndEitherButtonClosesWithoutError) {
    struct Case {
        const char* what;
        std::vector<const char*> presses;
        bool closed;
    };
    const std::vector<Case> cases = {
        {"submit without a star", {"RatingDialog/Panel/Submit"}, false},
        {"four stars then submit", {"RatingDialog/Panel/Stars/Star4", "RatingDialog/Panel/Submit"}, true},
        {"not now", {"RatingDialog/Panel/NotNow"}, true},
        {"a star and not now", {"RatingDialog/Panel/Stars/Star1", "RatingDialog/Panel/NotNow"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new engine for each case, so a star chosen in one cannot let the next one submit.
        CoreEngine e;
        e.start(0);
        engine::Future<ReviewError> done;
        showRatingDialog(e, done);
        for (const char* path : c.presses) e.click(path);
        EXPECT_EQ(done.done(), c.closed);
        if (c.closed) {
            // NotNow gives None just as Submit does, so a caller cannot tell from the result
            // whether the player rated.
            EXPECT_EQ(done.value(), ReviewError::None);
        }
        // The future is checked straight after the click, but the dialog is looked for only after
        // a frame has run.
        e.runFrame(kFrame);
        EXPECT_EQ(e.findByPath("RatingDialog") != nullptr, !c.closed);
    }
}

TEST(RatingDialog, CoversTheScreenAcrossLoadsUntilAnswered) {
    CoreEngine e;
    e.prefs().setInt(core::keys::kConsentGiven.key, 1);  // no policy question on the home screen
    e.start(0);
    engine::Future<ReviewError> done;
    auto& dialog = showRatingDialog(e, done);
    auto& ui = e.installed<engine::ui::UiSystem>();
    const auto shop = ui.screenRect(*e.findByPath("Canvas/Shop/Button"));
    // A tap at the middle of the shop button's rectangle goes to whatever lies on top there, so
    // the scene stays Home only if the dialog takes it.
    ui.tap({shop.x + shop.w / 2, shop.y + shop.h / 2});
    e.runFrame(kFrame);
    EXPECT_EQ(e.activeScene().name, "Home") << "nothing behind the dialog takes a press";

    e.start(1);
    ASSERT_NE(e.findByPath("RatingDialog"), nullptr);
    e.click("RatingDialog/Panel/Stars/Star5");
    // The reference was taken before the load, so the dialog must survive as the same object and
    // not be built anew.
    EXPECT_EQ(dialog.stars(), 5);
    EXPECT_TRUE(e.click("RatingDialog/Panel/Submit"));
    EXPECT_TRUE(done.done());
}

TEST(RatingDialog, TheReviewRequestCountsOnceThePlayerClosesIt) {
    CoreEngine e;
    auto& reviews = e.installed<sdk::review::ReviewService>();
    // The presenter hands the request's own future to the dialog, so the button that closes the
    // dialog also completes the request.
    reviews.setPresenter([&e](engine::Future<ReviewError> done) { showRatingDialog(e, std::move(done)); });
    e.prefs().setInt(core::keys::kGlobalPlayPressed.key, 3);
    e.start(4);
    e.start(0);
    ASSERT_NE(e.findByPath("RatingDialog"), nullptr);
    // Many frames without an answer show that the count waits for the player and not for time to
    // pass: it stays 3 until NotNow, then becomes 4.
    for (int i = 0; i < 30; ++i) e.runFrame(kFrame);
    EXPECT_EQ(e.prefs().getInt(core::keys::kGlobalPlayPressed.key), 3) << "the launch is still open";
    ASSERT_TRUE(e.click("RatingDialog/Panel/NotNow"));
    e.runFrame(kFrame);
    EXPECT_EQ(e.prefs().getInt(core::keys::kGlobalPlayPressed.key), 4);
    EXPECT_EQ(e.findByPath("RatingDialog"), nullptr);
}
