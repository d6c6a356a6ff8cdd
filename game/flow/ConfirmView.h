#pragma once
// The back key's confirmation dialog: "leave this game?" with a close and a confirm button.
// While it is open the game's time scale is 0, so everything on game time stands still.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace game {

class ConfirmView : public engine::Component {
    ENGINE_COMPONENT(ConfirmView)

public:
    engine::Ref<engine::GameObject> _Chinese, _English, _Japanese, _Korean, _ChineseTr;
    engine::Ref<engine::GameObject> closeButton, trueButton;
    std::string _NextLevelName = "title";

    void InitLevelName(const std::string& name) { _NextLevelName = name; }
    // True while a dialog exists.
    static bool Open() { return bool(s_open); }

    void Read(engine::Fields& f) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void OnClose();
    void OnConfirm();

private:
    static inline engine::Ref<ConfirmView> s_open;
    engine::Subscription closeSub_, trueSub_;
};

}  // namespace game
