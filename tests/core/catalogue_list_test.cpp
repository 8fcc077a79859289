// A catalogue list copies its template once per item of its kind, before any
// start step, names the copies after the items, hands each its item, and lays
// them out as a grid under its top edge.
#include "core/catalogue_list.hpp"

#include "core/register.hpp"
#include "engine/objects/registry.hpp"
#include "engine/presentation/presentation.hpp"
#include "engine/ui/rect_transform.hpp"
#include "support/recorder.hpp"

#include <gtest/gtest.h>

namespace {

/// Remembers the item it was handed and whether that happened before its start.
struct ShownItem final : engine::Behaviour, core::ItemView {
    std::string title;
    bool shownBeforeStart = false;
    bool started = false;
    // Relies on the order of two calls: the title is copied out as an owned string, and the flag
    // is worked out from whether onStart has already run. A list that handed items over only after
    // its copies had started would leave shownBeforeStart false.
    void showItem(const core::Item& item) override {
        title = std::string(item.title);
        shownBeforeStart = !started;
    }
    void onStart() override { started = true; }
};

struct ListEngine : testing_support::QuietEngine {
    ListEngine() {
        engine::registerPresentationComponents(registry());
        core::registerCoreComponents(registry());
        registry().add<ShownItem>("ShownItem");
    }
    // Splices listFields unchanged into the scene text as the list's "fields" value, so it has to
    // be a complete JSON object with its own braces. Returns whether the scene loaded, which is
    // how the tests see a field being refused.
    bool load(const std::string& listFields) {
        return testing_support::loadSceneText(*this, R"({"name": "S",
            "templates": [{"name": "Card", "components": [{"type": "RectTransform"}, {"type": "ShownItem"}]}],
            "objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
                {"name": "List", "components": [
                    {"type": "RectTransform", "fields": {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1]}},
                    {"type": "CatalogueList", "fields": )" +
                                                         listFields + "}]}]}]}");
    }
};

TEST(CatalogueList, OneNamedCopyPerItemOfItsKindInCatalogueOrder) {
    for (core::Item::Kind kind : {core::Item::Kind::Colour, core::Item::Kind::Skin, core::Item::Kind::Map}) {
        SCOPED_TRACE(std::string(core::kindName(kind)));
        ListEngine e;
        ASSERT_TRUE(
            e.load(R"({"kind": ")" + std::string(core::kindName(kind)) + R"(", "itemTemplate": "template:Card"})"));
        engine::GameObject* list = e.findByPath("Canvas/List");
        const std::vector<const core::Item*> items = core::itemsOf(kind);
        // Has to stop the test on a mismatch, because the loop below indexes children by item
        // number.
        ASSERT_EQ(list->childCount(), items.size());
        for (std::size_t i = 0; i < items.size(); ++i) {
            engine::GameObject* copy = list->child(i);
            EXPECT_EQ(copy->name(), items[i]->title);
            auto* shown = copy->getComponent<ShownItem>();
            ASSERT_NE(shown, nullptr);
            EXPECT_EQ(shown->title, items[i]->title);
            EXPECT_TRUE(shown->shownBeforeStart);
        }
    }
}

// With two columns of 400 and a gap of 40, neighbouring centres are 440 apart, so the columns
// stand at -220 and 220 around the middle. Rows step down by 300 + 20 = 320 from the padding of
// 10, giving -10, -330 and -650. Index 5 is row 2, column 1, hence {220, -650}.
TEST(CatalogueList, LaysTheCopiesOutInCentredRowsAndFitsItsHeight) {
    ListEngine e;
    ASSERT_TRUE(e.load(R"({"kind": "skin", "itemTemplate": "template:Card", "columns": 2,
                         "cellSize": [400, 300], "spacing": [40, 20], "padding": 10})"));
    engine::GameObject* list = e.findByPath("Canvas/List");
    ASSERT_EQ(list->childCount(), 6u);
    const struct {
        std::size_t index;
        engine::Vec2 position;
    } cases[] = {{0, {-220, -10}}, {1, {220, -10}}, {2, {-220, -330}}, {5, {220, -650}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        auto* rt = list->child(c.index)->getComponent<engine::ui::RectTransform>();
        EXPECT_EQ(rt->anchoredPosition(), c.position);
        EXPECT_EQ(rt->sizeDelta(), (engine::Vec2{400, 300}));
    }
    // Three rows of 300 with two gaps of 20 and the padding above and below.
    EXPECT_FLOAT_EQ(list->getComponent<engine::ui::RectTransform>()->sizeDelta().y, 960);
}

// An unknown kind, zero columns or a cell without width makes the whole scene load fail. Leaving
// out itemTemplate is different: the scene loads and the list simply stays without children.
TEST(CatalogueList, BadFieldsAreRefusedAndAMissingTemplateCopiesNothing) {
    for (const char* fields : {R"({"kind": "hat"})", R"({"columns": 0})", R"({"cellSize": [0, 10]})"}) {
        SCOPED_TRACE(fields);
        ListEngine e;
        EXPECT_FALSE(e.load(fields));
    }
    ListEngine e;
    ASSERT_TRUE(e.load(R"({"kind": "map"})"));
    EXPECT_EQ(e.findByPath("Canvas/List")->childCount(), 0u);
}

}  // namespace
