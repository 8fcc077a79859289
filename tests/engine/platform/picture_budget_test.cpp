// Pictures and texts are rasterised within budgets whatever the files and stored
// strings say: an SVG that gives itself a huge size is drawn no larger than 4096
// on a side (keeping its shape), a PNG whose header declares more is refused, and a
// text far longer than any field is drawn cut instead of overflowing SDL_ttf.
#include "engine/platform/video.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

using engine::platform::Renderer;
using engine::platform::Size;
using engine::platform::TextAlign;
using engine::platform::Video;
namespace fs = std::filesystem;

namespace {

class PictureBudgets : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("mazebags-pictures-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        engine::platform::WindowOptions o;
        o.headless = true;
        std::string error;
        ASSERT_TRUE(video_.open(o, error)) << error;
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string svg(const std::string& name, const std::string& sizeAttributes) const {
        const std::string file = (dir_ / (name + ".svg")).string();
        std::ofstream(file) << "<svg xmlns=\"http://www.w3.org/2000/svg\" " << sizeAttributes
                            << "><circle cx=\"5\" cy=\"5\" r=\"4\" fill=\"red\"/></svg>";
        return file;
    }

    fs::path dir_;
    Video video_;
    Renderer& renderer_ = video_.renderer();
};

}  // namespace

TEST_F(PictureBudgets, AnSvgIsNeverRasterisedBeyondTheLimitWhateverItsOwnSize) {
    const struct {
        const char* what;
        const char* attributes;
        int askW, askH;  // 0 x 0: its own size
        Size expected;
    } cases[] = {
        {"its own size, small", R"(width="48" height="32" viewBox="0 0 10 10")", 0, 0, {48, 32}},
        {"its own size, 30000 x 30000", R"(width="30000" height="30000" viewBox="0 0 10 10")", 0, 0, {4096, 4096}},
        {"its own size, 30000 x 15000", R"(width="30000px" height="15000px" viewBox="0 0 10 10")", 0, 0, {4096, 2048}},
        {"only a view box of 30000", R"(viewBox="0 0 30000 30000")", 0, 0, {4096, 4096}},
        {"asked for 64 x 64", R"(width="30000" height="30000" viewBox="0 0 10 10")", 64, 64, {64, 64}},
        {"asked for more than the limit", R"(width="10" height="10" viewBox="0 0 10 10")", 30000, 30000, {4096, 4096}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        const auto texture = renderer_.loadImage(svg("p", c.attributes), c.askW, c.askH, error);
        ASSERT_NE(texture, 0u) << error;
        const Size s = renderer_.textureSize(texture);
        EXPECT_EQ(s.w, c.expected.w);
        EXPECT_EQ(s.h, c.expected.h);
        renderer_.destroyTexture(texture);
    }
}

TEST_F(PictureBudgets, APngDeclaringAHugePictureIsRefusedBeforeItIsDecoded) {
    // A PNG signature and header chunk declaring 30000 x 30000 pixels, then nothing.
    std::string png = "\x89PNG\r\n\x1a\n";
    png += std::string("\0\0\0\x0dIHDR", 8);
    png += std::string("\0\0\x75\x30\0\0\x75\x30\x08\x06\0\0\0", 13);
    const std::string file = (dir_ / "huge.png").string();
    std::ofstream(file, std::ios::binary) << png;
    std::string error;
    EXPECT_EQ(renderer_.loadImage(file, 0, 0, error), 0u);
    EXPECT_NE(error.find("30000 x 30000 pixels, larger than the limit of 4096"), std::string::npos) << error;
}

TEST_F(PictureBudgets, ATextFarLongerThanAnyFieldIsDrawnCut) {
    const std::string name(10u << 20, 'W');  // a 10 MB name, as a damaged or edited save may hold
    const Size cut = renderer_.measureText(std::string(1024, 'W'), 24, false);
    ASSERT_GT(cut.w, 0);
    const Size whole = renderer_.measureText(name, 24, false);
    EXPECT_EQ(whole.w, cut.w);
    const auto texture = renderer_.renderText(name, 24, false, 400, TextAlign::Left);
    ASSERT_NE(texture, 0u);
    EXPECT_EQ(renderer_.textureSize(texture).w, 400);
    // Cut between characters, never inside one.
    std::string accented = "a";  // then two-byte letters: byte 1024 is the second of one
    while (accented.size() < 3000) accented += "\xc3\xa9";
    EXPECT_EQ(renderer_.measureText(accented, 24, false).w,
              renderer_.measureText(accented.substr(0, 1023), 24, false).w);
}
