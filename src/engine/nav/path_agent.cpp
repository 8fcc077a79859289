// PathAgent: plans toward its destination's target and runs along the path.
#include "engine/nav/nav.hpp"

#include "engine/objects/object.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

/// A target the agent may run to: alive, active, not about to be destroyed.
bool reachableObject(const GameObject* o) { return o != nullptr && !o->pendingDestroy() && o->activeInHierarchy(); }

void nonNegative(Reflector& r, std::string_view name, float& value) {
    float v = value;
    r.field(name, v);
    if (!r.reading()) return;
    if (v < 0) r.fail(std::string(name), "must not be negative");
    else value = v;
}

/// The unit vector from `a` to `b`, or zero where they meet.
Vec2 direction(Vec2 a, Vec2 b) {
    const Vec2 d = b - a;
    const float length = d.length();
    return length > 0 ? d * (1.0f / length) : Vec2{};
}

/// The share of its speed a runner keeps turning from `in` to `out` by
/// momentum alone: all of it running straight on, none at a right angle or sharper.
float keptThroughTurn(Vec2 in, Vec2 out) { return std::max(0.0f, in.x * out.x + in.y * out.y); }

}  // namespace

void PathAgent::reflect(Reflector& r) {
    nonNegative(r, "maxSpeed", maxSpeed_);
    nonNegative(r, "pickNextWaypointDistance", pickNextWaypointDistance_);
    nonNegative(r, "repathInterval", repathInterval_);
    nonNegative(r, "acceleration", acceleration_);
    nonNegative(r, "turnSpeed", turnSpeed_);
    nonNegative(r, "takeUpDelay", takeUpDelay_);
    r.field("graph", graph_);
}

void PathAgent::onEnable() {
    if (auto* nav = system<NavSystem>()) nav->add(*this);
}

void PathAgent::onDisable() {
    if (auto* nav = system<NavSystem>()) nav->remove(*this);
    clearPath();
}

void PathAgent::clearPath() {
    path_.clear();
    next_ = 0;
    hasPath_ = false;
    endsAtTarget_ = false;
    plannedTarget_ = {};
    plannedNode_ = -1;
    plannedGraph_ = nullptr;
    planned_ = false;
    speed_ = 0;
    seenTarget_ = {};
    seenFor_ = 0;
}

void PathAgent::tick(float dt, NavSystem& nav) {
    const auto* destination = gameObject().getComponent<PathDestination>();
    GameObject* target = destination != nullptr ? destination->target().get() : nullptr;
    if (!reachableObject(target)) {
        clearPath();
        return;
    }
    const Vec2 from = gameObject().position().xy();
    const Vec2 goal = target->position().xy();
    GridGraph* graph = graph_.get();
    if (graph == nullptr || !graph->isActiveAndEnabled()) graph = nav.graphAt(from);
    if (graph == nullptr || !graph->scanned()) {
        clearPath();
        return;
    }

    sincePlan_ += dt;
    const int goalNode = graph->nodeAt(goal);
    const bool sameTarget = target->id() == plannedTarget_ && goalNode == plannedNode_;
    // A first plan, or one on a graph that changed under the path, cannot wait.
    // Otherwise a new target, or the target in another cell, is taken up at the
    // next re-plan; till then the agent runs on along the path it has.
    const bool fresh = !planned_ || graph != plannedGraph_ || graph->version() != plannedVersion_;
    bool due = repathInterval_ > 0 ? sincePlan_ >= repathInterval_ : !sameTarget;
    // With a take-up delay a replaced target is taken up that long after it
    // came, neither sooner (by a re-plan) nor later.
    if (takeUpDelay_ > 0 && target->id() != plannedTarget_) {
        if (target->id() != seenTarget_) {
            seenTarget_ = target->id();
            seenFor_ = 0;
        }
        seenFor_ += dt;
        due = seenFor_ >= takeUpDelay_;
    }
    if (fresh || due) {
        plan(*graph, *target, from, goal);
    } else if (sameTarget && hasPath_ && endsAtTarget_ && !path_.empty()) {
        // Still in the same cell: keep running to where the target is now.
        path_.back() = goal;
        if (next_ >= path_.size() && (goal - from).length() > 0) next_ = path_.size() - 1;
    }
    if (hasPath_ && dt > 0) follow(dt);
}

void PathAgent::plan(GridGraph& graph, GameObject& target, Vec2 from, Vec2 goal) {
    ++plans_;
    planned_ = true;
    sincePlan_ = 0;
    plannedTarget_ = target.id();
    plannedNode_ = graph.nodeAt(goal);
    plannedGraph_ = &graph;
    plannedVersion_ = graph.version();
    const PathResult result = graph.findPath(from, goal, path_);
    hasPath_ = result.found;
    endsAtTarget_ = result.endsAtGoal;
    next_ = 0;
    // A new path that leads off another way starts with a turn.
    const auto leg = std::find_if(path_.begin(), path_.end(), [&](Vec2 p) { return p.x != from.x || p.y != from.y; });
    speed_ = hasPath_ && leg != path_.end() ? speed_ * keptAt(speed_, heading_, direction(from, *leg)) : 0;
}

float PathAgent::speedThrough(Vec2 in, Vec2 out) const {
    const float momentum = maxSpeed_ * keptThroughTurn(in, out);
    // Turning back is a stop however nimble the runner.
    if (turnSpeed_ <= 0 || in.x * out.x + in.y * out.y < -0.01f) return momentum;
    return std::max(momentum, std::min(turnSpeed_, maxSpeed_));
}

float PathAgent::keptAt(float speed, Vec2 in, Vec2 out) const {
    const float kept = keptThroughTurn(in, out);
    if (turnSpeed_ <= 0 || speed <= 0) return kept;
    return std::min(1.0f, std::max(kept, speedThrough(in, out) / speed));
}

float PathAgent::speedLimit(Vec2 at) const {
    // Fast enough to run on, slow enough to brake for every turn ahead in time.
    float limit = maxSpeed_;
    const float brakingRange = maxSpeed_ * maxSpeed_ / (2 * acceleration_);
    Vec2 from = at;
    float ahead = 0;
    for (std::size_t i = next_; i + 1 < path_.size() && ahead <= brakingRange; ++i) {
        ahead += (path_[i] - from).length();
        const float turnSpeed = speedThrough(direction(from, path_[i]), direction(path_[i], path_[i + 1]));
        limit = std::min(limit, std::sqrt(turnSpeed * turnSpeed + 2 * acceleration_ * ahead));
        from = path_[i];
    }
    return limit;
}

void PathAgent::follow(float dt) {
    const Vec3 start = gameObject().position();
    Vec2 at = start.xy();
    if (acceleration_ > 0) speed_ = std::min({speed_ + acceleration_ * dt, speedLimit(at)});
    else speed_ = maxSpeed_;
    // The distance this frame allows, spent along the legs in order: the agent
    // never covers more than its speed * dt, however many waypoints it passes.
    float budget = speed_ * dt;
    while (budget > 0 && next_ < path_.size()) {
        const Vec2 to = path_[next_];
        const Vec2 d = to - at;
        const float distance = d.length();
        // Turning a little before a corner, as a runner does; never before the end.
        const bool turnEarly = next_ + 1 < path_.size() && distance <= pickNextWaypointDistance_;
        if (!turnEarly && distance > budget) {
            at = at + d * (budget / distance);
            heading_ = d * (1.0f / distance);
            break;
        }
        if (!turnEarly) {
            at = to;
            budget -= distance;
        }
        ++next_;
        if (distance > 0) heading_ = d * (1.0f / distance);
        if (acceleration_ > 0 && next_ < path_.size()) {
            // Round the turn at the speed it allows; the rest of the frame's run shrinks with it.
            const float kept = keptAt(speed_, heading_, direction(at, path_[next_]));
            budget *= kept;
            speed_ *= kept;
        }
    }
    if (next_ >= path_.size()) speed_ = 0;
    if (at.x != start.x || at.y != start.y) gameObject().setPosition({at.x, at.y, start.z});
}

}  // namespace engine
