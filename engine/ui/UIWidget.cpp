/*
 * Gives objects an alpha that multiplies down the hierarchy, and widgets a colour that is pushed
 * into their renderer. A rect keeps its own alpha; the product with its ancestors' is worked out
 * by finalAlpha and goes to the renderer alone. Setting an alpha or colour, or enabling a rect,
 * refreshes the whole subtree. The table of enrolled rects, shared by all of them, is how these
 * walks find the rects of an object, so a rect must enroll before it counts.
 */
#include "engine/ui/UIWidget.h"

#include <unordered_map>

#include "engine/core/Fields.h"
#include "engine/core/Registry.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextRenderer.h"

namespace engine {

// False means a kind of renderer without a colour known here; out is then left untouched.
bool RendererColor(const Renderer& r, Color& out) {
    if (auto* s = dynamic_cast<const SpriteRenderer*>(&r)) {
        out = s->color();
        return true;
    }
    if (auto* t = dynamic_cast<const TextRenderer*>(&r)) {
        out = t->color();
        return true;
    }
    if (auto* m = dynamic_cast<const MeshRenderer*>(&r)) {
        out = m->color();
        return true;
    }
    return false;
}

bool SetRendererColor(Renderer& r, const Color& c) {
    if (auto* s = dynamic_cast<SpriteRenderer*>(&r)) {
        s->SetColor(c);
        return true;
    }
    if (auto* t = dynamic_cast<TextRenderer*>(&r)) {
        t->SetColor(c);
        return true;
    }
    if (auto* m = dynamic_cast<MeshRenderer*>(&r)) {
        m->SetColor(c);
        return true;
    }
    return false;
}

namespace {
// With several such renderers on one object, the first in GetComponents order is the one a widget
// colours.
Renderer* ColourableRenderer(const GameObject& go) {
    std::vector<Renderer*> rs;
    go.GetComponents(rs);
    Color c;
    for (Renderer* r : rs)
        if (RendererColor(*r, c)) return r;
    return nullptr;
}

// The UIRects of each object that has any, in the order they were enrolled.
std::unordered_map<const GameObject*, std::vector<UIRect*>>& Enrolled() {
    static std::unordered_map<const GameObject*, std::vector<UIRect*>> m;
    return m;
}
}  // namespace

// --- UIRect ---------------------------------------------------------------------------------------

float UIRect::alpha() const {
    SyncFromRenderer();
    return alpha_;
}

void UIRect::SetAlpha(float a) {
    Enroll();
    // An outside colour change has to be taken in before alpha_ is set; otherwise the refresh
    // below would find it and overwrite the new alpha.
    SyncFromRenderer();
    alpha_ = a;
    RefreshBelow();
}

void UIRect::Enroll() const {
    const GameObject* g = &gameObject();
    // Cheap to repeat, so the entry points call it freely. A rect is listed under one object at a
    // time.
    if (enrolledOn_ == g) return;
    auto& m = Enrolled();
    if (enrolledOn_) std::erase(m[enrolledOn_], this);
    m[g].push_back(const_cast<UIRect*>(this));
    enrolledOn_ = g;
}

UIRect::~UIRect() {
    if (!enrolledOn_) return;
    auto& m = Enrolled();
    // enrolledOn_ serves purely as a key here and is not followed. A rect left in the table would
    // be a dangling pointer for the next walk.
    auto it = m.find(enrolledOn_);
    if (it == m.end()) return;
    std::erase(it->second, this);
    if (it->second.empty()) m.erase(it);
}

// Several rects on one object multiply, and an object without any counts as 1.
float UIRect::OwnAlpha(const GameObject& g) {
    auto& m = Enrolled();
    auto it = m.find(&g);
    if (it == m.end()) return 1;
    float a = 1;
    for (UIRect* r : it->second) a *= r->alpha();
    return a;
}

float UIRect::finalAlpha() const {
    Enroll();
    float a = 1;
    // A widget at 0.5 under a panel at 0.5 gets 0.25. The walk does not ask whether a rect is
    // enabled, so a disabled panel still dims what is below it.
    for (const GameObject* g = &gameObject(); g; g = g->parent()) a *= OwnAlpha(*g);
    return a;
}

void UIRect::Read(Fields& f) {
    Enroll();
    float a = alpha_;
    // Just stored: the renderers below get it at the next refresh, such as the one in OnEnable.
    if (f.Read("alpha", a)) alpha_ = a;
}

void UIRect::OnEnable() { RefreshBelow(); }

// Refreshing only writes colours and adds widgets: it never changes the hierarchy, so a plain
// walk over the children is safe.
void UIRect::RefreshTree(GameObject& g) {
    // Plain renderers under a rect get a widget of their own on the way, because the widget is
    // what remembers their undimmed colour.
    UIWidget* widget = nullptr;
    auto& m = Enrolled();
    if (auto it = m.find(&g); it != m.end())
        for (UIRect* r : it->second)
            if ((widget = r->AsWidget())) break;
    if (widget)
        widget->Refresh();
    else if (ColourableRenderer(g))
        UIWidget::For(g);  // refreshes itself as it comes
    for (auto& c : g.children()) RefreshTree(*c);
}

void UIRect::RefreshBelow() {
    Enroll();
    RefreshTree(gameObject());
}

float UIRect::AlphaOf(const GameObject& go) {
    if (auto* r = go.GetComponent<UIRect>()) return r->alpha();
    if (Renderer* r = ColourableRenderer(go)) {
        Color c;
        RendererColor(*r, c);
        return c.a;
    }
    return 1;
}

void UIRect::SetAlphaOf(GameObject& go, float a) {
    UIRect* r = go.GetComponent<UIRect>();
    // An object with a colourable renderer gets a widget, so its own colour fades; one without
    // gets a plain rect, which affects its descendants.
    if (!r) r = UIWidget::For(go);
    if (!r) r = go.AddComponent<UIRect>();
    r->SetAlpha(a);
}

// --- UIWidget -------------------------------------------------------------------------------------

bool UIWidget::Bind() const {
    // Looks for a renderer again as long as none is held, so one added later is still found. kind_
    // is set together with renderer_, which is what makes the static casts in ReadColor and
    // WriteColor valid.
    if (renderer_) return true;
    kind_ = Kind::None;
    Renderer* r = ColourableRenderer(gameObject());
    if (!r) return false;
    renderer_ = r;
    if (dynamic_cast<SpriteRenderer*>(r))
        kind_ = Kind::Sprite;
    else if (dynamic_cast<TextRenderer*>(r))
        kind_ = Kind::Text;
    else
        kind_ = Kind::Mesh;
    return true;
}

Color UIWidget::ReadColor() const {
    Renderer* r = renderer_.get();
    switch (kind_) {
        case Kind::Sprite: return static_cast<SpriteRenderer*>(r)->color();
        case Kind::Text: return static_cast<TextRenderer*>(r)->color();
        case Kind::Mesh: return static_cast<MeshRenderer*>(r)->color();
        case Kind::None: break;
    }
    return Color::White();
}

void UIWidget::WriteColor(const Color& c) const {
    Renderer* r = renderer_.get();
    switch (kind_) {
        case Kind::Sprite: static_cast<SpriteRenderer*>(r)->SetColor(c); break;
        case Kind::Text: static_cast<TextRenderer*>(r)->SetColor(c); break;
        case Kind::Mesh: static_cast<MeshRenderer*>(r)->SetColor(c); break;
        case Kind::None: break;
    }
}

Renderer* UIWidget::renderer() const { return Bind() ? renderer_.get() : nullptr; }

UIWidget* UIWidget::For(GameObject& go) {
    if (auto* w = go.GetComponent<UIWidget>()) {
        if (!w->enrolledOn_) {  // made by code on an object that has not woken yet
            w->Enroll();
            w->Refresh();
        }
        return w;
    }
    if (!ColourableRenderer(go)) return nullptr;
    auto* w = go.AddComponent<UIWidget>();
    w->Enroll();
    // Takes over the colour the renderer already has, so that gaining a widget does not change an
    // object's look beyond its ancestors' alpha.
    w->SyncFromRenderer();
    w->Refresh();
    return w;
}

void UIWidget::SyncFromRenderer() const {
    if (!Bind()) return;
    // The renderer holds the dimmed colour, not the widget's own. An alpha of 0.8 under a 0.5
    // parent is pushed as 0.4; reading 0.4 back matches pushed_, so alpha_ stays 0.8. Any other
    // colour was set by someone else and becomes the widget's own, to be dimmed in its turn.
    const Color now = ReadColor();
    if (!synced_) {
        synced_ = true;
        // Values from content or code win over the colour the renderer starts with.
        if (explicit_) return;
    } else if (now == pushed_) {
        return;
    }
    // Written from outside (or seen for the first time): that is the colour now.
    rgb_ = now;
    alpha_ = now.a;
    pushed_ = now;
}

Color UIWidget::color() const {
    SyncFromRenderer();
    return {rgb_.r, rgb_.g, rgb_.b, alpha_};
}

void UIWidget::SetColor(const Color& c) {
    SyncFromRenderer();
    rgb_ = c;
    alpha_ = c.a;
    // With no renderer to write to yet, this keeps the first sync with a later one from replacing
    // the colour.
    if (!renderer()) explicit_ = true;
    RefreshBelow();
}

int UIWidget::depth() const {
    Renderer* r = renderer();
    return r ? r->sortingOrder() : 0;
}

void UIWidget::SetDepth(int d) {
    // Without a renderer the depth is dropped, not kept for later.
    if (Renderer* r = renderer()) r->SetSortingOrder(d);
}

void UIWidget::Refresh() {
    if (!Bind()) return;
    SyncFromRenderer();
    const Color out{rgb_.r, rgb_.g, rgb_.b, finalAlpha()};
    WriteColor(out);
    // Must match what was written, or the next sync would take the dimmed colour for an outside
    // change and dim it again.
    pushed_ = out;
}

void UIWidget::Read(Fields& f) {
    Enroll();
    Color c;
    if (f.Read("color", c)) {
        rgb_ = c;
        alpha_ = c.a;
        explicit_ = true;
    }
    float a;
    // Read after "color", so it wins over that colour's alpha: a colour with alpha 1 and an
    // "alpha" of 0.5 gives 0.5.
    if (f.Read("alpha", a)) {
        alpha_ = a;
        explicit_ = true;
    }
    int d;
    if (f.Read("depth", d)) SetDepth(d);
}

void UIWidget::OnEnable() { RefreshBelow(); }

}  // namespace engine

ENGINE_REGISTER_COMPONENT(engine::UIRect);
ENGINE_REGISTER_COMPONENT(engine::UIWidget);
