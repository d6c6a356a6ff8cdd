#include "engine/gui/Gui.h"

#include <vector>

#include <SDL2/SDL.h>
#include <imgui.h>
#include <imgui_internal.h>
#include <backends/imgui_impl_sdl.h>
#include <backends/imgui_impl_sdlrenderer.h>

#include "engine/assets/Resources.h"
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
void AddGameFont(ImGuiIO& io, std::vector<unsigned char>& bytes) {
    io.Fonts->AddFontDefault();
    auto text = Resources::ReadFile(Resources::root() / "fonts" / "wqy-microhei.ttc");
    if (!text || text->empty()) return;  // the default font still shows Latin text
    bytes.assign(text->begin(), text->end());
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
    cfg.FontDataOwnedByAtlas = false;
    cfg.OversampleH = 1;
    cfg.PixelSnapH = true;
    io.Fonts->AddFontFromMemoryTTF(bytes.data(), int(bytes.size()), 15.0f, &cfg, ranges.Data);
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
        AddGameFont(io, fontBytes_);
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

    bool Gui() override {
        if (!ctx_ || RenderDevice::renderer() != renderer_) return false;
        ImGuiIO& io = ImGui::GetIO();
        ImGui_ImplSDLRenderer_NewFrame();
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
        ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
        return true;
    }

private:
    ImGuiContext* ctx_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Window* window_ = nullptr;
    std::vector<unsigned char> fontBytes_;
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
