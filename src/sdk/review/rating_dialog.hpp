// The simulated store's rating dialog, shown in the window for a review launch:
// a panel over everything with five stars, "Not now" and "Submit". Either button
// ends the launch without error (a store never tells the game what was rated)
// and closes the dialog. It lives across scene loads, as a store overlay would.
#pragma once

#include "engine/objects/object.hpp"
#include "engine/objects/registry.hpp"
#include "sdk/review/review_client.hpp"

namespace sdk::review {

class RatingDialog : public engine::Behaviour {
public:
    /// Stars chosen so far (0 until a star is tapped).
    [[nodiscard]] int stars() const { return stars_; }

    /// A star button: 1..5. Other values do nothing.
    void rate(int stars);
    void notNow();
    /// Only acts once a star was chosen.
    void submit();

    void reflect(engine::Reflector& r) override { r.field("stars", stars_); }
    void onDestroy() override;

private:
    friend RatingDialog& showRatingDialog(engine::Engine& engine, engine::Future<ReviewError> done);
    void close();
    void refresh();

    engine::Future<ReviewError> done_;
    int stars_ = 0;
};

/// Builds the dialog as a kept root object "RatingDialog" and returns its behaviour.
/// `done` completes when the player closes it.
RatingDialog& showRatingDialog(engine::Engine& engine, engine::Future<ReviewError> done);

/// Registers RatingDialog (its buttons bind to its operations).
void registerReviewComponents(engine::Registry& registry);

}  // namespace sdk::review
