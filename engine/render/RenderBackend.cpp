#include "engine/render/RenderBackend.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include "engine/core/Log.h"
#include "engine/platform/Backends.h"
#include "engine/platform/Runner.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"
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

struct PendingShot {
    std::filesystem::path file;
    std::function<void(bool)> done;
};
std::vector<PendingShot> g_shots;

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

bool WriteShot(SDL_Renderer* r, const std::filesystem::path& file) {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(r, &w, &h) != 0 || w <= 0 || h <= 0) {
        Log::Error("screenshot " + file.string() + " could not be written: " + SDL_GetError());
        return false;
    }
    // RGB only: what is on the screen has no meaningful alpha.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_RGB24);
    if (!s) {
        Log::Error("screenshot " + file.string() + " could not be written: " + SDL_GetError());
        return false;
    }
    bool ok = SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGB24, s->pixels, s->pitch) == 0;
    std::string why = ok ? "" : SDL_GetError();
    if (ok && IMG_SavePNG(s, file.string().c_str()) != 0) {
        ok = false;
        why = IMG_GetError();
    }
    SDL_FreeSurface(s);
    if (!ok) Log::Error("screenshot " + file.string() + " could not be written: " + why);
    return ok;
}

class RenderSystem : public System {
public:
    ~RenderSystem() override {
        if (Runner::screenshotHook() && ownsHook_) Runner::screenshotHook() = nullptr;
        for (auto& s : g_shots)
            if (s.done) s.done(false);
        g_shots.clear();
        if (renderer_) {
            // Every uploaded picture belongs to this renderer: drop them before it goes.
            Texture::ForEachAlive([](const Texture& t) { t.ReleaseNative(); });
            SDL_DestroyRenderer(renderer_);
        }
        if (target_) SDL_FreeSurface(target_);
        g_device = Device{};
        window_.reset();
    }

    bool Open(RenderMode mode, int width, int height) {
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
            Screen::SetSize(width, height);
        } else {
            window_ = Window::Open(width, height, "Twenty Isles");
            if (!window_) return false;
            renderer_ = SDL_CreateRenderer(window_->sdl(), -1, SDL_RENDERER_ACCELERATED);
            if (!renderer_) {
                Log::Warning(std::string("No hardware renderer (") + SDL_GetError() + "); drawing in software");
                renderer_ = SDL_CreateRenderer(window_->sdl(), -1, SDL_RENDERER_SOFTWARE);
            }
            if (!renderer_) {
                Log::Error(std::string("The window has no renderer: ") + SDL_GetError());
                return false;
            }
            int w = width, h = height;
            SDL_GetRendererOutputSize(renderer_, &w, &h);
            Screen::SetSize(w, h);
        }
        SDL_RendererInfo info;
        software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
        g_device.software = software_;
        g_device.renderer = renderer_;
        g_device.window = window_ ? window_->sdl() : nullptr;
        g_device.mode = mode;
        g_device.generation = ++generations_;
        Runner::screenshotHook() = [](const std::string& file) { return CaptureScreenshot(file); };
        ownsHook_ = true;
        return true;
    }

    void PollInput() override {
        if (window_) window_->PumpEvents();
    }

    void AfterLateUpdate() override { RenderWorld::UpdateVisibility(); }

    void Render() override {
        if (!renderer_) return;
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_RenderSetViewport(renderer_, nullptr);
        SDL_RenderSetClipRect(renderer_, nullptr);
        int w = Screen::width(), h = Screen::height();
        // In software, draw straight into the target picture (see SoftwareCanvas); SDL's queue
        // is empty here, and what SDL draws later (the GUI) lands on top.
        SDL_Surface* target = !software_ ? nullptr : target_ ? target_ : SDL_GetWindowSurface(window_->sdl());
        if (target && SoftwareCanvas::Fits(target) && !SDL_MUSTLOCK(target)) {
            SDL_RenderFlush(renderer_);
            SoftwareCanvas canvas(target);
            CanvasClear clear(canvas);
            RenderWorld::Draw(canvas, clear, canvas.width(), canvas.height());
            return;
        }
        SdlSink sink(renderer_);
        SdlClear clear(renderer_);
        RenderWorld::Draw(sink, clear, w, h);
    }

    void EndFrame() override {
        if (!renderer_) return;
        // Read back before presenting: after a present the back buffer's content is undefined.
        auto shots = std::move(g_shots);
        g_shots.clear();
        for (auto& s : shots) {
            bool ok = WriteShot(renderer_, s.file);
            if (s.done) s.done(ok);
        }
        if (window_)
            SDL_RenderPresent(renderer_);
        else
            SDL_RenderFlush(renderer_);  // the offscreen target: run the queued drawing now
    }

private:
    static inline std::uint64_t generations_ = 0;
    RenderMode mode_ = RenderMode::Null;
    std::unique_ptr<Window> window_;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* target_ = nullptr;
    bool ownsHook_ = false;
    bool software_ = false;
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

bool CaptureScreenshot(const std::filesystem::path& file, std::function<void(bool)> done) {
    if (!g_device.renderer) return false;
    g_shots.push_back({file, std::move(done)});
    return true;
}

std::unique_ptr<System> MakeRenderSystem(RenderMode mode, int width, int height) {
    auto s = std::make_unique<RenderSystem>();
    if (!s->Open(mode, width, height)) return nullptr;
    return s;
}

namespace {
std::unique_ptr<System> MakeForRun(const RunOptions& o) {
    RenderMode mode = o.headless ? (o.wantScreenshots ? RenderMode::Offscreen : RenderMode::Null) : RenderMode::Window;
    auto s = MakeRenderSystem(mode, o.width, o.height);
    // Without a picture the run still needs the visibility pass: game logic listens to it.
    if (!s) s = MakeRenderSystem(RenderMode::Null, o.width, o.height);
    return s;
}
}  // namespace

ENGINE_REGISTER_BACKEND(BackendSpec{"window and renderer", 10, MakeForRun, false});

}  // namespace engine
