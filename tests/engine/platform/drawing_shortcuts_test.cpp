// The window's cheap ways of drawing (opaque fills unblended, see-through fills
// blended by our own loop, a picture's opaque core copied apart from its blended
// ring, tinted copies) must give exactly the pixels of SDL's plain blended draw
// of the same thing. Each case draws on a patterned background through the
// window and through a bare SDL software renderer, and compares every pixel.
#include "engine/platform/video.hpp"

#include "support/sdl_pixels.hpp"

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <unistd.h>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using engine::Color;
using engine::platform::RectF;
using engine::platform::Renderer;
using engine::platform::TextureHandle;
using engine::platform::Video;

namespace {

constexpr int kSide = 200;
constexpr int kRing = 20;  // the translucent edge around the opaque middle
constexpr SDL_Rect kRead{0, 0, 500, 700};

/// A picture opaque inside, translucent (and varying) in a ring, clear in the corners.
SDL_Surface* ringedPicture() {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kSide, kSide, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < kSide; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < kSide; ++x) {
            const bool inside = x >= kRing && y >= kRing && x < kSide - kRing && y < kSide - kRing;
            const bool corner = (x < kRing || x >= kSide - kRing) && (y < kRing || y >= kSide - kRing);
            const Uint32 a = inside ? 255 : corner ? 0 : static_cast<Uint32>(40 + (x * 7 + y * 3) % 200);
            row[x] = a << 24 | static_cast<Uint32>(x % 256) << 16 | static_cast<Uint32>(y % 256) << 8 |
                     static_cast<Uint32>((x + y) % 256);
        }
    }
    return s;
}

/// One draw, given to the window and to SDL alike.
struct Draw {
    bool fill = false;
    RectF at;
    Color color;  // the fill's colour or the picture's tint
    std::optional<RectF> clip;
};

struct Case {
    const char* what;
    std::vector<Draw> draws;
};

class DrawingShortcuts : public ::testing::Test {
protected:
    void SetUp() override {
        engine::platform::WindowOptions o;
        o.headless = true;
        std::string error;
        ASSERT_TRUE(video_.open(o, error)) << error;
        file_ = (std::filesystem::temp_directory_path() / ("mazebags_ringed_" + std::to_string(getpid()) + ".png"))
                    .string();
        SDL_Surface* s = ringedPicture();
        ASSERT_EQ(IMG_SavePNG(s, file_.c_str()), 0) << IMG_GetError();
        SDL_FreeSurface(s);
        picture_ = renderer_.loadImage(file_, 0, 0, error);
        ASSERT_NE(picture_, 0u) << error;
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove(file_, ec);
    }

    /// The background both pictures start from: stripes of colour, some of them see-through.
    static std::vector<Draw> background() {
        std::vector<Draw> out;
        for (int i = 0; i < 8; ++i)
            out.push_back({true,
                           {static_cast<float>(i * 60), 0, 60, 700},
                           {0.1f * i, 0.9f - 0.1f * i, 0.5f, i % 2 == 0 ? 1.0f : 0.6f},
                           std::nullopt});
        return out;
    }

    /// Frame `frames` of the window's drawing of `draws`, as ARGB pixels of the top-left 500 x 700.
    std::vector<Uint32> ours(const std::vector<Draw>& draws, int frames) {
        for (int f = 0; f < frames; ++f) {
            renderer_.beginFrame({0.2f, 0.3f, 0.4f, 1});
            for (const Draw& d : draws) {
                renderer_.setClip(d.clip);
                if (d.fill) renderer_.fillRect(d.at, d.color);
                else renderer_.draw(picture_, nullptr, d.at, d.color);
            }
            renderer_.setClip(std::nullopt);
            renderer_.endFrame();
        }
        return testing_support::readPixels(static_cast<SDL_Renderer*>(renderer_.nativeRenderer()), kRead);
    }

    /// The same with SDL's plain calls: every draw blended, a tint through a tinted copy.
    std::vector<Uint32> plain(const std::vector<Draw>& draws) {
        const testing_support::PlainCanvas canvas;
        SDL_Renderer* r = canvas.renderer();
        // The picture read back from its file, as the window reads it (the file's
        // pixel format decides SDL's blitter).
        SDL_Surface* s = IMG_Load(file_.c_str());
        SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
        SDL_FreeSurface(s);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(r, 51, 77, 102, 255);
        SDL_RenderClear(r);
        auto byte = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
        for (const Draw& d : draws) {
            const SDL_Rect clip = d.clip ? SDL_Rect{static_cast<int>(d.clip->x), static_cast<int>(d.clip->y),
                                                    static_cast<int>(d.clip->w), static_cast<int>(d.clip->h)}
                                         : SDL_Rect{0, 0, 1080, 1920};
            SDL_RenderSetClipRect(r, &clip);
            const SDL_FRect at{d.at.x, d.at.y, d.at.w, d.at.h};
            if (d.fill) {
                SDL_SetRenderDrawColor(r, byte(d.color.r), byte(d.color.g), byte(d.color.b), byte(d.color.a));
                SDL_RenderFillRectF(r, &at);
            } else if (d.color == Color{1, 1, 1, 1}) {
                SDL_RenderCopyF(r, t, nullptr, &at);
            } else {
                // A tint that stays is drawn from a copy with the tint applied.
                SDL_Texture* tinted =
                    SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, kSide, kSide);
                SDL_SetRenderTarget(r, tinted);
                SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
                SDL_SetTextureColorMod(t, byte(d.color.r), byte(d.color.g), byte(d.color.b));
                SDL_SetTextureAlphaMod(t, byte(d.color.a));
                SDL_RenderCopy(r, t, nullptr, nullptr);
                SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
                SDL_SetRenderTarget(r, nullptr);
                SDL_RenderSetClipRect(r, &clip);
                SDL_SetTextureBlendMode(tinted, SDL_BLENDMODE_BLEND);
                SDL_RenderCopyF(r, tinted, nullptr, &at);
                SDL_RenderFlush(r);
                SDL_DestroyTexture(tinted);
            }
        }
        std::vector<Uint32> pixels = canvas.read(kRead);
        SDL_DestroyTexture(t);
        return pixels;
    }

    Video video_;
    Renderer& renderer_ = video_.renderer();
    std::string file_;
    TextureHandle picture_ = 0;
};

}  // namespace

TEST_F(DrawingShortcuts, GiveThePixelsOfAPlainBlendedDraw) {
    const Color white{1, 1, 1, 1};
    const Case cases[] = {
        {"an opaque fill", {{true, {30, 40, 300, 200}, {0.9f, 0.2f, 0.1f, 1}, std::nullopt}}},
        {"a see-through fill", {{true, {30, 40, 300, 200}, {0.9f, 0.2f, 0.1f, 0.4f}, std::nullopt}}},
        {"see-through fills from barely there to nearly opaque, over a picture",
         {{false, {50, 60, kSide, kSide}, white, std::nullopt},
          {true, {0, 0, 480, 680}, {0.02f, 0.02f, 0.06f, 158.0f / 255}, std::nullopt},
          {true, {20, 50, 400, 300}, {1, 1, 1, 1.0f / 255}, std::nullopt},
          {true, {60, 30, 200, 500}, {0.3f, 0.9f, 0.5f, 254.0f / 255}, std::nullopt},
          {true, {10, 10, 300, 300}, {0.5f, 0.5f, 0.5f, 0.5f}, RectF{40, 40, 100, 100}}}},
        {"a see-through fill at fractional places, under a clip",
         {{true, {30.6f, 40.4f, 300.7f, 200.2f}, {0.2f, 0.7f, 0.9f, 0.62f}, RectF{100, 100, 120, 400}}}},
        {"a faint fill past the canvas's edges",
         {{true, {-20.5f, -30, 1200, 2000}, {0.05f, 0.05f, 0.1f, 0.02f}, std::nullopt}}},
        {"a picture with an opaque core, untinted", {{false, {50, 60, kSide, kSide}, white, std::nullopt}}},
        {"the same picture tinted opaque (a tinted copy once settled)",
         {{false, {50, 60, kSide, kSide}, {0.5f, 0.8f, 0.3f, 1}, std::nullopt}}},
        {"the same picture faded (no opaque core)", {{false, {50, 60, kSide, kSide}, {1, 1, 1, 0.5f}, std::nullopt}}},
        {"the picture under a clip that cuts its core and its ring",
         {{false, {50, 60, kSide, kSide}, white, RectF{120, 30, 300, 150}}}},
        {"the picture stretched (drawn whole, blended)", {{false, {40, 300, 260, 230}, white, std::nullopt}}},
        {"an opaque fill under a clip", {{true, {0, 0, 480, 680}, {0.3f, 0.3f, 0.9f, 1}, RectF{100, 100, 50, 400}}}},
        // What an opaque core hides is left out of the draws before it (cut around it).
        {"fills and a picture partly under a later picture's opaque core, more drawn on top",
         {{true, {30, 40, 300, 200}, {0.9f, 0.2f, 0.1f, 0.4f}, std::nullopt},
          {false, {50, 60, kSide, kSide}, white, std::nullopt},
          {true, {10, 150, 460, 30}, {0.2f, 0.8f, 0.4f, 0.7f}, std::nullopt},
          {false, {110, 90, kSide, kSide}, white, std::nullopt},
          {true, {140, 20, 60, 400}, {0.1f, 0.1f, 0.9f, 0.5f}, std::nullopt}}},
        {"under two overlapping cores, one of them under a clip",
         {{true, {0, 0, 480, 680}, {0.7f, 0.6f, 0.1f, 0.55f}, std::nullopt},
          {false, {40, 300, kSide, kSide}, white, std::nullopt},
          {false, {150, 380, kSide, kSide}, white, RectF{0, 400, 480, 120}},
          {false, {90, 340, kSide, kSide}, white, std::nullopt}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Draw> draws = background();
        draws.insert(draws.end(), c.draws.begin(), c.draws.end());
        // Three frames: a tint asked for in two frames running is drawn from its copy by the third.
        EXPECT_EQ(testing_support::pixelDifferences(ours(draws, 3), plain(draws), kRead), "");
    }
}
