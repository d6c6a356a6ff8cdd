#pragma once
// Switches on the objects that belong to the device's language variant when its scene starts.
// Objects of the other lists stay as the content set them.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/app/Language.h"

namespace game {

class LanguageManage : public engine::Component {
    ENGINE_COMPONENT(LanguageManage)

public:
    std::vector<engine::Ref<engine::GameObject>> ChineseItem, ChineseTraItem, EnglishItem, JapaneseItem, KoreanItem;

    void Read(engine::Fields& f) override;
    void Start() override;

    // The list shown for a variant.
    std::vector<engine::Ref<engine::GameObject>>& ItemsFor(LanguageVariant v);
};

}  // namespace game
