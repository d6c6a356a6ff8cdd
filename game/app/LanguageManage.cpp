/*
 * Chooses one of five object lists by the current language variant and activates its objects at
 * start. Read must have filled the lists from the content before that.
 */
#include "game/app/LanguageManage.h"

#include "engine/core/Fields.h"
#include "engine/core/Registry.h"

namespace game {

ENGINE_REGISTER_COMPONENT(LanguageManage);

void LanguageManage::Read(engine::Fields& f) {
    f.Ref("ChineseItem", ChineseItem);
    f.Ref("ChineseTraItem", ChineseTraItem);
    f.Ref("EnglishItem", EnglishItem);
    f.Ref("JapaneseItem", JapaneseItem);
    f.Ref("KoreanItem", KoreanItem);
}

std::vector<engine::Ref<engine::GameObject>>& LanguageManage::ItemsFor(LanguageVariant v) {
    switch (v) {
        case LanguageVariant::Chinese: return ChineseItem;
        case LanguageVariant::ChineseTr: return ChineseTraItem;
        case LanguageVariant::Japanese: return JapaneseItem;
        case LanguageVariant::Korean: return KoreanItem;
        case LanguageVariant::English: break;
    }
    // English and values outside the enumeration both end here, so the caller gets a valid list.
    return EnglishItem;
}

void LanguageManage::Start() {
    // Empty references are skipped, so a list may have gaps.
    for (auto& item : ItemsFor(CurrentLanguageVariant()))
        if (item) item->SetActive(true);
}

}  // namespace game
