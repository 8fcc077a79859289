/*
 * Turns pointer, wheel and key input into clicks, scrolling, text edits and list choices on the
 * UI's controls. Hit testing walks the screen canvases bottom first, collects targets in drawing
 * order, and searches them backwards for the topmost one under a point. pointerDown records a
 * Press under the pointer's id, pointerMove may turn it into a scroll, and pointerUp removes it
 * and decides whether it clicks. An open dropdown list comes first: while there is one, controlAt
 * finds nothing and keys go to the list. Focus, list and presses hold object references, which are
 * looked up again at each use.
 */
#include "engine/ui/ui_system.hpp"

#include "engine/base/log.hpp"
#include "engine/base/time.hpp"
#include "engine/objects/engine.hpp"
#include "engine/objects/step_motion.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/render_system.hpp"
#include "engine/ui/back_target.hpp"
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

// The id tap() files its press under. It must differ from the id of a real pointer, since
// pointerDown first releases a press already held under the same id.
constexpr std::int64_t kTapPointer = -2;

// Climbs to the top instead of stopping at the first canvas, so for nested canvases the outermost
// one wins; nullptr when no ancestor has a canvas.
const GameObject* rootCanvasOf(const GameObject& o) {
    const GameObject* found = nullptr;
    for (const GameObject* p = &o; p != nullptr; p = p->parent())
        if (p->getComponent<Canvas>() != nullptr) found = p;
    return found;
}

/// The scroll view on `o` or its nearest ancestor with one (up to the canvas), or nullptr.
ScrollView* scrollViewAbove(GameObject* o) {
    // A disabled scroll view is passed over and the climb goes on. Only a canvas with no other
    // above it ends the search, so a nested canvas can still scroll with the view around it.
    for (; o != nullptr; o = o->parent()) {
        if (auto* view = o->getComponent<ScrollView>(); view != nullptr && view->enabled()) return view;
        if (o->getComponent<Canvas>() != nullptr && !hasCanvasAbove(*o)) break;
    }
    return nullptr;
}

}  // namespace

UiSystem::UiSystem(Engine& engine, render::RenderSystem& render) : engine_(engine), render_(render) {}
UiSystem::~UiSystem() = default;

// Adding a canvas twice keeps a single entry but still hands out a new, higher number, so the
// count is an order of calls and not the number of live canvases.
unsigned long long UiSystem::add(Canvas* canvas) {
    if (std::find(canvases_.begin(), canvases_.end(), canvas) == canvases_.end()) canvases_.push_back(canvas);
    return ++canvasesAdded_;
}
void UiSystem::remove(Canvas* canvas) { std::erase(canvases_, canvas); }

// Presses are dropped without a click. A finger still down then has no entry, so its later moves
// and release do nothing.
void UiSystem::sceneUnloading() {
    presses_.clear();
    openDropdown_.reset();
    ring_.reset();  // a ring still shown starts on the next screen's first control
    listPictures_.clear();
}

// Nested canvases are left out because the walk from their root reaches them as children; listing
// them too would visit them twice.
std::vector<Canvas*> UiSystem::rootCanvases(bool world) const {
    std::vector<Canvas*> out;
    for (Canvas* c : canvases_) {
        if (!c->isActiveAndEnabled() || hasCanvasAbove(c->gameObject())) continue;
        if ((c->mode() == Canvas::Mode::World) != world) continue;
        out.push_back(c);
    }
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        // Lower orders come first, so the last canvas is the topmost. With (sortingOrder, order)
        // pairs (1,1), (0,3), (0,2) the result is (0,2), (0,3), (1,1).
        if (a->sortingOrder() != b->sortingOrder()) return a->sortingOrder() < b->sortingOrder();
        return a->order() < b->order();
    });
    return out;
}

// ---- Hit testing -------------------------------------------------------------------------

void UiSystem::collectFrom(GameObject& o, const UiRect& parent, const Space& space, const UiTurn& parentTurn, bool root,
                           const std::optional<platform::RectF>& clip, std::vector<Target>& out) const {
    // Returning here skips the whole subtree, not just this object.
    if (!o.activeInHierarchy()) return;
    UiRect rect = parent;
    const RectTransform* rt = o.getComponent<RectTransform>();
    if (root) {
        // A root canvas takes its rectangle from its own settings and ignores `parent`. A child
        // without a RectTransform keeps its parent's rectangle unchanged, so plain grouping
        // objects do not disturb the layout.
        rect = canvasRootRect(o, *o.getComponent<Canvas>());
    } else if (rt != nullptr) {
        rect = rt->resolve(parent);
    }
    const UiTurn turn = space.turnWith(parentTurn, rt, rect);
    bool target = false;
    bool clips = false;
    // One object yields at most one target however many components qualify. Disabled components
    // count for nothing, so a disabled scroll view neither catches the pointer nor clips its
    // children.
    for (const auto& c : o.components()) {
        if (!c->enabled()) continue;
        if (const auto* image = dynamic_cast<const Image*>(c.get())) target = target || image->raycastTarget();
        else if (const auto* text = dynamic_cast<const Text*>(c.get())) target = target || text->raycastTarget();
        else if (dynamic_cast<const Control*>(c.get()) != nullptr) target = true;
        else if (dynamic_cast<const ScrollView*>(c.get()) != nullptr) target = clips = true;
    }
    const platform::RectF box = space.toScreen(rect);
    // Pushed before the children are visited, so a backwards search meets children before their
    // parent and later siblings before earlier ones. The clip stored is the one from above: a
    // scroll view's own viewport limits only what is inside it.
    if (target) out.push_back({&o, box, turn, clip});
    std::optional<platform::RectF> inner = clip;
    if (clips) {
        // Nested viewports narrow each other: one spanning x 0 to 100 around one spanning 60 to
        // 200 leaves 60 to 100 for the content.
        const platform::RectF viewport = uprightBox(turn, box);
        inner = clip ? intersect(*clip, viewport) : viewport;
    }
    for (GameObject* child : o.children()) collectFrom(*child, rect, space, turn, false, inner, out);
}

void UiSystem::collectTargets(std::vector<Target>& out) const {
    Space space;
    // With no camera set, toScreen only flips y: at height 1920 a rectangle with y 100 and height
    // 50 gets its top at 1920 - 150 = 1770.
    space.screenHeight = static_cast<float>(render_.canvasSize().h);
    for (Canvas* c : rootCanvases(false)) collectFrom(c->gameObject(), {}, space, {}, true, std::nullopt, out);
}

GameObject* UiSystem::raycast(Vec2 p) const {
    std::vector<Target> targets;
    collectTargets(targets);
    for (auto it = targets.rbegin(); it != targets.rend(); ++it) {
        if (it->rect.w <= 0 || it->rect.h <= 0) continue;
        if (it->clip && !it->clip->contains(p)) continue;  // scrolled out of its viewport
        // The rectangle is stored unturned, so the point is turned back to meet it. The clip above
        // is already an upright screen box and is tested with the point as it came.
        if (it->rect.contains(it->turn.identity() ? p : it->turn.unapply(p))) return it->object;
    }
    return nullptr;
}

Control* UiSystem::controlAt(Vec2 p) const {
    // An open list is modal: no control can be pressed beneath it, and a release that comes while
    // it is open clicks no control either.
    if (openDropdown() != nullptr) return nullptr;
    GameObject* hit = raycast(p);
    const GameObject* root = hit != nullptr ? rootCanvasOf(*hit) : nullptr;
    // The nearest object with an enabled control decides, even when that control refuses input;
    // the climb does not go on to a control further up.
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
        // A world canvas may be seen by several cameras; the first active one in the list gives
        // the answer.
        for (const render::Camera* cam : render_.cameras()) {
            if (!cam->isActiveAndEnabled()) continue;
            space.camera = cam;
            space.origin = engine_.motion().drawnPosition(*root).xy();
            space.unitsPerWorld = canvas->pixelsPerUnit();
            break;
        }
    }
    if (placed.turn.identity()) return space.toScreen(placed.rect);
    const UiRect& r = placed.rect;
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool first = true;
    for (Vec2 corner : {Vec2{r.x, r.y}, Vec2{r.x, r.y + r.h}, Vec2{r.x + r.w, r.y + r.h}, Vec2{r.x + r.w, r.y}}) {
        // The placement's turn is applied in canvas units, before the mapping to the screen.
        // collectFrom works the other way round, with turns already expressed on the screen, so
        // the two kinds must not be mixed.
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

namespace {
/// Fires `pressed` on the way out, once the press has done what it does.
struct PressedOnExit {
    // A reference, so the event must outlive the scope that holds this guard.
    Event<>& pressed;
    bool fire;
    ~PressedOnExit() {
        if (fire) pressed.emit();
    }
};
}  // namespace

void UiSystem::pointerDown(std::int64_t pointer, Vec2 p) {
    // Declared first and so destroyed last: listeners run after the rest of the function, on the
    // early returns too.
    const PressedOnExit notify{pressed, true};
    ringShown_ = false;                                       // the player went back to pointing
    // The old press is finished as a release at the new point, which also takes back its count on
    // the control. Overwriting the entry instead would leave that control counted as pressed.
    if (presses_.count(pointer) != 0) pointerUp(pointer, p);  // a lost release
    if (Dropdown* d = openDropdown()) {
        const int item = listItemAt(p);
        if (item < 0) {
            d->close();  // a tap outside the list closes it and does nothing else
            openDropdown_.reset();
            return;
        }
        // Only the option is recorded. With no scroll view in the press, pointerMove leaves it
        // alone, and pointerUp compares options instead of controls.
        Press press;
        press.listItem = item;
        presses_[pointer] = press;
        return;
    }
    Control* c = controlAt(p);
    if (InputField* f = focused(); f != nullptr && c != f) focus(nullptr);
    // Looked up from the raw hit and not from `c`, so a list can still be dragged by a control
    // that refuses input or by a plain image.
    ScrollView* scroll = scrollViewAbove(raycast(p));
    if (c == nullptr && scroll == nullptr) return;
    Press press;
    if (c != nullptr) {
        // A count and not a flag, because two pointers can hold the same control; it stays pressed
        // until both have let go.
        ++c->pressCount_;
        press.control = c->gameObject().ref();
    }
    if (scroll != nullptr) {
        press.scroll = scroll->gameObject().ref();
        scroll->stop();  // a gliding list is caught by the finger
    }
    press.start = press.last = p;
    press.lastTime = engine_.time().unscaledTime;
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
        // The distance counts in every direction, so a sideways move can also end the click.
        // `last` is not updated before the threshold is passed, so the first scroll covers the
        // whole way from the start: from y 500 to 485 it moves 15.
        if ((p - press.start).length() <= scroll->dragThreshold()) return;
        // Far enough to be a scroll: the press lets go of what it pressed, unclicked.
        press.dragging = true;
        if (GameObject* o = press.control.get())
            if (Control* c = o->getComponent<Control>(); c != nullptr && c->pressCount_ > 0) --c->pressCount_;
        press.control.reset();
    }
    // The content follows the finger: moving it up (screen y falls) scrolls down.
    const float moved = press.last.y - p.y;
    scroll->scrollBy(moved);
    // The finger's speed, smoothed over its last few moves (moves within one frame count as one frame).
    const double now = engine_.time().unscaledTime;
    // Two moves in one frame carry the same time; the floor of 1/60 second keeps the division from
    // being by zero. A first move of 10 units in that time is 600 a second and gives a speed of
    // 360; a second equal one gives 360 + 144 = 504.
    const float seconds = std::max(static_cast<float>(now - press.lastTime), 1.0f / 60.0f);
    press.speed = 0.6f * (moved / seconds) + 0.4f * press.speed;
    press.last = p;
    press.lastTime = now;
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
        // A view whose content already fits passes the wheel on: the search resumes at its parent,
        // so an outer list can scroll instead.
        o = scroll->gameObject().parent();
    }
}

void UiSystem::pointerUp(std::int64_t pointer, Vec2 p) {
    auto it = presses_.find(pointer);
    if (it == presses_.end()) return;
    // Copied because the erase destroys the entry, and erased before any click so that what the
    // click sets off no longer finds this press.
    const Press press = it->second;
    presses_.erase(it);
    if (press.dragging) {
        // Let go while still moving: the list glides on. A finger held still first lets it rest.
        constexpr double kStillSeconds = 0.1;
        GameObject* viewport = press.scroll.get();
        ScrollView* scroll = viewport != nullptr ? viewport->getComponent<ScrollView>() : nullptr;
        if (scroll != nullptr && engine_.time().unscaledTime - press.lastTime < kStillSeconds)
            scroll->fling(press.speed);
        return;
    }
    if (press.listItem >= 0) {
        Dropdown* d = openDropdown();
        // Sliding to another option or off the list before letting go chooses nothing and leaves
        // the list open.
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
    // Taken back before the hit test, so the control is released even when the pointer has slid
    // off it and no click follows.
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
    // Written as a negated test so that a NaN size is turned away along with zero and negative
    // ones.
    if (!(r.w > 0) || !(r.h > 0)) return nullptr;
    // The object's own control is a target at its centre, so a hit there in another
    // canvas is one drawn above it (an overlay's shade).
    const GameObject* hit = raycast({r.x + r.w / 2, r.y + r.h / 2});
    const GameObject* hitRoot = hit != nullptr ? rootCanvasOf(*hit) : nullptr;
    return hitRoot != nullptr && hitRoot != own ? hit : nullptr;
}

bool UiSystem::clickObject(GameObject& object) {
    // Fires even when the click is refused below.
    const PressedOnExit notify{pressed, true};
    Control* c = nullptr;
    for (Control* candidate : object.getComponents<Control>())
        if (candidate->enabled()) {
            c = candidate;
            break;
        }
    if (c == nullptr) {
        engine_.log().warning("UI: " + object.path() + " has no button, dropdown or input field to click");
        return false;
    }
    if (!c->acceptsInput()) {
        engine_.log().warning("UI: " + object.path() + " does not take clicks now (inactive or not interactable)");
        return false;
    }
    if (const GameObject* cover = coveredBy(object)) {
        engine_.log().warning("UI: " + object.path() + " is under " + cover->path() + ", which takes the tap");
        return false;
    }
    // A field or list belonging to another control is closed before the click, as a real press
    // would do. The control's own is left alone, so its click meets it in its current state.
    if (InputField* f = focused(); f != nullptr && f != c) focus(nullptr);
    if (Dropdown* d = openDropdown(); d != nullptr && d != c) {
        d->close();
        openDropdown_.reset();
    }
    return c->click();
}

// ---- Keyboard ---------------------------------------------------------------------------------------

void UiSystem::keyDown(Key key, bool repeat) {
    const PressedOnExit notify{pressed, !repeat};
    const bool arrow = key == Key::Up || key == Key::Down || key == Key::Left || key == Key::Right;
    // While a list is open this branch returns for every key, so Escape closes the list without
    // also going back.
    if (openDropdown() != nullptr) {
        if (key == Key::Escape) {
            openDropdown()->close();
            openDropdown_.reset();
        } else if (arrow) {
            navigate(key);
        } else if (key == Key::Return && !repeat) {
            pressFocused();
        }
        return;
    }
    // Keys not named here, such as Left and Right, stop at the field and do not move the ring.
    if (InputField* f = focused()) {
        if (key == Key::Return || key == Key::Escape) f->endEdit();
        else if (key == Key::Backspace) f->backspace();
        else if (key == Key::Up || key == Key::Down) {
            // Leaving the field by keyboard ends the edit, as a tap elsewhere would.
            focus(nullptr);
            navigate(key);
        }
        return;
    }
    // Ignoring repeats matters for a key held down after it ended an edit or closed a list: its
    // repeats arrive here and must not press a control or go back as well.
    if (arrow) navigate(key);
    else if (key == Key::Return && !repeat) pressFocused();
    else if (key == Key::Escape && !repeat) back();
}

namespace {

/// The last (topmost as drawn) control under `o` that a BackTarget marks and that takes clicks now.
void findBackTarget(GameObject& o, Control*& found) {
    // Each match overwrites the one before, and an object is checked before its children, so the
    // deepest and latest match remains.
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
    // The same `target` is carried through the canvases from bottom to top, so a mark on a higher
    // canvas replaces one found below.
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
        // The unfinished composition is cleared first, since the committed text takes its place.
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
    // The reference and the field's own flag must agree; a field that has dropped its flag no
    // longer counts as focused.
    return f != nullptr && f->focused_ ? f : nullptr;
}

void UiSystem::focus(InputField* field) {
    InputField* old = focused();
    if (old == field) return;
    // The new focus is stored before the old field's edit ends below. A releaseFocus for the old
    // field then returns early and does not stop the text input just started for the new one.
    focused_ = field != nullptr ? field->gameObject().ref() : ObjectRef();
    if (field != nullptr) {
        field->focused_ = true;
        if (events_ != nullptr) events_->startTextInput(screenRect(field->gameObject()));
    } else if (events_ != nullptr) {
        events_->stopTextInput();
    }
    if (old != nullptr && old->focused_) old->endEdit();
}

void UiSystem::releaseFocus(InputField& field) {
    if (focused_.get() != &field.gameObject()) return;
    focused_.reset();
    if (events_ != nullptr) events_->stopTextInput();
}

// ---- Dropdown list --------------------------------------------------------------------------------------

void UiSystem::openList(Dropdown* dropdown) {
    // Only one list is open at a time. Passing nullptr or a dropdown without options therefore
    // just closes what was open.
    if (Dropdown* d = openDropdown(); d != nullptr && d != dropdown) d->close();
    if (focused() != nullptr) focus(nullptr);
    if (dropdown == nullptr || dropdown->options().empty()) {
        openDropdown_.reset();
        return;
    }
    dropdown->open_ = true;
    openDropdown_ = dropdown->gameObject().ref();
    // The empty case has returned above, so the upper bound is at least 0. A value of 7 with three
    // options puts the cursor on option 2.
    listCursor_ = std::clamp(dropdown->value(), 0, static_cast<int>(dropdown->options().size()) - 1);
    listPictures_.clear();
}

Dropdown* UiSystem::openDropdown() const {
    GameObject* o = openDropdown_.get();
    if (o == nullptr) return nullptr;
    Dropdown* d = o->getComponent<Dropdown>();
    // A list whose dropdown was closed, disabled or deactivated counts as not open, even though
    // the reference is still held.
    return d != nullptr && d->isOpen() && d->isActiveAndEnabled() ? d : nullptr;
}

platform::RectF UiSystem::listItemRect(int index) const {
    const Dropdown* d = openDropdown();
    if (d == nullptr) return {};
    const float screenH = static_cast<float>(render_.canvasSize().h);
    const platform::RectF box = screenRect(d->gameObject());
    const int n = static_cast<int>(d->options().size());
    float itemH = d->itemHeight();
    // A list taller than the screen has its rows shrunk to fit: 40 rows of 60 on a height of 1920
    // become 48 each.
    if (itemH * n > screenH) itemH = screenH / static_cast<float>(std::max(1, n));
    const float listH = itemH * n;
    // With height 1920, a caption at y 1700 of height 80 and five rows of 60, the list would run
    // from 1780 to 2080, so it moves up to 1700 - 300 = 1400 and option 2 starts at 1520.
    float y = box.y + box.h;  // below the caption when it fits, else above, else from the bottom
    if (y + listH > screenH) y = box.y - listH;
    if (y < 0) y = std::max(0.0f, screenH - listH);
    return {box.x, y + index * itemH, box.w, itemH};
}

// Gives -1 both for a point off the list and when no list is open. It tests the same rectangles
// that listItemRect hands out, so changes to the layout there carry over to the hits.
int UiSystem::listItemAt(Vec2 p) const {
    const Dropdown* d = openDropdown();
    if (d == nullptr) return -1;
    for (int i = 0; i < static_cast<int>(d->options().size()); ++i)
        if (listItemRect(i).contains(p)) return i;
    return -1;
}

}  // namespace engine::ui
