// Several fingers on a box field, and the back key in the middle of a drag: one finger owns the
// pile it pressed from press to release, and nothing is left lifted off the grid.
#include "game/boxes/SplitMathBoxes.h"
#include "game/flow/ConfirmView.h"
#include "scenario/BoxScenario.h"

using namespace scenario;
using game::MathBox;
using game::MathBoxesPile;

namespace {

constexpr float kEps = 1e-3f;

class BoxFingers : public BoxScenario {
protected:
    void Down(int finger, Vec2 w) { runner->Down(finger, Screen(w)); }
    void Move(int finger, Vec2 w) { runner->Move(finger, Screen(w)); }
    void Up(int finger, Vec2 w) { runner->Up(finger, Screen(w)); }
};

TEST_F(BoxFingers, ASecondFingerNeitherMovesNorDropsTheHeldPile) {
    OpenField();
    ClearField();
    MathBoxesPile* pile = MakePile({{-6.75f, -6.5f}});
    MakePile({{6.75f, -6.5f}});
    Frames(10);
    // Finger 2 lifts the pile and carries it.
    Down(2, {-6.75f, -6.5f});
    Frames(2);
    Move(2, {-6.75f, -3.5f});
    Frames(2);
    ASSERT_TRUE(pile->isPressed);
    // Finger 1 (the first finger down) presses the same pile, moves and goes up.
    Down(1, {-6.75f, -3.5f});
    Frames(2);
    Move(1, {3.75f, -2.0f});
    Frames(2);
    EXPECT_TRUE(Near(pile->transform().position().xy(), {-6.75f, -3.5f})) << "the pile stays under finger 2";
    Up(1, {3.75f, -2.0f});
    Frames(3);
    EXPECT_TRUE(pile->isPressed) << "finger 1 cannot drop a pile it does not hold";
    // Finger 2 carries on and lets go: the pile lands under finger 2.
    Move(2, {-3.75f, -5.0f});
    Frames(2);
    EXPECT_TRUE(Near(pile->transform().position().xy(), {-3.75f, -5.0f}));
    Up(2, {-3.75f, -5.0f});
    Frames(3);
    EXPECT_FALSE(pile->isPressed);
    EXPECT_TRUE(Near(pile->_mathBox[0]->position().xy(), {-3.75f, -5.0f}));
    ExpectAtRestOnTheGrid();
}

TEST_F(BoxFingers, WhileOnePileIsHeldNoOtherIsTaken) {
    OpenField();
    ClearField();
    MathBoxesPile* a = MakePile({{-6.75f, -6.5f}});
    MathBoxesPile* b = MakePile({{3.75f, -6.5f}});
    Frames(10);
    Down(1, {-6.75f, -6.5f});
    Frames(2);
    Down(2, {3.75f, -6.5f});
    Frames(2);
    Move(2, {3.75f, -3.5f});
    Frames(2);
    EXPECT_TRUE(a->isPressed);
    EXPECT_FALSE(b->isPressed);
    EXPECT_TRUE(Near(b->transform().position().xy(), {3.75f, -6.5f}));
    Up(2, {3.75f, -3.5f});
    Up(1, {-6.75f, -6.5f});
    Frames(4);
    // Let go, the other pile can be taken again.
    BoxScenario::Drag({3.75f, -6.5f}, {3.75f, -3.5f});
    EXPECT_TRUE(Near(b->_mathBox[0]->position().xy(), {3.75f, -3.5f}));
    ExpectAtRestOnTheGrid();
}

TEST_F(BoxFingers, AReleaseLandsUnderTheFingerThatHeldThePile) {
    OpenField();
    ClearField();
    MathBoxesPile* pile = MakePile({{-6.75f, -6.5f}});
    Frames(10);
    Down(3, {-6.75f, -6.5f});
    Frames(2);
    Move(3, {-5.25f, -5.0f});
    Frames(2);
    // Finger 1 rests on empty ground elsewhere; finger 3 moves on and goes up in one frame.
    Down(1, {5.25f, -0.5f});
    Frames(2);
    Move(3, {-3.75f, -3.5f});
    Up(3, {-3.75f, -3.5f});
    Frames(3);
    EXPECT_TRUE(Near(pile->_mathBox[0]->position().xy(), {-3.75f, -3.5f}));
    Up(1, {5.25f, -0.5f});
    Frames(2);
    ExpectAtRestOnTheGrid();
}

TEST_F(BoxFingers, NoSplitCutsAPileThatAFingerHolds) {
    OpenField();
    ClearField();
    MathBoxesPile* column = MakePile({{0.75f, -6.5f}, {0.75f, -5.0f}, {0.75f, -3.5f}});
    Frames(10);
    // Finger 1 starts a slide on empty ground left of the middle box.
    Down(1, {-1.0f, -4.65f});
    Frames(2);
    // In one frame the slide reaches the box and finger 2 presses the pile.
    Move(1, {0.75f, -4.65f});
    Down(2, {0.75f, -6.5f});
    Frames(3);
    Move(1, {1.6f, -4.65f});
    Frames(3);
    EXPECT_EQ(PileCount(), 1) << "the held pile was cut";
    EXPECT_EQ(column->MathNumber, 3);
    Up(1, {1.6f, -4.65f});
    Frames(2);
    Up(2, {0.75f, -6.5f});
    Frames(4);
    EXPECT_EQ(PileCount(), 1);
    ExpectAtRestOnTheGrid();
    // Once nobody holds it, the same slide cuts it.
    Slide({-1.0f, -4.65f}, {1.6f, -4.65f});
    Frames(3);
    EXPECT_EQ(PileCount(), 2);
}

class BoxBackKey : public BoxScenario {};

TEST_F(BoxBackKey, TheBackKeyEndsADragBeforeItsDialogOpens) {
    Open("boxlevel_1", 1, 1);
    ASSERT_TRUE(RunUntil([this] { return Ctrl() && Ctrl()->boxCanPress; }, 6));
    MathBoxesPile* pile = Ctrl()->AllMathBoxesPileList.front().get();
    ASSERT_NE(pile, nullptr);
    std::vector<Vec2> start;
    for (auto& b : pile->_mathBox) start.push_back(b->position().xy());
    const Vec2 from = start.front();
    DragTo(from, from + Vec2{0.4f, 2.2f});
    ASSERT_TRUE(pile->isPressed);
    runner->PressKey(engine::Key::Escape);
    Frames(2);
    EXPECT_TRUE(game::ConfirmView::Open());
    EXPECT_FALSE(pile->isPressed);
    for (size_t i = 0; i < start.size(); ++i) {
        EXPECT_TRUE(Near(pile->_mathBox[i]->position().xy(), start[i])) << "box " << i << " went back";
        EXPECT_NEAR(pile->_mathBox[i]->m_Box->transform().localPosition().y, 0, kEps) << "and is set down";
    }
    // The finger that held it goes up behind the dialog: nothing is dropped anywhere.
    BoxScenario::Up(from + Vec2{0.4f, 2.2f});
    for (size_t i = 0; i < start.size(); ++i) EXPECT_TRUE(Near(pile->_mathBox[i]->position().xy(), start[i]));
    ExpectAtRestOnTheGrid();
}

}  // namespace
