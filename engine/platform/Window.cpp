#include "engine/platform/Window.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Report.h"
#include "engine/platform/Screen.h"

namespace engine {

namespace {
std::function<void(const SDL_Event&)>& Observer() {
    static std::function<void(const SDL_Event&)> o;
    return o;
}
// The event that ended a wait, for the frame after it.
std::optional<SDL_Event>& Waited() {
    static std::optional<SDL_Event> e;
    return e;
}
}  // namespace

void Window::SetEventObserver(std::function<void(const SDL_Event&)> observer) { Observer() = std::move(observer); }

WindowRect PlaceWindow(int width, int height, bool fit, const WindowRect& usable, int left, int right, int top,
                       int bottom) {
    const int roomW = std::max(1, usable.width - left - right), roomH = std::max(1, usable.height - top - bottom);
    WindowRect r{0, 0, width, height};
    if (fit) {
        // Whole pixels of the same shape: the side that binds fills its room exactly.
        if (std::int64_t(roomW) * height <= std::int64_t(roomH) * width) {
            r.width = roomW;
            r.height = std::max(1, int(std::int64_t(roomW) * height / width));
        } else {
            r.height = roomH;
            r.width = std::max(1, int(std::int64_t(roomH) * width / height));
        }
    }
    r.x = usable.x + left + std::max(0, (roomW - r.width) / 2);
    r.y = usable.y + top + std::max(0, (roomH - r.height) / 2);
    return r;
}

std::unique_ptr<Window> Window::Open(int width, int height, const std::string& title, bool fitDisplay) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::Error(std::string("The window cannot be opened: ") + SDL_GetError());
        return nullptr;
    }
    // Touches arrive as touches; SDL would otherwise also report them as a second "mouse".
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Drawn in software, the window's pixels go straight to the display (only the rectangles
    // that changed), not through a second, hardware renderer of SDL's.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    std::unique_ptr<Window> w(new Window());
    // Placed on the usable area of the first display, not centred on the whole of it: a screen
    // smaller than the game's shape (1280x720 against 1024x768) would cut off the top and bottom,
    // and a panel would cover the title bar.
    SDL_Rect area{0, 0, width, height};
    if (SDL_GetDisplayUsableBounds(0, &area) != 0 && SDL_GetDisplayBounds(0, &area) != 0) area = {0, 0, width, height};
    const WindowRect usable{area.x, area.y, area.w, area.h};
    WindowRect place = PlaceWindow(width, height, fitDisplay, usable, 0, 0, 0, 0);
#if defined(__EMSCRIPTEN__)
    // In a page the canvas keeps the game's pixels and shape; the page scales it to fit the
    // window (shell.html), so SDL must not resize it to the whole window.
    const Uint32 flags = SDL_WINDOW_HIDDEN;
#else
    const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN;
#endif
    w->window_ = SDL_CreateWindow(title.c_str(), place.x, place.y, place.width, place.height, flags);
    if (!w->window_) {
        Log::Error(std::string("The window cannot be opened: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_SetWindowMinimumSize(w->window_, 320, 240);
    SDL_ShowWindow(w->window_);
    w->shape_ = {0, 0, width, height};
    w->fit_ = fitDisplay;
    w->usable_ = usable;
    w->Report({});
    return w;
}

void Window::Report(const std::array<int, 4>& frame) {
    WindowRect now;
    SDL_GetWindowPosition(window_, &now.x, &now.y);
    SDL_GetWindowSize(window_, &now.width, &now.height);
    nlohmann::json entry = {{"x", now.x},
                            {"y", now.y},
                            {"width", now.width},
                            {"height", now.height},
                            {"usable", {usable_.x, usable_.y, usable_.width, usable_.height}}};
    if (frame != std::array<int, 4>{}) entry["frame"] = frame;  // left, right, top, bottom
    RunReport::Add("window", std::move(entry));
}

void Window::FitFrame() {
    // The frame a window manager puts around the window (title bar, edges) is known only some
    // events after it is shown: then the window shrinks (or moves) once, so that the frame,
    // too, fits the usable area. Without a window manager there is no frame and nothing moves.
    if (framed_ || ++frameChecks_ > kFrameChecks) return;
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0 || !(top | left | bottom | right)) return;
    framed_ = true;
    const WindowRect place = PlaceWindow(shape_.width, shape_.height, fit_, usable_, left, right, top, bottom);
    SDL_SetWindowSize(window_, place.width, place.height);
    SDL_SetWindowPosition(window_, place.x, place.y);
    Report({left, right, top, bottom});
}

Window::~Window() {
    // The slot is static and outlives the window, so a parked event would otherwise reach the next
    // window opened.
    Waited().reset();
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

Key Window::KeyOf(SDL_Keycode key) {
    switch (key) {
        case SDLK_ESCAPE: return Key::Escape;
        case SDLK_AC_BACK: return Key::Back;
        case SDLK_SPACE: return Key::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return Key::Enter;
        case SDLK_F11: return Key::F11;
        default: return Key::Other;
    }
}

// The character a key types for the game: a digit of the top row or the number pad, '\b' for
// the delete keys, 0 for any other key.
static char TypedOf(SDL_Keycode key) {
    if (key >= SDLK_0 && key <= SDLK_9) return char('0' + (key - SDLK_0));
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return char('1' + (key - SDLK_KP_1));
    if (key == SDLK_KP_0) return '0';
    if (key == SDLK_BACKSPACE || key == SDLK_DELETE || key == SDLK_KP_BACKSPACE) return '\b';
    return 0;
}

// SDL's desktop fullscreen flag includes the plain fullscreen bit, so the test is true for either
// mode.
bool Window::fullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }

void Window::ToggleFullscreen() {
    if (SDL_SetWindowFullscreen(window_, fullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        Log::Warning(std::string("Fullscreen cannot be switched: ") + SDL_GetError());
}

// Maps SDL's finger ids to small numbers. With 1, 2 and 3 down, lifting 2 frees that number and
// the next new touch gets it. Only a finger-down passes create; a motion or lift of an unknown
// finger gets -1, which Handle drops.
int Window::FingerFor(SDL_FingerID id, bool create) {
    for (auto& [sdl, ours] : fingers_)
        if (sdl == id) return ours;
    if (!create) return -1;
    // The lowest free id from 1: finger 0 is the mouse.
    int n = 1;
    while (std::any_of(fingers_.begin(), fingers_.end(), [n](auto& f) { return f.second == n; })) ++n;
    fingers_.push_back({id, n});
    return n;
}

// Walks a copy of the touches, so FingerUp may change the real list meanwhile. That list also
// covers the mouse, which fingers_ does not hold.
void Window::ReleaseEverything() {
    // Focus went elsewhere mid-gesture: end every touch and key so nothing stays "held".
    for (auto& t : std::vector<Touch>(Input::touches()))
        if (t.phase != TouchPhase::Ended) Input::FingerUp(t.fingerId, t.position);
    // Later motion or lift events of these fingers now find no entry and are ignored until a new
    // touch begins.
    fingers_.clear();
    for (Key k : keysHeld_) Input::KeyUp(k);
    keysHeld_.clear();
}

void Window::Handle(const SDL_Event& e) {
    if (auto& o = Observer()) o(e);
    int w = 0, h = 0;
    switch (e.type) {
        case SDL_QUIT: Runtime::Get().RequestQuit(); break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                Input::FingerDown(0, {float(e.button.x), float(e.button.y)});
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID) Input::FingerMove(0, {float(e.motion.x), float(e.motion.y)});
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                Input::FingerUp(0, {float(e.button.x), float(e.button.y)});
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            SDL_GetWindowSize(window_, &w, &h);
            Vec2 pos{e.tfinger.x * float(w), e.tfinger.y * float(h)};
            int id = FingerFor(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
            if (id < 0) break;
            if (e.type == SDL_FINGERDOWN)
                Input::FingerDown(id, pos);
            else if (e.type == SDL_FINGERMOTION)
                Input::FingerMove(id, pos);
            else {
                Input::FingerUp(id, pos);
                std::erase_if(fingers_, [&](auto& f) { return f.first == e.tfinger.fingerId; });
            }
            break;
        }
        case SDL_KEYDOWN: {
            if (e.key.repeat) break;
            Key k = KeyOf(e.key.keysym.sym);
            if (k == Key::F11) ToggleFullscreen();
            Input::KeyDown(k);
            if (char c = TypedOf(e.key.keysym.sym)) Input::Type(c);
            if (std::find(keysHeld_.begin(), keysHeld_.end(), k) == keysHeld_.end()) keysHeld_.push_back(k);
            break;
        }
        case SDL_KEYUP: {
            Key k = KeyOf(e.key.keysym.sym);
            Input::KeyUp(k);
            std::erase(keysHeld_, k);
            break;
        }
        case SDL_WINDOWEVENT:
            FitFrame();
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                e.window.event == SDL_WINDOWEVENT_SHOWN || e.window.event == SDL_WINDOWEVENT_RESTORED)
                redraw_ = true;
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                // The renderer's output follows the window; the cameras read Screen.
                SDL_Renderer* r = SDL_GetRenderer(window_);
                if (r && SDL_GetRendererOutputSize(r, &w, &h) == 0)
                    Screen::SetSize(w, h);
                else
                    Screen::SetSize(e.window.data1, e.window.data2);
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                ReleaseEverything();
            }
            break;
    }
}

bool Window::WaitForEvent(double seconds) {
    // An event already parked must be handled first; waiting again would overwrite and lose it.
    if (Waited()) return true;
    // The event is taken rather than peeked at: a wait that only peeks leaves SDL's end-of-poll
    // marker queued in front of it, and the next frame's poll would stop there.
    const double ms = std::ceil(std::max(0.0, seconds) * 1000);
    // The time was rounded up so that the wait does not end before the deadline: 0.0004 s becomes
    // 1 ms, not 0. A negative time becomes 0, and the cap of 1e9 keeps the value within int.
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, int(std::min(ms, 1e9))) != 1) return false;
    Waited() = e;
    return true;
}

void Window::PumpEvents() {
    // The parked event left the queue before those still in it, so it goes first. The exchange
    // empties the slot before Handle runs, so the event is handled once.
    if (auto waited = std::exchange(Waited(), std::nullopt)) Handle(*waited);
    SDL_Event e;
    while (SDL_PollEvent(&e)) Handle(e);
}

}  // namespace engine
