#pragma once
// The controller of a box level scene: the grid every box stands on, the skin, the lists of
// piles and boxes on the field, the touch gate, the numbers of the current question, and the
// level's flow (level file, five questions, hand-over to the machine assembly).
//
// World and screen. The level scenes use one orthographic camera at (0, 0, -10) with half
// height 7.5, so the screen is always 15 world units tall and centred on the origin:
//
//     pixels per unit  ppu = screen height / 15        (1024x768: 51.2, 1280x720: 48)
//     screen x = screen width / 2 + world x * ppu
//     screen y = screen height / 2 - world y * ppu      (screen y goes down)
//
// Columns are the odd multiples of 0.75 that fit inside the screen's right edge, mirrored to
// the left (1024x768: 12 columns, -8.25 to 8.25; 1280x720: 16 columns, -11.25 to 11.25).
// Field rows are -6.5 to 1.0 in steps of 1.5; rows above 1.0 up to 8.5 are the upper area.
// A box at rest stands with its centre on a column and a row; the cart's surface is above
// the field (see MathBoxCar).
#include <array>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/seq/Seq.h"
#include "game/app/SceneController.h"
#include "game/boxes/BoxesData.h"

namespace engine {
class SpriteRenderer;
}

namespace game {

class MathBox;
class MathBoxesPile;
class MathBoxCar;

class BoxLevelManage : public engine::Component, public SceneController<BoxLevelManage> {
    ENGINE_COMPONENT(BoxLevelManage)
public:
    // instance(): the controller of the running scene.
    std::vector<float> coordinateX = {-8.25f, -6.75f, -5.25f, -3.75f, -2.25f, -0.75f,
                                      0.75f,  2.25f,  3.75f,  5.25f,  6.75f,  8.25f};
    std::vector<float> coordinateY = {-6.5f, -5.0f, -3.5f, -2.0f, -0.5f, 1.0f};
    std::vector<float> coordinateBeyondY = {-6.5f, -5.0f, -3.5f, -2.0f, -0.5f, 1.0f, 2.5f, 4.0f, 5.5f, 7.0f, 8.5f};
    int boxLevelTheme = 1;
    int boxLevel = 1;
    int boxSkin = 1;
    int QuestionNumber = 0;
    int RightNumber = 0;
    int NeedBoxNumber = 0;
    CarBoxesData _CarBoxesData;
    std::vector<BoxesData> _BoxesDatas;
    bool boxCanPress = false;
    bool boxShowSign = true;
    engine::Ref<engine::SpriteRenderer> maskSprite;
    engine::Color rightColor{0.45f, 0.9f, 0.4f, 0.35f};
    engine::Color wrongColor{1.0f, 0.45f, 0.4f, 0.35f};
    std::string cloneMathBoxesParent;
    std::string cloneMathBox;
    engine::Ref<MathBoxCar> mathBoxCar;
    std::vector<engine::Ref<MathBoxesPile>> AllMathBoxesPileList;
    std::vector<engine::Ref<MathBox>> allMathBoxList;

    // Questions whose pile has gone onto the cart (0–5), and the finger-guide hints each
    // question needed (stored with its answer, QuestionAnswered).
    int answeredQuestions = 0;
    std::array<int, kBoxLevelQuestions> hintsUsed{};
    // A pile has gone onto the cart and answered question `q` (of a level file): its hints,
    // the level's hints so far, the island's counts for the report, and that the guide of the
    // boxes already on the cart has been seen, are stored together.
    void QuestionAnswered(int q);
    // Whether the question on the field started with boxes on the cart.
    bool QuestionHasCartBoxes() const;

    // The flow.
    std::vector<engine::Ref<engine::GameObject>> backMachines;
    std::string assembleSceneName = "machineassemble_";
    // Content: false in a fixture scene that stands its own piles (BoxFieldFixture); the
    // level file is then not read and no question runs.
    bool _PlayLevel = true;
    // Content: the scene the child goes back to when the level file cannot be played.
    std::string _BackScene = "selectlevel";

    void Read(engine::Fields& f) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Creation steps of the field, also used by tests: the columns for a screen whose right
    // edge lies at world x `rightEdge`, and the skin of a level.
    void SetupColumns(float rightEdge);
    static int SkinForLevel(int level);
    // Index into backMachines shown for a level, or -1.
    static int BackMachineIndex(int level);

    // The first finger, in world units at depth 10 through the main camera; once it is
    // lifted, where it went up.
    engine::Vec3 FingerWorldPosition();
    // The same for one finger (where it is, or where it went up); the first finger's when the
    // recogniser has not seen that finger yet.
    engine::Vec3 FingerWorldPosition(int finger);

    // The pile a finger holds now (one at a time), or nullptr. A pile takes it on its press
    // and gives it back when the drag ends.
    MathBoxesPile* HeldPile() const { return heldPile_.get(); }
    // True when `pile` may take a finger: no other pile is held.
    bool MayHold(const MathBoxesPile& pile) const { return !heldPile_ || heldPile_.get() == &pile; }
    void SetHeldPile(MathBoxesPile* pile);
    // The back key acts (a dialog opens or the scene goes): a pile in the middle of a drag goes
    // back to where it was lifted, so nothing is left hanging in the air behind the dialog.
    void EndDragForBackKey();
    // For screens narrower than 4:3: the main camera shows more height so that the whole
    // width of a 4:3 screen (the field's twelve columns) stays in view.
    static void FitCameraToField();
    // The grid point nearest to `position` (field rows, or all rows); ties go to the later value.
    engine::Vec2 GetBoxNewPosition(engine::Vec2 position, bool isBeyondY) const;

    // The boxes of allMathBoxList, in list order, without the given ones.
    std::vector<MathBox*> RemoveSelfAllMathBox(const std::vector<MathBox*>& boxes) const;
    // Every box of the field, as plain pointers valid for this frame.
    std::vector<MathBox*> AllBoxes() const;
    void CheckAllMathBoxSolidLineShow();

    bool CheckingValidNumber(int number) const { return number == NeedBoxNumber; }
    void ChangeMaskColor(const engine::Color& c);

    void BackMachineShow();
    // A pile of the pile template at the record's position, filled from its box positions.
    MathBoxesPile* CreatePile(const BoxesData& data);

    engine::Seq StartLevel();
    engine::Seq LevelDataLoadByJson(int questionNum);
    engine::Seq NextQuestion();
    void GameEnd();
    // The cart's departure has ended: the next question follows.
    void CarLeft();
    // Runs the end of a combine on the controller: the moving pile's object goes at the end of
    // this frame, and touch comes back one frame later.
    engine::Seq IE_FinishCombine(engine::Ref<engine::GameObject> pileObject);

    // The parsed level (five questions), filled by LoadLevel.
    BoxLevelData level;
    // The resource name of the level file of this scene.
    std::string LevelFileName() const;
    // Reads and checks the level file; false when it cannot be played: one error then names
    // the file and the fault, and the child goes back to _BackScene.
    bool LoadLevel();
    // The question loader's work on one question record (the level's or a fixture's).
    engine::Seq LoadQuestion(BoxQuestionData q, bool staggered);

private:
    void LeaveBroken(const std::string& message);
    bool leaving_ = false;
    // The finger FingerWorldPosition() follows, and where it was last seen (screen pixels).
    // Per scene: a new level starts with no finger.
    int lastFinger_ = -1;
    engine::Vec2 lastFingerScreen_{};
    engine::Ref<MathBoxesPile> heldPile_;
    engine::Subscription backSub_;
};

}  // namespace game
