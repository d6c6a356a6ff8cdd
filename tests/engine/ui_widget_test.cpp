// UI widgets: colour and alpha over the renderers, alpha that fades everything below an
// object, the colour and alpha tweens, the sprite/texture/label widgets and the UI root.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextRenderer.h"
#include "engine/ui/TweenAlpha.h"
#include "engine/ui/TweenColor.h"
#include "engine/ui/UIAnchor.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UISprite.h"
#include "engine/ui/UIWidget.h"
#include "support/TempAssets.h"

using namespace engine;

namespace {

// Builds small object trees in the shared Runtime, steps time by hand and reads back what the
// renderers, transforms and widgets hold. SetUp and TearDown both reset that Runtime, so no object
// or tween carries over from one test to the next. SetUp also puts the screen back to 1024×768,
// because two tests resize it and their expected scales and positions are worked out from that
// size. Each step of Frames is a sixtieth of a second, so tween progress can be counted in frames:
// 30 steps are half a second.
class UIWidgets : public ::testing::Test {
protected:
    void SetUp() override {
        Runtime::Get().Reset();
        Screen::SetSize(1024, 768);
    }
    void TearDown() override { Runtime::Get().Reset(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Runtime::Get().Frame(1.0 / 60.0);
    }
    // The colour is set before any fade, so it counts as the renderer's own colour, which an alpha
    // set further up then multiplies.
    static SpriteRenderer* Sprite(const char* name, GameObject* parent, Color c = Color::White()) {
        GameObject* g = GameObject::Create(name, parent);
        auto* r = g->AddComponent<SpriteRenderer>();
        r->SetColor(c);
        return r;
    }
};

TEST_F(UIWidgets, AnAlphaSetOnAnObjectFadesItsRenderers) {
    GameObject* button = GameObject::Create("Button");
    SpriteRenderer* face = Sprite("Face", button);
    SpriteRenderer* shadow = Sprite("Shadow", button, {0, 0, 0, 0.5f});
    // The face's parent is the button, so the label becomes a sibling of the face and lies under
    // the same alpha.
    GameObject* label = GameObject::Create("Label", face->gameObject().parent());
    auto* text = label->AddComponent<TextRenderer>();

    // The button has no renderer itself; the value has to reach its children: 1 × 0.5 for the
    // face, 0.5 × 0.5 for the shadow.
    UIRect::SetAlphaOf(*button, 0.5f);
    EXPECT_FLOAT_EQ(face->color().a, 0.5f);
    EXPECT_FLOAT_EQ(shadow->color().a, 0.25f) << "its own alpha times the alpha above";
    EXPECT_FLOAT_EQ(text->color().a, 0.5f);
    EXPECT_FLOAT_EQ(UIRect::AlphaOf(*button), 0.5f);

    // Getting 0.5 back for the shadow needs its own alpha kept apart from the faded 0.25.
    UIRect::SetAlphaOf(*button, 1);
    EXPECT_FLOAT_EQ(shadow->color().a, 0.5f) << "and back";
    EXPECT_EQ(shadow->color().r, 0);
}

TEST_F(UIWidgets, AColourWrittenIntoTheRendererIsKept) {
    GameObject* hint = GameObject::Create("Hint");
    auto* r = hint->AddComponent<SpriteRenderer>();
    // Starting from 0 shows that the later direct write replaces the faded value instead of being
    // multiplied by it, which would leave the sprite invisible.
    UIRect::SetAlphaOf(*hint, 0);
    r->SetColor({1, 0, 0, 1});  // other code makes it opaque red
    EXPECT_FLOAT_EQ(UIRect::AlphaOf(*hint), 1);
    // Half a second from 1 to 0 takes 30 frames, so after 15 the alpha is 0.5; the 20 after that
    // run past the end, where it must stay at 0.
    TweenAlpha::Begin(*hint, 0.5f, 0);
    Frames(15);
    EXPECT_NEAR(r->color().a, 0.5f, 1e-3f);
    EXPECT_EQ(r->color().r, 1);
    EXPECT_EQ(r->color().g, 0) << "still red while it fades";
    Frames(20);
    EXPECT_FLOAT_EQ(r->color().a, 0);
}

TEST_F(UIWidgets, ColourAndAlphaTweens) {
    GameObject* base = GameObject::Create("Base");
    auto* r = base->AddComponent<SpriteRenderer>();
    // Halfway through the second, green has gone from 1 to 0.5, while red is 1 at both ends and
    // must not move.
    TweenColor* t = TweenColor::Begin(*base, 1, {1, 0, 0, 1});
    Frames(30);
    EXPECT_NEAR(r->color().g, 0.5f, 1e-3f);
    EXPECT_NEAR(r->color().r, 1, 1e-6f);
    Frames(30);
    EXPECT_EQ(r->color(), (Color{1, 0, 0, 1}));
    EXPECT_FALSE(t->enabled());

    // An alpha tween on a parent without a renderer of its own fades the children.
    GameObject* group = GameObject::Create("LifeGrid");
    SpriteRenderer* a = Sprite("Cell1", group);
    SpriteRenderer* b = Sprite("Cell2", group);
    // Added as a plain component, with its fields filled in before the first frame, rather than
    // through Begin.
    TweenAlpha* fade = group->AddComponent<TweenAlpha>();
    fade->from = 1;
    fade->to = 0;
    fade->duration = 0.5f;
    Frames(15);
    EXPECT_NEAR(a->color().a, 0.5f, 1e-3f);
    EXPECT_NEAR(b->color().a, 0.5f, 1e-3f);
    Frames(20);
    EXPECT_EQ(a->color().a, 0);

    // No frame runs before the check, so Begin itself must apply the final alpha over the 0 left
    // by the finished fade.
    TweenAlpha::Begin(*group, 0, 1);  // duration 0: at once
    EXPECT_EQ(a->color().a, 1);
}

TEST_F(UIWidgets, WidgetsFromContent) {
    static const unsigned char kPng[] = {
        0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
        0x00, 0x04, 0x00, 0x00, 0x00, 0x04, 0x08, 0x06, 0x00, 0x00, 0x00, 0xa9, 0xf1, 0x9e, 0x7e, 0x00, 0x00, 0x00,
        0x0f, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0x8f, 0x06, 0x18, 0x48, 0x17, 0x00, 0x00, 0x78, 0x3c,
        0x3f, 0xc1, 0x58, 0xee, 0x29, 0xa8, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
    testing_support::TempAssets assets;
    // The length is passed explicitly because the data contains zero bytes, where a string built
    // from the pointer alone would end.
    assets.Write("resources/Textures/ui/dot.png", std::string(reinterpret_cast<const char*>(kPng), sizeof kPng));
    assets.Scene("menu", R"({"objects": [
        {"name": "Panel", "components": [{"type": "UIRect", "alpha": 0.5}], "children": [
            {"name": "Dot", "components": [{"type": "UISprite", "sprite": "ui/dot", "color": [0, 1, 0, 0.8], "depth": 4}]},
            {"name": "Count", "components": [{"type": "UILabel", "text": "12", "size": 0.6}]},
            {"name": "Picture", "components": [{"type": "UITexture", "texture": "ui/dot"}]}]}]})");
    // Both steps are ASSERTs because the lookups below dereference what Find returns without
    // checking it.
    ASSERT_TRUE(assets.Mount());
    ASSERT_TRUE(Runtime::Get().LoadScene("menu"));
    Frames(1);
    Scene& s = Runtime::Get().activeScene();
    auto* dot = s.Find("Panel/Dot")->GetComponent<UISprite>();
    ASSERT_NE(dot, nullptr);
    EXPECT_EQ(dot->spriteName(), "ui/dot");
    EXPECT_EQ(dot->depth(), 4);
    EXPECT_NEAR(dot->spriteRenderer().color().a, 0.4f, 1e-6f) << "0.8 under a panel at 0.5";
    EXPECT_EQ(dot->spriteRenderer().color().g, 1);

    auto* count = s.Find("Panel/Count")->GetComponent<UILabel>();
    EXPECT_EQ(count->text(), "12");
    // The new text must reach the renderer, which also takes the panel's 0.5.
    count->SetText("13");
    EXPECT_EQ(count->textRenderer().text(), "13");
    EXPECT_FLOAT_EQ(count->textRenderer().color().a, 0.5f);

    auto* picture = s.Find("Panel/Picture")->GetComponent<UITexture>();
    ASSERT_TRUE(picture->mainTexture());
    EXPECT_NEAR(picture->size().x, 0.04f, 1e-6f) << "4 pixels at 100 per unit";
    // An explicit size replaces the one derived from the texture's pixels.
    picture->SetSize({2, 1});
    EXPECT_EQ(picture->size(), (Vec2{2, 1}));
}

TEST_F(UIWidgets, TheRootScalesWithTheScreenHeight) {
    GameObject* root = GameObject::Create("UI Root");
    auto* ui = root->AddComponent<UIRoot>();
    GameObject* camObj = GameObject::Create("Camera", root);
    auto* cam = camObj->AddComponent<Camera>();
    // A camera's size is half the height it shows, so 1 gives a view 2 units tall, the 2 in the
    // scales expected below.
    cam->SetSize(1);
    ui->manualHeight = 640;
    ui->UpdateScale();
    EXPECT_FLOAT_EQ(root->transform().localScale().x, 2.0f / 640) << "640 units fill the height";
    EXPECT_EQ(UIRoot::first(), ui);

    // The height now comes from the screen, so the manualHeight of 640 no longer counts.
    ui->scalingStyle = UIRoot::Scaling::PixelPerfect;
    Frames(1);
    EXPECT_FLOAT_EQ(root->transform().localScale().y, 2.0f / 768) << "one unit per pixel";
    Screen::SetSize(2048, 1536);
    Frames(1);
    EXPECT_EQ(ui->activeHeight(), 1536);
    Screen::SetSize(640, 200);
    Frames(1);
    EXPECT_EQ(ui->activeHeight(), 320) << "held at the minimum height";
}

TEST_F(UIWidgets, AnchorsFollowTheScreensSides) {
    GameObject* camObj = GameObject::Create("Camera");
    camObj->SetTag("MainCamera");
    // Off the origin in x, so the anchor's result must follow the camera's position.
    camObj->transform().SetLocalPosition({10, 0, -10});
    auto* cam = camObj->AddComponent<Camera>();
    cam->SetSize(5);  // 1024×768: 76.8 pixels per unit, the view 13.33 wide
    GameObject* back = GameObject::Create("Back");
    back->transform().SetLocalPosition({0, 0, 2});
    auto* a = back->AddComponent<UIAnchor>();
    a->side = UIAnchor::Side::TopLeft;
    a->pixelOffset = {76.8f, -76.8f};  // one unit in from the corner
    Frames(1);
    const float halfW = 5.0f * 1024 / 768;
    // 10 − 6.667 + 1 = 4.333 across; in height, 5 above the centre less 1 gives 4. The object's
    // own z of 2 is kept.
    EXPECT_NEAR(back->transform().position().x, 10 - halfW + 1, 1e-4f);
    EXPECT_NEAR(back->transform().position().y, 4, 1e-4f);
    EXPECT_FLOAT_EQ(back->transform().position().z, 2);
    Screen::SetSize(768, 768);  // a squarer screen: the corner comes in
    Frames(1);
    // The height is unchanged, so 76.8 pixels are still one unit, but half the width is now 5,
    // which puts x at 6.
    EXPECT_NEAR(back->transform().position().x, 10 - 5 + 1, 1e-3f);
}

}  // namespace
