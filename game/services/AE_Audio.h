#pragma once
// Sounds triggered by animation events (skeleton animations and sprite-frame animations on
// the same object): each operation takes the event's text argument. A skeleton on the same
// object is listened to from the start of the scene: its events named like the operations
// below call them; other players of animation events call HandleEvent. The "visible" ones play
// only while the sprite renderer on this object is in view of a camera, so an animation
// running off screen stays quiet.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/skeleton/SkeletonAnimation.h"

namespace game {

class AE_Audio : public engine::Component {
    ENGINE_COMPONENT(AE_Audio)

public:
    engine::Ref<engine::SpriteRenderer> m_Sprite;

    void AE_DefaultPlayAudio(const std::string& audioName);
    void AE_DefaultMultPlayAudio(const std::string& audioName);
    void AE_PlayAudio(const std::string& audioName);
    void AE_MultPlayAudio(const std::string& audioName);
    void AE_StopAudio(const std::string& audioName);
    void AE_PlayLoopAudio(const std::string& audioName);
    // `audioNames`: clip names separated by single spaces; one of them at random.
    void AE_PlayRandomAudio(const std::string& audioNames);

    // An animation event by operation name ("AE_PlayAudio", ...) with its text argument;
    // false when the name is none of the operations above.
    bool HandleEvent(const std::string& name, const std::string& argument);

    void Start() override;
    void OnDestroy() override;

private:
    bool Visible() const;
    engine::Ref<engine::SkeletonAnimation> skeleton_;
    engine::Subscription skeletonEvents_;
};

}  // namespace game
