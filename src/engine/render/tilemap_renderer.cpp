/*
 * Holds a tile grid as reflected fields, keeps it registered with the render system from creation
 * to destruction, and answers what a cell contains and where the grid lies in the world.
 */
#include "engine/render/tilemap_renderer.hpp"

#include "engine/objects/object.hpp"
#include "engine/render/render_system.hpp"

#include <cmath>

namespace engine::render {

void TilemapRenderer::reflect(Reflector& r) {
    r.field("columns", columns_);
    r.field("rows", rows_);
    r.field("tileSize", tileSize_);
    r.field("cells", cells_);
    r.field("sprites", sprites_);
    r.field("sortingOrder", sortingOrder_);
    if (r.reading()) {
        // An empty cell list passes with any grid size, and cell() then returns 0 throughout. The
        // product is taken in 64 bits because two large ints could overflow.
        if (columns_ < 0 || rows_ < 0) r.fail("columns", "columns and rows may not be negative");
        else if (static_cast<long long>(columns_) * rows_ != static_cast<long long>(cells_.size()) && !cells_.empty())
            r.fail("cells", "expected columns x rows cells");
        if (!(tileSize_ > 0)) r.fail("tileSize", "expected a size above 0");
    }
}

void TilemapRenderer::onCreate() {
    if (auto* rs = system<RenderSystem>()) rs->add(this);
}
void TilemapRenderer::onDestroy() {
    if (auto* rs = system<RenderSystem>()) rs->remove(this);
}

int TilemapRenderer::cell(int column, int row) const {
    if (column < 0 || row < 0 || column >= columns_ || row >= rows_) return 0;
    const std::size_t i = static_cast<std::size_t>(row) * columns_ + column;
    return i < cells_.size() ? cells_[i] : 0;
}

WorldRect TilemapRenderer::bounds() const {
    const Vec3 p = gameObject().position();
    const Vec2 s = gameObject().lossyScale();
    // The absolute value keeps a mirrored object's rectangle the right way round: 20 columns of
    // size 1 at scale -2 give a half-width of 20.
    const float hw = std::fabs(columns_ * tileSize_ * s.x) / 2;
    const float hh = std::fabs(rows_ * tileSize_ * s.y) / 2;
    return {p.x - hw, p.y - hh, p.x + hw, p.y + hh};
}

}  // namespace engine::render
