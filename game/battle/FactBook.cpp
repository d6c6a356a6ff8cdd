/*
 * Turns battle answers into stored records per fact, and draws later questions from those records.
 * Stored text is parsed into a FactBook, changed by Answer and written back whole, with the lines
 * that could not be parsed carried along. StoreFacts does this round trip for one battle's
 * answers. FactReview only reads: Begin takes a weighted list of missed facts from the book, and
 * Next draws from that list, so answers stored after Begin don't alter it. FactKey and FactFormula
 * tie both halves together, since a key must survive the trip to a formula and back.
 */
#include "game/battle/FactBook.h"

#include <algorithm>
#include <charconv>
#include <set>
#include <sstream>

#include "engine/core/Random.h"
#include "game/app/App.h"
#include "game/app/GameData.h"

namespace game {

namespace {

constexpr int kVersion = 1;

char SignChar(OperatorSign s) { return s == OperatorSign::Plus ? '+' : '-'; }

// The whole text must be one number: "12x", an empty text and a value too large for int all fail.
// A leading minus is accepted, so callers check the range themselves.
bool ParseInt(std::string_view text, int& out) {
    if (text.empty()) return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

}  // namespace

FactState FactRecord::State() const {
    if (asked <= 0) return FactState::NotMet;
    if (streak >= FactBook::kMastered) return FactState::Mastered;
    // A miss shows only while no right answer has followed it: asked 3, right 2 is Missed at
    // streak 0 and Practising at streak 1.
    if (asked > right && streak == 0) return FactState::Missed;
    return FactState::Practising;
}

std::string FactKey(const Formula& f, bool three) {
    Formula n = f;
    // Only a plus allows the swap: 5+8 becomes "8+5", while 5 and 8 in a subtraction give another
    // result when exchanged.
    if (!three && n.operatorSign == OperatorSign::Plus && n.numB > n.numA) std::swap(n.numA, n.numB);
    if (three && n.operatorSign == OperatorSign::Plus && n.operatorSign2 == OperatorSign::Plus) {
        int v[3] = {n.numA, n.numB, n.numC};
        // 2+7+4 becomes "7+4+2", so all six orders share one record.
        std::sort(v, v + 3, std::greater<>());
        n.numA = v[0], n.numB = v[1], n.numC = v[2];
    }
    std::string key = std::to_string(n.numA) + SignChar(n.operatorSign) + std::to_string(n.numB);
    if (three) key += SignChar(n.operatorSign2) + std::to_string(n.numC);
    return key;
}

std::optional<Formula> FactFormula(const std::string& key, bool* three) {
    std::vector<int> numbers;
    std::vector<OperatorSign> signs;
    size_t i = 0;
    for (;;) {
        const size_t start = i;
        while (i < key.size() && key[i] >= '0' && key[i] <= '9') ++i;
        int v = 0;
        // Each operand has one or two digits. An empty one, as in "8+" or "+5", fails in ParseInt,
        // and "100-5" fails on its length.
        if (i - start > 2 || !ParseInt(std::string_view(key).substr(start, i - start), v)) return std::nullopt;
        numbers.push_back(v);
        if (i == key.size()) break;
        if (key[i] != '+' && key[i] != '-') return std::nullopt;
        signs.push_back(key[i] == '+' ? OperatorSign::Plus : OperatorSign::Minus);
        ++i;
    }
    // The loop stores one sign between each two numbers, so two or three numbers guarantee the
    // signs read below.
    if (numbers.size() != 2 && numbers.size() != 3) return std::nullopt;
    Formula f;
    f.numA = numbers[0];
    f.operatorSign = signs[0];
    f.numB = numbers[1];
    if (numbers.size() == 3) {
        f.operatorSign2 = signs[1];
        f.numC = numbers[2];
    }
    if (three) *three = numbers.size() == 3;
    return f;
}

int FactResult(const Formula& f, bool three) {
    int r = f.operatorSign == OperatorSign::Plus ? f.numA + f.numB : f.numA - f.numB;
    if (three) r = f.operatorSign2 == OperatorSign::Plus ? r + f.numC : r - f.numC;
    return r;
}

// --- FactBook ------------------------------------------------------------------------------------

FactBook FactBook::Parse(const std::string& text, std::vector<std::string>* dropped) {
    FactBook book;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        const auto w = Words(line);
        if (w.empty()) continue;
        bool ok = false;
        if (w.size() == 7 && w[0] == "v" + std::to_string(kVersion)) {
            FactRecord r;
            bool three = false;
            const auto formula = FactFormula(w[1], &three);
            // Building the key again rejects spellings that would split a fact over two records,
            // such as "5+8" or "08+5". The counts must also agree: a streak can't exceed the right
            // answers, nor those the times asked. Of two lines for the same key the first one
            // counts, and the second is kept as unreadable.
            ok = formula && FactKey(*formula, three) == w[1] && ParseInt(w[2], r.asked) && ParseInt(w[3], r.right) &&
                 ParseInt(w[4], r.lastDay) && ParseInt(w[5], r.streak) && ParseInt(w[6], r.streakDay) &&
                 r.asked >= 0 && r.right >= 0 && r.right <= r.asked && r.streak >= 0 && r.streak <= r.right &&
                 !book.records_.count(w[1]);
            if (ok) book.records_.emplace(w[1], r);
        }
        if (!ok) {
            book.kept_.push_back(line);
            if (dropped) dropped->push_back(line);
        }
    }
    return book;
}

// Records come out in key order, followed by the kept lines, so parsing the result gives the same
// book again.
std::string FactBook::Text() const {
    std::string out;
    for (const auto& [key, r] : records_) {
        out += "v" + std::to_string(kVersion) + " " + key + " " + std::to_string(r.asked) + " " + std::to_string(r.right) +
               " " + std::to_string(r.lastDay) + " " + std::to_string(r.streak) + " " + std::to_string(r.streakDay) + "\n";
    }
    for (const auto& line : kept_) out += line + "\n";
    return out;
}

FactBook FactBook::Read() {
    std::vector<std::string> dropped;
    FactBook book = Parse(GameData::GetFactRecords(), &dropped);
    // Once per run for each line: the same lines are read again at every battle.
    static std::set<std::string, std::less<>> told;
    std::vector<std::string> fresh;
    for (auto& line : dropped)
        if (told.insert(line).second) fresh.push_back(line);
    if (!fresh.empty()) {
        std::string list;
        // Quotes at most three lines, so a badly damaged store can't flood the log; the count
        // before them is still the full one.
        for (size_t i = 0; i < fresh.size() && i < 3; ++i) list += (i ? "; \"" : "\"") + fresh[i] + "\"";
        if (fresh.size() > 3) list += "; ...";
        App::LogWarning("settings key FactRecords: " + std::to_string(fresh.size()) +
                        " fact record(s) damaged or from a newer version were left out and kept as they are: " + list);
    }
    return book;
}

void FactBook::Write() const { GameData::SetFactRecords(Text()); }

void FactBook::Answer(const std::string& key, bool right, int day) {
    // A fact met for the first time gets its zeroed record here.
    FactRecord& r = records_[key];
    ++r.asked;
    r.lastDay = day;
    if (!right) {
        r.streak = 0;
        return;
    }
    ++r.right;
    // The streak counts days: a second right answer on the same day adds nothing.
    if (r.streak == 0 || day != r.streakDay) {
        // Right answers on days 10, 10 and 12 give a streak of 2. After a miss the streak is 0, so
        // a right answer later that same day already starts it again at 1.
        ++r.streak;
        r.streakDay = day;
    }
}

const FactRecord* FactBook::Find(const std::string& key) const {
    auto it = records_.find(key);
    return it == records_.end() ? nullptr : &it->second;
}

FactState FactBook::StateOf(const std::string& key) const {
    const FactRecord* r = Find(key);
    return r ? r->State() : FactState::NotMet;
}

void StoreFacts(const std::vector<FactAnswer>& answers) {
    if (answers.empty()) return;
    // The book is read afresh and written once after all answers; a battle without answers leaves
    // the store untouched.
    FactBook book = FactBook::Read();
    const int day = GameData::Today();
    for (const auto& a : answers) book.Answer(a.key, a.right, day);
    book.Write();
}

// --- FactReview ----------------------------------------------------------------------------------

void FactReview::Begin() {
    on_ = GameData::GetPractiseMissed();
    asked_ = reviewed_ = 0;
    missed_.clear();
    if (!on_) return;
    const FactBook book = FactBook::Read();
    const int today = GameData::Today();
    for (const auto& [key, r] : book.records()) {
        // Facts never answered wrong and mastered ones stay out. A fact being practised still
        // comes back as long as it has an old miss.
        if (r.asked <= r.right || r.State() == FactState::Mastered) continue;
        Missed m;
        const auto formula = FactFormula(key, &m.three);
        if (!formula) continue;
        m.formula = *formula;
        // More misses weigh more; a fact missed in the last week a little more again.
        const int misses = std::min(r.asked - r.right, 9);
        // A last day later than today, as after the clock was set back, counts as today.
        const int days = std::max(0, today - r.lastDay);
        // Three misses, last asked two days ago, weigh 3 * 2 + 5 = 11. The range is 2 to 25, so no
        // listed fact has a zero chance.
        m.weight = misses * 2 + std::max(0, 7 - days);
        missed_.push_back(m);
    }
}

std::optional<Formula> FactReview::Next(bool three, const std::function<bool(const Formula&)>& fits) {
    // Counted before the checks, so questions that bring no review still move the rhythm. If
    // nothing fits at the 3rd question, the next chance is the 6th.
    ++asked_;
    if (!on_ || asked_ % 3 != 0 || missed_.empty()) return std::nullopt;
    std::vector<std::pair<Formula, int>> choices;
    int total = 0;
    for (const auto& m : missed_) {
        if (m.three != three) continue;
        // Either order of an addition is the same fact; ask it in an order the kind allows.
        Formula orders[2] = {m.formula, m.formula};
        std::swap(orders[1].numA, orders[1].numB);
        const int n = (!three && m.formula.operatorSign == OperatorSign::Plus && m.formula.numA != m.formula.numB) ? 2 : 1;
        for (int i = 0; i < n; ++i)
            if (fits(orders[i])) {
                // Both orders of a sum may enter, each with the full weight.
                choices.emplace_back(orders[i], m.weight);
                total += m.weight;
            }
    }
    if (choices.empty() || total <= 0) return std::nullopt;
    // The draw walks down the weights: with 11, 11 and 4 the total is 26, and r = 15 passes the
    // first, becomes 4 and picks the second.
    int r = engine::Random::Range(0, total);
    for (const auto& [formula, weight] : choices) {
        if (r < weight) {
            ++reviewed_;
            return formula;
        }
        r -= weight;
    }
    return std::nullopt;
}

}  // namespace game
