#pragma once
// The immediate-mode GUI pass (Dear ImGui) drawn after the world.
//
// Whenever something renders, the GUI backend (order 50) opens an ImGui frame after the world
// is drawn and runs every component's OnGUI inside it. In headless runs without a renderer
// there is no ImGui context: the runtime still runs OnGUI (so logic written there goes on),
// and Available() is false — OnGUI code must check it before calling ImGui.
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

}  // namespace engine::gui
