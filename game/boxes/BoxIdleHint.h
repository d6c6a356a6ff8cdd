#pragma once
// Help for a child who is stuck in a box level: after `firstHint` seconds of game time without
// progress (no split, combine or load), a finger guide shows the next move of the level solver,
// worked out from the field as it stands; if nothing happens for `nextHint` seconds more, it
// shows the next move once again. Any progress removes the guide and starts the wait again.
// Each hint shown is counted for its question (BoxLevelManage::hintsUsed).
//
// The first question a child meets with boxes already on the cart is shown, move by move, the
// way the teaching scene shows its moves: `guideDelay` after the field is ready and after every
// move the guide shows the next one, until the pile is on the cart. Those are lessons, not
// hints, and are not counted; once that question is answered (GameData::
// GetMissingAddendGuideSeen) such questions get the usual hints only.
//
// Content fields: "firstHint", "nextHint", "guideDelay" (seconds), "guideTemplate" (a
// FingerGuideSlide whose hand starts where the move starts; its target is set to where the
// move ends).
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/boxes/BoxSolver.h"

namespace game {

class BoxLevelManage;

class BoxIdleHint : public engine::Component {
    ENGINE_COMPONENT(BoxIdleHint)
public:
    float firstHint = 20;
    float nextHint = 40;
    float guideDelay = 0.5f;
    std::string guideTemplate = "Prefabs/HintGuide";

    void Read(engine::Fields& f) override;
    void Update() override;
    // Counts game time while touch is open; the controller asks for frames while anything moves.
    double IdleSeconds() const override;

    // The move the solver would play next on the field as it stands (world positions; a load's
    // target is where the box goes above the cart), or nothing while piles are still moving or
    // no answer is found.
    static std::optional<BoxMove> NextMove(const BoxLevelManage& level);
    // The move the guide on screen shows, if one does.
    const std::optional<BoxMove>& shownMove() const { return shown_; }
    engine::GameObject* guide() const { return guide_.get(); }
    // True while the question on the field is shown move by move (see above).
    bool guiding() const { return guiding_; }

private:
    void ShowHint(BoxLevelManage& level);
    void RemoveGuide();
    // When the next guide is due (game time), or kIdleForever when none is.
    double DueTime(const BoxLevelManage& level) const;
    std::string signature_;
    bool guiding_ = false;
    double lastProgress_ = 0;
    int hintsInStretch_ = 0;
    std::optional<BoxMove> shown_;
    engine::Ref<engine::GameObject> guide_;
};

}  // namespace game
