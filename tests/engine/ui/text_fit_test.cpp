// Text stays inside its rectangle: a line too long shrinks to fit, down to its
// smallest size, and is then cut short with an ellipsis; a box that holds one
// line never wraps; wrapped text shrinks until every line fits.
#include "engine/ui/text.hpp"
#include "support/presentation_rig.hpp"

#include <gtest/gtest.h>

#include <string>

using testing_support::PresentationRig;

namespace {

// Each row is filled by position, so reordering these fields means reordering every row of the
// table. The first part becomes a scene through sceneFor; the three flags are then compared with
// the picture the Text component made of it.
struct Case {
    const char* what;
    std::string text;
    float boxW, boxH, fontSize;
    bool wrap, fit;
    // 0 leaves the floor to the default, half the font size: a 52 text may then go down to 26,
    // while a 40 text with 28 here stops at 28.
    float minFontSize;
    // Expected: shrunk below the font size, cut with an ellipsis, on one line.
    bool shrunk, cut, oneLine;
};

// The names built here give the path "Canvas/Label" that the test looks up. Bold is fixed to true,
// which is why the test also measures its reference line in bold.
std::string sceneFor(const Case& c) {
    nlohmann::json text = {{"text", c.text}, {"fontSize", c.fontSize},       {"wrap", c.wrap},
                           {"fit", c.fit},   {"minFontSize", c.minFontSize}, {"bold", true}};
    // In these initialiser lists a list of key-value pairs becomes an object, and one more pair of
    // braces around it makes an array of one object. Dropping a pair changes the shape of the
    // scene.
    nlohmann::json scene = {{"name", "S"},
                            {"objects",
                             {{{"name", "Canvas"},
                               {"components", {{{"type", "Canvas"}}}},
                               {"children",
                                {{{"name", "Label"},
                                  {"components",
                                   {{{"type", "RectTransform"}, {"fields", {{"sizeDelta", {c.boxW, c.boxH}}}}},
                                    {{"type", "Text"}, {"fields", text}}}}}}}}}}};
    return scene.dump();
}

}  // namespace

TEST(UiTextFit, TextNeverLeavesItsBox) {
    const std::string longName = "Maximilian Alexander von Habsburg-Lothringen";
    const Case cases[] = {
        {"a short line as it is", "Score: 0/3", 400, 80, 52, false, true, 0, false, false, true},
        {"a line a little too long shrinks", "Score: 20/20", 300, 80, 52, false, true, 0, true, false, true},
        {"a long name shrinks, then ends with an ellipsis", longName, 300, 60, 40, false, true, 28, true, true, true},
        {"a two-byte letter is never cut in half", "Zoë Ångström-Villanueva ÄÖÜ", 200, 60, 40, false, true, 0, true,
         true, true},
        {"a wrapping text in a one-line box stays one line", "Score: 20/20", 300, 80, 52, true, true, 0, true, false,
         true},
        {"a wrapping text in a tall box wraps", "Enjoying Maze Bags? Rate it in the store!", 400, 300, 42, true, true,
         0, false, false, false},
        {"wrapped lines shrink until they fit", "Enjoying Maze Bags? Rate it in the store!", 400, 130, 42, true, true,
         0, true, false, false},
        {"fitting off: drawn as written", longName, 300, 60, 40, false, false, 0, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PresentationRig rig(PresentationRig::Drawing::Headless);
        ASSERT_TRUE(rig.drawing());
        ASSERT_TRUE(rig.load(sceneFor(c)));
        rig.render().drawNow();
        const engine::ui::TextPicture& picture = rig.component<engine::ui::Text>("Canvas/Label").picture();
        const engine::ui::FittedText& shown = picture.shown();
        const engine::platform::Size size = rig.renderer().textureSize(picture.texture());
        ASSERT_GT(size.w, 0);
        // The height of one line at the size really drawn, not the size asked for, so the one-line
        // check below also holds for shrunk text.
        const int line = rig.renderer().measureText("Ag", shown.pixelSize, true).h;

        EXPECT_EQ(shown.pixelSize < c.fontSize, c.shrunk) << shown.pixelSize;
        // With fitting off the lower bound is the full font size, so any shrinking at all fails
        // here.
        EXPECT_GE(shown.pixelSize, c.fit ? (c.minFontSize > 0 ? c.minFontSize : c.fontSize / 2) : c.fontSize);
        const bool cut = shown.text != c.text;
        EXPECT_EQ(cut, c.cut) << shown.text;
        if (cut) {
            // The ellipsis takes three bytes in UTF-8, hence the 3 here and in the prefix check
            // below.
            EXPECT_EQ(shown.text.substr(shown.text.size() - 3), "\u2026");
            // rfind with position 0 can match at the start alone, so this is a prefix test on the
            // text without its ellipsis.
            EXPECT_EQ(c.text.rfind(shown.text.substr(0, shown.text.size() - 3), 0), 0u) << "a start of the text";
        }
        EXPECT_EQ(size.h <= line, c.oneLine) << size.h << " high, lines of " << line;
        if (c.fit) {
            EXPECT_LE(size.w, c.boxW);
            EXPECT_LE(size.h, c.boxH);
        } else {
            // The unfitted name has to be wider than its box, which proves that the fitted rows
            // had something to do.
            EXPECT_GT(size.w, c.boxW);
        }
    }
}
