#pragma once
// The grown-up's settings, reached from the mode menu through the parent gate: music volume,
// effects volume, voices on or off, and the language (the device's or one of the five). Each
// change is stored at once (GameData) and applied at once: the volumes and voices on the sound
// channels, a new language by opening the menu again in it.
//
//     SettingsButton   the small button on the menu; a tap asks the parent gate first
//     SettingsPanel    the panel itself (template "Settings/SettingsPanel")
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {
class TextRenderer;
}

namespace game {

class SettingsPanel : public engine::Component {
    ENGINE_COMPONENT(SettingsPanel)
public:
    engine::Ref<engine::GameObject> musicDown, musicUp, effectsDown, effectsUp, voicesButton, languageButton, closeButton;
    engine::Ref<engine::TextRenderer> musicValue, effectsValue, voicesValue, languageValue;

    // The choices of the language button, in order: "" is the device's language.
    static const std::vector<std::string>& LanguageChoices();
    // How the language button names a choice (a language by its own name).
    static std::string LanguageName(const std::string& code);
    static bool Open() { return bool(s_open); }

    void Read(engine::Fields& f) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void ChangeMusic(int step);
    void ChangeEffects(int step);
    void ToggleVoices();
    void NextLanguage();
    void Close();

private:
    void Refresh();
    void Listen(const engine::Ref<engine::GameObject>& button, std::function<void()> act);
    static inline engine::Ref<SettingsPanel> s_open;
    std::vector<engine::Subscription> subs_;
};

class SettingsButton : public engine::Component {
    ENGINE_COMPONENT(SettingsButton)
public:
    std::string panelTemplate = "Settings/SettingsPanel";

    void Read(engine::Fields& f) override;
    void Start() override;
    // Asks the parent gate; the panel opens only when a grown-up passes it.
    void OnClick();
    void OpenPanel();

private:
    engine::Subscription clickSub_;
};

}  // namespace game
