/*
 * Runs the level layout editor: taps become boxes grouped into piles, and the layout can be read
 * from a level file, written as a question and photographed. OnFingerDown leads to PlaceBox, which
 * makes the objects and has RelayAll renew the piles; a tap on a box arrives through RemoveBox
 * instead. CurrentQuestion turns the scene into question data for WriteQuestion, and LoadQuestion
 * does the reverse for LoadLevelFile. boxTran lists the boxes, boxTranParent the piles, and a
 * box's scene parent is its pile, so lists and hierarchy must change together. presetOrder_ holds
 * cart slot indices in the order they were filled.
 */
#include "game/boxes/BoxLevelTool_Manage.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <cmath>
#include <fstream>
#include <regex>
#include <system_error>

#include "engine/assets/Resources.h"
#include "engine/core/ContentLoader.h"
#include "engine/core/Fields.h"
#include "engine/core/Paths.h"
#include "engine/core/Registry.h"
#include "engine/input/GestureInput.h"
#include "engine/input/Input.h"
#include "engine/platform/CommandLine.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextRenderer.h"
#include "engine/ui/UICamera.h"
#include "engine/ui/UIEventListener.h"
#include "game/app/App.h"
#include "game/boxes/BoxLevelTool_Box.h"
#include "game/boxes/BoxLevelTool_BoxPile.h"
#include "game/boxes/BoxLevelTool_CarBox.h"
#include "game/boxes/BoxQuestionJson.h"
#include "game/boxes/BoxSolver.h"
#include "game/services/MyTween.h"
#include "game/services/SpriteFields.h"

namespace game {

ENGINE_REGISTER_COMPONENT(BoxLevelTool_Manage);

using engine::Vec2;

namespace {

// The value of `values` nearest to v; of two equally near values the later one.
float Nearest(const std::vector<float>& values, float v) {
    // An empty list gives v back unchanged. With values 0.75 and 2.25, v = 1.5 is 0.75 away from
    // both, and the <= below lets 2.25 win.
    float best = values.empty() ? v : values[0];
    float bestDistance = 1e30f;
    for (float x : values)
        if (std::fabs(x - v) <= bestDistance) {
            bestDistance = std::fabs(x - v);
            best = x;
        }
    return best;
}

// The grid value within a thousandth of v, or nothing: level files written by hand may carry
// "-6.50" or "-6.5000001", and the tool snaps those onto its grid.
std::optional<float> OnGrid(const std::vector<float>& values, float v) {
    // Returns the grid's own value, not v, so later comparisons with HasBoxAt's much tighter
    // tolerance still match: -6.5000001 comes back as -6.5.
    for (float x : values)
        if (std::fabs(x - v) < 1e-3f) return x;
    return std::nullopt;
}

// Box levels are the levels of an island that are not battles (every fifth): level 14 of a
// level file is the twelfth box level.
int BoxLevelIndex(int level) { return level % 5 == 0 ? 0 : level - level / 5; }

}  // namespace

void BoxLevelTool_Manage::Read(engine::Fields& f) {
    f.Ref("numSprite", numSprite);
    ReadSprites(f, "num", num);
    f.Read("n", n);
    f.Ref("leftButton", leftButton);
    f.Ref("rightButton", rightButton);
    f.Asset("box", box);
    f.Ref("shotButton", shotButton);
    f.Ref("upButton", upButton);
    f.Read("levelnum", levelnum);
    f.Ref("levelnumSprite", levelnumSprite);
    f.Ref("downButton", downButton);
    f.Ref("upButton_2", upButton_2);
    f.Read("levelnum_2", levelnum_2);
    f.Ref("levelnumSprite_2", levelnumSprite_2);
    f.Ref("downButton_2", downButton_2);
    f.Ref("latticeButton", latticeButton);
    f.Ref("latticeShow", latticeShow);
    f.Ref("lattice", lattice);
    f.Ref("carBoxButton", carBoxButton);
    f.Ref("carBoxShow", carBoxShow);
    f.Ref("boxLevelTool_CarBox", boxLevelTool_CarBox);
    f.Read("coordinateX", coordinateX);
    f.Read("coordinateBeyondY", coordinateBeyondY);
    f.Ref("screenwhite", screenwhite);
    f.Asset("boxParent", boxParent);
    f.Ref("cartNumSprite", cartNumSprite);
    f.Ref("writeButton", writeButton);
    f.Ref("statusText", statusText);
}

void BoxLevelTool_Manage::Awake() {
    BecomeCurrent();
    App::MgrTool();  // the root: it brings the gesture recogniser that reports the taps
    // Ties a button's click to an action and keeps the subscription in clickSubs_; a button the
    // content leaves out is skipped.
    auto on = [this](const engine::Ref<engine::GameObject>& button, std::function<void()> action) {
        if (!button) return;
        clickSubs_.push_back(engine::UIEventListener::Get(*button).onClick().Subscribe(
            *this, [action = std::move(action)](engine::GameObject&) { action(); }));
    };
    on(leftButton, [this] { ChangeNumber(-1); });
    on(rightButton, [this] { ChangeNumber(+1); });
    on(downButton, [this] { ChangeLevel(-1); });
    on(upButton, [this] { ChangeLevel(+1); });
    on(downButton_2, [this] { ChangeQuestion(-1); });
    on(upButton_2, [this] { ChangeQuestion(+1); });
    on(shotButton, [this] { OnShot(); });
    on(latticeButton, [this] { OnLattice(); });
    on(carBoxButton, [this] { OnCarBoxMode(); });
    on(writeButton, [this] { WriteQuestion(); });
    fingerSub_ = engine::GestureInput::fingerDown().Subscribe(*this, [this](const engine::FingerEvent& e) { OnFingerDown(e); });
}

void BoxLevelTool_Manage::Start() {
    n = std::clamp(n, 1, kMaxNumber);
    levelnum = std::clamp(levelnum, 1, kMaxLevel);
    levelnum_2 = std::clamp(levelnum_2, 1, kMaxQuestion);
    for (auto& slot : boxLevelTool_CarBox)
        if (slot) slot->SetMode(isGroundShow);
    if (carBoxShow) carBoxShow->transform().SetLocalScale(isGroundShow ? engine::Vec3{0.8f, 0.8f, 1} : engine::Vec3{0.4f, 0.4f, 1});
    if (lattice) lattice->SetActive(isShow);
    if (latticeShow) latticeShow->transform().SetLocalScale(isShow ? engine::Vec3{0.8f, 0.6f, 1} : engine::Vec3{0.8f, 0.1f, 1});
    ShowCounters();

    auto out = engine::CommandLine::Get("out");
    outDir = out ? std::filesystem::path(*out) : engine::Paths::DataDir();
    SetStatus("Tap a cell to place a box, a box to take it away. Enter writes the question, Space takes the screenshot. Files go to " +
                  outDir.string(),
              false);

    auto level = engine::CommandLine::Get("level");
    auto question = engine::CommandLine::Get("question");
    int q = levelnum_2;
    if (question) {
        auto r = std::from_chars(question->data(), question->data() + question->size(), q);
        // The end pointer must reach the end of the text, so "3x" is refused although from_chars
        // reads a 3 from it. A failed parse leaves q at its old, valid value, which is why the
        // error code is tested too.
        if (r.ec != std::errc() || r.ptr != question->data() + question->size() || q < 1 || q > kMaxQuestion) {
            SetStatus("--question takes 1 to 5, not '" + *question + "'; nothing was loaded", true);
            return;
        }
        if (!level) {
            SetStatus("--question " + *question + " needs --level FILE; nothing was loaded", true);
            return;
        }
    }
    if (level) LoadLevelFile(*level, q);
}

void BoxLevelTool_Manage::Update() {
    if (engine::Input::GetKeyDown(engine::Key::Enter)) WriteQuestion();
    if (engine::Input::GetKeyDown(engine::Key::Space)) OnShot();
}

void BoxLevelTool_Manage::OnDestroy() {
    StopBeingCurrent();
}

// --- Counters and toggles ----------------------------------------------------------------------

void BoxLevelTool_Manage::ShowCounters() {
    // Digit sprites start at 1, so value 7 uses num[6]; a value with no sprite leaves the old
    // digit standing.
    auto show = [this](const engine::Ref<engine::SpriteRenderer>& r, int value) {
        if (r && value >= 1 && size_t(value) <= num.size()) r->SetSprite(num[size_t(value - 1)]);
    };
    show(numSprite, n);
    show(cartNumSprite, n);
    show(levelnumSprite, levelnum);
    show(levelnumSprite_2, levelnum_2);
}

void BoxLevelTool_Manage::ChangeNumber(int delta) {
    n = std::clamp(n + delta, 1, kMaxNumber);
    ShowCounters();
}

void BoxLevelTool_Manage::ChangeLevel(int delta) {
    levelnum = std::clamp(levelnum + delta, 1, kMaxLevel);
    ShowCounters();
}

void BoxLevelTool_Manage::ChangeQuestion(int delta) {
    levelnum_2 = std::clamp(levelnum_2 + delta, 1, kMaxQuestion);
    ShowCounters();
}

void BoxLevelTool_Manage::OnLattice() {
    isShow = !isShow;
    if (lattice) lattice->SetActive(isShow);
    if (latticeShow) latticeShow->transform().SetLocalScale(isShow ? engine::Vec3{0.8f, 0.6f, 1} : engine::Vec3{0.8f, 0.1f, 1});
    for (auto& p : boxTranParent)
        if (p) p->ShowLabels(isShow);
}

void BoxLevelTool_Manage::OnCarBoxMode() {
    // Slots take taps only while this is on: SetMode switches their colliders, and their press
    // handler tests the flag as well.
    isGroundShow = !isGroundShow;
    if (carBoxShow) carBoxShow->transform().SetLocalScale(isGroundShow ? engine::Vec3{0.8f, 0.8f, 1} : engine::Vec3{0.4f, 0.4f, 1});
    for (auto& slot : boxLevelTool_CarBox)
        if (slot) slot->SetMode(isGroundShow);
}

void BoxLevelTool_Manage::ToggleCarBox(BoxLevelTool_CarBox& slot) {
    int index = -1;
    for (size_t i = 0; i < boxLevelTool_CarBox.size(); ++i)
        if (boxLevelTool_CarBox[i].get() == &slot) index = int(i);
    if (index < 0) return;
    slot.SetPreset(!slot.isShow);
    // The index is taken out first in either case, so it is never held twice and a slot filled
    // again moves to the end. Taps on slots 4, 2, 4, 4, starting from an empty list, leave {2, 4}.
    std::erase(presetOrder_, index);
    if (slot.isShow) presetOrder_.push_back(index);
}

// --- Boxes and piles ---------------------------------------------------------------------------

std::vector<Vec2> BoxLevelTool_Manage::BoxPositions() const {
    std::vector<Vec2> out;
    for (auto& b : boxTran)
        if (b) out.push_back(b->position());
    return out;
}

void BoxLevelTool_Manage::OnFingerDown(const engine::FingerEvent& e) {
    // A box has its own press handler and a button its own click, so a touch on either must not
    // also place a new box.
    if (engine::GameObject* hit = engine::UICamera::Raycast(e.position))
        if (hit->name() == "Box" || hit->CompareTag("Button")) return;
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    PlaceBox(cam->ScreenToWorldPoint({e.position.x, e.position.y, 10}).xy());
}

// An object of `templateName` at `at` with its component T, or nothing (logged) when the
// template cannot be made or lacks T.
template <typename T>
T* BoxLevelTool_Manage::Make(const std::string& templateName, Vec2 at) {
    engine::GameObject* go = engine::ContentLoader::Instantiate(templateName);
    if (!go) return nullptr;
    T* made = go->GetComponent<T>();
    if (!made) {
        App::LogError(templateName + ": the template has no " + std::string(T::kTypeName));
        engine::GameObject::Destroy(go);
        return nullptr;
    }
    go->transform().SetPosition({at.x, at.y, 0});
    return made;
}

BoxLevelTool_Box* BoxLevelTool_Manage::MakeBox(Vec2 at, engine::GameObject* pile) {
    auto* b = Make<BoxLevelTool_Box>(box, at);
    if (!b) return nullptr;
    // OnFingerDown tells boxes by this name; with another one, a tap meant to remove a box would
    // also try to place one.
    b->gameObject().SetName("Box");
    if (pile) b->gameObject().SetParent(pile, true);
    // Callers run RelayAll afterwards: until then the pile's own list, its digit and the marks do
    // not know the new box.
    boxTran.emplace_back(b);
    return b;
}

BoxLevelTool_BoxPile* BoxLevelTool_Manage::MakePile(Vec2 at) {
    auto* p = Make<BoxLevelTool_BoxPile>(boxParent, at);
    if (p) boxTranParent.emplace_back(p);
    return p;
}

bool BoxLevelTool_Manage::PlaceBox(Vec2 world) {
    // Taps outside the field area are dropped before snapping, since Nearest would pull even a far
    // tap onto an edge cell.
    if (world.y <= -7 || world.y >= 9 || world.x >= 8.9f || world.x <= -8.9f) return false;
    // With columns 0.75 and 2.25 and rows -6.5 and -5.0, a tap at (1.0, -5.9) lands on (0.75,
    // -6.5): the row distances are 0.6 and 0.9.
    const Vec2 at{Nearest(coordinateX, world.x), Nearest(coordinateBeyondY, world.y)};
    // A tap on a box removes it; this guards a touch on the very edge of a box's collider.
    if (HasBoxAt(BoxPositions(), at)) return false;

    // The first neighbour found decides: above, below, right, left.
    BoxLevelTool_Box* neighbour = nullptr;
    // A box that touches two piles joins just one: with pile A above and pile B to the left it
    // goes to A, and the piles stay separate.
    for (Vec2 d : {Vec2{0, 1.5f}, Vec2{0, -1.5f}, Vec2{1.5f, 0}, Vec2{-1.5f, 0}}) {
        for (auto& b : boxTran)
            if (b && (b->position() - (at + d)).SqrLength() < 1e-10f) {
                neighbour = b.get();
                break;
            }
        if (neighbour) break;
    }
    otherBox = neighbour;
    engine::GameObject* pile = neighbour ? neighbour->gameObject().parent() : nullptr;
    if (!pile) {
        BoxLevelTool_BoxPile* made = MakePile(at);
        if (!made) return false;
        pile = &made->gameObject();
    }
    if (!MakeBox(at, pile)) return false;
    // The new box can change the marks of neighbours in other piles, so the whole field is
    // renewed, not just this pile.
    RelayAll();
    return true;
}

void BoxLevelTool_Manage::RemoveBox(BoxLevelTool_Box& b) {
    // The list drops the box before positions are gathered, so its neighbours' marks no longer
    // count it. Empty references go in the same pass, which is why the loop below needs no null
    // test.
    std::erase_if(boxTran, [&](const engine::Ref<BoxLevelTool_Box>& r) { return !r || r.get() == &b; });
    const auto positions = BoxPositions();
    for (auto& other : boxTran) other->UpdateMarks(positions);
    engine::GameObject* pileObject = b.gameObject().parent();
    // Detached before the layout runs, because the pile gathers its scene children and would
    // otherwise still count this box. It also keeps the box apart from the pile's destruction,
    // since it is destroyed on its own below.
    b.gameObject().SetParent(nullptr, true);
    if (BoxLevelTool_BoxPile* pile = pileObject ? pileObject->GetComponent<BoxLevelTool_BoxPile>() : nullptr)
        if (!pile->SettingParentNewPosition(isShow)) {
            // That was the pile's last box. Boxes that a removal separates remain one pile, as
            // only an empty pile is dissolved.
            std::erase_if(boxTranParent, [&](const engine::Ref<BoxLevelTool_BoxPile>& r) { return !r || r.get() == pile; });
            engine::GameObject::Destroy(pileObject);
        }
    engine::GameObject::Destroy(&b.gameObject());
}

void BoxLevelTool_Manage::RelayAll() {
    // A copy is walked because the loop erases from boxTranParent, which would invalidate the
    // iteration.
    const auto piles = boxTranParent;
    for (auto& p : piles)
        if (p && !p->SettingParentNewPosition(isShow)) {
            std::erase(boxTranParent, p);
            engine::GameObject::Destroy(&p->gameObject());
        }
    const auto positions = BoxPositions();
    for (auto& b : boxTran)
        if (b) b->UpdateMarks(positions);
}

void BoxLevelTool_Manage::Clear() {
    for (auto& p : boxTranParent)
        if (p) engine::GameObject::Destroy(&p->gameObject());
    boxTranParent.clear();
    boxTran.clear();
    otherBox = nullptr;
    for (auto& slot : boxLevelTool_CarBox)
        if (slot) slot->SetPreset(false);
    presetOrder_.clear();
}

// --- The question in the level-file form -------------------------------------------------------

BoxQuestionData BoxLevelTool_Manage::CurrentQuestion() const {
    BoxQuestionData q;
    q.RightNumber = n;
    // Presets are written in the order they were filled. The cart pile's position is set only when
    // there is at least one, so an empty cart keeps the default of CarBoxesData.
    for (int i : presetOrder_)
        if (auto& slot = boxLevelTool_CarBox[size_t(i)]) {
            q._CarBoxesData.carBoxesPilePosition = kPresetPilePosition;
            q._CarBoxesData.carBoxesPosition.push_back(slot->slotPosition);
        }
    for (auto& p : boxTranParent) {
        if (!p) continue;
        BoxesData d;
        d.boxesPilePosition = p->transform().position().xy();
        // Stored relative to the pile, whose position the last layout has set: a box at (3.75,
        // -5.0) in a pile at (2.25, -6.5) becomes (1.5, 1.5).
        for (auto& b : p->sonTestBox)
            if (b) d.boxesPosition.push_back(b->position() - d.boxesPilePosition);
        q._BoxesDatas.push_back(std::move(d));
    }
    return q;
}

bool BoxLevelTool_Manage::LoadQuestion(const BoxQuestionData& q, std::string& why) {
    Clear();
    // Everything is checked before anything is made, so a question the tool cannot show leaves
    // it empty rather than half built.
    std::vector<std::vector<Vec2>> piles;
    std::vector<Vec2> taken;
    for (size_t i = 0; i < q._BoxesDatas.size(); ++i) {
        const BoxesData& d = q._BoxesDatas[i];
        std::vector<Vec2> cells;
        for (size_t k = 0; k < d.boxesPosition.size(); ++k) {
            const Vec2 p = d.boxesPilePosition + d.boxesPosition[k];
            const std::string member = "BoxesDatas[" + std::to_string(i) + "].BoxesPosition[" + std::to_string(k) + "]";
            // Both coordinates must hit the grid. The snapped values are used from here on, so
            // pile position plus offset may be off by just under a thousandth.
            auto x = OnGrid(coordinateX, p.x);
            auto y = OnGrid(coordinateBeyondY, p.y);
            if (!x || !y) {
                why = member + ": the box at " + CoordinateLabel(p) + " is not on a cell of the tool's grid";
                return false;
            }
            if (HasBoxAt(taken, {*x, *y})) {
                why = member + ": the box at " + CoordinateLabel(p) + " stands on a cell already taken";
                return false;
            }
            taken.push_back({*x, *y});
            cells.push_back({*x, *y});
        }
        piles.push_back(std::move(cells));
    }
    std::vector<int> presets;
    for (size_t k = 0; k < q._CarBoxesData.carBoxesPosition.size(); ++k) {
        const Vec2 p = q._CarBoxesData.carBoxesPilePosition + q._CarBoxesData.carBoxesPosition[k];
        int found = -1;
        // Slots are matched by world position, pile position plus offset, so a file with another
        // pile position still finds its slots. The squared limit 1e-6 is a distance of 0.001.
        for (size_t s = 0; s < boxLevelTool_CarBox.size(); ++s)
            if (auto& slot = boxLevelTool_CarBox[s]; slot && ((kPresetPilePosition + slot->slotPosition) - p).SqrLength() < 1e-6f)
                found = int(s);
        if (found < 0 || std::find(presets.begin(), presets.end(), found) != presets.end()) {
            why = "CarBoxesData.CarBoxesPosition[" + std::to_string(k) + "]: the preset box at " + CoordinateLabel(p) +
                  (found < 0 ? " is on no slot of the tool's cart" : " stands on a slot already taken");
            return false;
        }
        presets.push_back(found);
    }

    // Piles are kept as the file groups them, even when their boxes touch; PlaceBox's neighbour
    // rule plays no part here.
    for (auto& cells : piles) {
        // A pile without boxes is skipped, since cells[0] would not exist.
        if (cells.empty()) continue;
        BoxLevelTool_BoxPile* pile = MakePile(cells[0]);
        if (!pile) break;
        for (Vec2 c : cells) MakeBox(c, &pile->gameObject());
    }
    for (int s : presets) {
        boxLevelTool_CarBox[size_t(s)]->SetPreset(true);
        presetOrder_.push_back(s);
    }
    n = std::clamp(q.RightNumber, 1, kMaxNumber);
    ShowCounters();
    RelayAll();
    return true;
}

bool BoxLevelTool_Manage::LoadLevelFile(const std::filesystem::path& file, int question) {
    const std::string name = file.string();
    // A failure ends with an empty field and leaves levelnum and levelnum_2 alone, as both are set
    // after the load has succeeded.
    auto fail = [&](const std::string& why) {
        Clear();
        SetStatus(why + "; nothing was loaded", true);
        return false;
    };
    auto text = engine::Resources::ReadFile(file);
    if (!text) return fail(name + ": the level file cannot be read");
    BoxLevelData level;
    std::vector<LevelFault> faults;
    ParseBoxLevel(*text, name, level, faults);
    // Faults of other questions do not stop the load; those with question 0 stop it whichever
    // question was asked for.
    for (auto& f : faults)
        if (f.question == 0 || f.question == question) return fail(f.Text());
    std::string why;
    if (!LoadQuestion(level.Question(question), why)) return fail(name + ": Question_" + std::to_string(question) + ": " + why);

    // "BoxLevelJson_<island>_<level>": the counters follow the file, so the files written
    // from it are named after the level they came from.
    std::smatch m;
    const std::string stem = file.stem().string();
    // The name BoxLevelJson_2_14 gives 14 - 14 / 5 = 12. A fifth level gives 0 and, like an index
    // above kMaxLevel or another form of name, leaves levelnum as it is.
    if (std::regex_match(stem, m, std::regex(R"(BoxLevelJson_(\d+)_(\d+))")))
        if (int index = BoxLevelIndex(std::stoi(m[2].str())); index >= 1 && index <= kMaxLevel) levelnum = index;
    levelnum_2 = question;
    ShowCounters();
    SetStatus("loaded " + name + ": Question_" + std::to_string(question), false);
    return true;
}

std::string BoxLevelTool_Manage::FileStem() const {
    // Shared by the question file and the screenshot, so the two belong together by name: level
    // 12, question 3 gives Level_12_3.
    return "Level_" + std::to_string(levelnum) + "_" + std::to_string(levelnum_2);
}

std::string BoxLevelTool_Manage::OutFolderProblem() const {
    // The text returned is the reason for the status line; empty means the folder can be used. The
    // overloads with an error code make a failed query count as a plain no instead of throwing.
    std::error_code ec;
    if (outDir.empty()) return "there is no output folder (the data folder could not be made); give one with --out DIR";
    if (!std::filesystem::exists(outDir, ec)) return "the output folder " + outDir.string() + " does not exist";
    if (!std::filesystem::is_directory(outDir, ec)) return outDir.string() + " is not a folder";
    // Only a write tells whether the folder takes files (permissions, read-only mounts).
    const auto probe = outDir / ".leveltool-probe";
    {
        std::ofstream f(probe, std::ios::binary | std::ios::trunc);
        if (!f) return "the output folder " + outDir.string() + " cannot be written";
    }
    std::filesystem::remove(probe, ec);
    return {};
}

bool BoxLevelTool_Manage::WriteQuestion() {
    const BoxQuestionData q = CurrentQuestion();
    const std::string fileName = FileStem() + ".json";
    const std::string text = BoxQuestionFileText(q, levelnum_2);
    App::Log(fileName + ":\n" + text);

    // Written whole or not at all: the text goes to a file beside it, then takes its name.
    std::string written;
    bool ok = false;
    if (std::string problem = OutFolderProblem(); !problem.empty()) {
        written = "not written: " + problem;
    } else {
        std::error_code ec;
        const auto path = std::filesystem::absolute(outDir / fileName, ec);
        const auto part = std::filesystem::path(path.string() + ".part");
        {
            std::ofstream f(part, std::ios::binary | std::ios::trunc);
            f << text;
            // Stream writes are buffered, so a full disk may show only at the flush; the state is
            // read after it.
            f.flush();
            ok = bool(f);
        }
        // The stream is closed by now, and the rename replaces an earlier file of that name.
        if (ok) std::filesystem::rename(part, path, ec);
        if (!ok || ec) {
            // Reached also when only the rename failed: ok was still true then, so it has to be
            // cleared here.
            std::filesystem::remove(part, ec);
            ok = false;
            written = "not written: " + path.string() + " cannot be written";
        } else {
            written = "written to " + path.string();
            App::Log(fileName + " written: " + path.string());
        }
    }

    // The checker reads what was written, through the level file reader, as one question of a
    // level whose five questions are all this one.
    std::string verdict;
    bool fault = false;
    {
        // Parsing the finished text, not q, tests the very form that goes into the file. The
        // question is taken as the value of the first member, whatever its key.
        auto doc = nlohmann::json::parse(text);
        nlohmann::json level = nlohmann::json::object();
        for (int k = 1; k <= kBoxLevelQuestions; ++k) level["Question_" + std::to_string(k)] = doc.begin().value();
        BoxLevelData read;
        std::vector<LevelFault> faults;
        LevelCheckOptions options;
        // All five copies are parsed, but only the one under the current number goes through the
        // question check.
        if (ParseBoxLevel(level.dump(), fileName, read, faults))
            CheckBoxQuestion(read.Question(levelnum_2), levelnum_2, fileName, options, faults);
        if (faults.empty()) {
            BoxSolution s = SolveBoxQuestion(read.Question(levelnum_2), options.field, options.maxSearchStates);
            verdict = fileName + ": solvable in " + std::to_string(s.moves.size()) + (s.moves.size() == 1 ? " move" : " moves");
        } else {
            fault = true;
            for (auto& f : faults) App::LogWarning(f.Text());
            verdict = faults.front().Text();
        }
    }
    // The two results are independent: a question with faults is still written and the method
    // returns true for it, while the status is shown as an error.
    SetStatus(verdict + "\n" + written, fault || !ok);
    return ok;
}

// --- Screenshot --------------------------------------------------------------------------------

void BoxLevelTool_Manage::OnShot() {
    // isShot means ready: it is false while a screenshot runs, so further presses in that time do
    // nothing.
    if (isShot) StartSequence(ScreenShot());
}

engine::Seq BoxLevelTool_Manage::ScreenShot() {
    isShot = false;
    const std::string fileName = FileStem() + ".png";
    if (std::string problem = OutFolderProblem(); !problem.empty()) {
        SetStatus(fileName + " not saved: " + problem, true);
    } else {
        std::error_code ec;
        const auto path = std::filesystem::absolute(outDir / fileName, ec);
        // The result may arrive after this object is gone, so the callback goes through a
        // reference it can test instead of a bare this.
        engine::Ref<BoxLevelTool_Manage> self(this);
        const bool asked = engine::CaptureScreenshot(path, [self, fileName, path](bool written) {
            if (BoxLevelTool_Manage* m = self.get())
                m->SetStatus(fileName + (written ? " saved: " : " not saved: cannot write ") + path.string(), !written);
        });
        if (!asked) SetStatus(fileName + " not saved: nothing is drawn in this run", true);
    }
    // The wait comes before the white flash so that the flash stays out of the picture.
    co_await engine::Wait(0.1);
    if (screenwhite) {
        screenwhite->SetColor({1, 1, 1, 1});
        MyTween::AlphaPlay(&screenwhite->gameObject(), 0.3f, 0.0f, 0.1f);
    }
    // With the 0.1 before it, this keeps further shots off for about half a second, also after a
    // failed one.
    co_await engine::Wait(0.4);
    isShot = true;
}

void BoxLevelTool_Manage::SetStatus(const std::string& text, bool error) {
    status_ = text;
    statusError_ = error;
    if (error)
        App::LogError("leveltool: " + text);
    else
        App::Log("leveltool: " + text);
    if (statusText) {
        statusText->SetText(text);
        statusText->SetColor(error ? engine::Color{0.81f, 0.23f, 0.22f, 1} : engine::Color{0.18f, 0.16f, 0.28f, 1});
    }
}

}  // namespace game
