#include "game/boxes/BoxSolver.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <unordered_set>

namespace game {

namespace {

// Also used for shifts and neighbour offsets, so the numbers are signed and may be negative or
// beyond the grid; InGrid decides which ones may index it.
struct Cell {
    int c = 0, r = 0;  // grid column and row (row 0 at y = -6.5)
    bool operator==(const Cell&) const = default;
};
using Pile = std::vector<Cell>;  // boxes in the pile's box order

// Piles are never empty and their cells lie inside the grid: Load checks both, a cut leaves boxes
// on each side, and a combine tests each target cell. Bottom, ShapeKey and At rely on this.
struct State {
    std::vector<Pile> piles;  // in the order of the controller's pile list
};

// The parent is an index and not a pointer, because the node vector moves its elements when it
// grows. The root has parent -1 and its move is never read.
struct Node {
    State state;
    int parent = -1;
    BoxMove move;
};

// The longest answer the depth-first search looks for (twenty singles make one pile in 19).
constexpr int kDeepestAnswer = 40;
// Combine placements kept per pair of piles: the ones that give different shapes, lowest first.
constexpr int kPlacementsPerPair = 3;
// Where the finger slides: this far off the centre line of the boxes it crosses.
constexpr float kSlideOffset = 0.35f;

// Reads p[0] first, so the pile must not be empty.
int Bottom(const Pile& p) {
    int b = p[0].r;
    for (auto& c : p) b = std::min(b, c.r);
    return b;
}

// Describes a pile's shape without its place or box order: cells are taken relative to the
// leftmost column and lowest row, then sorted. Boxes at (3,2), (4,2), (3,3) give the codes 0, 1
// and 64, the same as that shape anywhere else. Two bytes are stored per box, low byte first. The
// factor 64 keeps rows apart as long as a pile spans fewer than 64 columns.
std::string ShapeKey(const Pile& p) {
    int mc = p[0].c, mr = p[0].r;
    for (auto& c : p) mc = std::min(mc, c.c), mr = std::min(mr, c.r);
    std::vector<int> codes;
    codes.reserve(p.size());
    for (auto& c : p) codes.push_back((c.r - mr) * 64 + (c.c - mc));
    std::sort(codes.begin(), codes.end());
    std::string s;
    for (int v : codes) s.push_back(static_cast<char>(v & 0xff)), s.push_back(static_cast<char>(v >> 8));
    return s;
}

// Sorting the shape keys makes the order of the piles irrelevant. Since the keys hold no
// positions, two states with the same shapes in different places count as one, and the first one
// reached stands for both. This keeps the search small.
std::string StateKey(const State& s) {
    std::vector<std::string> keys;
    keys.reserve(s.piles.size());
    for (auto& p : s.piles) keys.push_back(ShapeKey(p));
    std::sort(keys.begin(), keys.end());
    std::string out;
    for (auto& k : keys) out += k, out.push_back('|');
    return out;
}

class Solver {
public:
    // The field is held by reference and must outlive the solver. Each preset cart box raises the
    // surface of the slot it stands in by one cell, so two boxes in a slot raise it by two cells.
    // The grid gets its size here once and is only refilled later.
    Solver(const BoxQuestionData& q, const BoxField& f) : field_(f), need_(q.NeedBoxNumber()) {
        surface_.assign(f.cartSlotX.size(), 0.f);
        for (auto& b : q._CarBoxesData.carBoxesPosition) {
            engine::Vec2 p = q._CarBoxesData.carBoxesPilePosition + b;
            for (std::size_t s = 0; s < f.cartSlotX.size(); ++s)
                if (std::fabs(p.x - f.cartSlotX[s]) < BoxField::kExact) surface_[s] += BoxField::kCell;
        }
        grid_.assign(static_cast<std::size_t>(f.columns * BoxField::kAllRows), -1);
    }

    // Converts each box from pile position plus offset to a cell, keeping pile and box order. It
    // stops at the first fault with the reason in `why`; `out` may then already hold earlier
    // piles.
    bool Load(const BoxQuestionData& q, State& out, std::string& why) const {
        for (auto& d : q._BoxesDatas) {
            Pile p;
            for (auto& b : d.boxesPosition) {
                engine::Vec2 w = d.boxesPilePosition + b;
                int c = field_.ColumnOf(w.x), r = BoxField::RowOf(w.y);
                if (c < 0 || r < 0) {
                    why = "a box is off the grid";
                    return false;
                }
                p.push_back({c, r});
            }
            // An empty pile is refused here because the shape and bottom helpers read the first
            // box without a check.
            if (p.empty()) {
                why = "a pile has no boxes";
                return false;
            }
            out.piles.push_back(std::move(p));
        }
        return true;
    }

    BoxSolution Solve(State root, int maxStates) {
        BoxSolution sol;
        int total = 0;
        for (auto& p : root.piles) total += static_cast<int>(p.size());
        if (need_ < 1 || need_ > BoxField::kMaxNumber) {
            sol.reason = "NeedBoxNumber " + std::to_string(need_) + " is outside 1 to 20";
            return sol;
        }
        if (total < need_) {
            sol.reason = "the piles hold only " + std::to_string(total) + " boxes";
            return sol;
        }
        nodes_.clear();
        nodes_.push_back({std::move(root), -1, {}});
        std::unordered_set<std::string> seen{StateKey(nodes_[0].state)};
        std::vector<int> layer{0};
        int states = 1;
        for (;;) {
            // Answers one move from here: a load.
            for (int n : layer) {
                BoxMove load;
                if (Loadable(nodes_[static_cast<std::size_t>(n)].state, load)) return Finish(n, {load}, states);
            }
            // Two moves from here: a move that makes the number, then its load.
            for (int n : layer) {
                bool found = false;
                std::vector<BoxMove> answer;
                Children(nodes_[static_cast<std::size_t>(n)].state, true, [&](State&& child, const BoxMove& m) {
                    ++states;
                    BoxMove load;
                    if (!found && Loadable(child, load)) {
                        found = true;
                        answer = {m, load};
                    }
                    return !found;
                });
                if (found) return Finish(n, answer, states);
            }
            std::vector<int> next;
            bool limit = false;
            for (int n : layer) {
                State from = nodes_[static_cast<std::size_t>(n)].state;
                Children(from, false, [&](State&& child, const BoxMove& m) {
                    ++states;
                    if (!seen.insert(StateKey(child)).second) return true;
                    nodes_.push_back({std::move(child), n, m});
                    next.push_back(static_cast<int>(nodes_.size()) - 1);
                    if (states > maxStates) limit = true;
                    return !limit;
                });
                if (limit) break;
            }
            if (limit) {
                // Breadth first proves the shortest answer, but it also tries every order of
                // the same combines (twelve singles make millions). Before giving up, look
                // depth first, best move first, for any answer.
                std::vector<BoxMove> deep;
                std::unordered_set<std::string> deepSeen{StateKey(nodes_[0].state)};
                int deepStates = 0;
                if (Deep(nodes_[0].state, deep, deepSeen, deepStates, maxStates, kDeepestAnswer)) {
                    sol.outcome = BoxSolution::Outcome::Solved;
                    sol.moves = std::move(deep);
                    sol.states = states + deepStates;
                    return sol;
                }
                states += deepStates;
                sol.outcome = BoxSolution::Outcome::SearchLimit;
                sol.states = states;
                sol.reason = "search limit of " + std::to_string(maxStates) + " states reached";
                return sol;
            }
            if (next.empty()) {
                sol.states = states;
                sol.reason = "every one of the " + std::to_string(seen.size()) + " reachable arrangements was tried";
                return sol;
            }
            layer = std::move(next);
        }
    }

private:
    const BoxField& field_;
    int need_;
    std::vector<float> surface_;  // height of each slot's surface above the cart's, raised by preset boxes
    std::vector<int> grid_;       // scratch: pile index per cell, -1 for none
    std::vector<char> shiftSeen_; // scratch of the combine placements
    // Only grows during a search, so parent indices and the indices in a layer stay valid; Solve
    // clears it at the start.
    std::vector<Node> nodes_;

    // Collects moves from node n up to the root, which adds none, then reverses them into playing
    // order and appends the tail. With parents 5 -> 2 -> 0 the list is the move of 2, the move of
    // 5, then the tail.
    BoxSolution Finish(int n, std::vector<BoxMove> tail, int states) {
        BoxSolution sol;
        sol.outcome = BoxSolution::Outcome::Solved;
        sol.states = states;
        std::vector<BoxMove> path;
        for (int i = n; nodes_[static_cast<std::size_t>(i)].parent >= 0; i = nodes_[static_cast<std::size_t>(i)].parent)
            path.push_back(nodes_[static_cast<std::size_t>(i)].move);
        std::reverse(path.begin(), path.end());
        path.insert(path.end(), tail.begin(), tail.end());
        sol.moves = std::move(path);
        return sol;
    }

    bool InGrid(Cell c) const { return c.c >= 0 && c.c < field_.columns && c.r >= 0 && c.r < BoxField::kAllRows; }
    // Has no range check; callers test InGrid first or pass cells of a stored pile.
    int& At(Cell c) { return grid_[static_cast<std::size_t>(c.r * field_.columns + c.c)]; }
    // Cells outside the grid read as empty, so neighbours at the edge need no special case. Code
    // that must tell outside from empty asks InGrid itself.
    int Occupant(Cell c) { return InGrid(c) ? At(c) : -1; }
    engine::Vec2 World(Cell c) const { return {field_.ColumnX(c.c), BoxField::RowY(c.r)}; }
    // The margin of 0.05 keeps the finger off the very edge. With a half height of 7.5, a box
    // centre at y = 7.0 passes and one at 8.5 does not.
    bool OnScreen(engine::Vec2 p) const {
        return std::fabs(p.x) <= field_.screenHalfWidth - 0.05f && std::fabs(p.y) <= field_.screenHalfHeight - 0.05f;
    }

    // The stored numbers are positions in this state's pile list and mean nothing for another
    // state, whose list may be ordered differently.
    void Fill(const State& s) {
        std::fill(grid_.begin(), grid_.end(), -1);
        for (std::size_t i = 0; i < s.piles.size(); ++i)
            for (auto& c : s.piles[i]) At(c) = static_cast<int>(i);
    }

    // Piles whose bottom row is above the top field row come down one cell per step, ten at
    // most, until a box of another pile stands right below one of theirs.
    void Fall(State& s) {
        // Most states have no pile this high, and returning here spares them the grid copy.
        bool any = false;
        for (auto& p : s.piles) any = any || Bottom(p) >= BoxField::kFieldRows;
        if (!any) return;
        // Fill below overwrites the grid, but Children goes on testing placements against its own
        // state after this call, so the old contents are put back at the end.
        std::vector<int> keep = grid_;  // the grid of the state being expanded
        std::vector<int> steps(s.piles.size(), 0);
        std::vector<bool> falling(s.piles.size(), false);
        for (std::size_t i = 0; i < s.piles.size(); ++i)
            if (Bottom(s.piles[i]) >= BoxField::kFieldRows) falling[i] = true;
        while (any) {
            any = false;
            for (std::size_t i = 0; i < s.piles.size(); ++i) {
                if (!falling[i]) continue;
                // Refilled before each step, since this pile or another may have moved since the
                // last one.
                Fill(s);
                bool free = true;
                for (auto& c : s.piles[i]) {
                    int o = Occupant({c.c, c.r - 1});
                    // The pile's own boxes do not block it, because they all come down together.
                    if (o >= 0 && o != static_cast<int>(i)) free = false;
                }
                if (free)
                    for (auto& c : s.piles[i]) --c.r;
                // A blocked pile uses up a step too but stays in the loop, so it can go on once
                // the pile beneath has moved. With six field rows, a free pile whose bottom is row
                // 7 takes two steps and stops at row 5.
                if (++steps[i] > 9 || Bottom(s.piles[i]) < BoxField::kFieldRows) falling[i] = false;
                any = any || falling[i];
            }
        }
        grid_ = std::move(keep);
    }

    // The cut of the split gesture: the boxes that go to the new pile when the first box is
    // `first` and the cut runs along its edge (horizontal cut when `horizontal`, on the side
    // `plus`: top / right). Flood fills in the gesture's neighbour orders.
    static std::vector<bool> Cut(const Pile& p, std::size_t first, bool horizontal, bool plus) {
        // Marks by box index which boxes go with the first box; that box itself is marked in each
        // case. If nothing lies across the cut, the whole pile is marked, and Children drops that
        // cut.
        const Cell b = p[first];
        // The first box's own row or column counts as its side. For a horizontal cut along its top
        // edge, that is each cell in its row or below.
        auto firstSide = [&](Cell c) {
            if (horizontal) return plus ? c.r <= b.r : c.r >= b.r;
            return plus ? c.c <= b.c : c.c >= b.c;
        };
        auto find = [&](Cell c) -> int {
            for (std::size_t i = 0; i < p.size(); ++i)
                if (p[i] == c) return static_cast<int>(i);
            return -1;
        };
        std::vector<bool> inNew(p.size(), false), inReverse(p.size(), false);
        bool reverseEmpty = true;
        // Collects the connected piece across the cut that stays behind, never stepping back over
        // the cut line.
        auto addOther = [&](auto&& self, Cell c) -> void {
            int i = find(c);
            if (i < 0 || firstSide(c) || inReverse[static_cast<std::size_t>(i)]) return;
            inReverse[static_cast<std::size_t>(i)] = true;
            reverseEmpty = false;
            self(self, Cell{c.c, c.r + 1});
            self(self, Cell{c.c, c.r - 1});
            self(self, Cell{c.c + 1, c.r});
            self(self, Cell{c.c - 1, c.r});
        };
        // The first box met across the cut decides which piece stays; other pieces across it go
        // with the first box. Take a U of (0,0), (1,0), (2,0) with arms (0,1) and (2,1), cut along
        // the top of (1,0). The fill goes right before left, so (2,1) stays alone, and (0,1) joins
        // the bottom row in a new pile of four.
        auto addNew = [&](auto&& self, Cell c) -> void {
            int i = find(c);
            if (i < 0) return;
            auto k = static_cast<std::size_t>(i);
            if (!firstSide(c)) {
                if (reverseEmpty) {
                    addOther(addOther, c);
                    return;
                }
                if (inReverse[k]) return;
            }
            if (inNew[k]) return;
            inNew[k] = true;
            // The neighbour order is part of the result: it settles which piece across the cut is
            // met first and stays behind.
            if (horizontal) {
                self(self, Cell{c.c, c.r + 1});
                self(self, Cell{c.c, c.r - 1});
                self(self, Cell{c.c + 1, c.r});
                self(self, Cell{c.c - 1, c.r});
            } else {
                self(self, Cell{c.c + 1, c.r});
                self(self, Cell{c.c - 1, c.r});
                self(self, Cell{c.c, c.r + 1});
                self(self, Cell{c.c, c.r - 1});
            }
        };
        addNew(addNew, b);
        return inNew;
    }

    // A slide that makes this cut, if the finger can make it: down on an empty cell beside the
    // first box (on the screen), across the run of the pile's boxes in that direction.
    bool SlideFor(const Pile& p, Cell b, bool horizontal, bool plus, BoxMove& m) {
        // The offset puts the finger off the centre line, toward the edge to be cut, which tells a
        // top cut from a bottom one and a right cut from a left one.
        engine::Vec2 perp = horizontal ? engine::Vec2{0, plus ? kSlideOffset : -kSlideOffset}
                                       : engine::Vec2{plus ? kSlideOffset : -kSlideOffset, 0};
        // Tries to enter moving right or up first, then from the opposite side. `m` is written
        // only on success, and the caller fills in the numbers.
        for (int sign : {1, -1}) {
            Cell dir = horizontal ? Cell{sign, 0} : Cell{0, sign};
            Cell entry{b.c - dir.c, b.r - dir.r};
            // The cell before the first box must be empty, or the finger would start on another
            // box. A cell beyond the grid passes here and is left to the screen test.
            if (Occupant(entry) >= 0) continue;
            engine::Vec2 d{static_cast<float>(dir.c), static_cast<float>(dir.r)};
            // Boxes are 1.5 wide, so 1.2 from the centre starts 0.45 outside the box, and 0.3 past
            // the last centre ends inside that box. For a single box at (0.75, -0.5) cut along the
            // top, the slide runs from (-0.45, -0.15) to (1.05, -0.15).
            engine::Vec2 start = World(b) - d * 1.2f + perp;
            Cell last = b;
            for (;;) {
                Cell n{last.c + dir.c, last.r + dir.r};
                if (std::find(p.begin(), p.end(), n) == p.end()) break;
                last = n;
            }
            engine::Vec2 end = World(last) + d * 0.3f + perp;
            if (!OnScreen(start) || !OnScreen(end)) continue;
            m.kind = BoxMove::Kind::Split;
            m.from = start;
            m.to = end;
            return true;
        }
        return false;
    }

    // Every move from `s` (or, when `targeted`, only those that make a pile of the asked
    // number), handed to `emit` until it returns false.
    template <typename Emit>
    void Children(const State& s, bool targeted, Emit&& emit) {
        const std::size_t count = s.piles.size();
        // Both the slide test and the placement test read this grid, so it must be filled first,
        // and `emit` must not change it.
        Fill(s);
        // Splits.
        for (std::size_t pi = 0; pi < count; ++pi) {
            const Pile& p = s.piles[pi];
            if (p.size() < 2) continue;
            // A split only makes smaller piles, so one of the asked size or less cannot yield that
            // number.
            if (targeted && static_cast<int>(p.size()) <= need_) continue;
            std::vector<std::vector<bool>> cuts;
            for (std::size_t bi = 0; bi < p.size(); ++bi)
                for (bool horizontal : {true, false})
                    for (bool plus : {true, false}) {
                        std::vector<bool> inNew = Cut(p, bi, horizontal, plus);
                        int n = static_cast<int>(std::count(inNew.begin(), inNew.end(), true));
                        if (n == static_cast<int>(p.size())) continue;
                        // Either half may be the wanted one: for 3 out of a pile of 5, a cut that
                        // takes 2 also qualifies, since 3 remain.
                        if (targeted && n != need_ && static_cast<int>(p.size()) - n != need_) continue;
                        // Different first boxes often give the same cut. A cut is recorded only
                        // once a slide for it is found, so one that is out of reach from one box
                        // can still be made from another.
                        if (std::find(cuts.begin(), cuts.end(), inNew) != cuts.end()) continue;
                        BoxMove m;
                        if (!SlideFor(p, p[bi], horizontal, plus, m)) continue;
                        cuts.push_back(inNew);
                        State child = s;
                        Pile kept, made;
                        // Both halves keep the box order. The remainder takes the old pile's place
                        // in the list and the new pile goes to the end.
                        for (std::size_t k = 0; k < p.size(); ++k) (inNew[k] ? made : kept).push_back(p[k]);
                        m.numbers = {n, static_cast<int>(kept.size())};
                        child.piles[pi] = std::move(kept);
                        child.piles.push_back(std::move(made));
                        if (!emit(std::move(child), m)) return;
                    }
        }
        // Combines: pile a put down beside pile b.
        for (std::size_t a = 0; a < count; ++a)
            for (std::size_t b = 0; b < count; ++b) {
                // Both orders of a pair are tried, because moving a to b needs other free cells
                // than moving b to a.
                if (a == b) continue;
                const Pile& A = s.piles[a];
                const Pile& B = s.piles[b];
                int sum = static_cast<int>(A.size() + B.size());
                if (sum > BoxField::kMaxNumber) continue;
                if (targeted && sum != need_) continue;
                // Every shift of A that puts one of its boxes beside one of B's, each once.
                const int spanC = field_.columns + 1, spanR = BoxField::kAllRows + 1;
                // One flag per possible shift, offset so that negative shifts give valid indices.
                // With 12 columns, shifts run from -12 to 12, spanC is 13 and a row has 27 flags,
                // so they land on indices 1 to 25.
                shiftSeen_.assign(static_cast<std::size_t>((2 * spanC + 1) * (2 * spanR + 1)), 0);
                std::vector<Cell> shifts;
                for (auto& ac : A)
                    for (auto& bc : B)
                        for (Cell d : {Cell{1, 0}, Cell{-1, 0}, Cell{0, 1}, Cell{0, -1}}) {
                            Cell t{bc.c + d.c - ac.c, bc.r + d.r - ac.r};
                            auto& seenShift = shiftSeen_[static_cast<std::size_t>((t.r + spanR) * (2 * spanC + 1) + t.c + spanC)];
                            if (!seenShift) seenShift = 1, shifts.push_back(t);
                        }
                struct Placement {
                    Cell t;
                    int bottom, distance;
                };
                std::vector<Placement> ok;
                for (Cell t : shifts) {
                    bool valid = true;
                    for (auto& ac : A) {
                        Cell c{ac.c + t.c, ac.r + t.r};
                        // The moving pile's old cells count as free because it is lifted first. A
                        // cell outside the grid, or one held by any other pile including b, rules
                        // the shift out.
                        int o = InGrid(c) ? At(c) : -2;
                        if (o == -2 || (o >= 0 && o != static_cast<int>(a))) valid = false;
                        // Touching b is the aim, but a box beside a third pile rules the shift
                        // out, so the move joins exactly these two.
                        for (Cell d : {Cell{1, 0}, Cell{-1, 0}, Cell{0, 1}, Cell{0, -1}}) {
                            int n = Occupant({c.c + d.c, c.r + d.r});
                            if (n >= 0 && n != static_cast<int>(a) && n != static_cast<int>(b)) valid = false;
                        }
                        if (!valid) break;
                    }
                    if (!valid) continue;
                    int bottom = Bottom(A) + t.r;
                    // Held above y = 2.0 with the asked number, a pile over the cart would load instead.
                    if (static_cast<int>(A.size()) == need_ && BoxField::RowY(bottom) > 2.0f) continue;
                    ok.push_back({t, bottom, std::abs(t.c) + std::abs(t.r)});
                }
                // Lowest place first, then the shortest way. Column and row break the remaining
                // ties, so the same input gives the same moves.
                std::sort(ok.begin(), ok.end(), [](const Placement& x, const Placement& y) {
                    if (x.bottom != y.bottom) return x.bottom < y.bottom;
                    if (x.distance != y.distance) return x.distance < y.distance;
                    if (x.t.c != y.t.c) return x.t.c < y.t.c;
                    return x.t.r < y.t.r;
                });
                std::vector<std::string> shapes;
                for (auto& pl : ok) {
                    // The boxes of b come first, then the moved ones. This order carries into
                    // later states, where Children takes boxes in list order.
                    Pile joined = B;
                    for (auto& ac : A) joined.push_back({ac.c + pl.t.c, ac.r + pl.t.r});
                    std::string key = ShapeKey(joined);
                    if (std::find(shapes.begin(), shapes.end(), key) != shapes.end()) continue;
                    // The finger presses a box that is on the screen both where it starts and where it ends.
                    const Cell* press = nullptr;
                    for (auto& ac : A)
                        if (OnScreen(World(ac)) && OnScreen(World({ac.c + pl.t.c, ac.r + pl.t.r}))) {
                            press = &ac;
                            break;
                        }
                    if (!press) continue;
                    // The shape is recorded only after a box to press was found, so a later
                    // placement can still supply a shape that was out of reach here.
                    shapes.push_back(key);
                    BoxMove m;
                    m.kind = BoxMove::Kind::Combine;
                    m.from = World(*press);
                    m.to = World({press->c + pl.t.c, press->r + pl.t.r});
                    m.numbers = {sum};
                    // The joined pile takes b's place and a drops out, so later piles move up in
                    // the list: with three piles, a = 0 and b = 2, the child holds pile 1 and then
                    // the joined one.
                    State child;
                    for (std::size_t k = 0; k < count; ++k)
                        if (k == b)
                            child.piles.push_back(joined);
                        else if (k != a)
                            child.piles.push_back(s.piles[k]);
                    // A pile joined above the field comes down before the child is handed on, so
                    // later moves start from where it comes to rest.
                    Fall(child);
                    if (!emit(std::move(child), m)) return;
                    if (static_cast<int>(shapes.size()) >= kPlacementsPerPair) break;
                }
            }
    }

    // How far a state is from the asked number, at least: 0 with a pile of it, else the
    // fewest combines that bring the largest piles up to it (or one split of a pile too big).
    int Distance(const State& s) const {
        std::vector<int> sizes;
        for (auto& p : s.piles) {
            const int n = static_cast<int>(p.size());
            if (n == need_) return 0;
            sizes.push_back(n);
        }
        std::sort(sizes.rbegin(), sizes.rend());
        int sum = 0;
        for (std::size_t k = 0; k < sizes.size(); ++k) {
            sum += sizes[k];
            if (sum >= need_) return static_cast<int>(k) + (sum > need_ ? 1 : 0);
        }
        return static_cast<int>(sizes.size()) + 1;
    }

    // Depth first from `s`, nearest child first, each arrangement once; an answer ends in a load.
    bool Deep(const State& s, std::vector<BoxMove>& path, std::unordered_set<std::string>& seen, int& states,
              int maxStates, int depth) {
        BoxMove load;
        if (Loadable(s, load)) {
            path.push_back(load);
            return true;
        }
        if (depth == 0 || states > maxStates) return false;
        struct Child {
            int distance;
            State state;
            BoxMove move;
        };
        std::vector<Child> children;
        Children(s, false, [&](State&& child, const BoxMove& m) {
            ++states;
            if (seen.insert(StateKey(child)).second) {
                const int d = Distance(child);
                children.push_back({d, std::move(child), m});
            }
            return true;
        });
        std::stable_sort(children.begin(), children.end(),
                         [](const Child& a, const Child& b) { return a.distance < b.distance; });
        for (auto& c : children) {
            path.push_back(c.move);
            if (Deep(c.state, path, seen, states, maxStates, depth - 1)) return true;
            path.pop_back();
            if (states > maxStates) return false;
        }
        return false;
    }

    // A pile of the asked number that passes the loading test in some place over the cart.
    bool Loadable(const State& s, BoxMove& m) const {
        if (field_.cartSlotX.empty()) return false;
        // The first pile in list order that fits is taken. Its height and column do not matter,
        // because the pile is tried at each sideways shift that keeps it within the columns.
        for (const Pile& p : s.piles) {
            if (static_cast<int>(p.size()) != need_) continue;
            const int bottom = Bottom(p);
            int bestAligned = -1;
            for (int shift = -field_.columns; shift <= field_.columns; ++shift) {
                // Box x relative to the box holder, with the holder standing at x = 0.
                bool inField = true;
                for (auto& c : p)
                    if (c.c + shift < 0 || c.c + shift >= field_.columns) inField = false;
                if (!inField) continue;
                // Counts pairs of a box and a cart slot less than 0.75 apart sideways, whatever
                // the box's row, so a column of two boxes over one slot counts twice.
                int aligned = 0;
                float lowAll = 1e9f, lowBottom = 1e9f;
                const Cell* contact = nullptr;
                std::size_t contactSlot = 0;
                for (auto& c : p) {
                    float x = field_.ColumnX(c.c + shift);
                    for (std::size_t sl = 0; sl < field_.cartSlotX.size(); ++sl) {
                        if (std::fabs(x - field_.cartSlotX[sl]) >= 0.75f) continue;
                        ++aligned;
                        // Height of the box within its pile minus the surface below it. The
                        // smallest value belongs to the box that touches first when the pile is
                        // lowered.
                        float h = BoxField::kCell * static_cast<float>(c.r - bottom) - surface_[sl];
                        lowAll = std::min(lowAll, h);
                        if (c.r == bottom && h < lowBottom) {
                            lowBottom = h;
                            contact = &c;
                            contactSlot = sl;
                        }
                    }
                }
                // A bottom box must touch first or at the same moment. With 1.5 cells, a bottom
                // box over a bare slot gives 0. A second-row box over one preset box also gives
                // 1.5 - 1.5 = 0 and passes; over two it gives -1.5 and the place is refused.
                if (aligned == 0 || !contact || lowAll < lowBottom - 0.01f) continue;
                // Prefer the place with most of the pile on the cart, then the one nearest its middle.
                if (aligned > bestAligned) {
                    bestAligned = aligned;
                    m.kind = BoxMove::Kind::Load;
                    m.from = World(*contact);
                    // The target lies over the contact box's slot, 1.25 above that slot's surface,
                    // with the height measured from the cart's own surface as in surface_.
                    m.to = {field_.cartSlotX[contactSlot], surface_[contactSlot] + 1.25f};
                    m.numbers = {need_};
                }
            }
            if (bestAligned > 0) return true;
        }
        return false;
    }
};

std::string Fmt(engine::Vec2 p) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "(%g,%g)", static_cast<double>(p.x), static_cast<double>(p.y));
    return buf;
}

}  // namespace

// A split needs two numbers, the new pile first and the remainder second; the other kinds need
// one. A split into 2 and 3 reads like "split (-0.45,-0.15) -> (1.05,-0.15) makes 2 + 3".
std::string BoxMove::Text() const {
    switch (kind) {
        case Kind::Split:
            return "split " + Fmt(from) + " -> " + Fmt(to) + " makes " + std::to_string(numbers.at(0)) + " + " +
                   std::to_string(numbers.at(1));
        case Kind::Combine:
            return "combine " + Fmt(from) + " -> " + Fmt(to) + " makes " + std::to_string(numbers.at(0));
        case Kind::Load:
            return "load " + Fmt(from) + " -> cart " + Fmt(to) + " carries " + std::to_string(numbers.at(0));
    }
    return {};
}

// If a record cannot be placed on the grid, the result comes back unsearched, with the loader's
// reason and the default outcome. The root is moved into the search, which owns it from then on.
BoxSolution SolveBoxQuestion(const BoxQuestionData& question, const BoxField& field, int maxStates) {
    Solver solver(question, field);
    State root;
    BoxSolution sol;
    if (!solver.Load(question, root, sol.reason)) return sol;
    return solver.Solve(std::move(root), maxStates);
}

}  // namespace game
