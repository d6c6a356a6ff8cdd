#pragma once
// A field without a level: stands the cart and a few piles on the grid from one question
// written in the scene (the level-file form of one question), so the pieces can be seen,
// touched and measured before any level file exists. After a load it stands them again.
#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/seq/Seq.h"

namespace game {

class BoxFieldFixture : public engine::Component {
    ENGINE_COMPONENT(BoxFieldFixture)
public:
    nlohmann::json question;  // content: {"RightNumber", "CarBoxesData", "BoxesDatas"}
    bool carDrivesIn = true;  // content: false puts the cart in place at once

    void Read(engine::Fields& f) override;
    void Start() override;
    // Clears the field and stands the question again.
    void Restock();

private:
    engine::Seq Build(bool clearFirst);
};

}  // namespace game
