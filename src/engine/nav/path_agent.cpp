// PathAgent: plans toward its destination's target and runs along the path.
#include "engine/nav/nav.hpp"

#include "engine/objects/object.hpp"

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

}  // namespace

void PathAgent::reflect(Reflector& r) {
    nonNegative(r, "maxSpeed", maxSpeed_);
    nonNegative(r, "pickNextWaypointDistance", pickNextWaypointDistance_);
    nonNegative(r, "repathInterval", repathInterval_);
    r.field("graph", graph_);
}

void PathAgent::onEnable() {
    if (auto* nav = engine().system<NavSystem>()) nav->add(*this);
}

void PathAgent::onDisable() {
    if (auto* nav = engine().system<NavSystem>()) nav->remove(*this);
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
    const bool stale = target->id() != plannedTarget_ || goalNode != plannedNode_ || graph != plannedGraph_ ||
                       graph->version() != plannedVersion_ || (repathInterval_ > 0 && sincePlan_ >= repathInterval_);
    if (stale) {
        plan(*graph, *target, from, goal);
    } else if (hasPath_ && endsAtTarget_ && !path_.empty()) {
        // Still in the same cell: keep running to where the target is now.
        path_.back() = goal;
        if (next_ >= path_.size() && (goal - from).length() > 0) next_ = path_.size() - 1;
    }
    if (hasPath_ && dt > 0) follow(dt);
}

void PathAgent::plan(GridGraph& graph, GameObject& target, Vec2 from, Vec2 goal) {
    ++plans_;
    sincePlan_ = 0;
    plannedTarget_ = target.id();
    plannedNode_ = graph.nodeAt(goal);
    plannedGraph_ = &graph;
    plannedVersion_ = graph.version();
    const PathResult result = graph.findPath(from, goal, path_);
    hasPath_ = result.found;
    endsAtTarget_ = result.endsAtGoal;
    next_ = 0;
}

void PathAgent::follow(float dt) {
    // The distance this frame allows, spent along the legs in order: the agent
    // never covers more than maxSpeed * dt, however many waypoints it passes.
    float budget = maxSpeed_ * dt;
    const Vec3 start = gameObject().position();
    Vec2 at = start.xy();
    while (budget > 0 && next_ < path_.size()) {
        const Vec2 to = path_[next_];
        const Vec2 d = to - at;
        const float distance = d.length();
        // Turning a little before a corner, as a runner does; never before the end.
        if (next_ + 1 < path_.size() && distance <= pickNextWaypointDistance_) {
            ++next_;
            continue;
        }
        if (distance <= budget) {
            at = to;
            budget -= distance;
            ++next_;
            continue;
        }
        at = at + d * (budget / distance);
        budget = 0;
    }
    if (at.x != start.x || at.y != start.y) gameObject().setPosition({at.x, at.y, start.z});
}

}  // namespace engine
