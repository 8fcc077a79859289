// The frame order and the lifecycle the game relies on.
#include "engine/base/log.hpp"
#include "engine/base/time.hpp"
#include "support/recorder.hpp"

#include <gtest/gtest.h>

#include <algorithm>

using namespace engine;
using testing_support::Journal;
using testing_support::QuietEngine;
using testing_support::Recorder;

namespace {

// Sixty frames of 1/60 s give 50 steps in the Time test below, so a step lasts 0.02 s. The exact
// hook lists rely on this length: a first frame of 1/60 s would run no step, and the physics lines
// would be missing.
constexpr float kFrame = 1.0f / 50.0f;  // exactly one physics step per frame

// Keeps the lines that begin with the prefix, in their order. Searching backwards from position 0
// can match only at the very start, so a label found later in a line does not count.
std::vector<std::string> only(const std::vector<std::string>& lines, const std::string& prefix) {
    std::vector<std::string> out;
    std::copy_if(lines.begin(), lines.end(), std::back_inserter(out),
                 [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
    return out;
}

}  // namespace

TEST(Lifecycle, HooksRunInTheWrittenOrder) {
    // Declared before the engine and so destroyed after it: hooks that run while the engine tears
    // down still have a journal to write to. The other tests with a journal keep the same order.
    Journal journal;
    QuietEngine e;
    ASSERT_TRUE(testing_support::loadSceneText(e, R"({"name": "S", "objects": [
        {"name": "A", "components": [{"type": "Recorder", "fields": {"label": "a"}}],
         "children": [{"name": "B", "components": [{"type": "Recorder", "fields": {"label": "b"}}]}]}]})"));
    e.runFrame(kFrame);
    GameObject* a = e.findByPath("A");
    // Asked for between frames, so the second frame begins with the subtree already pending. That
    // is why the list below holds no second round of physics, frame and late lines.
    e.destroy(a);
    e.runFrame(kFrame);

    const std::vector<std::string> expected = {// load: parent first, create before enable
                                               "a:create", "a:enable", "b:create", "b:enable",
                                               // first frame: starts, one physics step, frame, late frame
                                               "a:start", "b:start", "a:physics", "b:physics", "a:frame", "b:frame",
                                               "a:late", "b:late",
                                               // second frame: a subtree waiting to be removed gets no more work,
                                               // then goes at the end of the frame: disable all, then destroy all
                                               "a:disable", "b:disable", "a:destroy", "b:destroy"};
    EXPECT_EQ(journal.lines, expected);
    EXPECT_EQ(e.findByPath("A"), nullptr);
}

// The file lists bot (10), gm (-5) and x (no order given), yet the starts come as gm, x, bot:
// lower orders go first, and an object without one falls between -5 and 10.
TEST(Lifecycle, StartOrderIsPerClassNotFileOrder) {
    Journal journal;
    QuietEngine e;
    ASSERT_TRUE(testing_support::loadSceneText(e, R"({"name": "S", "objects": [
        {"name": "Bot", "components": [{"type": "Recorder", "fields": {"label": "bot", "order": 10}}]},
        {"name": "Controller", "components": [{"type": "Recorder", "fields": {"label": "gm", "order": -5}}]},
        {"name": "Other", "components": [{"type": "Recorder", "fields": {"label": "x"}}]}]})"));
    e.runFrame(kFrame);
    EXPECT_EQ(only(journal.lines, "gm:start").size(), 1u);
    // Works on a copy, cut down to the start lines of every label, so that the create, enable and
    // frame lines around them cannot disturb the comparison.
    auto starts = journal.lines;
    std::erase_if(starts, [](const std::string& l) { return l.find(":start") == std::string::npos; });
    EXPECT_EQ(starts, (std::vector<std::string>{"gm:start", "x:start", "bot:start"}));
}

TEST(Lifecycle, InactiveObjectsWaitForActivation) {
    Journal journal;
    QuietEngine e;
    ASSERT_TRUE(testing_support::loadSceneText(e, R"({"name": "S", "objects": [
        {"name": "Parent", "active": false,
         "children": [{"name": "Child", "components": [{"type": "Recorder", "fields": {"label": "c"}}]}]}]})"));
    e.runFrame(kFrame);
    EXPECT_TRUE(journal.lines.empty()) << "nothing runs under an inactive parent";

    GameObject* parent = e.findByPath("Parent");
    parent->setActive(true);
    EXPECT_TRUE(e.findByPath("Parent/Child")->activeInHierarchy());
    // Switched off and on again before any frame has run. Enable and disable follow each switch at
    // once, create ran only on the first activation, and start waits for the next frame, so it
    // comes once, after the second enable.
    parent->setActive(false);
    parent->setActive(true);
    e.runFrame(kFrame);
    const std::vector<std::string> expected = {"c:create", "c:enable",  "c:disable", "c:enable",
                                               "c:start",  "c:physics", "c:frame",   "c:late"};
    EXPECT_EQ(journal.lines, expected);
}

TEST(Lifecycle, WeakReferenceReadsEmptyOnceDestroyed) {
    QuietEngine e;
    GameObject& target = e.createObject("Target");
    GameObject& holder = e.createObject("Holder");
    auto& rec = holder.addComponent<Recorder>();
    rec.buddy = target.ref();
    // Copied while the target still lives: its reference dangles once the frame has removed it,
    // and the slot index is needed afterwards for the comparison with the newcomer.
    const engine::ObjectId targetId = target.id();
    ComponentRef<Recorder> recRef(&rec);

    e.destroy(&target);
    EXPECT_EQ(rec.buddy.get(), &target) << "destroy takes effect at the end of the frame";
    e.runFrame(kFrame);
    EXPECT_EQ(rec.buddy.get(), nullptr);

    // The freed slot is reused; the old reference must not see the newcomer.
    GameObject& newcomer = e.createObject("Newcomer");
    // Both objects have had the same index, so the index alone cannot tell them apart. The empty
    // reference on the next line shows that more than the slot is compared.
    EXPECT_EQ(newcomer.id().index, targetId.index);
    EXPECT_EQ(rec.buddy.get(), nullptr);
    EXPECT_EQ(recRef.get(), &rec);
    e.destroy(&holder);
    e.runFrame(kFrame);
    // A reference to a component empties along with the object that owns it. From here on rec
    // itself dangles and must not be used.
    EXPECT_EQ(recRef.get(), nullptr);
}

TEST(Lifecycle, SceneLoadKeepsOnlyMarkedObjects) {
    QuietEngine e;
    ASSERT_TRUE(testing_support::loadSceneText(e, R"({"name": "First", "objects": [
        {"name": "Manager", "children": [{"name": "Audios"}]}, {"name": "Screen"}]})",
                                               0));
    e.keepAcrossLoads(*e.findByPath("Manager/Audios"));  // marks its root
    std::vector<std::pair<std::string, std::string>> changes;
    // Subscribed after the first load, so only the change from First to Second is recorded. The
    // subscription belongs to Manager, which survives the load because its child was marked.
    e.activeSceneChanged.subscribe(e.findByPath("Manager")->ref(),
                                   [&](const SceneInfo& left, const SceneInfo& entered) {
                                       changes.emplace_back(left.name, entered.name);
                                   });

    ASSERT_TRUE(testing_support::loadSceneText(e, R"({"name": "Second", "objects": [{"name": "Board"}]})", 1));
    EXPECT_NE(e.findByPath("Manager/Audios"), nullptr);
    EXPECT_EQ(e.findByPath("Screen"), nullptr);
    EXPECT_NE(e.findByPath("Board"), nullptr);
    EXPECT_EQ(e.activeScene().name, "Second");
    EXPECT_EQ(e.activeScene().buildIndex, 1);
    EXPECT_EQ(changes, (std::vector<std::pair<std::string, std::string>>{{"First", "Second"}}));
}

TEST(Lifecycle, RequestedSceneLoadHappensAfterTheFrame) {
    QuietEngine e;
    SceneDef one;
    one.name = "One";
    one.objects.push_back({});
    one.objects.back().name = "Thing";
    ASSERT_TRUE(e.loadSceneDef(one, 0));
    e.addScene(0, "missing.json");
    // Only files a request for build index 0, which the line above mapped to a file that does not
    // exist. The attempt is made at the end of the next frame.
    e.loadScene(0);
    EXPECT_NE(e.findByPath("Thing"), nullptr) << "the load waits for the end of the frame";
    e.runFrame(kFrame);
    // The file is missing: the load is refused and the current scene stays.
    EXPECT_NE(e.findByPath("Thing"), nullptr);
    EXPECT_TRUE(e.log().contains("missing.json"));
}

TEST(Lifecycle, InstantiateCopiesTheSubtreeAndRemapsInnerReferences) {
    QuietEngine e;
    ASSERT_TRUE(testing_support::loadSceneText(e, R"({"name": "S", "objects": [{"name": "Outside"}],
        "templates": [{"name": "Bag", "tag": "moneyBag-collectible", "children": [
            {"name": "Glow", "components": [{"type": "Recorder",
                "fields": {"label": "glow", "counter": 7, "buddy": "template:Bag"}}]},
            {"name": "Pointer", "components": [{"type": "Recorder", "fields": {"buddy": "Outside"}}]}]}]})"));
    GameObject* tmpl = e.findTemplate("Bag");
    ASSERT_NE(tmpl, nullptr);
    GameObject* copy = e.instantiate(*tmpl, {1, 2, 0}, 90);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->tag(), "moneyBag-collectible");
    EXPECT_EQ(copy->position(), (Vec3{1, 2, 0}));
    EXPECT_FLOAT_EQ(copy->rotation(), 90);
    auto* glow = copy->findChild("Glow")->getComponent<Recorder>();
    // Field values set in the template arrive in the copy, as do its tag and children, while
    // position and rotation come from the call.
    EXPECT_EQ(glow->counter, 7);
    EXPECT_EQ(glow->buddy.get(), copy) << "a reference to the template's root points at the copy's root";
    // Outside is not part of the template, so this reference is not remapped and still names the
    // one object in the scene.
    EXPECT_EQ(copy->findChild("Pointer")->getComponent<Recorder>()->buddy.get(), e.findByPath("Outside"));
    EXPECT_TRUE(copy->activeInHierarchy());
    EXPECT_FALSE(tmpl->activeInHierarchy()) << "templates never come alive";
}

TEST(Lifecycle, DestroyInsideAHookIsDeferred) {
    // A behaviour that removes its own object while the engine walks the components.
    struct SelfRemover : Behaviour {
        void onFrame(float) override { engine().destroy(&gameObject()); }
    };
    QuietEngine e;
    // Fifty objects each ask for their own removal during the same walk. Removing them on the spot
    // would change the component list while it is being walked; deferred, all are gone when the
    // frame returns.
    for (int i = 0; i < 50; ++i) e.createObject("o" + std::to_string(i)).addComponent<SelfRemover>();
    e.runFrame(kFrame);
    EXPECT_TRUE(e.roots().empty());
    EXPECT_TRUE(e.components().empty());
}

TEST(Lifecycle, ObjectsDestroyedTogetherGoOnceEachAndLeaveTheirParentsWhole) {
    Journal journal;
    QuietEngine e;
    ASSERT_TRUE(testing_support::loadSceneText(e, R"({"name": "S", "objects": [
        {"name": "A", "components": [{"type": "Recorder", "fields": {"label": "a"}}],
         "children": [{"name": "B", "components": [{"type": "Recorder", "fields": {"label": "b"}}]},
                      {"name": "C", "components": [{"type": "Recorder", "fields": {"label": "c"}}]}]},
        {"name": "P", "children": [{"name": "X1"}, {"name": "X2"}, {"name": "X3"}]}]})"));
    e.runFrame(kFrame);
    // Drops the lines of the load and the first frame, leaving only what the removals write.
    journal.lines.clear();
    // A child named before its parent, and two of three siblings.
    e.destroy(e.findByPath("A/B"));
    e.destroy(e.findByPath("A"));
    e.destroy(e.findByPath("P/X1"));
    e.destroy(e.findByPath("P/X3"));
    e.runFrame(kFrame);

    // Requests are served in the order they were made. B goes first and alone; A's subtree then
    // holds just A and C, which are both disabled before either is destroyed.
    const std::vector<std::string> expected = {"b:disable", "b:destroy", "a:disable",
                                               "c:disable", "a:destroy", "c:destroy"};
    EXPECT_EQ(journal.lines, expected) << "pending objects get no more work; each goes once";
    EXPECT_EQ(e.findByPath("A"), nullptr);
    GameObject* p = e.findByPath("P");
    ASSERT_NE(p, nullptr);
    // Taking out the first and the last of three siblings leaves exactly the middle one, so
    // removing X1 must not make the parent lose track of X3 or drop X2.
    ASSERT_EQ(p->children().size(), 1u);
    EXPECT_EQ(p->children()[0]->name(), "X2");
    EXPECT_EQ(e.roots().size(), 1u);
    EXPECT_TRUE(e.components().empty());
}

TEST(Lifecycle, BindingCallsTheNamedOperation) {
    QuietEngine e;
    ASSERT_TRUE(testing_support::loadSceneText(e, R"({"name": "S", "objects": [
        {"name": "Target", "components": [{"type": "Recorder"}]}]})"));
    // Names the target object, the component type and the operation, with the argument filled in
    // below. Two calls with 3 bring the counter to 6.
    Binding b{e.findByPath("Target")->ref(), "Recorder", "Bump", {}};
    b.arg.kind = Arg::Kind::Int;
    b.arg.i = 3;
    EXPECT_TRUE(e.invoke(b));
    EXPECT_TRUE(e.invoke(b));
    EXPECT_EQ(e.findByPath("Target")->getComponent<Recorder>()->counter, 6);
    // An operation the component does not know is reported by the return value, false.
    b.op = "Nope";
    EXPECT_FALSE(e.invoke(b));
}

TEST(Time, PhysicsStepsAreFixedAndCapped) {
    QuietEngine e;
    e.runFrame(1.0f / 60);
    EXPECT_EQ(e.time().stepCount, 0);
    // The first frame's 0.0167 s is short of a 0.02 s step but is carried over: 0.0333 s in total
    // gives one step and leaves about 0.0133 s.
    e.runFrame(1.0f / 60);
    EXPECT_EQ(e.time().stepCount, 1);
    for (int i = 0; i < 58; ++i) e.runFrame(1.0f / 60);
    EXPECT_EQ(e.time().stepCount, 50) << "a second of frames gives a second of steps";
    // Ten seconds would be 500 steps; the frame runs no more than maxStepsPerFrame of them.
    e.runFrame(10.0f);  // a stall
    EXPECT_EQ(e.time().stepCount, 50 + e.time().maxStepsPerFrame);
    e.time().timeScale = 0;
    // The count does not move, so neither this second nor anything left over from the stall turns
    // into a step.
    e.runFrame(1.0f);
    EXPECT_EQ(e.time().stepCount, 50 + e.time().maxStepsPerFrame) << "time scale 0 pauses physics";
}
