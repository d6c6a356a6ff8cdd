#pragma once
// The two prompts that ask a parent to rate the game in its store. Both count visits in the
// settings store and open the rating page of the build's store flavour, after the parent gate.
//
// Rate: a dinosaur holding a sign, on the menu from the third visit on until it is answered;
// answered, it comes back on the sixth visit after. CenterRate: a centred dialog with an OK and
// a later button, first on the visit after `Num` + 1 visits, then eleven visits after either
// answer; its buttons are dead for its first second, so a tap meant for the menu underneath
// does not answer it.
#include <array>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {
class SkeletonAnimation;
}

namespace game {

class Rate : public engine::Component {
    ENGINE_COMPONENT(Rate)

public:
    engine::Ref<engine::GameObject> OK;                   // the tappable prompt
    engine::Ref<engine::GameObject> Chinese, English;     // the language variants (skeletons)
    engine::Ref<engine::SkeletonAnimation> m_SkeletonAni;  // the variant shown

    static constexpr int kFirstVisit = 3;
    static constexpr int kAfterAnswer = -3;

    void Read(engine::Fields& f) override;
    void Start() override;

    bool shown() const { return shown_; }

private:
    void OnTap();
    void Fidget();
    void Answered();

    bool shown_ = false;
    engine::Subscription tapSub_;
};

class CenterRate : public engine::Component {
    ENGINE_COMPONENT(CenterRate)

public:
    engine::Ref<engine::GameObject> All, OK, Late;
    std::vector<engine::Ref<engine::GameObject>> Platforms;  // store badges: Google, Amazon, HuaWei
    std::vector<engine::Ref<engine::GameObject>> Chinese, ChineseTr, English;
    int Num = 2;  // visits to let pass

    static constexpr int kAfterAnswer = -7;

    void Read(engine::Fields& f) override;
    void Start() override;

    bool shown() const { return shown_; }
    bool buttonsLive() const { return live_; }

private:
    void OnOk();
    void OnLate();
    void Answered();

    bool shown_ = false, live_ = false;
    engine::Subscription okSub_, lateSub_;
};

}  // namespace game
