// The bare programs the game's start-up is measured against: SDL opens a
// window and a renderer the way the game does headless (the dummy video driver,
// SDL's software renderer, the canvas's 1080 x 1920), clears it, optionally
// draws one line of TrueType text, presents, and saves the frame as an
// uncompressed BMP, as `mazebags --headless --frames 1 --screenshot FILE.bmp`
// does with the home screen.
//     startup_hello [--text] OUT.bmp
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    const bool text = argc > 1 && std::strcmp(argv[1], "--text") == 0;
    const char* out = argv[argc - 1];
    if (argc < 2 || (text && argc < 3)) {
        std::fprintf(stderr, "usage: startup_hello [--text] OUT.bmp\n");
        return 2;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("hello", 0, 0, 1080, 1920, SDL_WINDOW_HIDDEN);
    SDL_Renderer* renderer = window != nullptr ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
    if (renderer == nullptr) return 1;
    SDL_SetRenderDrawColor(renderer, 30, 90, 200, 255);
    SDL_RenderClear(renderer);
    if (text) {
        if (TTF_Init() != 0) return 1;
        TTF_Font* font = TTF_OpenFont("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", 64);
        if (font == nullptr) return 1;
        SDL_Surface* line = TTF_RenderUTF8_Blended(font, "Maze Bags", SDL_Color{255, 255, 255, 255});
        SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, line);
        const SDL_Rect at{540 - line->w / 2, 900, line->w, line->h};
        SDL_RenderCopy(renderer, texture, nullptr, &at);
        SDL_DestroyTexture(texture);
        SDL_FreeSurface(line);
        TTF_CloseFont(font);
        TTF_Quit();
    }
    SDL_RenderPresent(renderer);
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, 1080, 1920, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch);
    const int saved = SDL_SaveBMP(shot, out);
    SDL_FreeSurface(shot);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return saved == 0 ? 0 : 1;
}
