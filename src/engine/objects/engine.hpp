// The engine context: every object, the scene, the clocks, the generator, the log,
// the preference store, input and the systems (physics, drawing, path-finding)
// that plug into the frame, and the state classes share for the run (classState).
// Tests make a fresh one; nothing here is global.
//
// Order inside one frame (runFrame):
//   1. systems' input (events, scripted input), then systems' callbacks (what
//      the platform's SDKs report is delivered here, and only here)
//   2. onStart of components not yet started, by startOrder() then creation order
//   3. zero or more fixed physics steps: onPhysicsStep hooks, then systems'
//      physicsStep (the world steps and trigger contacts are delivered)
//   4. onFrame hooks
//   5. deferred routines resumed
//   6. systems' agents (path-finding agents move)
//   7. onLateFrame hooks
//   8. systems' visibility (onVisible / onInvisible)
//   9. systems' draw
//  10. destroyed objects removed (onDisable, onDestroy)
//  11. preference changes committed
//  12. a requested scene load carried out
#pragma once

#include "engine/objects/events.hpp"
#include "engine/objects/object.hpp"
#include "engine/objects/routine.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace engine {

class Input;
class Log;
class PrefStore;
class Random;
class Registry;
class StepMotion;
class System;
struct LoadError;
struct SceneDef;
struct Time;

/// A scene as the active-scene-changed event reports it.
struct SceneInfo {
    std::string name;
    int buildIndex = -1;
    [[nodiscard]] bool valid() const { return buildIndex >= 0; }
};

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // ---- Services ------------------------------------------------------------------
    // Each has a header of its own: include the ones you use.
    [[nodiscard]] Log& log() { return *log_; }
    [[nodiscard]] const Log& log() const { return *log_; }
    [[nodiscard]] Random& random() { return *random_; }
    [[nodiscard]] Time& time() { return *time_; }
    [[nodiscard]] const Time& time() const { return *time_; }
    [[nodiscard]] Input& input() { return *input_; }
    [[nodiscard]] const Input& input() const { return *input_; }
    [[nodiscard]] Registry& registry() { return *registry_; }
    [[nodiscard]] const Registry& registry() const { return *registry_; }
    [[nodiscard]] PrefStore& prefs() { return *prefs_; }
    [[nodiscard]] const PrefStore& prefs() const { return *prefs_; }
    /// Where things that move in physics steps are drawn between steps.
    [[nodiscard]] StepMotion& motion() { return *motion_; }
    [[nodiscard]] const StepMotion& motion() const { return *motion_; }

    // ---- Systems --------------------------------------------------------------
    template <class T>
    T& addSystem(std::unique_ptr<T> system) {
        T& ref = *system;
        systemsByType_[typeid(T)] = system.get();
        systems_.push_back(std::move(system));
        return ref;
    }
    /// The system of type T, or nullptr when this run has none (a component that
    /// merely joins a system does without it: a sprite in a run without drawing).
    template <class T>
    [[nodiscard]] T* system() const {
        return static_cast<T*>(findSystem(typeid(T)));
    }
    /// The system added with exactly this type, or nullptr.
    [[nodiscard]] System* findSystem(const std::type_info& type) const;
    /// Every system, in the order they were added.
    [[nodiscard]] const std::vector<std::unique_ptr<System>>& systems() const { return systems_; }
    /// The system of type T, which the run must have: systems are installed once, at
    /// start (app::installSystems), and never on first use. A missing one is a set-up
    /// fault; it is reported and ends the program.
    template <class T>
    [[nodiscard]] T& installed() const {
        if (T* s = system<T>()) return *s;
        missingSystem(typeid(T));
    }

    // ---- Class state --------------------------------------------------------------
    /// What a class shares between all its instances for one run (the coin balances,
    /// "the surviving manager"): one `T` per engine, value-initialised on first use and
    /// gone with the engine, so every fresh engine (every test) starts clean. A class
    /// wraps it in an accessor of its own: `UniversalManager::state(engine)`.
    template <class T>
    [[nodiscard]] T& classState() {
        std::unique_ptr<ClassStateSlot>& slot = classStates_[typeid(T)];
        if (slot == nullptr) slot = std::make_unique<ClassStateOf<T>>();
        return static_cast<ClassStateOf<T>&>(*slot).value;
    }

    // ---- Objects ----------------------------------------------------------------
    /// A new, active root object of the current scene.
    GameObject& createObject(std::string name, GameObject* parent = nullptr);
    /// The live object with this id, or nullptr.
    [[nodiscard]] GameObject* find(ObjectId id) const;
    /// Removes the object and its subtree at the end of the frame.
    void destroy(GameObject* object);
    /// A deep copy of `source` (its subtree, components and fields; references inside
    /// the subtree point into the copy) as a new root at a world position and rotation.
    GameObject* instantiate(const GameObject& source, Vec3 position, float rotationDegrees);
    /// Keeps a root object (and its subtree) alive across scene loads.
    void keepAcrossLoads(GameObject& object);
    /// Scene roots in order, then the kept roots.
    [[nodiscard]] std::vector<GameObject*> roots() const;
    /// The first object in the scene (or among kept objects) with this name.
    [[nodiscard]] GameObject* findByName(std::string_view name) const;
    /// The object at a "/"-joined path of names from a root; "template:<name>" finds a template.
    [[nodiscard]] GameObject* findByPath(std::string_view path) const;
    /// Templates of the current scene, by name.
    [[nodiscard]] GameObject* findTemplate(std::string_view name) const;
    /// Every live component, in creation order.
    [[nodiscard]] const std::vector<Component*>& components() const { return components_; }

    /// Calls the operation a UI binding names. Returns false (and logs) when the target,
    /// its component or the operation is missing.
    bool invoke(const Binding& binding);

    // ---- Scenes -----------------------------------------------------------------
    /// Reads the scene table (build index -> file, and the optional "kept" file of
    /// objects that live for the whole run). Returns false with errors logged.
    bool loadSceneTable(const std::string& sceneFolder);
    void addScene(int buildIndex, std::string file);
    [[nodiscard]] int sceneCount() const { return static_cast<int>(sceneFiles_.size()); }
    [[nodiscard]] const std::string& sceneFolder() const { return sceneFolder_; }
    /// Requests a scene load; it happens after the current frame.
    void loadScene(int buildIndex);
    /// Loads a scene now (between frames). Returns false and keeps the current scene
    /// when the file is missing or refused; `errors` receives what was wrong. The
    /// first load builds the table's kept file before the scene, whichever scene it
    /// is, so the run's lasting objects exist once and the scene's references find them.
    bool loadSceneNow(int buildIndex, std::vector<LoadError>* errors = nullptr);
    /// Loads a scene definition now (tests build scenes in code or from strings).
    bool loadSceneDef(const SceneDef& def, int buildIndex, std::vector<LoadError>* errors = nullptr);
    [[nodiscard]] const SceneInfo& activeScene() const { return activeScene_; }
    [[nodiscard]] bool sceneLoadPending() const { return pendingScene_.has_value(); }
    Event<const SceneInfo&, const SceneInfo&> activeSceneChanged;

    // ---- The frame ----------------------------------------------------------------
    /// Runs one frame of `realSeconds` (headless runs pass a fixed 1/60).
    void runFrame(float realSeconds);
    /// Runs now the start of every behaviour still waiting for it, as the frame does
    /// after input. For the script player: a scripted line must find the behaviours
    /// of the scene it acts on started, as a player's tap always does.
    void startPending() { runStarts(); }
    /// Commits preferences; called on quit and when the app goes to the background.
    void flushPrefs();
    /// Set by a quit request (the home screen's quit button, the window closing).
    void requestQuit() { quitRequested_ = true; }
    [[nodiscard]] bool quitRequested() const { return quitRequested_; }

    /// Starts `routine` owned by `owner`: it runs now up to its first wait.
    void startRoutine(Component& owner, Routine routine);
    [[nodiscard]] std::size_t routineCount() const { return routines_.size(); }

private:
    // Objects and components change the tree through these; the scene loader
    // builds detached objects with them (LoaderAccess, in scene_loader.cpp).
    friend class GameObject;
    friend class Component;
    friend struct LoaderAccess;
    GameObject& newDetachedObject(std::string name);
    void adopt(GameObject& root, bool asTemplate = false);
    void attachComponent(GameObject& object, std::unique_ptr<Component> component);
    void refreshActivation(GameObject& object);
    void setComponentEnabled(Component& component, bool enabled);
    void reparent(GameObject& object, GameObject* parent);
    /// Frees a detached tree (or a template); `routinesKilled` when its routines are gone already.
    void freeDetached(GameObject& root, bool routinesKilled = false);

    struct Slot {
        std::unique_ptr<GameObject> object;
        std::uint32_t generation = 1;
    };
    struct RoutineEntry {
        Component* owner;
        Routine::Handle handle;
    };
    struct ClassStateSlot {
        virtual ~ClassStateSlot() = default;
    };
    template <class T>
    struct ClassStateOf final : ClassStateSlot {
        T value{};
    };

    [[noreturn]] void missingSystem(const std::type_info& type) const;
    void runStarts();
    void runPhysicsSteps();
    void resumeRoutines();
    void flushDestroyed();
    void runDestroyHooks(GameObject& root);
    void killRoutinesOf(const std::function<bool(const Component*)>& owned);
    void unloadScene();
    bool buildKeptFile(std::vector<LoadError>& errors);
    bool step(Routine::Handle h, Component& owner);
    template <class Fn>
    void forEachActive(Fn&& fn);

    // The services come first, so they outlive everything that uses them.
    std::unique_ptr<Log> log_;
    std::unique_ptr<Random> random_;
    std::unique_ptr<Time> time_;
    std::unique_ptr<Input> input_;
    std::unique_ptr<Registry> registry_;
    std::unique_ptr<PrefStore> prefs_;
    std::unique_ptr<StepMotion> motion_;

    std::vector<Slot> slots_;
    std::vector<std::uint32_t> freeSlots_;
    std::vector<GameObject*> sceneRoots_;
    std::vector<GameObject*> keptRoots_;
    std::vector<GameObject*> templates_;
    std::vector<Component*> components_;
    std::vector<Component*> toStart_;
    std::vector<GameObject*> toDestroy_;
    std::vector<RoutineEntry> routines_;
    std::vector<std::unique_ptr<System>> systems_;
    std::unordered_map<std::type_index, System*> systemsByType_;
    std::unordered_map<std::type_index, std::unique_ptr<ClassStateSlot>> classStates_;
    std::unordered_map<int, std::string> sceneFiles_;
    std::string sceneFolder_;
    /// The scene table's file of run-long objects ("" for none), and whether it was built.
    std::string keptFile_;
    bool keptBuilt_ = false;
    SceneInfo activeScene_;
    std::optional<int> pendingScene_;
    unsigned long long nextSequence_ = 1;
    bool quitRequested_ = false;
};

}  // namespace engine
