/*
 * Records a frame's batches and clears as offsets into shared vertex and index arrays, then plays
 * them back in order, whole, clipped or with some items left out. Next to that, it matches the
 * frame's items by key with the stored ones and turns the differences into screen rectangles.
 * Compare has to run once per frame, since it swaps the new items and ages in as the basis of the
 * next comparison; Simplify then reduces its rectangles to a few worth redrawing.
 */
#include "engine/render/FrameDamage.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Texture.h"

namespace engine {

// tracked_ is left as it is, so tracking set before a Reset goes on for the next frame.
void DisplayList::Reset() {
    commands_.clear();
    vertices_.clear();
    indices_.clear();
    keep_.clear();
    allTracked_ = true;
}

void DisplayList::Submit(const Texture* texture, BlendMode blend, const DrawVertex* v, int n, const int* idx, int ni) {
    if (n <= 0 || ni <= 0) return;
    Command c{false, Color(), texture, blend, int(vertices_.size()), n, int(indices_.size()), ni, PixelRect{}, ItemNow()};
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    bool finite = true;
    for (int i = 0; i < n; ++i) {
        if (!std::isfinite(v[i].x) || !std::isfinite(v[i].y)) {
            finite = false;
            continue;
        }
        x0 = std::min(x0, v[i].x);
        y0 = std::min(y0, v[i].y);
        x1 = std::max(x1, v[i].x);
        y1 = std::max(y1, v[i].y);
    }
    // One NaN or infinite corner makes the extent unknown, so the batch gets bounds large enough
    // that a clip on the screen does not drop it.
    if (!finite || x0 > x1) {
        c.bounds = {-(1 << 30), -(1 << 30), 1 << 30, 1 << 30};
    } else {
        // The clamp comes before the cast because converting a float outside int's range is
        // undefined. The extra pixel on each side is a margin: x from 10.2 to 19.5 gives 9 to 21.
        auto clampi = [](float f) { return int(std::clamp(f, -1e6f, 1e6f)); };
        c.bounds = {clampi(std::floor(x0)) - 1, clampi(std::floor(y0)) - 1, clampi(std::ceil(x1)) + 1, clampi(std::ceil(y1)) + 1};
    }
    // Indices stay relative to the batch's own first vertex, because Replay passes a pointer to
    // that vertex. Offsets are stored rather than pointers, as these vectors move when they grow.
    vertices_.insert(vertices_.end(), v, v + n);
    indices_.insert(indices_.end(), idx, idx + ni);
    // Comparing with the last entry alone saves a reference for runs of one texture; a texture
    // that comes back later is simply held twice. shared_from_this needs a texture already owned
    // by a shared_ptr.
    if (texture && (keep_.empty() || keep_.back().get() != texture)) keep_.push_back(texture->shared_from_this());
    commands_.push_back(c);
}

void DisplayList::Fill(const Color& color) {
    commands_.push_back(Command{true, color, nullptr, BlendMode::Alpha, 0, 0, 0, 0, PixelRect{}, ItemNow()});
}

// The item is added after its batches, so the current size is its future index: with 3 items
// present, the batch belongs to item 3. One command without tracking makes tracked() false until
// Reset.
std::int64_t DisplayList::ItemNow() {
    if (!tracked_) {
        allTracked_ = false;
        return -1;
    }
    return std::int64_t(tracked_->size());
}

void DisplayList::Replay(DrawSink& sink, RenderWorld::Clear& clear, const PixelRect* clip, const std::vector<std::uint8_t>* skipItem) const {
    for (size_t i = 0; i < commands_.size(); ++i) {
        const Command& c = commands_[i];
        // Untracked commands (-1) and items beyond the end of the marks are still played.
        if (skipItem && c.item >= 0 && size_t(c.item) < skipItem->size() && (*skipItem)[size_t(c.item)]) continue;
        if (c.clear) {
            // A clear covers the whole screen: one straight after it leaves nothing of it.
            if (i + 1 < commands_.size() && commands_[i + 1].clear) continue;
            clear.Fill(c.color);
            continue;
        }
        if (clip && !c.bounds.Overlaps(*clip)) continue;
        sink.Submit(c.texture, c.blend, vertices_.data() + c.vertex, c.vertexCount, indices_.data() + c.index, c.indexCount);
    }
}

void FrameDamage::Compare(std::vector<DrawItem>& items, const PixelRect& screen, std::vector<PixelRect>& out) {
    auto dirty = [&](const PixelRect& r) {
        PixelRect c = r.Intersect(screen);
        if (!c.empty()) out.push_back(c);
    };
    agesBefore_.assign(items.size(), 0);  // this frame's ages, filled below
    if (!known_) {
        dirty(screen);
    } else {
        index_.clear();
        index_.reserve(previous_.size());
        // emplace keeps the first of two equal keys; a later duplicate stays unseen and is dirtied
        // below as gone.
        for (std::uint32_t i = 0; i < previous_.size(); ++i) index_.emplace(previous_[i].key, i);
        std::vector<bool> seen(previous_.size(), false);
        matched_.assign(items.size(), ~0u);
        for (size_t i = 0; i < items.size(); ++i) {
            const DrawItem& it = items[i];
            auto found = index_.find(it.key);
            if (found == index_.end()) {
                dirty(it.bounds);  // new
                continue;
            }
            const DrawItem& was = previous_[found->second];
            seen[found->second] = true;
            if (was.hash != it.hash || !(was.bounds == it.bounds)) {
                dirty(was.bounds);  // changed: where it was and where it is
                dirty(it.bounds);
            } else {
                matched_[i] = found->second;
            }
        }
        for (size_t j = 0; j < previous_.size(); ++j)
            if (!seen[j]) dirty(previous_[j].bounds);  // gone

        // Unchanged items in this frame's order, by their place in the last frame: the longest
        // increasing run kept its order; every other one moved in the order.
        std::vector<std::uint32_t> seq;  // item indices of this frame that are unchanged
        for (size_t i = 0; i < items.size(); ++i)
            if (matched_[i] != ~0u) seq.push_back(std::uint32_t(i));
        // tails[p] is the smallest last place of an increasing run of p + 1 items, tailAt[p] the
        // item ending it, and parent links back through the run. Places 0, 2, 1, 3 leave tails 0,
        // 1, 3, so the item from place 2 counts as moved.
        std::vector<std::uint32_t> tails, tailAt, parent(seq.size(), ~0u);
        for (std::uint32_t k = 0; k < seq.size(); ++k) {
            std::uint32_t v = matched_[seq[k]];
            auto pos = std::lower_bound(tails.begin(), tails.end(), v);
            size_t p = size_t(pos - tails.begin());
            if (pos == tails.end()) {
                tails.push_back(v);
                tailAt.push_back(k);
            } else {
                *pos = v;
                tailAt[p] = k;
            }
            if (p > 0) parent[k] = tailAt[p - 1];
        }
        std::vector<bool> kept(seq.size(), false);
        if (!tailAt.empty())
            for (std::uint32_t k = tailAt.back(); k != ~0u; k = parent[k]) kept[k] = true;
        for (size_t k = 0; k < seq.size(); ++k) {
            if (!kept[k])
                dirty(items[seq[k]].bounds);
            else
                agesBefore_[seq[k]] = (matched_[seq[k]] < ages_.size() ? ages_[matched_[seq[k]]] : 0) + 1;
        }
    }
    ages_.swap(agesBefore_);
    // The caller's vector receives the old items and is emptied, so its storage is reused.
    previous_.swap(items);
    items.clear();
    known_ = true;
}

void FrameDamage::Simplify(std::vector<PixelRect>& rects, const PixelRect& screen) {
    std::erase_if(rects, [](const PixelRect& r) { return r.empty(); });
    if (rects.size() > 64) {
        // Too many to merge one by one: the rectangle around them.
        PixelRect all;
        for (auto& r : rects) all = all.Union(r);
        rects.assign(1, all);
    }
    // Two rectangles become one when they overlap, or when the one around both wastes little.
    bool merged = true;
    // The search restarts after a merge because the larger rectangle may now touch ones already
    // passed. A merge removes one rectangle, so the loop ends.
    while (merged && rects.size() > 1) {
        merged = false;
        for (size_t i = 0; i < rects.size() && !merged; ++i)
            for (size_t j = i + 1; j < rects.size(); ++j) {
                PixelRect u = rects[i].Union(rects[j]);
                // Two 32x32 rectangles 64 pixels apart in a row have a union of 4096 against 2048
                // + 4096, and merge; 160 apart it is 7168, and they stay separate.
                if (rects[i].Overlaps(rects[j]) || u.area() <= rects[i].area() + rects[j].area() + 4096) {
                    rects[i] = u;
                    rects.erase(rects.begin() + std::ptrdiff_t(j));
                    merged = true;
                    break;
                }
            }
    }
    long long total = 0;
    PixelRect all;
    for (auto& r : rects) {
        total += r.area();
        all = all.Union(r);
    }
    if (rects.size() > 24) rects.assign(1, all);
    // total is the sum of the separate rectangles, taken before they may have been replaced by the
    // one around them.
    if (total * 2 > screen.area()) rects.assign(1, screen);
}

}  // namespace engine
