#pragma once
// A scene's looping music: starts when the scene starts. Content field: "audioName".
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace game {

class BackgroundMusic : public engine::Component {
    ENGINE_COMPONENT(BackgroundMusic)

public:
    std::string audioName;

    // The music's source, started when it is not playing yet; the same source every call
    // while it plays (the battle summaries turn its volume down).
    engine::AudioSource* BgmAudioSource();

    void Read(engine::Fields& f) override;
    // Reads the music while the scene is built, so its first frame does not decode it.
    void Awake() override;
    void Start() override;

private:
    engine::AudioClipPtr clip_;
};

}  // namespace game
