/*
 * Gives out review clients and settles the futures they return. A client only forwards to request
 * and launch, which either settle the future before returning it, pass it to the presenter, or
 * queue it until completeRequest or completeLaunch is called. This works because copies of a
 * future share one outcome: settling the queued copy settles the caller's.
 */
#include "sdk/review/review_service.hpp"

#include "engine/objects/engine.hpp"
#include "engine/platform/renderer.hpp"
#include "engine/render/render_system.hpp"
#include "sdk/review/rating_dialog.hpp"

namespace sdk::review {

// Holds a plain reference, so the service must outlive every client it creates.
class ReviewService::Client : public ReviewClient {
public:
    explicit Client(ReviewService& service) : service_(service) {}
    engine::Future<ReviewFlow> requestReviewFlow() override { return service_.request(); }
    engine::Future<ReviewError> launchReviewFlow(const ReviewInfo& info) override { return service_.launch(info); }

private:
    ReviewService& service_;
};

void presentInWindow(ReviewService& service, engine::Engine& engine) {
    const auto* render = engine.system<engine::render::RenderSystem>();
    // Without a visible window no presenter is set, and launches complete without waiting for a
    // player.
    if (render == nullptr || render->renderer() == nullptr || render->renderer()->offscreen()) return;
    engine::Engine* e = &engine;
    // The presenter keeps the engine's address, so the engine must live as long as the presenter
    // may be called.
    service.setPresenter([e](engine::Future<ReviewError> done) { showRatingDialog(*e, std::move(done)); });
}

std::unique_ptr<ReviewClient> ReviewService::createClient() { return std::make_unique<Client>(*this); }

engine::Future<ReviewFlow> ReviewService::request() {
    ++requestCount_;
    engine::Future<ReviewFlow> result;
    if (mode == Mode::Scripted) {
        requests_.push_back(result);
        return result;
    }
    // Only a success uses up a ticket: after a failed first request, the next success still gets
    // ticket 1.
    if (requestError == ReviewError::None) result.complete({ReviewError::None, ReviewInfo{nextTicket_++}});
    else result.complete({requestError, std::nullopt});
    return result;
}

engine::Future<ReviewError> ReviewService::launch(const ReviewInfo& info) {
    (void)info;  // the simulated store shows the same dialog for every ticket
    ++launchCount_;
    engine::Future<ReviewError> result;
    if (mode == Mode::Scripted) {
        launches_.push_back(result);
        return result;
    }
    // A configured error wins over the presenter, so no dialog appears for a launch that is meant
    // to fail.
    if (launchError == ReviewError::None && presenter_) presenter_(result);
    else result.complete(launchError);
    return result;
}

bool ReviewService::completeRequest(ReviewError error) {
    if (requests_.empty()) return false;
    engine::Future<ReviewFlow> next = requests_.front();
    // Removed before it completes, so whoever reacts to the outcome finds a queue without this
    // entry.
    requests_.pop_front();
    if (error == ReviewError::None) next.complete({ReviewError::None, ReviewInfo{nextTicket_++}});
    else next.complete({error, std::nullopt});
    return true;
}

bool ReviewService::completeLaunch(ReviewError error) {
    if (launches_.empty()) return false;
    engine::Future<ReviewError> next = launches_.front();
    launches_.pop_front();
    next.complete(error);
    return true;
}

}  // namespace sdk::review
