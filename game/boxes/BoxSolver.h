#pragma once
// The solver of a box level question: the shortest sequence of splits, combines and loads that
// answers it, under the rules the piles follow on the field.
//
// What it models:
// - A split is a straight slide. The finger goes down on an empty cell beside a box b (the
//   first box), slides across b's row (or column) 0.35 off its centre and stops inside the
//   last box of that run; the pile is cut along the edge of b on the finger's side, with the
//   two flood fills of the split gesture. Pieces stay where they are; nothing falls.
// - A combine lifts pile A and puts it down, unchanged in shape, edge-touching pile B and no
//   other pile, on free grid cells; A's boxes join B (at most 20 boxes). Piles whose bottom
//   row is then above the top field row fall, as after every drop.
// - A load lifts a pile showing NeedBoxNumber over the cart so that the loading test passes:
//   its columns on the slot columns, its lowest box in a slot column one of its bottom row.
//   A load ends the question.
// Plain drops that only make room are not searched, so a level must leave room to work in.
//
// Search: breadth first over piles on the grid, two states being the same when they hold the
// same multiset of pile shapes (positions aside). It ends with the shortest answer, or with a
// proof that no answer exists (every reachable state seen). When it reaches the state limit
// first (many small piles: the orders of the same combines alone are millions of states), a
// depth-first search, nearest the asked number first, looks for any answer within the same
// limit; only when that fails too is the outcome SearchLimit.
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "game/boxes/BoxesData.h"

namespace game {

struct BoxMove {
    enum class Kind { Split, Combine, Load };
    Kind kind = Kind::Load;
    // Split: finger down at `from` (world), slide straight to `to`, finger up.
    // Combine: press the box whose position is `from` (world) and carry the pile until that box
    //          stands at `to` (world); hold it there a few frames and let go.
    // Load:    press the box at `from` (world) and carry the pile until that box stands at `to`,
    //          given relative to the cart's box holder (the cart stands still while it waits);
    //          let go there.
    engine::Vec2 from{};
    engine::Vec2 to{};
    // The numbers the move makes: split {new pile, old pile}; combine {sum}; load {number}.
    std::vector<int> numbers;

    // "split (-3.75,-5.35) -> (-0.75,-5.35) makes 2 + 3", "combine (…) -> (…) makes 5",
    // "load (…) -> cart (0.75,1.25) carries 5"
    std::string Text() const;
};

struct BoxSolution {
    enum class Outcome { Solved, Impossible, SearchLimit };
    Outcome outcome = Outcome::Impossible;
    std::vector<BoxMove> moves;   // when solved: the moves in order, a load last
    int states = 0;               // states looked at
    std::string reason;           // when not solved: why, for the level author
};

// Solves one question on `field` (its piles as the file places them, the cart's preset boxes
// raising their slots). `maxStates` bounds the search.
BoxSolution SolveBoxQuestion(const BoxQuestionData& question, const BoxField& field, int maxStates = 20000);

}  // namespace game
