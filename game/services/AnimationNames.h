#pragma once
// The skeleton animations the game plays, by the kind of skeleton it plays them on. Game code
// names animations through these constants, and the content checker (tests/game/services/
// skeleton_content_test.cpp) reads kAnimationUses to make sure every skeleton of a kind has
// every animation played on that kind, so a renamed or forgotten animation fails the build's
// tests instead of showing a frozen machine.
//
// A skeleton file says its kind in its "kind" field (looks inherit it). Add a line to
// kAnimationUses whenever code plays a new name; keep the constants and the table together.
#include <string_view>

namespace game::names {

// Machines: battles, the assembly after a box level, the garage, the title. The attack
// animations carry the events that fire the shells.
namespace machine {
inline constexpr const char* kKind = "machine";
inline constexpr const char* idle = "1_idle";
inline constexpr const char* attack_1 = "3_attack_1";  // weak attack, one "attack_1" event per shell
inline constexpr const char* attack_2 = "4_attack_2";  // strong attack, one "attack_2" event per shell
inline constexpr const char* beAttacked = "5_beiji";
inline constexpr const char* forward = "6_qianjin";
inline constexpr const char* ejection = "7_tanchu";
inline constexpr const char* die = "8_die";
inline constexpr const char* stand = "9_stand";
inline constexpr const char* shake = "10_zhendong";
inline constexpr const char* titleEntrance = "10_shouyedonghua";
inline constexpr const char* titleIdle = "11_idle";
inline constexpr const char* attackEvent_1 = "attack_1";
inline constexpr const char* attackEvent_2 = "attack_2";
}  // namespace machine

// Dinosaurs: battle drivers, the garage stage's driver, the island map's marker, the big sister
// of greetings and summaries, and the title's two dinosaurs. One skeleton serves them all.
namespace dinosaur {
inline constexpr const char* kKind = "dinosaur";
inline constexpr const char* debut = "1_chuchang";
inline constexpr const char* drive = "2_kaiche";
inline constexpr const char* idle = "3_idle";
inline constexpr const char* idle_2 = "3_idle2";
inline constexpr const char* idle_3 = "3_idle3";
inline constexpr const char* backSit = "4_houqing";
inline constexpr const char* happy = "5_kaixin";
inline constexpr const char* beAttacked = "6_beiji";
inline constexpr const char* victory = "7_shengli";
inline constexpr const char* die = "8_jiangluosan";
inline constexpr const char* dizziness = "9_xuanyun";
inline constexpr const char* titleEntrance = "10_shouyedonghua";
inline constexpr const char* titleIdle = "11_idle";
inline constexpr const char* titleHappy = "12_kaixin2";
inline constexpr const char* titleRoar = "13_houjiao2";
inline constexpr const char* standIdle = "idle";      // map marker, big sister
inline constexpr const char* standIdle_2 = "idle2";   // map marker's fidget
inline constexpr const char* standHappy = "kaixin";   // map marker, big sister, summary
inline constexpr const char* cheer = "huanhu";        // summary: won well
inline constexpr const char* sad = "shangxin2";       // summary: lost, answered well
inline constexpr const char* sulk = "weiqu";          // summary: lost, answered badly
}  // namespace dinosaur

// The present box of the teaching scene and the parts reward.
namespace present {
inline constexpr const char* kKind = "present";
inline constexpr const char* appear = "chuxian";
inline constexpr const char* idle = "idle";
inline constexpr const char* tap = "dianji";
inline constexpr const char* open = "dakai";
}  // namespace present

// A laser machine's beam.
namespace laser {
inline constexpr const char* kKind = "laser";
inline constexpr const char* beam = "1_chixu";
inline constexpr const char* fade = "2_xiaoshi";
}  // namespace laser

// The end of a laser barrier in island battles.
namespace laserEnd {
inline constexpr const char* kKind = "laser_end";
inline constexpr const char* caught = "1_idle";
inline constexpr const char* waiting = "2_idle";
}  // namespace laserEnd

// The parachute of a driver whose machine is destroyed.
namespace parachute {
inline constexpr const char* kKind = "parachute";
inline constexpr const char* open = "chengkai";
inline constexpr const char* floating = "chixu";
}  // namespace parachute

// The rating prompt's dinosaur holding a sign.
namespace rating {
inline constexpr const char* kKind = "rating";
inline constexpr const char* appear = "chuxian";
inline constexpr const char* holdSign = "xipaizi";
inline constexpr const char* holdSignWink = "xipaizizayan";
inline constexpr const char* shakeHead = "yaotouhuangnao";
inline constexpr const char* shakeHeadWink = "yaotouhuangnaozayan";
}  // namespace rating

struct AnimationUse {
    std::string_view kind;
    std::string_view animation;
    std::string_view event = {};  // an event the animation must carry at least once, or empty
};

inline constexpr AnimationUse kAnimationUses[] = {
    {machine::kKind, machine::idle},
    {machine::kKind, machine::attack_1, machine::attackEvent_1},
    {machine::kKind, machine::attack_2, machine::attackEvent_2},
    {machine::kKind, machine::beAttacked},
    {machine::kKind, machine::forward},
    {machine::kKind, machine::ejection},
    {machine::kKind, machine::die},
    {machine::kKind, machine::stand},
    {machine::kKind, machine::shake},
    {machine::kKind, machine::titleEntrance},
    {machine::kKind, machine::titleIdle},

    {dinosaur::kKind, dinosaur::debut},
    {dinosaur::kKind, dinosaur::drive},
    {dinosaur::kKind, dinosaur::idle},
    {dinosaur::kKind, dinosaur::idle_2},
    {dinosaur::kKind, dinosaur::idle_3},
    {dinosaur::kKind, dinosaur::backSit},
    {dinosaur::kKind, dinosaur::happy},
    {dinosaur::kKind, dinosaur::beAttacked},
    {dinosaur::kKind, dinosaur::victory},
    {dinosaur::kKind, dinosaur::die},
    {dinosaur::kKind, dinosaur::dizziness},
    {dinosaur::kKind, dinosaur::titleEntrance},
    {dinosaur::kKind, dinosaur::titleIdle},
    {dinosaur::kKind, dinosaur::titleHappy},
    {dinosaur::kKind, dinosaur::titleRoar},
    {dinosaur::kKind, dinosaur::standIdle},
    {dinosaur::kKind, dinosaur::standIdle_2},
    {dinosaur::kKind, dinosaur::standHappy},
    {dinosaur::kKind, dinosaur::cheer},
    {dinosaur::kKind, dinosaur::sad},
    {dinosaur::kKind, dinosaur::sulk},

    {present::kKind, present::appear},
    {present::kKind, present::idle},
    {present::kKind, present::tap},
    {present::kKind, present::open},

    {laser::kKind, laser::beam},
    {laser::kKind, laser::fade},
    {laserEnd::kKind, laserEnd::caught},
    {laserEnd::kKind, laserEnd::waiting},

    {parachute::kKind, parachute::open},
    {parachute::kKind, parachute::floating},

    {rating::kKind, rating::appear},
    {rating::kKind, rating::holdSign},
    {rating::kKind, rating::holdSignWink},
    {rating::kKind, rating::shakeHead},
    {rating::kKind, rating::shakeHeadWink},
};

}  // namespace game::names
