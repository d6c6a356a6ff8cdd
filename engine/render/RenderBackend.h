#pragma once
// The window-and-renderer backend (order 10 among the run's backends).
//
//   a window run:      a resizable SDL window (F11: fullscreen) with SDL's hardware renderer,
//                      or its software renderer when there is none;
//   headless, with screenshots wanted: an offscreen software target of the run's size;
//   headless otherwise: no renderer at all, only the visibility pass.
//
// The backend pumps the window's events into engine::Input, keeps engine::Screen at the
// window's size, and installs Runner::screenshotHook().
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Runtime.h"

struct SDL_Renderer;
struct SDL_Window;

namespace engine {

enum class RenderMode { Null, Offscreen, Window };

// The renderer of this run, for the GUI backend and for textures.
class RenderDevice {
public:
    static SDL_Renderer* renderer();
    static SDL_Window* window();  // nullptr offscreen
    static bool active() { return renderer() != nullptr; }
    static RenderMode mode();
    // The renderer draws in software (the offscreen target, or a window without hardware).
    static bool software();
    // Changes whenever a renderer is created, so textures know to upload again.
    static std::uint64_t generation();
    // SDL's name for the renderer ("opengl", "software", ...), "" without one.
    static std::string name();
};

// Captures the frame being drawn — after its GUI pass, before it is shown — to a PNG that is
// written at the end of this frame. False at once when nothing renders in this run. `done`,
// when given, learns whether the file was written (a failure is also logged with the file).
bool CaptureScreenshot(const std::filesystem::path& file, std::function<void(bool written)> done = {});

// Makes the backend. nullptr (with an error line) when the mode's target cannot be made.
std::unique_ptr<System> MakeRenderSystem(RenderMode mode, int width, int height);

}  // namespace engine
