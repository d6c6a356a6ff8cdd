#pragma once
// The mode menu: report, islands, free battles and the garage. One choice per visit.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace game {

class MyPathMove;

class SelectGameManage : public engine::Component {
    ENGINE_COMPONENT(SelectGameManage)

public:
    engine::Ref<engine::GameObject> reportButton, boxPkButton, freedomPKButton, carportButton;
    bool canClick = true;
    engine::Ref<engine::GameObject> airship;
    engine::Ref<MyPathMove> myPathMove;

    void Read(engine::Fields& f) override;
    void Awake() override;
    void Start() override;

    void OnButton(engine::GameObject& button);

private:
    std::vector<engine::Subscription> buttonSubs_;
};

}  // namespace game
