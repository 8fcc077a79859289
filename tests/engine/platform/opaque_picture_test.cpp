// A picture opaque all over is kept in the renderer's own ARGB format whatever
// format its file gave (SVGs and PNGs come as ABGR): it must still draw exactly
// the pixels SDL draws from the picture in its own format, copied, stretched or
// turned by quarters, on a background with see-through stripes.
#include "engine/platform/video.hpp"

#include "support/sdl_pixels.hpp"

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <unistd.h>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

using engine::Color;
using engine::platform::RectF;
using engine::platform::Renderer;
using engine::platform::TextureHandle;
using engine::platform::Video;

namespace {

constexpr SDL_Rect kRead{0, 0, 400, 400};

struct Draw {
    RectF at;
    float angle;
};

class OpaquePicture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::platform::WindowOptions o;
        o.headless = true;
        std::string error;
        ASSERT_TRUE(video_.open(o, error)) << error;
        file_ = (std::filesystem::temp_directory_path() / ("mazebags_opaque_" + std::to_string(getpid()) + ".png"))
                    .string();
        // Bytes in RGBA order, as a PNG decodes; every pixel opaque, no two rows alike.
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 48, 32, SDL_PIXELFORMAT_ABGR8888);
        for (int y = 0; y < s->h; ++y) {
            auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
            for (int x = 0; x < s->w; ++x)
                row[x] = SDL_MapRGBA(s->format, static_cast<Uint8>(x * 4), static_cast<Uint8>(y * 5),
                                     static_cast<Uint8>((x * y) % 256), 255);
        }
        ASSERT_EQ(IMG_SavePNG(s, file_.c_str()), 0) << IMG_GetError();
        SDL_FreeSurface(s);
        picture_ = renderer_.loadImage(file_, 0, 0, error);
        ASSERT_NE(picture_, 0u) << error;
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove(file_, ec);
    }

    static void stripes(SDL_Renderer* r) {
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
        for (int i = 0; i < 8; ++i) {
            SDL_SetRenderDrawColor(r, static_cast<Uint8>(30 * i), static_cast<Uint8>(200 - 20 * i), 120,
                                   i % 2 == 0 ? 255 : 150);
            const SDL_Rect stripe{i * 50, 0, 50, 400};
            SDL_RenderFillRect(r, &stripe);
        }
    }

    /// The window's third frame of the draw (by then from its finished copy), on
    /// the same stripes filled through the window (its draws are kept until the
    /// frame ends, so SDL's own calls in between would land under its clear).
    std::vector<Uint32> ours(const Draw& d) {
        for (int f = 0; f < 3; ++f) {
            renderer_.beginFrame({0, 0, 0, 1});
            for (int i = 0; i < 8; ++i)
                renderer_.fillRect({static_cast<float>(i * 50), 0, 50, 400},
                                   {static_cast<float>(30 * i) / 255, static_cast<float>(200 - 20 * i) / 255,
                                    120.0f / 255, i % 2 == 0 ? 1.0f : 150.0f / 255});
            renderer_.draw(picture_, nullptr, d.at, Color{1, 1, 1, 1}, d.angle);
            renderer_.endFrame();
        }
        return testing_support::readPixels(static_cast<SDL_Renderer*>(renderer_.nativeRenderer()), kRead);
    }
    /// SDL's own draw of the picture as its file gives it.
    std::vector<Uint32> plain(const Draw& d) const {
        const testing_support::PlainCanvas canvas;
        SDL_Renderer* r = canvas.renderer();
        SDL_Surface* s = IMG_Load(file_.c_str());
        SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
        SDL_FreeSurface(s);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        stripes(r);
        const SDL_FRect at{d.at.x, d.at.y, d.at.w, d.at.h};
        SDL_RenderCopyExF(r, t, nullptr, &at, d.angle, nullptr, SDL_FLIP_NONE);
        auto pixels = canvas.read(kRead);
        SDL_DestroyTexture(t);
        return pixels;
    }

    Video video_;
    Renderer& renderer_ = video_.renderer();
    std::string file_;
    TextureHandle picture_ = 0;
};

}  // namespace

TEST_F(OpaquePicture, DrawsWhatSdlDrawsFromItsOwnFormat) {
    const struct {
        const char* what;
        Draw draw;
    } cases[] = {
        {"at its own size", {{30, 40, 64, 48}, 0}},
        {"stretched", {{30, 40, 101, 77}, 0}},
        {"shrunk, reaching past the top", {{30, -10, 41, 30}, 0}},
        {"half a turn", {{130, 140, 64, 48}, 180}},
        {"a quarter turn, stretched", {{130, 140, 90, 50}, 90}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(testing_support::pixelDifferences(ours(c.draw), plain(c.draw), kRead), "");
    }
}
