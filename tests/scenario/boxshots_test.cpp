// Screenshots of the box levels for people to look at (written to <build>/screenshots/): the
// fixture field in its three skins, and a level of every island mid-drag and mid-split at 4:3
// and 16:9. Each is checked to be a full picture of the right size with the field on screen.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <set>

#include "scenario/BoxScenario.h"
#include "game/boxes/BoxIdleHint.h"
#include "scenario/ShotCheck.h"

using namespace scenario;

namespace {


class BoxShots : public BoxScenario {
protected:
    void Shot(const std::string& name, int width, int height) {
        auto file = ShotFolder() / name;
        ASSERT_TRUE(engine::Runner::screenshotHook()(file.string()));
        runner->Step();
        int w = 0, h = 0;
        EXPECT_GE(DistinctColours(file, w, h), 8) << file;
        EXPECT_EQ(w, width);
        EXPECT_EQ(h, height);
    }
    bool Occupied(Vec2 p) const { return PileAt(p) != nullptr; }
};

TEST_F(BoxShots, TheFixtureFieldInItsThreeSkins) {
    for (int level : {1, 7, 12}) {
        OpenField(level, 1024, 768, true);
        Run(1.5);
        Shot("boxfield_skin" + std::to_string(game::BoxLevelManage::SkinForLevel(level)) + ".png", 1024, 768);
        TearDown();
    }
}

struct Size {
    int w, h;
};
class BoxLevelShots : public BoxShots, public ::testing::WithParamInterface<std::tuple<int, Size>> {};

TEST_P(BoxLevelShots, MidDragAndMidSplit) {
    const int island = std::get<0>(GetParam());
    const Size size = std::get<1>(GetParam());
    const int level = island % 2 ? 7 : 12;  // a background machine and skins 2 and 3
    Open("boxlevel_" + std::to_string(island), island, level, size.w, size.h, true);
    ASSERT_TRUE(RunUntil([this] { return Ctrl() && Ctrl()->boxCanPress; }, 6)) << "the level did not start";
    const std::string tag = std::to_string(island) + "_" + std::to_string(size.w) + "x" + std::to_string(size.h);

    // Mid-split: a slide from empty ground onto a pile that has a box behind the first one.
    bool split = false;
    const Vec2 ways[] = {{1.5f, 0}, {-1.5f, 0}, {0, -1.5f}, {0, 1.5f}};
    for (auto& p : Ctrl()->AllMathBoxesPileList) {
        if (split || !p || p->_mathBox.size() < 2) continue;
        for (auto& b : p->_mathBox) {
            if (split) break;
            const Vec2 at = b->position().xy();
            for (const Vec2& d : ways) {
                const Vec2 before = at - d;
                const bool onField = before.x > Ctrl()->coordinateX.front() - 0.1f &&
                                     before.x < Ctrl()->coordinateX.back() + 0.1f && before.y > -6.6f && before.y < 1.1f;
                if (!onField || Occupied(before) || PileAt(at + d) != p.get()) continue;
                const Vec2 side = d.x != 0 ? Vec2{0, 0.25f} : Vec2{0.25f, 0};
                const Vec2 from = before - d * 0.2f + side, to = at + d * 0.1f + side;
                Down(from);
                for (int i = 1; i <= 12; ++i) MoveTo(from + (to - from) * (float(i) / 12));
                Shot("boxlevel_" + tag + "_split.png", size.w, size.h);
                Up(to);
                split = true;
                break;
            }
        }
    }
    EXPECT_TRUE(split) << "no pile to slide across";
    Run(0.3);

    // Mid-drag: the first pile lifted towards the cart.
    auto& first = Ctrl()->AllMathBoxesPileList.front();
    ASSERT_TRUE(first);
    const Vec2 grab = first->_mathBox[0]->position().xy();
    DragTo(grab, Vec2{grab.x * 0.5f, 2.2f}, 10);
    Shot("boxlevel_" + tag + "_drag.png", size.w, size.h);
    Up(Vec2{grab.x * 0.5f, 2.2f});
    // Every box of the field is on the screen.
    for (game::MathBox* b : Ctrl()->AllBoxes()) {
        const Vec2 s = Screen(b->position().xy());
        EXPECT_TRUE(s.x > 0 && s.x < float(size.w) && s.y > 0 && s.y < float(size.h));
    }
    EXPECT_EQ(LogCount("warning") + LogCount("error"), 0);
}

INSTANTIATE_TEST_SUITE_P(Islands, BoxLevelShots,
                         ::testing::Combine(::testing::Range(1, 7), ::testing::Values(Size{1024, 768}, Size{1280, 720})),
                         [](const auto& info) {
                             const Size s = std::get<1>(info.param);
                             return "island" + std::to_string(std::get<0>(info.param)) + "_" + std::to_string(s.w) + "x" +
                                    std::to_string(s.h);
                         });

}  // namespace

// The lesson of the first question with boxes already on the cart: the hand shows the first
// move at once, at 4:3 and 16:9.
class CartLessonShots : public BoxShots, public ::testing::WithParamInterface<Size> {};

TEST_P(CartLessonShots, TheHandShowsTheFirstMove) {
    const Size size = GetParam();
    Open("boxlevel_3", 3, 2, size.w, size.h, true);
    ASSERT_TRUE(RunUntil([this] { return Ctrl() && Ctrl()->boxCanPress; }, 6)) << "the level did not start";
    Run(2.6);  // the guide comes 0.5 s after touch opens; its hand shows a second later
    auto* hint = engine::Runtime::Get().activeScene().FindComponent<game::BoxIdleHint>();
    ASSERT_NE(hint, nullptr);
    ASSERT_NE(hint->guide(), nullptr) << "the lesson's hand is on the field";
    Shot("boxlevel_3_2_lesson_" + std::to_string(size.w) + "x" + std::to_string(size.h) + ".png", size.w, size.h);
}

INSTANTIATE_TEST_SUITE_P(Screens, CartLessonShots, ::testing::Values(Size{1024, 768}, Size{1280, 720}),
                         [](const auto& info) { return std::to_string(info.param.w) + "x" + std::to_string(info.param.h); });
