// Frame cost of drawing: 2,000 sprites and 100 text labels (fixed texts) in view at 1024x768.
//   build/bench/bench_render                       (the built assets beside the program's build)
//   TI_ASSETS=build/assets build/bench/bench_render
//   xvfb-run -a build/bench/bench_render --benchmark_filter=Window   (a window's hardware renderer)
// Targets: software renderer ≤ 8 ms for a frame drawn whole; with no renderer, the per-frame
// traversal and visibility work ≤ 0.3 ms. The quiet frame moves one sprite (only its old and new
// place are redrawn); the still frame changes nothing (nothing is drawn). The fade frame draws a
// scene fade over the still scene: the whole screen changes every frame, and it must cost no more
// than the frame drawn whole.
//
// The sprites are the game's small pieces (digits, screws, sparkles, dust, confetti, ticks) at
// 0.3–0.8 units, the size of the numbers and effects that come in numbers; the labels are the
// five languages' short texts and numbers at 0.4–0.6 units. Everything is in view.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <SDL2/SDL.h>

#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Runtime.h"
#include "engine/gui/Gui.h"
#include "engine/platform/Backends.h"
#include "engine/platform/Runner.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/SoftwareCanvas.h"
#include "engine/render/Texture.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextRenderer.h"

using namespace engine;

namespace {

constexpr int kSprites = 2000, kLabels = 100;

bool MountAssets() {
    const char* env = std::getenv("TI_ASSETS");
    std::filesystem::path dir = env ? env : Paths::ExecutableDir() / ".." / "assets";
    return Resources::Mount(dir);
}

void BuildScene() {
    Runtime::Get().Reset();
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform().SetLocalPosition({0, 0, -10});
    cam->AddComponent<Camera>();
    const char* pieces[] = {"digits/3", "digits/7", "digits/12", "common/screw", "common/sparkle",
                            "common/dust", "common/confetti", "common/tick", "common/smoke", "common/cross"};
    for (int i = 0; i < kSprites; ++i) {
        GameObject* g = GameObject::Create("s");
        // A deterministic scatter over the 20 x 15 units in view.
        float x = -9.5f + float((i * 37) % 190) * 0.1f, y = -7 + float((i * 53) % 140) * 0.1f;
        g->transform().SetLocalPosition({x, y, 0});
        float scale = 0.3f + float(i % 6) * 0.1f;
        g->transform().SetLocalScale({scale, scale, 1});
        g->transform().SetLocalEulerAngles({0, 0, float(i % 4 == 0 ? (i * 7) % 360 : 0)});
        auto* r = g->AddComponent<SpriteRenderer>();
        r->SetSprite(pieces[i % 10]);
        r->SetSortingOrder(i % 5);
        if (i % 3 == 0) r->SetColor(Color(1, 0.8f, 0.5f, 0.9f));
    }
    const char* texts[] = {"一起来数数吧！", "一起來數數吧！", "いっしょに かぞえよう！", "함께 세어 봐요!", "Let's count together!",
                           "7 + 5 = 12", "20 - 8 = 12", "Level 3-10", "正确率 95%", "Great!"};
    for (int i = 0; i < kLabels; ++i) {
        GameObject* g = GameObject::Create("t");
        g->transform().SetLocalPosition({-8 + float(i % 5) * 4, -7 + float(i / 5) * 0.7f, 0});
        auto* t = g->AddComponent<TextRenderer>();
        t->SetText(texts[i % 10]);
        t->SetSize(0.4f + float(i % 3) * 0.1f);
        t->SetColor(Color(0.18f, 0.16f, 0.28f));
        t->SetSortingOrder(10);
    }
}

enum class Change { Whole, OneSprite, Nothing, Fade };

// A scene fade as the game draws it: a white picture over the whole screen, its alpha changing
// every frame, drawn by the GUI pass.
class FadeOverlay : public Component {
    ENGINE_COMPONENT(FadeOverlay)
public:
    void OnGUI() override {
        alpha_ = alpha_ >= 0.95f ? 0.05f : alpha_ + 0.05f;
        gui::DrawFullScreen(*Textures::White(), alpha_);
    }

private:
    float alpha_ = 0.05f;
};

// The GUI backend the runner installs, made here the same way.
std::unique_ptr<System> MakeGuiSystem() {
    for (const BackendSpec& b : Backends::All())
        if (std::string(b.name) == "gui") return b.make(RunOptions{});
    return nullptr;
}

void RunFrames(benchmark::State& state, RenderMode mode, Change change = Change::Whole, const char* renderer = "auto") {
    Log::SetEcho(false);
    if (!MountAssets()) {
        state.SkipWithError("no built assets (set TI_ASSETS)");
        return;
    }
    Screen::SetSize(1024, 768);
    auto system = MakeRenderSystem(mode, 1024, 768, renderer);
    if (!system) {
        state.SkipWithError("this renderer cannot be made here");
        return;
    }
    Runtime& rt = Runtime::Get();
    rt.AddSystem(system.get());
    std::unique_ptr<System> gui = change == Change::Fade ? MakeGuiSystem() : nullptr;
    if (change == Change::Fade && !gui) {
        rt.RemoveSystem(system.get());
        state.SkipWithError("no GUI here");
        return;
    }
    if (gui) rt.AddSystem(gui.get());
    BuildScene();
    if (change == Change::Fade) GameObject::Create("Fade Scene")->AddComponent<FadeOverlay>();
    for (int i = 0; i < 3; ++i) rt.Frame(1.0 / 60);  // uploads, text pictures
    GameObject* mover = GameObject::Create("mover");
    mover->AddComponent<SpriteRenderer>()->SetSprite("common/sparkle");
    mover->transform().SetLocalScale({0.6f, 0.6f, 1});
    int frame = 0;
    for (auto _ : state) {
        if (change == Change::Whole) RenderDevice::RedrawAll();
        if (change == Change::OneSprite) mover->transform().SetLocalPosition({-5 + 0.05f * float(frame++ % 200), 1, 0});
        rt.Frame(1.0 / 60);
    }
    state.counters["redrawn_px"] = double(RenderDevice::lastFrame().pixelsRedrawn);
    state.counters["visible"] = double(RenderWorld::visibleCount());
    state.SetLabel(mode == RenderMode::Null ? "no renderer" : RenderDevice::name());
    rt.Reset();
    if (gui) rt.RemoveSystem(gui.get());
    rt.RemoveSystem(system.get());
}

void BM_SoftwareFrame(benchmark::State& state) { RunFrames(state, RenderMode::Offscreen); }
BENCHMARK(BM_SoftwareFrame)->Unit(benchmark::kMillisecond);

void BM_SoftwareQuietFrame(benchmark::State& state) { RunFrames(state, RenderMode::Offscreen, Change::OneSprite); }
BENCHMARK(BM_SoftwareQuietFrame)->Unit(benchmark::kMillisecond);

void BM_SoftwareStillFrame(benchmark::State& state) { RunFrames(state, RenderMode::Offscreen, Change::Nothing); }
BENCHMARK(BM_SoftwareStillFrame)->Unit(benchmark::kMillisecond);

// Every frame of a fade changes the whole screen by itself: nothing asks for a full redraw.
void BM_SoftwareFadeFrame(benchmark::State& state) { RunFrames(state, RenderMode::Offscreen, Change::Fade); }
BENCHMARK(BM_SoftwareFadeFrame)->Unit(benchmark::kMillisecond);

void BM_NullFrame(benchmark::State& state) { RunFrames(state, RenderMode::Null); }
BENCHMARK(BM_NullFrame)->Unit(benchmark::kMicrosecond);

// A window drawn whole every frame: with SDL's hardware renderer (whatever OpenGL the machine
// has, llvmpipe under Xvfb), and with the game's software canvas. Skipped without a display.
void WindowFrames(benchmark::State& state, const char* renderer) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        state.SkipWithError("no display (run it under xvfb-run)");
        return;
    }
    RunFrames(state, RenderMode::Window, Change::Whole, renderer);
}
void BM_WindowFrame(benchmark::State& state) { WindowFrames(state, "accelerated"); }
BENCHMARK(BM_WindowFrame)->Unit(benchmark::kMillisecond);
void BM_WindowSoftwareFrame(benchmark::State& state) { WindowFrames(state, "software"); }
BENCHMARK(BM_WindowSoftwareFrame)->Unit(benchmark::kMillisecond);

// Skeleton parts as the title shows them: 48 pictures of the machines and dinosaurs, turned by a
// few degrees (so none is an upright blit), mirrored or not, at about one texel to a pixel, drawn
// straight on the software canvas at 1024x768 — the triangles of four skeletons, without the
// rest of the frame. Argument 1 draws each part through a clip of a quarter of the screen.
void BM_SkeletonParts(benchmark::State& state) {
    Log::SetEcho(false);
    if (!MountAssets()) {
        state.SkipWithError("no built assets (set TI_ASSETS)");
        return;
    }
    const char* parts[] = {"machine/m15/body", "machine/m15/seat", "machine/m15/cannon", "machine/m16/body",
                           "machine/m16/seat", "machine/m16/cannon", "machine/m16/jaw", "dino/player/head",
                           "dino/player/tail", "dino/player/scarf", "dino/player/arm", "dino/player/eye_open",
                           "dino/trike/head", "dino/trike/tail", "dino/trike/scarf", "dino/trike/mouth_smile"};
    struct Part {
        SpritePtr sprite;
        DrawVertex v[4];
    };
    std::vector<Part> drawn;
    for (int i = 0; i < 48; ++i) {
        SpritePtr s = Sprites::TryLoad(parts[i % 16]);
        if (!s || !s->texture) {
            state.SkipWithError("a skeleton picture is missing");
            return;
        }
        // Half the picture's size on screen (100 px per unit of art, 51.2 px per unit at 768 px high).
        const float k = state.range(0) == 2 ? 1.024f : 0.512f, w = float(s->w) * k, h = float(s->h) * k;
        const float cx = 80 + float((i * 131) % 860) + 0.37f * float(i % 3), cy = 60 + float((i * 71) % 640) + 0.21f * float(i % 5);
        const float turn = state.range(0) == 3 ? 0.0f : (float(i % 7) - 3.2f) * 2.5f * 3.14159265f / 180, c = std::cos(turn), sn = std::sin(turn);
        const bool mirrored = i % 4 == 1;
        Part p{s, {}};
        const float lx[4] = {-w / 2, w / 2, w / 2, -w / 2}, ly[4] = {h / 2, h / 2, -h / 2, -h / 2};
        const float W = float(s->texture->width()), H = float(s->texture->height());
        const float u0 = float(s->x) / W, u1 = float(s->x + s->w) / W, v0 = float(s->y) / H, v1 = float(s->y + s->h) / H;
        const float us[4] = {mirrored ? u1 : u0, mirrored ? u0 : u1, mirrored ? u0 : u1, mirrored ? u1 : u0};
        const float vs[4] = {v1, v1, v0, v0};
        for (int k = 0; k < 4; ++k)
            p.v[k] = {cx + c * lx[k] - sn * ly[k], cy + sn * lx[k] + c * ly[k], 255, 255, 255, 255, us[k], vs[k]};
        if (i % 16 == 5) p.v[0].r = p.v[1].r = p.v[2].r = p.v[3].r = 200;  // a tinted part (a far arm or leg)
        drawn.push_back(p);
    }
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 1024, 768, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!target) {
        state.SkipWithError("no surface");
        return;
    }
    const bool clipped = state.range(0) == 1;
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    SoftwareCanvas canvas(target);
    for (auto _ : state) {
        canvas.SetClip({0, 0, 1024, 768});
        canvas.Clear(Color(0.55f, 0.8f, 0.95f, 1));
        for (int q = 0; q < (clipped ? 4 : 1); ++q) {
            if (clipped) canvas.SetClip({(q % 2) * 512, (q / 2) * 384, (q % 2) * 512 + 512, (q / 2) * 384 + 384});
            for (const Part& p : drawn) canvas.Submit(p.sprite->texture.get(), BlendMode::Alpha, p.v, 4, idx, 6);
        }
    }
    SDL_FreeSurface(target);
}
BENCHMARK(BM_SkeletonParts)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
