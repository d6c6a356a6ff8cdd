/*
 * Loads a scene's music in Awake and starts it in Start through MgrAudio, which finds a running
 * sound again by its name.
 */
#include "game/services/BackgroundMusic.h"

#include "engine/core/Fields.h"
#include "engine/core/Registry.h"
#include "game/app/App.h"
#include "game/services/MgrAudio.h"
#include "game/services/MgrResource.h"

namespace game {
ENGINE_REGISTER_COMPONENT(BackgroundMusic);

engine::AudioSource* BackgroundMusic::BgmAudioSource() {
    engine::AudioSource* source = App::MgrAudio().Play(audioName, true, 1, 1);
    // Set on each call, and only after the null check, since Play returns null when the clip
    // cannot be loaded.
    if (source) source->SetChannel(engine::AudioSource::Channel::Music);  // under the music volume
    return source;
}

void BackgroundMusic::Read(engine::Fields& f) { f.Read("audioName", audioName); }

void BackgroundMusic::Awake() {
    if (!audioName.empty()) clip_ = App::MgrResource().Load<engine::AudioClip>(audioName, ResourceRoot::AudioRoot);
}

void BackgroundMusic::Start() { BgmAudioSource(); }

}  // namespace game
