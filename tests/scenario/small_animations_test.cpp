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
#include "game/flow/DialogBox.h"
#include "game/flow/MgrLevel.h"
#include "game/flow/SelectGameManage.h"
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
