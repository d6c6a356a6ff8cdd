// The teaching scene's finger guides: when they show, how the slide guide's hands move one
// after another and start over, and how a guide goes away.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/TweenPosition.h"
#include "game/teach/FingerGuide.h"

using namespace engine;
using game::FingerGuideClick;
using game::FingerGuideSlide;
using game::MyFinger;

namespace {

class FingerGuides : public ::testing::Test {
protected:
    void SetUp() override { Runtime::Get().Reset(); }
    void TearDown() override { Runtime::Get().Reset(); }
    void Seconds(double s) {
        const double end = Time::time() + s;
        while (!Time::TimeReached(Time::time(), end)) Runtime::Get().Frame(1.0 / 60.0);
    }
    // A hand: hand → pivot → finger (with a press-down tween) and its touch mark.
    MyFinger* Hand(GameObject* guide, const std::string& name) {
        auto* holder = GameObject::Create(name, guide);
        auto* m = holder->AddComponent<MyFinger>();
        m->hand = GameObject::Create("Hand", holder);
        auto* pivot = GameObject::Create("Pivot", m->hand.get());
        pivot->transform().SetLocalEulerAngles({0, 0, 30});
        m->finger = GameObject::Create("Finger", pivot);
        m->finger->AddComponent<SpriteRenderer>();
        auto* press = m->finger->AddComponent<TweenPosition>();
        press->SetEnabled(false);
        m->depthTween = press;
        m->fingerPoint = GameObject::Create("Point", m->hand.get());
        return m;
    }
};

TEST_F(FingerGuides, TheTapGuideGrowsInAfterItsDelay) {
    auto* go = GameObject::Create("Tap");
    auto* g = go->AddComponent<FingerGuideClick>();
    g->delay = 0.5f;
    Seconds(0.4);
    EXPECT_EQ(go->transform().localScale(), (Vec3{0, 0, 0})) << "hidden until its delay has passed";
    Seconds(0.7);
    EXPECT_EQ(go->transform().localScale(), (Vec3{1, 1, 1}));
}

TEST_F(FingerGuides, ASlideGuidesHandsMoveOneAfterAnotherAndStartOverTogether) {
    auto* go = GameObject::Create("Slide");
    auto* g = go->AddComponent<FingerGuideSlide>();
    g->toPosition = {4, 0};
    g->duration = 1;
    MyFinger* a = Hand(go, "A");
    MyFinger* b = Hand(go, "B");
    g->myFinger = {a, b};
    Runtime::Get().Frame(1.0 / 60.0);
    EXPECT_EQ(a->finger->parent()->transform().localEulerAngles(), (Vec3{0, 0, 0})) << "the finger stands upright";
    EXPECT_EQ(a->hand->transform().localScale(), (Vec3{0, 0, 0}));
    // Shown after 1 s; the slide starts 0.9 s later for A, 0.2 s after that for B.
    Seconds(1 + 0.9 + 0.1);
    const float ax = a->hand->transform().localPosition().x, bx = b->hand->transform().localPosition().x;
    EXPECT_GT(ax, 0.0f) << "A has set off";
    EXPECT_FLOAT_EQ(bx, 0.0f) << "B waits 0.2 s after A";
    EXPECT_FLOAT_EQ(a->depthTween->to.y, 3.0f) << "pressed down by `depth`";
    Seconds(1.0);
    EXPECT_NEAR(a->hand->transform().localPosition().x, 4, 1e-4) << "A has arrived";
    EXPECT_GT(b->hand->transform().localPosition().x, 3.5f) << "B is about to";
    EXPECT_LT(b->hand->transform().localPosition().x, 4.0f);
    Seconds(0.15);  // `duration` after the last hand set off: both go back at once
    EXPECT_FLOAT_EQ(a->hand->transform().localPosition().x, 0.0f);
    EXPECT_FLOAT_EQ(b->hand->transform().localPosition().x, 0.0f);
    EXPECT_EQ(a->fingerPoint->transform().localScale(), (Vec3{0, 0, 0}));
    Seconds(0.9 + 0.05);
    EXPECT_GT(a->hand->transform().localPosition().x, 0.0f) << "and the loop runs again";
}

TEST_F(FingerGuides, AGuideRemovedBeforeItShowedIsGoneAfterAThirdOfASecond) {
    auto* go = GameObject::Create("Tap");
    go->AddComponent<FingerGuideClick>();
    auto* sprite = GameObject::Create("Finger", go)->AddComponent<SpriteRenderer>();
    Ref<GameObject> ref(go);
    Seconds(0.5);
    go->GetComponent<FingerGuideClick>()->FingerGuideDestroy();
    EXPECT_EQ(go->GetComponent<FingerGuideClick>()->allSprites.size(), 1u);
    Seconds(0.2);
    EXPECT_TRUE(ref);
    EXPECT_LT(sprite->alpha(), 1.0f) << "its sprites fade";
    go->GetComponent<FingerGuideClick>()->FingerGuideDestroy();  // a second call does not start over
    Seconds(0.15);
    EXPECT_FALSE(ref) << "removed 0.3 s after the call";
    Seconds(1);  // its delayed show never runs on a dead guide
}

}  // namespace
