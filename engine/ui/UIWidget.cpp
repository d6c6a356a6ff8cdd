#include "engine/ui/UIWidget.h"

#include "engine/core/Fields.h"
#include "engine/core/Registry.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextRenderer.h"

namespace engine {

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
Renderer* ColourableRenderer(const GameObject& go) {
    std::vector<Renderer*> rs;
    go.GetComponents(rs);
    Color c;
    for (Renderer* r : rs)
        if (RendererColor(*r, c)) return r;
    return nullptr;
}

// The product of every UIRect's alpha on the object.
float OwnAlpha(const GameObject& go) {
    float a = 1;
    for (auto& c : go.components())
        if (auto* r = dynamic_cast<const UIRect*>(c.get())) a *= r->alpha();
    return a;
}
}  // namespace

// --- UIRect ---------------------------------------------------------------------------------------

float UIRect::alpha() const {
    SyncFromRenderer();
    return alpha_;
}

void UIRect::SetAlpha(float a) {
    SyncFromRenderer();
    alpha_ = a;
    RefreshBelow();
}

float UIRect::finalAlpha() const {
    float a = OwnAlpha(gameObject());
    for (const GameObject* g = gameObject().parent(); g; g = g->parent()) a *= OwnAlpha(*g);
    return a;
}

void UIRect::Read(Fields& f) {
    float a = alpha_;
    if (f.Read("alpha", a)) alpha_ = a;
}

void UIRect::OnEnable() { RefreshBelow(); }

void UIRect::RefreshBelow() {
    std::vector<Ref<GameObject>> objects;
    std::vector<GameObject*> stack{&gameObject()};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        objects.emplace_back(g);
        for (auto& c : g->children()) stack.push_back(c.get());
    }
    for (auto& ref : objects) {
        GameObject* g = ref.get();
        if (!g) continue;
        if (UIWidget* w = g->GetComponent<UIWidget>())
            w->Refresh();
        else if (ColourableRenderer(*g))
            UIWidget::For(*g);  // refreshes itself as it comes
    }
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
    if (!r) r = UIWidget::For(go);
    if (!r) r = go.AddComponent<UIRect>();
    r->SetAlpha(a);
}

// --- UIWidget -------------------------------------------------------------------------------------

Renderer* UIWidget::renderer() const { return ColourableRenderer(gameObject()); }

UIWidget* UIWidget::For(GameObject& go) {
    if (auto* w = go.GetComponent<UIWidget>()) return w;
    if (!ColourableRenderer(go)) return nullptr;
    auto* w = go.AddComponent<UIWidget>();
    w->SyncFromRenderer();
    w->Refresh();
    return w;
}

void UIWidget::SyncFromRenderer() const {
    Renderer* r = renderer();
    if (!r) return;
    Color now;
    RendererColor(*r, now);
    if (!synced_) {
        synced_ = true;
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
    if (!renderer()) explicit_ = true;
    RefreshBelow();
}

int UIWidget::depth() const {
    Renderer* r = renderer();
    return r ? r->sortingOrder() : 0;
}

void UIWidget::SetDepth(int d) {
    if (Renderer* r = renderer()) r->SetSortingOrder(d);
}

void UIWidget::Refresh() {
    Renderer* r = renderer();
    if (!r) return;
    SyncFromRenderer();
    Color out{rgb_.r, rgb_.g, rgb_.b, finalAlpha()};
    SetRendererColor(*r, out);
    pushed_ = out;
}

void UIWidget::Read(Fields& f) {
    Color c;
    if (f.Read("color", c)) {
        rgb_ = c;
        alpha_ = c.a;
        explicit_ = true;
    }
    float a;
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
