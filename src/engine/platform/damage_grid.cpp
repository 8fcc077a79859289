/*
 * Finds which parts of a frame changed by hashing, per grid cell, the draws that touch it and
 * comparing the hashes with those of the last committed frame. beginFrame() sizes and clears the
 * grid, add() folds in each draw, and findDirty() then sets the flags that touches(), spread(),
 * dirtyRects() and dirtyShare() work on. commit() comes last and makes this frame's hashes the
 * ones to compare with next.
 */
#include "engine/platform/damage_grid.hpp"

#include <algorithm>

namespace engine::platform {

namespace {

/// Folds a draw into a cell's hash; the order of the draws matters.
std::uint64_t fold(std::uint64_t cell, std::uint64_t draw) {
    // The added constant makes even a draw hash of 0 change an untouched cell, which holds 0.
    std::uint64_t z = cell ^ (draw + 0x9e3779b97f4a7c15ull + (cell << 6) + (cell >> 2));
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

}  // namespace

PixelRect PixelRect::intersect(const PixelRect& o) const {
    const int x0 = std::max(x, o.x);
    const int y0 = std::max(y, o.y);
    const int x1 = std::min(x + w, o.x + o.w);
    const int y1 = std::min(y + h, o.y + o.h);
    // Without overlap the size is clamped to 0: spans 0..10 and 20..30 give x0 = 20, x1 = 10,
    // width 0.
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

void DamageGrid::beginFrame(int width, int height) {
    if (width != width_ || height != height_) {
        width_ = std::max(0, width);
        height_ = std::max(0, height);
        columns_ = (width_ + kCell - 1) / kCell;
        rows_ = (height_ + kCell - 1) / kCell;
        // The cell count alone would miss some resizes: 4 x 3 and 3 x 4 cells are both 12, but the
        // indices mean other places.
        valid_ = false;
    }
    const auto cells = static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_);
    current_.assign(cells, 0);
    dirty_.assign(cells, 0);
    if (previous_.size() != cells) {
        previous_.assign(cells, 0);
        valid_ = false;
    }
    // Held for the whole frame, so commit() setting valid_ takes effect only at the next
    // beginFrame().
    all_ = !valid_;
}

bool DamageGrid::cellRange(const PixelRect& bounds, int& c0, int& r0, int& c1, int& r1) const {
    const PixelRect b = bounds.intersect({0, 0, width_, height_});
    if (b.empty()) return false;
    c0 = b.x / kCell;
    r0 = b.y / kCell;
    // The last cell is inclusive; without the -1, bounds ending exactly on a cell edge would take
    // in the next cell too.
    c1 = (b.x + b.w - 1) / kCell;
    r1 = (b.y + b.h - 1) / kCell;
    return true;
}

void DamageGrid::add(const PixelRect& bounds, std::uint64_t hash) {
    int c0 = 0, r0 = 0, c1 = 0, r1 = 0;
    if (!cellRange(bounds, c0, r0, c1, r1)) return;
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) {
            std::uint64_t& cell = current_[static_cast<std::size_t>(r) * columns_ + c];
            cell = fold(cell, hash);
        }
}

bool DamageGrid::findDirty() {
    if (all_) {
        std::fill(dirty_.begin(), dirty_.end(), std::uint8_t{1});
        return !dirty_.empty();
    }
    bool any = false;
    for (std::size_t i = 0; i < current_.size(); ++i) {
        dirty_[i] = current_[i] != previous_[i] ? 1 : 0;
        any = any || dirty_[i] != 0;
    }
    return any;
}

bool DamageGrid::touches(const PixelRect& bounds) const {
    int c0 = 0, r0 = 0, c1 = 0, r1 = 0;
    if (!cellRange(bounds, c0, r0, c1, r1)) return false;
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c)
            if (dirty_[static_cast<std::size_t>(r) * columns_ + c] != 0) return true;
    return false;
}

bool DamageGrid::spread(const PixelRect& bounds) {
    int c0 = 0, r0 = 0, c1 = 0, r1 = 0;
    // True only if a clean cell was newly marked: with columns 2 to 4 covered and only 3 dirty,
    // the first call marks 2 and 4, a repeat returns false.
    if (all_ || !touches(bounds) || !cellRange(bounds, c0, r0, c1, r1)) return false;
    bool marked = false;
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) {
            std::uint8_t& d = dirty_[static_cast<std::size_t>(r) * columns_ + c];
            marked = marked || d == 0;
            d = 1;
        }
    return marked;
}

std::vector<PixelRect> DamageGrid::dirtyRects() const {
    // Runs of dirty cells along each row, and a run continued downward while the
    // rows below have the same run.
    struct Run {
        int c0, c1, r0, r1;
    };
    std::vector<Run> done;
    std::vector<Run> open;
    // The extra pass at r == rows_ has no runs, so it moves those still open into `done`.
    for (int r = 0; r <= rows_; ++r) {
        std::vector<Run> row;
        for (int c = 0; r < rows_ && c < columns_;) {
            if (dirty_[static_cast<std::size_t>(r) * columns_ + c] == 0) {
                ++c;
                continue;
            }
            const int start = c;
            while (c < columns_ && dirty_[static_cast<std::size_t>(r) * columns_ + c] != 0) ++c;
            row.push_back({start, c - 1, r, r});
        }
        std::vector<Run> next;
        for (Run& run : row) {
            auto same =
                std::find_if(open.begin(), open.end(), [&](const Run& o) { return o.c0 == run.c0 && o.c1 == run.c1; });
            if (same != open.end()) {
                // Columns 2-4 dirty in rows 0 and 1, then 2-3 in row 2, give two rectangles: rows
                // 0-1 and row 2.
                run.r0 = same->r0;
                open.erase(same);
            }
            next.push_back(run);
        }
        done.insert(done.end(), open.begin(), open.end());
        open = std::move(next);
    }
    std::vector<PixelRect> rects;
    rects.reserve(done.size());
    for (const Run& run : done) {
        const PixelRect cells{run.c0 * kCell, run.r0 * kCell, (run.c1 - run.c0 + 1) * kCell,
                              (run.r1 - run.r0 + 1) * kCell};
        // Cells in the last column or row may reach past the frame, so they are cut back to it.
        rects.push_back(cells.intersect({0, 0, width_, height_}));
    }
    return rects;
}

float DamageGrid::dirtyShare() const {
    if (dirty_.empty()) return 0;
    const auto n = std::count(dirty_.begin(), dirty_.end(), std::uint8_t{1});
    return static_cast<float>(n) / static_cast<float>(dirty_.size());
}

void DamageGrid::commit() {
    // current_ now holds older hashes, which beginFrame() must clear before the next add().
    previous_.swap(current_);
    valid_ = true;
}

}  // namespace engine::platform
