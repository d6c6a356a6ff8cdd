#pragma once
// The immediate-mode GUI pass (Dear ImGui) drawn after the world.
//
// Whenever something renders, the GUI backend (order 50) opens an ImGui frame after the world
// is drawn and runs every component's OnGUI inside it. In headless runs without a renderer
// there is no ImGui context: the runtime still runs OnGUI (so logic written there goes on),
// and Available() is false — OnGUI code must check it before calling ImGui.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class Texture;
}

namespace engine::gui {

// True while an ImGui frame is open (inside OnGUI in a run that renders).
bool Available();

// Covers the whole screen with a colour at `alpha` (times the colour's own alpha): the fade
// overlay. Drawn over the world and under GUI windows, in call order. Nothing without a frame.
void DrawFullScreen(const Color& color, float alpha);
// The same with a picture stretched over the screen, tinted.
void DrawFullScreen(const Texture& texture, float alpha, const Color& tint = Color::White());

// How many full-screen quads this frame's GUI pass drew (for tests).
int fullScreenDrawsThisFrame();

// True while any ImGui frame is open, whoever opened it (Available() knows only the GUI
// backend's own pass).
bool FrameOpen();

// A scrolling panel of text lines at the top left of the screen (the debug console).
struct TextLine {
    std::string text;
    Color colour = Color::Black();
};
struct TextPanel {
    Vec2 size;                  // pixels
    float contentHeight = 0;    // pixels of the scrolled area
    Color background = Color::White();
    float fontPixels = 0;       // 0: the GUI's own font size
    float wrapWidth = 0;        // pixels; 0: at the panel's edge
    float top = 0;              // where the first line starts
};
// Draws the panel named `id` (lines one under the other, each wrapped) when a frame is open.
// `setScroll` moves the view there first. Returns the view's scroll position, or nothing
// when nothing was drawn.
std::optional<Vec2> DrawTextPanel(const std::string& id, const TextPanel& panel, const std::vector<TextLine>& lines,
                                  const Vec2* setScroll = nullptr);

}  // namespace engine::gui
