#pragma once
// Five small carts at the top of a box level that tell a child, without a word, how far the
// level has come: a cart with its box for every question answered, empty carts for the rest,
// and the cart of the question being asked a little bigger.
//
// Content fields: "carts" (the five objects, each with a SpriteRenderer), "todoSprite",
// "doneSprite" (their two faces), "currentScale".
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace game {

class QuestionProgress : public engine::Component {
    ENGINE_COMPONENT(QuestionProgress)
public:
    std::vector<engine::Ref<engine::GameObject>> carts;
    std::string todoSprite = "boxes/progress_todo";
    std::string doneSprite = "boxes/progress_done";
    float currentScale = 1.25f;

    void Read(engine::Fields& f) override;
    void Start() override;
    void Update() override;
    // Follows the level's controller, which asks for frames while anything moves.
    double IdleSeconds() const override { return engine::kIdleForever; }

    // How many carts show their box, and which one is the current question (0 for none).
    int shownDone() const { return done_; }
    int shownCurrent() const { return current_; }

private:
    void Show(int done, int current);
    int done_ = -1;
    int current_ = -1;
};

}  // namespace game
