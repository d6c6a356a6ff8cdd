#pragma once
// The level layout tool (scene "leveltool", opened only with `--scene leveltool`): a level
// author builds the piles of one box-level question by tapping grid cells, reads the
// coordinates a level file needs off the labels, marks the cart slots that hold preset boxes,
// and saves a screenshot "Level_<level>_<question>.png" of the result.
//
// Beyond reading the labels, Enter or the write button writes the question in the level-file
// form to the log and to "Level_<level>_<question>.json" beside the screenshot, and runs the
// level checker and the solver on what was written: the status line then says "solvable in N
// moves" or gives the checker's fault. `--level FILE --question N` loads question N of a level
// file to change it; `--out DIR` names the folder the files go to (default: the data folder).
//
// Touch: a finger going down on an empty cell of the area (x in (-8.9, 8.9), y in (-7, 9))
// places a box on the nearest cell. The box joins the pile of the first neighbour found above,
// below, right or left of it, in that order, or starts a pile of its own; two piles it touches
// stay apart. A tap on a box removes it, and a pile whose last box goes is destroyed.
//
// The tool's scene objects and the lists of its boxes and piles belong to the running scene:
// the lists are members of this controller, not statics, so nothing outlives the scene.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"
#include "engine/seq/Seq.h"
#include "game/app/SceneController.h"
#include "game/boxes/BoxesData.h"

namespace engine {
class SpriteRenderer;
class TextRenderer;
struct FingerEvent;
}  // namespace engine

namespace game {

class BoxLevelTool_Box;
class BoxLevelTool_BoxPile;
class BoxLevelTool_CarBox;

class BoxLevelTool_Manage : public engine::Component, public SceneController<BoxLevelTool_Manage> {
    ENGINE_COMPONENT(BoxLevelTool_Manage)
public:

    static constexpr int kMaxNumber = 20;    // the number counter: 1 to 20
    static constexpr int kMaxLevel = 12;     // the level counter: the twelve box levels of an island
    static constexpr int kMaxQuestion = 5;   // the question counter

    engine::Ref<engine::SpriteRenderer> numSprite;
    std::vector<engine::SpritePtr> num;      // digits 1–20, index value − 1; also for the two level counters
    int n = 1;
    engine::Ref<engine::GameObject> leftButton, rightButton;
    std::string box;                         // template of a tool box
    bool isShot = true;
    engine::Ref<engine::GameObject> shotButton;
    engine::Ref<engine::GameObject> upButton;
    int levelnum = 1;
    engine::Ref<engine::SpriteRenderer> levelnumSprite;
    engine::Ref<engine::GameObject> downButton;
    engine::Ref<engine::GameObject> upButton_2;
    int levelnum_2 = 1;
    engine::Ref<engine::SpriteRenderer> levelnumSprite_2;
    engine::Ref<engine::GameObject> downButton_2;
    engine::Ref<engine::GameObject> latticeButton, latticeShow, lattice;
    bool isShow = true;                      // coordinate labels and grid drawing shown
    engine::Ref<engine::GameObject> carBoxButton, carBoxShow;
    std::vector<engine::Ref<BoxLevelTool_CarBox>> boxLevelTool_CarBox;
    bool isGroundShow = false;               // cart slot mode
    std::vector<float> coordinateX = {-8.25f, -6.75f, -5.25f, -3.75f, -2.25f, -0.75f,
                                      0.75f,  2.25f,  3.75f,  5.25f,  6.75f,  8.25f};
    std::vector<float> coordinateBeyondY = {-6.5f, -5.0f, -3.5f, -2.0f, -0.5f, 1.0f, 2.5f, 4.0f, 5.5f, 7.0f, 8.5f};
    std::vector<engine::Ref<BoxLevelTool_Box>> boxTran;
    std::vector<engine::Ref<BoxLevelTool_BoxPile>> boxTranParent;
    engine::Ref<engine::SpriteRenderer> screenwhite;
    std::string boxParent;                   // template of a tool pile
    engine::Ref<BoxLevelTool_Box> otherBox;  // the neighbour found by the last placing

    // Content beyond the counters: the cart's number board (shows n too), the write button and
    // the status line.
    engine::Ref<engine::SpriteRenderer> cartNumSprite;
    engine::Ref<engine::GameObject> writeButton;
    engine::Ref<engine::TextRenderer> statusText;

    // Where the screenshot and the JSON go: --out, else the data folder.
    std::filesystem::path outDir;

    void Read(engine::Fields& f) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Placing a box from a world point (the steps after the touch test): false when the point
    // is outside the area or its cell is taken.
    bool PlaceBox(engine::Vec2 world);
    void RemoveBox(BoxLevelTool_Box& b);
    void ToggleCarBox(BoxLevelTool_CarBox& slot);
    void OnLattice();
    void OnCarBoxMode();
    void OnShot();
    void ChangeNumber(int delta);
    void ChangeLevel(int delta);
    void ChangeQuestion(int delta);

    // The question as it stands: n, the preset boxes in the order they were marked, the piles
    // in the order they were made.
    BoxQuestionData CurrentQuestion() const;
    // Replaces everything with `q`. False, leaving the tool empty, when a box is off the tool's
    // grid, two boxes share a cell, or a preset box is on no slot of the tool's cart; `why` says which.
    bool LoadQuestion(const BoxQuestionData& q, std::string& why);
    // Question `question` of the level file `file`; on failure the log and the status line name
    // the file and the fault, and the tool stays empty.
    bool LoadLevelFile(const std::filesystem::path& file, int question);
    // Writes, logs and checks the question (see the file comment). True when the file was written.
    bool WriteQuestion();
    // Removes every box, pile and preset box.
    void Clear();

    std::string FileStem() const;   // "Level_<levelnum>_<levelnum_2>"
    const std::string& status() const { return status_; }
    bool statusIsError() const { return statusError_; }

private:
    void OnFingerDown(const engine::FingerEvent& e);
    engine::Seq ScreenShot();
    void RelayAll();
    void ShowCounters();
    void SetStatus(const std::string& text, bool error);
    // Empty when `outDir` is a folder the tool can write to; else what is wrong with it.
    std::string OutFolderProblem() const;
    std::vector<engine::Vec2> BoxPositions() const;
    template <typename T>
    T* Make(const std::string& templateName, engine::Vec2 at);
    BoxLevelTool_Box* MakeBox(engine::Vec2 at, engine::GameObject* pile);
    BoxLevelTool_BoxPile* MakePile(engine::Vec2 at);

    std::vector<int> presetOrder_;   // indices into boxLevelTool_CarBox, in the order marked
    std::vector<engine::Subscription> clickSubs_;
    engine::Subscription fingerSub_;
    std::string status_;
    bool statusError_ = false;
};

}  // namespace game
