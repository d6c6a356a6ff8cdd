// The big sister's greeting: out at levels 1, 6 and 11 only, in and out again with her
// cheer, and gone afterwards.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/storage/Settings.h"
#include "engine/ui/TweenPosition.h"
#include "game/app/GameData.h"
#include "game/battle/DinosaurDriver.h"

using namespace engine;

namespace {

// Plays the big sister's greeting on simulated frames for levels 1 to 15 and checks where the
// slide stands during and after it. The fixture gives the test a reset runtime, in-memory settings
// and a fixed random seed. For each level the test sets the level, builds the slide, hands its
// tween to a new sister and then steps time to two checkpoints.
class BigSister : public ::testing::Test {
protected:
    void SetUp() override {
        Runtime::Get().Reset();
        Settings::Install(Settings::InMemory());
        Random::Seed(5);
    }
    void TearDown() override {
        Runtime::Get().Reset();
        Settings::Close();
    }
    void Seconds(double s) {
        // Adding 0.5 before the cut to int rounds to the nearest frame: 0.8 s gives 48 steps of
        // 1/60 s.
        for (int i = 0; i < int(s * 60 + 0.5); ++i) Runtime::Get().Frame(1.0 / 60.0);
    }
};

TEST_F(BigSister, GreetsAtLevelsOneSixAndElevenOnly) {
    for (int level = 1; level <= 15; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        game::GameData::SetBoxThemeLevel(level);
        GameObject* slider = GameObject::Create("Sister slide");
        auto* tween = slider->AddComponent<TweenPosition>();
        tween->from = {-20, 0, 0};
        tween->to = {-8, 0, 0};
        tween->duration = 0.5f;
        // Left switched off so that the slide stays at x 0 unless the sister starts it.
        tween->SetEnabled(false);
        auto* sister = GameObject::Create("Big sister")->AddComponent<game::BigDinosaur>();
        sister->dinosaurTween = tween;
        Seconds(0.8);
        const bool greets = level == 1 || level == 6 || level == 11;
        EXPECT_EQ(game::BigDinosaur::Greets(level), greets);
        EXPECT_NEAR(slider->transform().localPosition().x, greets ? -8.0f : 0.0f, 1e-3) << "slid in (or never moved)";
        Seconds(3.2);
        EXPECT_EQ(slider->activeSelf(), !greets) << "switched off after the greeting";
        if (greets) {
            EXPECT_NEAR(slider->transform().localPosition().x, -20.0f, 1e-3) << "slid out first";
        }
        // Removed before the next level, so that an earlier sister cannot act during it.
        GameObject::DestroyImmediate(slider);
        GameObject::DestroyImmediate(&sister->gameObject());
    }
}

}  // namespace
