/*
 * Routes named animation events to the audio manager. Start subscribes to the skeleton on this
 * object, each of its events goes to HandleEvent, and a table there picks the member that receives
 * the event's text. Some operations check Visible first and drop the sound when it is false, while
 * the others play or stop regardless. OnDestroy ends the subscription.
 */
#include "game/services/AE_Audio.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Registry.h"
#include "game/app/App.h"
#include "game/services/MgrAudio.h"

namespace game {
ENGINE_REGISTER_COMPONENT(AE_Audio);

void AE_Audio::Start() {
    m_Sprite = gameObject().GetComponent<engine::SpriteRenderer>();
    // The active() test keeps a repeated Start from subscribing twice and playing each sound
    // double.
    if (auto* sk = gameObject().GetComponent<engine::SkeletonAnimation>(); sk && !skeletonEvents_.active()) {
        skeleton_ = sk;
        skeletonEvents_ = sk->animationEvent().Subscribe(*this, [this](const std::string& name, const std::string& argument) {
            HandleEvent(name, argument);
        });
    }
}

void AE_Audio::OnDestroy() {
    skeletonEvents_.Reset();
}

// Also false when the object has no sprite renderer, so the operations that test it stay silent
// there.
bool AE_Audio::Visible() const { return m_Sprite && m_Sprite->isVisible(); }

void AE_Audio::AE_DefaultPlayAudio(const std::string& audioName) { App::MgrAudio().Play(audioName, false, 1, 1); }

void AE_Audio::AE_DefaultMultPlayAudio(const std::string& audioName) { App::MgrAudio().MultPlay(audioName, 1, 1); }

void AE_Audio::AE_PlayAudio(const std::string& audioName) {
    if (Visible()) App::MgrAudio().Play(audioName, false, 1, 1);
}

void AE_Audio::AE_MultPlayAudio(const std::string& audioName) {
    if (Visible()) App::MgrAudio().MultPlay(audioName, 1, 1);
}

void AE_Audio::AE_StopAudio(const std::string& audioName) { App::MgrAudio().Stop(audioName); }

// Registered under its name, so AE_StopAudio with the same text stops it.
void AE_Audio::AE_PlayLoopAudio(const std::string& audioName) { App::MgrAudio().Play(audioName, true, 1, 1); }

void AE_Audio::AE_PlayRandomAudio(const std::string& audioNames) {
    if (!Visible()) return;
    // Split at every single space, as written in the animation: "a b c".
    std::vector<std::string> parts;
    size_t start = 0;
    // An argument without spaces gives one part, so the list is never empty when an index is
    // drawn; "a b" gives "a" and "b".
    for (;;) {
        size_t space = audioNames.find(' ', start);
        parts.push_back(audioNames.substr(start, space == std::string::npos ? std::string::npos : space - start));
        if (space == std::string::npos) break;
        start = space + 1;
    }
    const std::string& pick = parts[size_t(engine::Random::Range(0, int(parts.size())))];
    App::MgrAudio().MultPlay(pick, 1, 1);
}

bool AE_Audio::HandleEvent(const std::string& name, const std::string& argument) {
    using Op = void (AE_Audio::*)(const std::string&);
    // Names are compared exactly, so a new operation needs its own row here to be reachable from
    // an animation.
    static const std::pair<const char*, Op> kOps[] = {
        {"AE_DefaultPlayAudio", &AE_Audio::AE_DefaultPlayAudio},
        {"AE_DefaultMultPlayAudio", &AE_Audio::AE_DefaultMultPlayAudio},
        {"AE_PlayAudio", &AE_Audio::AE_PlayAudio},
        {"AE_MultPlayAudio", &AE_Audio::AE_MultPlayAudio},
        {"AE_StopAudio", &AE_Audio::AE_StopAudio},
        {"AE_PlayLoopAudio", &AE_Audio::AE_PlayLoopAudio},
        {"AE_PlayRandomAudio", &AE_Audio::AE_PlayRandomAudio},
    };
    for (auto& [opName, op] : kOps)
        if (name == opName) {
            (this->*op)(argument);
            return true;
        }
    return false;
}

}  // namespace game
