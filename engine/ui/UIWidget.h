#pragma once
// Colour and alpha in the UI toolkit.
//
// UIRect holds an alpha that multiplies down the hierarchy: everything drawn below an object
// whose alpha is 0.5 is drawn at half its own alpha. A UIRect without a renderer is a plain
// group (a panel); UIWidget is the UIRect of an object that draws: it owns the colour of the
// renderer on its object (sprite, text or mesh), and writes colour × the alpha of every UIRect
// above it into that renderer.
//
// "An alpha set on an object" (SetAlpha, the alpha tweens) therefore fades all its renderers.
// Renderers under it that have no widget yet get one the first time an alpha above them
// changes, taking their current colour as their own. A colour written straight into a renderer
// by other code is noticed and kept as the widget's new colour.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class Renderer;

// Colour of the renderers that have one (sprite, text, mesh); false for the others.
bool RendererColor(const Renderer& r, Color& out);
bool SetRendererColor(Renderer& r, const Color& c);

class UIWidget;

class UIRect : public Component {
    ENGINE_COMPONENT(UIRect)
public:
    float alpha() const;
    void SetAlpha(float a);
    // This alpha times the alphas of every UIRect above.
    float finalAlpha() const;

    // The alpha of an object: its UIRect's, else its renderer's colour alpha, else 1.
    static float AlphaOf(const GameObject& go);
    // Sets it: on the object's UIRect, made if missing (a widget when it has a renderer).
    static void SetAlphaOf(GameObject& go, float a);

    void Read(Fields& f) override;
    void Awake() override { Enroll(); }
    void OnEnable() override;
    ~UIRect() override;

protected:
    // Brings the renderers at and below this object up to date with the alphas.
    void RefreshBelow();
    virtual void Refresh() {}
    // Takes over a colour that other code wrote into the renderer.
    virtual void SyncFromRenderer() const {}
    virtual UIWidget* AsWidget() { return nullptr; }
    // Lists this rect under its object, so the alphas above an object are found without
    // searching every component of every parent.
    void Enroll() const;
    mutable float alpha_ = 1;
    mutable const GameObject* enrolledOn_ = nullptr;

private:
    static void RefreshTree(GameObject& g);
    static float OwnAlpha(const GameObject& g);
};

class UIWidget : public UIRect {
    ENGINE_COMPONENT(UIWidget)
    friend class UIRect;

public:
    // The widget's own colour (its alpha is the widget's alpha).
    Color color() const;
    void SetColor(const Color& c);
    // Draw order among widgets: the renderer's sorting order.
    int depth() const;
    void SetDepth(int d);

    // The renderer it colours (the first colourable renderer on its object), or nullptr.
    Renderer* renderer() const;

    // The object's widget, made (taking its renderer's colour) if it has none; nullptr when
    // the object has no colourable renderer.
    static UIWidget* For(GameObject& go);

    void Read(Fields& f) override;
    void OnEnable() override;

protected:
    void Refresh() override;
    void SyncFromRenderer() const override;
    UIWidget* AsWidget() override { return this; }

private:
    // The renderer, found once and kept while it lives; its kind saves a cast on every access.
    enum class Kind : std::uint8_t { None, Sprite, Text, Mesh };
    bool Bind() const;
    Color ReadColor() const;
    void WriteColor(const Color& c) const;
    mutable Ref<Renderer> renderer_;
    mutable Kind kind_ = Kind::None;

    mutable Color rgb_ = Color::White();  // its alpha is unused: alpha_ is the widget's alpha
    mutable Color pushed_{-1, -1, -1, -1};  // what we last wrote into the renderer
    mutable bool synced_ = false;         // the renderer's first colour has been taken over
    bool explicit_ = false;               // a colour was given before the renderer was seen
};

}  // namespace engine
