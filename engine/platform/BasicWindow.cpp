/*
 * Opens a plain SDL window, turns its events into engine input and fills it with one colour each
 * frame. The backend registered at the end calls MakeBasicWindow, which hands over a window only
 * when the run is not headless and Open succeeds. PollInput and Render then rely on that open
 * window.
 */
#include "engine/platform/BasicWindow.h"

#include <SDL2/SDL.h>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/Backends.h"
#include "engine/platform/Runner.h"
#include "engine/platform/Screen.h"

namespace engine {

namespace {
class BasicWindow : public System {
public:
    bool Open(int w, int h) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            Log::Error(std::string("The window cannot be opened: ") + SDL_GetError());
            return false;
        }
        window_ = SDL_CreateWindow("Twenty Isles", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                   SDL_WINDOW_RESIZABLE);
        if (!window_) {
            Log::Error(std::string("The window cannot be opened: ") + SDL_GetError());
            return false;
        }
        return true;
    }
    ~BasicWindow() override {
        if (window_) SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    void PollInput() override {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
                case SDL_QUIT: Runtime::Get().RequestQuit(); break;
                // The mouse acts as finger 0, whichever button is pressed.
                case SDL_MOUSEBUTTONDOWN: Input::FingerDown(0, {float(e.button.x), float(e.button.y)}); break;
                case SDL_MOUSEMOTION: Input::FingerMove(0, {float(e.motion.x), float(e.motion.y)}); break;
                case SDL_MOUSEBUTTONUP: Input::FingerUp(0, {float(e.button.x), float(e.button.y)}); break;
                case SDL_KEYDOWN:
                    // Holding a key makes the system send repeats; only the first press counts.
                    // Keys other than Escape all share Key::Other.
                    if (!e.key.repeat) Input::KeyDown(e.key.keysym.sym == SDLK_ESCAPE ? Key::Escape : Key::Other);
                    break;
                case SDL_KEYUP: Input::KeyUp(e.key.keysym.sym == SDLK_ESCAPE ? Key::Escape : Key::Other); break;
                case SDL_WINDOWEVENT:
                    if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) Screen::SetSize(e.window.data1, e.window.data2);
                    break;
            }
        }
    }
    void Render() override {
        // Fetched every frame, because resizing the window makes the earlier surface invalid.
        SDL_Surface* s = SDL_GetWindowSurface(window_);
        if (!s) return;
        SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 135, 206, 250));
        SDL_UpdateWindowSurface(window_);
    }

private:
    SDL_Window* window_ = nullptr;
};
}  // namespace

std::unique_ptr<System> MakeBasicWindow(int width, int height, bool headless) {
    if (headless) return nullptr;
    auto w = std::make_unique<BasicWindow>();
    // On failure the half-made object is destroyed here and the caller gets null.
    if (!w->Open(width, height)) return nullptr;
    return w;
}

// Not required, so a run may go on when this gives null, as it does when headless.
ENGINE_REGISTER_BACKEND(BackendSpec{"window", 10, [](const RunOptions& o) { return MakeBasicWindow(o.width, o.height, o.headless); },
                                     false});

}  // namespace engine
