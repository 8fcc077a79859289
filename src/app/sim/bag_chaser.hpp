// A scripted player for whole headless matches: it holds W A S D (player 1) or
// I J K L (player 2) as a person would, cell by cell along a shortest corridor
// route to the bag on the map; a held key alone steers, so it never taps.
// Shared by the match simulator, the match tests and the match benchmark; it
// knows the game only through the controller's public fields and the map's
// wall layer.
#pragma once

#include "engine/base/input.hpp"
#include "engine/objects/engine.hpp"
#include "engine/render/tilemap_renderer.hpp"
#include "match/game_manager.hpp"
#include "match/player_control.hpp"

#include <array>
#include <cmath>
#include <deque>
#include <utility>
#include <vector>

namespace sim {

/// The maze of a loaded map as cells: which are walls, and where their centres lie.
struct Maze {
    const engine::render::TilemapRenderer* walls = nullptr;

    Maze() = default;
    /// `map` is a map as imported: child 2 is its wall layer.
    explicit Maze(const engine::GameObject& map) {
        if (const engine::GameObject* layer = map.child(2))
            walls = layer->getComponent<engine::render::TilemapRenderer>();
    }
    [[nodiscard]] float tile() const { return walls->tileSize(); }
    [[nodiscard]] int columns() const { return walls->columns(); }
    [[nodiscard]] int rows() const { return walls->rows(); }
    [[nodiscard]] std::pair<int, int> cellAt(engine::Vec3 p) const {
        return {static_cast<int>(std::floor(p.x / tile() + columns() / 2.0)),
                static_cast<int>(std::floor(rows() / 2.0 - p.y / tile()))};
    }
    [[nodiscard]] bool open(int c, int r) const {
        return c >= 0 && r >= 0 && c < columns() && r < rows() && walls->cell(c, r) == 0;
    }
    [[nodiscard]] engine::Vec2 centre(int c, int r) const {
        return {(static_cast<float>(c) - columns() / 2.0f + 0.5f) * tile(),
                (rows() / 2.0f - static_cast<float>(r) - 0.5f) * tile()};
    }
    [[nodiscard]] int openSides(int c, int r) const {
        return open(c - 1, r) + open(c + 1, r) + open(c, r - 1) + open(c, r + 1);
    }
};

class BagChaser {
public:
    explicit BagChaser(int playerId = 1)
        : keys_(playerId == 2
                    ? std::array<engine::Key, 4>{engine::Key::I, engine::Key::J, engine::Key::K, engine::Key::L}
                    : std::array<engine::Key, 4>{engine::Key::W, engine::Key::A, engine::Key::S, engine::Key::D}) {}

    /// The key held for this frame (Count: none).
    [[nodiscard]] engine::Key held() const { return held_; }
    /// The direction button tapped this frame ("Up", "Left", "Down", "Right"), or "".
    [[nodiscard]] const char* tapped() const { return tapped_; }

    /// A way to go: the key to hold (Count: none) and the heading it asks for.
    struct Choice {
        engine::Key key = engine::Key::Count;
        engine::Vec2 want{};
    };

    /// Call before each frame: chooses the key to hold for this frame and holds it.
    void steer(engine::Engine& e, const match::GameManager& gm, const engine::GameObject& pawn) {
        release(e);
        apply(e, pawn, choose(gm, pawn));
    }

    /// The way a shortest corridor route to the bag goes on from where the pawn
    /// stands, without touching the input.
    Choice choose(const match::GameManager& gm, const engine::GameObject& pawn) {
        const engine::GameObject* map = gm.currentMap.get();
        const engine::GameObject* bag = gm.bag.get();
        if (map == nullptr || bag == nullptr || bag->pendingDestroy()) return {};
        if (maze_.walls == nullptr || mapId_ != map->id()) {
            maze_ = Maze(*map);
            mapId_ = map->id();
            goal_ = {-1, -1};
        }
        if (maze_.walls == nullptr) return {};

        const engine::Vec3 at = pawn.position();
        const auto goal = maze_.cellAt(bag->position());
        if (goal != goal_) {
            goal_ = goal;
            flood(goal);
            next_ = {-1, -1};
        }
        const auto here = maze_.cellAt(at);
        if (next_.first < 0 || reached(at, next_) || distance(here) < distance(next_))
            next_ = stepFrom(reached(at, next_) ? next_ : here);
        if (next_.first < 0) return {};
        const engine::Vec2 target = maze_.centre(next_.first, next_.second);
        const float dx = target.x - at.x;
        const float dy = target.y - at.y;
        if (std::abs(dx) <= kArrive && std::abs(dy) <= kArrive) return {};
        // Into a side corridor only once lined up with it (a corridor is barely
        // wider than the pawn); until then straighten up along the way it came.
        bool horizontal = std::abs(dx) > std::abs(dy);
        if (next_ != here) horizontal = next_.first != here.first;
        if (horizontal && std::abs(dy) > kAlign) horizontal = false;
        else if (!horizontal && std::abs(dx) > kAlign) horizontal = true;
        if (horizontal) return {dx > 0 ? keys_[3] : keys_[1], {dx > 0 ? 1.0f : -1.0f, 0}};
        return {dy > 0 ? keys_[0] : keys_[2], {0, dy > 0 ? 1.0f : -1.0f}};
    }

    /// Holds the key of `choice` (after letting go of this player's others).
    void apply(engine::Engine& e, const engine::GameObject& pawn, const Choice& choice) {
        (void)pawn;
        release(e);
        if (choice.key == engine::Key::Count) return;
        e.input().setHeld(choice.key, true);
        held_ = choice.key;
    }

    /// Lets go of this player's keys (and taps nothing).
    void release(engine::Engine& e) {
        for (engine::Key k : keys_) e.input().setHeld(k, false);
        held_ = engine::Key::Count;
        tapped_ = "";
    }

    /// The maze of the map the last choice was made on, and the route to the
    /// bag that choice followed: corridor steps from a cell, and its neighbour
    /// one step nearer (the cell itself at the bag; {-1, -1} off the route).
    [[nodiscard]] const Maze& maze() const { return maze_; }
    [[nodiscard]] int distance(std::pair<int, int> cell) const {
        if (!maze_.open(cell.first, cell.second)) return 1 << 30;
        return dist_[static_cast<std::size_t>(cell.second * maze_.columns() + cell.first)];
    }
    /// The open neighbour one cell nearer the goal (the cell itself at the goal).
    [[nodiscard]] std::pair<int, int> stepFrom(std::pair<int, int> cell) const {
        if (cell == goal_) return cell;
        std::pair<int, int> best{-1, -1};
        int bestD = distance(cell);
        for (const auto& [dc, dr] : kSides) {
            const std::pair<int, int> n{cell.first + dc, cell.second + dr};
            if (distance(n) < bestD) {
                bestD = distance(n);
                best = n;
            }
        }
        return best;
    }

private:
    // A pawn moves 0.04 a step at speed 2, so some step lands this near a centre.
    static constexpr float kArrive = 0.021f;
    // Off a corridor's middle line by more than this, a pawn catches the corner.
    static constexpr float kAlign = 0.045f;

    [[nodiscard]] bool reached(engine::Vec3 at, std::pair<int, int> cell) const {
        if (cell.first < 0) return false;
        const engine::Vec2 c = maze_.centre(cell.first, cell.second);
        return std::abs(c.x - at.x) <= kArrive && std::abs(c.y - at.y) <= kArrive;
    }
    void flood(std::pair<int, int> goal) {
        dist_.assign(static_cast<std::size_t>(maze_.columns() * maze_.rows()), 1 << 30);
        if (!maze_.open(goal.first, goal.second)) return;
        std::deque<std::pair<int, int>> queue{goal};
        dist_[static_cast<std::size_t>(goal.second * maze_.columns() + goal.first)] = 0;
        while (!queue.empty()) {
            const auto cell = queue.front();
            queue.pop_front();
            for (const auto& [dc, dr] : kSides) {
                const std::pair<int, int> n{cell.first + dc, cell.second + dr};
                if (!maze_.open(n.first, n.second) || distance(n) <= distance(cell) + 1) continue;
                dist_[static_cast<std::size_t>(n.second * maze_.columns() + n.first)] = distance(cell) + 1;
                queue.push_back(n);
            }
        }
    }

    static constexpr std::array<std::pair<int, int>, 4> kSides{{{0, -1}, {-1, 0}, {0, 1}, {1, 0}}};

    std::array<engine::Key, 4> keys_;  // up, left, down, right
    engine::Key held_ = engine::Key::Count;
    const char* tapped_ = "";
    Maze maze_;
    engine::ObjectId mapId_{};
    std::pair<int, int> goal_{-1, -1};
    std::pair<int, int> next_{-1, -1};
    std::vector<int> dist_;
};

}  // namespace sim
