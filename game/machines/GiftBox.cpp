/*
 * Plays the box's sounds and animations in three stateless steps; the caller runs them in the
 * order Drop, Open, MachineOut, with its own waits between. Pointers are checked for null, so a
 * missing object loses its own effect while the rest still plays.
 */
#include "game/machines/GiftBox.h"

#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "game/app/App.h"
#include "game/services/MgrAudio.h"
#include "game/services/MyTween.h"

namespace game::gift_box {

void Drop(engine::GameObject* present, engine::SkeletonAnimation* boxAnim) {
    App::MgrAudio().Play("box_fall_down", false, 1, 1);
    App::MgrAudio().Play("box_light_loop", true, 1, 1);
    if (present) present->SetActive(true);
    if (boxAnim) {
        boxAnim->SetAnimation("chuxian", false);
        // Loops until Open sets another animation.
        boxAnim->QueueAnimation("idle", true);
    }
}

void Open(engine::SkeletonAnimation* boxAnim) {
    App::MgrAudio().Play("box_open", false, 1, 1);
    if (boxAnim) {
        boxAnim->SetAnimation("dianji", false);
        boxAnim->QueueAnimation("dakai", false);
    }
}

void MachineOut(engine::GameObject* machineCar, engine::ParticleSystem* burst) {
    if (machineCar) {
        machineCar->SetActive(true);
        // The tween starts from this zero scale, so the machine grows from nothing to full size in
        // 0.3 s.
        machineCar->transform().SetLocalScale({0, 0, 0});
        MyTween::ScalePlay(machineCar, 0.3f, 1, 1, 1, MyTween::Method::EaseInOut, MyTween::Style::Once);
    }
    if (burst) burst->Play();
}

}  // namespace game::gift_box
