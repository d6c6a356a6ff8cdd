#pragma once
// Every renderer and camera in existence, the per-frame visibility pass and the draw pass.
// The render backend drives it; tests and benchmarks may call it directly.
#include <cstdint>
#include <vector>

#include "engine/render/DrawContext.h"

namespace engine {

class Camera;
class Renderer;

class RenderWorld {
public:
    // Tests each renderer against the cameras' views and raises the visibility events.
    static void UpdateVisibility();
    // Draws every camera in depth order into the sink: clears to black, then per camera
    // its background (when it clears) and its visible renderers in draw order.
    struct Clear {
        virtual ~Clear() = default;
        virtual void Fill(const Color& c) = 0;
    };
    // With `items`, each clear and each renderer's output is also fingerprinted there (see
    // FrameDamage), in draw order; with `batchPerItem` too, no batch holds the output of two
    // items, so that every batch the sink receives belongs to the last item begun.
    static void Draw(DrawSink& sink, Clear& clear, int screenWidth, int screenHeight, std::vector<DrawItem>* items = nullptr,
                     bool batchPerItem = false);
    // Draws what `camera` would show on a picture of `width` x `height` pixels, whether or not
    // the camera is enabled and apart from the visibility pass: its background, then every
    // active renderer its culling mask holds that overlaps that view, in draw order. Pictures
    // made aside from the screen (a saved page) use it with a camera kept disabled.
    static void DrawView(DrawSink& sink, const Camera& camera, int width, int height);
    // The renderers `camera` draws, in draw order (as of the last visibility pass).
    static void DrawOrder(const Camera& camera, std::vector<Renderer*>& out);

    static size_t rendererCount();
    static size_t visibleCount();

    // Internal: called by Renderer and Camera.
    static void Add(Renderer* r);
    static void Remove(Renderer* r);
    static void Add(Camera* c);
    static void Remove(Camera* c);
    static const std::vector<Camera*>& cameras();
    static std::uint64_t NextSerial();
};

}  // namespace engine
