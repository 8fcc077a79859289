// A tab bar marks the tab it was told and only that one, from its start on.
#include "engine/ui/tab_bar.hpp"
#include "engine/ui/image.hpp"
#include "support/presentation_rig.hpp"

#include <gtest/gtest.h>

using testing_support::PresentationRig;

TEST(TabBar, SelectMarksOneTabAndIdlesTheRest) {
    PresentationRig rig;
    ASSERT_TRUE(
        rig.load(R"({"name": "S", "objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Tabs", "components": [{"type": "TabBar", "fields": {"selectedColor": [1, 0, 0, 1], "idleColor": [0, 0, 1, 1],
                                                                  "selected": 1}}],
       "children": [{"name": "A", "components": [{"type": "Image"}]}, {"name": "B", "components": [{"type": "Image"}]},
                    {"name": "C", "components": [{"type": "Image"}]}]}]}]})"));
    // One character per tab, in child order. Red alone tells the two states apart, since the
    // selected colour has red 1 and the idle colour red 0.
    auto colours = [&] {
        std::string out;
        for (const char* tab : {"A", "B", "C"})
            out += rig.component<engine::ui::Image>(std::string("Canvas/Tabs/") + tab).color().r == 1 ? 'x' : '.';
        return out;
    };
    // Nothing has called Select yet and no frame has run, so the mark must come from the
    // "selected" field while the scene loads.
    EXPECT_EQ(colours(), ".x.");
    auto& bar = rig.component<engine::ui::TabBar>("Canvas/Tabs");
    bar.Select(2);
    EXPECT_EQ(colours(), "..x");
    // An index past the last tab marks none, and it is kept as given rather than clamped to 2.
    bar.Select(7);
    EXPECT_EQ(colours(), "...");
    EXPECT_EQ(bar.selected(), 7);
}
