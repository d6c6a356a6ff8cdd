// The tweens of colour and alpha.
#include "engine/core/Fields.h"
#include "engine/core/Registry.h"
#include "engine/ui/TweenAlpha.h"
#include "engine/ui/TweenColor.h"
#include "engine/ui/UIWidget.h"

namespace engine {

// --- Colour --------------------------------------------------------------------------------------

Color TweenColor::value() const {
    // An object without a widget reads as white, so Begin still gets a defined `from` there, while
    // SetValue changes nothing.
    if (auto* w = UIWidget::For(gameObject())) return w->color();
    return Color::White();
}

void TweenColor::SetValue(const Color& c) {
    if (auto* w = UIWidget::For(gameObject())) w->SetColor(c);
}

// t is not clamped here: a value above 1 carries the colour past `to`.
void TweenColor::OnUpdate(float t, bool) {
    // from·(1−t) + to·t: exactly `to` at the end.
    SetValue({from.r * (1 - t) + to.r * t, from.g * (1 - t) + to.g * t, from.b * (1 - t) + to.b * t,
              from.a * (1 - t) + to.a * t});
}

void TweenColor::ReadValues(Fields& f) {
    f.Read("from", from);
    f.Read("to", to);
}

// The start colour is read from the widget on each call, so a tween begun halfway through another
// goes on from the colour shown at that moment.
TweenColor* TweenColor::Begin(GameObject& go, float duration, Color color) {
    auto* t = UITweener::Begin<TweenColor>(go, duration);
    t->from = t->value();
    t->to = color;
    // Comes after both ends are set, because finishing has to land on the new `to`.
    if (duration <= 0) t->FinishAtOnce();
    return t;
}

// --- Alpha ---------------------------------------------------------------------------------------

UIRect* TweenAlpha::Rect() const {
    // Looked up on first use and then kept. While the object has no UIRect the lookup is repeated
    // on each call, so one added later is picked up.
    if (!rect_) rect_ = gameObject().GetComponent<UIRect>();
    return rect_.get();
}

float TweenAlpha::value() const {
    if (UIRect* r = Rect()) return r->alpha();
    return UIRect::AlphaOf(gameObject());
}

void TweenAlpha::SetValue(float a) {
    if (UIRect* r = Rect()) return r->SetAlpha(a);
    UIRect::SetAlphaOf(gameObject(), a);
}
// From 1 to 0, t = 0.25 gives 1 · 0.75 + 0 · 0.25 = 0.75.
void TweenAlpha::OnUpdate(float t, bool) { SetValue(from * (1 - t) + to * t); }

void TweenAlpha::ReadValues(Fields& f) {
    f.Read("from", from);
    f.Read("to", to);
}

TweenAlpha* TweenAlpha::Begin(GameObject& go, float duration, float alpha) {
    auto* t = UITweener::Begin<TweenAlpha>(go, duration);
    t->from = t->value();
    t->to = alpha;
    if (duration <= 0) t->FinishAtOnce();
    return t;
}

}  // namespace engine

ENGINE_REGISTER_COMPONENT(engine::TweenColor);
ENGINE_REGISTER_COMPONENT(engine::TweenAlpha);
