// The UI system's drawing: each canvas's tree in order, every image, text,
// dropdown arrow and input field through the rotations above it, scroll views
// clipping their children, and the open dropdown list over everything.
#include "engine/ui/ui_system.hpp"

#include "engine/base/time.hpp"
#include "engine/i18n/translations.hpp"
#include "engine/objects/engine.hpp"
#include "engine/objects/step_motion.hpp"
#include "engine/platform/renderer.hpp"
#include "engine/render/texture_cache.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/control.hpp"
#include "engine/ui/dropdown.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/input_field.hpp"
#include "engine/ui/scroll_view.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_space.hpp"

#include <algorithm>
#include <cmath>

namespace engine::ui {

namespace {

constexpr float kPressedShade = 0.78f;
constexpr float kDisabledFade = 0.5f;

Color multiply(Color c, float rgb, float a) { return {c.r * rgb, c.g * rgb, c.b * rgb, c.a * a}; }

/// The window seen through the rotations above a UI object: draws are given in
/// the object's own unturned layout (screen units) and land turned. Unturned, each
/// call is the window's own.
class Painter {
public:
    /// `enclosing`: the clip in force around the object (a scroll view's viewport), on the screen.
    Painter(platform::Renderer& renderer, const UiTurn& turn, std::optional<platform::RectF> enclosing = std::nullopt)
        : renderer_(renderer), turn_(turn), turned_(!turn.identity()), enclosing_(enclosing) {}

    [[nodiscard]] platform::Renderer& renderer() const { return renderer_; }

    void draw(platform::TextureHandle t, const platform::RectF* src, const platform::RectF& dst, Color tint) {
        if (!turned_) {
            renderer_.draw(t, src, dst, tint);
            return;
        }
        // The window turns a picture about its destination's centre, so only the
        // centre has to be carried round.
        const Vec2 c = turn_.apply({dst.x + dst.w / 2, dst.y + dst.h / 2});
        renderer_.draw(t, src, {c.x - dst.w / 2, c.y - dst.h / 2, dst.w, dst.h}, tint, turn_.degrees);
    }
    void fillRect(const platform::RectF& dst, Color color) {
        if (!turned_) renderer_.fillRect(dst, color);
        else draw(renderer_.whiteTexture(), nullptr, dst, color);
    }
    void drawGeometry(platform::TextureHandle t, std::vector<platform::Vertex> v, const std::vector<int>& idx) {
        if (turned_)
            for (platform::Vertex& vertex : v) vertex.position = turn_.apply(vertex.position);
        renderer_.drawGeometry(t, v, idx);
    }
    /// An upright clip inside the enclosing one: exact for quarter turns, the box
    /// around the turned area otherwise. nullopt: back to the enclosing clip.
    void setClip(const std::optional<platform::RectF>& area) {
        if (!area) {
            renderer_.setClip(enclosing_);
            return;
        }
        const platform::RectF box = uprightBox(turn_, *area);
        renderer_.setClip(enclosing_ ? intersect(*enclosing_, box) : box);
    }

private:
    platform::Renderer& renderer_;
    UiTurn turn_;
    bool turned_;
    std::optional<platform::RectF> enclosing_;
};

/// The pressed and disabled looks of a control's own image.
Color controlTint(const GameObject& o, Color c) {
    for (const Control* control : o.getComponents<Control>()) {
        if (!control->enabled()) continue;
        if (!control->interactable()) return multiply(c, 1, kDisabledFade);
        if (control->pressed()) return multiply(c, kPressedShade, 1);
        break;
    }
    return c;
}

/// Nine pieces: corners at the sprite's own shape, scaled as the sprite would be to
/// fit the shorter side of `dst`; edges and middle stretched between them.
/// False when the sprite cannot be sliced (it is then drawn whole).
bool drawSliced(Painter& paint, render::TextureCache& textures, const Image& image, const platform::RectF& dst,
                Color tint) {
    platform::Renderer& renderer = paint.renderer();
    const platform::Size natural = textures.naturalSize(image.sprite());
    if (natural.w <= 0 || natural.h <= 0) return false;
    const float px = renderer.pixelScale();
    const float scale = std::min(dst.w / static_cast<float>(natural.w), dst.h / static_cast<float>(natural.h));
    const platform::TextureHandle t = textures.get(image.sprite(), natural.w * scale * px, natural.h * scale * px);
    const platform::Size ts = renderer.textureSize(t);
    if (ts.w <= 0 || ts.h <= 0) return false;
    // The corner in texture pixels and on the screen.
    const float cornerTex = std::floor(image.sliceBorder() * static_cast<float>(std::min(ts.w, ts.h)));
    const float corner =
        std::min(cornerTex / static_cast<float>(std::min(ts.w, ts.h)) * std::min(natural.w, natural.h) * scale,
                 std::min(dst.w, dst.h) / 2);
    if (cornerTex < 1 || corner <= 0) return false;
    const float sx[4] = {0, cornerTex, static_cast<float>(ts.w) - cornerTex, static_cast<float>(ts.w)};
    const float sy[4] = {0, cornerTex, static_cast<float>(ts.h) - cornerTex, static_cast<float>(ts.h)};
    const float dx[4] = {dst.x, dst.x + corner, dst.x + dst.w - corner, dst.x + dst.w};
    const float dy[4] = {dst.y, dst.y + corner, dst.y + dst.h - corner, dst.y + dst.h};
    std::vector<platform::Renderer::Piece> pieces;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const platform::RectF src{sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]};
            const platform::RectF to{dx[col], dy[row], dx[col + 1] - dx[col], dy[row + 1] - dy[row]};
            if (src.w <= 0 || src.h <= 0 || to.w <= 0 || to.h <= 0) continue;
            pieces.push_back({src, {(to.x - dst.x) * px, (to.y - dst.y) * px, to.w * px, to.h * px}});
        }
    }
    // A panel that keeps its size is put together once and then copied whole:
    // nine scaled copies a frame cost the software renderer several times more.
    const int w = static_cast<int>(std::lround(dst.w * px));
    const int h = static_cast<int>(std::lround(dst.h * px));
    const std::string key = image.sprite() + '#' + std::to_string(w) + 'x' + std::to_string(h) + '#' +
                            std::to_string(image.sliceBorder()) + '#' + std::to_string(ts.w) + 'x' +
                            std::to_string(ts.h);
    const platform::TextureHandle whole =
        textures.composite(key, [&] { return paint.renderer().compose(t, pieces, w, h); });
    if (whole != 0) {
        paint.draw(whole, nullptr, dst, tint);
        return true;
    }
    for (const auto& piece : pieces)
        paint.draw(t, &piece.source,
                   {dst.x + piece.destination.x / px, dst.y + piece.destination.y / px, piece.destination.w / px,
                    piece.destination.h / px},
                   tint);
    return true;
}

/// `dst` narrowed to the sprite's own shape, centred (the sprite is then
/// rasterised at the size shown).
platform::RectF fitToAspect(render::TextureCache& textures, const Image& image, const platform::RectF& dst) {
    const platform::Size natural = textures.naturalSize(image.sprite());
    if (natural.w <= 0 || natural.h <= 0) return dst;
    const float aspect = static_cast<float>(natural.w) / static_cast<float>(natural.h);
    if (dst.w / dst.h > aspect) {
        const float w = dst.h * aspect;
        return {dst.x + (dst.w - w) / 2, dst.y, w, dst.h};
    }
    const float h = dst.w / aspect;
    return {dst.x, dst.y + (dst.h - h) / 2, dst.w, h};
}

/// The filled part `f` (0..1) of a horizontal or vertical fill, from its origin edge.
void drawBarFill(Painter& paint, platform::TextureHandle t, platform::Size ts, const Image& image,
                 const platform::RectF& dst, float f, Color tint) {
    const float tw = static_cast<float>(ts.w);
    const float th = static_cast<float>(ts.h);
    const bool fromFar = image.fillOrigin() == 1;  // from the right, or from the top
    if (image.fillMethod() == FillMethod::Horizontal) {
        const platform::RectF src{fromFar ? tw * (1 - f) : 0, 0, tw * f, th};
        paint.draw(t, &src, {fromFar ? dst.x + dst.w * (1 - f) : dst.x, dst.y, dst.w * f, dst.h}, tint);
    } else {
        const platform::RectF src{0, fromFar ? 0 : th * (1 - f), tw, th * f};
        paint.draw(t, &src, {dst.x, fromFar ? dst.y : dst.y + dst.h * (1 - f), dst.w, dst.h * f}, tint);
    }
}

/// A radial fill: a fan of triangles from the centre, swept clockwise (as seen)
/// from the origin edge, with a vertex at every corner it passes.
void drawRadialFill(Painter& paint, platform::TextureHandle t, platform::Size ts, const Image& image,
                    const platform::RectF& dst, float f, Color tint) {
    const float tw = static_cast<float>(ts.w);
    const float th = static_cast<float>(ts.h);
    const float cx = dst.x + dst.w / 2;
    const float cy = dst.y + dst.h / 2;
    const float hw = dst.w / 2;
    const float hh = dst.h / 2;
    constexpr float kTau = 6.2831853f;
    const float start = static_cast<float>(image.fillOrigin()) * (kTau / 4);  // 0 top, then right, bottom, left
    const float sweep = f * kTau;
    const float dir = image.fillClockwise() ? 1.0f : -1.0f;
    std::vector<float> offsets{0, sweep};
    for (float cornerX : {hw, -hw}) {
        for (float cornerY : {hh, -hh}) {
            float a = std::atan2(cornerX, -cornerY);  // seen angle, clockwise from the top
            float off = dir * (a - start);
            off = std::fmod(std::fmod(off, kTau) + kTau, kTau);
            if (off > 0 && off < sweep) offsets.push_back(off);
        }
    }
    std::sort(offsets.begin(), offsets.end());
    std::vector<platform::Vertex> v;
    std::vector<int> idx;
    v.push_back({{cx, cy}, {0.5f, 0.5f}, tint});
    for (float off : offsets) {
        const float a = start + dir * off;
        const float dx = std::sin(a);
        const float dy = -std::cos(a);
        const float k = std::min(std::fabs(dx) > 1e-6f ? hw / std::fabs(dx) : 1e9f,
                                 std::fabs(dy) > 1e-6f ? hh / std::fabs(dy) : 1e9f);
        const float x = cx + dx * k;
        const float y = cy + dy * k;
        // Texture coordinates stay half a texel inside the edges: the software
        // renderer drops a triangle that samples on the texture's far edge.
        const float u = 0.5f / tw + (x - dst.x) / dst.w * (1 - 1 / tw);
        const float w = 0.5f / th + (y - dst.y) / dst.h * (1 - 1 / th);
        v.push_back({{x, y}, {u, w}, tint});
    }
    for (int i = 1; i + 1 < static_cast<int>(v.size()); ++i) {
        idx.push_back(0);
        idx.push_back(i);
        idx.push_back(i + 1);
    }
    paint.drawGeometry(t, std::move(v), idx);
}

void drawImage(Painter& paint, render::TextureCache& textures, const Image& image, platform::RectF dst, Color tint) {
    platform::Renderer& renderer = paint.renderer();
    if (tint.a <= 0 || dst.w <= 0 || dst.h <= 0) return;
    const float f = image.fillAmount();
    const FillMethod method = image.fillMethod();
    const bool whole = method == FillMethod::None || f >= 1;
    if (image.sliced() && !image.sprite().empty() && whole && drawSliced(paint, textures, image, dst, tint)) return;
    // A flat colour is a fill: copying a stretched texture costs far more.
    if (whole && image.sprite().empty()) {
        paint.fillRect(dst, tint);
        return;
    }
    if (whole && !image.sprite().empty()) {
        if (const auto flat = textures.flatColour(image.sprite())) {
            paint.fillRect(dst, {tint.r * flat->r, tint.g * flat->g, tint.b * flat->b, tint.a * flat->a});
            return;
        }
    }
    if (image.preserveAspect() && !image.sprite().empty()) dst = fitToAspect(textures, image, dst);
    const platform::TextureHandle t =
        image.sprite().empty()
            ? renderer.whiteTexture()
            : textures.get(image.sprite(), dst.w * renderer.pixelScale(), dst.h * renderer.pixelScale());
    if (t == 0) return;
    const platform::Size ts = renderer.textureSize(t);
    if (ts.w <= 0 || ts.h <= 0) return;
    if (whole) paint.draw(t, nullptr, dst, tint);
    else if (f <= 0) return;
    else if (method == FillMethod::Radial) drawRadialFill(paint, t, ts, image, dst, f, tint);
    else drawBarFill(paint, t, ts, image, dst, f, tint);
}

void drawTextIn(Painter& paint, platform::TextureHandle t, const platform::RectF& box, TextAnchor anchor, Color tint) {
    const platform::Renderer& renderer = paint.renderer();
    if (t == 0 || tint.a <= 0) return;
    const float px = renderer.pixelScale();
    const platform::Size ts = renderer.textureSize(t);
    const float w = ts.w / px;
    const float h = ts.h / px;
    float x = box.x + (box.w - w) / 2;
    if (anchor.column == platform::TextAlign::Left) x = box.x;
    else if (anchor.column == platform::TextAlign::Right) x = box.x + box.w - w;
    float y = box.y + (box.h - h) / 2;
    if (anchor.row == TextAnchor::Row::Upper) y = box.y;
    else if (anchor.row == TextAnchor::Row::Lower) y = box.y + box.h - h;
    paint.draw(t, nullptr, {x, y, w, h}, tint);
}

/// A small downward triangle at the right end of the box, in the caption's colour.
void drawDropdownArrow(Painter& paint, const Dropdown& dropdown, const platform::RectF& box) {
    const float size = std::min(box.h * 0.28f, box.w * 0.12f);
    if (size < 2) return;
    Color color{0.2f, 0.2f, 0.2f, 1};
    if (const Text* caption = dropdown.label()) color = caption->color();
    if (!dropdown.interactable()) color.a *= kDisabledFade;
    const float cx = box.x + box.w - box.h * 0.5f;
    const float cy = box.y + box.h / 2 + size * 0.25f;
    const std::vector<platform::Vertex> v{{{cx - size / 2, cy - size / 2}, {0.5f, 0.5f}, color},
                                          {{cx + size / 2, cy - size / 2}, {0.5f, 0.5f}, color},
                                          {{cx, cy + size / 4}, {0.5f, 0.5f}, color}};
    paint.drawGeometry(paint.renderer().whiteTexture(), v, {0, 1, 2});
}

}  // namespace

void UiSystem::drawTree(platform::Renderer& renderer, render::TextureCache& textures, GameObject& o,
                        const UiRect& parent, const Space& space, const UiTurn& parentTurn, bool root,
                        const std::optional<platform::RectF>& clip) {
    if (!o.activeInHierarchy()) return;
    UiRect rect = parent;
    const RectTransform* rt = o.getComponent<RectTransform>();
    if (root) rect = canvasRootRect(o, *o.getComponent<Canvas>());
    else if (rt != nullptr) rect = rt->resolve(parent);
    const UiTurn turn = space.turnWith(parentTurn, rt, rect);
    Painter paint(renderer, turn, clip);
    const platform::RectF box = space.toScreen(rect);
    const float px = renderer.pixelScale();
    const float scale = space.scale();
    const i18n::Catalogue& catalogue = i18n::translations(engine_).catalogue();

    bool clips = false;
    for (const auto& component : o.components()) {
        Component* c = component.get();
        if (!c->enabled()) continue;
        if (dynamic_cast<ScrollView*>(c) != nullptr) {
            clips = true;
        } else if (auto* image = dynamic_cast<Image*>(c)) {
            drawImage(paint, textures, *image, box, controlTint(o, image->color()));
        } else if (auto* text = dynamic_cast<Text*>(c)) {
            if (text->text().empty() || text->color().a <= 0) continue;
            const int pixels = std::max(1, static_cast<int>(std::lround(text->fontSize() * scale * px)));
            const int wrap = text->wrap() ? std::max(1, static_cast<int>(std::floor(box.w * px))) : 0;
            // A rectangle of no size is a point to write at, not a box to keep to.
            const TextFit fit{static_cast<int>(std::floor(box.w * px)), static_cast<int>(std::floor(box.h * px)),
                              std::max(1, static_cast<int>(std::lround(text->minFontSize() * scale * px)))};
            drawTextIn(paint, text->texture(renderer, catalogue, pixels, wrap, fit), box, text->anchor(),
                       text->color());
        } else if (auto* dropdown = dynamic_cast<Dropdown*>(c)) {
            if (dropdown->showArrow()) drawDropdownArrow(paint, *dropdown, box);
        } else if (auto* field = dynamic_cast<InputField*>(c)) {
            const bool empty = field->text().empty() && field->composition().empty();
            const std::string shown = empty ? catalogue.text(field->placeholder())
                                            : field->text() + field->composition();
            const float pad = field->fontSize() * scale * 0.35f;
            const platform::RectF inner{box.x + pad, box.y, std::max(0.0f, box.w - 2 * pad), box.h};
            const int pixels = std::max(1, static_cast<int>(std::lround(field->fontSize() * scale * px)));
            const platform::TextureHandle t =
                field->picture_.get(renderer, shown, pixels, false, 0, platform::TextAlign::Left);
            const float textW = t != 0 ? renderer.textureSize(t).w / px : 0;
            // Keep the end of a long text (where the caret is) in view.
            const float shift = textW > inner.w ? textW - inner.w : 0;
            paint.setClip(inner);
            drawTextIn(paint, t, {inner.x - shift, inner.y, inner.w + shift, inner.h},
                       {TextAnchor::Row::Middle, platform::TextAlign::Left},
                       empty ? field->placeholderColor() : field->textColor());
            const bool caretOn = std::fmod(engine_.time().unscaledTime, 1.06) < 0.53;
            if (field->focused() && caretOn) {
                const float caretH = field->fontSize() * scale * 1.1f;
                const float caretX = inner.x + (empty ? 0 : textW - shift);
                paint.fillRect({caretX, box.y + (box.h - caretH) / 2, std::max(2.0f, 3 * scale), caretH},
                               field->textColor());
            }
            paint.setClip(std::nullopt);
        }
    }
    if (!clips) {
        for (GameObject* child : o.children()) drawTree(renderer, textures, *child, rect, space, turn, false, clip);
        return;
    }
    // A scroll view's children are seen through its viewport only.
    const platform::RectF viewport = uprightBox(turn, box);
    const std::optional<platform::RectF> inner = clip ? intersect(*clip, viewport) : viewport;
    renderer.setClip(inner);
    for (GameObject* child : o.children()) drawTree(renderer, textures, *child, rect, space, turn, false, inner);
    renderer.setClip(clip);
}

void UiSystem::drawWorld(platform::Renderer& renderer, render::TextureCache& textures, const render::Camera& camera) {
    for (Canvas* c : rootCanvases(true)) {
        Space space;
        space.screenHeight = static_cast<float>(renderer.canvasSize().h);
        space.camera = &camera;
        space.origin = engine_.motion().drawnPosition(c->gameObject()).xy();
        space.unitsPerWorld = c->pixelsPerUnit();
        drawTree(renderer, textures, c->gameObject(), {}, space, {}, true, std::nullopt);
    }
}

void UiSystem::drawScreen(platform::Renderer& renderer, render::TextureCache& textures) {
    Space space;
    space.screenHeight = static_cast<float>(renderer.canvasSize().h);
    for (Canvas* c : rootCanvases(false))
        drawTree(renderer, textures, c->gameObject(), {}, space, {}, true, std::nullopt);
    drawList(renderer);
    drawRing(renderer);
}

void UiSystem::drawList(platform::Renderer& renderer) {
    Dropdown* d = openDropdown();
    if (d == nullptr) return;
    const platform::Size canvas = renderer.canvasSize();
    // Shade the screen: the list is the only thing that takes a tap now.
    renderer.fillRect({0, 0, static_cast<float>(canvas.w), static_cast<float>(canvas.h)}, {0, 0, 0, 0.3f});
    const auto& options = d->options();
    if (listPictures_.size() != options.size()) listPictures_ = std::vector<TextPicture>(options.size());
    const int n = static_cast<int>(options.size());
    const platform::RectF first = listItemRect(0);
    const platform::RectF last = listItemRect(n - 1);
    const platform::RectF panel{first.x, first.y, first.w, last.y + last.h - first.y};
    renderer.fillRect({panel.x - 3, panel.y - 3, panel.w + 6, panel.h + 6}, {0.17f, 0.14f, 0.25f, 1});
    renderer.fillRect(panel, {1, 1, 1, 1});
    const float px = renderer.pixelScale();
    const int pixels = std::max(1, static_cast<int>(std::lround(d->fontSize() * px)));
    Painter upright(renderer, {});
    const i18n::Catalogue& catalogue = i18n::translations(engine_).catalogue();
    const float pad = d->fontSize() * 0.5f;
    for (int i = 0; i < n; ++i) {
        const platform::RectF item = listItemRect(i);
        if (i == d->value()) renderer.fillRect(item, {0.78f, 0.88f, 1, 1});
        if (i > 0) renderer.fillRect({item.x, item.y, item.w, 2}, {0.85f, 0.85f, 0.88f, 1});
        const platform::TextureHandle t =
            listPictures_[static_cast<std::size_t>(i)].get(renderer,
                                                           catalogue.text(options[static_cast<std::size_t>(i)]), pixels,
                                                           false, 0, platform::TextAlign::Left,
                                                           {static_cast<int>(std::floor((item.w - 2 * pad) * px)), 0,
                                                            pixels / 2});
        renderer.setClip(item);
        drawTextIn(upright, t, {item.x + pad, item.y, item.w - 2 * pad, item.h},
                   {TextAnchor::Row::Middle, platform::TextAlign::Left}, {0.1f, 0.1f, 0.1f, 1});
        renderer.setClip(std::nullopt);
    }
}

}  // namespace engine::ui
