#pragma once
// The back key of a scene: what holding Escape (or the platform's back button) does here.
// It sits on an object of its own: a scene change destroys that object at once, so that the
// back key is dead while the change runs, and nothing else may die with it.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace game {

enum class BackType : std::int32_t {
    Default = 0,
    Quit = 1,
    Title = 2,
    SelectLevel = 3,
    SelectMachine = 4,
    SelectGame = 5,
    EXP = 6,
};

class QuitApp : public engine::Component {
    ENGINE_COMPONENT(QuitApp)

public:
    BackType _BackType = BackType::Title;

    void Read(engine::Fields& f) override;
    void Awake() override;
    void Update() override;
    // Acts while the back key is held; the key's press wakes the loop.
    double IdleSeconds() const override;

    // Raised when the back key acts, before its dialog opens or its scene change starts, so
    // that a scene can end what a finger is doing (a drag) first.
    static engine::Event<>& backKeyActs() {
        static engine::Event<> e;
        return e;
    }

    // The scene a confirmation dialog opened by this back type goes to.
    static const char* DialogTarget(BackType type);
};

}  // namespace game
