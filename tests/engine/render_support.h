/*
 * PNG fixtures are written and read back through SDL surfaces, colours are compared with a
 * tolerance, and drawn batches are recorded for inspection. WritePicture takes its colour as
 * 0xRRGGBBAA, while Hex takes 0xRRGGBB. World resets the engine's global Runtime, Time and screen
 * size, then adds a null render system so that Frame runs rendering logic without a window. Since
 * that state is shared by the whole process, only one World should be alive at a time.
 */
#pragma once
// Shared by the render tests: PNG pictures in and out, a draw recorder, and a small world
// with the null render backend in the frame.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/platform/Screen.h"
#include "engine/render/DrawContext.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/Renderer.h"

namespace render_test {

// Plain ints rather than bytes, so the channel differences in Near can go below zero before abs.
struct Rgb {
    int r = 0, g = 0, b = 0;
};

// A PNG read back as RGB.
struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;
    bool ok() const { return width > 0; }
    // Rows are packed, three bytes a pixel: in a picture 10 wide, (2, 1) starts at byte (10 + 2) *
    // 3 = 36. The point must lie inside the picture.
    Rgb At(int x, int y) const {
        const std::uint8_t* p = rgb.data() + (size_t(y) * size_t(width) + size_t(x)) * 3;
        return {p[0], p[1], p[2]};
    }
};

// A file that cannot be loaded or converted gives an empty Picture, so callers test ok() before
// reading pixels.
inline Picture ReadPicture(const std::filesystem::path& file) {
    Picture out;
    SDL_Surface* s = IMG_Load(file.string().c_str());
    if (!s) return out;
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGB24, 0);
    SDL_FreeSurface(s);
    if (!c) return out;
    out.width = c->w;
    out.height = c->h;
    out.rgb.resize(size_t(c->w) * size_t(c->h) * 3);
    // Copied row by row because an SDL surface may pad its rows: pitch can be larger than width *
    // 3.
    for (int y = 0; y < c->h; ++y)
        std::memcpy(out.rgb.data() + size_t(y) * size_t(c->w) * 3, static_cast<std::uint8_t*>(c->pixels) + y * c->pitch, size_t(c->w) * 3);
    SDL_FreeSurface(c);
    return out;
}

// A plain RGBA picture for fixtures.
inline void WritePicture(const std::filesystem::path& file, int w, int h, std::uint32_t rgba) {
    // Names such as "ui/frame" need their folder made before the PNG can be saved.
    std::filesystem::create_directories(file.parent_path());
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, Uint8(rgba >> 24), Uint8(rgba >> 16), Uint8(rgba >> 8), Uint8(rgba)));
    IMG_SavePNG(s, file.string().c_str());
    SDL_FreeSurface(s);
}

inline bool Near(Rgb a, Rgb b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}
// Takes 0xRRGGBB: 0x204080 gives (32, 64, 128).
inline Rgb Hex(std::uint32_t rgb) { return {int(rgb >> 16) & 255, int(rgb >> 8) & 255, int(rgb) & 255}; }
inline std::string Show(Rgb c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

// Keeps every batch a DrawContext sends.
struct RecordingSink : engine::DrawSink {
    struct Batch {
        const engine::Texture* texture;
        engine::BlendMode blend;
        std::vector<engine::DrawVertex> vertices;
        std::vector<int> indices;
    };
    std::vector<Batch> batches;
    void Submit(const engine::Texture* t, engine::BlendMode b, const engine::DrawVertex* v, int n, const int* idx, int ni) override {
        // Vertices and indices are copied, so a batch stays readable after the sender reuses its
        // buffers. The texture pointer is only borrowed.
        batches.push_back({t, b, std::vector<engine::DrawVertex>(v, v + n), std::vector<int>(idx, idx + ni)});
    }
};

// An empty world with the null render backend in the frame, at a given screen size.
class World {
public:
    explicit World(int w = 1024, int h = 768) {
        engine::Runtime::Get().Reset();
        engine::Time::Reset();
        engine::Screen::SetSize(w, h);
        system_ = engine::MakeRenderSystem(engine::RenderMode::Null, w, h);
        engine::Runtime::Get().AddSystem(system_.get());
    }
    // The system leaves the Runtime before system_ is destroyed, so the Runtime keeps no pointer
    // to a dead system. The screen size is global too and goes back to the default for the next
    // test.
    ~World() {
        engine::Runtime::Get().Reset();
        engine::Runtime::Get().RemoveSystem(system_.get());
        engine::Screen::SetSize(1024, 768);
    }
    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) engine::Runtime::Get().Frame(1.0 / 60.0);
    }

private:
    std::unique_ptr<engine::System> system_;
};

}  // namespace render_test
