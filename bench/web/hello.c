// The web benchmarks' baseline: the least a web page of SDL can do each frame, one
// TrueType text drawn with SDL_ttf on SDL's renderer at the browser's animation
// frames, loaded the same way as the game (a .js, a .wasm and a .data package).
#include <SDL.h>
#include <SDL_ttf.h>
#include <emscripten.h>

static SDL_Renderer* renderer;
static SDL_Texture* text;
static int textW, textH;

static void frame(void) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
    SDL_SetRenderDrawColor(renderer, 16, 48, 110, 255);
    SDL_RenderClear(renderer);
    SDL_Rect at = {20, 20, textW, textH};
    SDL_RenderCopy(renderer, text, NULL, &at);
    SDL_RenderPresent(renderer);
}

int main(void) {
    SDL_Init(SDL_INIT_VIDEO);
    TTF_Init();
    SDL_Window* window = SDL_CreateWindow("hello", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, 960,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (renderer == NULL) renderer = SDL_CreateRenderer(window, -1, 0);
    TTF_Font* font = TTF_OpenFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 48);
    SDL_Color white = {255, 255, 255, 255};
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, "Maze Bags", white);
    text = SDL_CreateTextureFromSurface(renderer, s);
    textW = s->w;
    textH = s->h;
    SDL_FreeSurface(s);
    emscripten_set_main_loop(frame, 0, 1);
    return 0;
}
