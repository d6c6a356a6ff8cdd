#pragma once
// What a frame drew, kept so it can be drawn again (in part or in whole) once the frame knows
// what changed, and the rule that finds what changed.
//
// The world is drawn into a DisplayList (a DrawSink that keeps every batch and every clear) while
// the draw context fingerprints each renderer's output as a DrawItem. FrameDamage compares this
// frame's items with the last frame's:
//   - an item that is new, gone, or drew anything different (picture, corners, colour, alpha,
//     blend) dirties where it was and where it is;
//   - items that kept their output but changed places in the draw order dirty their rectangles
//     (all but the longest run that kept its order: a pixel changes only where two items that
//     swapped overlap, and one of each such pair is in the dirty set);
//   - a camera that moved changes every item it draws, so the whole screen;
//   - an unchanged frame is empty.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/render/DrawContext.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/RenderWorld.h"

namespace engine {

class Texture;

class DisplayList : public DrawSink, public RenderWorld::Clear {
public:
    void Reset();
    void Submit(const Texture* texture, BlendMode blend, const DrawVertex* vertices, int vertexCount, const int* indices,
                int indexCount) override;
    void Fill(const Color& c) override;

    // Sends everything to `sink`/`clear` in order; with `clip`, only the batches that can touch it;
    // with `skipItem`, not the batches and clears of the items it marks (by index in the frame's items).
    void Replay(DrawSink& sink, RenderWorld::Clear& clear, const PixelRect* clip = nullptr,
                const std::vector<std::uint8_t>* skipItem = nullptr) const;
    bool empty() const { return commands_.empty(); }

    // While set, every batch and clear is noted as the output of the item `items` is about to
    // receive (its size at the time): right when the world is drawn with one batch per item.
    void TrackItems(const std::vector<DrawItem>* items) { tracked_ = items; }
    // Whether every command was noted with its item.
    bool tracked() const { return allTracked_; }

private:
    std::int64_t ItemNow();
    struct Command {
        bool clear;
        Color color;
        const Texture* texture;
        BlendMode blend;
        int vertex, vertexCount, index, indexCount;
        PixelRect bounds;
        std::int64_t item;  // index in the frame's items, or -1 when not tracked
    };
    const std::vector<DrawItem>* tracked_ = nullptr;
    bool allTracked_ = true;
    std::vector<Command> commands_;
    std::vector<DrawVertex> vertices_;
    std::vector<int> indices_;
    // The pictures the list draws stay alive until it is drawn, even if their owners go
    // at the end of the frame (a scene change).
    std::vector<std::shared_ptr<const Texture>> keep_;
};

class FrameDamage {
public:
    // This frame's items (in draw order) against the last frame's; appends the dirty rectangles
    // (clipped to the screen) to `out` and keeps `items` for the next frame.
    void Compare(std::vector<DrawItem>& items, const PixelRect& screen, std::vector<PixelRect>& out);
    // The next comparison dirties the whole screen (first frame, new size, lost picture).
    void Forget() { known_ = false; }

    // After Compare: this frame's items, and for each how many frames in a row (this one
    // included) it has drawn the same pixels in the same place and kept its place in the order.
    const std::vector<DrawItem>& items() const { return previous_; }
    const std::vector<std::uint32_t>& ages() const { return ages_; }

    // Merges overlapping and nearby rectangles; many small ones, or most of the screen, become
    // one. Rectangles that remain may still overlap a little.
    static void Simplify(std::vector<PixelRect>& rects, const PixelRect& screen);

private:
    std::vector<DrawItem> previous_;
    bool known_ = false;
    std::unordered_map<std::uint64_t, std::uint32_t> index_;
    std::vector<std::uint32_t> matched_;  // per item of this frame: index in the last frame, or ~0u
    std::vector<std::uint32_t> ages_, agesBefore_;
};

}  // namespace engine
