#pragma once
// A short task for a grown-up before anything leaves the game (a store page, a rating page, a
// saved report). Two ways through, either one passes:
//  - two dots to hold with two fingers, together, for three seconds (a touch screen);
//  - a number from 11 to 99 written out in words ("Type fourteen"), typed on the gate's keypad
//    or on a keyboard's digits (one finger, or a mouse). A wrong number clears the box and a new
//    one is drawn; the keys then rest, a second after the first wrong number and twice as long
//    after each further one (a minute at most), across gates, until the gate is passed. The
//    third wrong number in a row closes the gate. So a child tapping at random gets a few
//    numbers a minute at first and soon one a minute, while a grown-up who slips waits a second.
// A child's tap, a swipe or one hand on one dot never passes it; the back button closes it and
// nothing happens.
//
//     ParentGate::Ask(*this, [this] { OpenThePage(); });
//
// The callback runs at most once, and only while `owner` still exists: a gate whose owner has
// gone closes itself. One gate at a time; asking while one is open replaces it. The gate is the
// template "Gate/ParentGate", added under the scene's UI root, above everything else, and it
// keeps working while game time stands still (it counts real time).
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace game {

class ParentGate : public engine::Component {
    ENGINE_COMPONENT(ParentGate)

public:
    engine::Ref<engine::GameObject> _DotLeft, _DotRight;  // the two targets
    engine::Ref<engine::GameObject> _Fill;                // scaled along x from 0 to 1 while held
    engine::Ref<engine::GameObject> _Back;                // closes the gate
    float _DotRadius = 1.1f;                              // world units
    double _HoldSeconds = 3;
    // The typed way; without keys the gate has only the dots.
    std::vector<engine::Ref<engine::GameObject>> _Keys;  // the keys of 0 to 9, in that order
    engine::Ref<engine::GameObject> _Delete;              // takes back the last digit
    engine::Ref<engine::GameObject> _Ask;                 // label: the number in words
    engine::Ref<engine::GameObject> _Typed;               // label: the digits typed so far
    double _RestSeconds = 1;  // after the first wrong number the keys wait this long (real time)
    int _Tries = 3;           // wrong numbers in a row that close the gate

    // Shows the gate; null (logged) when its template cannot be made.
    static ParentGate* Ask(engine::Component& owner, std::function<void()> onPassed);
    // True while a gate is shown.
    static bool Open() { return bool(s_open); }
    // Closes the gate that is shown, if any, without passing it.
    static void Close();
    // Forgets the wrong numbers typed and ends the keys' rest (a new run in the same process).
    static void ForgetWrongNumbers() {
        s_wrongInRow = 0;
        s_lastWrong = s_restUntil = 0;
    }

    // Seconds both dots have been held so far.
    double heldSeconds() const { return held_; }
    // The number to type (11-99), 0 when the gate has no typed way; the digits typed so far.
    int number() const { return number_; }
    const std::string& typed() const { return typed_; }
    // The number written out in words in `language` ("fourteen"); nothing when the texts lack it.
    static std::optional<std::string> NumberWords(const std::string& language, int n);

    void Read(engine::Fields& f) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    // Whether one of the fingers that went down on this gate is on `dot`, other than `except`.
    int FingerOn(const engine::GameObject& dot, int except) const;
    void SetFill(double share);
    void Pass();
    // A digit from the keypad or the keyboard; '\b' takes one back.
    void Type(char c);
    void DrawNumber();
    void ShowTyped();
    void ShowResting(bool resting);

    static inline engine::Ref<ParentGate> s_open;
    // The caller's callback, subscribed through its owner: it dies with the owner.
    engine::Event<> passed_;
    engine::Subscription passedSub_;
    engine::Ref<engine::Object> owner_;
    std::vector<int> fingers_;  // fingers that went down while the gate was shown
    double held_ = 0;
    bool done_ = false;
    int number_ = 0;
    std::string typed_;
    int wrong_ = 0;  // wrong numbers in a row on this gate
    bool resting_ = false;
    // Kept across gates, so that asking again does not skip a rest: wrong numbers in a row
    // since the last pass, the real time of the last one, and the end of the keys' rest.
    static inline int s_wrongInRow = 0;
    static inline double s_lastWrong = 0, s_restUntil = 0;
    engine::Subscription backSub_, downSub_, upSub_, deleteSub_;
    std::vector<engine::Subscription> keySubs_;
};

}  // namespace game
