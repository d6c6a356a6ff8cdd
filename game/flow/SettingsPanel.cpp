/*
 * Lets a grown-up change the stored sound and language settings, with GameData holding the values
 * and the panel keeping no copy. Each button goes through Listen to a method that writes the new
 * value, has it take effect, and calls Refresh to read everything back into the labels. A language
 * change also reloads the menu scene. SettingsButton guards the way in: its tap asks the parent
 * gate, and passing that creates the panel. s_open tells the button whether a panel already
 * exists.
 */
#include "game/flow/SettingsPanel.h"

#include <algorithm>

#include "engine/core/ContentLoader.h"
#include "engine/core/Fields.h"
#include "engine/core/Registry.h"
#include "engine/render/TextRenderer.h"
#include "engine/ui/UIEventListener.h"
#include "game/app/App.h"
#include "game/app/GameData.h"
#include "game/flow/LocalizedText.h"
#include "game/flow/MgrLevel.h"
#include "game/flow/ParentGate.h"
#include "game/flow/UiRootFinder.h"
#include "game/services/MgrAudio.h"

namespace game {

ENGINE_REGISTER_COMPONENT(SettingsPanel);
ENGINE_REGISTER_COMPONENT(SettingsButton);

const std::vector<std::string>& SettingsPanel::LanguageChoices() {
    static const std::vector<std::string> choices = {"", "en", "zh-Hans", "zh-Hant", "ja", "ko"};
    return choices;
}

std::string SettingsPanel::LanguageName(const std::string& code) {
    if (code == "en") return "English";
    if (code == "zh-Hans") return "简体中文";
    if (code == "zh-Hant") return "繁體中文";
    if (code == "ja") return "日本語";
    if (code == "ko") return "한국어";
    // Codes not named above, the empty one included, get the device-language wording of
    // "settings.system", or a dash when no such text is found.
    return LocalizedText::Lookup(LocalizedText::DeviceLanguage(), "settings.system").value_or("-");
}

void SettingsPanel::Read(engine::Fields& f) {
    f.Ref("musicDown", musicDown);
    f.Ref("musicUp", musicUp);
    f.Ref("effectsDown", effectsDown);
    f.Ref("effectsUp", effectsUp);
    f.Ref("voicesButton", voicesButton);
    f.Ref("languageButton", languageButton);
    f.Ref("closeButton", closeButton);
    f.Ref("musicValue", musicValue);
    f.Ref("effectsValue", effectsValue);
    f.Ref("voicesValue", voicesValue);
    f.Ref("languageValue", languageValue);
}

void SettingsPanel::Awake() { s_open = this; }

void SettingsPanel::OnDestroy() {
    // Only the registered panel clears the entry, so one destroyed late cannot unregister another.
    if (s_open.get() == this) s_open.Reset();
}

void SettingsPanel::Listen(const engine::Ref<engine::GameObject>& button, std::function<void()> act) {
    // A button missing from the template is skipped, and the others still work.
    if (!button) return;
    // Wrapping the action here gives every button the same click sound, played before the action
    // runs.
    subs_.push_back(engine::UIEventListener::Get(*button).onClick().Subscribe(*this, [act = std::move(act)](engine::GameObject&) {
        App::MgrAudio().MultPlay("button_press", 1, 1);
        act();
    }));
}

void SettingsPanel::Start() {
    Listen(musicDown, [this] { ChangeMusic(-1); });
    Listen(musicUp, [this] { ChangeMusic(1); });
    Listen(effectsDown, [this] { ChangeEffects(-1); });
    Listen(effectsUp, [this] { ChangeEffects(1); });
    Listen(voicesButton, [this] { ToggleVoices(); });
    Listen(languageButton, [this] { NextLanguage(); });
    Listen(closeButton, [this] { Close(); });
    Refresh();
}

void SettingsPanel::ChangeMusic(int step) {
    // Volumes are whole steps from 0 to 10. A press at the limit, such as 10 + 1, stores 10 again.
    GameData::SetMusicVolume(std::clamp(GameData::GetMusicVolume() + step, 0, 10));
    // ApplySettings is handed no value, so the new one has to be stored before this call.
    MgrAudio::ApplySettings();
    Refresh();
}

void SettingsPanel::ChangeEffects(int step) {
    GameData::SetEffectsVolume(std::clamp(GameData::GetEffectsVolume() + step, 0, 10));
    MgrAudio::ApplySettings();
    Refresh();
}

void SettingsPanel::ToggleVoices() {
    GameData::SetVoicesOn(!GameData::GetVoicesOn());
    MgrAudio::ApplySettings();
    Refresh();
}

void SettingsPanel::NextLanguage() {
    const auto& choices = LanguageChoices();
    auto it = std::find(choices.begin(), choices.end(), GameData::GetLanguageChoice());
    // Steps to the next choice and wraps round: "ja" at index 4 leads to 5, "ko", and from there
    // (5 + 1) % 6 gives 0, the device's language. A stored code that is not in the list also goes
    // to index 0.
    const size_t next = it == choices.end() ? 0 : (size_t(it - choices.begin()) + 1) % choices.size();
    GameData::SetLanguageChoice(choices[next]);
    // The label is brought up to date first, so it is right even if the load below is refused
    // because another is under way.
    Refresh();
    // Every text and voice of the menu changes: the menu opens again in the new language.
    App::MgrLevel().Load("selectgame", 0, LoadType::FadeAsync);
}

// Nothing needs saving here, since each change was stored when it was made.
void SettingsPanel::Close() { engine::GameObject::Destroy(&gameObject()); }

void SettingsPanel::Refresh() {
    const std::string lang = LocalizedText::DeviceLanguage();
    // A step is shown as tens of percent, so 7 reads "70%".
    auto volume = [](int v) { return std::to_string(v * 10) + "%"; };
    if (musicValue) musicValue->SetText(volume(GameData::GetMusicVolume()));
    if (effectsValue) effectsValue->SetText(volume(GameData::GetEffectsVolume()));
    if (voicesValue)
        voicesValue->SetText(LocalizedText::Lookup(lang, GameData::GetVoicesOn() ? "settings.on" : "settings.off").value_or(""));
    if (languageValue) languageValue->SetText(LanguageName(GameData::GetLanguageChoice()));
}

void SettingsButton::Read(engine::Fields& f) { f.Read("panelTemplate", panelTemplate); }

void SettingsButton::Start() {
    clickSub_ = engine::UIEventListener::Get(gameObject()).onClick().Subscribe(*this, [this](engine::GameObject&) { OnClick(); });
}

void SettingsButton::OnClick() {
    // A second tap while the gate is up must not reach Ask, which would replace the gate and lose
    // the time already held.
    if (SettingsPanel::Open() || ParentGate::Open()) return;
    App::MgrAudio().MultPlay("button_press", 1, 1);
    // The button is the gate's owner, so if it goes away with its scene the panel is not opened.
    ParentGate::Ask(*this, [this] { OpenPanel(); });
}

void SettingsButton::OpenPanel() {
    // Checked again because time passes between the tap and the end of the hold, and OpenPanel can
    // also be called directly.
    if (SettingsPanel::Open()) return;
    if (!engine::ContentLoader::Instantiate(panelTemplate, FindUiRoot()))
        App::LogError("The settings panel '" + panelTemplate + "' could not be created");
}

}  // namespace game
