/*
 * Drives one battle machine from entry to defeat, together with the shells it fires and a beam
 * barrier that finishes whichever machine touches it in a Basic battle. MachineCarDataLoad must
 * run before MachinePKStart, which derives its distances and life display from what was loaded. An
 * attack takes the opponent's life at once and starts an animation; the animation's events fire
 * the shells, and the shells push the opponent on contact. Only the volley's last shell makes the
 * loss visible, with a timer standing in if it never lands. That display step also decides damage,
 * counterattacks and the end of the bout, which is reported to the shared MachinePKManage.
 */
#include "game/battle/MachineCar.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ContentLoader.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Registry.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/RigidBody2D.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/core/Time.h"
#include "engine/ui/TweenAlpha.h"
#include "engine/ui/TweenRotation.h"
#include "game/app/App.h"
#include "game/battle/DinosaurDriver.h"
#include "game/battle/MachinePKManage.h"
#include "game/battle/PKCameraFollow.h"
#include "game/services/MgrAudio.h"
#include "game/services/MgrTool.h"
#include "game/services/MyTween.h"

namespace game {

ENGINE_REGISTER_COMPONENT(MachineCar);
ENGINE_REGISTER_COMPONENT(Shell);
ENGINE_REGISTER_COMPONENT(LaserEvent);

using engine::Wait;
using Method = MyTween::Method;
using Style = MyTween::Style;
namespace laserNames = game::names::laser;
namespace laserEndNames = game::names::laserEnd;

namespace {
const char* const kMethods[] = {"Linear", "EaseIn", "EaseOut", "EaseInOut", "BounceIn", "BounceOut"};

// A missing key leaves the list as it was. The list gets its full size before any slot is filled,
// so growing it cannot move a slot that has already been passed to Assign.
void ReadSprites(engine::Fields& f, const char* key, std::vector<engine::SpritePtr>& out) {
    std::vector<std::string> names;
    if (!f.Read(key, names)) return;
    out.assign(names.size(), nullptr);
    for (size_t i = 0; i < names.size(); ++i) engine::Sprites::Assign(out[i], names[i]);
}

// How many times an animation of the skeleton fires the event (-1: no such animation).
int EventCount(const engine::SkeletonAnimation& anim, const std::string& animation, const char* event) {
    // A skeleton without data gives -1 as well, so the caller can tell "cannot be checked" from a
    // count of 0, which is a real mismatch.
    const auto* data = anim.data();
    if (!data) return -1;
    const auto* a = data->FindAnimation(animation);
    if (!a) return -1;
    const int id = data->FindEvent(event);
    return int(std::count_if(a->events.begin(), a->events.end(), [id](const auto& e) { return e.event == id; }));
}
}  // namespace

// --- Reading and start ---------------------------------------------------------------------------

void MachineCar::Read(engine::Fields& f) {
    f.Ref("carSkeletonAnim", carSkeletonAnim);
    std::pair<const char*, std::string*> names[] = {
        {"AnimName.idle", &AnimName.idle},     {"AnimName.attack_1", &AnimName.attack_1},
        {"AnimName.attack_2", &AnimName.attack_2}, {"AnimName.beAttacked", &AnimName.beAttacked},
        {"AnimName.forward", &AnimName.forward}, {"AnimName.ejection", &AnimName.ejection},
        {"AnimName.die", &AnimName.die},
    };
    for (auto& [key, out] : names) f.Read(key, *out);
    f.Ref("wheelSkeletonAnim", wheelSkeletonAnim);
    f.Ref("wheelTween", wheelTween);
    f.Ref("smokeParticles", smokeParticles);
    f.ReadNamed("moveMethod", moveMethod, {kMethods[0], kMethods[1], kMethods[2], kMethods[3], kMethods[4], kMethods[5]});
    f.Ref("driverPoint", driverPoint);
    f.Ref("shellClonePoint", shellClonePoint);
    f.Asset("cloneShell", cloneShell);
    f.Read("weakAttackNumber", weakAttackNumber);
    f.Read("strongAttackNumber", strongAttackNumber);
    // The last shell is recognised by comparing a counter that starts at 1 with this number, so 0
    // or less would never match.
    if (weakAttackNumber < 1) f.Fail("weakAttackNumber", "a weak attack fires at least one shell");
    if (strongAttackNumber < 1) f.Fail("strongAttackNumber", "a strong attack fires at least one shell");
    f.Read("moveSpeed", moveSpeed);
    f.Read("haveLaser", haveLaser);
    f.Ref("laserSkeleton", laserSkeleton);
    f.Ref("laserFlagPoint", laserFlagPoint);
    f.Read("laserStartDelay", laserStartDelay);
    f.Read("laserAttackDelay", laserAttackDelay);
    f.Read("laserStartDelay_2", laserStartDelay_2);
    f.Read("laserAttackDelay_2", laserAttackDelay_2);
    f.Read("laserSpeed", laserSpeed);
    f.Read("isFistCar", isFistCar);
    f.Ref("fistSkeleton", fistSkeleton);
    f.Ref("fistFlagPoint", fistFlagPoint);
    f.Ref("targetFistFlagPoint", targetFistFlagPoint);
    f.Read("isGrowlRig", isGrowlRig);
    f.Read("isPumpkinCar", isPumpkinCar);
    f.Ref("comboAttackUI", comboAttackUI);
    ReadSprites(f, "comboAttackSprites", comboAttackSprites);
    f.Ref("lifeGridUI", lifeGridUI);
    f.Ref("fiveLifeGrids", fiveLifeGrids);
    f.Ref("tenLifeGrids", tenLifeGrids);
    f.Ref("screwParticleSystem", screwParticleSystem);
    f.Ref("damagedPatch_1", damagedPatch_1);
    f.Ref("damagedPatch_2", damagedPatch_2);
    f.Ref("damagedPatch_3", damagedPatch_3);
    if (haveLaser && !f.Has("laserSkeleton")) f.Fail("laserSkeleton", "a machine with a laser needs its beam");
    if (isFistCar && !f.Has("fistFlagPoint")) f.Fail("fistFlagPoint", "a fist machine needs its fist");
}

void MachineCar::Start() {
    if (carSkeletonAnim) {
        // These events are what fires shells during an attack, so the volley follows the timing of
        // the animation and not a timer of its own.
        eventSub_ = carSkeletonAnim->animationEvent().Subscribe(
            *this, [this](const std::string& name, const std::string&) { OnSkeletonEvent(name); });
        // The shells per attack must match the events of the attack animations, or a volley
        // never lands its last shell.
        const int weak = EventCount(*carSkeletonAnim, AnimName.attack_1, game::names::machine::attackEvent_1);
        const int strong = EventCount(*carSkeletonAnim, AnimName.attack_2, game::names::machine::attackEvent_2);
        // A count of -1 means there was nothing to compare and is passed over. A mismatch is only
        // logged: with 3 configured and 2 events, the counter stops at 2 and no shell is marked as
        // the last, which leaves the volley to its fallback timer.
        if (weak >= 0 && weak != weakAttackNumber)
            App::LogError(gameObject().Path() + ": MachineCar.weakAttackNumber is " + std::to_string(weakAttackNumber) +
                          " but the skeleton " + carSkeletonAnim->skeletonName() + " fires " + std::to_string(weak) +
                          " \"attack_1\" events in " + AnimName.attack_1);
        if (strong >= 0 && strong != strongAttackNumber)
            App::LogError(gameObject().Path() + ": MachineCar.strongAttackNumber is " + std::to_string(strongAttackNumber) +
                          " but the skeleton " + carSkeletonAnim->skeletonName() + " fires " + std::to_string(strong) +
                          " \"attack_2\" events in " + AnimName.attack_2);
    }
    if (comboAttackUI) {
        comboAttackSprite = comboAttackUI->GetComponent<engine::SpriteRenderer>();
        // The badge is hidden by scale and stays active; AttackRecordShow grows it again from
        // zero.
        comboAttackUI->transform().SetLocalScale({0, 0, 0});
    }
    if (laserSkeleton) laserSkeleton->gameObject().SetActive(false);
    if (fistSkeleton) fistSkeleton->SetActive(false);
}

void MachineCar::OnDestroy() {
    // Shells in flight go with the machine that fired them: nothing is left to land later.
    for (auto& s : shells_)
        if (s) engine::GameObject::Destroy(s.get());
    shells_.clear();
    // The fire sound is held by the audio manager and not by this object, so it has to be ended
    // explicitly.
    StopFire();
}

int MachineCar::shellsInFlight() const {
    // A shell that has exploded or flown too far can still be in the list while its destruction is
    // pending, so it is not counted.
    return int(std::count_if(shells_.begin(), shells_.end(), [](const auto& s) {
        return s && !s->destroyPending();
    }));
}

// Without a manager the machine behaves as in a Basic battle under way, so the callers need no
// null check of their own.
PKState MachineCar::battleState() const { return _MachinePKManage ? _MachinePKManage->pKState : PKState::Underway; }
PKType MachineCar::battleKind() const { return _MachinePKManage ? _MachinePKManage->pKType : PKType::Basic; }

// --- 1. Sides ------------------------------------------------------------------------------------

void MachineCar::SetCarAttribute(CarAttribute side) {
    // Everything that differs by side is set here. The tag matters beyond display: shells and the
    // laser barrier use it to decide whether they have touched a machine, and whose.
    carAttribute = side;
    const bool enemy = side == CarAttribute::Enemy;
    gameObject().SetTag(enemy ? "Enemy" : "Player");
    shellAttribute = enemy ? ShellAttribute::EnemyShell : ShellAttribute::PlayerShell;
    transform().SetPosition({enemy ? 8.0f : -8.0f, 0.2f, 0});
    transform().SetEulerAngles({0, enemy ? 180.0f : 0.0f, 0});
    // The place to stand is 4 units to the own side of the battle's middle. With the middle at 0,
    // the enemy enters at 8 and drives to 4, the player goes from -8 to -4, and they end up 8
    // apart.
    hopeDistanceX = enemy ? 4.0f : -4.0f;
    if (comboAttackUI) comboAttackUI->transform().SetLocalEulerAngles({0, enemy ? 180.0f : 0.0f, 0});
    if (lifeGridUI) lifeGridUI->transform().SetLocalScale({1, enemy ? -1.0f : 1.0f, 1});
}

// --- 2. Loading and start ------------------------------------------------------------------------

void MachineCar::MachineCarDataLoad(MachinePKManage* manage, DinosaurDriver* driver, CarAttribute side, int life) {
    // The manager is stored first because MachinePKStart and the battle state and kind are read
    // through it. The driver is then put on the driver point, or on the machine itself if there is
    // none, with its local transform reset so that nothing remains of its former place.
    _MachinePKManage = manage;
    dinosaurDriver = driver;
    if (driver) {
        driver->EndBailOut();
        driver->gameObject().SetParent(driverPoint ? driverPoint.get() : &gameObject(), false);
        driver->gameObject().SetActive(true);
        driver->transform().SetLocalPosition({0, 0, 0});
        driver->transform().SetLocalEulerAngles({0, 0, 0});
        driver->transform().SetLocalScale({1, 1, 1});
    }
    SetCarAttribute(side);
    lifeValue = life;
}

void MachineCar::MachinePKStart(MachineCar* other) {
    otherMachineCar = other;
    const float repel = _MachinePKManage ? float(_MachinePKManage->repelDistance) : 2.0f;
    // The push is shared out among the shells, so the total does not depend on their number. With
    // a repel distance of 2, a weak attack of two shells pushes 1 each, while a strong one of four
    // shells has 4 to share and also pushes 1 each.
    weakHitDistance = repel / float(std::max(1, weakAttackNumber));
    strongHitDistance = repel * 2 / float(std::max(1, strongAttackNumber));
    // This is the life the cells show, kept apart from lifeValue. It lags behind during a volley,
    // and the difference between the two tells how much a hit took.
    gridLifeValue = lifeValue;
    if (lifeGridUI) {
        engine::GameObject* five = lifeGridUI->Find("Life_5");
        engine::GameObject* ten = lifeGridUI->Find("Life_10");
        // A life of 5 leaves only the five-cell row on, 10 only the ten-cell row, and any other
        // value leaves both on.
        if (five) five->SetActive(lifeValue != 10);
        if (ten) ten->SetActive(lifeValue != 5);
    }
    if (dinosaurDriver) dinosaurDriver->DinosaurDebut();
    StandIdleOrGoForward();
}

// --- 3. Standing and driving ---------------------------------------------------------------------

void MachineCar::StandIdleOrGoForward() {
    // A machine does not move while it attacks. Nothing is lost by returning here, since the end
    // step of the attack calls this again.
    if (isAttacking) return;
    engine::Vec3 middle = _MachinePKManage ? _MachinePKManage->GetPKMiddleLocation() : engine::Vec3{0, 0, 0};
    hopeMovePosition = middle + engine::Vec3{hopeDistanceX, 0, 0};
    moveDistance = std::fabs(transform().position().x - hopeMovePosition.x);
    // Offsets of up to 0.2 are accepted as being in place, so small remainders start no drive.
    // With a goal of -4, a machine at -4.15 stands idle and one at -6 drives 2 units.
    if (moveDistance > 0.2f) {
        if (forwardCor) StopSequence(forwardCor);
        forwardCor = StartSequence(GoForward());
    } else {
        StandIdle();
    }
}

engine::Seq MachineCar::GoForward() {
    if (dinosaurDriver) dinosaurDriver->DinosaurDrive();
    // The time follows from the distance, so the speed is the same for a short and a long way: 4
    // units at speed 2 take 2 seconds. moveSpeed is a divisor and has to be above zero.
    moveTime = moveDistance / moveSpeed;
    const engine::Vec3 p = transform().position();
    MyTween::PositionPlay(&gameObject(), moveTime, hopeMovePosition.x, p.y, 0, moveMethod, Style::Once);
    if (carSkeletonAnim) carSkeletonAnim->SetAnimation(AnimName.forward, true);
    if (wheelSkeletonAnim) wheelSkeletonAnim->SetTimeScale(1);
    for (auto& w : wheelTween)
        if (w) w->SetEnabled(true);
    co_await Wait(moveTime);
    forwardCor = {};  // this move is over: StopForward below must not stop it from under itself
    StopForward();
    StandIdle();
}

void MachineCar::StopForward() {
    // A pending recovery step would send the machine driving again in the middle of whatever
    // stopped it, so it is dropped too. Each new attack and each first hit of a volley passes
    // through here.
    CancelInvoke(kAfterBeAttacked);
    if (forwardCor) StopSequence(forwardCor);
    forwardCor = {};
    const engine::Vec3 p = transform().position();
    // A short tween to the spot where the machine already stands takes the place of the driving
    // tween, which would otherwise carry it on to its goal.
    MyTween::PositionPlay(&gameObject(), 0.1f, p.x, p.y, 0);
    if (wheelSkeletonAnim) wheelSkeletonAnim->SetTimeScale(0);
    for (auto& w : wheelTween)
        if (w) w->SetEnabled(false);
}

void MachineCar::StandIdle() {
    // Setting the idle animation during an attack would cut off the attack animation, and with it
    // the events that still have shells to fire.
    if (isAttacking) return;
    if (dinosaurDriver) dinosaurDriver->DinosaurIdle();
    if (carSkeletonAnim) carSkeletonAnim->SetAnimation(AnimName.idle, true);
}

// --- 4. Attacks ----------------------------------------------------------------------------------

bool MachineCar::IsComboAttack(bool isOverlay) {
    // With isOverlay true the count goes on, otherwise it restarts at 1. Three overlaid calls
    // count 1, 2, 3; the third returns true for a strong attack and sets the count back to 0. The
    // badge is started before that reset, so it shows the 3.
    comboAttackCount = isOverlay ? comboAttackCount + 1 : 1;
    StartSequence(AttackRecordShow(comboAttackCount));
    if (comboAttackCount % 3 == 0) {
        comboAttackCount = 0;
        return true;
    }
    return false;
}

engine::Seq MachineCar::AttackRecordShow(int attackNum) {
    engine::GameObject* badge = comboAttackUI.get();
    if (!badge) co_return;
    // attackNum counts from 1 and the sprites from 0. A number without a sprite keeps the previous
    // picture.
    if (comboAttackSprite && attackNum >= 1 && size_t(attackNum) <= comboAttackSprites.size())
        comboAttackSprite->SetSprite(comboAttackSprites[size_t(attackNum - 1)]);
    badge->transform().SetLocalPosition({0, 0, 0});
    badge->transform().SetLocalScale({0, 0, 0});
    co_await Wait(0.2);
    MyTween::ScalePlay(comboAttackUI.get(), 0.3f, 1, 1, 1, Method::EaseInOut, Style::Once);
    MyTween::AlphaPlay(comboAttackUI.get(), 0.3f, 1, Method::EaseInOut, Style::Once);
    // The wait is slightly longer than the 0.3 seconds of growing, so the badge has reached full
    // size before it starts to rise, shrink and fade.
    co_await Wait(0.4);
    MyTween::PositionPlay(comboAttackUI.get(), 1, 0, 3, 0, Method::EaseInOut, Style::Once);
    MyTween::AlphaPlay(comboAttackUI.get(), 1, 0, Method::EaseInOut, Style::Once);
    MyTween::ScalePlay(comboAttackUI.get(), 1, 0.5f, 0.5f, 0.5f, Method::EaseInOut, Style::Once);
}

void MachineCar::MachineAttacking(bool isStrong) {
    // Set before anything else, since this flag keeps the idle and driving steps away and allows
    // FireShell to act. It is cleared by the timed end step.
    isAttacking = true;
    StopForward();
    // AfterBeAttacked compares this count with the enemy's remaining life to limit its
    // counterattacks.
    ++attackCount;
    // A new attack replaces one still running: its end step and its shell count start over,
    // so the new volley lands its own last shell.
    CancelInvoke("AttackEnd");
    comboHitCount = 0;
    if (LaserAttack) StopSequence(LaserAttack);
    LaserAttack = {};
    if (isStrong) {
        StrongAttack();
        if (haveLaser) LaserAttack = StartSequence(LaserAttacking(laserStartDelay_2, laserAttackDelay_2));
    } else {
        WeakAttack();
        if (haveLaser) LaserAttack = StartSequence(LaserAttacking(laserStartDelay, laserAttackDelay));
    }
    if (isFistCar) App::MgrAudio().RandomPlay({"fist_lift_up1", "fist_lift_up2"}, false);
    if (isGrowlRig) Invoke("Growl", 0.35, [] { App::MgrAudio().RandomPlay({"dinosaur_attack1", "dinosaur_attack2"}, false); });
    // Life is taken at launch, 2 for a strong attack and 1 for a weak one, and never drops below
    // 0. The opponent's cells keep the old value until the volley has landed: after a strong
    // attack on 5, lifeValue is 3 while gridLifeValue is still 5.
    if (otherMachineCar) otherMachineCar->lifeValue = std::max(0, otherMachineCar->lifeValue - (isStrong ? 2 : 1));
}

void MachineCar::AttackEnd(float animationLength) {
    // Each attack gets a new volley number, which its shells carry. A shell of an earlier attack
    // arriving late then cannot settle the current volley.
    ++volley_;
    volleyPending_ = true;
    CancelInvoke(kVolleyDue);
    // This is the fallback for a last shell that is never fired or never reports back. Landing in
    // time cancels it; otherwise the opponent's loss is shown when it runs out.
    Invoke(kVolleyDue, double(animationLength) + kLandingWait, [this] { SettleVolley(); });
    // The extra 0.1 seconds lets an event at the very end of the animation still find isAttacking
    // set, as FireShell ignores events without it.
    Invoke("AttackEnd", double(animationLength) + 0.1, [this] {
        comboHitCount = 0;
        isAttacking = false;
        if (battleState() == PKState::Underway) StandIdleOrGoForward();
    });
}

void MachineCar::WeakAttack() {
    if (isPumpkinCar) Invoke("Barrel", 0.6, [] { App::MgrAudio().Play("barrel_rotation", false, 1, 1); });
    // Without a skeleton the attack still lasts this long, so its end step and fallback run as
    // usual even though no event fires a shell.
    float length = 1;
    if (carSkeletonAnim) length = carSkeletonAnim->SetAnimation(AnimName.attack_1, false).animationEnd();
    AttackEnd(length);
}

void MachineCar::StrongAttack() {
    float length = 1.7f;
    if (carSkeletonAnim) length = carSkeletonAnim->SetAnimation(AnimName.attack_2, false).animationEnd();
    AttackEnd(length);
}

void MachineCar::OnSkeletonEvent(const std::string& name) {
    namespace m = game::names::machine;
    if (name == m::attackEvent_1)
        FireShell(false);
    else if (name == m::attackEvent_2)
        FireShell(true);
}

void MachineCar::FireShell(bool strong) {
    // Shells of an attack that no longer runs (its machine was beaten meanwhile) stay unfired.
    if (!isAttacking) return;
    engine::GameObject* shell = nullptr;
    if (!cloneShell.empty()) shell = engine::ContentLoader::Instantiate(cloneShell, nullptr);
    // References to destroyed shells have become null and are removed here, so the list does not
    // grow over a long battle.
    std::erase_if(shells_, [](const auto& s) { return !s; });
    // Counted even if no shell could be created, so that the counter keeps step with the
    // animation's events. For three shells it runs 1, 2, 3, and only the third is last.
    ++comboHitCount;
    const int count = strong ? strongAttackNumber : weakAttackNumber;
    const bool last = comboHitCount == count;
    if (shell) {
        shell->transform().SetPosition(shellClonePoint ? shellClonePoint->transform().position() : transform().position());
        shell->transform().SetEulerAngles({0, 0, 0});
        shells_.push_back(shell);
        if (auto* s = shell->GetComponent<Shell>()) {
            // The shell needs its machine and volley number to report whether the last shot landed
            // or was lost.
            s->firedBy = this;
            s->volley = volley_;
            s->ShootShell(shellAttribute, strong ? strongHitDistance : weakHitDistance, last);
        }
    }
    if (dinosaurDriver) {
        if (strong && last)
            dinosaurDriver->DinosaurHappy();
        else
            dinosaurDriver->DinosaurBackSit();
    }
    // The shell of a fist machine rides on the fist: it is attached to the flag point and centred
    // there, and FistAttacking moves that point.
    if (isFistCar && shell) {
        if (fistFlagPoint) {
            shell->SetParent(fistFlagPoint.get(), false);
            shell->transform().SetLocalPosition({0, 0, 0});
        }
        if (FistAttack) StopSequence(FistAttack);
        // Between the blows of a strong attack the fist stays visible for the next one and waits 1
        // second. After the last blow it is hidden after 0.2 seconds. A weak attack has a fixed
        // 0.5 seconds and always hides it.
        const bool e = !last;
        FistAttack = strong ? StartSequence(FistAttacking(e, e ? 1.0f : 0.2f)) : StartSequence(FistAttacking(false, 0.5f));
    }
}

engine::Seq MachineCar::FistAttacking(bool endActive, float endDelay) {
    if (!fistFlagPoint) co_return;
    fistFlagPoint->transform().SetLocalPosition({3, 2.22f, 0});
    float targetX = 3;
    if (otherMachineCar && targetFistFlagPoint) {
        // The helper point is put on the opponent just to read that place as a local x. This fits
        // the fist's own local x only if both points have the same parent.
        targetFistFlagPoint->transform().SetPosition(otherMachineCar->transform().position());
        targetX = targetFistFlagPoint->transform().localPosition().x;
    }
    if (fistSkeleton) fistSkeleton->SetActive(true);
    // The blow goes 1 unit past the target so that the shell on the fist really enters the
    // opponent. With the target at local x 8 it moves from 3 to 9 and back; with no target it only
    // reaches 4.
    MyTween::PositionPlay(fistFlagPoint.get(), 0.1f, targetX + 1, 2.22f, 0);
    co_await Wait(0.2);
    MyTween::PositionPlay(fistFlagPoint.get(), 0.1f, 3, 2.22f, 0);
    co_await Wait(endDelay);
    // Cleared before the sequence ends, so a later attack or defeat does not stop one that is
    // already over.
    FistAttack = {};
    if (fistSkeleton) fistSkeleton->SetActive(endActive);
}

engine::Seq MachineCar::LaserAttacking(float startDelay, float attackDelay) {
    co_await Wait(startDelay);
    App::MgrAudio().MultPlay("laser_launch", 1, 1);
    // The beam starts short, with its end at local x 1, and grows as Update moves the end point
    // towards the opponent.
    if (laserFlagPoint) laserFlagPoint->transform().SetLocalPosition({1, 0, 0});
    if (laserSkeleton) {
        laserSkeleton->gameObject().SetActive(true);
        laserSkeleton->SetAnimation(laserNames::beam, true);
    }
    isLaserAttack = true;
    co_await Wait(attackDelay);
    // Only the pursuit ends here. The beam object stays active, so the fade can play and
    // LateUpdate keeps its length right.
    if (laserSkeleton) laserSkeleton->SetAnimation(laserNames::fade, false);
    isLaserAttack = false;
    LaserAttack = {};
}

void MachineCar::Update() {
    if (!haveLaser || !isLaserAttack || !laserFlagPoint || !otherMachineCar) return;
    targetLaserFlagPoint = otherMachineCar->transform().position();
    engine::Vec3 at = laserFlagPoint->transform().position();
    // The end point covers a share of the remaining way in each frame: at 0.02 seconds and a
    // laserSpeed of 5 that is a tenth. The cap of 1 keeps a long frame from overshooting. Only x
    // follows the target; the height stays.
    const float k = std::min(1.0f, float(engine::Time::deltaTime()) * laserSpeed);
    laserFlagPoint->transform().SetPosition({at.x + (targetLaserFlagPoint.x - at.x) * k, at.y, 0});
}

void MachineCar::LateUpdate() {
    // The beam is drawn 10 units long along its own x: stretch it to reach its end point.
    if (!laserSkeleton || !laserFlagPoint || !laserSkeleton->gameObject().activeSelf()) return;
    engine::GameObject& beam = laserSkeleton->gameObject();
    const engine::Vec3 end = laserFlagPoint->transform().position();
    // Measuring in the parent's space includes the machine's own turn, so the length is positive
    // for an enemy facing left too.
    const engine::Vec3 local = beam.parent() ? beam.parent()->transform().InverseTransformPoint(end) : end;
    // An end point at local x 8 gives a scale of 0.8. The lower limit keeps the beam from
    // collapsing or flipping when the point lies at or behind its origin.
    beam.transform().SetLocalScale({std::max(0.05f, local.x / 10.0f), 1, 1});
}

void MachineCar::NPCAttackSetting(bool isAttack, float attackDelay) {
    // Cancelling first makes a repeated call restart the rhythm instead of adding a second one.
    // The first attack comes after one full delay.
    CancelInvoke(kNPCAttacked);
    if (isAttack) InvokeRepeating(kNPCAttacked, attackDelay, attackDelay, [this] { NPCAttacked(); });
}

// Each call extends the combo, so every third attack in an unbroken count is a strong one.
void MachineCar::NPCAttacked() { MachineAttacking(IsComboAttack(true)); }

// --- 6. Being hit --------------------------------------------------------------------------------

void MachineCar::BeAttacked(float backDis, bool isLastHit) {
    float push;
    // All pushes of a volley are measured from where its first shell struck. Two hits of 1 on a
    // machine at 4 lead to 5 and then 6, even if the second lands while it is still sliding at
    // 4.6. A negative backDis pushes the player to the left.
    if (isBeforeFirstHit) {
        StopForward();
        isBeforeFirstHit = false;
        beAttackedStartPos = transform().position();
        push = backDis;
    } else {
        push = hitBackDistance + backDis;
    }
    hitBackDistance = push;
    beAttackedEndPos = beAttackedStartPos + engine::Vec3{push, 0, 0};
    MyTween::PositionPlay(&gameObject(), 0.4f, beAttackedEndPos.x, beAttackedEndPos.y, beAttackedEndPos.z, Method::EaseOut,
                          Style::Once);
    // A machine hit after the decision is still pushed back, but shows no reaction and loses
    // nothing more.
    if (battleState() != PKState::Underway) return;
    if (dinosaurDriver) dinosaurDriver->DinosaurBeAttacked();
    // The hit animation would break off a running attack and its remaining shells, so an attacking
    // machine is only pushed.
    if (!isAttacking && carSkeletonAnim) {
        carSkeletonAnim->SetAnimation(AnimName.beAttacked, false);
        carSkeletonAnim->QueueAnimation(AnimName.idle, true);
    }
    if (isLastHit) ShowLifeTaken();
}

void MachineCar::ShowLifeTaken() {
    if (battleState() != PKState::Underway) return;
    // The volley is over for this machine, so the next hit takes a new starting position and a
    // fresh push.
    isBeforeFirstHit = true;
    switch (battleKind()) {
        case PKType::Basic: MachineLife10StateShow(); break;
        case PKType::Freedom: MachineLife5StateShow(); break;
        case PKType::Teach: MachineLife1StateShow(); break;
    }
}

void MachineCar::LastShellLanded(int volley) {
    if (volley != volley_) return;  // an earlier volley's: the one now flying still counts
    volleyPending_ = false;
    CancelInvoke(kVolleyDue);
}

void MachineCar::LastShellLost(int volley) {
    // A lost last shell settles its volley at once, without waiting for the fallback timer. An
    // older volley's shell is ignored.
    if (volley == volley_) SettleVolley();
}

void MachineCar::SettleVolley() {
    CancelInvoke(kVolleyDue);
    // Landing, loss and timer can all lead to the same volley's end; this flag lets only the first
    // of them count.
    if (!volleyPending_) return;
    volleyPending_ = false;
    // The battle goes on either way, but shells that miss a machine still standing in a bout
    // under way are a fault of a template: named, so that it is found. (A volley cut short by
    // its own machine's defeat, or fired after the other has gone, is no fault.)
    if (otherMachineCar && battleState() == PKState::Underway)
        App::LogWarning(gameObject().Path() + ": the last shell of a volley did not land on " +
                        otherMachineCar->gameObject().Path() + "; the life it took is shown all the same");
    if (otherMachineCar) otherMachineCar->ShowLifeTaken();
}

void MachineCar::EmptyCells(std::vector<engine::Ref<engine::TweenAlpha>>& cells, int oldValue, int newValue) {
    const int n = int(cells.size());
    // Cells empty from the front of the list. With five cells and life going from 5 to 3, p runs
    // over 3 and 4 and empties cells 1 and 0. An unchanged or higher value empties nothing.
    for (int p = std::max(0, newValue); p < oldValue; ++p) {
        const int cell = n - 1 - p;
        if (cell >= 0 && cell < n && cells[size_t(cell)]) cells[size_t(cell)]->PlayForward();
    }
}

void MachineCar::SwitchOn(std::vector<engine::Ref<engine::GameObject>>& patch) {
    for (auto& p : patch)
        if (p) p->SetActive(true);
}

void MachineCar::ScrewsFly() {
    if (screwParticleSystem) screwParticleSystem->Play();
}

void MachineCar::StartFire() {
    fireOn_ = true;
    App::MgrAudio().Play("car_fire", true, 1, 1);
}

void MachineCar::StopFire() {
    if (!fireOn_) return;
    fireOn_ = false;
    // This also runs from OnDestroy, possibly while the application is closing, so the audio
    // manager is used only if the App still exists.
    if (App::CheckPreExist()) App::MgrAudio().DestroyAudio("car_fire", 0, false);
}

void MachineCar::LifeGone() {
    const bool player = carAttribute == CarAttribute::Player;
    // The manager hears of the result from the child's side: a beaten enemy is a victory. A free
    // battle only moves to its next bout, while other kinds end here.
    if (_MachinePKManage) {
        if (battleKind() == PKType::Freedom)
            _MachinePKManage->NextRound(!player);
        else
            _MachinePKManage->GamePKEnd(player ? PKState::Defeated : PKState::Victory);
    }
    StartSequence(MachineDefeated());
    if (otherMachineCar) otherMachineCar->StartSequence(otherMachineCar->MachineVictory());
    StopFire();
}

void MachineCar::AfterHitTimer(int lost, double shortWait, double longWait) {
    // A loss of 2 or more makes the driver dizzy and takes the longer wait. The recovery is a
    // named timer, so a new attack or the first hit of the next volley can cancel it through
    // StopForward.
    if (lost < 2) {
        Invoke(kAfterBeAttacked, shortWait, [this] { AfterBeAttacked(); });
    } else {
        if (dinosaurDriver) dinosaurDriver->DinosaurDizziness();
        Invoke(kAfterBeAttacked, longWait, [this] { AfterBeAttacked(); });
    }
}

void MachineCar::MachineLife10StateShow() {
    const int oldValue = gridLifeValue, newValue = lifeValue;
    EmptyCells(tenLifeGrids, oldValue, newValue);
    gridLifeValue = newValue;
    // Damage goes in steps of two points and one attack takes at most 2, so a single attack cannot
    // jump over a step: from 8 a strong attack leads to 6 and the first patch, from 7 to 5 and the
    // second.
    if (newValue >= 8) {
    } else if (newValue >= 6) {
        ScrewsFly();
        SwitchOn(damagedPatch_1);
        StartFire();
    } else if (newValue >= 4) {
        ScrewsFly();
        SwitchOn(damagedPatch_2);
    } else if (newValue >= 1) {
        ScrewsFly();
        SwitchOn(damagedPatch_3);
    } else {
        ScrewsFly();
        LifeGone();
        // A beaten machine gets no recovery timer, which could make it strike back or drive on.
        return;
    }
    AfterHitTimer(oldValue - newValue, 1.3, 2.6);
}

void MachineCar::MachineLife5StateShow() {
    const int oldValue = gridLifeValue, newValue = lifeValue;
    EmptyCells(fiveLifeGrids, oldValue, newValue);
    gridLifeValue = newValue;
    switch (newValue) {
        case 5:
        case 4: break;
        case 3:
            ScrewsFly();
            SwitchOn(damagedPatch_1);
            StartFire();
            break;
        // Here each step is one point wide, so a strong attack can skip one. Going from 4 straight
        // to 2 has to bring the patch and fire of step 3 as well; likewise step 1 switches on the
        // second patch for a machine coming from 3.
        case 2:
            ScrewsFly();
            SwitchOn(damagedPatch_1);
            StartFire();
            SwitchOn(damagedPatch_2);
            break;
        case 1:
            ScrewsFly();
            SwitchOn(damagedPatch_2);
            SwitchOn(damagedPatch_3);
            break;
        default:
            // Life above 5 shows no damage and just recovers; what remains for this branch is 0,
            // the defeat.
            if (newValue > 5) break;
            ScrewsFly();
            SwitchOn(damagedPatch_3);
            LifeGone();
            return;
    }
    AfterHitTimer(oldValue - newValue, 1.33, 2.66);
}

void MachineCar::MachineLife1StateShow() {
    // In this kind of battle one completed volley beats the machine, whatever its lifeValue. The
    // end sequences are started directly, and unlike LifeGone this tells the manager nothing.
    ScrewsFly();
    SwitchOn(damagedPatch_1);
    SwitchOn(damagedPatch_2);
    SwitchOn(damagedPatch_3);
    StartSequence(MachineDefeated());
    if (otherMachineCar) otherMachineCar->StartSequence(otherMachineCar->MachineVictory());
}

// --- 7. After being hit --------------------------------------------------------------------------

void MachineCar::AfterBeAttacked() {
    // Only the enemy strikes back on its own; the player's machine just returns to its place.
    if (carAttribute == CarAttribute::Enemy && _MachinePKManage) {
        bool hitBack = false;
        if (battleKind() == PKType::Basic) {
            // The allowance rises as life falls: one attack at 5 or 4, a second at 3 or 2, a third
            // at 1. An enemy that struck back at 5 therefore stays quiet at 4 and does so again at
            // 3. Timed attacks count towards it too.
            if (lifeValue >= 4 && lifeValue <= 5) hitBack = attackCount < 1;
            else if (lifeValue >= 2 && lifeValue <= 3) hitBack = attackCount < 2;
            else if (lifeValue == 1) hitBack = attackCount < 3;
        } else if (battleKind() == PKType::Freedom) {
            const PKGrade g = _MachinePKManage->pKGrade;
            // In a free battle the lowest grade does not strike back; Middle and High do so with 3
            // or less life left, if they have not attacked yet.
            hitBack = (g == PKGrade::Middle || g == PKGrade::High) && lifeValue <= 3 && attackCount < 1;
        }
        if (hitBack) MachineAttacking(IsComboAttack(true));
    }
    // After a counterattack this returns at once, because isAttacking is set by then.
    StandIdleOrGoForward();
}

// --- 9. End of a machine -------------------------------------------------------------------------

engine::Seq MachineCar::MachineDefeated() {
    CancelInvoke(kNPCAttacked);
    co_await Wait(0.4);
    // A handle still set means the beam was caught in mid-attack. Stopping its sequence skips its
    // own closing steps, so the flag and the fade are handled here; the fist below is treated the
    // same way.
    if (LaserAttack) {
        StopSequence(LaserAttack);
        LaserAttack = {};
        isLaserAttack = false;
        if (laserSkeleton) laserSkeleton->SetAnimation(laserNames::fade, false);
    }
    if (FistAttack) {
        StopSequence(FistAttack);
        FistAttack = {};
        if (fistSkeleton) fistSkeleton->SetActive(false);
    }
    if (carSkeletonAnim) {
        carSkeletonAnim->SetAnimation(AnimName.ejection, false);
        carSkeletonAnim->QueueAnimation(AnimName.die, false);
    }
    // The driver leaves only once the ejection animation has begun.
    co_await Wait(0.3);
    if (dinosaurDriver) dinosaurDriver->DinosaurDefeated();
    for (auto& p : smokeParticles)
        if (p) p->Stop();
    if (lifeGridUI) {
        std::vector<engine::SpriteRenderer*> sprites;
        lifeGridUI->GetComponentsInChildren(sprites);
        for (auto* s : sprites) MyTween::AlphaPlay(&s->gameObject(), 0.3f, 0, Method::EaseInOut, Style::Once);
    }
}

engine::Seq MachineCar::MachineVictory() {
    CancelInvoke(kNPCAttacked);
    co_await Wait(0.2);
    if (dinosaurDriver) dinosaurDriver->DinosaurVictory();
    // Queued rather than set, so the winning attack plays to its end before the machine goes idle.
    if (carSkeletonAnim) carSkeletonAnim->QueueAnimation(AnimName.idle, true);
}

engine::Seq MachineCar::MachineLifeZero() {
    co_await Wait(0.45);
    // The battle may have been decided during the wait, for example by a shell, and must not be
    // ended a second time.
    if (battleState() != PKState::Underway) co_return;
    StopForward();
    lifeValue = 0;
    auto& cells = battleKind() == PKType::Basic ? tenLifeGrids : fiveLifeGrids;
    // The cells are emptied from the value still on display, so this has to come before
    // gridLifeValue is cleared.
    EmptyCells(cells, gridLifeValue, 0);
    gridLifeValue = 0;
    LifeGone();
    // The patches appear one after the other, 0.15 seconds apart, after the defeat has already
    // been reported.
    for (auto* patch : {&damagedPatch_1, &damagedPatch_2, &damagedPatch_3}) {
        co_await Wait(0.15);
        SwitchOn(*patch);
    }
}

// --- 5. Shells -----------------------------------------------------------------------------------

void Shell::Read(engine::Fields& f) {
    f.Read("shellVelocity", shellVelocity);
    f.Read("powerForce", powerForce);
    f.Read("isAddForce", isAddForce);
    f.Ref("trailSmoke", trailSmoke);
    f.Asset("cloneBlastEffect", cloneBlastEffect);
    f.Read("delayBlastEffect", delayBlastEffect);
    f.Read("launchAudios", launchAudios);
    f.Read("explodeAudios", explodeAudios);
}

void Shell::SetShellAttribute(ShellAttribute side) {
    shellAttribute = side;
    if (side == ShellAttribute::EnemyShell) {
        // An enemy shell is mirrored in x only: a velocity of (20, 5) becomes (-20, 5), so both
        // sides fly the same arc.
        transform().SetLocalScale({-1, 1, 1});
        shootVelocity = {-shellVelocity.x, shellVelocity.y};
        shootPower = {-powerForce.x, powerForce.y};
    } else {
        transform().SetLocalScale({1, 1, 1});
        shootVelocity = shellVelocity;
        shootPower = powerForce;
    }
}

void Shell::ShootShell(ShellAttribute side, float hitBackDis, bool isLast) {
    shellRigidbody = gameObject().GetComponent<engine::RigidBody2D>();
    SetShellAttribute(side);
    if (shellRigidbody) shellRigidbody->SetVelocity(shootVelocity);
    hitBackPower = hitBackDis;
    isLastHit = isLast;
    // The flight limit is measured from here, so the shell must be in position before it is shot.
    shotFrom_ = transform().position();
    if (!launchAudios.empty())
        App::MgrAudio().MultPlay(launchAudios[size_t(engine::Random::Range(0, int(launchAudios.size())))], 1, 1);
}

void Shell::FixedUpdate() {
    if (exploded_) return;
    // The push stops at a horizontal speed of 40 in either direction; gravity or a vertical speed
    // does not affect this limit.
    if (isAddForce && shellRigidbody && std::fabs(shellRigidbody->velocity().x) < 40) shellRigidbody->AddForce(shootPower);
    // A shell that missed everything (its target already gone) does not fly on for ever.
    const engine::Vec3 p = transform().position();
    if (std::fabs(p.x - shotFrom_.x) > kMaxFlight || p.y < -30) {
        // Marked first, so a contact arriving before the object is really removed does nothing. If
        // this was the last shell, its machine is told, and the life already taken still becomes
        // visible.
        exploded_ = true;
        engine::GameObject::Destroy(&gameObject());
        if (isLastHit && firedBy) firedBy->LastShellLost(volley);
    }
}

void Shell::OnTriggerEnter2D(engine::Collider2D& other) {
    if (exploded_) return;
    const char* wanted = shellAttribute == ShellAttribute::EnemyShell ? "Player" : "Enemy";
    engine::GameObject& go = other.gameObject();
    // The collider may belong to a part of the machine, so the machine is looked for upwards from
    // it.
    MachineCar* car = go.GetComponentInParent<MachineCar>();
    if (!car || !car->gameObject().CompareTag(wanted)) return;  // its own side, or not a machine
    // The sign drives the target away from the shooter: an enemy shell pushes to the left, a
    // player shell to the right.
    car->BeAttacked(shellAttribute == ShellAttribute::EnemyShell ? -hitBackPower : hitBackPower, isLastHit);
    // The hit has already shown the loss in BeAttacked; this only calls off the fallback, which
    // would otherwise show it again.
    if (isLastHit && firedBy) firedBy->LastShellLanded(volley);
    ShellExplode();
}

void Shell::ShellExplode() {
    if (exploded_) return;
    exploded_ = true;
    if (!explodeAudios.empty())
        App::MgrAudio().MultPlay(explodeAudios[size_t(engine::Random::Range(0, int(explodeAudios.size())))], 1, 1);
    if (auto* manage = MachinePKManage::instance(); manage && manage->cameraFollow) manage->cameraFollow->CameraShark();
    isAddForce = false;
    const engine::Vec3 at = transform().position();
    if (!cloneBlastEffect.empty()) {
        if (engine::GameObject* blast = engine::ContentLoader::Instantiate(cloneBlastEffect, nullptr)) {
            blast->transform().SetPosition(at);
            if (auto* ps = blast->GetComponent<engine::ParticleSystem>()) ps->Play();
            // The shell is gone before the blast is over, so the clean-up is handed to MgrTool and
            // bound to the blast itself.
            App::MgrTool().YieldMethod(*blast, delayBlastEffect, [blast] { engine::GameObject::Destroy(blast); });
        }
    }
    if (trailSmoke) {
        engine::GameObject& smoke = trailSmoke->gameObject();
        // The smoke is detached before the shell is destroyed, or it would vanish with it. It
        // stops emitting and has 2 seconds to drift away.
        smoke.SetParent(nullptr, true);
        trailSmoke->Stop();
        App::MgrTool().YieldMethod(smoke, 2, [&smoke] { engine::GameObject::Destroy(&smoke); });
    }
    engine::GameObject::Destroy(&gameObject());
}

// --- 10. Laser barrier ---------------------------------------------------------------------------

void LaserEvent::Read(engine::Fields& f) {
    f.Ref("endLaserAnim", endLaserAnim);
    f.Ref("lineRenderer", lineRenderer);
    f.Ref("startPoint", startPoint);
    f.Ref("endPoint", endPoint);
}

void LaserEvent::Start() {
    if (lineRenderer) lineRenderer->SetSortingOrder(201);
    DrawLine();
    if (endLaserAnim) endLaserAnim->SetAnimation(laserEndNames::waiting, true);
    mBasicPKManage = MachinePKManage::instance();
}

void LaserEvent::DrawLine() {
    if (!lineRenderer || !startPoint || !endPoint) return;
    // The two points are passed as world positions, so the line must not apply its own transform
    // to them again.
    lineRenderer->SetUseWorldSpace(true);
    lineRenderer->SetPositions({startPoint->transform().position(), endPoint->transform().position()});
}

void LaserEvent::Update() {
    // Before a machine is caught the end point is not moved from here, so the line drawn in Start
    // is enough. Afterwards the point swings and the line has to follow it in each frame.
    if (isEnd) DrawLine();
    // Once the summary is up the battle is over and the barrier has done its work: the beam
    // goes out, so it no longer swings across the summary, the wreck and the bailing driver.
    if (!mBasicPKManage || !mBasicPKManage->summarizeUI || !mBasicPKManage->summarizeUI->activeInHierarchy()) return;
    if (endPoint) endPoint->SetActive(false);  // and with it the swing
    if (lineRenderer) lineRenderer->SetEnabled(false);
    if (endLaserAnim) endLaserAnim->gameObject().SetActive(false);
    // With the component disabled, the beam is switched off once and Update does no further work.
    SetEnabled(false);
}

void LaserEvent::OnTriggerEnter2D(engine::Collider2D& other) {
    engine::GameObject& go = other.gameObject();
    MachineCar* car = go.GetComponentInParent<MachineCar>();
    if (!car) return;
    if (!car->gameObject().CompareTag("Player") && !car->gameObject().CompareTag("Enemy")) return;
    if (!mBasicPKManage) mBasicPKManage = MachinePKManage::instance();
    // The barrier acts only in a Basic battle under way; in other kinds, or after the decision,
    // touching it has no effect.
    if (!mBasicPKManage || mBasicPKManage->pKType != PKType::Basic || mBasicPKManage->pKState != PKState::Underway) return;
    machineCar = car;
    // The sequence is started on the machine and not on the barrier, so it belongs to the object
    // whose life it ends.
    car->StartSequence(car->MachineLifeZero());
    if (endLaserAnim) endLaserAnim->SetAnimation(laserEndNames::caught, true);
    if (endPoint) MyTween::PositionPlay(endPoint.get(), 1, 0, -5.3f, 0, Method::EaseInOut, Style::PingPong);
    isEnd = true;
}

}  // namespace game
