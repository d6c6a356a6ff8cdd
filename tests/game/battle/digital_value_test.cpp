// The number with a symbol of the report: characters and their places for one, two and
// three digits, and values above 99 shown as 100.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/render/SpriteRenderer.h"
#include "game/battle/DigitalValue.h"

using namespace engine;

namespace {

// The characters stand one space apart, centred on zero, and digits are then moved 0.1 to the left
// while the symbol is not. For 85 the three places are -s, 0 and s, so 8 lands at -s - 0.1, 5 at
// -0.1 and the symbol at s.
TEST(DigitalValue, PlacesDigitsAndSymbol) {
    Runtime::Get().Reset();
    auto* dv = GameObject::Create("Value")->AddComponent<game::DigitalValue>();
    std::vector<Sprite> pictures(11);
    // The vector owns the pictures, so the pointers get a deleter that does nothing. It must not
    // grow afterwards, or the stored addresses would dangle.
    for (int i = 0; i < 10; ++i) dv->numbers.push_back(SpritePtr(&pictures[size_t(i)], [](const Sprite*) {}));
    dv->symbol = SpritePtr(&pictures[10], [](const Sprite*) {});
    for (int i = 0; i < 4; ++i)
        dv->numberRenderers.push_back(GameObject::Create("R" + std::to_string(i), &dv->gameObject())->AddComponent<SpriteRenderer>());
    const float s = dv->space;
    struct Case {
        int value;
        std::vector<int> chars;  // digit, or 10 for the symbol
        std::vector<float> xs;
    } cases[] = {
        {7, {7, 10}, {-s / 2 - 0.1f, s / 2}},
        {85, {8, 5, 10}, {-s - 0.1f, -0.1f, s}},
        {100, {1, 0, 0, 10}, {-1.5f * s - 0.1f, -0.5f * s - 0.1f, 0.5f * s - 0.1f, 1.5f * s}},
        {250, {1, 0, 0, 10}, {-1.5f * s - 0.1f, -0.5f * s - 0.1f, 0.5f * s - 0.1f, 1.5f * s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // Clears the places left by the previous case, so a renderer that ValueShow forgot to move
        // cannot pass.
        for (auto& r : dv->numberRenderers) r->transform().SetLocalPosition({0, 0, 0});
        dv->ValueShow(c.value);
        for (size_t i = 0; i < c.chars.size(); ++i) {
            EXPECT_EQ(dv->numberRenderers[i]->sprite().get(), &pictures[size_t(c.chars[i])]) << i;
            EXPECT_NEAR(dv->numberRenderers[i]->transform().localPosition().x, c.xs[i], 1e-5) << i;
        }
    }
    Runtime::Get().Reset();
}

}  // namespace
