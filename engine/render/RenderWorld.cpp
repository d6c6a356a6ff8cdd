/*
 * Keeps the list of live renderers and cameras and drives culling and drawing from it.
 * UpdateVisibility tests world bounds against camera views and leaves a camera bit mask on each
 * renderer; Draw, through DrawOrder, then reads those masks, so it shows nothing that the last
 * pass did not mark. DrawView stands apart: it culls afresh for one camera and ignores the masks.
 * Both paths sort with the same comparison.
 */
#include "engine/render/RenderWorld.h"

#include <algorithm>
#include <cstring>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {
struct World {
    // Unordered: Remove moves the last entry into the gap, so drawing sorts by serial and never
    // relies on position here.
    std::vector<Renderer*> renderers;
    std::vector<Camera*> cameras;
    std::vector<Ref<Camera>> passCameras;  // the cameras of the last visibility pass, by bit
    std::vector<Rect> passViews;
    std::uint64_t serial = 0;
    size_t visible = 0;
};
World& W() {
    static World w;
    return w;
}

struct Item {
    int layer, order;
    float z;
    std::uint64_t serial;
    Renderer* r;
};
// Serials are unique, so no two renderers tie and the unstable std::sort still gives one fixed
// order. Layer 1, order 9 goes before layer 2, order 0.
bool Before(const Item& a, const Item& b) {
    if (a.layer != b.layer) return a.layer < b.layer;
    if (a.order != b.order) return a.order < b.order;
    if (a.z != b.z) return a.z > b.z;  // farther from the camera (which looks along +z) first
    return a.serial < b.serial;
}
}  // namespace

// Starts at 1, so a renderer's item key in Draw can't equal the bare camera key, whose serial bits
// are 0.
std::uint64_t RenderWorld::NextSerial() { return ++W().serial; }

void RenderWorld::Add(Renderer* r) {
    auto& w = W();
    r->worldIndex_ = std::uint32_t(w.renderers.size());
    w.renderers.push_back(r);
}

void RenderWorld::Remove(Renderer* r) {
    auto& list = W().renderers;
    size_t i = r->worldIndex_;
    if (i >= list.size() || list[i] != r) return;
    // Constant-time removal: the last renderer fills the gap and must learn its new index, or its
    // own Remove would later find another pointer there and leave it listed.
    list[i] = list.back();
    list[i]->worldIndex_ = std::uint32_t(i);
    list.pop_back();
}

void RenderWorld::Add(Camera* c) { W().cameras.push_back(c); }
void RenderWorld::Remove(Camera* c) { std::erase(W().cameras, c); }
const std::vector<Camera*>& RenderWorld::cameras() { return W().cameras; }
size_t RenderWorld::rendererCount() { return W().renderers.size(); }
size_t RenderWorld::visibleCount() { return W().visible; }

void RenderWorld::UpdateVisibility() {
    auto& w = W();
    std::vector<Camera*> cams = Camera::allCameras();
    if (cams.size() > 32) cams.resize(32);  // one bit per camera
    w.passCameras.assign(cams.begin(), cams.end());
    w.passViews.resize(cams.size());
    for (size_t i = 0; i < cams.size(); ++i) w.passViews[i] = cams[i]->ViewRect();

    // Work out every change first and raise the events after: a handler may create or
    // destroy renderers and cameras.
    std::vector<Ref<Renderer>> changed;
    size_t visible = 0;
    const size_t nc = cams.size();
    for (Renderer* r : w.renderers) {
        std::uint32_t mask = 0;
        Rect b;
        if (r->isActiveAndEnabled() && r->WorldBounds(b)) {
            for (size_t i = 0; i < nc; ++i)
                if (cams[i]->Draws(r->layer_) && b.Overlaps(w.passViews[i])) mask |= 1u << i;
        }
        r->cameraMask_ = mask;
        visible += mask != 0;
        // Only a switch between seen by none and seen by some counts; passing from one camera's
        // view to another's changes the mask but raises nothing.
        if ((mask != 0) != r->visible_) changed.emplace_back(r);
    }
    w.visible = visible;
    // The Ref gives null for a renderer that an earlier handler destroyed, so it is skipped.
    for (auto& ref : changed)
        if (Renderer* r = ref.get()) r->SetVisible(r->cameraMask_ != 0);
}

void RenderWorld::DrawOrder(const Camera& camera, std::vector<Renderer*>& out) {
    auto& w = W();
    out.clear();
    std::uint32_t bit = 0;
    for (size_t i = 0; i < w.passCameras.size(); ++i)
        if (w.passCameras[i].get() == &camera) bit = 1u << i;
    // A camera that was not in the last pass has no bit and gets an empty list.
    if (!bit) return;
    std::vector<Item> items;
    items.reserve(w.visible);
    // The mask dates from the last pass, so a renderer disabled since then still carries its bit
    // and has to be checked again.
    for (Renderer* r : w.renderers)
        if ((r->cameraMask_ & bit) && r->isActiveAndEnabled())
            items.push_back({r->sortingLayer_, r->sortingOrder_, r->transform().position().z, r->serial_, r});
    std::sort(items.begin(), items.end(), Before);
    out.reserve(items.size());
    for (auto& it : items) out.push_back(it.r);
}

void RenderWorld::DrawView(DrawSink& sink, const Camera& camera, int width, int height) {
    if (width <= 0 || height <= 0) return;
    const Vec3 p = camera.transform().position();
    // The camera's size is half the view's height; the width follows the picture's shape, so size
    // 5 at 1920 x 1080 gives a halfW of about 8.89.
    const float halfH = camera.size(), halfW = camera.size() * float(width) / float(height);
    const Rect view{p.x - halfW, p.y - halfH, p.x + halfW, p.y + halfH};
    std::vector<Item> items;
    for (Renderer* r : W().renderers) {
        Rect b;
        if (r->isActiveAndEnabled() && camera.Draws(r->layer_) && r->WorldBounds(b) && b.Overlaps(view))
            items.push_back({r->sortingLayer_, r->sortingOrder_, r->transform().position().z, r->serial_, r});
    }
    std::sort(items.begin(), items.end(), Before);
    DrawContext ctx(sink, camera, width, height);
    for (auto& it : items) it.r->Draw(ctx);
}

void RenderWorld::Draw(DrawSink& sink, Clear& clear, int screenWidth, int screenHeight, std::vector<DrawItem>* items,
                       bool batchPerItem) {
    const PixelRect screen{0, 0, screenWidth, screenHeight};
    // A clear is an item too: its colour is its fingerprint and it covers the screen.
    auto clearItem = [&](std::uint64_t key, const Color& c) {
        clear.Fill(c);
        if (items) items->push_back({key, 0x9e3779b97f4a7c15ull ^ PackColor(c), screen});
    };
    clearItem(0, Color::Black());
    std::vector<Ref<Camera>> cams = W().passCameras;
    std::vector<Renderer*> order;
    std::uint64_t camNo = 0;
    for (auto& ref : cams) {
        // Counted before the skip, so a camera's key depends on its place in the pass and not on
        // whether earlier ones are drawn. The number fills the top byte and leaves 56 bits for the
        // serial: the second camera with serial 5 gives 0x0200000000000005.
        ++camNo;
        Camera* cam = ref.get();
        if (!cam || !cam->isActiveAndEnabled()) continue;
        const std::uint64_t camKey = camNo << 56;
        if (cam->clears()) clear.Fill(cam->backgroundColor());
        if (items) {
            // The camera's view and background: when it moves, the whole screen is new.
            Vec3 p = cam->transform().position();
            const float state[5] = {p.x, p.y, cam->size(), cam->clears() ? 1.0f : 0.0f, 0};
            std::uint64_t h = 0x9e3779b97f4a7c15ull ^ (std::uint64_t(PackColor(cam->backgroundColor())) << 8);
            for (float f : state) {
                std::uint32_t w;
                std::memcpy(&w, &f, sizeof w);
                h = (h ^ w) * 0x100000001b3ull;
            }
            items->push_back({camKey, h, screen});
        }
        DrawOrder(*cam, order);
        // Draw only emits triangles: it never creates or destroys objects, so the list holds.
        DrawContext ctx(sink, *cam, screenWidth, screenHeight);
        ctx.SetItemList(items, batchPerItem);
        for (Renderer* r : order) {
            ctx.BeginItem(camKey | r->serial_);
            r->Draw(ctx);
            ctx.EndItem();
        }
    }
}

}  // namespace engine
