#include "engine/render/RenderBackend.h"

#include <algorithm>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <vector>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include "engine/core/Idle.h"
#include "engine/core/Log.h"
#include "engine/platform/Backends.h"
#include "engine/platform/Runner.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"
#include "engine/render/FrameDamage.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/SoftwareCanvas.h"
#include "engine/render/SortingLayers.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {
struct Device {
    SDL_Renderer* renderer = nullptr;
    SDL_Window* window = nullptr;
    RenderMode mode = RenderMode::Null;
    std::uint64_t generation = 0;
    bool software = false;
};
Device g_device;
class RenderSystem;
RenderSystem* g_system = nullptr;
bool g_partial = true;
bool g_check = false;
bool g_redrawAll = false;
FrameStats g_stats;

struct PendingShot {
    std::filesystem::path file;
    std::function<void(bool)> done;
};
std::vector<PendingShot> g_shots;

struct Overlay {
    std::uint64_t signature = 0;
    PixelRect bounds;
    std::function<void()> draw;
};
Overlay g_overlay;

SDL_BlendMode ToSdl(BlendMode b) {
    switch (b) {
        case BlendMode::Additive: return SDL_BLENDMODE_ADD;
        case BlendMode::Multiply: return SDL_BLENDMODE_MUL;
        default: return SDL_BLENDMODE_BLEND;
    }
}

class SdlSink : public DrawSink {
public:
    explicit SdlSink(SDL_Renderer* r) : r_(r) {}
    void Submit(const Texture* texture, BlendMode blend, const DrawVertex* v, int n, const int* idx, int ni) override {
        SDL_Texture* t = texture ? texture->Native() : nullptr;
        if (texture && !t) return;  // a picture that cannot be shown: draw nothing rather than a block
        if (t)
            SDL_SetTextureBlendMode(t, ToSdl(blend));
        else
            SDL_SetRenderDrawBlendMode(r_, ToSdl(blend));
        SDL_RenderGeometry(r_, t, reinterpret_cast<const SDL_Vertex*>(v), n, idx, ni);
    }

private:
    SDL_Renderer* r_;
};

class CanvasClear : public RenderWorld::Clear {
public:
    explicit CanvasClear(SoftwareCanvas& c) : c_(c) {}
    void Fill(const Color& c) override { c_.Clear(c); }

private:
    SoftwareCanvas& c_;
};

class SdlClear : public RenderWorld::Clear {
public:
    explicit SdlClear(SDL_Renderer* r) : r_(r) {}
    void Fill(const Color& c) override {
        auto b = [](float v) { return Uint8(v <= 0 ? 0 : v >= 1 ? 255 : v * 255 + 0.5f); };
        SDL_SetRenderDrawColor(r_, b(c.r), b(c.g), b(c.b), 255);
        SDL_RenderClear(r_);
    }

private:
    SDL_Renderer* r_;
};

// Writes screenshots on a thread of its own: a PNG of a large screen takes longer than a frame.
class ShotWriter {
public:
    ~ShotWriter() {
        {
            std::lock_guard lock(m_);
            quit_ = true;
        }
        cv_.notify_all();
        if (thread_) SDL_WaitThread(thread_, nullptr);
        for (auto& j : queue_) SDL_FreeSurface(j.pixels);
        Deliver();
    }
    // Takes the pixels.
    void Add(SDL_Surface* pixels, PendingShot shot) {
        // An SDL thread: SDL keeps per-thread state (its error text) and frees it only for those.
        if (!thread_) thread_ = SDL_CreateThread([](void* self) { static_cast<ShotWriter*>(self)->Work(); return 0; }, "screenshots", this);
        Job j{pixels, std::move(shot), false, ""};
        if (!thread_) {  // no thread to be had: write it here and now
            Write(j);
            std::lock_guard lock(m_);
            finished_.push_back(std::move(j));
            return;
        }
        {
            std::lock_guard lock(m_);
            queue_.push_back(std::move(j));
            ++pending_;
        }
        cv_.notify_all();
    }
    void WaitAll() {
        std::unique_lock lock(m_);
        idle_.wait(lock, [this] { return pending_ == 0; });
    }
    // Tells the callers, on the game's thread.
    void Deliver() {
        std::vector<Job> done;
        {
            std::lock_guard lock(m_);
            done.swap(finished_);
        }
        for (auto& j : done) {
            if (!j.ok) Log::Error("screenshot " + j.shot.file.string() + " could not be written: " + j.why);
            if (j.shot.done) j.shot.done(j.ok);
        }
    }
    void Fail(PendingShot shot, const std::string& why) {
        std::lock_guard lock(m_);
        finished_.push_back({nullptr, std::move(shot), false, why});
    }

private:
    struct Job {
        SDL_Surface* pixels;
        PendingShot shot;
        bool ok;
        std::string why;
    };
    static void Write(Job& j) {
        j.ok = IMG_SavePNG(j.pixels, j.shot.file.string().c_str()) == 0;
        if (!j.ok) j.why = IMG_GetError();
        SDL_FreeSurface(j.pixels);
        j.pixels = nullptr;
    }
    void Work() {
        std::unique_lock lock(m_);
        for (;;) {
            cv_.wait(lock, [this] { return quit_ || !queue_.empty(); });
            if (queue_.empty()) return;
            Job j = std::move(queue_.front());
            queue_.pop_front();
            lock.unlock();
            Write(j);
            lock.lock();
            finished_.push_back(std::move(j));
            --pending_;
            idle_.notify_all();
        }
    }
    std::mutex m_;
    std::condition_variable cv_, idle_;
    std::deque<Job> queue_;
    std::vector<Job> finished_;
    int pending_ = 0;
    bool quit_ = false;
    SDL_Thread* thread_ = nullptr;
};

// The GL driver's own name, when SDL's renderer runs on OpenGL.
std::string GlRendererName(SDL_Renderer* r) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(r, &info) != 0 || !info.name) return "";
    std::string name = info.name;
    if (name.rfind("opengl", 0) != 0) return "";
    using GetString = const unsigned char* (*)(unsigned);
    auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* s = get ? get(0x1F01 /* GL_RENDERER */) : nullptr;
    return s ? reinterpret_cast<const char*>(s) : "";
}

// Whether the machine shows a graphics device a hardware renderer could use. Only Linux is
// asked (the render nodes of its drivers, or NVIDIA's own); elsewhere the GL driver's name decides.
bool HasGraphicsDevice() {
#if defined(__linux__)
    std::error_code ec;
    if (std::filesystem::exists("/dev/nvidia0", ec)) return true;
    for (const auto& e : std::filesystem::directory_iterator("/dev/dri", ec)) {
        const std::string n = e.path().filename().string();
        if (n.rfind("renderD", 0) == 0 || n.rfind("card", 0) == 0) return true;
    }
    return false;
#else
    return true;
#endif
}

class RenderSystem : public System {
public:
    ~RenderSystem() override {
        if (Runner::screenshotHook() && ownsHook_) Runner::screenshotHook() = nullptr;
        writer_.reset();  // finishes what it was given
        for (auto& s : g_shots)
            if (s.done) s.done(false);
        g_shots.clear();
        g_overlay = Overlay{};
        if (renderer_) {
            // Every uploaded picture belongs to this renderer: drop them before it goes.
            Texture::ForEachAlive([](const Texture& t) { t.ReleaseNative(); });
            SDL_DestroyRenderer(renderer_);
        }
        if (canvas_) SDL_FreeSurface(canvas_);
        if (target_) SDL_FreeSurface(target_);
        g_device = Device{};
        if (g_system == this) g_system = nullptr;
        window_.reset();
    }

    bool Open(RenderMode mode, int width, int height, const std::string& choice) {
        mode_ = mode;
        SortingLayers::LoadFromProject();
        if (mode == RenderMode::Null) return true;
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
        if (mode == RenderMode::Offscreen) {
            target_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
            renderer_ = target_ ? SDL_CreateSoftwareRenderer(target_) : nullptr;
            if (!renderer_) {
                Log::Error(std::string("The offscreen target cannot be made: ") + SDL_GetError());
                return false;
            }
            software_ = true;
            Screen::SetSize(width, height);
        } else {
            window_ = Window::Open(width, height, "Twenty Isles");
            if (!window_) return false;
            std::string how = choice;
            if (how == "auto" && !HasGraphicsDevice()) {
                // Nothing but the processor to draw with: asking for a GL context would only load
                // a software GL driver (tens of megabytes) to find that out.
                Log::Info("No graphics device: the game draws on its own canvas");
                how = "software";
            }
            if (how != "software") {
                renderer_ = SDL_CreateRenderer(window_->sdl(), -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
                if (!renderer_)
                    Log::Warning(std::string("No hardware renderer (") + SDL_GetError() + "); drawing in software");
            }
            if (renderer_ && how == "auto") {
                // A GL driver that draws on the processor costs more than our own canvas, which
                // redraws only what changed.
                std::string gl = GlRendererName(renderer_);
                if (IsSoftwareGlRenderer(gl)) {
                    Log::Info("The graphics driver draws in software (" + gl + "): the game draws on its own canvas");
                    SDL_DestroyRenderer(renderer_);
                    renderer_ = nullptr;
                }
            }
            if (!renderer_) renderer_ = SDL_CreateRenderer(window_->sdl(), -1, SDL_RENDERER_SOFTWARE);
            if (!renderer_) {
                Log::Error(std::string("The window has no renderer: ") + SDL_GetError());
                return false;
            }
            SDL_RendererInfo info;
            software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
            int w = width, h = height;
            SDL_GetRendererOutputSize(renderer_, &w, &h);
            Screen::SetSize(w, h);
        }
        g_device.software = software_;
        g_device.renderer = renderer_;
        g_device.window = window_ ? window_->sdl() : nullptr;
        g_device.mode = mode;
        g_device.generation = ++generations_;
        g_system = this;
        writer_ = std::make_unique<ShotWriter>();
        Runner::screenshotHook() = [](const std::string& file) { return CaptureScreenshot(file); };
        ownsHook_ = true;
        return true;
    }

    void PollInput() override {
        if (window_) window_->PumpEvents();
        if (writer_) writer_->Deliver();
    }

    void AfterLateUpdate() override { RenderWorld::UpdateVisibility(); }

    // A frame that drew something may be followed by one that settles what it moved (an anchor
    // follows its camera a frame later); after a frame that drew nothing the screen is still.
    double IdleSeconds() const override { return renderer_ && g_stats.drew ? 0 : kIdleForever; }

    // Draws the world into the frame's display list and finds what changed; the pixels are
    // drawn at the end of the frame, once the GUI pass has said what it draws.
    void Render() override {
        if (!renderer_) return;
        list_.Reset();
        items_.clear();
        dirty_.clear();
        int w = Screen::width(), h = Screen::height();
        if (software_) {
            SDL_Surface* target = Target();
            if (!target) return;
            w = target->w;
            h = target->h;
        }
        if (w != width_ || h != height_) {
            width_ = w;
            height_ = h;
            damage_.Forget();
        }
        RenderWorld::Draw(list_, list_, w, h, &items_);
        if (g_redrawAll || (window_ && window_->TakeRedraw())) damage_.Forget();
        g_redrawAll = false;
        const PixelRect screen{0, 0, w, h};
        damage_.Compare(items_, screen, dirty_);
        FrameDamage::Simplify(dirty_, screen);
        if (!g_partial && !dirty_.empty()) dirty_.assign(1, screen);
        rendered_ = true;
    }

    // A new scene became active at the end of this frame and the loader is about to release what
    // the old one used: the frame is finished now, so the display list lets go of the old
    // scene's pictures before that.
    void OnSceneActivated(Scene&) override {
        trimIn_ = 10;
        Finish();
    }

    void EndFrame() override {
        if (!renderer_) return;
#if defined(__GLIBC__)
        // Some frames after a scene change the loader has released what the old scene used:
        // give the freed memory back to the system rather than keep it for a scene that is gone.
        if (trimIn_ > 0 && --trimIn_ == 0) malloc_trim(0);
#endif
        Finish();
    }

    // Draws (what changed of) the frame, the GUI over it, takes the screenshots and presents.
    void Finish() {
        if (!renderer_ || !rendered_) return;
        g_stats = FrameStats{};
        Overlay overlay = std::move(g_overlay);
        g_overlay = Overlay{};
        auto shots = std::move(g_shots);
        g_shots.clear();
        rendered_ = false;
        // What was drawn is on the screen: the pictures go back to their owners.
        struct ResetAfter {
            DisplayList& l;
            ~ResetAfter() { l.Reset(); }
        } resetAfter{list_};
        const bool overlayChanged = overlay.signature != lastOverlay_.signature || !(overlay.bounds == lastOverlay_.bounds);
        if (dirty_.empty() && !overlayChanged && shots.empty()) return;  // the screen shows this frame already

        if (software_)
            DrawSoftware(overlay, overlayChanged);
        else
            DrawAccelerated(overlay);
        lastOverlay_ = {overlay.signature, overlay.bounds, {}};

        // Read back before presenting: after a present the back buffer's content is undefined.
        for (auto& s : shots) TakeShot(std::move(s));
        if (!window_) {
            SDL_RenderFlush(renderer_);  // the offscreen target: run the queued drawing now
            g_stats.presented = g_stats.drew;
        } else if (software_) {
            SDL_RenderFlush(renderer_);
            if (!present_.empty()) {
                std::vector<SDL_Rect> rects;
                for (auto& r : present_) rects.push_back({r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0});
                SDL_UpdateWindowSurfaceRects(window_->sdl(), rects.data(), int(rects.size()));
                g_stats.presented = true;
            }
        } else if (g_stats.drew) {
            SDL_RenderPresent(renderer_);
            g_stats.presented = true;
        }
        // Headless runs are a function of their script: the file is there when the frame ends.
        if (!window_ && !shots.empty()) {
            writer_->WaitAll();
            writer_->Deliver();
        }
    }

    void FinishShots() {
        if (!writer_) return;
        writer_->WaitAll();
        writer_->Deliver();
    }

private:
    // The picture the software path composes the frame in.
    SDL_Surface* Target() {
        if (target_) return target_;
        return window_ ? SDL_GetWindowSurface(window_->sdl()) : nullptr;
    }

    // Redraws the changed rectangles on the canvas, copies them (and whatever the GUI covers,
    // covered or now uncovers) to the target, and draws the GUI over them.
    void DrawSoftware(const Overlay& overlay, bool overlayChanged) {
        SDL_Surface* target = Target();
        if (!target) return;
        if (!canvas_ || canvas_->w != target->w || canvas_->h != target->h) {
            if (canvas_) SDL_FreeSurface(canvas_);
            canvas_ = SDL_CreateRGBSurfaceWithFormat(0, target->w, target->h, 32, SDL_PIXELFORMAT_ARGB8888);
            if (!canvas_) return;
            SDL_SetSurfaceBlendMode(canvas_, SDL_BLENDMODE_NONE);
            dirty_.assign(1, PixelRect{0, 0, target->w, target->h});
        }
        SoftwareCanvas canvas(canvas_);
        CanvasClear clear(canvas);
        for (const PixelRect& r : dirty_) {
            canvas.SetClip(r);
            list_.Replay(canvas, clear, &r);
            g_stats.pixelsRedrawn += r.area();
        }
        g_stats.drew = !dirty_.empty();
        g_stats.dirty = dirty_;
        if (g_check && g_stats.drew) CheckAgainstWhole();

        present_ = dirty_;
        if (overlayChanged || !overlay.bounds.empty()) {
            if (!lastOverlay_.bounds.empty()) present_.push_back(lastOverlay_.bounds);
            if (!overlay.bounds.empty()) present_.push_back(overlay.bounds);
            FrameDamage::Simplify(present_, {0, 0, target->w, target->h});
        }
        if (!dirty_.empty() || overlayChanged) {
            // The window's picture is 32-bit RGB almost everywhere: rows are copied as they are
            // (SDL's blit converts pixel by pixel between its two 32-bit formats).
            const bool same = SoftwareCanvas::Fits(target) && !SDL_MUSTLOCK(target);
            for (const PixelRect& r : present_) {
                SDL_Rect rect{r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0};
                if (!same) {
                    SDL_BlitSurface(canvas_, &rect, target, &rect);
                    continue;
                }
                for (int y = r.y0; y < r.y1; ++y)
                    std::memcpy(static_cast<std::uint8_t*>(target->pixels) + size_t(y) * size_t(target->pitch) + size_t(r.x0) * 4,
                                static_cast<const std::uint8_t*>(canvas_->pixels) + size_t(y) * size_t(canvas_->pitch) + size_t(r.x0) * 4,
                                size_t(r.x1 - r.x0) * 4);
            }
            if (overlay.draw) overlay.draw();
            g_stats.drew = true;
        } else {
            present_.clear();  // only a screenshot was asked for: the target holds the frame
        }
    }

    // Draws the frame whole into a picture of its own and counts the pixels the canvas has
    // otherwise.
    void CheckAgainstWhole() {
        SDL_Surface* whole = SDL_CreateRGBSurfaceWithFormat(0, canvas_->w, canvas_->h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!whole) return;
        SoftwareCanvas canvas(whole);
        CanvasClear clear(canvas);
        list_.Replay(canvas, clear);
        long long differ = 0;
        for (int y = 0; y < whole->h; ++y) {
            const auto* a = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(whole->pixels) + y * whole->pitch);
            const auto* b = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(canvas_->pixels) + y * canvas_->pitch);
            for (int x = 0; x < whole->w; ++x) differ += a[x] != b[x];
        }
        SDL_FreeSurface(whole);
        g_stats.pixelsUnlikeWhole = differ;
    }

    void DrawAccelerated(const Overlay& overlay) {
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_RenderSetViewport(renderer_, nullptr);
        SDL_RenderSetClipRect(renderer_, nullptr);
        SdlSink sink(renderer_);
        SdlClear clear(renderer_);
        list_.Replay(sink, clear);
        if (overlay.draw) overlay.draw();
        g_stats.drew = true;
        g_stats.dirty = dirty_;
        g_stats.pixelsRedrawn = (long long)width_ * height_;
    }

    void TakeShot(PendingShot shot) {
        int w = 0, h = 0;
        if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) {
            writer_->Fail(std::move(shot), SDL_GetError());
            return;
        }
        // RGB only: what is on the screen has no meaningful alpha.
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_RGB24);
        if (!s) {
            writer_->Fail(std::move(shot), SDL_GetError());
            return;
        }
        if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB24, s->pixels, s->pitch) != 0) {
            SDL_FreeSurface(s);
            writer_->Fail(std::move(shot), SDL_GetError());
            return;
        }
        writer_->Add(s, std::move(shot));
    }

    static inline std::uint64_t generations_ = 0;
    RenderMode mode_ = RenderMode::Null;
    std::unique_ptr<Window> window_;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* target_ = nullptr;  // offscreen
    SDL_Surface* canvas_ = nullptr;  // the world alone, kept from frame to frame (software)
    bool ownsHook_ = false;
    bool software_ = false;
    bool rendered_ = false;
    int trimIn_ = 0;  // frames until the freed memory is given back
    int width_ = 0, height_ = 0;
    DisplayList list_;
    std::vector<DrawItem> items_;
    std::vector<PixelRect> dirty_, present_;
    FrameDamage damage_;
    Overlay lastOverlay_;
    std::unique_ptr<ShotWriter> writer_;
};
}  // namespace

SDL_Renderer* RenderDevice::renderer() { return g_device.renderer; }
SDL_Window* RenderDevice::window() { return g_device.window; }
RenderMode RenderDevice::mode() { return g_device.mode; }
bool RenderDevice::software() { return g_device.software; }
std::uint64_t RenderDevice::generation() { return g_device.generation; }
std::string RenderDevice::name() {
    SDL_RendererInfo info;
    if (!g_device.renderer || SDL_GetRendererInfo(g_device.renderer, &info) != 0) return "";
    return info.name ? info.name : "";
}
void RenderDevice::SetPartialRedraw(bool on) { g_partial = on; }
bool RenderDevice::partialRedraw() { return g_partial; }
void RenderDevice::SetCheckPartialRedraw(bool on) { g_check = on; }
void RenderDevice::RedrawAll() { g_redrawAll = true; }
const FrameStats& RenderDevice::lastFrame() { return g_stats; }
void RenderDevice::FinishScreenshots() {
    if (g_system) g_system->FinishShots();
}

void SetFrameOverlay(std::uint64_t signature, const PixelRect& bounds, std::function<void()> draw) {
    g_overlay = {signature, bounds, std::move(draw)};
}

bool IsSoftwareGlRenderer(const std::string& gl) {
    std::string s = gl;
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    for (const char* name : {"llvmpipe", "softpipe", "software rasterizer", "swrast", "swiftshader"})
        if (s.find(name) != std::string::npos) return true;
    return false;
}

bool CaptureScreenshot(const std::filesystem::path& file, std::function<void(bool)> done) {
    if (!g_device.renderer) return false;
    g_shots.push_back({file, std::move(done)});
    return true;
}

std::unique_ptr<System> MakeRenderSystem(RenderMode mode, int width, int height, const std::string& renderer) {
    auto s = std::make_unique<RenderSystem>();
    if (!s->Open(mode, width, height, renderer)) return nullptr;
    return s;
}

namespace {
std::unique_ptr<System> MakeForRun(const RunOptions& o) {
    RenderMode mode = o.headless ? (o.wantScreenshots ? RenderMode::Offscreen : RenderMode::Null) : RenderMode::Window;
    auto s = MakeRenderSystem(mode, o.width, o.height, o.renderer);
    // Without a picture the run still needs the visibility pass: game logic listens to it.
    if (!s) s = MakeRenderSystem(RenderMode::Null, o.width, o.height);
    return s;
}
}  // namespace

ENGINE_REGISTER_BACKEND(BackendSpec{"window and renderer", 10, MakeForRun, false});

}  // namespace engine
