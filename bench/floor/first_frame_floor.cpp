// The floor for the game's first frame: the least an SDL2 program does to
// show a 540 x 960 window with one line of text, drawn the way the game
// draws (software renderer, SDL2_ttf). Measured with the game by
// bench/first-frame-vs-floor.sh. Runs until the window is closed.
//   usage: first_frame_floor [FONT.ttf]
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdio>

int main(int argc, char** argv) {
    const char* font_path =
        argc > 1 ? argv[1] : "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || TTF_Init() != 0) {
        std::fprintf(stderr, "first_frame_floor: %s\n", SDL_GetError());
        return 1;
    }
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Window* window =
        SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, 960, 0);
    SDL_Renderer* renderer =
        window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
    TTF_Font* font = TTF_OpenFont(font_path, 64);
    if (!renderer || !font) {
        std::fprintf(stderr, "first_frame_floor: %s\n", SDL_GetError());
        return 1;
    }
    auto draw = [&] {
        SDL_SetRenderDrawColor(renderer, 20, 18, 60, 255);
        SDL_RenderClear(renderer);
        if (SDL_Surface* s =
                TTF_RenderUTF8_Blended(font, "Tumblequin 2048", {255, 255, 255, 255})) {
            if (SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, s)) {
                const SDL_Rect dst{(540 - s->w) / 2, (960 - s->h) / 2, s->w, s->h};
                SDL_RenderCopy(renderer, t, nullptr, &dst);
                SDL_DestroyTexture(t);
            }
            SDL_FreeSurface(s);
        }
        SDL_RenderPresent(renderer);
    };
    draw();
    SDL_Event ev;
    while (SDL_WaitEvent(&ev)) {
        if (ev.type == SDL_QUIT) break;
        if (ev.type == SDL_WINDOWEVENT && ev.window.event == SDL_WINDOWEVENT_EXPOSED) draw();
    }
    TTF_CloseFont(font);
    TTF_Quit();
    SDL_Quit();
    return 0;
}
