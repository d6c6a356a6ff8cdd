/*
 * Lays a percentage-like number out as a centred row of sprites. Read takes the digits, symbol,
 * renderers and spacing from the scene's fields, and ValueShow uses them to place one character
 * per renderer, so the fields must be read first.
 */
#include "game/battle/DigitalValue.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/render/SpriteRenderer.h"

namespace game {

ENGINE_REGISTER_COMPONENT(DigitalValue);

void DigitalValue::Read(engine::Fields& f) {
    std::vector<std::string> names;
    if (f.Read("numbers", names)) {
        if (names.size() != 10) f.Fail("numbers", "expected the ten digits 0 to 9, found " + std::to_string(names.size()));
        numbers.assign(names.size(), nullptr);
        for (size_t i = 0; i < names.size(); ++i) engine::Sprites::Assign(numbers[i], names[i]);
    }
    std::string s;
    if (f.Read("symbol", s)) engine::Sprites::Assign(symbol, s);
    f.Ref("numberRenderers", numberRenderers);
    f.Read("space", space);
}

void DigitalValue::ValueShow(int value) {
    if (value < 0) value = 0;
    if (value > 99) value = 100;
    // A digit with no entry in the list gives an empty sprite instead of an index past its end.
    auto digit = [this](int d) { return d >= 0 && size_t(d) < numbers.size() ? numbers[size_t(d)] : engine::SpritePtr{}; };
    struct Char {
        engine::SpritePtr sprite;
        float x;
    };
    std::vector<Char> chars;
    if (value <= 9) {
        chars = {{digit(value), -space / 2}, {symbol, space / 2 + 0.1f}};
    } else if (value <= 99) {
        // With space 0.25, 85 puts the 8 at -0.25, the 5 at 0 and the symbol at 0.35.
        chars = {{digit(value / 10), -space}, {digit(value % 10), 0}, {symbol, space + 0.1f}};
    } else {
        chars = {{digit(1), -1.5f * space}, {digit(0), -0.5f * space}, {digit(0), 0.5f * space}, {symbol, 1.5f * space + 0.1f}};
    }
    for (size_t i = 0; i < chars.size() && i < numberRenderers.size(); ++i) {
        engine::SpriteRenderer* r = numberRenderers[i].get();
        if (!r) continue;
        r->gameObject().SetActive(true);
        r->SetSprite(chars[i].sprite);
        r->transform().SetLocalPosition({chars[i].x, 0, 0});
    }
    // Every renderer then moves 0.1 further left.
    for (auto& r : numberRenderers)
        if (r) {
            // The shift takes back the extra 0.1 given to the symbol: in "85" it ends at 0.25, the
            // digits at -0.35 and -0.1.
            engine::Vec3 p = r->transform().localPosition();
            r->transform().SetLocalPosition({p.x - 0.1f, p.y, p.z});
        }
}

}  // namespace game
