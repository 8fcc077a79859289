#include "engine/render/static_layers.hpp"

#include "engine/base/byte_hash.hpp"
#include "engine/objects/object.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/texture_cache.hpp"
#include "engine/render/tilemap_renderer.hpp"

#include <algorithm>
#include <cmath>

namespace engine::render {

namespace {

/// How far past the view the picture reaches, beyond the band its edge tiles
/// may spoil: the view pans this far before the picture is painted again.
constexpr int kSlack = 24;

int snap(float v) { return static_cast<int>(std::round(v)); }

}  // namespace

bool StaticLayers::draw(platform::Renderer& renderer, TextureCache& textures, const Camera& camera,
                        const std::vector<const TilemapRenderer*>& layers, Color background) {
    if (layers.empty()) return false;
    const float ppu = camera.pixelsPerUnit();
    const float px = renderer.pixelScale();
    const float s = ppu * px;  // device pixels per world unit
    if (!(s > 0)) return false;

    // The grid's anchor: the layers' top-left corner.
    float ax = 1e30f, ay = -1e30f, tile = 0;
    ByteHash key;
    key.add(s).add(px).add(background.r).add(background.g).add(background.b).add(background.a);
    for (const TilemapRenderer* t : layers) {
        const GameObject& o = t->gameObject();
        if (o.rotation() != 0) return false;  // only upright grids share a pixel grid
        const WorldRect b = t->bounds();
        ax = std::min(ax, b.xMin);
        ay = std::max(ay, b.yMax);
        const Vec2 scale = o.lossyScale();
        tile = std::max(tile, t->tileSize() * std::max(std::fabs(scale.x), std::fabs(scale.y)) * s);
        key.add(t).add(b.xMin).add(b.yMax).add(b.xMax).add(b.yMin).add(t->columns()).add(t->rows());
        for (int c : t->cells()) key.add(c);
        for (const auto& name : t->sprites()) {
            for (char ch : name) key.add(ch);
            key.add('\0');
        }
    }
    key.add(ax).add(ay);

    // Where the grid lies on the canvas this frame, moved by whole pixels.
    const platform::Size canvas = renderer.canvasSize();
    const Vec3 at = camera.drawnPosition();
    const int ox = snap(canvas.w * px / 2 + (ax - at.x) * s);
    const int oy = snap(canvas.h * px / 2 - (ay - at.y) * s);
    const int viewW = static_cast<int>(std::ceil(canvas.w * px));
    const int viewH = static_cast<int>(std::ceil(canvas.h * px));
    const int vx0 = -ox;
    const int vy0 = -oy;

    // A scaled tile cut by the picture's edge may be sampled differently (SDL
    // scales a clipped copy from another start), so where tiles are scaled a
    // view keeps one tile away from the edge; unscaled ones are cut cleanly.
    const int band = (scaledTiles_ ? static_cast<int>(std::ceil(tile)) : 0) + 2;
    const bool fits = picture_ != 0 && key.value() == key_ && vx0 >= x0_ + band && vy0 >= y0_ + band &&
                      vx0 + viewW <= x0_ + width_ - band && vy0 + viewH <= y0_ + height_ - band;
    if (!fits) {
        const int reach = band + kSlack;
        const int w = viewW + 2 * reach;
        const int h = viewH + 2 * reach;
        const int x0 = vx0 - reach;
        const int y0 = vy0 - reach;
        std::vector<platform::Renderer::Layer> pieces;
        bool scaled = false;
        for (const TilemapRenderer* t : layers) {
            const WorldRect b = t->bounds();
            const Vec2 scale = t->gameObject().lossyScale();
            const float tw = t->tileSize() * std::fabs(scale.x);
            const float th = t->tileSize() * std::fabs(scale.y);
            if (!(tw > 0) || !(th > 0)) continue;
            // The cells the picture reaches (a cell more each way for rounding).
            const int c0 = std::max(0, static_cast<int>(std::floor(((x0 / s + ax) - b.xMin) / tw)) - 1);
            const int c1 =
                std::min(t->columns() - 1, static_cast<int>(std::floor((((x0 + w) / s + ax) - b.xMin) / tw)) + 1);
            const int r0 = std::max(0, static_cast<int>(std::floor((b.yMax - (ay - y0 / s)) / th)) - 1);
            const int r1 =
                std::min(t->rows() - 1, static_cast<int>(std::floor((b.yMax - (ay - (y0 + h) / s)) / th)) + 1);
            const float wPx = tw * ppu;  // canvas units, as a tile-by-tile draw asks for its texture
            const float hPx = th * ppu;
            const auto& names = t->sprites();
            std::vector<platform::TextureHandle> tex(names.size(), 0);
            std::vector<bool> fetched(names.size(), false);
            for (int r = r0; r <= r1; ++r) {
                for (int col = c0; col <= c1; ++col) {
                    const int k = t->cell(col, r);
                    if (k <= 0 || static_cast<std::size_t>(k) > names.size()) continue;
                    const std::size_t si = static_cast<std::size_t>(k - 1);
                    if (!fetched[si]) {
                        tex[si] = textures.get(names[si], wPx * px, hPx * px);
                        fetched[si] = true;
                    }
                    if (tex[si] == 0) continue;
                    const int gx0 = snap((b.xMin + col * tw - ax) * s);
                    const int gx1 = snap((b.xMin + (col + 1) * tw - ax) * s);
                    const int gy0 = snap((ay - (b.yMax - r * th)) * s);
                    const int gy1 = snap((ay - (b.yMax - (r + 1) * th)) * s);
                    pieces.push_back({tex[si],
                                      {static_cast<float>(gx0 - x0), static_cast<float>(gy0 - y0),
                                       static_cast<float>(gx1 - gx0), static_cast<float>(gy1 - gy0)}});
                    const platform::Size size = renderer.textureSize(tex[si]);
                    if (size.w != gx1 - gx0 || size.h != gy1 - gy0) scaled = true;
                }
            }
        }
        const bool sameSize = w == width_ && h == height_;
        const platform::TextureHandle painted = renderer.paint(background, pieces, w, h, sameSize ? picture_ : 0);
        if (painted == 0) {
            release(&renderer);
            return false;
        }
        if (picture_ != 0 && painted != picture_) renderer.destroyTexture(picture_);
        picture_ = painted;
        key_ = key.value();
        x0_ = x0;
        y0_ = y0;
        width_ = w;
        height_ = h;
        ++paints_;
        // Found out while painting: scaled tiles are painted again at once with
        // the wider band.
        if (scaled && !scaledTiles_) {
            scaledTiles_ = true;
            key_ = 0;
            return draw(renderer, textures, camera, layers, background);
        }
    }
    // The view's part of the picture, copied unscaled to whole pixels.
    const platform::RectF src{static_cast<float>(vx0 - x0_), static_cast<float>(vy0 - y0_), static_cast<float>(viewW),
                              static_cast<float>(viewH)};
    const platform::RectF dst{0, 0, viewW / px, viewH / px};
    renderer.draw(picture_, &src, dst, Color{});
    return true;
}

void StaticLayers::release(platform::Renderer* renderer) {
    if (picture_ != 0 && renderer != nullptr) renderer->destroyTexture(picture_);
    picture_ = 0;
    key_ = 0;
    width_ = height_ = 0;
    scaledTiles_ = false;
}

}  // namespace engine::render
