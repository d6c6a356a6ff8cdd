#pragma once
// A battle machine (MachineCar), its projectile (Shell) and the laser barrier of the island
// battles (LaserEvent).
//
// Two machines face each other: the player's on the left facing right, the enemy's on the
// right facing left (turned 180° about the vertical axis). An attack plays an attack
// animation whose "attack_1" / "attack_2" events each fire one shell; a weak attack takes one
// life point, a strong one two. Shells are physics triggers; each pushes the machine it hits
// back, and when the last shell of a volley lands the hit machine's life display, damage and,
// at zero, its defeat follow. Between attacks both machines drive back to 4 units from their
// common middle.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Sprite.h"
#include "engine/seq/Seq.h"
#include "game/services/AnimationNames.h"
#include "engine/ui/UITweener.h"
#include "game/battle/BattleTypes.h"

namespace engine {
class SkeletonAnimation;
class ParticleSystem;
class SpriteRenderer;
class RigidBody2D;
class LineRenderer;
class TweenAlpha;
class TweenRotation;
}  // namespace engine

namespace game {

class MachinePKManage;
class DinosaurDriver;

// The machine's animation names; a template may override them.
struct CarAnimationName {
    std::string idle = game::names::machine::idle;
    std::string attack_1 = game::names::machine::attack_1;
    std::string attack_2 = game::names::machine::attack_2;
    std::string beAttacked = game::names::machine::beAttacked;
    std::string forward = game::names::machine::forward;
    std::string ejection = game::names::machine::ejection;
    std::string die = game::names::machine::die;
};

class MachineCar : public engine::Component {
    ENGINE_COMPONENT(MachineCar)
public:
    engine::Ref<MachinePKManage> _MachinePKManage;
    engine::Ref<MachineCar> otherMachineCar;
    engine::Ref<engine::SkeletonAnimation> carSkeletonAnim;
    CarAnimationName AnimName;
    engine::Ref<engine::SkeletonAnimation> wheelSkeletonAnim;
    std::vector<engine::Ref<engine::TweenRotation>> wheelTween;
    std::vector<engine::Ref<engine::ParticleSystem>> smokeParticles;
    engine::TweenMethod moveMethod = engine::TweenMethod::EaseInOut;
    engine::Vec3 hopeMovePosition{};
    float hopeDistanceX = -4;
    int lifeValue = 10;
    engine::Ref<DinosaurDriver> dinosaurDriver;
    engine::Ref<engine::GameObject> driverPoint;
    engine::Ref<engine::GameObject> shellClonePoint;
    std::string cloneShell;  // template
    ShellAttribute shellAttribute = ShellAttribute::PlayerShell;
    int weakAttackNumber = 2, strongAttackNumber = 4;
    int comboHitCount = 0;
    float weakHitDistance = 1, strongHitDistance = 1;
    CarAttribute carAttribute = CarAttribute::Player;
    bool isAttacking = false;
    int comboAttackCount = 0;
    int attackCount = 0;
    engine::Vec3 beAttackedStartPos{}, beAttackedEndPos{};
    float moveSpeed = 1.6f;
    float moveDistance = 0, moveTime = 0;
    engine::SeqHandle forwardCor{};
    bool isBeforeFirstHit = true;
    float hitBackDistance = 0;
    bool haveLaser = false;
    engine::Ref<engine::SkeletonAnimation> laserSkeleton;
    engine::Ref<engine::GameObject> laserFlagPoint;
    float laserStartDelay = 0.3f, laserAttackDelay = 0.8f, laserStartDelay_2 = 0.3f, laserAttackDelay_2 = 1.4f;
    bool isLaserAttack = false;
    engine::Vec3 targetLaserFlagPoint{};
    float laserSpeed = 6;
    engine::SeqHandle LaserAttack{};
    bool isFistCar = false;
    engine::Ref<engine::GameObject> fistSkeleton;  // the fist (switched on while it punches)
    engine::Ref<engine::GameObject> fistFlagPoint, targetFistFlagPoint;
    engine::SeqHandle FistAttack{};
    bool isGrowlRig = false;
    bool isPumpkinCar = false;
    engine::Ref<engine::GameObject> comboAttackUI;
    engine::Ref<engine::SpriteRenderer> comboAttackSprite;
    std::vector<engine::SpritePtr> comboAttackSprites;
    engine::Ref<engine::GameObject> lifeGridUI;
    int gridLifeValue = 10;
    std::vector<engine::Ref<engine::TweenAlpha>> fiveLifeGrids, tenLifeGrids;
    engine::Ref<engine::ParticleSystem> screwParticleSystem;
    std::vector<engine::Ref<engine::GameObject>> damagedPatch_1, damagedPatch_2, damagedPatch_3;

    static constexpr const char* kAfterBeAttacked = "AfterBeAttacked";
    static constexpr const char* kNPCAttacked = "NPCAttacked";
    static constexpr const char* kVolleyDue = "VolleyDue";
    // How long after its attack animation a volley's shells may take to land. A volley whose
    // last shell has not landed by then (it missed, or never flew) still shows the life it
    // took on the other machine, so a battle never waits for a shell that will not come.
    static constexpr double kLandingWait = 2.0;

    void Read(engine::Fields& f) override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

    // The property `_CarAttribute`.
    void SetCarAttribute(CarAttribute side);

    void MachineCarDataLoad(MachinePKManage* manage, DinosaurDriver* driver, CarAttribute side, int life);
    void MachinePKStart(MachineCar* other);
    bool IsComboAttack(bool isOverlay);
    void MachineAttacking(bool isStrong);
    void NPCAttackSetting(bool isAttack, float attackDelay);
    void BeAttacked(float backDis, bool isLastHit);
    engine::Seq MachineLifeZero();

    void StandIdleOrGoForward();
    void StandIdle();
    engine::Seq GoForward();
    void StopForward();
    engine::Seq AttackRecordShow(int attackNum);
    void WeakAttack();
    void StrongAttack();
    engine::Seq LaserAttacking(float startDelay, float attackDelay);
    engine::Seq FistAttacking(bool endActive, float endDelay);
    void NPCAttacked();
    void AfterBeAttacked();
    void MachineLife10StateShow();
    void MachineLife5StateShow();
    void MachineLife1StateShow();
    engine::Seq MachineDefeated();
    engine::Seq MachineVictory();

    // Shells of this machine that are still flying.
    int shellsInFlight() const;
    // The last shell of volley `volley` has hit, or has gone without hitting anything.
    void LastShellLanded(int volley);
    void LastShellLost(int volley);
    PKState battleState() const;
    PKType battleKind() const;

private:
    void OnSkeletonEvent(const std::string& name);
    void FireShell(bool strong);
    void AttackEnd(float animationLength);
    void EmptyCells(std::vector<engine::Ref<engine::TweenAlpha>>& cells, int oldValue, int newValue);
    void SwitchOn(std::vector<engine::Ref<engine::GameObject>>& patch);
    void ScrewsFly();
    void StartFire();
    void StopFire();
    void LifeGone();
    void AfterHitTimer(int lost, double shortWait, double longWait);
    void ShowLifeTaken();
    void SettleVolley();

    engine::Subscription eventSub_;
    std::vector<engine::Ref<engine::GameObject>> shells_;
    bool fireOn_ = false;
    int volley_ = 0;              // attacks started, numbering their shells
    bool volleyPending_ = false;  // the life the last volley took is not shown yet
};

class Shell : public engine::Component, public engine::ContactListener2D {
    ENGINE_COMPONENT(Shell)
public:
    engine::Ref<engine::RigidBody2D> shellRigidbody;
    engine::Vec2 shellVelocity{12, 0};
    engine::Vec2 powerForce{0, 0};
    bool isAddForce = false;
    engine::Vec2 shootVelocity{}, shootPower{};
    engine::Ref<engine::ParticleSystem> trailSmoke;
    std::string cloneBlastEffect;  // template
    float delayBlastEffect = 2;
    float hitBackPower = 0;
    bool isLastHit = false;
    engine::Ref<MachineCar> firedBy;  // the machine that shot it, and which of its volleys
    int volley = 0;
    ShellAttribute shellAttribute = ShellAttribute::PlayerShell;
    std::vector<std::string> launchAudios, explodeAudios;

    // A shell that has flown this far from where it was shot without hitting anything goes.
    static constexpr float kMaxFlight = 60;

    void Read(engine::Fields& f) override;
    void FixedUpdate() override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;

    void SetShellAttribute(ShellAttribute side);  // the property `_ShellAttribute`
    void ShootShell(ShellAttribute side, float hitBackDis, bool isLast);
    void ShellExplode();
    bool exploded() const { return exploded_; }

private:
    bool exploded_ = false;
    engine::Vec3 shotFrom_{};
};

class LaserEvent : public engine::Component, public engine::ContactListener2D {
    ENGINE_COMPONENT(LaserEvent)
public:
    engine::Ref<engine::SkeletonAnimation> endLaserAnim;
    engine::Ref<MachineCar> machineCar;
    engine::Ref<engine::LineRenderer> lineRenderer;
    engine::Ref<engine::GameObject> startPoint, endPoint;
    engine::Ref<MachinePKManage> mBasicPKManage;
    bool isEnd = false;

    void Read(engine::Fields& f) override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;

private:
    void DrawLine();
};

}  // namespace game
