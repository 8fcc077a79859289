// Keyboard and gamepad navigation: the focus ring, moved by arrows and the d-pad
// between the controls a tap could reach, pressed by Enter / A.
#include "engine/objects/object.hpp"
#include "engine/platform/renderer.hpp"
#include "engine/ui/back_target.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/control.hpp"
#include "engine/ui/dropdown.hpp"
#include "engine/ui/focus_marks.hpp"
#include "engine/ui/input_field.hpp"
#include "engine/ui/scroll_view.hpp"
#include "engine/ui/ui_space.hpp"
#include "engine/ui/ui_system.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::ui {

namespace {

Control* controlOn(GameObject& o) {
    for (Control* c : o.getComponents<Control>())
        if (c->enabled()) return c;
    return nullptr;
}

// The walk starts at `o` itself, so a FocusSkip on the object counts as much as one on an
// ancestor; a disabled one is passed over.
bool underFocusSkip(const GameObject& o) {
    for (const GameObject* p = &o; p != nullptr; p = p->parent())
        if (const auto* skip = p->getComponent<FocusSkip>(); skip != nullptr && skip->enabled()) return true;
    return false;
}

// Takes a null `o` (false), so a raycast result can be passed straight in. An object counts as
// under itself.
bool isUnder(const GameObject* o, const GameObject& ancestor) {
    for (; o != nullptr; o = o->parent())
        if (o == &ancestor) return true;
    return false;
}

/// The scroll view whose viewport holds `o`, or nullptr.
ScrollView* enclosingScroll(GameObject& o) {
    for (GameObject* p = o.parent(); p != nullptr; p = p->parent())
        if (auto* view = p->getComponent<ScrollView>(); view != nullptr && view->enabled()) return view;
    return nullptr;
}

Vec2 centre(const platform::RectF& r) { return {r.x + r.w / 2, r.y + r.h / 2}; }

bool isArrow(Key k) { return k == Key::Up || k == Key::Down || k == Key::Left || k == Key::Right; }

}  // namespace

std::vector<Control*> UiSystem::focusable() const {
    std::vector<Control*> out;
    // With a list open no control can take the ring; navigate, pressFocused and drawRing then work
    // on listCursor_ instead.
    if (openDropdown() != nullptr) return out;
    std::vector<Target> targets;
    collectTargets(targets);
    for (const Target& t : targets) {
        Control* c = controlOn(*t.object);
        if (c == nullptr || !c->acceptsInput() || underFocusSkip(*t.object)) continue;
        const platform::RectF r = screenRect(*t.object);
        // Written as negations so that a NaN size is rejected along with zero and negative ones.
        if (!(r.w > 0) || !(r.h > 0)) continue;
        const Vec2 mid = centre(r);
        if (!t.clip || t.clip->contains(mid)) {
            // A control covered at its centre by something else is left out, so the ring can't
            // reach what a tap there would miss.
            if (controlAt(mid) == c) out.push_back(c);
            continue;
        }
        // Scrolled out of sight: reachable when its scroll view is, which brings it in.
        ScrollView* view = enclosingScroll(*t.object);
        // The control's own centre is clipped away, so the middle of the clip is tested in its
        // place: if that point hits something outside the scroll view, the view is covered and its
        // hidden controls stay out.
        if (view != nullptr && isUnder(raycast(centre(*t.clip)), view->gameObject())) out.push_back(c);
    }
    return out;
}

// Keeps the ring where it is while its control is still focusable, otherwise picks a new start and
// stores it in ring_. Callers that need the old place must read ring_ first.
Control* UiSystem::settleRing() {
    const std::vector<Control*> all = focusable();
    if (GameObject* o = ring_.get())
        if (Control* c = controlOn(*o); c != nullptr && std::find(all.begin(), all.end(), c) != all.end()) return c;
    // The starting control: one marked FocusDefault, else the first in reading
    // order that is not the way back (Esc is that), else the way back.
    Control* best = nullptr;
    int bestRank = 0;
    platform::RectF bestRect;
    for (Control* c : all) {
        const GameObject& o = c->gameObject();
        // The lowest rank wins, and FocusDefault is tested first: a control carrying both marks
        // ranks 0, not 2.
        const int rank = o.getComponent<FocusDefault>() != nullptr ? 0
                         : o.getComponent<BackTarget>() == nullptr ? 1
                                                                   : 2;
        const platform::RectF r = screenRect(o);
        // Tops within one unit count as the same row: at y 100 and 100.6 the smaller x comes
        // first.
        const bool readsEarlier = r.y < bestRect.y - 1 || (std::abs(r.y - bestRect.y) <= 1 && r.x < bestRect.x);
        if (best == nullptr || rank < bestRank || (rank == bestRank && readsEarlier)) {
            best = c;
            bestRank = rank;
            bestRect = r;
        }
    }
    ring_ = best != nullptr ? best->gameObject().ref() : ObjectRef();
    return best;
}

Control* UiSystem::ringControl() { return ringShown_ ? settleRing() : nullptr; }

void UiSystem::scrollIntoView(Control& control) {
    ScrollView* view = enclosingScroll(control.gameObject());
    if (view == nullptr) return;
    const platform::RectF port = screenRect(view->gameObject());
    const platform::RectF r = screenRect(control.gameObject());
    // The margin never exceeds half the spare height, so showing one edge can't push the other
    // out. A port 300 high gives a control of 60 the full 40, one of 280 only 10, and a taller one
    // 0.
    const float margin = std::min(40.0f, std::max(0.0f, (port.h - r.h) / 2));
    if (r.y + r.h > port.y + port.h) view->scrollBy(r.y + r.h - (port.y + port.h) + margin);
    else if (r.y < port.y) view->scrollBy(r.y - port.y - margin);
}

void UiSystem::navigate(Key arrow) {
    if (!isArrow(arrow)) return;
    if (Dropdown* d = openDropdown()) {
        // The open list: up and down walk its options.
        const int n = static_cast<int>(d->options().size());
        ringShown_ = true;
        if (arrow == Key::Up) listCursor_ = std::max(0, listCursor_ - 1);
        if (arrow == Key::Down) listCursor_ = std::min(n - 1, listCursor_ + 1);
        return;
    }
    const bool wasShown = ringShown_;
    // Read before settleRing, which may point ring_ at another control.
    const GameObject* before = ring_.get();
    Control* from = settleRing();
    ringShown_ = true;
    // A hidden ring, or one whose control went away, shows where it starts before it moves.
    if (from == nullptr || !wasShown || before != &from->gameObject()) {
        if (from != nullptr) scrollIntoView(*from);
        return;
    }
    const Vec2 here = centre(screenRect(from->gameObject()));
    Control* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (Control* c : focusable()) {
        if (c == from) continue;
        const Vec2 d = centre(screenRect(c->gameObject())) - here;
        // How far that way (screen y grows downwards), and how far off to the side.
        const float along = arrow == Key::Down ? d.y : arrow == Key::Up ? -d.y : arrow == Key::Right ? d.x : -d.x;
        const float aside = arrow == Key::Down || arrow == Key::Up ? std::abs(d.x) : std::abs(d.y);
        // Skips controls level with the ring or behind it.
        if (along <= 1) continue;
        // Sideways distance counts double. Going down, a control 100 below and straight in line
        // scores 100 and beats one 40 below but 50 aside, which scores 140.
        const float score = along + 2 * aside;
        if (score < bestScore) {
            bestScore = score;
            best = c;
        }
    }
    // Nothing lies that way: the ring stays put and doesn't wrap round.
    if (best == nullptr) return;
    ring_ = best->gameObject().ref();
    scrollIntoView(*best);
}

bool UiSystem::pressFocused() {
    if (Dropdown* d = openDropdown()) {
        if (listCursor_ < 0 || listCursor_ >= static_cast<int>(d->options().size())) return false;
        // The list is closed before the choice is made, so anything select sets off already finds
        // it closed.
        openDropdown_.reset();
        d->select(listCursor_);
        return true;
    }
    const bool wasShown = ringShown_;
    ringShown_ = true;
    Control* c = settleRing();
    // A press while the ring was hidden only reveals it; the next one clicks.
    if (c == nullptr || !wasShown) return false;
    return clickObject(c->gameObject());
}

void UiSystem::drawRing(platform::Renderer& renderer) {
    if (!ringShown_) return;
    platform::RectF r;
    if (openDropdown() != nullptr) {
        if (listCursor_ < 0) return;
        r = listItemRect(listCursor_);
    } else {
        Control* c = settleRing();
        if (c == nullptr) return;
        r = screenRect(c->gameObject());
        if (ScrollView* view = enclosingScroll(c->gameObject())) {
            const platform::RectF port = screenRect(view->gameObject());
            // The 16 is kGap + kBand, so a control flush with the viewport still shows its whole
            // bright band, and just the outer dark edge is cut.
            renderer.setClip(platform::RectF{port.x - 16, port.y - 16, port.w + 32, port.h + 32});
        }
    }
    // A light band inside a dark one reads on light cards and dark shades alike.
    auto frame = [&renderer](platform::RectF box, float width, Color colour) {
        renderer.fillRect({box.x, box.y, box.w, width}, colour);
        renderer.fillRect({box.x, box.y + box.h - width, box.w, width}, colour);
        // The side bars fit between the top and bottom ones, so no corner is painted twice, which
        // would show in the translucent dark colour.
        renderer.fillRect({box.x, box.y + width, width, box.h - 2 * width}, colour);
        renderer.fillRect({box.x + box.w - width, box.y + width, width, box.h - 2 * width}, colour);
    };
    constexpr float kGap = 6;
    constexpr float kBand = 10;
    constexpr float kEdge = 4;
    const platform::RectF inner{r.x - kGap - kBand, r.y - kGap - kBand, r.w + 2 * (kGap + kBand),
                                r.h + 2 * (kGap + kBand)};
    frame({inner.x - kEdge, inner.y - kEdge, inner.w + 2 * kEdge, inner.h + 2 * kEdge}, kEdge,
          {0.08f, 0.06f, 0.16f, 0.9f});
    frame(inner, kBand, {1.0f, 0.82f, 0.1f, 1});
    // Undoes the scroll view's clip, which would otherwise cut later drawing; the early returns
    // all come before it is set.
    renderer.setClip(std::nullopt);
}

}  // namespace engine::ui
