/*
 * Builds a pile of boxes from recorded positions and plays its flight into the machine.
 * CarBoxesDataLoad makes the boxes as children of this object, so MoveToMachine can move and scale
 * the whole pile, sign included if it hangs below, through one transform.
 */
#include "game/machines/AssemblyBoxesPile.h"

#include <algorithm>

#include "engine/core/ContentLoader.h"
#include "engine/core/Fields.h"
#include "engine/core/Registry.h"
#include "game/app/App.h"
#include "game/services/MgrAudio.h"
#include "game/services/MyTween.h"

namespace game {

ENGINE_REGISTER_COMPONENT(AssemblyBoxesPile);

void AssemblyBoxesPile::Read(engine::Fields& f) {
    f.Ref("numberSign", numberSign);
    f.Ref("numberSprite", numberSprite);
}

void AssemblyBoxesPile::CarBoxesDataLoad(const std::string& boxTemplate, const std::vector<engine::Vec2>& positions,
                                         bool isShow, const std::string& skin) {
    const int count = int(positions.size());
    const bool sign = isShow && count >= 1 && count <= 20;
    if (numberSign) numberSign->SetActive(sign);
    if (sign && numberSprite) numberSprite->SetSprite("digits/" + std::to_string(count));
    // The limits start far outside the range of real positions, so the first box sets all three.
    float top = -1e9f, left = 1e9f, right = -1e9f;
    for (const auto& p : positions) {
        engine::GameObject* box = engine::ContentLoader::Instantiate(boxTemplate, &gameObject());
        if (!box) break;  // the loader has said why
        box->transform().SetLocalPosition({p.x, p.y, 0});
        if (!skin.empty() && box->childCount() > 0)
            if (auto* r = box->child(0)->GetComponent<engine::SpriteRenderer>()) r->SetSprite(skin);
        boxes.push_back(box);
        top = std::max(top, p.y);
        left = std::min(left, p.x);
        right = std::max(right, p.x);
    }
    // The sign stands over the middle of the pile's top row.
    if (numberSign && count > 0) numberSign->transform().SetLocalPosition({(left + right) / 2, top + 1.45f, 0});
}

engine::Seq AssemblyBoxesPile::MoveToMachine() {
    App::MgrAudio().RandomPlay({"number_whoosh1", "number_whoosh2", "number_whoosh3"}, false);
    transform().SetLocalScale({0.5f, 0.5f, 0.5f});
    MyTween::PositionPlay(&gameObject(), 0.5f, 0, 5, 0, engine::TweenMethod::EaseOut, engine::TweenStyle::Once);
    co_await engine::Wait(0.5);
    MyTween::PositionPlay(&gameObject(), 0.5f, 0, 0, 0, engine::TweenMethod::EaseIn, engine::TweenStyle::Once);
    // Shorter than the 0.5 s drop, so the 0.2 s shrink starts before the drop is over and both end
    // together, 1 s after the start.
    co_await engine::Wait(0.3);
    MyTween::ScalePlay(&gameObject(), 0.2f, 0, 0, 0);
    App::MgrAudio().RandomPlay({"number_hit1", "number_hit2"}, false);
}

}  // namespace game
