/*
 * Keeps lists of the live cameras, sprites and tilemaps, works out which sprites are visible, and
 * paints frames. visibility() compares sprite bounds with the camera views and then calls the
 * components' hooks. draw() decides whether a frame is needed, and paint() runs it: clear, each
 * camera's world by rising depth with its overlay, the screen overlay, pending screenshots, end of
 * frame. The lists hold plain pointers, so components must remove themselves before they die. A
 * null renderer_ means that nothing can be painted.
 */
#include "engine/render/render_system.hpp"

#include "engine/base/log.hpp"
#include "engine/objects/engine.hpp"
#include "engine/objects/step_motion.hpp"
#include "engine/platform/renderer.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/render/static_layers.hpp"
#include "engine/render/tilemap_renderer.hpp"

#include <algorithm>
#include <cmath>

namespace engine::render {

RenderSystem::RenderSystem(Engine& engine)
    : engine_(engine), textures_(engine.log()), staticLayers_(std::make_unique<StaticLayers>()) {}
RenderSystem::~RenderSystem() { staticLayers_->release(renderer_); }

void RenderSystem::attach(platform::Renderer* renderer, std::string assetsFolder) {
    // The static picture must be released with the renderer it was drawn by, so this comes before
    // renderer_ is replaced.
    staticLayers_->release(renderer_);
    // A renderer that is not open is stored as null, so the rest of the class only has to test for
    // null.
    renderer_ = renderer != nullptr && renderer->isOpen() ? renderer : nullptr;
    assets_ = std::move(assetsFolder);
    textures_.attach(renderer_, assets_);
}

// Goes through attach() with the same renderer, so the static picture is dropped and the texture
// cache is given the new folder.
void RenderSystem::setAssetsFolder(std::string folder) { attach(renderer_, std::move(folder)); }

platform::Size RenderSystem::canvasSize() const {
    return renderer_ != nullptr ? renderer_->canvasSize() : platform::Size{1080, 1920};
}

void RenderSystem::requestScreenshot(std::string path) { pendingShots_.push_back(std::move(path)); }

bool RenderSystem::spriteExists(const std::string& path) const { return !textures_.fileFor(path).empty(); }

// ---- Registration -------------------------------------------------------------------------

void RenderSystem::add(Camera* c) {
    // Adding twice has no effect, which would otherwise draw the camera twice. List order matters
    // in all three lists: it settles ties when drawing.
    if (std::find(cameras_.begin(), cameras_.end(), c) == cameras_.end()) cameras_.push_back(c);
}
void RenderSystem::remove(Camera* c) { std::erase(cameras_, c); }
void RenderSystem::add(SpriteRenderer* s) {
    if (std::find(sprites_.begin(), sprites_.end(), s) == sprites_.end()) sprites_.push_back(s);
}
void RenderSystem::remove(SpriteRenderer* s) { std::erase(sprites_, s); }
void RenderSystem::add(TilemapRenderer* t) {
    if (std::find(tilemaps_.begin(), tilemaps_.end(), t) == tilemaps_.end()) tilemaps_.push_back(t);
}
void RenderSystem::remove(TilemapRenderer* t) { std::erase(tilemaps_, t); }

void RenderSystem::sceneUnloading() { staticLayers_->release(renderer_); }

std::uint64_t RenderSystem::staticPicturesPainted() const { return staticLayers_->paints(); }

// ---- Visibility -------------------------------------------------------------------------------

void RenderSystem::visibility() {
    std::vector<WorldRect> views;
    views.reserve(cameras_.size());
    for (const Camera* c : cameras_)
        if (c->isActiveAndEnabled()) views.push_back(c->viewRect());

    // Holds a reference that can be checked later, not a pointer, because one object's hook may
    // destroy another object still waiting in the list.
    struct Change {
        ObjectRef object;
        bool visible;
    };
    std::vector<Change> changes;
    for (SpriteRenderer* s : sprites_) {
        const GameObject& o = s->gameObject();
        // An object about to be destroyed keeps its last state and gets no further hook from here.
        if (o.pendingDestroy()) continue;
        bool now = false;
        if (s->isActiveAndEnabled() && !s->sprite_.empty()) {
            const WorldRect b = s->bounds();
            now = std::any_of(views.begin(), views.end(), [&](const WorldRect& v) { return v.overlaps(b); });
        }
        if (now == s->visible_) continue;
        // The flags of all sprites are settled before the first hook runs, so a hook that asks
        // isVisible() sees this phase's result.
        s->visible_ = now;
        changes.push_back({o.ref(), now});
    }
    // Hooks run after the walk: they may create or destroy renderers.
    for (const Change& c : changes) {
        GameObject* o = c.object.get();
        if (o == nullptr) continue;
        for (Component* component : o->getComponents<Component>()) {
            if (c.visible) component->onVisible();
            else component->onInvisible();
        }
    }
}

// ---- Drawing ------------------------------------------------------------------------------------

void RenderSystem::draw() {
    if (renderer_ == nullptr) {
        // Without a renderer each requested screenshot becomes an error at once, so the request is
        // reported and does not wait forever.
        for (const auto& path : pendingShots_)
            screenshotErrors_.push_back(path + ": no picture in a run without drawing");
        pendingShots_.clear();
        return;
    }
    // With drawEveryFrame_ off, a frame is painted only when a screenshot is waiting.
    if (!drawEveryFrame_ && pendingShots_.empty()) return;
    paint();
}

void RenderSystem::drawNow() {
    if (renderer_ != nullptr) paint();
}

void RenderSystem::paint() {
    std::vector<Camera*> cams;
    for (Camera* c : cameras_)
        if (c->isActiveAndEnabled()) cams.push_back(c);
    // The sort is stable, so cameras of equal depth keep the order they were added in. The front
    // one supplies the clear colour and is the only one drawn with overBackground set; with no
    // active camera the canvas is cleared to black.
    std::stable_sort(cams.begin(), cams.end(),
                     [](const Camera* a, const Camera* b) { return a->depth() < b->depth(); });
    renderer_->beginFrame(cams.empty() ? Color{0, 0, 0, 1} : cams.front()->backgroundColor());
    textures_.beginFrame();
    for (Camera* c : cams) {
        drawWorld(*c, c == cams.front());
        if (overlay_ != nullptr) overlay_->drawWorld(*renderer_, textures_, *c);
    }
    if (overlay_ != nullptr) overlay_->drawScreen(*renderer_, textures_);
    // Saved after the overlays, so the UI is in the picture, and before endFrame(). A failed save
    // is recorded and logged but not retried, since the list is cleared either way.
    for (const auto& path : pendingShots_) {
        std::string error;
        if (!renderer_->saveScreenshot(path, error)) {
            screenshotErrors_.push_back(path + ": " + error);
            engine_.log().warning("RENDER: cannot save the screenshot " + path + ": " + error);
        }
    }
    pendingShots_.clear();
    renderer_->endFrame();
}

void RenderSystem::drawWorld(const Camera& camera, bool overBackground) {
    // Exactly one of sprite and tiles is set, and that tells the drawing loop which kind it has.
    struct Item {
        int order;
        float z;
        std::size_t index;
        SpriteRenderer* sprite;
        TilemapRenderer* tiles;
    };
    const WorldRect view = camera.drawnViewRect();
    const StepMotion& motion = engine_.motion();
    std::vector<Item> items;
    items.reserve(sprites_.size() + tilemaps_.size());
    for (std::size_t i = 0; i < tilemaps_.size(); ++i) {
        TilemapRenderer* t = tilemaps_[i];
        if (!t->isActiveAndEnabled() || !t->bounds().overlaps(view)) continue;
        items.push_back({t->sortingOrder(), t->gameObject().position().z, i, nullptr, t});
    }
    for (std::size_t i = 0; i < sprites_.size(); ++i) {
        SpriteRenderer* s = sprites_[i];
        if (!s->isActiveAndEnabled() || s->sprite_.empty() || s->color_.a <= 0) continue;
        // Sprites are tested where they will be drawn, to match the drawn view. Using the
        // unshifted bounds could drop a sprite at the edge that should still show.
        const Vec2 shift = motion.offset(s->gameObject());
        WorldRect b = s->bounds();
        b = {b.xMin + shift.x, b.yMin + shift.y, b.xMax + shift.x, b.yMax + shift.y};
        if (!b.overlaps(view)) continue;
        // Sprite indices start after the tilemaps': with 2 tilemaps the first sprite gets 2. No
        // two items share an index, so the sort below has no ties, and at equal order and z tiles
        // go beneath sprites.
        items.push_back({s->sortingOrder_, s->gameObject().position().z, tilemaps_.size() + i, s, nullptr});
    }
    // Lower sorting order first; then farther from the camera (larger z) first.
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        if (a.order != b.order) return a.order < b.order;
        if (a.z != b.z) return a.z > b.z;
        return a.index < b.index;
    });

    // The tile layers at the bottom, straight on the background, come from one
    // picture (static_layers.hpp).
    std::size_t first = 0;
    if (overBackground && staticPictures_) {
        // Collects tile layers only up to the first sprite: for tiles, tiles, sprite, tiles, two
        // layers go into the picture and the last is drawn cell by cell. If the picture cannot be
        // drawn, first returns to 0 and the loop below draws those layers as well.
        std::vector<const TilemapRenderer*> bottom;
        while (first < items.size() && items[first].tiles != nullptr) bottom.push_back(items[first++].tiles);
        if (!bottom.empty() && !staticLayers_->draw(*renderer_, textures_, camera, bottom, camera.backgroundColor()))
            first = 0;
    }

    const float ppu = camera.pixelsPerUnit();
    // Positions and sizes are in canvas units; px scales them to the pixel size at which textures
    // are requested.
    const float px = renderer_->pixelScale();
    for (std::size_t i = first; i < items.size(); ++i) {
        const Item& item = items[i];
        if (item.sprite != nullptr) {
            const SpriteRenderer& s = *item.sprite;
            const GameObject& o = s.gameObject();
            const Vec2 scale = o.lossyScale();
            const float w = std::fabs(s.size_.x * scale.x) * ppu;
            const float h = std::fabs(s.size_.y * scale.y) * ppu;
            const Vec2 c = camera.worldToScreen(motion.drawnPosition(o));
            const platform::RectF at{c.x - w / 2, c.y - h / 2, w, h};
            // A plain square is filled; only turned ones need the texture.
            if (o.rotation() == 0) {
                // The tint multiplies the flat colour channel by channel, alpha included.
                // fillRect() is given no angle, which is why turned sprites go the texture way.
                if (const auto flat = textures_.flatColour(s.sprite_)) {
                    const Color k = s.color_;
                    renderer_->fillRect(at, {k.r * flat->r, k.g * flat->g, k.b * flat->b, k.a * flat->a});
                    continue;
                }
            }
            const platform::TextureHandle t = textures_.get(s.sprite_, w * px, h * px);
            if (t == 0) continue;
            // The angle changes sign because world y runs up and canvas y runs down.
            renderer_->draw(t, nullptr, at, s.color_, -o.rotation());
            continue;
        }
        const TilemapRenderer& tm = *item.tiles;
        const GameObject& o = tm.gameObject();
        const Vec2 scale = o.lossyScale();
        const float tw = tm.tileSize() * std::fabs(scale.x);
        const float th = tm.tileSize() * std::fabs(scale.y);
        // A zero scale would divide by zero in the cell range below; the negated test stops NaN
        // too.
        if (!(tw > 0) || !(th > 0)) continue;
        const WorldRect b = tm.bounds();
        // Only the cells the camera sees.
        const int c0 = std::max(0, static_cast<int>(std::floor((view.xMin - b.xMin) / tw)));
        const int c1 = std::min(tm.columns() - 1, static_cast<int>(std::floor((view.xMax - b.xMin) / tw)));
        // Rows count down from the top edge, so the view's top gives the first row. With b.yMax
        // 10, th 1 and a view from y 2.5 to 7.5, r0 is 2 and r1 is 7. Clamping to the map leaves
        // an empty range when nothing overlaps.
        const int r0 = std::max(0, static_cast<int>(std::floor((b.yMax - view.yMax) / th)));
        const int r1 = std::min(tm.rows() - 1, static_cast<int>(std::floor((b.yMax - view.yMin) / th)));
        const float wPx = tw * ppu;
        const float hPx = th * ppu;
        const auto& names = tm.sprites();
        std::vector<platform::TextureHandle> tex(names.size(), 0);
        // A separate flag, since 0 is also the result of a failed lookup: each name is requested
        // at most once per tilemap and pass, even if it has no texture.
        std::vector<bool> fetched(names.size(), false);
        for (int r = r0; r <= r1; ++r) {
            for (int col = c0; col <= c1; ++col) {
                const int k = tm.cell(col, r);
                // Cell values count from 1, so 3 means names[2]. Zero, negative values and values
                // past the list draw nothing.
                if (k <= 0 || static_cast<std::size_t>(k) > names.size()) continue;
                const std::size_t si = static_cast<std::size_t>(k - 1);
                if (!fetched[si]) {
                    tex[si] = textures_.get(names[si], wPx * px, hPx * px);
                    fetched[si] = true;
                }
                if (tex[si] == 0) continue;
                const Vec2 topLeft = camera.worldToScreen({b.xMin + col * tw, b.yMax - r * th, 0});
                renderer_->draw(tex[si], nullptr, {topLeft.x, topLeft.y, wPx, hPx}, Color{});
            }
        }
    }
}

}  // namespace engine::render
