// The box field played headless on the fixture scene "boxfield": grid, piles, edge lines,
// falling, dragging and combining, the cart and splitting, with touches through the real input.
#include <cmath>

#include "engine/physics/Collider2D.h"
#include "engine/physics/CollisionLayers.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "game/app/GameData.h"
#include "game/boxes/BoxSolver.h"
#include "game/boxes/SplitMathBoxes.h"
#include "scenario/BoxScenario.h"

using namespace scenario;
using game::MathBox;
using game::MathBoxesPile;

namespace {

// Slack for positions reached by stepping or clamping. At a thousandth of a unit it is far below
// the 1.5 cell size, so it cannot hide a box standing in the wrong cell.
constexpr float kEps = 1e-3f;

// --- Field ---------------------------------------------------------------------------------------

struct ScreenCase {
    // The last two values depend on each other: columns stand 1.5 apart and mirror around zero, so
    // (columns - 1) * 1.5 must equal 2 * outer. For 1024x768 that is 11 * 1.5 = 16.5 = 2 * 8.25. A
    // new case has to keep this relation.
    int w, h;
    size_t columns;
    float outer;
};

class BoxFieldScreens : public BoxScenario, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(BoxFieldScreens, ColumnsFillTheScreenSymmetrically) {
    const ScreenCase& c = GetParam();
    OpenField(1, c.w, c.h);
    const auto& x = Ctrl()->coordinateX;
    ASSERT_EQ(x.size(), c.columns);
    EXPECT_FLOAT_EQ(x.front(), -c.outer);
    EXPECT_FLOAT_EQ(x.back(), c.outer);
    // Starts at 1 because each column is compared with its left neighbour. Even spacing together
    // with the two checked ends fixes the whole grid.
    for (size_t i = 1; i < x.size(); ++i) EXPECT_FLOAT_EQ(x[i] - x[i - 1], 1.5f);
    // Every box of the fixture stands inside the screen.
    for (MathBox* b : Ctrl()->AllBoxes()) {
        // Compares the box's centre in screen pixels, so a box whose edge is cut off by the screen
        // border would still pass.
        const Vec2 s = Screen(b->position().xy());
        EXPECT_TRUE(s.x > 0 && s.x < float(c.w) && s.y > 0 && s.y < float(c.h)) << b->position().x << "," << b->position().y;
    }
}

// 600x800 and 960x768 are both narrower than 4:3 and expect the same 12 columns as 1024x768. The
// name generator joins the sizes with a letter because GoogleTest accepts only letters, digits and
// underscores in parameter names, and the names must be unique.
INSTANTIATE_TEST_SUITE_P(Screens, BoxFieldScreens,
                         ::testing::Values(ScreenCase{1024, 768, 12, 8.25f}, ScreenCase{1280, 720, 16, 11.25f},
                                           ScreenCase{1600, 720, 22, 15.75f},
                                           // Narrower than 4:3: the camera keeps the field's width.
                                           ScreenCase{600, 800, 12, 8.25f}, ScreenCase{960, 768, 12, 8.25f}),
                         [](const auto& info) { return std::to_string(info.param.w) + "x" + std::to_string(info.param.h); });

TEST_F(BoxScenario, SnappingTakesTheLaterOfTwoEquallyNearValues) {
    OpenField();
    struct Case {
        Vec2 in;
        // False limits the rows to the field, whose top row is 1.0; true opens the rows above it
        // up to 8.5. The two cases at y = 100 differ in nothing but this flag.
        bool beyond;
        Vec2 out;
    } cases[] = {
        {{1.5f, 0}, false, {2.25f, -0.5f}},        // halfway between 0.75 and 2.25 (and -0.5 / 1.0: 0.25 is nearer -0.5)
        {{0, 100}, false, {0.75f, 1.0f}},          // far above: the top field row (and 0 is halfway: 0.75)
        {{0, 100}, true, {0.75f, 8.5f}},           // far above on all rows
        {{-100, -100}, true, {-8.25f, -6.5f}},     // outside the grid: the outermost column and row
        {{3.0f, 0.25f}, false, {3.75f, 1.0f}},     // both halfway: later column, later row
    };
    // Column and row are snapped independently. For x = 1.5 the distances to 0.75 and 2.25 are
    // equal, so the later one wins, while y = 0 is 0.5 from row -0.5 and 1.0 from row 1.0 and
    // takes the nearer.
    for (auto& c : cases) EXPECT_TRUE(Near(Ctrl()->GetBoxNewPosition(c.in, c.beyond), c.out)) << c.in.x << "," << c.in.y;
}

// The levels used sit on both sides of each skin change: 4 and 5 around the first, 10 and 11
// around the second. An off-by-one in the level ranges fails at least one case.
struct SkinCase {
    int level;
    const char* sprite;
};
class BoxSkins : public BoxScenario, public ::testing::WithParamInterface<SkinCase> {};

TEST_P(BoxSkins, FollowTheLevelNumber) {
    OpenField(GetParam().level);
    auto boxes = Ctrl()->AllBoxes();
    // Without this an empty field would pass, since the loop below would check nothing.
    ASSERT_FALSE(boxes.empty());
    for (MathBox* b : boxes) EXPECT_EQ(b->m_Box->GetComponent<engine::SpriteRenderer>()->spriteName(), GetParam().sprite);
}

INSTANTIATE_TEST_SUITE_P(Levels, BoxSkins,
                         ::testing::Values(SkinCase{4, "boxes/skin_1"}, SkinCase{5, "boxes/skin_2"},
                                           SkinCase{10, "boxes/skin_2"}, SkinCase{11, "boxes/skin_3"}),
                         [](const auto& info) { return "level" + std::to_string(info.param.level); });

TEST_F(BoxScenario, BoxCollidersAreOnTheBoxesLayerAndNeverMeetTheUi) {
    OpenField();
    const int boxes = engine::CollisionLayers::Find("Boxes"), ui = engine::CollisionLayers::Find("UI");
    // Both indices are required to be valid before the pair is looked up, so a misspelt layer name
    // cannot pass as "does not meet".
    ASSERT_GE(boxes, 0);
    ASSERT_GE(ui, 0);
    EXPECT_FALSE(engine::CollisionLayers::Meets(boxes, ui));
    for (MathBox* b : Ctrl()->AllBoxes()) {
        auto* c = b->gameObject().GetComponent<engine::Collider2D>();
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->layerName(), "Boxes");
        EXPECT_TRUE(b->gameObject().CompareTag("MathBox"));
    }
}

// --- Piles ---------------------------------------------------------------------------------------

TEST_F(BoxScenario, TheSignSitsBetweenBoxesOnlyForPairsEvenRowsAndBlocks) {
    OpenField();
    ClearField();
    struct Case {
        const char* shape;
        std::vector<Vec2> boxes;
        // Expected place of the sign. It is the middle of the bounding box where the shape allows
        // it: the row of 4 spans -8.25 to -3.75, which gives -6.0, and the 2x2 block gives -7.5
        // and -5.75. The row of 3 has a box exactly in the middle, so the sign sits on that box.
        Vec2 sign;
    } cases[] = {
        {"one box", {{-6.75f, -6.5f}}, {-6.75f, -6.5f}},
        {"two boxes", {{-6.75f, -6.5f}, {-5.25f, -6.5f}}, {-6.0f, -6.5f}},
        {"row of 4", {{-8.25f, -6.5f}, {-6.75f, -6.5f}, {-5.25f, -6.5f}, {-3.75f, -6.5f}}, {-6.0f, -6.5f}},
        {"2x2", {{-8.25f, -6.5f}, {-6.75f, -6.5f}, {-8.25f, -5.0f}, {-6.75f, -5.0f}}, {-7.5f, -5.75f}},
        // All three are equally near the middle of the bounding box: the last in pile order.
        {"L of 3", {{-8.25f, -6.5f}, {-6.75f, -6.5f}, {-8.25f, -5.0f}}, {-8.25f, -5.0f}},
        {"row of 3", {{-8.25f, -6.5f}, {-6.75f, -6.5f}, {-5.25f, -6.5f}}, {-6.75f, -6.5f}},
    };
    for (auto& c : cases) {
        // The cases reuse the same cells, so the previous pile has to go before the next is built.
        ClearField();
        MathBoxesPile* p = MakePile(c.boxes);
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(Near(p->transform().position().xy(), c.sign)) << c.shape;
        EXPECT_EQ(p->MathNumber, int(c.boxes.size())) << c.shape;
        EXPECT_EQ(p->SignNumber(), int(c.boxes.size())) << c.shape;
        // The digit drawn, not only the number kept.
        ASSERT_TRUE(p->signNumberSprite && p->signNumberSprite->sprite()) << c.shape;
        EXPECT_EQ(p->signNumberSprite->sprite()->name, "digits/" + std::to_string(c.boxes.size())) << c.shape;
        // The boxes did not move.
        for (size_t i = 0; i < c.boxes.size(); ++i) EXPECT_TRUE(Near(p->_mathBox[i]->position().xy(), c.boxes[i])) << c.shape;
    }
}

TEST_F(BoxScenario, TouchingPilesShowSolidLinesAndDottedLinesStayInside) {
    OpenField();
    ClearField();
    MathBoxesPile* a = MakePile({{-6.75f, -6.5f}, {-5.25f, -6.5f}});
    // A column of two whose lower box is one cell right of a's second box. Only that lower box
    // touches a; the upper one has nothing to its left, which separates the states 2 and 0 within
    // one pile.
    MathBoxesPile* b = MakePile({{-3.75f, -6.5f}, {-3.75f, -5.0f}});
    // Stands 4.5 from b, which leaves two empty cells between them, so neither side may draw an
    // edge for the other.
    MathBoxesPile* far = MakePile({{0.75f, -6.5f}});
    // The edges are read after frames have run with all three piles in place, because an edge
    // depends on the neighbours as well as on its own pile.
    Frames(2);
    using E = MathBox::Edge;
    MathBox* a0 = a->_mathBox[0].get();
    MathBox* a1 = a->_mathBox[1].get();
    MathBox* b0 = b->_mathBox[0].get();
    MathBox* b1 = b->_mathBox[1].get();
    struct Case {
        const char* what;
        MathBox* box;
        E edge;
        int state;  // 0 none, 1 dotted, 2 solid
    } cases[] = {
        {"a0 right: inside a", a0, E::Right, 1}, {"a1 left: inside a", a1, E::Left, 1},
        {"a1 right: touches b", a1, E::Right, 2}, {"a0 left: nothing", a0, E::Left, 0},
        {"b0 left: touches a", b0, E::Left, 2},  {"b0 top: inside b", b0, E::Top, 1},
        {"b1 bottom: inside b", b1, E::Bottom, 1}, {"b1 left: nothing beside it", b1, E::Left, 0},
        {"b0 right: the lone box is two cells away", b0, E::Right, 0},
        {"lone box left", far->_mathBox[0].get(), E::Left, 0},
    };
    // An edge shared by two piles is checked from both sides: a1 right and b0 left must both be
    // solid. The same holds for the dotted edges inside a pile.
    for (auto& c : cases) EXPECT_EQ(c.box->EdgeState(c.edge), c.state) << c.what;
}

TEST_F(BoxScenario, AStackedPileFallsOneCellPerStepToTheTopFieldRow) {
    OpenField();
    ClearField();
    // Has five cells to fall in a free column: 8.5, 7.0, 5.5, 4.0, 2.5, 1.0. It stops at 1.0 with
    // nothing beneath it, because that is the top field row.
    MathBoxesPile* high = MakePile({{0.75f, 8.5f}});
    MathBoxesPile* onTop = MakePile({{2.25f, 7.0f}});
    MakePile({{2.25f, -0.5f}});  // onTop comes to rest on this one
    MathBoxesPile* onRow = MakePile({{5.25f, 8.5f}});
    MakePile({{5.25f, 1.0f}});  // a box in the top field row: onRow stops right above it
    // Takes no part in the fall itself. Its drop into a free cell is what sets the other piles
    // checking whether they can fall.
    MathBoxesPile* mover = MakePile({{-6.75f, -6.5f}});
    Frames(10);
    DragTo({-6.75f, -6.5f}, {-8.25f, -6.5f});
    ASSERT_NE(mover, nullptr);
    runner->Up(0, Screen({-8.25f, -6.5f}));  // a free drop starts the fall checks
    std::vector<float> ys;
    // One frame per sample, so a jump of several cells within a frame shows up as a step larger
    // than 1.5. Twelve frames leave room for the five cells and some frames at rest.
    for (int i = 0; i < 12; ++i) {
        Frames(1);
        ys.push_back(high->_mathBox[0]->position().y);
    }
    EXPECT_FLOAT_EQ(ys.back(), 1.0f);
    int moves = 0;
    for (size_t i = 1; i < ys.size(); ++i) {
        const float step = ys[i - 1] - ys[i];
        // Adds one for each pair of samples in which the box went down. Fewer than the full five
        // cells are demanded, since movement before the first sample is not seen here.
        moves += step > kEps;
        EXPECT_TRUE(std::fabs(step) < kEps || std::fabs(step - 1.5f) < kEps) << "one cell per step at most: " << step;
    }
    EXPECT_GE(moves, 3) << "the fall is seen cell by cell, frame by frame";
    EXPECT_NEAR(onTop->_mathBox[0]->position().y, 1.0f, kEps) << "stops on the pile below";
    EXPECT_NEAR(onRow->_mathBox[0]->position().y, 2.5f, kEps) << "stops on the box in the top field row";
    EXPECT_FALSE(high->isCheckCanFall);
}

// --- Dragging and combining ----------------------------------------------------------------------

TEST_F(BoxScenario, ThreeDroppedBesideFourMakeOnePileOfSeven) {
    OpenField();
    ClearField();
    // The column stands two cells left of the block, with one empty column between them. Dragging
    // it one cell to the right makes them neighbours without overlap.
    MathBoxesPile* three = MakePile({{-6.75f, -6.5f}, {-6.75f, -5.0f}, {-6.75f, -3.5f}});
    MakePile({{-3.75f, -6.5f}, {-2.25f, -6.5f}, {-3.75f, -5.0f}, {-2.25f, -5.0f}});
    // The merge destroys the moving pile, after which the raw pointer must not be used. The Ref
    // can still be tested, because it turns false once its object is gone.
    engine::Ref<MathBoxesPile> threeRef = three;
    Frames(10);
    ASSERT_EQ(PileCount(), 2);
    const int before = SoundCount("number_pile");
    Drag({-6.75f, -6.5f}, {-5.25f, -6.5f});
    Frames(3);
    ASSERT_EQ(PileCount(), 1);
    MathBoxesPile* seven = Ctrl()->AllMathBoxesPileList[0].get();
    EXPECT_EQ(seven->MathNumber, 7);
    EXPECT_EQ(seven->SignNumber(), 7);
    EXPECT_FALSE(threeRef) << "the moving pile's object is gone";
    EXPECT_EQ(SoundCount("number_pile"), before + 1);
    EXPECT_TRUE(PileAt({-5.25f, -3.5f}) == seven) << "the moved column stands beside the block";
    // Touch has to be open again when the merge is over, or the next pile could not be picked up.
    EXPECT_TRUE(Ctrl()->boxCanPress);
}

TEST_F(BoxScenario, AReleaseInTheFirstTouchingFrameDoesNotCombine) {
    OpenField();
    ClearField();
    MakePile({{-8.25f, -2.0f}});
    MakePile({{-3.75f, -6.5f}});
    Frames(10);
    // At x = -8.25 the pile is three cells from the one at -3.75, so no combine can be armed on
    // the way down.
    DragTo({-8.25f, -2.0f}, {-8.25f, -6.5f});  // far from the other pile
    // Into touching distance and up in the same frame.
    runner->Move(0, Screen({-5.25f, -6.5f}));
    // No frame runs between this release and the move before it. The pile is therefore never held
    // beside its neighbour for a frame, and the drop counts as a free one, although the two end up
    // side by side.
    runner->Up(0, Screen({-5.25f, -6.5f}));
    Frames(4);
    EXPECT_EQ(PileCount(), 2);
    MathBoxesPile* moved = PileAt({-5.25f, -6.5f});
    ASSERT_NE(moved, nullptr) << "a free drop where the finger left";
    EXPECT_EQ(moved->MathNumber, 1);
}

TEST_F(BoxScenario, OneBoxPilesDragCombineAndLoad) {
    OpenField();
    Run(1.5);  // the cart has arrived
    ClearField();
    MakePile({{-6.75f, -6.5f}});
    MakePile({{-3.75f, -6.5f}});
    MathBoxesPile* loaded = MakePile({{6.75f, -6.5f}});
    Frames(10);
    // A press in the frames of a release that is still finishing is ignored.
    DragTo({-6.75f, -6.5f}, {-5.25f, -6.5f});
    // Only one frame follows this release before the next press, so that press arrives while the
    // two single boxes are still being merged.
    runner->Up(0, Screen({-5.25f, -6.5f}));
    Frames(1);
    Down({-3.75f, -6.5f});
    Frames(3);
    ASSERT_EQ(PileCount(), 2);
    EXPECT_EQ(PileAt({-5.25f, -6.5f})->MathNumber, 2);
    // The finger is down on a box of this pile at this moment, yet the pile must not be held,
    // because the press came too early.
    EXPECT_FALSE(PileAt({-5.25f, -6.5f})->isPressed);
    Up({-3.75f, -6.5f});
    // A single box onto a cart asking for one.
    if (auto* preset = Car()->PresetPile()) engine::GameObject::DestroyImmediate(&preset->gameObject());
    Car()->BoxCarDataLoad(1);
    // Both numbers are set along with the cart's own load, so that the field and the cart ask for
    // the same count.
    Ctrl()->RightNumber = Ctrl()->NeedBoxNumber = 1;
    DragTo({6.75f, -6.5f}, {0.75f, 3.6f});
    EXPECT_TRUE(loaded->canInCar);
    Up({0.75f, 3.6f});
    // A loaded pile moves under the cart's parent object and leaves the field's list. Of the two
    // piles left after the merge, only the merged one is still counted.
    EXPECT_EQ(loaded->gameObject().parent(), Car()->boxPileParent.get());
    EXPECT_EQ(PileCount(), 1);
}

TEST_F(BoxScenario, LetGoInItsFirstFrameOverATakenTopRowThePileGoesBack) {
    OpenField();
    ClearField();
    MathBoxesPile* mover = MakePile({{-8.25f, -6.5f}});
    MakePile({{-5.25f, 1.0f}});  // the top field row of that column is taken
    Frames(10);
    DragTo({-8.25f, -6.5f}, {-8.25f, 5.0f});  // high above its own, free column
    // Over the taken column and up in the same frame: no frame to see it stack.
    runner->Move(0, Screen({-5.25f, 5.0f}));
    // A drop at y = 5.0 is brought down to the top field row, here (-5.25, 1.0), which is taken.
    // With no free landing cell the pile returns to where it was lifted.
    runner->Up(0, Screen({-5.25f, 5.0f}));
    Frames(4);
    EXPECT_EQ(PileCount(), 2);
    EXPECT_TRUE(Near(mover->_mathBox[0]->position().xy(), {-8.25f, -6.5f})) << "back where it was lifted";
    ExpectAtRestOnTheGrid();
}

TEST_F(BoxScenario, AnArmedCombineIsOffOnceThePileJumpsAwayOntoAnotherPile) {
    OpenField();
    ClearField();
    MathBoxesPile* mover = MakePile({{-8.25f, -2.0f}});
    MakePile({{-3.75f, -2.0f}});
    MakePile({{3.75f, -6.5f}});
    Frames(10);
    DragTo({-8.25f, -2.0f}, {-5.25f, -2.0f});
    // Repeats the same point to hold the pile beside its neighbour for longer; the combine is
    // armed while the pile is held there, not by the arrival alone.
    MoveTo({-5.25f, -2.0f});
    ASSERT_TRUE(mover->isCombine);
    // The jump skips every position between the two piles, so the armed state has to be dropped on
    // the arrival itself. If it stayed on, the release would merge with a pile that is no longer
    // adjacent.
    MoveTo({3.75f, -6.5f});  // one jump straight onto the far pile
    EXPECT_FALSE(mover->isCombine);
    Up({3.75f, -6.5f});
    EXPECT_EQ(PileCount(), 3) << "nothing was merged";
    EXPECT_TRUE(Near(mover->_mathBox[0]->position().xy(), {-8.25f, -2.0f})) << "back where it was lifted";
    ExpectAtRestOnTheGrid();
}

TEST_F(BoxScenario, ADropOntoAnotherPileGoesBackWithoutDust) {
    OpenField();
    ClearField();
    MathBoxesPile* a = MakePile({{-6.75f, -6.5f}});
    MakePile({{-3.75f, -6.5f}});
    Frames(10);
    // Lifts the box straight up in its own column first, so that the following jump comes from a
    // place that touches nothing.
    DragTo({-6.75f, -6.5f}, {-6.75f, -2.0f});
    MoveTo({-3.75f, -6.5f});  // straight onto the other box, never beside it
    MoveTo({-3.75f, -6.5f});
    Up({-3.75f, -6.5f});
    EXPECT_EQ(PileCount(), 2);
    EXPECT_TRUE(Near(a->_mathBox[0]->position().xy(), {-6.75f, -6.5f}));
    EXPECT_FALSE(a->smokeParticle_Left->isPlaying());
    EXPECT_FALSE(a->smokeParticle_Right->isPlaying());
    // A free drop does raise dust.
    Drag({-6.75f, -6.5f}, {-6.75f, -3.5f});
    EXPECT_TRUE(a->smokeParticle_Left->isPlaying());
}

TEST_F(BoxScenario, LiftedAboveTwoThePileLosesItsShadowsAndTintsTheMask) {
    OpenField();
    ClearField();
    MathBoxesPile* one = MakePile({{-8.25f, -6.5f}});
    Frames(10);
    // Guards the first colour check: if the level happened to ask for 1, this single box would
    // already be the right number.
    ASSERT_NE(Ctrl()->NeedBoxNumber, 1);
    DragTo({-8.25f, -6.5f}, {-8.25f, 3.0f});
    EXPECT_EQ(Ctrl()->maskSprite->color(), Ctrl()->wrongColor);
    EXPECT_FALSE(one->_mathBox[0]->m_BoxShadow->activeSelf());
    Ctrl()->NeedBoxNumber = 1;  // the same pile, now the asked number
    // A small move while still above the surface, so that the colour is worked out again with the
    // changed number.
    MoveTo({-8.25f, 3.2f});
    EXPECT_EQ(Ctrl()->maskSprite->color(), Ctrl()->rightColor);
    MoveTo({-8.25f, -2.0f});
    EXPECT_EQ(Ctrl()->maskSprite->color(), engine::Color::Clear());
    EXPECT_TRUE(one->_mathBox[0]->m_BoxShadow->activeSelf());
    Up({-8.25f, -2.0f});
}

TEST_F(BoxScenario, DroppedHighThePileLandsOnTheTopFieldRow) {
    OpenField();
    ClearField();
    MathBoxesPile* p = MakePile({{-8.25f, -6.5f}, {-6.75f, -6.5f}});
    Frames(10);
    Drag({-8.25f, -6.5f}, {-8.25f, 6.0f});
    // Both boxes come down by the same amount from 6.0 to row 1.0, so the pile keeps its shape
    // when it lands.
    EXPECT_TRUE(Near(p->_mathBox[0]->position().xy(), {-8.25f, 1.0f}));
    EXPECT_TRUE(Near(p->_mathBox[1]->position().xy(), {-6.75f, 1.0f}));
}

TEST_F(BoxScenario, DraggedPastTheColumnsThePileStopsBeyondThemAndSnapsBack) {
    OpenField();
    ClearField();
    MathBoxesPile* p = MakePile({{-6.75f, -5.0f}, {-5.25f, -5.0f}});
    Frames(10);
    DragTo({-6.75f, -5.0f}, {-14.0f, -12.0f});
    // The drag is stopped 0.7 outside the last column and row, here at -8.95 and -7.2. That is
    // less than half a cell (0.75), so the outermost cell remains the nearest when the pile is
    // released.
    EXPECT_NEAR(p->_mathBox[0]->position().x, -8.25f - 0.7f, kEps);
    EXPECT_NEAR(p->_mathBox[0]->position().y, -6.5f - 0.7f, kEps);
    Up({-14.0f, -12.0f});
    EXPECT_TRUE(Near(p->_mathBox[0]->position().xy(), {-8.25f, -6.5f}));
    // And on the right.
    DragTo({-8.25f, -6.5f}, {14.0f, -6.5f});
    // On this side the limit applies to the rightmost box although the finger holds the left one.
    // The whole pile stays in reach, and the held box ends one cell short of the last column.
    EXPECT_NEAR(p->_mathBox[1]->position().x, 8.25f + 0.7f, kEps);
    Up({14.0f, -6.5f});
    EXPECT_TRUE(Near(p->_mathBox[1]->position().xy(), {8.25f, -6.5f}));
}

// --- The cart ------------------------------------------------------------------------------------

// An empty cart asking for `need`, standing in the middle.
void PlainCart(BoxScenario& s, game::MathBoxCar& car, game::BoxLevelManage& c, int need) {
    // The preset pile counts toward what stands on the cart, so it is removed before the cart is
    // loaded with the plain number.
    if (auto* preset = car.PresetPile()) engine::GameObject::DestroyImmediate(&preset->gameObject());
    car.BoxCarDataLoad(need);
    c.RightNumber = c.NeedBoxNumber = need;
    (void)s;
}

TEST_F(BoxScenario, PresetBoxesRaiseTheSlotsOfTheirColumn) {
    OpenField();
    Run(1.5);  // the cart has arrived
    game::MathBoxCar* car = Car();
    ASSERT_NEAR(car->transform().position().x, 0, kEps);
    // The fixture: two preset boxes side by side on the first two slots.
    std::vector<float> ys;
    for (auto& s : car->boxTransform) ys.push_back(s->transform().localPosition().y);
    // A slot rises by 1.5 for each preset box standing in its column, so that a pile loaded later
    // rests on top of them. One box in each of the first two columns gives 1.5, 1.5, 0, 0.
    EXPECT_EQ(ys, (std::vector<float>{1.5f, 1.5f, 0, 0}));
    // Two in one column.
    engine::GameObject::DestroyImmediate(&car->PresetPile()->gameObject());
    // Two boxes one above the other at x = -0.75, the second slot's column. That slot must rise by
    // 2 * 1.5 = 3.0 and the first must drop back to 0.
    car->StartSequence(car->BoxCarDataLoad(8, {-0.75f, 0.75f}, {{0, 0}, {0, 1.5f}}));
    Frames(2);
    ys.clear();
    for (auto& s : car->boxTransform) ys.push_back(s->transform().localPosition().y);
    EXPECT_EQ(ys, (std::vector<float>{0, 3.0f, 0, 0}));
    EXPECT_EQ(car->boardNumber(), 8);
    EXPECT_TRUE(car->haveCarbox);
}

TEST_F(BoxScenario, APileOfTheAskedNumberLoadsOnlyAboveTheSurface) {
    OpenField();
    Run(1.5);
    PlainCart(*this, *Car(), *Ctrl(), 3);
    ClearField();
    MathBoxesPile* row = MakePile({{-8.25f, -2.0f}, {-6.75f, -2.0f}, {-5.25f, -2.0f}});
    // Stays on the field throughout, so the count after loading is 1, which shows that exactly one
    // pile left.
    MakePile({{6.75f, -6.5f}});
    Frames(10);
    game::GameData::MathBoxesLocalPosition[3] = {{9, 9}};  // left over from an earlier play
    // Box sprites 0.2 above the slots: touching the surface.
    const Vec2 start{-8.25f, -2.0f};
    // Works out to y = 2.7. The held box's position lies 0.5 below the sprite height that is
    // measured against the slots at 3.0.
    const Vec2 touching{-2.25f, 3.0f + 0.2f - 0.5f};
    DragTo(start, touching);
    EXPECT_FALSE(row->canInCar);
    const Vec2 above{-2.25f, 3.0f + 1.0f - 0.5f};
    MoveTo(above);
    // At y = 3.5 the sprites are 1.0 above the slots, clear of the surface, and the same pile that
    // was refused a moment ago may now load.
    EXPECT_TRUE(row->canInCar);
    EXPECT_EQ(Car()->boxLineRenderer[0]->sprite(), Car()->solidLineSprite) << "the slot it lands on lights up";
    EXPECT_EQ(Car()->boxLineRenderer[3]->sprite(), nullptr) << "the fourth slot gets no box";
    const int goes = SoundCount("skateboard_go");
    Up(above);
    EXPECT_EQ(PileCount(), 1);
    EXPECT_EQ(Ctrl()->allMathBoxList.size(), 1u);
    EXPECT_EQ(row->gameObject().parent(), Car()->boxPileParent.get());
    EXPECT_FALSE(Ctrl()->boxCanPress) << "touch stays closed while the cart is away";
    // Released at 3.5, the row settles at 3.8 on its slots; the height comes from the slots and
    // not from where the finger let go.
    EXPECT_NEAR(row->_mathBox[0]->position().y, 3.0f + 0.75f + 0.05f, kEps);
    Run(2.0);
    EXPECT_EQ(SoundCount("skateboard_go"), goes + 1);
    // The shape record starts again at question 1.
    EXPECT_EQ(game::GameData::MathBoxesLocalPosition[0].size(), 3u);
    // The stale entry put in at index 3 has to be gone, otherwise shapes from an earlier play
    // would mix with the new record.
    EXPECT_TRUE(game::GameData::MathBoxesLocalPosition[3].empty());
}

TEST_F(BoxScenario, OnlyThePileOfTheAskedNumberLoads) {
    OpenField();
    Run(1.5);
    PlainCart(*this, *Car(), *Ctrl(), 3);
    struct Case {
        int boxes;
        bool loads;
    } cases[] = {{2, false}, {4, false}, {3, true}};  // the right one last: the cart drives off with it
    for (auto& c : cases) {
        ClearField();
        std::vector<Vec2> row;
        // Lays the row from the leftmost column: four boxes take -8.25, -6.75, -5.25 and -3.75.
        // The first box is also the one that gets dragged.
        for (int i = 0; i < c.boxes; ++i) row.push_back({-8.25f + 1.5f * float(i), -2.0f});
        MathBoxesPile* p = MakePile(row);
        Frames(10);
        const Vec2 over{-2.25f, 3.0f + 1.0f - 0.5f};  // box sprites 1.0 above the slots
        DragTo(row.front(), over);
        EXPECT_EQ(p->canInCar, c.loads) << c.boxes;
        EXPECT_EQ(Ctrl()->maskSprite->color(), c.loads ? Ctrl()->rightColor : Ctrl()->wrongColor) << c.boxes;
        // Leaves the finger down, since the flag and the colour already answer the question and a
        // release would send the cart away.
        if (c.loads) break;
        Up(over);
        EXPECT_NE(p->gameObject().parent(), Car()->boxPileParent.get()) << c.boxes;
    }
}

TEST_F(BoxScenario, TheSolversAnswerForTwelveSinglesPlaysOnTheField) {
    OpenField();
    Run(1.5);
    PlainCart(*this, *Car(), *Ctrl(), 12);
    ClearField();
    game::BoxQuestionData q;
    q.RightNumber = 12;
    for (int i = 0; i < 12; ++i) {
        const Vec2 at{-8.25f + 1.5f * float(i), -6.5f};
        MakePile({at});
        // Gives the solver the same layout as the field: one datum per pile, with its position and
        // a single box at offset zero. The two have to match, because the solver's moves are
        // replayed by position.
        q._BoxesDatas.push_back({at, {{0, 0}}});
    }
    Frames(10);
    const game::BoxSolution s = game::SolveBoxQuestion(q, game::BoxField{});
    ASSERT_EQ(s.outcome, game::BoxSolution::Outcome::Solved);
    for (const game::BoxMove& m : s.moves) {
        ASSERT_NE(m.kind, game::BoxMove::Kind::Split) << m.Text();
        // A load target is relative to the parent of the cart's piles, so that parent's position
        // is added. Targets of the other moves are already field positions.
        const Vec2 to = m.kind == game::BoxMove::Kind::Load ? m.to + Car()->boxPileParent->transform().position().xy() : m.to;
        DragTo(m.from, to);
        // Holds the pile at its target before the release; a combine needs this to be armed, and
        // without it the pile would just be dropped beside its neighbour.
        MoveTo(to);
        Up(to);
        Run(0.3);  // piles left above the field come down
    }
    EXPECT_EQ(PileCount(), 0) << "every box went onto the cart";
    EXPECT_EQ(Car()->boxPileParent->GetComponentInChildren<MathBoxesPile>()->MathNumber, 12);
}

TEST_F(BoxScenario, AWrongNumberTintsTheMaskAndSoundsOncePerChange) {
    OpenField();
    Run(1.5);
    PlainCart(*this, *Car(), *Ctrl(), 3);
    ClearField();
    MakePile({{-8.25f, -2.0f}});
    Frames(10);
    const int before = SoundCount("put_car_error");
    DragTo({-8.25f, -2.0f}, {0.75f, 4.5f});
    Run(1.5);  // held there: once, not again and again
    EXPECT_EQ(Ctrl()->maskSprite->color(), Ctrl()->wrongColor);
    EXPECT_EQ(SoundCount("put_car_error"), before + 1);
    // Leaving the loading zone clears the mask and ends the wrong state, so that the next entry
    // counts as a new change and may sound again.
    MoveTo({0.75f, -2.0f});
    EXPECT_EQ(Ctrl()->maskSprite->color(), engine::Color::Clear());
    Run(1.0);  // the first error sound has ended (a sound that still plays is not started again)
    MoveTo({0.75f, 4.5f});
    Frames(5);
    EXPECT_EQ(SoundCount("put_car_error"), before + 2);
    Up({0.75f, 4.5f});
    EXPECT_EQ(PileCount(), 1) << "a wrong number is not loaded";
    EXPECT_EQ(Ctrl()->maskSprite->color(), engine::Color::Clear());
}

TEST_F(BoxScenario, ACombineArmedBeforeTheCartIsForgotten) {
    OpenField();
    Run(1.5);
    PlainCart(*this, *Car(), *Ctrl(), 2);
    ClearField();
    MathBoxesPile* two = MakePile({{-8.25f, -2.0f}, {-6.75f, -2.0f}});
    MakePile({{-3.75f, -2.0f}});
    Frames(10);
    // With the first box at -6.75 the second stands at -5.25, one cell left of the single box at
    // -3.75.
    DragTo({-8.25f, -2.0f}, {-6.75f, -2.0f});  // beside the single box: a combine is armed
    MoveTo({-6.75f, -2.0f});
    ASSERT_TRUE(two->isCombine);
    MoveTo({-0.75f, 4.0f});  // into the loading position
    ASSERT_TRUE(two->canInCar);
    EXPECT_FALSE(two->isCombine);
    // Leaves the cart in eight even steps of 0.9375 to the right and 1.3125 down. The path runs
    // away from the single box, so no new combine can be armed before the release.
    for (int i = 1; i <= 8; ++i) MoveTo(Vec2{-0.75f, 4.0f} + (Vec2{6.75f, -6.5f} - Vec2{-0.75f, 4.0f}) * (float(i) / 8));
    Up({6.75f, -6.5f});
    EXPECT_EQ(PileCount(), 2);
    EXPECT_TRUE(Near(two->_mathBox[0]->position().xy(), {6.75f, -6.5f}));
}

// --- Splitting -----------------------------------------------------------------------------------

TEST_F(BoxScenario, ACutAboveTheThirdBoxOfAColumnOfFiveLeavesThreeBelow) {
    OpenField();
    ClearField();
    MakePile({{-6.75f, -6.5f}, {-6.75f, -5.0f}, {-6.75f, -3.5f}, {-6.75f, -2.0f}, {-6.75f, -0.5f}});
    Frames(10);
    const int cuts = SoundCount("number_cut");
    // The slide runs at y = -3.3, just above the third box's centre at -3.5 and well below the
    // fourth's at -2.0. A box belongs to the side its centre lies on, so the third stays with the
    // lower part.
    Slide({-9.3f, -3.3f}, {-4.5f, -3.3f}, 0.15f);
    ASSERT_EQ(PileCount(), 2);
    EXPECT_EQ(PileAt({-6.75f, -6.5f})->MathNumber, 3);
    EXPECT_EQ(PileAt({-6.75f, -0.5f})->MathNumber, 2);
    // Both cells must give the same pile, which shows that the third box was not separated from
    // the bottom one.
    EXPECT_EQ(PileAt({-6.75f, -3.5f}), PileAt({-6.75f, -6.5f}));
    EXPECT_EQ(SoundCount("number_cut"), cuts + 1);
    EXPECT_EQ(PileAt({-6.75f, -3.5f})->_mathBox.size(), 3u);
    using E = MathBox::Edge;
    for (MathBox* b : PileAt({-6.75f, -3.5f})->Boxes())
        if (Near(b->position().xy(), {-6.75f, -3.5f})) {
            EXPECT_EQ(b->EdgeState(E::Top), 2) << "the new seam is solid";
        }
}

TEST_F(BoxScenario, ACutThroughAUShapeGivesTwoPiles) {
    OpenField();
    ClearField();
    // Open at the top; the cut runs just above the bottom row.
    MakePile({{-8.25f, -6.5f}, {-6.75f, -6.5f}, {-5.25f, -6.5f}, {-8.25f, -5.0f}, {-8.25f, -3.5f}, {-5.25f, -5.0f},
              {-5.25f, -3.5f}});
    Frames(10);
    // Runs above the centres of the bottom row at -6.5 and below those at -5.0, so it separates
    // both arms from the bottom. Even so, one cut must leave two piles and not three.
    Slide({-9.3f, -6.3f}, {-3.5f, -6.3f}, 0.15f);
    ASSERT_EQ(PileCount(), 2);
    // The arm the flood met first stays behind; the other arm goes with the bottom.
    EXPECT_EQ(PileAt({-8.25f, -3.5f})->MathNumber, 2);
    // The three bottom boxes plus the two of the right arm; with the left arm's two that accounts
    // for all seven.
    EXPECT_EQ(PileAt({-6.75f, -6.5f})->MathNumber, 5);
    EXPECT_EQ(PileAt({-5.25f, -3.5f}), PileAt({-6.75f, -6.5f}));
}

TEST_F(BoxScenario, OneBoxCannotBeCutAndAStartOnABoxPressesIt) {
    OpenField();
    ClearField();
    MathBoxesPile* one = MakePile({{-6.75f, -5.0f}});
    MakePile({{-2.25f, -5.0f}, {-0.75f, -5.0f}});
    Frames(10);
    const int cuts = SoundCount("number_cut");
    // Starts left of the box and crosses it completely, so the slide itself is a valid one and is
    // refused because a single box has nothing to divide.
    Slide({-8.5f, -5.0f}, {-5.0f, -5.0f}, 0.15f);
    EXPECT_EQ(PileCount(), 2);
    EXPECT_EQ(one->MathNumber, 1);
    // Starting on a box: no slide and no trail, the pile is pressed.
    auto* split = engine::Runtime::Get().activeScene().FindComponent<game::SplitMathBoxes>();
    Down({-2.25f, -5.0f});
    Frames(1);
    EXPECT_TRUE(PileAt({-2.25f, -5.0f})->isPressed);
    // Six moves of 0.3 take the finger from -2.25 to -0.45, across the seam between the two boxes.
    // That would be a cut if the touch had begun on empty ground.
    for (int i = 1; i <= 6; ++i) MoveTo({-2.25f + 0.3f * float(i), -5.0f});
    EXPECT_FALSE(split->isPressDown);
    for (auto& p : split->_lineRender->positions()) EXPECT_EQ(p, Vec3{});
    Up({-0.45f, -5.0f});
    EXPECT_EQ(SoundCount("number_cut"), cuts);
}

TEST_F(BoxScenario, TheTrailClearsWhenTheFingerRests) {
    OpenField();
    auto* split = engine::Runtime::Get().activeScene().FindComponent<game::SplitMathBoxes>();
    ASSERT_NE(split, nullptr);
    Down({-9.0f, 1.0f});
    for (float x = -9.0f; x < -7.0f; x += 0.2f) MoveTo({x, 1.0f});
    // Copies the points, so the checks look at the trail as it was while the finger was still
    // moving.
    auto points = split->_lineRender->positions();
    ASSERT_EQ(points.size(), 10u);
    EXPECT_NE(points.back(), Vec3{}) << "the trail follows the finger";
    // Any 25 frames in a row include at least two tenth frames, so the clearing takes place
    // wherever the frame count stood. The finger stays down, which means that rest alone empties
    // the trail.
    Frames(25);  // resting: cleared on a tenth frame
    for (auto& p : split->_lineRender->positions()) EXPECT_EQ(p, Vec3{});
    Up({-7.0f, 1.0f});
}

}  // namespace
