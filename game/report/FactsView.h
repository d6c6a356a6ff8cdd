#pragma once
// The report's facts page: for a grown-up, which sums within 20 the child has mastered.
//
// A button beside the title opens a board with two small grids, the additions the islands
// ask (rows: the larger number, columns: the smaller) and the subtractions (rows: the number
// taken from, columns: the number taken away). Each cell is coloured by what the child's
// record says: mastered, practising, missed, or not yet met. Beside the grids, the legend,
// the few facts missed most in the device's language, and the switch "practise what was
// missed" (off until turned on), which lets a share of the battle questions come back from
// the facts the child missed.
//
// Content fields: "openButton", "closeButton", "panel" (the board, off at start), "grid"
// (the cells' parent; its position is the grids' top left), "practiseSwitch" (the knob),
// "missedText", "cellSprite" (a white square), "cellSize" (world units).
#include <map>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/battle/FactBook.h"

namespace engine {
class SpriteRenderer;
class TextRenderer;
}  // namespace engine

namespace game {

class FactsView : public engine::Component {
    ENGINE_COMPONENT(FactsView)

public:
    engine::Ref<engine::GameObject> openButton, closeButton, panel, grid, practiseSwitch;
    engine::Ref<engine::TextRenderer> missedText;
    std::string cellSprite = "common/white";
    float cellSize = 0.3f;

    // The colour of each state on the grid.
    static engine::Color ColourOf(FactState state);
    // The facts missed most (more wrong answers first, then the later seen), at most `n`,
    // mastered facts left out.
    static std::vector<std::string> MostMissed(const FactBook& book, size_t n);
    // "8+5" as a grown-up reads it: "8 + 5", "13 − 5".
    static std::string Spoken(const std::string& fact);
    // The missed-most lines in `language`.
    static std::string MissedLines(const FactBook& book, const std::string& language);

    void Read(engine::Fields& f) override;
    void Start() override;

    void Open();
    void Close();
    // Reads the record again and colours every cell.
    void Refresh();
    // The report's switch.
    void PractiseSwitch();

    // The cells by fact, for the tests and the colours.
    const std::map<std::string, engine::Ref<engine::SpriteRenderer>>& cells() const { return cells_; }

private:
    void BuildGrid();
    void Label(const std::string& text, float x, float y, float size);
    std::map<std::string, engine::Ref<engine::SpriteRenderer>> cells_;
    engine::Subscription openSub_, closeSub_, switchSub_;
};

}  // namespace game
