// The small decorative animations and the locked-machine bubble, on objects made in a running
// game with the real content: frame animations over an atlas folder, the skeleton that only
// animates in view, the shader re-binding, the path mover of the menu's airship, the bubble.
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/render/Material.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextRenderer.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/ui/UICamera.h"
#include "engine/ui/UISprite.h"
#include "game/app/App.h"
#include "game/app/GameData.h"
#include "game/effects/ApplyCustomShader.h"
#include "game/effects/AutoAnimatorEnable.h"
#include "game/effects/MyPathMove.h"
#include "game/effects/SpriteAnimation.h"
#include "game/machines/DialogBox.h"
#include "game/flow/MgrLevel.h"
#include "game/flow/SelectGameManage.h"
#include "game/services/AE_Audio.h"
#include "scenario/ScenarioFixture.h"

using namespace scenario;
using game::SpriteAnimation;
using LastFrame = game::SpriteAnimation::LastFrameType;

namespace {

class SmallAnimations : public Scenario {
protected:
    void SetUp() override {
        Open("selectgame");
        Run(0.5);
    }
    // The loading runner's three frames. Each lasts 0.105 s: seven frames of the game at 60
    // per second, never on the edge of a frame.
    SpriteAnimation* Runner(LastFrame last, bool autoPlay = true) {
        auto* go = engine::GameObject::Create("Runner", engine::Runtime::Get().activeScene());
        go->AddComponent<engine::UISprite>()->SetSprite("loading/dino_run_1");
        auto* a = go->AddComponent<SpriteAnimation>();
        a->m_Prefix = "dino_run_";
        a->m_LastFrameType = last;
        a->m_AutoPlay = autoPlay;
        a->m_DefaultDelta = 0.105f;
        runner->Step();  // it starts
        return a;
    }
    static std::string Frame(SpriteAnimation* a) { return a->_Sprite->spriteName(); }
    // A runner that plays `clip` on reaching its second frame, through its own AE_Audio.
    SpriteAnimation* ClickingRunner(const std::string& clip, const std::string& frame = "dino_run_2") {
        auto* a = Runner(LastFrame::Null, false);
        a->gameObject().AddComponent<game::AE_Audio>();
        a->m_FrameEvents = {{frame, "AE_DefaultMultPlayAudio", clip}};
        return a;
    }
    // When each sound whose clip starts with `prefix` began, from `since` on, in seconds after it.
    std::vector<double> Heard(const std::string& prefix, double since) const {
        std::vector<double> out;
        const auto report = runner->Report();
        for (auto& s : report["sounds"])
            if (s["clip"].get<std::string>().rfind(prefix, 0) == 0 && s["t"].get<double>() >= since - 1e-9)
                out.push_back(s["t"].get<double>() - since);
        return out;
    }
    // Times within half a game frame of the expected number of game frames.
    static void ExpectFrames(const std::vector<double>& times, const std::vector<int>& frames) {
        ASSERT_EQ(times.size(), frames.size());
        for (size_t i = 0; i < times.size(); ++i) EXPECT_NEAR(times[i] * 60, frames[i], 0.5) << "sound " << i;
    }
    // The frame shown after each of `n` further frame durations.
    std::vector<std::string> Frames(SpriteAnimation* a, int n) {
        std::vector<std::string> out;
        for (int i = 0; i < n; ++i) {
            runner->Step(7);
            out.push_back(Frame(a));
        }
        return out;
    }
};

TEST_F(SmallAnimations, FramesComeFromTheAtlasInNameOrder) {
    auto* a = Runner(LastFrame::Null);
    EXPECT_EQ(a->_SpriteNames, (std::vector<std::string>{"dino_run_1", "dino_run_2", "dino_run_3"}));
    EXPECT_EQ(a->m_FixedDeltas, (std::vector<float>{0.105f, 0.105f, 0.105f})) << "one default duration per frame";
    a->SetNamePrefix("box_");
    EXPECT_EQ(a->_SpriteNames, (std::vector<std::string>{"box_1", "box_2", "box_3"}));
}

TEST_F(SmallAnimations, TheLastFrameTypeDecidesWhatFollowsTheLastFrame) {
    {
        SCOPED_TRACE("FirstFrame: once, then the first frame");
        auto* a = Runner(LastFrame::FirstFrame);
        EXPECT_EQ(Frame(a), "loading/dino_run_1");
        EXPECT_FALSE(a->m_Loop);
        EXPECT_EQ(Frames(a, 4), (std::vector<std::string>{"loading/dino_run_2", "loading/dino_run_3", "loading/dino_run_1",
                                                         "loading/dino_run_1"}));
        EXPECT_FALSE(a->m_IsPlaying());
        EXPECT_FALSE(a->m_IsHide());
    }
    {
        SCOPED_TRACE("Null with loop: round and round");
        auto* a = Runner(LastFrame::Null);
        EXPECT_EQ(Frames(a, 4), (std::vector<std::string>{"loading/dino_run_2", "loading/dino_run_3", "loading/dino_run_1",
                                                         "loading/dino_run_2"}));
        EXPECT_TRUE(a->m_IsPlaying());
    }
    {
        SCOPED_TRACE("Empty: once, then hidden");
        auto* a = Runner(LastFrame::Empty);
        Frames(a, 3);
        EXPECT_TRUE(a->m_IsHide());
        EXPECT_FALSE(a->m_IsPlaying());
    }
}

TEST_F(SmallAnimations, PlayingBackwardsFromTheFirstFrameStartsOnTheLast) {
    auto* a = Runner(LastFrame::Null, false);
    EXPECT_FALSE(a->m_IsPlaying());
    a->Play(false);
    EXPECT_EQ(a->_Index, 2);
    EXPECT_EQ(Frame(a), "loading/dino_run_3");
    EXPECT_EQ(Frames(a, 2), (std::vector<std::string>{"loading/dino_run_2", "loading/dino_run_1"}));
    a->Stop(1);
    EXPECT_EQ(Frame(a), "loading/dino_run_2");
    EXPECT_EQ(Frames(a, 2), (std::vector<std::string>{"loading/dino_run_2", "loading/dino_run_2"})) << "stopped";
}

TEST_F(SmallAnimations, AFrameEventPlaysItsClipEachTimeItsFrameIsReached) {
    auto* a = ClickingRunner("button_click");
    const double t0 = engine::Time::time();
    a->Play();
    runner->Step(50);
    // Frame 2 shows after 7 game frames and again every 21 (three frames of 7) as it loops.
    ExpectFrames(Heard("button_click", t0), {7, 28, 49});

    // Showing the frame without playing through it is silent; playing on from it sounds at
    // once, as the frame it starts on (backwards, past frame 1 it starts over on the start frame).
    a->Stop(1);
    const double t1 = engine::Time::time();
    runner->Step(30);
    EXPECT_TRUE(Heard("button_click", t1).empty()) << "Stop on the frame plays nothing";
    const double t2 = engine::Time::time();
    a->Play(false);
    runner->Step(22);
    ExpectFrames(Heard("button_click", t2), {1});
}

TEST_F(SmallAnimations, TheStartFramesEventsWaitForTheDelay) {
    auto* a = ClickingRunner("button_click", "dino_run_1");
    a->m_Delay = 0.29f;
    a->m_StartHide = true;
    a->Disappear();
    const double t0 = engine::Time::time();
    a->Play();
    runner->Step(10);
    EXPECT_TRUE(Heard("button_click", t0).empty()) << "not before it shows";
    runner->Step(75);
    // After 0.29 s of delay (18 game frames) the first frame starts and sounds; the round of
    // three frames (the first shorter by what the delay ran over) comes back to it at 38, 59, 80.
    ExpectFrames(Heard("button_click", t0), {18, 38, 59, 80});
    EXPECT_FALSE(a->m_IsHide());
}

TEST_F(SmallAnimations, NothingPlaysAfterTheAnimationOrItsSoundHandlerIsGone) {
    auto* whole = ClickingRunner("number_whoosh1");
    auto* handlerOnly = ClickingRunner("number_whoosh2");
    const double t0 = engine::Time::time();
    whole->Play();
    handlerOnly->Play();
    runner->Step(8);
    ExpectFrames(Heard("number_whoosh1", t0), {7});
    ExpectFrames(Heard("number_whoosh2", t0), {7});
    engine::GameObject::Destroy(&whole->gameObject());
    engine::GameObject::Destroy(handlerOnly->gameObject().GetComponent<game::AE_Audio>());
    runner->Step(60);
    EXPECT_EQ(Heard("number_whoosh1", t0).size(), 1u);
    EXPECT_EQ(Heard("number_whoosh2", t0).size(), 1u) << "the animation plays on, silent";
    EXPECT_TRUE(handlerOnly->m_IsPlaying());
}

class MapFish : public SmallAnimations {
protected:
    void SetUp() override {}  // each test opens its own scene
};

TEST_F(MapFish, SplashesOutAndPlopsBackWhileItsIslandIsOnScreen) {
    Open("selectlevel");
    ASSERT_EQ(SceneName(), "selectlevel");
    const double t0 = runner->Report()["scenes"].back()["t"].get<double>();
    Run(8.2);
    // Island 1's fish comes out after its 1 s delay and goes back in at its sixth frame (after
    // 0.15 s and four of 0.12, each rounded up to whole game frames); the round takes 6.15 s.
    // The fish of island 2, off screen to the right, is not heard.
    const auto splashes = Heard("water_splash", t0), plops = Heard("into_water", t0);
    ASSERT_EQ(splashes.size(), 2u);
    ASSERT_EQ(plops.size(), 2u);
    EXPECT_NEAR(splashes[0], 1.0, 0.05);
    EXPECT_NEAR(plops[0] - splashes[0], 0.68, 0.02);
    EXPECT_NEAR(splashes[1] - splashes[0], 6.15, 0.05);
    EXPECT_NEAR(plops[1] - plops[0], 6.15, 0.05);
}

TEST_F(SmallAnimations, ASkeletonAnimatesOnlyWhileItCanBeSeen) {
    auto* go = engine::GameObject::Create("Dino", engine::Runtime::Get().activeScene());
    go->transform().SetPosition({40, 0, 0});  // out of view
    auto* skeleton = go->AddComponent<engine::SkeletonAnimation>();
    ASSERT_TRUE(skeleton->SetSkeleton("dinosaur_player"));
    skeleton->SetAnimation("idle", true);
    skeleton->SetTimeScale(1.5f);
    auto* gate = go->AddComponent<game::AutoAnimatorEnable>();
    runner->Step(2);
    EXPECT_FALSE(gate->animatorEnabled());
    EXPECT_EQ(skeleton->timeScale(), 0);
    go->transform().SetPosition({0, 0, 0});
    runner->Step(2);
    EXPECT_TRUE(gate->animatorEnabled());
    EXPECT_FLOAT_EQ(skeleton->timeScale(), 1.5f) << "its own time scale comes back";
    go->transform().SetPosition({-40, 0, 0});
    runner->Step(2);
    EXPECT_EQ(skeleton->timeScale(), 0);
}

TEST_F(SmallAnimations, MaterialsGetTheGameShaderOfTheirOwnName) {
    auto* go = engine::GameObject::Create("Glow", engine::Runtime::Get().activeScene());
    auto* r = go->AddComponent<engine::SpriteRenderer>();
    auto foreign = std::make_shared<engine::Shader>(engine::Shader{"Particles/Additive", engine::BlendMode::Alpha});
    auto material = std::make_shared<engine::Material>();
    material->name = "from_a_bundle";
    material->shader = foreign.get();  // a copy made elsewhere, with the wrong blend
    r->SetMaterial(material);
    auto* apply = go->AddComponent<game::ApplyCustomShader>();
    runner->Step();
    EXPECT_EQ(material->shader, engine::Shader::Find("Particles/Additive"));
    EXPECT_EQ(material->blend(), engine::BlendMode::Additive);
    EXPECT_EQ(apply->m_Shaders, (std::vector<std::string>{"Particles/Additive"}));
}

TEST_F(SmallAnimations, TheMenuAirshipFliesItsPathBackAndForth) {
    auto* menu = engine::Runtime::Get().activeScene().FindComponent<game::SelectGameManage>();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->myPathMove);
    EXPECT_EQ(menu->myPathMove->pathsPos.size(), 4u);
    engine::GameObject* ship = menu->airship.get();
    const float x0 = ship->transform().localPosition().x;
    Run(11);
    const float x1 = ship->transform().localPosition().x;
    EXPECT_GT(x1, x0 + 15) << "nearly at the far end after 11.5 of its 12 s";
    Run(11);
    EXPECT_LT(ship->transform().localPosition().x, x1 - 15) << "and nearly back";
}

TEST_F(SmallAnimations, TheBubbleCountsTheCollectedPartsOfACollectableMachine) {
    game::GameData::SetMachinePartNumber(18, 7);
    auto bubble = [&](int key, int need) {
        auto* go = engine::GameObject::Create("Bubble", engine::Runtime::Get().activeScene());
        auto* text = go->AddComponent<engine::TextRenderer>();
        text->SetText("?");
        auto* box = go->AddComponent<game::DialogBox>();
        box->partsKey = key;
        box->needPartsNumber = need;
        box->textMesh = text;
        return box;
    };
    auto* b18 = bubble(18, 20);
    auto* b15 = bubble(15, 10);
    runner->Step();
    EXPECT_EQ(b18->textMesh->text(), "7/20");
    EXPECT_EQ(b15->textMesh->text(), "?") << "machine 15 shows no count";

    // A tap on the bubble of a machine won on the islands leads to the map; later taps do nothing.
    auto* b3 = bubble(3, 0);
    runner->Step();
    std::vector<std::string> requested;
    auto sub = game::App::MgrLevel().Event_BeforeLoad.SubscribeGlobal([&](const std::string& n) { requested.push_back(n); });
    b3->OnClick();
    b3->OnClick();
    EXPECT_EQ(requested, (std::vector<std::string>{"selectlevel"}));
    auto* ui = engine::Camera::main()->gameObject().GetComponent<engine::UICamera>();
    ASSERT_NE(ui, nullptr);
    EXPECT_FALSE(ui->enabled()) << "no further taps in this scene";
}

}  // namespace
