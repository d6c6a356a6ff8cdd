#pragma once
// What the child knows of each arithmetic fact the battles ask, and which facts come back.
//
// A fact is a question without its order where the order does not change the child's task:
// 5 + 8 and 8 + 5 are the fact "8+5" (the larger operand first), 13 − 5 is "13-5", and a
// three-operand question keeps its order ("7+2-4") unless all its signs are plus.
//
// Every record holds how often the fact was asked and answered right, the day it was last
// seen, and its streak: right answers in a row, counted once per day. Three days in a row
// of right answers (not necessarily neighbouring days) make it mastered; a wrong answer
// starts the streak again.
//
// All records live in one text of the progress store (GameData::GetFactRecords), one line
// per fact: "v1 8+5 asked right lastDay streak streakDay". A line this version cannot read
// (damaged, or written by a newer version of the game) is left out of what the game sees,
// said once in the log, and written back unchanged, so nothing in it is lost.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "game/battle/BattleTypes.h"

namespace game {

enum class FactState { NotMet, Missed, Practising, Mastered };

struct FactRecord {
    int asked = 0, right = 0;
    int lastDay = 0;    // the day it was last asked
    int streak = 0;     // days with a right answer, in a row
    int streakDay = 0;  // the day the streak last grew
    FactState State() const;
};

// The normalised key of a question ("8+5"); `three` for questions with a third operand.
std::string FactKey(const Formula& f, bool three);
// The question a key stands for, in its stored order; nothing for a key that is not a fact.
std::optional<Formula> FactFormula(const std::string& key, bool* three = nullptr);
// The result of a question (no bounds applied).
int FactResult(const Formula& f, bool three);

class FactBook {
public:
    static constexpr int kMastered = 3;  // streak days that make a fact mastered

    // Reads the store (inside an open batch: what the batch holds). Unreadable lines are
    // named in one warning per run.
    static FactBook Read();
    // Writes every record, and the unreadable lines as they were, into the store (or batch).
    void Write() const;

    // One answer to `key` on `day`.
    void Answer(const std::string& key, bool right, int day);

    const FactRecord* Find(const std::string& key) const;
    FactState StateOf(const std::string& key) const;
    const std::map<std::string, FactRecord>& records() const { return records_; }
    size_t unreadable() const { return kept_.size(); }

    // Parses the stored text; each line it cannot read goes to `dropped`.
    static FactBook Parse(const std::string& text, std::vector<std::string>* dropped = nullptr);
    std::string Text() const;

private:
    std::map<std::string, FactRecord> records_;
    std::vector<std::string> kept_;  // lines this version cannot read, kept for later versions
};

// The answers of one battle, stored with its statistics (StoreFacts inside the battle's batch).
struct FactAnswer {
    std::string key;
    bool right = false;
};
// Adds the battle's answers to the store, all on today's date. Call inside the batch of the
// battle's statistics.
void StoreFacts(const std::vector<FactAnswer>& answers);

// Which of a battle's questions come back from the facts the child missed. With the report's
// switch off it does nothing and draws nothing, so the battle's questions stay exactly those
// of its own draw. With it on, every third question (the 3rd, 6th, 9th, ...) is a missed
// fact that `fits` the kind's rules for the question at hand, when one does: at most one in
// three, never the first two. Facts missed more often and more lately come back more often.
class FactReview {
public:
    // Reads the switch and the missed facts; once at the start of a battle.
    void Begin();
    bool on() const { return on_; }
    // Called for every question put up; a review question in place of the kind's own draw,
    // or nothing. `fits` says whether a question in this order obeys the kind's bounds.
    std::optional<Formula> Next(bool three, const std::function<bool(const Formula&)>& fits);
    int asked() const { return asked_; }
    int reviewed() const { return reviewed_; }

private:
    struct Missed {
        Formula formula;
        bool three = false;
        int weight = 1;
    };
    bool on_ = false;
    int asked_ = 0, reviewed_ = 0;
    std::vector<Missed> missed_;
};

}  // namespace game
