#pragma once
// The game's SDL window: resizable, F11 toggles fullscreen, and its events go to engine::Input
// (the mouse as finger 0, touch fingers as 1, 2, ...; Escape and the platform's back button as
// the back key) and engine::Screen (its size in pixels).
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <SDL2/SDL.h>

#include "engine/core/Math.h"
#include "engine/input/Input.h"

namespace engine {

// Where a window goes on the display's usable area (the screen less its panels and docks).
struct WindowRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const WindowRect&) const = default;
};

// The window's place: with `fit`, the largest size of the shape `width` x `height` whose frame
// (the window plus `borders` left, right, top and bottom) fits `usable`; else that size as it
// is. Either way centred on the usable area, and never above its top edge or left of its left
// edge, so the title bar can be reached when the window is larger than the screen.
WindowRect PlaceWindow(int width, int height, bool fit, const WindowRect& usable, int left, int right, int top,
                       int bottom);

class Window {
public:
    // Opens the window at `width` x `height`, or (with `fitDisplay`) at the largest size of that
    // shape that fits the display's usable area; nullptr with an error line when SDL cannot.
    // A window run's report says where it went ("window": x, y, width, height, and "usable"),
    // and again where it went once a window manager's frame (left, right, top, bottom) was
    // known, if it had one.
    static std::unique_ptr<Window> Open(int width, int height, const std::string& title, bool fitDisplay = false);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Window* sdl() const { return window_; }
    void PumpEvents();
    // Feeds one event (PumpEvents does this for every pending event; tests use it directly).
    void Handle(const SDL_Event& e);
    void ToggleFullscreen();
    // True once after the window's pixels were lost or resized (shown, exposed, restored): the
    // next frame must be drawn whole even if nothing in the game changed.
    bool TakeRedraw() {
        bool r = redraw_;
        redraw_ = false;
        return r;
    }
    bool fullscreen() const;

    // Waits up to `seconds` for an event (returning at once if one is queued); true when one
    // came. The event is kept for the next PumpEvents, which handles it first, so the frame that
    // follows the wait sees it.
    static bool WaitForEvent(double seconds);

    // Something that wants to see every event first (the GUI backend). Empty to remove.
    static void SetEventObserver(std::function<void(const SDL_Event&)> observer);

    static Key KeyOf(SDL_Keycode key);

private:
    Window() = default;
    void FitFrame();
    void Report(const std::array<int, 4>& frame);
    // The window events after opening within which a window manager's frame may show up.
    static constexpr int kFrameChecks = 50;
    WindowRect shape_, usable_;
    bool fit_ = false, framed_ = false;
    int frameChecks_ = 0;

    int FingerFor(SDL_FingerID id, bool create);
    void ReleaseEverything();

    SDL_Window* window_ = nullptr;
    std::vector<std::pair<SDL_FingerID, int>> fingers_;  // SDL finger → our finger id
    std::vector<Key> keysHeld_;
    bool redraw_ = true;
};

}  // namespace engine
