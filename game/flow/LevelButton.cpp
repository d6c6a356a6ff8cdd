/*
 * Turns a tap on a map button into a scene load. ButtonRevive opens the button and decides whether
 * its scene can be loaded; OnClick then either answers with a sound and a wobble or goes on to
 * ChangeScene, which stores the choice in GameData and hands the scene name to MgrLevel. Until
 * canClick is set, by the content or by ButtonRevive, a tap does nothing.
 */
#include "game/flow/LevelButton.h"

#include <filesystem>

#include "engine/assets/Resources.h"
#include "engine/core/Fields.h"
#include "engine/core/Registry.h"
#include "engine/core/Runtime.h"
#include "game/app/App.h"
#include "game/app/GameData.h"
#include "game/flow/MgrLevel.h"
#include "game/flow/SelectLevelManage.h"
#include "game/services/MgrAudio.h"
#include "game/services/MgrBundle.h"
#include "game/services/MgrTool.h"
#include "game/services/MyTween.h"

namespace game {

ENGINE_REGISTER_COMPONENT(LevelButton);

void LevelButton::Read(engine::Fields& f) {
    f.Read("boxLevelTheme", boxLevelTheme);
    f.Read("boxLevel", boxLevel);
    f.Read("isPkButton", isPkButton);
    f.Read("pkMachineName", pkMachineName);
    f.Read("canClick", canClick);
    f.Ref("buttonBodyGo", buttonBodyGo);
    f.Ref("buttonTop", buttonTop);
    f.Ref("buttonNum", buttonNum);
    f.Ref("buttonBottom", buttonBottom);
    f.Read("buttonColor", buttonColor);
    f.Ref("lockedMark", lockedMark);
    f.Ref("doneMark", doneMark);
    if (boxLevelTheme < 1 || boxLevelTheme > 6) f.Fail("boxLevelTheme", "an island is numbered 1 to 6");
    if (boxLevel < 1 || boxLevel > 15) f.Fail("boxLevel", "a level is numbered 1 to 15");
}

// The name holds the island but not the level: on island 3, levels 1 and 15 both give
// "boxlevel_3", so boxLevel travels through GameData instead.
std::string LevelButton::SceneName() const {
    return (isPkButton ? "pkscene_" : "boxlevel_") + std::to_string(boxLevelTheme);
}

bool LevelButton::SceneAvailable(const std::string& sceneName) {
    // Checked first, before the name becomes part of a file path.
    if (!engine::Resources::SafeRelative(sceneName)) return false;
    if (engine::Runtime::Get().SceneExists(sceneName)) return true;
    std::error_code ec;
    // With the error code passed in, a file system error counts as "not available" instead of
    // throwing.
    return std::filesystem::is_regular_file(MgrBundle::StreamingAssetsFolder() / (sceneName + MgrBundle::kBundleExtension),
                                            ec);
}

void LevelButton::ButtonRevive(float time) {
    MyTween::AlphaPlay(buttonTop.get(), time, 1);
    MyTween::AlphaPlay(buttonNum.get(), time, 1);
    MyTween::ColorPlay(buttonBottom.get(), time, buttonColor.r, buttonColor.g, buttonColor.b, buttonColor.a);
    canClick = true;
    // locked_ is worked out only here, so a scene that arrives later unlocks the button at the
    // next revive.
    locked_ = !SceneAvailable(SceneName());
    if (lockedMark) lockedMark->SetActive(locked_);
}

void LevelButton::SetDone(bool done) {
    if (doneMark) doneMark->SetActive(done);
}

void LevelButton::OnClick() {
    if (!canClick) return;
    if (locked_) {
        // Open, but its scene is not in this build yet: say so gently, stay on the map.
        App::MgrAudio().MultPlay(kLockedSound, 1, 1);
        // canClick stays true on this path, so each further tap is answered again.
        App::MgrTool().TweenShake(buttonBodyGo ? buttonBodyGo.get() : &gameObject(), 0);
        return;
    }
    App::MgrAudio().Play("button_level", false, 1, 1);
    if (buttonBodyGo) engine::TweenPosition::Begin(*buttonBodyGo, 0.08f, {0, 0.01f, 0});
    if (SelectLevelManage::instance()) SelectLevelManage::instance()->AllColliderFalse();
    ChangeScene();
}

void LevelButton::ChangeScene() {
    // Taps during the 0.8 s delay before the fade stop at the canClick check in OnClick.
    canClick = false;
    {
        // The island and the level are read as a pair (the marker, the assembly): store them so.
        GameData::Batch choice;
        // Raises the number to at least 2 and never lowers it: 0 or 1 becomes 2, 5 stays 5.
        if (GameData::GetEnterGameNumber() <= 1) GameData::SetEnterGameNumber(2);
        GameData::SetBoxSceneTheme(boxLevelTheme);
        GameData::SetBoxThemeLevel(boxLevel);
        choice.Commit();
    }
    if (isPkButton) {
        GameData::PlayerMachineName = pkMachineName;
        // After a successful load this mode leaves the white overlay up, while the box level's
        // mode below fades it in itself.
        App::MgrLevel().Load(SceneName(), 0.8f, LoadType::LoadingCacheStreamFadeInAsync);
    } else {
        App::MgrLevel().Load(SceneName(), 0.8f, LoadType::LoadingCacheStreamFadeAsync);
    }
}

}  // namespace game
