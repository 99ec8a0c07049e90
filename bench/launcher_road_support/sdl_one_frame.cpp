// The reference for the launcher's start: a window of the dialog's size (700 by 420) with one
// frame presented, then the end.
#include <SDL.h>

int main(int, char**)
{
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return 1;
    SDL_Window* window = SDL_CreateWindow("one frame", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 700, 420, 0);
    SDL_Renderer* renderer = window != nullptr ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    int status = 1;
    if (renderer != nullptr) {
        SDL_SetRenderDrawColor(renderer, 40, 40, 36, 255);
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
        status = 0;
    }
    if (renderer != nullptr)
        SDL_DestroyRenderer(renderer);
    if (window != nullptr)
        SDL_DestroyWindow(window);
    SDL_Quit();
    return status;
}
