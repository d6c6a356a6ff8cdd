#pragma once
// Whether the labels shown now fit: inside the screen, inside the board each sits on, and
// neither covered nor crowded by anything else drawn (the rule every shipped scene keeps).
#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextRenderer.h"

namespace scenario {

inline bool Inside(const engine::Rect& in, const engine::Rect& out, float margin) {
    return in.xMin >= out.xMin + margin && in.xMax <= out.xMax - margin && in.yMin >= out.yMin + margin &&
           in.yMax <= out.yMax - margin;
}
inline bool Overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.xMin < b.xMax && b.xMin < a.xMax && a.yMin < b.yMax && b.yMin < a.yMax;
}
inline std::string Show(const engine::Rect& r) {
    std::ostringstream s;
    s << "[" << r.xMin << ", " << r.yMin << " .. " << r.xMax << ", " << r.yMax << "]";
    return s.str();
}

// Checks the labels shown now (only those under `within`, when given, such as an open page
// over the scene); returns one line per fault.
inline std::vector<std::string> Faults(const std::string& where, const engine::GameObject* within = nullptr) {
    std::vector<std::string> out;
    auto& scene = engine::Runtime::Get().activeScene();
    std::vector<engine::TextRenderer*> labels;
    scene.FindComponents(labels);
    if (labels.empty()) return out;
    auto* cam = engine::Camera::main();
    if (!cam) return {where + ": no camera"};
    const engine::Vec3 lo = cam->ScreenToWorldPoint({0, 0, 10}), hi = cam->ScreenToWorldPoint({float(engine::Screen::width()), float(engine::Screen::height()), 10});
    const engine::Rect screen{std::min(lo.x, hi.x), std::min(lo.y, hi.y), std::max(lo.x, hi.x), std::max(lo.y, hi.y)};
    std::vector<engine::SpriteRenderer*> sprites;
    std::vector<engine::Renderer*> drawn;
    scene.FindComponents(sprites);
    scene.FindComponents(drawn);
    for (auto* label : labels) {
        if (!label->gameObject().activeInHierarchy() || label->text().empty() || label->alpha() <= 0) continue;
        if (within && !label->gameObject().IsChildOf(within)) continue;
        engine::Rect box;
        if (!label->WorldBounds(box)) continue;
        const std::string name = where + ": " + label->gameObject().Path() + " \"" + label->text() + "\"";
        if (!Inside(box, screen, 0)) out.push_back(name + " leaves the screen " + Show(box) + " in " + Show(screen));
        // Its board: the smallest sprite drawn below it that holds the label's middle.
        const engine::Vec2 mid{(box.xMin + box.xMax) / 2, (box.yMin + box.yMax) / 2};
        engine::SpriteRenderer* board = nullptr;
        engine::Rect boardBox;
        float boardArea = 1e30f;
        for (auto* s : sprites) {
            engine::Rect r;
            if (!s->gameObject().activeInHierarchy() || !s->enabled() || s->color().a < 0.5f || !s->WorldBounds(r)) continue;
            if (within && !s->gameObject().IsChildOf(within)) continue;  // under the page, hidden by it
            const float area = (r.xMax - r.xMin) * (r.yMax - r.yMin);
            const bool below = s->sortingLayerRank() < label->sortingLayerRank() ||
                               (s->sortingLayerRank() == label->sortingLayerRank() && s->sortingOrder() < label->sortingOrder());
            if (below && mid.x > r.xMin && mid.x < r.xMax && mid.y > r.yMin && mid.y < r.yMax && area < boardArea &&
                area > (box.xMax - box.xMin) * (box.yMax - box.yMin)) {
                board = s;
                boardBox = r;
                boardArea = area;
            }
        }
        if (board && !Inside(box, boardBox, 0.05f))
            out.push_back(name + " runs past its board " + board->gameObject().Path() + ": " + Show(box) + " in " + Show(boardBox));
        // Nothing may cover it or crowd it: whatever overlaps it must be drawn below it and hold
        // it whole (its board, the sky). A tenth of a unit of touching is allowed.
        engine::Rect core{box.xMin + 0.1f, box.yMin + 0.1f, box.xMax - 0.1f, box.yMax - 0.1f};
        for (auto* s : drawn) {
            engine::Rect r;
            if (s == label || !s->gameObject().activeInHierarchy() || !s->enabled() || !s->WorldBounds(r)) continue;
            if (within && !s->gameObject().IsChildOf(within)) continue;
            if (!Overlap(core, r)) continue;
            const bool below = s->sortingLayerRank() < label->sortingLayerRank() ||
                               (s->sortingLayerRank() == label->sortingLayerRank() && s->sortingOrder() < label->sortingOrder());
            // Faint pictures (a glow, a shade) neither cover nor crowd.
            if (auto* sr = dynamic_cast<engine::SpriteRenderer*>(s); sr && sr->color().a < (below ? 0.5f : 0.3f)) continue;
            if (below && Inside(box, r, 0)) continue;
            out.push_back(name + " " + Show(box) + (below ? " is crowded by " : " is covered by ") + s->gameObject().Path() + " " + Show(r));
        }
    }
    return out;
}

}  // namespace scenario
