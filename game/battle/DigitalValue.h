#pragma once
// A small number made of digit sprites with a symbol after it ("85%"), as the report shows.
// Four renderers left to right; values above 99 are shown as 100.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"

namespace engine {
class SpriteRenderer;
}

namespace game {

class DigitalValue : public engine::Component {
    ENGINE_COMPONENT(DigitalValue)
public:
    std::vector<engine::SpritePtr> numbers;  // the ten digits
    engine::SpritePtr symbol;
    std::vector<engine::Ref<engine::SpriteRenderer>> numberRenderers;  // four, left to right
    float space = 0.25f;

    void Read(engine::Fields& f) override;
    void ValueShow(int value);
};

}  // namespace game
