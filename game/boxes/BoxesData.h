#pragma once
// Box level data: the level file of one box level, the two records that hold a parsed
// question, the parser of the vector text, and the level checker.
//
// A level file is the text resource "BoxLevelJson_<island>_<level>" under "Jsons/":
//
//     { "Question_1": {
//           "RightNumber": 7,                       // or "7"
//           "CarBoxesData": { "CarBoxesPosition": ["(-0.75,0)"],        // preset boxes, may be []
//                             "CarBoxesPilePosition": "(0,0.75)" },     // read only with presets
//           "BoxesDatas": [ { "BoxesPilePosition": "(-4.5,-6.5)",       // world position of a pile
//                             "BoxesPosition": ["(-0.75,0)", "(0.75,0)"] } ] },   // box offsets
//       "Question_2": { ... }, ... "Question_5": { ... } }
//
// Members other than Question_1 … Question_5 are ignored. Authors write these files by hand,
// so nothing in them is trusted: ParseBoxLevel turns a text into records and names every
// member it cannot read; CheckBoxLevel then tests what the box rules rely on (boxes on the
// grid, piles edge-connected, no two boxes on one place, none on the waiting cart or its
// preset boxes, a number the cart can ask for, and a
// question that some sequence of splits, combines and loads answers). Every fault names the
// file, the question and the member, so one log line tells the author what to mend.
//
// Pure data and functions: no scene, no managers, usable from tools and tests.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace game {

// The boxes that already stand on the cart when a question starts.
struct CarBoxesData {
    engine::Vec2 carBoxesPilePosition{};           // preset pile, local to the cart's box holder
    std::vector<engine::Vec2> carBoxesPosition;    // each preset box, local to the preset pile
};

// One pile on the field.
struct BoxesData {
    engine::Vec2 boxesPilePosition{};              // world position of the pile
    std::vector<engine::Vec2> boxesPosition;       // each box, local to the pile; its length is the pile's number
};

// "(x, y)" → (x, y): every "(" and ")" is dropped, the rest is split at "," and the first two
// parts are read as decimal numbers ("." as decimal point, blanks allowed, further parts
// ignored). A part that is not a number reads 0; use TryVector2Parse to tell.
engine::Vec2 Vector2Parse(std::string_view text);
// The same for every text, in order; the result has as many vectors as `texts` has texts.
std::vector<engine::Vec2> Vector2Parses(const std::vector<std::string>& texts);
// Strict form for the checker: false unless the text has at least two parts and both are
// finite decimal numbers.
bool TryVector2Parse(std::string_view text, engine::Vec2& out);

// "BoxLevelJson_" + island + "_" + level, in decimal without leading zeros (2, 7 → BoxLevelJson_2_7).
std::string BoxLevelJsonName(int island, int level);

// One question as the level file gives it.
struct BoxQuestionData {
    int RightNumber = 0;               // the number on the cart, preset boxes included
    CarBoxesData _CarBoxesData;        // filled only when the question has preset boxes
    std::vector<BoxesData> _BoxesDatas;

    bool HaveCarBoxes() const { return !_CarBoxesData.carBoxesPosition.empty(); }
    // The number a pile must show to be loaded: RightNumber minus the preset boxes.
    int NeedBoxNumber() const { return RightNumber - static_cast<int>(_CarBoxesData.carBoxesPosition.size()); }
};

constexpr int kBoxLevelQuestions = 5;

// The five questions of a level file, Question_1 at index 0.
struct BoxLevelData {
    std::array<BoxQuestionData, kBoxLevelQuestions> questions{};
    // Question n, 1 to 5.
    const BoxQuestionData& Question(int n) const { return questions.at(static_cast<std::size_t>(n - 1)); }
};

// One thing wrong with a level file.
struct LevelFault {
    std::string file;       // the file or resource name as the caller gave it
    int question = 0;       // 1–5; 0 for the file as a whole
    std::string member;     // the member path inside the question, e.g. "BoxesDatas[1].BoxesPosition[0]"
    std::string message;    // what is wrong, for a level author
    // "BoxLevelJson_2_7: Question_3: BoxesDatas[1].BoxesPosition[0]: (1, -6.5) is not on a grid column"
    std::string Text() const;
};

// Reads a level text. Every member that is missing, of the wrong JSON type, or a text that is
// not a number adds a fault; the records hold what could be read (0 and empty elsewhere).
// Returns true when nothing was wrong.
bool ParseBoxLevel(std::string_view text, std::string_view file, BoxLevelData& out, std::vector<LevelFault>& faults);

// The field and cart a level file is checked against. The defaults are those of the box level
// scenes: 12 columns from -8.25 to 8.25 (the narrowest screen the game supports), rows
// -6.5 + 1.5·k for k = 0 … 10 of which the first six are the field, and a cart with four
// slots at x = -2.25, -0.75, 0.75, 2.25 relative to its box holder.
struct BoxField {
    int columns = 12;                                       // even; symmetric about x = 0
    std::vector<float> cartSlotX{-2.25f, -0.75f, 0.75f, 2.25f};
    // The part of the world the child can touch: the level camera shows 15 units of height
    // (half height 7.5) and, on the narrowest screen the game supports (5:4), 18.75 of width.
    float screenHalfWidth = 9.3f;
    float screenHalfHeight = 7.4f;
    // The cart as it waits for an answer: its box holder (where the slots' surface is) in
    // world units, and the rectangles of its picture that no field box may cover, relative to
    // the holder: the body down to the field's top edge, and the wheels, which reach into the
    // top field row.
    struct Area {
        float left, right, bottom, top;
    };
    engine::Vec2 cartHolder{0.0f, 3.0f};
    std::vector<Area> cartAreas{{-3.4f, 3.4f, -1.25f, 0.0f}, {-2.7f, 2.7f, -1.95f, -1.25f}};

    static constexpr float kCell = 1.5f;
    static constexpr float kFirstRow = -6.5f;
    static constexpr int kFieldRows = 6;     // -6.5 … 1.0
    static constexpr int kAllRows = 11;      // -6.5 … 8.5
    static constexpr int kMaxNumber = 20;    // digit sprites 1–20 on piles and cart
    // The box rules compare positions exactly (squared distance below 1e-10), so a box is on
    // the grid only when it is this close to a grid point.
    static constexpr float kExact = 1e-5f;

    float ColumnX(int i) const { return 0.75f - kCell * static_cast<float>(columns / 2) + kCell * static_cast<float>(i); }
    static float RowY(int j) { return kFirstRow + kCell * static_cast<float>(j); }
    // Grid index of a coordinate, or -1 when it is not (within kExact) on a column or row.
    int ColumnOf(float x) const;
    static int RowOf(float y);
};

struct LevelCheckOptions {
    BoxField field{};
    bool solve = true;            // also prove every question answerable
    // Per question. A question that needs a bigger search is reported as a fault: it bounds the
    // time (a few tens of milliseconds) and memory the game spends checking a level it loads.
    int maxSearchStates = 20000;
};

// Tests parsed records against the rules of the field (see the file comment). Adds one fault
// per problem found; returns true when there was none.
bool CheckBoxLevel(const BoxLevelData& level, std::string_view file, const LevelCheckOptions& options,
                   std::vector<LevelFault>& faults);
// The same tests for one question, named Question_<n> in the faults (the layout tool checks the
// question an author is building on its own).
bool CheckBoxQuestion(const BoxQuestionData& q, int n, std::string_view file, const LevelCheckOptions& options,
                      std::vector<LevelFault>& faults);

// Parse, then check what parsed: the one call the game and the tools make.
struct LevelCheckResult {
    BoxLevelData level;
    std::vector<LevelFault> faults;
    bool ok() const { return faults.empty(); }
};
LevelCheckResult LoadBoxLevel(std::string_view text, std::string_view file, const LevelCheckOptions& options = {});

}  // namespace game
