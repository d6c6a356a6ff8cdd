#pragma once
// A level button of the island map: records the chosen island and level and loads the box
// level or the island battle. A button lights up when its level opens (ButtonRevive).
//
// A level whose scene is not part of this build (the battles, until they come) shows a lock
// once it is open, and a tap on it answers with a soft sound and a wobble instead of loading.
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/UIEventListener.h"

namespace game {

class LevelButton : public engine::Component, public engine::UIHandler {
    ENGINE_COMPONENT(LevelButton)

public:
    int boxLevelTheme = 1;
    int boxLevel = 1;
    bool isPkButton = false;
    std::string pkMachineName;  // template of the player's machine for this battle
    bool canClick = false;
    engine::Ref<engine::GameObject> buttonBodyGo, buttonTop, buttonNum, buttonBottom;
    engine::Color buttonColor = engine::Color::White();
    engine::Ref<engine::GameObject> lockedMark;  // shown on an open level whose scene is missing
    engine::Ref<engine::GameObject> doneMark;    // the star of a level the child has finished

    static constexpr const char* kLockedSound = "level_locked";

    void Read(engine::Fields& f) override;
    void OnClick() override;

    void ButtonRevive(float time);
    void SetDone(bool done);
    bool done() const { return doneMark && doneMark->activeSelf(); }
    void ChangeScene();

    // "pkscene_" + island for a battle, "boxlevel_" + island otherwise.
    std::string SceneName() const;
    // Whether the scene can be loaded: shipped in the resource folder or as a bundle.
    static bool SceneAvailable(const std::string& sceneName);
    bool locked() const { return locked_; }

private:
    bool locked_ = false;
};

}  // namespace game
