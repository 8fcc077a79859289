/*
 * Keeps objects in numbered slots and takes them through creation, activation, frames, scene
 * changes and removal. New objects start detached; adopt() makes a tree live, listing its
 * components for the frame, and refreshActivation() fires the create, enable and disable hooks
 * when the effective state flips. destroy() just marks and queues, and flushDestroyed() later runs
 * the hooks, tidies the lists and frees the slots. A scene is built detached before the old one is
 * unloaded, so a refused file leaves the current scene standing.
 */
#include "engine/objects/engine.hpp"
#include "engine/base/input.hpp"
#include "engine/base/log.hpp"
#include "engine/base/random.hpp"
#include "engine/base/scene_def.hpp"
#include "engine/base/time.hpp"
#include "engine/objects/registry.hpp"
#include "engine/objects/step_motion.hpp"
#include "engine/objects/system.hpp"
#include "engine/prefs/prefs.hpp"

#include "engine/base/freed_memory.hpp"
#include "engine/objects/scene_loader.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <unordered_set>

namespace engine {

namespace {

// Build indices in build.json: far more scenes than a game has.
constexpr std::int64_t kMaxBuildIndex = 65535;

/// Calls `visit` on `root` and on every object under it, each parent before its
/// children. `visit` may not add or remove children.
template <class Visit>
void forSubtree(GameObject& root, const Visit& visit) {
    visit(root);
    for (GameObject* child : root.children()) forSubtree(*child, visit);
}

}  // namespace

using nlohmann::json;

// PrefStore is given the log and StepMotion the clock. Members are initialised in declaration
// order, so log_ and time_ must stay declared before prefs_ and motion_.
Engine::Engine()
    : log_(std::make_unique<Log>()),
      random_(std::make_unique<Random>()),
      time_(std::make_unique<Time>()),
      input_(std::make_unique<Input>()),
      registry_(std::make_unique<Registry>()),
      prefs_(std::make_unique<PrefStore>(*log_)),
      motion_(std::make_unique<StepMotion>(*time_)) {
    // Growing past this moves the slots but not the objects, which are separate heap allocations,
    // so GameObject pointers survive growth.
    slots_.reserve(1024);
}

Engine::~Engine() {
    // Scene objects first, then kept ones, then templates, each with its hooks.
    for (auto* o : std::vector<GameObject*>(sceneRoots_)) destroy(o);
    for (auto* o : std::vector<GameObject*>(keptRoots_)) destroy(o);
    flushDestroyed();
    // freeDetached() erases the object from templates_, so the loop walks a copy.
    for (auto* o : std::vector<GameObject*>(templates_)) freeDetached(*o);
    // Routines of destroyed owners went in flushDestroyed(). A handle does not free its coroutine,
    // so any left over are destroyed by hand.
    for (auto& r : routines_) r.handle.destroy();
    routines_.clear();
    // Comes after the hooks, so preferences they stored are committed too.
    prefs_->commit();
}

void Engine::flushPrefs() { prefs_->commit(); }

System* Engine::findSystem(const std::type_info& type) const {
    auto it = systemsByType_.find(type);
    return it == systemsByType_.end() ? nullptr : it->second;
}

void Engine::missingSystem(const std::type_info& type) const {
    // A fault of the program's set-up, not of the player's data: like a failed
    // assertion it goes straight to standard error, whatever the log's settings.
    std::fprintf(stderr,
                 "ENGINE: no system %s in this run; install it with the others at start (app::installSystems)\n",
                 type.name());
    std::abort();
}

// ---- Objects ----------------------------------------------------------------------

GameObject& Engine::newDetachedObject(std::string name) {
    std::uint32_t index = 0;
    // The slot freed last is reused first. Its generation was raised when it was freed, so an old
    // id {7, 1} does not match the new object at {7, 2}.
    if (!freeSlots_.empty()) {
        index = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    Slot& slot = slots_[index];
    slot.object = std::make_unique<GameObject>(*this, std::move(name));
    slot.object->id_ = {index, slot.generation};
    return *slot.object;
}

// An id resolves while its generation equals that of its slot. An object marked by destroy() is
// still found until flushDestroyed() frees it.
GameObject* Engine::find(ObjectId id) const {
    if (!id.valid() || id.index >= slots_.size()) return nullptr;
    const Slot& slot = slots_[id.index];
    return slot.generation == id.generation ? slot.object.get() : nullptr;
}

GameObject& Engine::createObject(std::string name, GameObject* parent) {
    GameObject& o = newDetachedObject(std::move(name));
    if (parent != nullptr) {
        // The new object is not live yet, so reparent() only links it and fires no hooks. The
        // flags are copied next, and refreshActivation() then activates it once; under a template
        // it stays inactive, because live_ is false.
        reparent(o, parent);
        o.live_ = parent->live_;
        o.isTemplate_ = parent->isTemplate_;
        refreshActivation(o);
    } else {
        adopt(o);
    }
    return o;
}

// Makes a detached tree live, or files it as a template. The whole subtree is flagged and numbered
// before refreshActivation() fires the first hook, so a hook already finds its whole tree live.
// Template components get a number but stay out of components_, and the early return means they
// get no hooks.
void Engine::adopt(GameObject& root, bool asTemplate) {
    forSubtree(root, [&](GameObject& o) {
        o.live_ = !asTemplate;
        o.isTemplate_ = asTemplate;
        for (auto& c : o.components_) {
            c->sequence_ = nextSequence_++;
            if (!asTemplate) components_.push_back(c.get());
        }
    });
    if (asTemplate) {
        templates_.push_back(&root);
        return;
    }
    // A tree attached under a parent is reached through that parent, so it is not listed as a
    // root.
    if (root.parent_ == nullptr) sceneRoots_.push_back(&root);
    refreshActivation(root);
}

void Engine::attachComponent(GameObject& object, std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->object_ = &object;
    c->sequence_ = nextSequence_++;
    object.components_.push_back(std::move(component));
    // On a detached object or a template the component is merely stored. adopt() gives it a new
    // number and lists it when the tree goes live.
    if (!object.live_) return;
    components_.push_back(c);
    // On an inactive object onCreate() waits until refreshActivation() first turns the object on.
    if (object.activeInHierarchy_ && !object.pendingDestroy_) {
        c->created_ = true;
        c->onCreate();
        // onCreate() may have disabled the component or deactivated its object, so the state is
        // tested again before onEnable().
        if (c->enabled_ && object.activeInHierarchy_ && !c->destroyed_) {
            c->enableNotified_ = true;
            c->onEnable();
            toStart_.push_back(c);
        }
    }
}

// Recomputes whether the object is effectively active and passes a change down the tree. Switching
// a parent off also turns off a child whose own activeSelf_ is true; switching it on again revives
// that child, while one with activeSelf_ false stays off.
void Engine::refreshActivation(GameObject& o) {
    const bool now = o.live_ && !o.pendingDestroy_ && o.activeSelf_ &&
                     (o.parent_ == nullptr || o.parent_->activeInHierarchy_);
    // With no change here nothing below is affected, so the walk ends and no hook is repeated.
    if (now == o.activeInHierarchy_) return;
    o.activeInHierarchy_ = now;
    // Hooks may add components or children; walk by index.
    for (std::size_t i = 0; i < o.components_.size(); ++i) {
        Component* c = o.components_[i].get();
        if (c->destroyed_) continue;
        if (now) {
            // onCreate() runs once in a component's life, onEnable() on each activation.
            if (!c->created_) {
                c->created_ = true;
                c->onCreate();
            }
            if (c->enabled_ && o.activeInHierarchy_ && !o.pendingDestroy_ && !c->enableNotified_) {
                // Set before the call, so a nested refresh or setComponentEnabled() does not
                // notify a second time.
                c->enableNotified_ = true;
                c->onEnable();
                // A component switched off and on before its start is queued twice; runStarts()
                // skips the second entry through started_.
                if (!c->started_) toStart_.push_back(c);
            }
        } else if (c->enableNotified_) {
            c->enableNotified_ = false;
            c->onDisable();
        }
    }
    for (std::size_t i = 0; i < o.children_.size(); ++i) refreshActivation(*o.children_[i]);
}

void Engine::setComponentEnabled(Component& c, bool enabled) {
    if (c.enabled_ == enabled) return;
    c.enabled_ = enabled;
    GameObject& o = *c.object_;
    // On a detached or inactive object only the flag changes; refreshActivation() reads it when
    // the object becomes active.
    if (!o.live_ || !o.activeInHierarchy_ || c.destroyed_) return;
    if (enabled && !c.enableNotified_) {
        c.enableNotified_ = true;
        c.onEnable();
        if (!c.started_) toStart_.push_back(&c);
    } else if (!enabled && c.enableNotified_) {
        c.enableNotified_ = false;
        c.onDisable();
    }
}

void Engine::reparent(GameObject& o, GameObject* parent) {
    if (o.parent_ == parent) return;
    // Climbs from the new parent to its root. Meeting the object itself on the way would mean a
    // cycle, and the recursive subtree walks would then not end.
    for (GameObject* p = parent; p != nullptr; p = p->parent_) {
        if (p == &o) {
            log().warning("ENGINE: refused to move " + o.path() + " under its own descendant");
            return;
        }
    }
    // Position and rotation are read before the link changes and set again afterwards, so the
    // object stays where it was while its parent differs. Scale gets no such treatment here.
    const Vec3 world = o.position();
    const float rotation = o.rotation();
    if (o.parent_ != nullptr) {
        std::erase(o.parent_->children_, &o);
    } else if (o.live_) {
        std::erase(sceneRoots_, &o);
        std::erase(keptRoots_, &o);
    }
    o.parent_ = parent;
    if (parent != nullptr) {
        parent->children_.push_back(&o);
    } else if (o.live_) {
        // An object taken out of a kept tree becomes an ordinary scene root, so the next scene
        // load removes it unless it is kept again.
        sceneRoots_.push_back(&o);
    }
    o.setPosition(world);
    o.setRotation(rotation);
    if (o.live_) refreshActivation(o);
}

void Engine::keepAcrossLoads(GameObject& o) {
    // Unloading destroys scene objects from their roots down, so keeping a child means keeping its
    // whole tree.
    GameObject* root = &o;
    while (root->parent_ != nullptr) root = root->parent_;
    if (std::find(keptRoots_.begin(), keptRoots_.end(), root) != keptRoots_.end()) return;
    std::erase(sceneRoots_, root);
    keptRoots_.push_back(root);
    root->keepAcrossLoads_ = true;
}

// Returns a new vector, so a caller may add or move roots while walking it.
std::vector<GameObject*> Engine::roots() const {
    std::vector<GameObject*> out = sceneRoots_;
    out.insert(out.end(), keptRoots_.begin(), keptRoots_.end());
    return out;
}

GameObject* Engine::findByName(std::string_view name) const {
    // Depth first, parent before children: a match deep under the first root wins over the second
    // root itself. Inactive objects count, those marked for destruction do not.
    auto search = [&](auto& self, GameObject* o) -> GameObject* {
        if (o->name() == name && !o->pendingDestroy_) return o;
        for (auto* c : o->children_)
            if (auto* f = self(self, c)) return f;
        return nullptr;
    };
    for (auto* r : roots())
        if (auto* f = search(search, r)) return f;
    return nullptr;
}

GameObject* Engine::findByPath(std::string_view path) const {
    constexpr std::string_view kTemplate = "template:";
    // The prefix is nine characters, so "template:Coin" looks up "Coin" among the templates.
    if (path.substr(0, kTemplate.size()) == kTemplate) return findInRoots(templates_, path.substr(kTemplate.size()));
    return findInRoots(roots(), path);
}

GameObject* Engine::findTemplate(std::string_view name) const { return findInRoots(templates_, name); }

// Marks the subtree and queues its top; nothing is freed yet, but frame hooks skip the marked
// objects at once. Null, a repeated request and a template are ignored. Templates are freed by
// freeDetached() when the scene goes.
void Engine::destroy(GameObject* object) {
    if (object == nullptr || object->pendingDestroy_ || object->isTemplate_) return;
    forSubtree(*object, [](GameObject& o) { o.pendingDestroy_ = true; });
    toDestroy_.push_back(object);
}

// Frees a tree without running any hooks, so live objects must pass through runDestroyHooks()
// first.
void Engine::freeDetached(GameObject& root, bool routinesKilled) {
    std::vector<GameObject*> all;
    forSubtree(root, [&](GameObject& o) { all.push_back(&o); });
    if (root.parent_ != nullptr) std::erase(root.parent_->children_, &root);
    if (root.isTemplate_) std::erase(templates_, &root);
    if (!routinesKilled && !routines_.empty()) {
        // A routine entry holds a bare pointer to its owner, so these routines have to go before
        // the components are freed.
        std::unordered_set<const Component*> owners;
        for (auto* o : all)
            for (auto& c : o->components_) owners.insert(c.get());
        killRoutinesOf([&](const Component* c) { return owners.count(c) != 0; });
    }
    for (auto* o : all) {
        Slot& slot = slots_[o->id_.index];
        // Raising the generation makes all old ids of the slot stale. At 4294967295 the sum wraps
        // to 0 and 1 is used instead, so 0 is not given out.
        slot.generation = slot.generation + 1 == 0 ? 1 : slot.generation + 1;
        freeSlots_.push_back(o->id_.index);
    }
    // Release children before parents hold dangling pointers to them.
    for (auto it = all.rbegin(); it != all.rend(); ++it) slots_[(*it)->id_.index].object.reset();
}

// Works in three passes over the whole tree: onDisable(), then onDestroy(), then the destroyed_
// mark. Nothing is freed in between, so a hook can still reach the other objects of its tree.
void Engine::runDestroyHooks(GameObject& root) {
    std::vector<GameObject*> all;
    auto collect = [&](auto& self, GameObject& o) -> void {
        if (o.removed_) return;  // went earlier in the same batch, named on its own
        o.removed_ = true;
        all.push_back(&o);
        for (auto* c : o.children_) self(self, *c);
    };
    collect(collect, root);
    for (auto* o : all) {
        // Catches children that were added after destroy() had marked the tree.
        o->pendingDestroy_ = true;
        for (auto& c : o->components_) {
            if (c->enableNotified_) {
                c->enableNotified_ = false;
                c->onDisable();
            }
        }
        o->activeInHierarchy_ = false;
    }
    for (auto* o : all)
        for (auto& c : o->components_)
            if (c->created_) c->onDestroy();
    // Set last, because flushDestroyed() uses this mark to pick what leaves the component, start
    // and routine lists.
    for (auto* o : all)
        for (auto& c : o->components_) c->destroyed_ = true;
}

void Engine::flushDestroyed() {
    // Hooks may destroy further objects. Those land in the emptied queue and are handled by
    // another pass, so the queue is empty on return.
    while (!toDestroy_.empty()) {
        auto batch = std::move(toDestroy_);
        toDestroy_.clear();
        // The hooks run root by root, as before; the engine's lists are then tidied
        // once for the whole batch, so that a scene change costs time in proportion
        // to its objects rather than to its objects times its roots.
        std::vector<GameObject*> removed;
        for (GameObject* o : batch) {
            // A request may name an object already removed with its parent.
            if (find(o->id()) == nullptr || o->removed_) continue;
            runDestroyHooks(*o);
            removed.push_back(o);
        }
        if (removed.empty()) continue;
        // These three lists hold bare component pointers and must be cleared of them before
        // freeDetached() deletes the components.
        const auto gone = [](const Component* c) { return c->destroyed_; };
        std::erase_if(components_, gone);
        std::erase_if(toStart_, gone);
        killRoutinesOf(gone);
        const std::unordered_set<const GameObject*> tops(removed.begin(), removed.end());
        const auto isTop = [&](const GameObject* o) { return tops.count(o) != 0; };
        std::erase_if(sceneRoots_, isTop);
        std::erase_if(keptRoots_, isTop);
        std::unordered_set<GameObject*> parents;
        for (auto* o : removed)
            if (o->parent_ != nullptr) parents.insert(o->parent_);
        // Needed even when the parent is in the same batch. If a child was destroyed first and its
        // parent afterwards, both are tops; unlinking the child keeps the parent's own walk from
        // reaching freed memory.
        for (auto* parent : parents) std::erase_if(parent->children_, isTop);
        for (auto* o : removed) {
            // The parent's child list is already tidied, so freeDetached() is spared another
            // search of it.
            o->parent_ = nullptr;
            freeDetached(*o, true);
        }
    }
}

GameObject* Engine::instantiate(const GameObject& source, Vec3 position, float rotationDegrees) {
    // Ids of the source subtree map to the copy, so references inside it follow.
    std::unordered_map<std::uint64_t, ObjectRef> copies;
    // Packs the index into the high 32 bits and the generation into the low ones: {3, 2} becomes 3
    // * 4294967296 + 2 = 12884901890.
    auto key = [](ObjectId id) { return (std::uint64_t(id.index) << 32) | id.generation; };
    std::vector<std::pair<const Component*, Component*>> fieldCopies;

    // Clones objects and empty components first. The copies are detached, so attachComponent()
    // fires no hooks on half-filled components.
    auto clone = [&](auto& self, const GameObject& from, GameObject* parent) -> GameObject& {
        GameObject& to = newDetachedObject(from.name());
        to.tag_ = from.tag_;
        to.activeSelf_ = from.activeSelf_;
        to.localPosition_ = from.localPosition_;
        to.localRotation_ = from.localRotation_;
        to.localScale_ = from.localScale_;
        if (parent != nullptr) {
            // Linked by hand, because reparent() would rewrite the local position and rotation
            // just copied in order to keep the world ones.
            to.parent_ = parent;
            parent->children_.push_back(&to);
        }
        copies[key(from.id())] = to.ref();
        for (const auto& c : from.components_) {
            if (c->destroyed_) continue;
            const Component& component = *c;
            // Looked up by the component's dynamic type. An unregistered one is left out with a
            // warning and the rest of the copy goes on.
            const ComponentType* type = registry().find(typeid(component));
            if (type == nullptr) {
                log().warning("ENGINE: cannot copy an unregistered component of " + from.path());
                continue;
            }
            auto copy = type->make();
            Component* raw = copy.get();
            copy->enabled_ = c->enabled_;
            attachComponent(to, std::move(copy));
            fieldCopies.emplace_back(c.get(), raw);
        }
        for (const auto* child : from.children_) self(self, *child, &to);
        return to;
    };
    GameObject& root = clone(clone, source, nullptr);

    class CopyCodec : public RefCodec {
    public:
        CopyCodec(Engine& e, std::unordered_map<std::uint64_t, ObjectRef>& m) : engine_(e), map_(m) {}
        json encode(const ObjectRef& ref) override {
            if (!ref) return nullptr;
            return json{ref.id().index, ref.id().generation};
        }
        bool decode(const json& value, ObjectRef& ref, std::string&) override {
            const ObjectId id{value[0].get<std::uint32_t>(), value[1].get<std::uint32_t>()};
            auto it = map_.find((std::uint64_t(id.index) << 32) | id.generation);
            // An id from the source subtree is swapped for its copy. Any other id is kept, so a
            // reference to something outside still points at the original target.
            ref = it != map_.end() ? it->second : ObjectRef(&engine_, id);
            return true;
        }

    private:
        Engine& engine_;
        std::unordered_map<std::uint64_t, ObjectRef>& map_;
    } codec(*this, copies);
    // Runs after the whole tree is cloned, since a field may refer to an object cloned later than
    // its owner. Values travel through JSON: written from the source, then read into the copy.
    for (auto [from, to] : fieldCopies) {
        json fields = json::object();
        Reflector out(Reflector::Mode::Write, fields, codec);
        // reflect() serves both modes and is not const, hence the cast; here it runs in Write mode
        // on the source.
        const_cast<Component*>(from)->reflect(out);
        Reflector in(Reflector::Mode::Read, fields, codec);
        to->reflect(in);
    }
    // Set before adopt(), so onCreate() already sees the final place. The root has no parent, so
    // local values are world values.
    root.localPosition_ = position;
    root.localRotation_ = rotationDegrees;
    // The live and template flags were not copied, so a copy of a template becomes an ordinary
    // live scene root here.
    adopt(root);
    return &root;
}

bool Engine::invoke(const Binding& b) {
    GameObject* target = b.target.get();
    // A target that is gone or going is refused without a warning, unlike a missing component or
    // operation.
    if (target == nullptr || target->pendingDestroy_) return false;
    Component* c = target->findComponent(b.component);
    const ComponentType* type = registry().find(b.component);
    if (c == nullptr || type == nullptr) {
        log().warning("UI: " + target->path() + " has no " + b.component);
        return false;
    }
    auto op = type->operations.find(b.op);
    // The argument kind must match as well as the name, so an operation is not called with a kind
    // it was not registered for.
    if (op == type->operations.end() || op->second.arg != b.arg.kind) {
        log().warning("UI: " + b.component + " has no operation " + b.op + " with that argument");
        return false;
    }
    op->second.call(*c, b.arg);
    return true;
}

// ---- Scenes ---------------------------------------------------------------------------

bool Engine::loadSceneTable(const std::string& folder) {
    sceneFolder_ = folder;
    std::string text;
    std::string problem;
    if (!readTextFile(folder + "/build.json", text, &problem)) {
        log().warning("SCENE: cannot read " + folder + "/build.json: it " + problem);
        return false;
    }
    json doc;
    if (!parseJson(text, doc, problem)) {
        log().warning("SCENE: build.json: " + problem);
        return false;
    }
    if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array()) {
        log().warning("SCENE: build.json: /scenes: expected an array of {index, file}");
        return false;
    }
    const auto& list = doc["scenes"];
    // Checked whole before any scene is added: a refused table adds none.
    std::map<std::int64_t, std::size_t> listedAt;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const auto& e = list[i];
        const std::string where = "SCENE: build.json: /scenes/" + std::to_string(i);
        if (!e.is_object() || !e.contains("index") || !e["index"].is_number_integer() || !e.contains("file") ||
            !e["file"].is_string()) {
            log().line(where + ": expected {index, file}");
            return false;
        }
        // The JSON library stores parsed non-negative integers as unsigned. One above the limit is
        // replaced by -1 before any signed conversion, so 70000 becomes -1 and fails the range
        // check below.
        const auto index = e["index"].is_number_unsigned() &&
                                   e["index"].get<std::uint64_t>() > static_cast<std::uint64_t>(kMaxBuildIndex)
                               ? std::int64_t{-1}
                               : e["index"].get<std::int64_t>();
        if (index < 0 || index > kMaxBuildIndex) {
            log().line(where + "/index: expected a build index from 0 to " + std::to_string(kMaxBuildIndex));
            return false;
        }
        // try_emplace() keeps the first entry. If entries 1 and 6 both use index 4, the message is
        // about /scenes/6 and names /scenes/1 as the other.
        if (const auto [at, added] = listedAt.try_emplace(index, i); !added) {
            log().line(where + "/index: build index " + std::to_string(index) + " is listed twice (also at /scenes/" +
                       std::to_string(at->second) + ")");
            return false;
        }
    }
    // Each index was checked to be at most 65535, so the conversion to int loses nothing.
    for (const auto& e : list) addScene(e["index"].get<int>(), e["file"].get<std::string>());
    if (doc.contains("kept")) {
        if (!doc["kept"].is_string()) {
            log().warning("SCENE: build.json: /kept: expected the file name of the objects kept for the run");
            return false;
        }
        keptFile_ = doc["kept"].get<std::string>();
    }
    return true;
}

bool Engine::buildKeptFile(std::vector<LoadError>& errors) {
    // keptBuilt_ is set on success alone, so after a failure the next scene load tries the kept
    // file again.
    if (keptBuilt_ || keptFile_.empty()) return true;
    auto def = readSceneFile(sceneFolder_, keptFile_, errors);
    // unloadScene() frees all templates, so they could not last for the run; the file is then
    // treated like one that failed to read.
    if (def && !def->templates.empty()) {
        errors.push_back({keptFile_, "/templates", "a kept file holds no templates"});
        def.reset();
    }
    std::vector<GameObject*> roots;
    std::vector<GameObject*> templates;
    if (!def || !buildScene(*this, *def, roots, templates, errors)) {
        for (const auto& e : errors) log().warning("SCENE: " + e.text());
        return false;
    }
    for (auto* r : roots) {
        adopt(*r);
        // adopt() files the object as a scene root; this moves it to the kept roots, which
        // unloadScene() does not destroy.
        keepAcrossLoads(*r);
    }
    keptBuilt_ = true;
    return true;
}

void Engine::addScene(int buildIndex, std::string file) { sceneFiles_[buildIndex] = std::move(file); }

// Holds one request: a second call in the same frame replaces the first.
void Engine::loadScene(int buildIndex) { pendingScene_ = buildIndex; }

bool Engine::loadSceneNow(int buildIndex, std::vector<LoadError>* errorsOut) {
    std::vector<LoadError> local;
    std::vector<LoadError>& errors = errorsOut != nullptr ? *errorsOut : local;
    auto it = sceneFiles_.find(buildIndex);
    if (it == sceneFiles_.end()) {
        errors.push_back({"build.json", "", "no scene with build index " + std::to_string(buildIndex)});
        log().warning("SCENE: no scene with build index " + std::to_string(buildIndex));
        return false;
    }
    // Running out of memory on a file too big for this device is a load error,
    // like any other file the game cannot use.
    try {
        if (!buildKeptFile(errors)) return false;
        auto def = readSceneFile(sceneFolder_, it->second, errors);
        if (!def) {
            for (const auto& e : errors) log().warning("SCENE: " + e.text());
            return false;
        }
        return loadSceneDef(*def, buildIndex, &errors);
    } catch (const std::bad_alloc&) {
        errors.push_back({it->second, "", "out of memory while loading"});
        log().warning("SCENE: " + errors.back().text());
        return false;
    }
}

void Engine::unloadScene() {
    // Systems hear of the unload while the old objects still exist.
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->sceneUnloading();
    for (auto* o : std::vector<GameObject*>(sceneRoots_)) destroy(o);
    flushDestroyed();
    // Templates go after the flush, so destroy hooks can still look them up.
    for (auto* t : std::vector<GameObject*>(templates_)) freeDetached(*t);
    templates_.clear();
}

bool Engine::loadSceneDef(const SceneDef& def, int buildIndex, std::vector<LoadError>* errorsOut) {
    std::vector<LoadError> local;
    std::vector<LoadError>& errors = errorsOut != nullptr ? *errorsOut : local;
    std::vector<GameObject*> roots;
    std::vector<GameObject*> templates;
    // Builds the new tree before touching the old scene; on failure the method returns with the
    // current scene unchanged.
    if (!buildScene(*this, def, roots, templates, errors)) {
        for (const auto& e : errors) log().warning("SCENE: " + e.text());
        return false;
    }
    prefs().commit();
    // The new objects are detached, so unloading the old scene leaves them alone.
    unloadScene();
    // Copied before activeScene_ is overwritten, because the event reports both scenes.
    const SceneInfo left = activeScene_;
    activeScene_ = {def.name, buildIndex};
    // Templates are filed before the roots go live, so an onCreate() hook can already find and
    // instantiate them. onStart() is not run here; it waits for runStarts().
    for (auto* t : templates) adopt(*t, true);
    for (auto* r : roots) adopt(*r);
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->sceneLoaded();
    activeSceneChanged.emit(left, activeScene_);
    // What the new objects destroyed while being created (a second copy of a
    // singleton) is gone before anyone looks at the new scene.
    flushDestroyed();
    return true;
}

// ---- Routines ------------------------------------------------------------------------

void Engine::startRoutine(Component& owner, Routine routine) {
    // release() hands over the coroutine, so from here the engine must destroy it.
    Routine::Handle h = routine.release();
    if (!h) return;
    if (owner.destroyed_) {
        h.destroy();
        return;
    }
    // A routine that finishes in its first step is destroyed by step() and not listed.
    if (step(h, owner)) routines_.push_back({&owner, h});
}

bool Engine::step(Routine::Handle h, Component& owner) {
    auto& p = h.promise();
    // Clears the wait just served; the routine sets a new one when it suspends. If it sets none,
    // the next resumeRoutines() resumes it.
    p.resumeWhen = nullptr;
    p.secondsLeft = 0;
    p.framesLeft = 0;
    h.resume();
    if (!h.done()) return true;
    // An exception is logged here instead of leaving the frame, so one failing routine does not
    // stop the others.
    if (p.error) {
        try {
            std::rethrow_exception(p.error);
        } catch (const std::exception& e) {
            log().warning("ENGINE: a routine of " + owner.gameObject().path() + " failed: " + e.what());
        } catch (...) {
            log().warning("ENGINE: a routine of " + owner.gameObject().path() + " failed");
        }
    }
    // After a false result the handle is dead and the caller must drop its copy.
    h.destroy();
    return false;
}

void Engine::resumeRoutines() {
    // The count is fixed first, so routines started during the loop wait for the next call.
    const std::size_t n = routines_.size();
    for (std::size_t i = 0; i < n; ++i) {
        // A copy, since the resumed routine may start another and make the vector reallocate.
        RoutineEntry entry = routines_[i];
        if (!entry.handle) continue;
        auto& p = entry.handle.promise();
        if (p.secondsLeft > 0) {
            // Uses scaled time, so waits in seconds stand still while timeScale is 0.
            p.secondsLeft -= time().deltaTime;
            if (p.secondsLeft > 0) continue;
        }
        // With framesLeft at 2, the first call lowers it to 1 and skips; the second lowers it to 0
        // and goes on.
        if (p.framesLeft > 0 && --p.framesLeft > 0) continue;
        if (p.resumeWhen && !p.resumeWhen()) continue;
        // The entry is emptied but not erased, so the indices hold until the loop ends.
        if (!step(entry.handle, *entry.owner)) routines_[i].handle = {};
    }
    std::erase_if(routines_, [](const RoutineEntry& e) { return !e.handle; });
}

void Engine::killRoutinesOf(const std::function<bool(const Component*)>& owned) {
    for (auto& r : routines_) {
        if (r.handle && owned(r.owner)) {
            r.handle.destroy();
            r.handle = {};
        }
    }
    std::erase_if(routines_, [](const RoutineEntry& e) { return !e.handle; });
}

// ---- The frame --------------------------------------------------------------------------

template <class Fn>
void Engine::forEachActive(Fn&& fn) {
    // Hooks may attach components, which grows the list: indexing survives reallocation, and the
    // fixed count leaves newcomers out of this pass. Requiring started_ means no frame hook runs
    // before onStart().
    const std::size_t n = components_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        if (c->enableNotified_ && c->started_ && !c->object_->pendingDestroy_) fn(*c);
    }
}

void Engine::runStarts() {
    // Components queued by an onStart() hook are started by another pass of the same call.
    while (!toStart_.empty()) {
        auto batch = std::move(toStart_);
        toStart_.clear();
        // A component disabled before its start leaves the queue; enabling it again puts it back.
        std::erase_if(batch, [](const Component* c) { return c->started_ || !c->enableNotified_; });
        std::stable_sort(batch.begin(), batch.end(), [](const Component* a, const Component* b) {
            // Lower start order first, then creation: (order 0, number 5), (order -1, number 9),
            // (order 0, number 2) run as 9, 2, 5.
            if (a->startOrder() != b->startOrder()) return a->startOrder() < b->startOrder();
            return a->sequence_ < b->sequence_;
        });
        for (Component* c : batch) {
            // Tested again, because an earlier onStart() in the batch may have disabled or
            // destroyed this one, and because duplicates are possible.
            if (c->started_ || !c->enableNotified_ || c->object_->pendingDestroy_) continue;
            c->started_ = true;
            c->onStart();
        }
    }
}

void Engine::runPhysicsSteps() {
    time().accumulator += static_cast<double>(time().deltaTime);
    int steps = 0;
    const double step = time().fixedDeltaTime;
    // Time left over carries to the next frame: with a step of 0.02, a frame of 0.05 runs two
    // steps and keeps 0.01. The tiny tolerance stops rounding from delaying a step that is due,
    // and step > 0 prevents an endless loop.
    while (time().accumulator + 1e-9 >= step && step > 0) {
        // Caps the catch-up: with a limit of 5 and a step of 0.02, a one-second stall runs five
        // steps and drops the other 0.9 seconds.
        if (steps == time().maxStepsPerFrame) {
            time().accumulator = 0;  // drop what is left of a stalled frame
            break;
        }
        time().accumulator -= step;
        ++steps;
        ++time().stepCount;
        forEachActive([&](Component& c) { c.onPhysicsStep(time().fixedDeltaTime); });
        for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->physicsStep(time().fixedDeltaTime);
    }
}

void Engine::runFrame(float realSeconds) {
    motion().beginFrame();
    time().unscaledDeltaTime = realSeconds;
    // At timeScale 0 the physics clock gains nothing, yet onFrame() and onLateFrame() still run
    // with a delta of 0.
    time().deltaTime = realSeconds * time().timeScale;
    time().unscaledTime += realSeconds;
    time().time += time().deltaTime;

    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->input();
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->callbacks();
    runStarts();
    runPhysicsSteps();
    forEachActive([&](Component& c) { c.onFrame(time().deltaTime); });
    resumeRoutines();
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->agents(time().deltaTime);
    forEachActive([&](Component& c) { c.onLateFrame(time().deltaTime); });
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->visibility();
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->draw();
    flushDestroyed();
    prefs().commitIfDue();
    ++time().frameCount;
    if (pendingScene_) {
        const int index = *pendingScene_;
        // Cleared before loading, so a request made by a hook during the load is kept for the next
        // frame.
        pendingScene_.reset();
        loadSceneNow(index);
        releaseFreedMemory();  // the scene left was freed by the load
    }
}

}  // namespace engine
