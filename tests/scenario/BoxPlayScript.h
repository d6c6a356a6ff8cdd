#pragma once
// Turns the solver's answers of a level file into a headless script of touches: the moves a
// child's finger makes, timed by the level's own flow, in the screen pixels of the level
// camera (15 world units high, centred on the origin).
//
// Timing, from the start of the run: the level's first question starts after 1 s; its piles
// appear from 1.2 s after that, 0.2 s apart, and touch opens with the last one. A load sends
// the cart away (0.5 s, then 1.7 s of driving), the field is cleared (0.2 s per pile left,
// then 0.5 s) and the next question starts. Every wait below is that flow plus a margin, so
// the script never touches while touch is closed.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/Math.h"
#include "game/boxes/BoxSolver.h"
#include "game/boxes/BoxesData.h"

namespace scenario {

struct BoxPlay {
    std::string script;
    double end = 0;       // when the level has asked for the machine assembly
    int loads = 0;        // piles the script loads onto the cart
    std::string failure;  // a question the solver could not answer
};

class BoxPlayWriter {
public:
    BoxPlayWriter(int width, int height) : w_(width), h_(height), ppu_(double(height) / 15.0) {}

    // The cart waits at x = 0 with its box holder 3.0 above the origin.
    static constexpr float kHolderY = 3.0f;
    static constexpr double kMargin = 0.3;
    static constexpr double kFrame = 1.0 / 60.0;

    BoxPlay Write(const game::BoxLevelData& level) {
        BoxPlay play;
        double t = 1.0;  // the first question starts
        for (int n = 1; n <= game::kBoxLevelQuestions; ++n) {
            const auto& q = level.Question(n);
            auto s = game::SolveBoxQuestion(q, game::BoxField{});
            if (s.outcome != game::BoxSolution::Outcome::Solved) {
                play.failure = "Question_" + std::to_string(n) + ": " + s.reason;
                return play;
            }
            int piles = int(q._BoxesDatas.size());
            t += 1.2 + 0.2 * (piles - 1) + kMargin;  // touch is open
            Comment("Question_" + std::to_string(n) + ": " + std::to_string(q.NeedBoxNumber()));
            for (const auto& m : s.moves) {
                Comment(m.Text());
                switch (m.kind) {
                    case game::BoxMove::Kind::Split:
                        t = Slide(t, m.from, m.to);
                        ++piles;
                        break;
                    case game::BoxMove::Kind::Combine:
                        t = Carry(t, m.from, m.to);
                        --piles;
                        break;
                    case game::BoxMove::Kind::Load:
                        t = Carry(t, m.from, m.to + engine::Vec2{0, kHolderY});
                        --piles;
                        ++play.loads;
                        break;
                }
            }
            // The cart leaves, the field is cleared, the next question starts.
            t += 0.5 + 1.7 + 0.2 * piles + 0.5 + kMargin;
        }
        play.script = out_;
        play.end = t;
        return play;
    }

private:
    int w_, h_;
    double ppu_;
    std::string out_;

    engine::Vec2 Screen(engine::Vec2 world) const {
        return {float(w_ / 2.0 + world.x * ppu_), float(h_ / 2.0 - world.y * ppu_)};
    }
    void Comment(const std::string& text) { out_ += "# " + text + "\n"; }
    void Line(double t, const char* action, engine::Vec2 world) {
        engine::Vec2 p = Screen(world);
        char buf[96];
        std::snprintf(buf, sizeof buf, "at %.4f %s 0 %.2f %.2f\n", t, action, double(p.x), double(p.y));
        out_ += buf;
    }
    // Finger moves one frame apart, at most `step` world units each.
    double Path(double t, engine::Vec2 from, engine::Vec2 to, float step) {
        engine::Vec2 d = to - from;
        int n = std::max(1, int(std::ceil(d.Length() / step)));
        for (int i = 1; i <= n; ++i) {
            t += kFrame;
            Line(t, "move", from + d * (float(i) / float(n)));
        }
        return t;
    }
    // Finger down on empty ground, across the pile, up.
    double Slide(double t, engine::Vec2 from, engine::Vec2 to) {
        Line(t, "down", from);
        t = Path(t + 2 * kFrame, from, to, 0.15f);
        Line(t + 4 * kFrame, "up", to);
        return t + 4 * kFrame + kMargin;
    }
    // Press a box, carry its pile until the box stands at `to`, hold, let go.
    double Carry(double t, engine::Vec2 from, engine::Vec2 to) {
        Line(t, "down", from);
        t = Path(t + 0.2, from, to, 0.25f);
        Line(t + 0.2, "up", to);  // held still for 12 frames: a combine arms on the second
        return t + 0.2 + kMargin;
    }
};

}  // namespace scenario
