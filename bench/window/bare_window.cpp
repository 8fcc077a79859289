// The bare windowed program the game is measured against in a real window
// (tools/bench_window.py): SDL opens a window of the given size with its
// software renderer, shown through the window surface
// (SDL_FRAMEBUFFER_ACCELERATION=0), draws one line of TrueType text on a
// cleared frame and presents it, about 60 times a second: the frame work
// with a sleep of 16.6 ms less the work, as the game's loop did. It runs until
// the window is closed (or the probe ends it).
//     bare_window WIDTH HEIGHT
#include <SDL.h>
#include <SDL_ttf.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: bare_window WIDTH HEIGHT\n");
        return 2;
    }
    const int width = std::atoi(argv[1]);
    const int height = std::atoi(argv[2]);
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || TTF_Init() != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, 0);
    SDL_Renderer* renderer = window != nullptr ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
    if (renderer == nullptr) return 1;
    TTF_Font* font = TTF_OpenFont("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", height / 30);
    if (font == nullptr) return 1;
    SDL_Surface* line = TTF_RenderUTF8_Blended(font, "Maze Bags", SDL_Color{255, 255, 255, 255});
    SDL_Texture* text = SDL_CreateTextureFromSurface(renderer, line);
    const SDL_Rect at{(width - line->w) / 2, (height - line->h) / 2, line->w, line->h};
    SDL_FreeSurface(line);
    for (bool running = true; running;) {
        using Clock = std::chrono::steady_clock;
        const auto start = Clock::now();
        for (SDL_Event e; SDL_PollEvent(&e) != 0;)
            if (e.type == SDL_QUIT) running = false;
        SDL_SetRenderDrawColor(renderer, 30, 90, 200, 255);
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, text, nullptr, &at);
        SDL_RenderPresent(renderer);
        const auto spent = Clock::now() - start;
        const auto cap = std::chrono::microseconds(16'600);
        if (spent < cap) std::this_thread::sleep_for(cap - spent);
    }
    SDL_DestroyTexture(text);
    TTF_CloseFont(font);
    TTF_Quit();
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
