#include "engine/ui/ui_system.hpp"

#include "engine/render/camera.hpp"
#include "engine/render/render_system.hpp"
#include "engine/render/texture_cache.hpp"
#include "engine/ui/back_target.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/control.hpp"
#include "engine/ui/dropdown.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/input_field.hpp"
#include "engine/ui/scroll_view.hpp"
#include "engine/ui/text.hpp"

#include <algorithm>
#include <cmath>

namespace engine::ui {

namespace {

constexpr std::int64_t kTapPointer = -2;
constexpr float kPressedShade = 0.78f;
constexpr float kDisabledFade = 0.5f;

bool hasCanvasAbove(const GameObject& o) {
    for (const GameObject* p = o.parent(); p != nullptr; p = p->parent())
        if (p->getComponent<Canvas>() != nullptr) return true;
    return false;
}

const GameObject* rootCanvasOf(const GameObject& o) {
    const GameObject* found = nullptr;
    for (const GameObject* p = &o; p != nullptr; p = p->parent())
        if (p->getComponent<Canvas>() != nullptr) found = p;
    return found;
}

Color multiply(Color c, float rgb, float a) { return {c.r * rgb, c.g * rgb, c.b * rgb, c.a * a}; }

/// The part both rectangles cover (empty, at a's corner, when they do not meet).
platform::RectF intersect(const platform::RectF& a, const platform::RectF& b) {
    const float x0 = std::max(a.x, b.x);
    const float y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.w, b.x + b.w);
    const float y1 = std::min(a.y + a.h, b.y + b.h);
    if (x1 <= x0 || y1 <= y0) return {a.x, a.y, 0, 0};
    return {x0, y0, x1 - x0, y1 - y0};
}

/// The upright screen box around `area` (laid out unturned) once `turn` has turned
/// it: exact for quarter turns.
platform::RectF uprightBox(const UiTurn& turn, const platform::RectF& a) {
    if (turn.identity()) return a;
    const Vec2 p = turn.apply({a.x, a.y});
    const Vec2 q = turn.apply({a.x + a.w, a.y + a.h});
    const Vec2 r = turn.apply({a.x + a.w, a.y});
    const Vec2 s = turn.apply({a.x, a.y + a.h});
    const float minX = std::min({p.x, q.x, r.x, s.x});
    const float minY = std::min({p.y, q.y, r.y, s.y});
    return {minX, minY, std::max({p.x, q.x, r.x, s.x}) - minX, std::max({p.y, q.y, r.y, s.y}) - minY};
}

/// The scroll view on `o` or its nearest ancestor with one (up to the canvas), or nullptr.
ScrollView* scrollViewAbove(GameObject* o) {
    for (; o != nullptr; o = o->parent()) {
        if (auto* view = o->getComponent<ScrollView>(); view != nullptr && view->enabled()) return view;
        if (o->getComponent<Canvas>() != nullptr && !hasCanvasAbove(*o)) break;
    }
    return nullptr;
}

/// The window seen through the rotations above a UI object: draws are given in
/// the object's own unturned layout (screen units) and land turned. Unturned, each
/// call is the window's own.
class Painter {
public:
    /// `enclosing`: the clip in force around the object (a scroll view's viewport), on the screen.
    Painter(platform::Window& window, const UiTurn& turn, std::optional<platform::RectF> enclosing = std::nullopt)
        : window_(window), turn_(turn), turned_(!turn.identity()), enclosing_(enclosing) {}

    [[nodiscard]] platform::Window& window() const { return window_; }

    void draw(platform::TextureHandle t, const platform::RectF* src, const platform::RectF& dst, Color tint) {
        if (!turned_) {
            window_.draw(t, src, dst, tint);
            return;
        }
        // The window turns a picture about its destination's centre, so only the
        // centre has to be carried round.
        const Vec2 c = turn_.apply({dst.x + dst.w / 2, dst.y + dst.h / 2});
        window_.draw(t, src, {c.x - dst.w / 2, c.y - dst.h / 2, dst.w, dst.h}, tint, turn_.degrees);
    }
    void fillRect(const platform::RectF& dst, Color color) {
        if (!turned_) window_.fillRect(dst, color);
        else draw(window_.whiteTexture(), nullptr, dst, color);
    }
    void drawGeometry(platform::TextureHandle t, std::vector<platform::Vertex> v, const std::vector<int>& idx) {
        if (turned_)
            for (platform::Vertex& vertex : v) vertex.position = turn_.apply(vertex.position);
        window_.drawGeometry(t, v, idx);
    }
    /// An upright clip inside the enclosing one: exact for quarter turns, the box
    /// around the turned area otherwise. nullopt: back to the enclosing clip.
    void setClip(const std::optional<platform::RectF>& area) {
        if (!area) {
            window_.setClip(enclosing_);
            return;
        }
        const platform::RectF box = uprightBox(turn_, *area);
        window_.setClip(enclosing_ ? intersect(*enclosing_, box) : box);
    }

private:
    platform::Window& window_;
    UiTurn turn_;
    bool turned_;
    std::optional<platform::RectF> enclosing_;
};

}  // namespace

/// How a canvas's own units map onto the screen canvas.
struct UiSystem::Space {
    float screenHeight = 1920;
    const render::Camera* camera = nullptr;  // world canvases only
    Vec2 origin;                             // world position of the canvas (world)
    float unitsPerWorld = 100;               // canvas units per world unit (world)

    /// Canvas units of the screen per unit of this canvas.
    [[nodiscard]] float scale() const {
        return camera == nullptr ? 1.0f : camera->pixelsPerUnit() / unitsPerWorld;
    }
    [[nodiscard]] platform::RectF toScreen(const UiRect& r) const {
        if (camera == nullptr) return {r.x, screenHeight - (r.y + r.h), r.w, r.h};
        const Vec2 topLeft =
            camera->worldToScreen({origin.x + r.x / unitsPerWorld, origin.y + (r.y + r.h) / unitsPerWorld, 0});
        const float s = scale();
        return {topLeft.x, topLeft.y, r.w * s, r.h * s};
    }
    [[nodiscard]] Vec2 toScreen(Vec2 p) const {
        if (camera == nullptr) return {p.x, screenHeight - p.y};
        return camera->worldToScreen({origin.x + p.x / unitsPerWorld, origin.y + p.y / unitsPerWorld, 0});
    }
    /// `turn` followed by the rotation of `rt` (laid out at `rect`), on the screen.
    /// The screen's y points down, so a turn seen counter-clockwise has the
    /// opposite sign there (and is the clockwise angle the window draws with).
    [[nodiscard]] UiTurn turnWith(const UiTurn& turn, const RectTransform* rt, const UiRect& rect) const {
        if (rt == nullptr || rt->rotation() == 0) return turn;
        const Vec2 pivot = toScreen(Vec2{rect.x + rt->pivot().x * rect.w, rect.y + rt->pivot().y * rect.h});
        return turn.then(UiTurn::about(pivot, -rt->rotation()));
    }
};

UiSystem::UiSystem(Engine& engine, render::RenderSystem& render) : engine_(engine), render_(render) {}
UiSystem::~UiSystem() = default;


unsigned long long UiSystem::add(Canvas* canvas) {
    if (std::find(canvases_.begin(), canvases_.end(), canvas) == canvases_.end()) canvases_.push_back(canvas);
    return ++canvasesAdded_;
}
void UiSystem::remove(Canvas* canvas) { std::erase(canvases_, canvas); }

void UiSystem::sceneUnloading() {
    presses_.clear();
    openDropdown_.reset();
    listPictures_.clear();
}

std::vector<Canvas*> UiSystem::rootCanvases(bool world) const {
    std::vector<Canvas*> out;
    for (Canvas* c : canvases_) {
        if (!c->isActiveAndEnabled() || hasCanvasAbove(c->gameObject())) continue;
        if ((c->mode() == Canvas::Mode::World) != world) continue;
        out.push_back(c);
    }
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder() != b->sortingOrder()) return a->sortingOrder() < b->sortingOrder();
        return a->order() < b->order();
    });
    return out;
}

// ---- Hit testing -------------------------------------------------------------------------

void UiSystem::collectFrom(GameObject& o, const UiRect& parent, const Space& space, const UiTurn& parentTurn,
                           bool root, const std::optional<platform::RectF>& clip, std::vector<Target>& out) const {
    if (!o.activeInHierarchy()) return;
    UiRect rect = parent;
    const RectTransform* rt = o.getComponent<RectTransform>();
    if (root) {
        rect = canvasRootRect(o, *o.getComponent<Canvas>());
    } else if (rt != nullptr) {
        rect = rt->resolve(parent);
    }
    const UiTurn turn = space.turnWith(parentTurn, rt, rect);
    bool target = false;
    bool clips = false;
    for (const auto& c : o.components()) {
        if (!c->enabled()) continue;
        if (const auto* image = dynamic_cast<const Image*>(c.get())) target = target || image->raycastTarget();
        else if (const auto* text = dynamic_cast<const Text*>(c.get())) target = target || text->raycastTarget();
        else if (dynamic_cast<const Control*>(c.get()) != nullptr) target = true;
        else if (dynamic_cast<const ScrollView*>(c.get()) != nullptr) target = clips = true;
    }
    const platform::RectF box = space.toScreen(rect);
    if (target) out.push_back({&o, box, turn, clip});
    std::optional<platform::RectF> inner = clip;
    if (clips) {
        const platform::RectF viewport = uprightBox(turn, box);
        inner = clip ? intersect(*clip, viewport) : viewport;
    }
    for (GameObject* child : o.children()) collectFrom(*child, rect, space, turn, false, inner, out);
}

void UiSystem::collectTargets(std::vector<Target>& out) const {
    Space space;
    space.screenHeight = static_cast<float>(render_.canvasSize().h);
    for (Canvas* c : rootCanvases(false)) collectFrom(c->gameObject(), {}, space, {}, true, std::nullopt, out);
}

GameObject* UiSystem::raycast(Vec2 p) const {
    std::vector<Target> targets;
    collectTargets(targets);
    for (auto it = targets.rbegin(); it != targets.rend(); ++it) {
        if (it->rect.w <= 0 || it->rect.h <= 0) continue;
        if (it->clip && !it->clip->contains(p)) continue;  // scrolled out of its viewport
        if (it->rect.contains(it->turn.identity() ? p : it->turn.unapply(p))) return it->object;
    }
    return nullptr;
}

Control* UiSystem::controlAt(Vec2 p) const {
    if (openDropdown() != nullptr) return nullptr;
    GameObject* hit = raycast(p);
    const GameObject* root = hit != nullptr ? rootCanvasOf(*hit) : nullptr;
    for (GameObject* o = hit; o != nullptr; o = o->parent()) {
        for (Control* c : o->getComponents<Control>())
            if (c->enabled()) return c->acceptsInput() ? c : nullptr;  // a disabled-looking control still blocks
        if (o == root) break;
    }
    return nullptr;
}

platform::RectF UiSystem::screenRect(const GameObject& object) const {
    const GameObject* root = rootCanvasOf(object);
    const UiPlacement placed = placementOf(object);
    Space space;
    space.screenHeight = static_cast<float>(render_.canvasSize().h);
    const Canvas* canvas = root != nullptr ? root->getComponent<Canvas>() : nullptr;
    if (canvas != nullptr && canvas->mode() == Canvas::Mode::World) {
        for (const render::Camera* cam : render_.cameras()) {
            if (!cam->isActiveAndEnabled()) continue;
            space.camera = cam;
            space.origin = engine_.motion.drawnPosition(*root).xy();
            space.unitsPerWorld = canvas->pixelsPerUnit();
            break;
        }
    }
    if (placed.turn.identity()) return space.toScreen(placed.rect);
    const UiRect& r = placed.rect;
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool first = true;
    for (Vec2 corner : {Vec2{r.x, r.y}, Vec2{r.x, r.y + r.h}, Vec2{r.x + r.w, r.y + r.h}, Vec2{r.x + r.w, r.y}}) {
        const Vec2 q = space.toScreen(placed.turn.apply(corner));
        minX = first ? q.x : std::min(minX, q.x);
        minY = first ? q.y : std::min(minY, q.y);
        maxX = first ? q.x : std::max(maxX, q.x);
        maxY = first ? q.y : std::max(maxY, q.y);
        first = false;
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

// ---- Pointers ----------------------------------------------------------------------------------

void UiSystem::pointerDown(std::int64_t pointer, Vec2 p) {
    if (presses_.count(pointer) != 0) pointerUp(pointer, p);  // a lost release
    if (Dropdown* d = openDropdown()) {
        const int item = listItemAt(p);
        if (item < 0) {
            d->close();  // a tap outside the list closes it and does nothing else
            openDropdown_.reset();
            return;
        }
        Press press;
        press.listItem = item;
        presses_[pointer] = press;
        return;
    }
    Control* c = controlAt(p);
    if (InputField* f = focused(); f != nullptr && c != f) focus(nullptr);
    ScrollView* scroll = scrollViewAbove(raycast(p));
    if (c == nullptr && scroll == nullptr) return;
    Press press;
    if (c != nullptr) {
        ++c->pressCount_;
        press.control = c->gameObject().ref();
    }
    if (scroll != nullptr) press.scroll = scroll->gameObject().ref();
    press.start = press.last = p;
    presses_[pointer] = press;
}

void UiSystem::pointerMove(std::int64_t pointer, Vec2 p) {
    auto it = presses_.find(pointer);
    if (it == presses_.end()) return;
    Press& press = it->second;
    GameObject* viewport = press.scroll.get();
    ScrollView* scroll = viewport != nullptr ? viewport->getComponent<ScrollView>() : nullptr;
    if (scroll == nullptr) return;
    if (!press.dragging) {
        if ((p - press.start).length() <= scroll->dragThreshold()) return;
        // Far enough to be a scroll: the press lets go of what it pressed, unclicked.
        press.dragging = true;
        if (GameObject* o = press.control.get())
            if (Control* c = o->getComponent<Control>(); c != nullptr && c->pressCount_ > 0) --c->pressCount_;
        press.control.reset();
    }
    // The content follows the finger: moving it up (screen y falls) scrolls down.
    scroll->scrollBy(press.last.y - p.y);
    press.last = p;
}

void UiSystem::wheel(Vec2 p, float notches) {
    if (openDropdown() != nullptr || notches == 0) return;
    // The innermost scroll view under the pointer that has something to scroll.
    for (GameObject* o = raycast(p); o != nullptr;) {
        ScrollView* scroll = scrollViewAbove(o);
        if (scroll == nullptr) return;
        if (scroll->maxOffset() > 0) {
            scroll->wheel(notches);
            return;
        }
        o = scroll->gameObject().parent();
    }
}

void UiSystem::pointerUp(std::int64_t pointer, Vec2 p) {
    auto it = presses_.find(pointer);
    if (it == presses_.end()) return;
    const Press press = it->second;
    presses_.erase(it);
    if (press.listItem >= 0) {
        Dropdown* d = openDropdown();
        if (d != nullptr && listItemAt(p) == press.listItem) {
            openDropdown_.reset();
            d->select(press.listItem);
        }
        return;
    }
    GameObject* o = press.control.get();
    if (o == nullptr) return;
    Control* c = o->getComponent<Control>();
    if (c == nullptr) return;
    if (c->pressCount_ > 0) --c->pressCount_;
    // The release must land on the control that was pressed.
    if (controlAt(p) == c) c->click();
}

void UiSystem::tap(Vec2 p) {
    pointerDown(kTapPointer, p);
    pointerUp(kTapPointer, p);
}

const GameObject* UiSystem::coveredBy(const GameObject& object) const {
    const GameObject* own = rootCanvasOf(object);
    const Canvas* canvas = own != nullptr ? own->getComponent<Canvas>() : nullptr;
    if (canvas == nullptr || canvas->mode() != Canvas::Mode::Screen) return nullptr;
    const platform::RectF r = screenRect(object);
    if (!(r.w > 0) || !(r.h > 0)) return nullptr;
    // The object's own control is a target at its centre, so a hit there in another
    // canvas is one drawn above it (an overlay's shade).
    const GameObject* hit = raycast({r.x + r.w / 2, r.y + r.h / 2});
    const GameObject* hitRoot = hit != nullptr ? rootCanvasOf(*hit) : nullptr;
    return hitRoot != nullptr && hitRoot != own ? hit : nullptr;
}

bool UiSystem::clickObject(GameObject& object) {
    Control* c = nullptr;
    for (Control* candidate : object.getComponents<Control>())
        if (candidate->enabled()) {
            c = candidate;
            break;
        }
    if (c == nullptr) {
        engine_.log.line("UI: " + object.path() + " has no button, dropdown or input field to click");
        return false;
    }
    if (!c->acceptsInput()) {
        engine_.log.line("UI: " + object.path() + " does not take clicks now (inactive or not interactable)");
        return false;
    }
    if (const GameObject* cover = coveredBy(object)) {
        engine_.log.line("UI: " + object.path() + " is under " + cover->path() + ", which takes the tap");
        return false;
    }
    if (InputField* f = focused(); f != nullptr && f != c) focus(nullptr);
    if (Dropdown* d = openDropdown(); d != nullptr && d != c) {
        d->close();
        openDropdown_.reset();
    }
    return c->click();
}

// ---- Keyboard ---------------------------------------------------------------------------------------

void UiSystem::keyDown(Key key, bool repeat) {
    if (key == Key::Escape) {
        if (Dropdown* d = openDropdown()) {
            d->close();
            openDropdown_.reset();
            return;
        }
    }
    InputField* f = focused();
    if (f == nullptr) {
        if (key == Key::Escape && !repeat) back();
        return;
    }
    if (key == Key::Return || key == Key::Escape) f->endEdit();
    else if (key == Key::Backspace) f->backspace();
}

namespace {

/// The last (topmost as drawn) control under `o` that a BackTarget marks and that takes clicks now.
void findBackTarget(GameObject& o, Control*& found) {
    if (!o.activeInHierarchy()) return;
    if (const BackTarget* mark = o.getComponent<BackTarget>(); mark != nullptr && mark->enabled())
        for (Control* c : o.getComponents<Control>())
            if (c->acceptsInput()) {
                found = c;
                break;
            }
    for (GameObject* child : o.children()) findBackTarget(*child, found);
}

}  // namespace

bool UiSystem::back() {
    Control* target = nullptr;
    for (Canvas* c : rootCanvases(false)) findBackTarget(c->gameObject(), target);
    if (target == nullptr) {
        backUnclaimed.emit();
        return false;
    }
    target->click();
    return true;
}

void UiSystem::typeText(const std::string& utf8) {
    if (InputField* f = focused()) {
        f->setComposition({});
        f->type(utf8);
    }
}

void UiSystem::editText(const std::string& utf8) {
    if (InputField* f = focused()) f->setComposition(utf8);
}

InputField* UiSystem::focused() const {
    GameObject* o = focused_.get();
    if (o == nullptr) return nullptr;
    InputField* f = o->getComponent<InputField>();
    return f != nullptr && f->focused_ ? f : nullptr;
}

void UiSystem::focus(InputField* field) {
    InputField* old = focused();
    if (old == field) return;
    focused_ = field != nullptr ? field->gameObject().ref() : ObjectRef();
    if (field != nullptr) {
        field->focused_ = true;
        if (window_ != nullptr) window_->startTextInput(screenRect(field->gameObject()));
    } else if (window_ != nullptr) {
        window_->stopTextInput();
    }
    if (old != nullptr && old->focused_) old->endEdit();
}

void UiSystem::releaseFocus(InputField& field) {
    if (focused_.get() != &field.gameObject()) return;
    focused_.reset();
    if (window_ != nullptr) window_->stopTextInput();
}

// ---- Dropdown list --------------------------------------------------------------------------------------

void UiSystem::openList(Dropdown* dropdown) {
    if (Dropdown* d = openDropdown(); d != nullptr && d != dropdown) d->close();
    if (focused() != nullptr) focus(nullptr);
    if (dropdown == nullptr || dropdown->options().empty()) {
        openDropdown_.reset();
        return;
    }
    dropdown->open_ = true;
    openDropdown_ = dropdown->gameObject().ref();
    listPictures_.clear();
}

Dropdown* UiSystem::openDropdown() const {
    GameObject* o = openDropdown_.get();
    if (o == nullptr) return nullptr;
    Dropdown* d = o->getComponent<Dropdown>();
    return d != nullptr && d->isOpen() && d->isActiveAndEnabled() ? d : nullptr;
}

platform::RectF UiSystem::listItemRect(int index) const {
    const Dropdown* d = openDropdown();
    if (d == nullptr) return {};
    const float screenH = static_cast<float>(render_.canvasSize().h);
    const platform::RectF box = screenRect(d->gameObject());
    const int n = static_cast<int>(d->options().size());
    float itemH = d->itemHeight();
    if (itemH * n > screenH) itemH = screenH / static_cast<float>(std::max(1, n));
    const float listH = itemH * n;
    float y = box.y + box.h;  // below the caption when it fits, else above, else from the bottom
    if (y + listH > screenH) y = box.y - listH;
    if (y < 0) y = std::max(0.0f, screenH - listH);
    return {box.x, y + index * itemH, box.w, itemH};
}

int UiSystem::listItemAt(Vec2 p) const {
    const Dropdown* d = openDropdown();
    if (d == nullptr) return -1;
    for (int i = 0; i < static_cast<int>(d->options().size()); ++i)
        if (listItemRect(i).contains(p)) return i;
    return -1;
}

// ---- Drawing ---------------------------------------------------------------------------------------------

namespace {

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
    const platform::Window& window = paint.window();
    const platform::Size natural = textures.naturalSize(image.sprite());
    if (natural.w <= 0 || natural.h <= 0) return false;
    const float px = window.pixelScale();
    const float scale = std::min(dst.w / static_cast<float>(natural.w), dst.h / static_cast<float>(natural.h));
    const platform::TextureHandle t = textures.get(image.sprite(), natural.w * scale * px, natural.h * scale * px);
    const platform::Size ts = window.textureSize(t);
    if (ts.w <= 0 || ts.h <= 0) return false;
    // The corner in texture pixels and on the screen.
    const float cornerTex = std::floor(image.sliceBorder() * static_cast<float>(std::min(ts.w, ts.h)));
    const float corner = std::min(cornerTex / static_cast<float>(std::min(ts.w, ts.h)) *
                                      std::min(natural.w, natural.h) * scale,
                                  std::min(dst.w, dst.h) / 2);
    if (cornerTex < 1 || corner <= 0) return false;
    const float sx[4] = {0, cornerTex, static_cast<float>(ts.w) - cornerTex, static_cast<float>(ts.w)};
    const float sy[4] = {0, cornerTex, static_cast<float>(ts.h) - cornerTex, static_cast<float>(ts.h)};
    const float dx[4] = {dst.x, dst.x + corner, dst.x + dst.w - corner, dst.x + dst.w};
    const float dy[4] = {dst.y, dst.y + corner, dst.y + dst.h - corner, dst.y + dst.h};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const platform::RectF src{sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]};
            const platform::RectF to{dx[col], dy[row], dx[col + 1] - dx[col], dy[row + 1] - dy[row]};
            if (src.w <= 0 || src.h <= 0 || to.w <= 0 || to.h <= 0) continue;
            paint.draw(t, &src, to, tint);
        }
    }
    return true;
}

void drawImage(Painter& paint, render::TextureCache& textures, const Image& image, platform::RectF dst, Color tint) {
    platform::Window& window = paint.window();
    if (tint.a <= 0 || dst.w <= 0 || dst.h <= 0) return;
    if (image.sliced() && !image.sprite().empty() &&
        (image.fillMethod() == FillMethod::None || image.fillAmount() >= 1) &&
        drawSliced(paint, textures, image, dst, tint))
        return;
    const float px = window.pixelScale();
    // Fitted to the sprite's own shape first, so it is rasterised at the size shown.
    if (image.preserveAspect() && !image.sprite().empty()) {
        const platform::Size natural = textures.naturalSize(image.sprite());
        if (natural.w > 0 && natural.h > 0) {
            const float aspect = static_cast<float>(natural.w) / static_cast<float>(natural.h);
            if (dst.w / dst.h > aspect) {
                const float w = dst.h * aspect;
                dst = {dst.x + (dst.w - w) / 2, dst.y, w, dst.h};
            } else {
                const float h = dst.w / aspect;
                dst = {dst.x, dst.y + (dst.h - h) / 2, dst.w, h};
            }
        }
    }
    platform::TextureHandle t = 0;
    if (!image.sprite().empty()) {
        t = textures.get(image.sprite(), dst.w * px, dst.h * px);
        if (t == 0) return;
    } else {
        t = window.whiteTexture();
    }
    const platform::Size ts = window.textureSize(t);
    if (ts.w <= 0 || ts.h <= 0) return;
    const float f = image.fillAmount();
    const FillMethod method = image.fillMethod();
    if (method == FillMethod::None || f >= 1) {
        paint.draw(t, nullptr, dst, tint);
        return;
    }
    if (f <= 0) return;
    const float tw = static_cast<float>(ts.w);
    const float th = static_cast<float>(ts.h);
    if (method == FillMethod::Horizontal) {
        const bool fromRight = image.fillOrigin() == 1;
        const platform::RectF src{fromRight ? tw * (1 - f) : 0, 0, tw * f, th};
        paint.draw(t, &src, {fromRight ? dst.x + dst.w * (1 - f) : dst.x, dst.y, dst.w * f, dst.h}, tint);
        return;
    }
    if (method == FillMethod::Vertical) {
        const bool fromTop = image.fillOrigin() == 1;
        const platform::RectF src{0, fromTop ? 0 : th * (1 - f), tw, th * f};
        paint.draw(t, &src, {dst.x, fromTop ? dst.y : dst.y + dst.h * (1 - f), dst.w, dst.h * f}, tint);
        return;
    }
    // Radial: a fan of triangles from the centre, swept clockwise (as seen) from
    // the origin edge, with a vertex at every corner it passes.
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

void drawTextIn(Painter& paint, platform::TextureHandle t, const platform::RectF& box, TextAnchor anchor, Color tint) {
    const platform::Window& window = paint.window();
    if (t == 0 || tint.a <= 0) return;
    const float px = window.pixelScale();
    const platform::Size ts = window.textureSize(t);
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
    paint.drawGeometry(paint.window().whiteTexture(), v, {0, 1, 2});
}

}  // namespace

void UiSystem::drawTree(platform::Window& window, render::TextureCache& textures, GameObject& o, const UiRect& parent,
                        const Space& space, const UiTurn& parentTurn, bool root,
                        const std::optional<platform::RectF>& clip) {
    if (!o.activeInHierarchy()) return;
    UiRect rect = parent;
    const RectTransform* rt = o.getComponent<RectTransform>();
    if (root) rect = canvasRootRect(o, *o.getComponent<Canvas>());
    else if (rt != nullptr) rect = rt->resolve(parent);
    const UiTurn turn = space.turnWith(parentTurn, rt, rect);
    Painter paint(window, turn, clip);
    const platform::RectF box = space.toScreen(rect);
    const float px = window.pixelScale();
    const float scale = space.scale();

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
            drawTextIn(paint, text->texture(window, pixels, wrap, fit), box, text->anchor(), text->color());
        } else if (auto* dropdown = dynamic_cast<Dropdown*>(c)) {
            if (dropdown->showArrow()) drawDropdownArrow(paint, *dropdown, box);
        } else if (auto* field = dynamic_cast<InputField*>(c)) {
            const bool empty = field->text().empty() && field->composition().empty();
            const std::string shown = empty ? field->placeholder() : field->text() + field->composition();
            const float pad = field->fontSize() * scale * 0.35f;
            const platform::RectF inner{box.x + pad, box.y, std::max(0.0f, box.w - 2 * pad), box.h};
            const int pixels = std::max(1, static_cast<int>(std::lround(field->fontSize() * scale * px)));
            const platform::TextureHandle t =
                field->picture_.get(window, shown, pixels, false, 0, platform::TextAlign::Left);
            const float textW = t != 0 ? window.textureSize(t).w / px : 0;
            // Keep the end of a long text (where the caret is) in view.
            const float shift = textW > inner.w ? textW - inner.w : 0;
            paint.setClip(inner);
            drawTextIn(paint, t, {inner.x - shift, inner.y, inner.w + shift, inner.h},
                       {TextAnchor::Row::Middle, platform::TextAlign::Left},
                       empty ? field->placeholderColor() : field->textColor());
            const bool caretOn = std::fmod(engine_.time.unscaledTime, 1.06) < 0.53;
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
        for (GameObject* child : o.children()) drawTree(window, textures, *child, rect, space, turn, false, clip);
        return;
    }
    // A scroll view's children are seen through its viewport only.
    const platform::RectF viewport = uprightBox(turn, box);
    const std::optional<platform::RectF> inner = clip ? intersect(*clip, viewport) : viewport;
    window.setClip(inner);
    for (GameObject* child : o.children()) drawTree(window, textures, *child, rect, space, turn, false, inner);
    window.setClip(clip);
}

void UiSystem::drawWorld(platform::Window& window, render::TextureCache& textures, const render::Camera& camera) {
    for (Canvas* c : rootCanvases(true)) {
        Space space;
        space.screenHeight = static_cast<float>(window.canvasSize().h);
        space.camera = &camera;
        space.origin = engine_.motion.drawnPosition(c->gameObject()).xy();
        space.unitsPerWorld = c->pixelsPerUnit();
        drawTree(window, textures, c->gameObject(), {}, space, {}, true, std::nullopt);
    }
}

void UiSystem::drawScreen(platform::Window& window, render::TextureCache& textures) {
    Space space;
    space.screenHeight = static_cast<float>(window.canvasSize().h);
    for (Canvas* c : rootCanvases(false)) drawTree(window, textures, c->gameObject(), {}, space, {}, true, std::nullopt);
    drawList(window);
}

void UiSystem::drawList(platform::Window& window) {
    Dropdown* d = openDropdown();
    if (d == nullptr) return;
    const platform::Size canvas = window.canvasSize();
    // Shade the screen: the list is the only thing that takes a tap now.
    window.fillRect({0, 0, static_cast<float>(canvas.w), static_cast<float>(canvas.h)}, {0, 0, 0, 0.3f});
    const auto& options = d->options();
    if (listPictures_.size() != options.size()) listPictures_ = std::vector<TextPicture>(options.size());
    const int n = static_cast<int>(options.size());
    const platform::RectF first = listItemRect(0);
    const platform::RectF last = listItemRect(n - 1);
    const platform::RectF panel{first.x, first.y, first.w, last.y + last.h - first.y};
    window.fillRect({panel.x - 3, panel.y - 3, panel.w + 6, panel.h + 6}, {0.17f, 0.14f, 0.25f, 1});
    window.fillRect(panel, {1, 1, 1, 1});
    const float px = window.pixelScale();
    const int pixels = std::max(1, static_cast<int>(std::lround(d->fontSize() * px)));
    Painter upright(window, {});
    for (int i = 0; i < n; ++i) {
        const platform::RectF item = listItemRect(i);
        if (i == d->value()) window.fillRect(item, {0.78f, 0.88f, 1, 1});
        if (i > 0) window.fillRect({item.x, item.y, item.w, 2}, {0.85f, 0.85f, 0.88f, 1});
        const platform::TextureHandle t =
            listPictures_[static_cast<std::size_t>(i)].get(window, options[static_cast<std::size_t>(i)], pixels, false,
                                                           0, platform::TextAlign::Left);
        const float pad = d->fontSize() * 0.5f;
        window.setClip(item);
        drawTextIn(upright, t, {item.x + pad, item.y, item.w - 2 * pad, item.h},
                   {TextAnchor::Row::Middle, platform::TextAlign::Left}, {0.1f, 0.1f, 0.1f, 1});
        window.setClip(std::nullopt);
    }
}

}  // namespace engine::ui
