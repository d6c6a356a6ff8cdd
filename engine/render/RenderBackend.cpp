#include "engine/render/RenderBackend.h"

#include <algorithm>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#if defined(__linux__)
#include <sys/mman.h>
#endif
#include <cmath>
#include <condition_variable>
#include <cstdlib>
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
bool g_backdrop = true;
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

// Pixels of a picture that comes and goes with the scenes, mapped apart from the heap: freeing
// them gives the memory back at once and leaves the allocator's own choices (where it puts the
// next large block) as they were.
void* AllocatePixels(size_t bytes) {
#if defined(__linux__)
    void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return p == MAP_FAILED ? nullptr : p;
#else
    return std::malloc(bytes);
#endif
}

void FreePixels(void* p, size_t bytes) {
    if (!p) return;
#if defined(__linux__)
    munmap(p, bytes);
#else
    (void)bytes;
    std::free(p);
#endif
}

// A w×h picture in the canvas's format over pixels from AllocatePixels; nullptr, with nothing
// left held, when it cannot be made. FreeMapped gives both back.
SDL_Surface* MakeMapped(int w, int h, void*& pixels, size_t& bytes) {
    bytes = size_t(w) * size_t(h) * 4;
    pixels = AllocatePixels(bytes);
    SDL_Surface* s = pixels ? SDL_CreateRGBSurfaceWithFormatFrom(pixels, w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888) : nullptr;
    if (!s) {
        FreePixels(pixels, bytes);
        pixels = nullptr;
        bytes = 0;
    }
    return s;
}

void FreeMapped(SDL_Surface*& surface, void*& pixels, size_t& bytes) {
    if (surface) SDL_FreeSurface(surface);
    surface = nullptr;
    FreePixels(pixels, bytes);
    pixels = nullptr;
    bytes = 0;
}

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
#if defined(__EMSCRIPTEN__)
    // In a page the game's own canvas, which redraws only what changed, goes to the page's
    // canvas as pixels; WebGL would first copy every texture into the browser.
    return false;
#elif defined(__linux__)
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
        DropCanvas();
        DropBackdrop();
        if (target_) SDL_FreeSurface(target_);
        g_device = Device{};
        if (g_system == this) g_system = nullptr;
        window_.reset();
    }

    bool Open(RenderMode mode, int width, int height, const std::string& choice, bool fitDisplay) {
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
            window_ = Window::Open(width, height, "Twenty Isles", fitDisplay);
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
        // In software each renderer's output is a batch of its own, so that a redraw can leave out
        // the renderers the backdrop already holds.
        list_.TrackItems(software_ ? &items_ : nullptr);
        RenderWorld::Draw(list_, list_, w, h, &items_, software_);
        list_.TrackItems(nullptr);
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
        DropBackdrop();  // the new scene is new everywhere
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

    // Redraws the changed rectangles of the world and shows them with the GUI over them. While no GUI
    // covers any of the screen (this frame or the last) the world is drawn straight on the target,
    // which then holds it from frame to frame; otherwise on the canvas, whose changed rectangles
    // (and whatever the GUI covers, covered or now uncovers) are copied to the target under the GUI.
    void DrawSoftware(const Overlay& overlay, bool overlayChanged) {
        SDL_Surface* target = Target();
        if (!target) return;
        const PixelRect screen{0, 0, target->w, target->h};
        // A new window picture (a resize, or SDL made it again) holds nothing yet.
        if (target != shownOn_ || target->w != shownW_ || target->h != shownH_) targetHoldsWorld_ = false;
        shownOn_ = target;
        shownW_ = target->w;
        shownH_ = target->h;
        const bool direct = SoftwareCanvas::Fits(target) && !SDL_MUSTLOCK(target) && overlay.bounds.empty() &&
                            lastOverlay_.bounds.empty();
        if (direct) {
            if (!targetHoldsWorld_) dirty_.assign(1, screen);
            DropCanvas();  // not needed again until a GUI covers something
            world_ = target;
        } else {
            if (!canvas_ || canvas_->w != target->w || canvas_->h != target->h) {
                DropCanvas();
                // Mapped apart from the heap, as it comes and goes with the fades (see AllocatePixels).
                canvas_ = MakeMapped(target->w, target->h, canvasPixels_, canvasBytes_);
                if (!canvas_) {
                    DropCanvas();
                    return;
                }
                SDL_SetSurfaceBlendMode(canvas_, SDL_BLENDMODE_NONE);
                if (targetHoldsWorld_ && SoftwareCanvas::Fits(target) && !SDL_MUSTLOCK(target)) {
                    // The world was drawn on the target until now: it carries on from there.
                    for (int y = 0; y < target->h; ++y)
                        std::memcpy(static_cast<std::uint8_t*>(canvas_->pixels) + size_t(y) * size_t(canvas_->pitch),
                                    static_cast<const std::uint8_t*>(target->pixels) + size_t(y) * size_t(target->pitch),
                                    size_t(target->w) * 4);
                } else {
                    dirty_.assign(1, screen);
                }
            }
            world_ = canvas_;
        }
        SoftwareCanvas canvas(world_);
        CanvasClear clear(canvas);
        const bool backdrop = PrepareBackdrop();
        for (const PixelRect& r : dirty_) {
            if (backdrop) {
                RedrawOverBackdrop(canvas, clear, r);
            } else {
                canvas.SetClip(r);
                list_.Replay(canvas, clear, &r);
            }
            g_stats.pixelsRedrawn += r.area();
        }
        g_stats.drew = !dirty_.empty();
        g_stats.dirty = dirty_;
        if (g_check && g_stats.drew) CheckAgainstWhole();

        present_ = dirty_;
        if (direct) {
            targetHoldsWorld_ = true;
            return;
        }
        if (overlayChanged || !overlay.bounds.empty()) {
            if (!lastOverlay_.bounds.empty()) present_.push_back(lastOverlay_.bounds);
            if (!overlay.bounds.empty()) present_.push_back(overlay.bounds);
            FrameDamage::Simplify(present_, screen);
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
            // What the GUI covers is not the world: the target holds it again once the GUI has gone
            // and the canvas has been copied back over where it was.
            targetHoldsWorld_ = overlay.bounds.empty() && same;
        } else {
            present_.clear();  // only a screenshot was asked for: the target holds the frame
        }
    }

    // The backdrop: what the renderers that have kept their pixels for a while draw, on their own,
    // over the whole screen. A changed rectangle then starts from a copy of it and draws only the
    // renderers that change (or are not in it) — the sky, hills and meadow under a moving
    // character are not drawn again every frame. That gives the same pixels as drawing everything
    // wherever no renderer of the backdrop lies above a changing one; where one does, the
    // rectangle is drawn in full there.
    static constexpr std::uint32_t kBackdropSettle = 30;  // frames unchanged before a renderer joins

    void DropCanvas() { FreeMapped(canvas_, canvasPixels_, canvasBytes_); }

    void DropBackdrop() {
        FreeMapped(backdrop_, backdropPixels_, backdropBytes_);
        backdropItems_.clear();
    }

    // Whether this frame's items still hold the backdrop's, unchanged and in the same order; marks
    // them in inBackdrop_.
    bool BackdropHolds() {
        const auto& items = damage_.items();
        const auto& ages = damage_.ages();
        inBackdrop_.assign(items.size(), 0);
        size_t j = 0;
        for (size_t i = 0; i < items.size() && j < backdropItems_.size(); ++i) {
            if (items[i].key != backdropItems_[j].key) continue;
            if (ages[i] == 0 || items[i].hash != backdropItems_[j].hash) return false;
            inBackdrop_[i] = 1;
            ++j;
        }
        return j == backdropItems_.size();
    }

    // Keeps the backdrop right for this frame: made again from the settled renderers when one of
    // its own changed or another one settled. False when there is none to draw over.
    bool PrepareBackdrop() {
        if (!g_backdrop || !g_partial || !list_.tracked() || !world_) {
            DropBackdrop();
            return false;
        }
        if (backdrop_ && (backdrop_->w != world_->w || backdrop_->h != world_->h)) DropBackdrop();
        const auto& items = damage_.items();
        const auto& ages = damage_.ages();
        if (backdrop_ && BackdropHolds()) {
            // Made again only when another renderer has settled since.
            bool joins = false;
            for (size_t i = 0; i < items.size() && !joins; ++i) joins = !inBackdrop_[i] && ages[i] >= kBackdropSettle;
            if (!joins) return true;
        }
        inBackdrop_.assign(items.size(), 0);
        backdropItems_.clear();
        for (size_t i = 0; i < items.size(); ++i)
            if (ages[i] >= kBackdropSettle) {
                inBackdrop_[i] = 1;
                backdropItems_.push_back(items[i]);
            }
        if (backdropItems_.empty() || backdropItems_.size() == items.size()) {
            DropBackdrop();
            return false;
        }
        if (!backdrop_) backdrop_ = MakeMapped(world_->w, world_->h, backdropPixels_, backdropBytes_);
        if (!backdrop_) {
            DropBackdrop();
            backdropItems_.clear();
            return false;
        }
        std::vector<std::uint8_t> others(inBackdrop_.size());
        for (size_t i = 0; i < others.size(); ++i) others[i] = !inBackdrop_[i];
        SoftwareCanvas canvas(backdrop_);
        CanvasClear clear(canvas);
        list_.Replay(canvas, clear, nullptr, &others);
        g_stats.backdropMade = true;
        return true;
    }

    void RedrawOverBackdrop(SoftwareCanvas& canvas, CanvasClear& clear, const PixelRect& r) {
        const auto& items = damage_.items();
        // Where a renderer of the backdrop lies above one that is not, both inside r.
        PixelRect mixed;
        for (size_t i = 0; i < items.size(); ++i) {
            if (inBackdrop_[i] || !items[i].bounds.Overlaps(r)) continue;
            const PixelRect below = items[i].bounds.Intersect(r);
            for (size_t j = i + 1; j < items.size(); ++j)
                if (inBackdrop_[j] && items[j].bounds.Overlaps(below)) mixed = mixed.Union(items[j].bounds.Intersect(below));
        }
        auto over = [&](const PixelRect& part) {
            if (part.empty()) return;
            for (int y = part.y0; y < part.y1; ++y)
                std::memcpy(static_cast<std::uint8_t*>(world_->pixels) + size_t(y) * size_t(world_->pitch) + size_t(part.x0) * 4,
                            static_cast<const std::uint8_t*>(backdrop_->pixels) + size_t(y) * size_t(backdrop_->pitch) + size_t(part.x0) * 4,
                            size_t(part.x1 - part.x0) * 4);
            canvas.SetClip(part);
            list_.Replay(canvas, clear, &part, &inBackdrop_);
            g_stats.pixelsOverBackdrop += part.area();
        };
        if (mixed.empty()) {
            over(r);
            return;
        }
        canvas.SetClip(mixed);
        list_.Replay(canvas, clear, &mixed);
        // The rest of r: the bands above and below the mixed part, and beside it.
        over({r.x0, r.y0, r.x1, mixed.y0});
        over({r.x0, mixed.y1, r.x1, r.y1});
        over({r.x0, mixed.y0, mixed.x0, mixed.y1});
        over({mixed.x1, mixed.y0, r.x1, mixed.y1});
    }

    // Draws the frame whole into a picture of its own and counts the pixels the canvas has
    // otherwise.
    void CheckAgainstWhole() {
        SDL_Surface* whole = SDL_CreateRGBSurfaceWithFormat(0, world_->w, world_->h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!whole) return;
        SoftwareCanvas canvas(whole);
        CanvasClear clear(canvas);
        list_.Replay(canvas, clear);
        long long differ = 0;
        for (int y = 0; y < whole->h; ++y) {
            const auto* a = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(whole->pixels) + y * whole->pitch);
            const auto* b = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(world_->pixels) + y * world_->pitch);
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
    SDL_Surface* canvas_ = nullptr;  // the world alone, kept from frame to frame while a GUI covers some of it (software)
    void* canvasPixels_ = nullptr;   // its pixels, mapped apart from the heap
    size_t canvasBytes_ = 0;
    SDL_Surface* world_ = nullptr;   // where this frame's world is drawn: canvas_, or the target itself
    bool targetHoldsWorld_ = false;  // the target shows the world as last drawn, nothing over it
    SDL_Surface* shownOn_ = nullptr;  // the target the last frame was shown on, and its size
    int shownW_ = 0, shownH_ = 0;
    SDL_Surface* backdrop_ = nullptr;  // the settled renderers alone (software; see PrepareBackdrop)
    void* backdropPixels_ = nullptr;   // its pixels, mapped apart from the heap
    size_t backdropBytes_ = 0;
    std::vector<DrawItem> backdropItems_;  // what it shows, in draw order
    std::vector<std::uint8_t> inBackdrop_;  // per item of this frame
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
void RenderDevice::SetBackdrop(bool on) { g_backdrop = on; }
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

std::unique_ptr<System> MakeRenderSystem(RenderMode mode, int width, int height, const std::string& renderer,
                                         bool fitDisplay) {
    auto s = std::make_unique<RenderSystem>();
    if (!s->Open(mode, width, height, renderer, fitDisplay)) return nullptr;
    return s;
}

namespace {
std::unique_ptr<System> MakeForRun(const RunOptions& o) {
    RenderMode mode = o.headless ? (o.wantScreenshots ? RenderMode::Offscreen : RenderMode::Null) : RenderMode::Window;
    auto s = MakeRenderSystem(mode, o.width, o.height, o.renderer, o.fitDisplay);
    // Without a picture the run still needs the visibility pass: game logic listens to it.
    if (!s) s = MakeRenderSystem(RenderMode::Null, o.width, o.height);
    return s;
}
}  // namespace

ENGINE_REGISTER_BACKEND(BackendSpec{"window and renderer", 10, MakeForRun, false});

}  // namespace engine
