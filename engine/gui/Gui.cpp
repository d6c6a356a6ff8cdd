#include "engine/gui/Gui.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include <SDL2/SDL.h>
#include <imgui.h>
#include <imgui_internal.h>
#include <backends/imgui_impl_sdl.h>
#include <backends/imgui_impl_sdlrenderer.h>

#include "engine/assets/Resources.h"
#include "engine/core/Idle.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Backends.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/Texture.h"

namespace engine::gui {

namespace {
bool g_inFrame = false;
int g_fullScreenDraws = 0;

ImU32 ToImColor(const Color& c, float alpha) {
    auto b = [](float v) { return int(v <= 0 ? 0 : v >= 1 ? 255 : v * 255 + 0.5f); };
    return IM_COL32(b(c.r), b(c.g), b(c.b), b(c.a * alpha));
}

// The game's font, so the console can show the Chinese, Japanese and Korean log lines.
// Only the common characters: the full sets would make a font atlas of tens of megabytes.
// Only the console draws text, so the atlas of several thousand glyphs is built when a text panel
// is first asked for, not before the first frame (a fifth of the processor time before it, and 9 MB).
bool g_wantGameFont = false;
void AddGameFont(ImGuiIO& io) {
    auto text = Resources::ReadFile(Resources::root() / "fonts" / "wqy-microhei.ttc");
    if (!text || text->empty()) return;  // the default font still shows Latin text
    // The atlas owns the one copy of the font (it would copy bytes it does not own).
    void* bytes = IM_ALLOC(text->size());
    std::memcpy(bytes, text->data(), text->size());
    static ImVector<ImWchar> ranges;
    if (ranges.empty()) {
        ImFontGlyphRangesBuilder b;
        b.AddRanges(io.Fonts->GetGlyphRangesDefault());
        b.AddRanges(io.Fonts->GetGlyphRangesChineseSimplifiedCommon());
        b.AddRanges(io.Fonts->GetGlyphRangesJapanese());
        b.BuildRanges(&ranges);
    }
    ImFontConfig cfg;
    cfg.MergeMode = true;
    cfg.FontDataOwnedByAtlas = true;
    cfg.OversampleH = 1;
    cfg.PixelSnapH = true;
    io.Fonts->AddFontFromMemoryTTF(bytes, int(text->size()), 15.0f, &cfg, ranges.Data);
}

// A fingerprint of everything the GUI draws this frame, and the pixels it covers; 0 and an
// empty rectangle when it draws nothing.
std::uint64_t Signature(const ImDrawData* data, PixelRect& bounds) {
    bounds = {};
    if (!data || data->CmdListsCount == 0) return 0;
    std::uint64_t h = 0xcbf29ce484222325ull;
    auto mix = [&h](const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        size_t i = 0;
        for (; i + 8 <= n; i += 8) {
            std::uint64_t w;
            std::memcpy(&w, b + i, 8);
            h = (h ^ w) * 0x100000001b3ull;
        }
        for (; i < n; ++i) h = (h ^ b[i]) * 0x100000001b3ull;
    };
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    bool any = false;
    for (int n = 0; n < data->CmdListsCount; ++n) {
        const ImDrawList* list = data->CmdLists[n];
        if (list->CmdBuffer.Size == 0 || list->VtxBuffer.Size == 0) continue;
        mix(list->VtxBuffer.Data, size_t(list->VtxBuffer.Size) * sizeof(ImDrawVert));
        mix(list->IdxBuffer.Data, size_t(list->IdxBuffer.Size) * sizeof(ImDrawIdx));
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            const void* tex = cmd.GetTexID();
            mix(&tex, sizeof tex);
            mix(&cmd.ClipRect, sizeof cmd.ClipRect);
            mix(&cmd.ElemCount, sizeof cmd.ElemCount);
            mix(&cmd.IdxOffset, sizeof cmd.IdxOffset);
            mix(&cmd.VtxOffset, sizeof cmd.VtxOffset);
        }
        for (const ImDrawVert& v : list->VtxBuffer) {
            x0 = std::min(x0, v.pos.x);
            y0 = std::min(y0, v.pos.y);
            x1 = std::max(x1, v.pos.x);
            y1 = std::max(y1, v.pos.y);
            any = true;
        }
    }
    if (!any) return 0;
    const PixelRect screen{0, 0, int(data->DisplaySize.x + 0.5f), int(data->DisplaySize.y + 0.5f)};
    auto clampi = [](float f) { return int(std::clamp(f, -1e6f, 1e6f)); };
    bounds = PixelRect{clampi(std::floor(x0)) - 1, clampi(std::floor(y0)) - 1, clampi(std::ceil(x1)) + 1, clampi(std::ceil(y1)) + 1}
                 .Intersect(screen);
    return h == 0 ? 1 : h;
}

class GuiSystem : public System {
public:
    bool Open() {
        renderer_ = RenderDevice::renderer();
        window_ = RenderDevice::window();
        if (!renderer_) return false;
        IMGUI_CHECKVERSION();
        ctx_ = ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;  // nothing written beside the game
        io.LogFilename = nullptr;
        io.Fonts->AddFontDefault();
        ImGui::StyleColorsDark();
        if (window_) {
            ImGui_ImplSDL2_InitForSDLRenderer(window_);
            Window::SetEventObserver([](const SDL_Event& e) { ImGui_ImplSDL2_ProcessEvent(&e); });
        }
        ImGui_ImplSDLRenderer_Init(renderer_);
        return true;
    }
    ~GuiSystem() override {
        if (!ctx_) return;
        ImGui_ImplSDLRenderer_Shutdown();
        if (window_) {
            Window::SetEventObserver(nullptr);
            ImGui_ImplSDL2_Shutdown();
        }
        ImGui::DestroyContext(ctx_);
    }

    // What the GUI shows comes from the OnGUI components, which answer for themselves.
    double IdleSeconds() const override { return kIdleForever; }

    bool Gui() override {
        if (!ctx_ || RenderDevice::renderer() != renderer_) return false;
        ImGuiIO& io = ImGui::GetIO();
        if (g_wantGameFont && !gameFont_) {
            // A new atlas, from the default font again and the game's, uploaded by NewFrame.
            ImGui_ImplSDLRenderer_DestroyFontsTexture();
            io.Fonts->Clear();
            io.Fonts->AddFontDefault();
            AddGameFont(io);
            gameFont_ = true;
            fontInputFreed_ = false;
        }
        ImGui_ImplSDLRenderer_NewFrame();
        if (!fontInputFreed_ && io.Fonts->TexID) {
            // The atlas is on the renderer now: its pixels and the font file it was built from
            // are not needed again (several megabytes with the CJK glyphs).
            io.Fonts->ClearTexData();
            io.Fonts->ClearInputData();
            fontInputFreed_ = true;
        }
        if (window_) {
            ImGui_ImplSDL2_NewFrame();
        } else {
            // Offscreen: the screen and the pointer come from the engine.
            io.DisplaySize = ImVec2(float(Screen::width()), float(Screen::height()));
            double dt = Time::unscaledDeltaTime();
            io.DeltaTime = float(dt > 1e-5 ? dt : 1.0 / 60.0);
            Vec2 m = Input::mousePosition();
            io.MousePos = ImVec2(m.x, m.y);
            io.MouseDown[0] = Input::GetMouseButton();
        }
        ImGui::NewFrame();
        g_inFrame = true;
        g_fullScreenDraws = 0;
        Runtime::Get().RunGuiPass();
        g_inFrame = false;
        ImGui::Render();
        // The render backend draws it at the end of the frame, when it knows whether anything
        // on the screen changed; the signature tells it whether the GUI did.
        PixelRect bounds;
        std::uint64_t sig = Signature(ImGui::GetDrawData(), bounds);
        SetFrameOverlay(sig, bounds, [] { ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData()); });
        return true;
    }

private:
    ImGuiContext* ctx_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Window* window_ = nullptr;
    bool fontInputFreed_ = false;
    bool gameFont_ = false;
};

std::unique_ptr<System> MakeGui(const RunOptions&) {
    auto g = std::make_unique<GuiSystem>();
    if (!g->Open()) return nullptr;  // nothing renders in this run: OnGUI runs without ImGui
    return g;
}
}  // namespace

bool Available() { return g_inFrame; }

int fullScreenDrawsThisFrame() { return g_fullScreenDraws; }

void DrawFullScreen(const Color& color, float alpha) {
    if (!g_inFrame || alpha * color.a <= 0) return;
    ImGuiIO& io = ImGui::GetIO();
    ImGui::GetBackgroundDrawList()->AddRectFilled(ImVec2(0, 0), io.DisplaySize, ToImColor(color, alpha));
    ++g_fullScreenDraws;
}

void DrawFullScreen(const Texture& texture, float alpha, const Color& tint) {
    if (!g_inFrame || alpha * tint.a <= 0) return;
    SDL_Texture* t = texture.Native();
    if (!t) return;
    ImGuiIO& io = ImGui::GetIO();
    ImGui::GetBackgroundDrawList()->AddImage(reinterpret_cast<ImTextureID>(t), ImVec2(0, 0), io.DisplaySize, ImVec2(0, 0),
                                             ImVec2(1, 1), ToImColor(tint, alpha));
    ++g_fullScreenDraws;
}

bool FrameOpen() {
    ImGuiContext* ctx = ImGui::GetCurrentContext();
    return ctx && ctx->WithinFrameScope;
}

std::optional<Vec2> DrawTextPanel(const std::string& id, const TextPanel& panel, const std::vector<TextLine>& lines,
                                  const Vec2* setScroll) {
    if (!FrameOpen()) return std::nullopt;
    if (!g_wantGameFont) {
        // Drawn from the next pass on, with the glyphs of every language the log may hold.
        g_wantGameFont = true;
        return std::nullopt;
    }
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(panel.size.x, panel.size.y));
    ImGui::SetNextWindowContentSize(ImVec2(panel.size.x, panel.contentHeight));
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ToImColor(panel.background, 1));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                                   ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings |
                                   ImGuiWindowFlags_HorizontalScrollbar;
    std::optional<Vec2> scroll;
    if (ImGui::Begin(id.c_str(), nullptr, flags)) {
        if (setScroll) {
            ImGui::SetScrollX(setScroll->x);
            ImGui::SetScrollY(setScroll->y);
        }
        if (panel.fontPixels > 0 && ImGui::GetFont() && ImGui::GetFont()->FontSize > 0)
            ImGui::SetWindowFontScale(panel.fontPixels / ImGui::GetFont()->FontSize);
        const float wrap = panel.wrapWidth > 0 ? panel.wrapWidth : panel.size.x;
        float y = panel.top;
        for (const TextLine& line : lines) {
            const float height = ImGui::CalcTextSize(line.text.c_str(), nullptr, false, wrap).y;
            ImGui::SetCursorPos(ImVec2(0, y));
            ImGui::PushTextWrapPos(wrap);
            ImGui::PushStyleColor(ImGuiCol_Text, ToImColor(line.colour, 1));
            ImGui::TextUnformatted(line.text.c_str());
            ImGui::PopStyleColor();
            ImGui::PopTextWrapPos();
            y += height;
        }
        scroll = Vec2{ImGui::GetScrollX(), ImGui::GetScrollY()};
    }
    ImGui::End();
    ImGui::PopStyleVar();
    ImGui::PopStyleColor();
    return scroll;
}

ENGINE_REGISTER_BACKEND(BackendSpec{"gui", 50, MakeGui, false});

}  // namespace engine::gui
