// The window's events as input: the mouse as finger 0, touch fingers as 1, 2, ..., the back
// key, resizing.
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"

using namespace engine;

namespace {

// Feeds hand-built SDL events straight into Window::Handle and reads the outcome from the static
// Input and Screen state. The helper functions fill in the event fields the tests rely on, and
// WindowRig supplies an 800 by 600 window with fresh input. Input::BeginFrame marks the frame
// boundaries: it must run between events whenever a test tells a new press from a held one.
SDL_Event Mouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    // SDL_Event is a union, so the coordinates must go into the member that belongs to the event
    // type.
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.x = x;
        e.button.y = y;
        e.button.button = SDL_BUTTON_LEFT;
    }
    return e;
}
// SDL gives touch coordinates as fractions of the window, so x and y run from 0 to 1 here, unlike
// the mouse's pixels.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}
SDL_Event KeyEvent(Uint32 type, SDL_Keycode k) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = k;
    return e;
}

// Input and Screen are global, so the rig clears input on both sides of a test and puts back 1024
// by 768 after a resize.
struct WindowRig {
    std::unique_ptr<Window> window = Window::Open(800, 600, "test");
    WindowRig() { Input::Reset(); }
    ~WindowRig() {
        Input::Reset();
        Screen::SetSize(1024, 768);
    }
};

TEST(WindowInput, TheMouseIsFingerZeroAndTouchesCountFromOne) {
    WindowRig r;
    ASSERT_TRUE(r.window);
    r.window->Handle(Mouse(SDL_MOUSEBUTTONDOWN, 10, 20));
    r.window->Handle(Finger(SDL_FINGERDOWN, 777, 0.5f, 0.25f));
    // Numbers follow the order of landing, not SDL's ids: 777 becomes touch 1 and 31 becomes touch
    // 2.
    r.window->Handle(Finger(SDL_FINGERDOWN, 31, 1.0f, 1.0f));
    ASSERT_TRUE(Input::GetTouch(0));
    EXPECT_EQ(Input::GetTouch(0)->position, Vec2(10, 20));
    ASSERT_TRUE(Input::GetTouch(1));
    // 0.5 of 800 is 400 and 0.25 of 600 is 150.
    EXPECT_EQ(Input::GetTouch(1)->position, Vec2(400, 150)) << "touches in window pixels";
    ASSERT_TRUE(Input::GetTouch(2));
    EXPECT_EQ(Input::GetTouch(2)->position, Vec2(800, 600));
    EXPECT_TRUE(Input::anyKeyDown());

    Input::BeginFrame();
    r.window->Handle(Finger(SDL_FINGERMOTION, 777, 0.25f, 0.25f));
    EXPECT_EQ(Input::GetTouch(1)->position, Vec2(200, 150));
    EXPECT_EQ(Input::GetTouch(1)->phase, TouchPhase::Moved);
    r.window->Handle(Finger(SDL_FINGERUP, 777, 0.25f, 0.25f));
    r.window->Handle(Mouse(SDL_MOUSEBUTTONUP, 12, 22));
    EXPECT_TRUE(Input::GetMouseButtonUp());
    Input::BeginFrame();
    // Touch 2 is still held by id 31, while number 1 came free when 777 lifted in the previous
    // frame.
    r.window->Handle(Finger(SDL_FINGERDOWN, 5, 0.1f, 0.1f));
    ASSERT_TRUE(Input::GetTouch(1)) << "a new touch takes the lowest free number";
    EXPECT_EQ(Input::GetTouch(1)->position, Vec2(80, 60));
    EXPECT_EQ(Input::GetTouch(1)->phase, TouchPhase::Began);
}

TEST(WindowInput, EscapeAndThePlatformsBackButtonAreTheBackKey) {
    WindowRig r;
    ASSERT_TRUE(r.window);
    for (SDL_Keycode k : {SDLK_ESCAPE, SDLK_AC_BACK}) {
        Input::BeginFrame();
        r.window->Handle(KeyEvent(SDL_KEYDOWN, k));
        EXPECT_TRUE(Input::backKey());
        EXPECT_TRUE(Input::backKeyDown());
        EXPECT_TRUE(Input::anyKeyDown());
        Input::BeginFrame();
        EXPECT_TRUE(Input::backKey()) << "held";
        // The key is still held, but its press belongs to the frame before.
        EXPECT_FALSE(Input::backKeyDown());
        r.window->Handle(KeyEvent(SDL_KEYUP, k));
        EXPECT_FALSE(Input::backKey());
    }
    Input::BeginFrame();
    r.window->Handle(KeyEvent(SDL_KEYDOWN, SDLK_a));
    EXPECT_TRUE(Input::anyKeyDown());
    EXPECT_FALSE(Input::backKey());
}

TEST(WindowInput, ResizingSetsTheScreenAndLosingFocusLetsGo) {
    WindowRig r;
    ASSERT_TRUE(r.window);
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    e.window.data1 = 1280;
    e.window.data2 = 720;
    r.window->Handle(e);
    EXPECT_EQ(Screen::width(), 1280);
    EXPECT_EQ(Screen::height(), 720);

    r.window->Handle(Mouse(SDL_MOUSEBUTTONDOWN, 10, 20));
    r.window->Handle(Finger(SDL_FINGERDOWN, 9, 0.5f, 0.5f));
    r.window->Handle(KeyEvent(SDL_KEYDOWN, SDLK_ESCAPE));
    // The same event is reused with a new kind. No release events follow, so losing focus must
    // itself end the mouse press, the touch and the back key.
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    r.window->Handle(e);
    // The touches are still readable in this frame, as ended ones, so game code can see them
    // finish.
    EXPECT_EQ(Input::GetTouch(0)->phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(1)->phase, TouchPhase::Ended);
    EXPECT_FALSE(Input::backKey());
}

}  // namespace
