// State a class shares for one run lives in the engine: a fresh engine starts from
// the defaults, and the state outlives the objects that touch it while the engine
// tears down.
#include "engine/objects/engine.hpp"
#include "support/recorder.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

/// Counts the live instances of its class in the engine's class state.
struct Counted : engine::Behaviour {
    struct ClassState {
        int live = 0;
        std::vector<int> created;
    };
    static ClassState& state(engine::Engine& e) { return e.classState<ClassState>(); }

    void onCreate() override {
        ClassState& s = state(engine());
        ++s.live;
        s.created.push_back(s.live);
    }
    void onDestroy() override { --state(engine()).live; }
};

}  // namespace

TEST(ClassState, EachEngineHasItsOwnFromTheDefaults) {
    testing_support::QuietEngine a;
    a.createObject("One").addComponent<Counted>();
    a.createObject("Two").addComponent<Counted>();
    EXPECT_EQ(Counted::state(a).live, 2);
    EXPECT_EQ(Counted::state(a).created, (std::vector<int>{1, 2}));

    testing_support::QuietEngine b;
    EXPECT_EQ(Counted::state(b).live, 0) << "a second engine saw the first one's state";
    EXPECT_TRUE(Counted::state(b).created.empty());
    b.createObject("Three").addComponent<Counted>();
    EXPECT_EQ(Counted::state(a).live, 2);
    EXPECT_EQ(&Counted::state(a), &Counted::state(a)) << "one copy per engine";
}

TEST(ClassState, LivesUntilTheLastObjectIsGone) {
    // The objects' onDestroy runs in the engine's destructor and still reaches the
    // state (the sanitizer build would report a freed one).
    auto e = std::make_unique<testing_support::QuietEngine>();
    e->createObject("One").addComponent<Counted>();
    e->destroy(e->findByName("One"));
    e->runFrame(1.0f / 60.0f);
    EXPECT_EQ(Counted::state(*e).live, 0);
    e->createObject("Two").addComponent<Counted>();
    e.reset();
}
