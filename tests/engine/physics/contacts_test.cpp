// Trigger contacts: who hears of an entry, how often, in which order, and which
// entries are dropped because an object went away first.
#include "engine/physics/world_fixture.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

namespace {

using engine::BoxCollider2D;
using engine::CircleCollider2D;
using engine::GameObject;
using engine::Rigidbody2D;
using physics_testing::TestMover;
using physics_testing::TriggerJournal;
using physics_testing::TriggerLog;
using physics_testing::WorldEngine;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

/// A static trigger: a thin gate across the pawn's way, like the map's turn triggers.
GameObject& gate(WorldEngine& e, const std::string& name, float x, const std::string& tag) {
    GameObject& o = e.createObject(name);
    o.setPosition({x, 0, 0});
    o.setTag(tag);
    auto& box = o.addComponent<BoxCollider2D>();
    // Centred on x, the gate reaches 0.05 to either side and 0.5 up and down. It gets no
    // Rigidbody2D, which is what makes it static.
    box.setSize({0.1f, 1.0f});
    box.setTrigger(true);
    o.addComponent<TriggerLog>();
    return o;
}

GameObject& loggedPawn(WorldEngine& e, const std::string& name, float x, float vx) {
    // The pawn comes with a Rigidbody2D, a CircleCollider2D and a TestMover, which several cases
    // fetch and change.
    GameObject& o = e.pawn(name, x, 0, 0.2f, {vx, 0});
    o.addComponent<TriggerLog>();
    return o;
}

// One scenario: run builds the objects and steps the world, expected lists the journal lines in
// order.
struct ContactCase {
    const char* name;
    std::function<void(WorldEngine&)> run;
    std::vector<std::string> expected;
    // Makes a failing test print the case's name; without it the test library would dump the bytes
    // of the struct.
    friend void PrintTo(const ContactCase& c, std::ostream* os) { *os << c.name; }
};

class ContactDelivery : public ::testing::TestWithParam<ContactCase> {};

// A line reads "receiver<-other:tag of the other", so a full entry gives two lines, one for each
// side. The comparison is exact, so a repeated entry or a swapped order fails.
TEST_P(ContactDelivery, DeliversEachEntryOnceToBothSides) {
    WorldEngine e;
    TriggerJournal journal;
    GetParam().run(e);
    EXPECT_EQ(journal.lines, GetParam().expected);
}

// A step is 0.02 s, so a pawn that starts at -1 with speed 2 covers 0.04 per step and stands at
// 1.4 after 60 steps, well past a gate at 0.
const ContactCase kContactCases[] = {
    {"BodyIntoTrigger",
     [](WorldEngine& e) {
         loggedPawn(e, "Pawn", -1, 2);
         gate(e, "Gate", 0, "coll-up");
         e.steps(60);  // through the gate and out the other side
     },
     {"Pawn<-Gate:coll-up", "Gate<-Pawn:Untagged"}},
    {"TriggerIntoTrigger",
     [](WorldEngine& e) {
         GameObject& probe = loggedPawn(e, "Probe", -1, 2);
         // With this both sides are triggers. The probe's body is what still lets them meet.
         probe.getComponent<CircleCollider2D>()->setTrigger(true);
         gate(e, "Gate", 0, "coll-up");
         e.steps(60);
     },
     {"Probe<-Gate:coll-up", "Gate<-Probe:Untagged"}},
    {"StaticTriggersNeverMeet",
     [](WorldEngine& e) {
         // The gates overlap, from -0.05 to 0.05 and from 0 to 0.1, but neither has a body, so no
         // entry is reported.
         gate(e, "GateA", 0, "a");
         gate(e, "GateB", 0.05f, "b");
         e.steps(5);
     },
     {}},
    {"LeavingAndComingBackIsASecondEntry",
     [](WorldEngine& e) {
         GameObject& pawn = loggedPawn(e, "Pawn", -1, 2);
         gate(e, "Gate", 0, "coll-up");
         e.steps(60);
         // The pawn is at about 1.4 and has left the gate. Turning it round takes it through
         // again, back to -1, and that counts as a new entry.
         pawn.getComponent<TestMover>()->velocity = {-2, 0};
         e.steps(60);
     },
     {"Pawn<-Gate:coll-up", "Gate<-Pawn:Untagged", "Pawn<-Gate:coll-up", "Gate<-Pawn:Untagged"}},
    {"TwoCollidersOfOneObjectEnterOnce",
     [](WorldEngine& e) {
         GameObject& pawn = loggedPawn(e, "Pawn", -1, 2);
         // A second collider on the same object, set a little off the first, so the two can touch
         // the gate in different steps. Entries are counted per pair of objects, not per pair of
         // colliders.
         pawn.addComponent<CircleCollider2D>().setOffset({0.05f, 0.3f});
         gate(e, "Gate", 0, "coll-up");
         e.steps(60);
     },
     {"Pawn<-Gate:coll-up", "Gate<-Pawn:Untagged"}},
    {"InactiveTriggerIsNotInTheWorld",
     [](WorldEngine& e) {
         loggedPawn(e, "Pawn", -1, 2);
         // Switched off before the first step, so the pawn passes through empty space.
         gate(e, "Gate", 0, "coll-up").setActive(false);
         e.steps(60);
     },
     {}},
    {"TriggerDestroyedBeforeTheStepIsSkipped",
     [](WorldEngine& e) {
         loggedPawn(e, "Pawn", -1, 2);
         GameObject& g = gate(e, "Gate", 0, "coll-up");
         e.steps(10);    // still 0.55 short of the gate
         e.destroy(&g);  // leaves the world at the next step, before the pawn gets there
         e.steps(50);
     },
     {}},
    {"DeactivatedByTheFirstHandlerSkipsTheRest",
     [](WorldEngine& e) {
         GameObject& pawn = loggedPawn(e, "Pawn", -1, 2);
         // The action runs inside the pawn's handler, before the gate has had its turn. The state
         // is checked again before the second call, so the gate's line is missing.
         pawn.getComponent<TriggerLog>()->action = "deactivate";
         gate(e, "Gate", 0, "coll-up");
         e.steps(60);
     },
     {"Pawn<-Gate:coll-up"}},
    {"DestroyedByTheFirstHandlerSkipsTheRest",
     [](WorldEngine& e) {
         GameObject& pawn = loggedPawn(e, "Pawn", -1, 2);
         // The bag is only queued for removal when its own turn comes, but a pending removal
         // already counts as gone.
         pawn.getComponent<TriggerLog>()->action = "destroy";
         gate(e, "Bag", 0, "moneyBag-collectible");
         e.steps(60);
         EXPECT_EQ(e.findByName("Bag"), nullptr);
     },
     {"Pawn<-Bag:moneyBag-collectible"}},
    {"SolidWallsReportNothing",
     [](WorldEngine& e) {
         loggedPawn(e, "Pawn", -1, 2);
         // The wall is solid, not a trigger. Both sides carry a TriggerLog, so an empty journal
         // shows that neither was called.
         e.wall("Wall", 0, 0, 0.5f, 2).addComponent<TriggerLog>();
         e.steps(60);
     },
     {}},
};

// Uses the case name as the test name, so names must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Table, ContactDelivery, ::testing::ValuesIn(kContactCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Both contacts arise in one step, but the first handler destroys the bag and the second contact
// has to be dropped. Which collector wins is left open; the test asks for a single line about the
// bag.
TEST(Contacts, TwoCollectorsInOneStepTakeTheBagOnce) {
    WorldEngine e;
    TriggerJournal journal;
    // Symmetric: both reach the bag in the same step, from either side.
    for (auto [name, x, vx] : {std::tuple{"Left", -1.0f, 2.0f}, std::tuple{"Right", 1.0f, -2.0f}}) {
        GameObject& c = loggedPawn(e, name, x, vx);
        c.getComponent<TriggerLog>()->action = "destroy";
    }
    gate(e, "Bag", 0, "moneyBag-collectible");
    e.steps(60);
    // Stops the test when the count is wrong, since the next check reads the first line.
    ASSERT_EQ(journal.lines.size(), 1u) << ::testing::PrintToString(journal.lines);
    EXPECT_THAT(journal.lines[0], ::testing::EndsWith("<-Bag:moneyBag-collectible"));
    EXPECT_EQ(e.findByName("Bag"), nullptr);
}

TEST(Contacts, ObjectsLeaveTheWorldWhenDeactivatedAndJoinItAgain) {
    WorldEngine e;
    TriggerJournal journal;
    // A pawn standing inside a trigger: each time the trigger comes back it is a new entry.
    loggedPawn(e, "Pawn", 0, 0);
    GameObject& g = gate(e, "Gate", 0, "coll-up");
    e.steps(2);
    auto* box = g.getComponent<BoxCollider2D>();
    EXPECT_TRUE(e.world->contains(*box));
    EXPECT_THAT(journal.lines, ElementsAre("Pawn<-Gate:coll-up", "Gate<-Pawn:Untagged"));

    // Deactivation takes the collider out of the world at once, without waiting for a step, as the
    // next line checks.
    g.setActive(false);
    EXPECT_FALSE(e.world->contains(*box));
    e.steps(2);
    // The pawn has not moved, yet the overlap counts as new: two more lines make four.
    g.setActive(true);
    e.steps(2);
    EXPECT_TRUE(e.world->contains(*box));
    EXPECT_EQ(journal.lines.size(), 4u);

    const std::size_t bodies = e.world->bodyCount();
    // Unlike deactivation, destruction takes effect in the next step. It removes one body and
    // reports nothing, so the journal stays at four lines.
    e.destroy(&g);
    e.steps(1);
    EXPECT_EQ(e.world->bodyCount(), bodies - 1);
    EXPECT_EQ(journal.lines.size(), 4u);
}

// The body count shows the takeover. The pawn's collider and the gate make two bodies, and there
// are still two once the Rigidbody2D is added, so the collider has moved over and left no static
// body behind.
TEST(Contacts, ARigidbodyEnabledAfterItsColliderTakesItOver) {
    WorldEngine e;
    TriggerJournal journal;
    // Collider first, body later: until then the collider is static and meets no trigger.
    GameObject& pawn = e.createObject("Pawn");
    pawn.setPosition({-1, 0, 0});
    pawn.addComponent<CircleCollider2D>().setRadius(0.2f);
    pawn.addComponent<TestMover>().velocity = {2, 0};
    pawn.addComponent<TriggerLog>();
    gate(e, "Gate", 0, "coll-up");
    e.steps(2);
    EXPECT_EQ(e.world->bodyCount(), 2u);
    // Puts the pawn back at its starting line, so that the 60 steps below carry it through the
    // whole gate.
    pawn.setPosition({-1, 0, 0});
    pawn.addComponent<Rigidbody2D>();
    e.steps(60);
    EXPECT_EQ(e.world->bodyCount(), 2u);
    EXPECT_THAT(journal.lines, ElementsAre("Pawn<-Gate:coll-up", "Gate<-Pawn:Untagged"));
}

// The same run as with a dynamic pawn, but a kinematic body and a static trigger do not report
// each other.
TEST(Contacts, KinematicBodiesMeetOnlyDynamicOnes) {
    WorldEngine e;
    TriggerJournal journal;
    GameObject& mover = loggedPawn(e, "Mover", -1, 2);
    mover.getComponent<Rigidbody2D>()->setBodyType(engine::BodyType::Kinematic);
    gate(e, "Gate", 0, "coll-up");
    e.steps(60);
    EXPECT_THAT(journal.lines, IsEmpty());
    // Kinematic motion follows the transform exactly, nothing is written back.
    EXPECT_NEAR(mover.position().x, -1 + 2 * 60 * physics_testing::kStep, 1e-4);
}

TEST(Contacts, SceneFilesDeclareBodiesAndColliders) {
    WorldEngine e;
    TriggerJournal journal;
    // The same crossing as in the table, built from a file. Gravity is off, so the pawn keeps to y
    // = 0. Before scaling, the gate's box is 0.5 high with its centre at 0.25, so its lower edge
    // lies on the pawn's path.
    physics_testing::loadScene(e, R"({"name": "t", "objects": [
        {"name": "Pawn", "position": [-1, 0, 0], "components": [
            {"type": "Rigidbody2D", "fields": {"bodyType": "dynamic", "fixedRotation": true, "gravityScale": 0}},
            {"type": "CircleCollider2D", "fields": {"radius": 0.2, "offset": [0, 0], "isTrigger": false}},
            {"type": "TestMover", "fields": {"velocity": [2, 0]}},
            {"type": "TriggerLog"}]},
        {"name": "Gate", "tag": "coll-down", "scale": [1, 2], "components": [
            {"type": "BoxCollider2D", "fields": {"size": [0.1, 0.5], "offset": [0, 0.25], "isTrigger": true}},
            {"type": "TriggerLog"}]}]})");
    e.steps(60);
    EXPECT_THAT(journal.lines, ElementsAre("Pawn<-Gate:coll-down", "Gate<-Pawn:Untagged"));
}

// An unknown word, a negative size and a negative radius are well-formed JSON, so parseScene
// accepts them. The refusal comes from loadSceneDef, when the component reads its fields.
TEST(Contacts, BadFieldValuesRefuseTheScene) {
    struct Bad {
        const char* component;
        const char* fields;
        const char* pointer;
    };
    const Bad cases[] = {
        {"Rigidbody2D", R"({"bodyType": "floating"})", "/objects/0/components/0/fields/bodyType"},
        {"BoxCollider2D", R"({"size": [-1, 1]})", "/objects/0/components/0/fields/size"},
        {"CircleCollider2D", R"({"radius": -0.5})", "/objects/0/components/0/fields/radius"},
    };
    for (const Bad& bad : cases) {
        WorldEngine e;
        std::vector<engine::LoadError> errors;
        const std::string text = std::string(R"({"name": "t", "objects": [{"name": "A", "components": [{"type": ")") +
                                 bad.component + R"(", "fields": )" + bad.fields + "}]}]}";
        auto def = engine::parseScene(text, "bad.json", errors);
        ASSERT_TRUE(def.has_value());
        EXPECT_FALSE(e.loadSceneDef(*def, 0, &errors)) << bad.component;
        ASSERT_FALSE(errors.empty());
        // The first error has to point at the very field, not just at the component or object
        // around it.
        EXPECT_EQ(errors.front().pointer, bad.pointer);
    }
}

}  // namespace
