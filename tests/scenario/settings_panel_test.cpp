// The grown-up's settings panel on the mode menu: behind the parent gate, every change stored
// and applied at once, and still there after a restart.
#include <gtest/gtest.h>

#include "PromoFixture.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Runtime.h"
#include "engine/platform/CommandLine.h"
#include "game/app/GameData.h"
#include "game/app/Language.h"
#include "game/flow/ParentGate.h"
#include "engine/render/TextRenderer.h"
#include "game/flow/SettingsPanel.h"
#include "game/services/MgrAudio.h"

using game::GameData;
using Channel = engine::AudioSource::Channel;

namespace {

class SettingsScenario : public scenario::PromoScenario {
protected:
    // Looked up afresh on each call, since a restart or a reopened menu replaces the object; null
    // when the scene has no such button.
    engine::GameObject* SettingsButton() const {
        auto* b = FindComponent<game::SettingsButton>();
        return b ? &b->gameObject() : nullptr;
    }
    // Goes the grown-up's way: tap, wait for the gate, hold it, then look for the panel. Null
    // means that the gate never came up or that holding it led to no panel, so callers assert on
    // the result before using it.
    game::SettingsPanel* OpenPanel() {
        TapObject(SettingsButton());
        Run(0.5);
        if (!game::ParentGate::Open()) return nullptr;
        HoldGate();
        Run(0.5);
        return FindComponent<game::SettingsPanel>();
    }
};

TEST_F(SettingsScenario, AChildsTapsMeetTheGateAndNeverThePanel) {
    Open("selectgame");
    Run(1);
    ASSERT_NE(SettingsButton(), nullptr);
    // The taps come 0.4 s apart, so the later ones fall when the gate can already be up; they must
    // neither pass it nor close it.
    for (int tap = 0; tap < 3; ++tap) {
        TapObject(SettingsButton());
        Run(0.4);
    }
    EXPECT_TRUE(game::ParentGate::Open());
    EXPECT_FALSE(game::SettingsPanel::Open());
    TapObject(FindComponent<game::ParentGate>()->_Back.get());
    Run(0.5);
    EXPECT_FALSE(game::ParentGate::Open());
    EXPECT_FALSE(game::SettingsPanel::Open());
}

TEST_F(SettingsScenario, AVolumeSetInThePanelIsStoredAppliedAndSurvivesARestart) {
    // Set before the first Open, so that both runs of this test share one folder.
    keepData = testing_support::MakeTempDir("ti-settings");
    Open("selectgame");
    Run(1);
    game::SettingsPanel* panel = OpenPanel();
    ASSERT_NE(panel, nullptr) << "a grown-up who holds the gate reaches the panel";
    // The checks are relative to the volume found here, which must be at least 2 for both steps
    // down to count.
    const int music = GameData::GetMusicVolume();
    TapObject(panel->musicDown.get());
    Run(0.3);
    TapObject(panel->musicDown.get());
    Run(0.3);
    TapObject(panel->effectsUp.get());
    Run(0.3);
    TapObject(panel->voicesButton.get());
    Run(0.3);
    // Volumes are stored in tenths: from 8, two taps down leave 6, a gain of 0.6 and the text
    // "60%".
    EXPECT_EQ(GameData::GetMusicVolume(), music - 2);
    EXPECT_FLOAT_EQ(engine::AudioSource::channelGain(Channel::Music), float(music - 2) / 10);
    EXPECT_FLOAT_EQ(engine::AudioSource::channelGain(Channel::Effects), float(GameData::GetEffectsVolume()) / 10);
    EXPECT_FALSE(GameData::GetVoicesOn());
    EXPECT_EQ(engine::AudioSource::channelGain(Channel::Voice), 0);
    EXPECT_EQ(panel->musicValue->text(), std::to_string((music - 2) * 10) + "%");
    TapObject(panel->closeButton.get());
    Run(0.3);
    EXPECT_FALSE(game::SettingsPanel::Open());

    // A new run on the same data folder, with the channels as a fresh process has them.
    runner.reset();
    // The gains are static and outlive the runner. Without this reset the checks below would pass
    // on values left by the first run, even if the new one applied nothing.
    for (Channel c : {Channel::Music, Channel::Effects, Channel::Voice}) engine::AudioSource::SetChannelGain(c, 1);
    Open("selectgame");
    Run(1);
    EXPECT_EQ(GameData::GetMusicVolume(), music - 2);
    EXPECT_FLOAT_EQ(engine::AudioSource::channelGain(Channel::Music), float(music - 2) / 10);
    EXPECT_EQ(engine::AudioSource::channelGain(Channel::Voice), 0);
    // Voices go back on, or the static gain of 0 would carry over into later tests in this
    // process.
    GameData::SetVoicesOn(true);
    game::MgrAudio::ApplySettings();
    std::error_code ec;
    // With an error code passed, a failed removal does not throw and so cannot fail the test.
    std::filesystem::remove_all(keepData, ec);
}

TEST_F(SettingsScenario, TheLanguageButtonStoresTheChoiceAndTheMenuOpensInIt) {
    Open("selectgame");
    Run(1);
    game::SettingsPanel* panel = OpenPanel();
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(GameData::GetLanguageChoice(), "");
    TapObject(panel->languageButton.get());  // the device's language -> English
    Run(2);
    EXPECT_EQ(GameData::GetLanguageChoice(), "en");
    int menus = 0;
    // Each match adds 1: one for the scene opened by the test, one for the reopening after the
    // language tap.
    for (auto& name : ScenesSeen()) menus += name == "selectgame";
    EXPECT_EQ(menus, 2) << "the menu opens again in the new language";
    GameData::SetLanguageChoice("ja");
    EXPECT_EQ(game::CurrentLanguageVariant(), game::LanguageVariant::Japanese);
    GameData::SetLanguageChoice("");
}

}  // namespace
