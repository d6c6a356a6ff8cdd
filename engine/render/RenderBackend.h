#pragma once
// The window-and-renderer backend (order 10 among the run's backends).
//
//   a window run:      a resizable SDL window (F11: fullscreen), drawn one of two ways:
//                        software    - the game's own software canvas; a frame redraws only the
//                                      rectangles that changed and sends only them to the window;
//                        accelerated - SDL's hardware renderer, the whole frame redrawn when
//                                      anything changed;
//                      `RunOptions::renderer` chooses: "software", "accelerated", or "auto"
//                      (accelerated unless the graphics driver itself draws in software, as
//                      llvmpipe and softpipe do, or there is no hardware renderer);
//   headless, with screenshots wanted: an offscreen software canvas of the run's size;
//   headless otherwise: no renderer at all, only the visibility pass.
//
// Either way a frame in which nothing on the screen changed draws and presents nothing (see
// FrameDamage for what counts as a change). The backend pumps the window's events into
// engine::Input, keeps engine::Screen at the window's size, and installs
// Runner::screenshotHook().
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/render/RenderTypes.h"

struct SDL_Renderer;
struct SDL_Window;

namespace engine {

enum class RenderMode { Null, Offscreen, Window };

// What the last frame did, for tests and benchmarks.
struct FrameStats {
    bool drew = false;       // anything was drawn
    bool presented = false;  // the window (or target) was updated
    std::vector<PixelRect> dirty;  // the rectangles redrawn (in software) or the changes seen
    long long pixelsRedrawn = 0;
    // With SetCheckPartialRedraw: pixels of the partly redrawn world that differ from the same
    // frame drawn whole (0 when partial redraw is right), or -1 when nothing was checked.
    long long pixelsUnlikeWhole = -1;
    // Software: pixels redrawn over a copy of the backdrop (the renderers that have not changed for
    // a while, drawn once), and whether the backdrop was made (again) this frame.
    long long pixelsOverBackdrop = 0;
    bool backdropMade = false;
};

// The renderer of this run, for the GUI backend and for textures.
class RenderDevice {
public:
    static SDL_Renderer* renderer();
    static SDL_Window* window();  // nullptr offscreen
    static bool active() { return renderer() != nullptr; }
    static RenderMode mode();
    // The world is drawn by the software canvas (offscreen, or a software window).
    static bool software();
    // Changes whenever a renderer is created, so textures know to upload again.
    static std::uint64_t generation();
    // SDL's name for the renderer ("opengl", "software", ...), "" without one.
    static std::string name();

    // Redraw only what changed (the default), or everything on every changed frame.
    static void SetPartialRedraw(bool on);
    static bool partialRedraw();
    // Every frame that redraws in part is also drawn whole aside and compared (tests).
    static void SetCheckPartialRedraw(bool on);
    // A changed rectangle starts from a copy of what the unchanging renderers draw, rather than
    // drawing them again (the default); off, every renderer in it is drawn.
    static void SetBackdrop(bool on);
    // The next frame is drawn whole, whether or not anything changed (benchmarks).
    static void RedrawAll();
    static const FrameStats& lastFrame();
    // Waits until the screenshots asked for so far are written and their callers told (a window
    // run writes them in the background).
    static void FinishScreenshots();
};

// The GUI pass's drawing, handed over so the frame can tell whether it changed and draw it at the
// right moment: `signature` equal from one frame to the next means the same pixels, `bounds` the
// screen pixels it covers. Valid for the current frame only.
void SetFrameOverlay(std::uint64_t signature, const PixelRect& bounds, std::function<void()> draw);

// Captures the frame being drawn — after its GUI pass, before it is shown — to a PNG. The pixels
// are copied at the end of this frame and encoded on a worker thread; headless runs wait for the
// file before the frame ends. False at once when nothing renders in this run. `done`, when given,
// learns whether the file was written (a failure is also logged with the file); it is called on
// the game's thread.
bool CaptureScreenshot(const std::filesystem::path& file, std::function<void(bool written)> done = {});

// Makes the backend. nullptr (with an error line) when the mode's target cannot be made.
// `renderer` as in RunOptions::renderer.
// A window (RenderMode::Window) with `fitDisplay` takes the largest size of the shape
// `width` x `height` that fits the display (engine/platform/Window.h).
std::unique_ptr<System> MakeRenderSystem(RenderMode mode, int width, int height, const std::string& renderer = "auto",
                                         bool fitDisplay = false);

// True for the name of an OpenGL driver that draws on the processor (llvmpipe, softpipe, ...).
bool IsSoftwareGlRenderer(const std::string& glRenderer);

}  // namespace engine
