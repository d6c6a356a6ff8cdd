/*
 * Shows a grown-up how each arithmetic fact stands: a grid of coloured cells, the facts missed
 * most in words, and a switch for practising them. Open activates the panel and calls Refresh,
 * which builds the grid if there is none yet, reads the FactBook afresh and recolours the cells
 * through cells_. Keys such as "7-3" tie it together: they name the cells, look up the records and
 * become the text of the lines. The switch works apart from this, on a setting in GameData.
 */
#include "game/report/FactsView.h"

#include <algorithm>
#include <tuple>

#include "engine/core/Fields.h"
#include "engine/core/Registry.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextRenderer.h"
#include "engine/ui/UIEventListener.h"
#include "game/app/App.h"
#include "game/app/GameData.h"
#include "game/battle/TopicBoard.h"
#include "game/flow/LocalizedText.h"
#include "game/services/MgrAudio.h"
#include "game/services/MgrTool.h"
#include "game/services/MyTween.h"

namespace game {

ENGINE_REGISTER_COMPONENT(FactsView);

namespace {

constexpr int kCellOrder = 205, kLabelOrder = 206;
const engine::Color kInk{0x5A / 255.f, 0x56 / 255.f, 0x70 / 255.f};

// Replaces the first occurrence only; a text without the mark comes back unchanged.
std::string Replace(std::string text, const std::string& mark, const std::string& with) {
    if (auto at = text.find(mark); at != std::string::npos) text.replace(at, mark.size(), with);
    return text;
}

}  // namespace

engine::Color FactsView::ColourOf(FactState state) {
    switch (state) {
        case FactState::Mastered: return {0x4C / 255.f, 0xAF / 255.f, 0x50 / 255.f};
        case FactState::Practising: return {0xF2 / 255.f, 0xC9 / 255.f, 0x4C / 255.f};
        case FactState::Missed: return {0xE0 / 255.f, 0x50 / 255.f, 0x3C / 255.f};
        // Facts not met yet leave the switch for the pale grey below, as would a state without a
        // case.
        case FactState::NotMet: break;
    }
    return {0xDD / 255.f, 0xD8 / 255.f, 0xCC / 255.f};
}

// A fact asked 5 times with 2 right has 3 misses and comes before one asked 9 times with 7 right,
// which has 2. Mastered facts are left out however often they were missed. The list is shorter
// than n when fewer facts qualify.
std::vector<std::string> FactsView::MostMissed(const FactBook& book, size_t n) {
    std::vector<std::pair<std::string, const FactRecord*>> missed;
    for (const auto& [key, r] : book.records())
        if (r.asked > r.right && r.State() != FactState::Mastered) missed.emplace_back(key, &r);
    // Equal misses put the later lastDay first; if that ties too, the stable sort keeps the book's
    // order, so the lines do not swap between openings.
    std::stable_sort(missed.begin(), missed.end(), [](const auto& x, const auto& y) {
        const int mx = x.second->asked - x.second->right, my = y.second->asked - y.second->right;
        if (mx != my) return mx > my;
        return x.second->lastDay > y.second->lastDay;
    });
    std::vector<std::string> out;
    for (size_t i = 0; i < missed.size() && i < n; ++i) out.push_back(missed[i].first);
    return out;
}

// Turns "7-3" into "7 − 3", with a true minus sign instead of the hyphen of the key.
std::string FactsView::Spoken(const std::string& fact) {
    std::string out;
    for (char c : fact) {
        if (c == '+') out += " + ";
        else if (c == '-') out += " \u2212 ";
        else out += c;
    }
    return out;
}

std::string FactsView::MissedLines(const FactBook& book, const std::string& language) {
    const auto text = [&](const char* key) { return LocalizedText::Lookup(language, key).value_or(""); };
    const auto most = MostMissed(book, 3);
    if (most.empty()) return text("report.facts.none");
    std::string out = text("report.facts.most");
    for (const auto& key : most) {
        // The key was taken from this same book, so the record is there to be found. For a fact
        // asked 5 times with 2 right, {2} becomes 3 and {3} becomes 5.
        const FactRecord* r = book.Find(key);
        std::string line = text("report.facts.miss");
        line = Replace(line, "{1}", Spoken(key));
        line = Replace(line, "{2}", std::to_string(r->asked - r->right));
        line = Replace(line, "{3}", std::to_string(r->asked));
        out += "\n" + line;
    }
    return out;
}

void FactsView::Read(engine::Fields& f) {
    f.Ref("openButton", openButton);
    f.Ref("closeButton", closeButton);
    f.Ref("panel", panel);
    f.Ref("grid", grid);
    f.Ref("practiseSwitch", practiseSwitch);
    f.Ref("missedText", missedText);
    f.Read("cellSprite", cellSprite);
    f.Read("cellSize", cellSize);
}

void FactsView::Start() {
    if (openButton)
        openSub_ = engine::UIEventListener::Get(*openButton).onClick().Subscribe(*this, [this](engine::GameObject&) { Open(); });
    if (closeButton)
        closeSub_ = engine::UIEventListener::Get(*closeButton).onClick().Subscribe(*this, [this](engine::GameObject&) { Close(); });
    // The switch acts on the press itself; the release that follows must be ignored, or it would
    // flip the setting back.
    if (practiseSwitch)
        switchSub_ = engine::UIEventListener::Get(*practiseSwitch).onPress().Subscribe(*this, [this](engine::GameObject&, bool down) {
            if (down) PractiseSwitch();
        });
    // Puts the knob in place without a tween, at -0.27 for on and 0.27 for off. PractiseSwitch
    // uses the same two positions.
    if (practiseSwitch) practiseSwitch->transform().SetLocalPosition({GameData::GetPractiseMissed() ? -0.27f : 0.27f, 0, 0});
    if (panel) panel->SetActive(false);
}

void FactsView::Open() {
    // An open panel is left alone, so a second tap neither replays the button nor rereads the
    // book.
    if (!panel || panel->activeSelf()) return;
    if (openButton) App::MgrTool().TweenPress(openButton.get(), 0.2f, 1.2f);
    panel->SetActive(true);
    Refresh();
}

void FactsView::Close() {
    if (!panel || !panel->activeSelf()) return;
    App::MgrAudio().Play("button_return", false, 1, 1);
    panel->SetActive(false);
}

// The setting itself is the state: it is read, inverted and stored, and the knob and the sound
// follow the new value.
void FactsView::PractiseSwitch() {
    const bool on = !GameData::GetPractiseMissed();
    GameData::SetPractiseMissed(on);
    if (practiseSwitch) MyTween::PositionPlay(practiseSwitch.get(), 0.1f, on ? -0.27f : 0.27f, 0, 0);
    App::MgrAudio().Play(on ? "button_switch_on" : "button_switch_off", false, 1, 1);
}

void FactsView::Label(const std::string& text, float x, float y, float size) {
    auto* go = engine::GameObject::Create("Label " + text, grid.get());
    go->transform().SetLocalPosition({x, y, 0});
    auto* t = go->AddComponent<engine::TextRenderer>();
    t->SetSize(size);
    t->SetColor(kInk);
    t->SetSortingOrder(kLabelOrder);
    t->SetText(text);
}

// Works in two passes, because the second block can be placed only when the first one's column
// count is known. A filled cells_ marks the grid as built, so later calls return at once.
void FactsView::BuildGrid() {
    if (!grid || !cells_.empty()) return;
    // Additions by (larger, smaller), subtractions by (taken from, taken away).
    struct Block {
        char sign;
        int rows = 0, cols = 0;
        float x = 0;
    } blocks[2] = {{'+'}, {'-'}};
    std::vector<std::tuple<std::string, int, int, int>> facts;  // key, block, row, column
    for (const auto& key : TopicBoard_Basic::AskedFacts()) {
        // Keys that do not parse as a formula get no cell.
        const auto f = FactFormula(key);
        if (!f) continue;
        const int b = f->operatorSign == OperatorSign::Plus ? 0 : 1;
        facts.emplace_back(key, b, f->numA, f->numB);
        blocks[b].rows = std::max(blocks[b].rows, f->numA);
        // Columns start at 0 and rows at 1, hence the + 1 here and none for the rows: "7-3" needs
        // 7 rows and the 4 columns 0 to 3.
        blocks[b].cols = std::max(blocks[b].cols, f->numB + 1);
    }
    const float c = cellSize;
    blocks[0].x = c * 1.5f;
    // With a cell size of 1 and 10 addition columns, the blocks start at 1.5 and 1.5 + 10 + 2.5 =
    // 14. The last addition column is then at 10.5 and the subtraction row numbers at 13, so they
    // stay clear of each other.
    blocks[1].x = blocks[0].x + c * float(blocks[0].cols) + c * 2.5f;
    for (const auto& b : blocks) {
        // The sign takes the corner, one cell left of column 0 and level with the column numbers.
        // Rows run downwards, so their y is negative.
        Label(b.sign == '+' ? "+" : "\u2212", b.x - c, 0, c * 1.1f);
        for (int col = 0; col < b.cols; ++col) Label(std::to_string(col), b.x + c * float(col), 0, c * 0.6f);
        for (int row = 1; row <= b.rows; ++row) Label(std::to_string(row), b.x - c, -c * float(row), c * 0.6f);
    }
    for (const auto& [key, b, row, col] : facts) {
        auto* go = engine::GameObject::Create("Fact " + key, grid.get());
        // With a cell size of 1, "7-3" lies 3 to the right of its block's start and 7 down. The
        // scale of 88 makes the square 0.88 wide, which leaves 0.12 to its neighbour.
        go->transform().SetLocalPosition({blocks[b].x + c * float(col), -c * float(row), 0});
        // The white square is one hundredth of a unit; a small gap keeps the cells apart.
        go->transform().SetLocalScale({c * 88, c * 88, 1});
        auto* r = go->AddComponent<engine::SpriteRenderer>();
        r->SetSprite(cellSprite);
        r->SetSortingOrder(kCellOrder);
        cells_[key] = r;
    }
}

// The grid must exist before the colours are set. Cells and lines are both drawn from one reading
// of the book, so they agree with each other.
void FactsView::Refresh() {
    BuildGrid();
    const FactBook book = FactBook::Read();
    for (auto& [key, cell] : cells_)
        if (cell) cell->SetColor(ColourOf(book.StateOf(key)));
    if (missedText) missedText->SetText(MissedLines(book, LocalizedText::DeviceLanguage()));
}

}  // namespace game
