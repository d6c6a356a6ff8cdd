/*
 * Chooses the questions of a battle board, spreads the right answer and two wrong ones over three
 * buttons, and decides when the buttons may be pressed. SetLevel turns a level key into the
 * question kind; TopicBoardShow and NextTopicFormula then start TopicFormulaUpdate, which takes a
 * picture, a fact due for review or a freshly drawn sum, and places the answers once rightNumber
 * is set. TopicAnswer closes the buttons and passes the result to the battle controller. The last
 * result, updateTopicNum and tempNumberA/B carry over from question to question and decide
 * difficulty and repeats, while showing_ tells a waiting sequence that the board has moved on.
 */
#include "game/battle/TopicBoard.h"

#include <algorithm>
#include <map>
#include <set>

#include "engine/core/Fields.h"
#include "engine/core/Random.h"
#include "engine/core/Registry.h"
#include "game/app/App.h"
#include "game/app/GameData.h"
#include "game/battle/MachinePKManage.h"
#include "game/battle/TopicFormula.h"
#include "game/services/MyTween.h"

namespace game {

ENGINE_REGISTER_COMPONENT(TopicBoard_Basic);

using engine::NextFrame;
using engine::Wait;

namespace {
// r in a..b, both ends included.
int Draw(int a, int b) { return engine::Random::Range(a, b + 1); }
}  // namespace

// --- TopicBoard ----------------------------------------------------------------------------------

void TopicBoard::ReadBoard(engine::Fields& f) {
    f.Ref("machinePKManage", machinePKManage);
    f.Ref("m_TopicFormula", m_TopicFormula);
    f.Ref("topicButtons", topicButtons);
}

void TopicBoard::Read(engine::Fields& f) { ReadBoard(f); }

void TopicBoard::ParentStart() {
    // A controller assigned in the scene takes precedence over the current instance.
    if (!machinePKManage) machinePKManage = MachinePKManage::instance();
    topicBoardTween = gameObject().GetComponent<engine::TweenPosition>();
    if (m_TopicFormula) topicFormula = m_TopicFormula->GetComponent<TopicFormula>();
}

void TopicBoard::TopicAnswer(bool isRight) {
    // Closed before anything else happens; the buttons open again only at the end of a show or
    // next-question sequence.
    buttonCanPress = false;
    // Kept for the next question: it decides whether updateTopicNum advances and whether an
    // answered picture leaves the pool.
    isAnswerRight = isRight;
    if (topicFormula) topicFormula->EndAnswerShow(rightNumber, isRight);
    // The fact is noted before the controller's step, because that step may change the battle's
    // state or lead to a new question, which replaces currentFact.
    if (machinePKManage) machinePKManage->NoteFact(currentFact, isRight);
    // Every kind of battle controller answers through the same step; the island, free and
    // teaching controllers each run their own after-answer sequence from it.
    if (machinePKManage) machinePKManage->AfterAnswerPKProcess(isRight);
}

// Adds an offset from min to max − 1 and clamps the sum to 0..20, drawing again while it equals
// `except`. Clamping makes the ends likelier: around 2, the offsets −5 to −2 all give 0. Some
// other value must be reachable, or the loop does not end.
int TopicBoard::RandomRangExcept(int number, int min, int max, int except) {
    int v;
    do {
        v = std::clamp(number + engine::Random::Range(min, max), 0, 20);
    } while (v == except);
    return v;
}

// The same draw against a list. Around 0 with offsets −5 to 5 the values 0 to 5 are reachable, so
// two exclusions still leave at least three to pick from.
int TopicBoard::RandomRangExcepts(int number, int min, int max, const std::vector<int>& excepts) {
    int v;
    do {
        v = std::clamp(number + engine::Random::Range(min, max), 0, 20);
    } while (std::find(excepts.begin(), excepts.end(), v) != excepts.end());
    return v;
}

// Needs the new question's rightNumber. Each wrong answer excludes those before it, so the three
// buttons show different numbers; the return value is the right one's slot.
int TopicBoard::AnswersAndPlacement() {
    answer1 = rightNumber;
    answer2 = RandomRangExcept(rightNumber, -5, 6, answer1);
    answer3 = RandomRangExcepts(rightNumber, -5, 6, {answer1, answer2});
    const int r = Draw(0, 2);
    // Draws from slots 0 to 2, skipping r. As the slots add up to 3, the last one is what remains:
    // r = 2 and w = 0 leave slot 1.
    const int w = RandomRangExcept(0, 0, 3, r);
    const int third = 3 - r - w;
    buttonNumbers[size_t(r)] = answer1;
    buttonNumbers[size_t(w)] = answer2;
    buttonNumbers[size_t(third)] = answer3;
    for (size_t i = 0; i < topicButtons.size() && i < 3; ++i)
        if (topicButtons[i]) topicButtons[i]->ButtonNumberShow(buttonNumbers[i]);
    return r;
}

engine::Seq TopicBoard::TopicBoardShow() {
    // A new number for this showing, copied so that the sequence can tell after its waits whether
    // it is still the latest.
    const int showing = ++showing_;
    hidden_ = false;
    co_await Wait(0.5);
    if (topicBoardTween) topicBoardTween->PlayForward();
    // Started beside this sequence: the question is made while the board slides in and is ready
    // well before the panel moves a second later.
    StartSequence(TopicFormulaUpdate());
    co_await Wait(1);
    MyTween::PositionPlay(m_TopicFormula.get(), 0.3f, 0, 3, 0, MyTween::Method::EaseOut, MyTween::Style::Once);
    co_await Wait(0.3);
    // About 1.8 s have passed since the call. A hide, a withdrawal or another showing in that time
    // has changed showing_, and the buttons then stay closed.
    if (showing == showing_ && !hidden_) buttonCanPress = true;
}

engine::Seq TopicBoard::NextTopicFormula() {
    // Copies the number without raising it. A withdrawal before this point therefore does not
    // block the new question's buttons, but one during the waits does.
    const int showing = showing_;
    MyTween::PositionPlay(m_TopicFormula.get(), 0.3f, 0, 0.3f, 0, MyTween::Method::EaseIn, MyTween::Style::Once);
    co_await Wait(0.3);
    // The question changes between the panel's two moves, so the old one is not replaced while it
    // is still leaving.
    StartSequence(TopicFormulaUpdate());
    MyTween::PositionPlay(m_TopicFormula.get(), 0.3f, 0, 3, 0, MyTween::Method::EaseOut, MyTween::Style::Once);
    co_await Wait(0.3);
    // hidden_ is needed besides the number: a sequence started after TopicBoardHide has copied the
    // current number, and the comparison alone would let it open the buttons of a hidden board.
    if (showing == showing_ && !hidden_) buttonCanPress = true;
}

void TopicBoard::WithdrawButtons() {
    buttonCanPress = false;
    // Clearing the flag alone is not enough: a sequence in its last 0.3 s would set it again.
    // hidden_ stays as it is, so a later question can open the buttons.
    ++showing_;
}

engine::Seq TopicBoard::TopicBoardHide() {
    buttonCanPress = false;
    // Stays set until the next TopicBoardShow, so questions asked in between cannot open the
    // buttons.
    hidden_ = true;
    ++showing_;
    co_await Wait(1);
    MyTween::PositionPlay(m_TopicFormula.get(), 0.3f, 0, 0.3f, 0, MyTween::Method::EaseIn, MyTween::Style::Once);
    co_await Wait(0.3);
    if (topicBoardTween) topicBoardTween->PlayReverse();
}

// --- TopicBoard_Basic: the level table -----------------------------------------------------------

bool TopicBoard_Basic::KindOf(const std::string& levelKey, Kind& out) {
    static const std::map<std::string, Kind> table = {
        {"1-5", Kind::BoxFirst},
        {"1-10", Kind::BoxSecond},
        {"2-5", Kind::WithinFiveAddition},
        {"2-10", Kind::WithinTenAddition},
        {"2-15", Kind::WithinTwentyAddition},
        {"3-5", Kind::WithinFiveSubtraction},
        {"3-10", Kind::WithinTenSubtraction},
        {"3-15", Kind::WithinTwentySubtraction},
        {"4-5", Kind::AdvancedAddition_1},
        {"4-10", Kind::AdvancedAddition_2},
        {"5-5", Kind::AdvancedSubtraction_1},
        {"5-10", Kind::AdvancedSubtraction_2},
        {"6-5", Kind::MingleAdditionAndSubtraction_1},
        {"6-10", Kind::MingleAdditionAndSubtraction_2},
    };
    // `out` is written only when the key is found; callers must not read it after false.
    auto it = table.find(levelKey);
    if (it == table.end()) return false;
    out = it->second;
    return true;
}

TopicBoard_Basic::TopicBoard_Basic() {
    boxTopicFormulas.reserve(10);
    boxTopicAnswers.reserve(10);
}

void TopicBoard_Basic::Read(engine::Fields& f) { ReadBoard(f); }

void TopicBoard_Basic::Start() {
    // Must come first: it finds topicFormula, without which SetLevel returns before collecting any
    // pictures.
    ParentStart();
    const std::string island = std::to_string(GameData::GetBoxSceneTheme());
    std::string key = island + "-" + std::to_string(GameData::GetBoxThemeLevel());
    Kind kind;
    if (!KindOf(key, kind)) {
        // Only a battle opened by hand (a scene named on the command line) gets here: the map
        // opens battles on their own levels. Ask the island's first battle questions instead of
        // showing a board with no question on it.
        App::LogWarning("TopicBoard: level " + key + " has no battle questions; asking those of level " + island +
                        "-5");
        key = island + "-5";
    }
    SetLevel(key);
}

void TopicBoard_Basic::SetLevel(const std::string& levelKey) {
    themeLevelName = levelKey;
    boxTopicFormulas.clear();
    boxTopicAnswers.clear();
    lastBoxPicture_.Reset();
    // For picture levels this is an index into the lists just cleared. Left over from the last
    // level, it would make BoxQuestion hide and perhaps remove a picture of the new one.
    tempNumberB = -1;
    currentFact.clear();
    review_.Begin();
    if (!topicFormula) return;
    if (topicFormula->formulaStyle != FormulaStyle::BoxValue || tempNumberA >= 0) topicFormula->ResetPanel();
    int first = -1;
    if (themeLevelName == "1-5") first = 0;
    if (themeLevelName == "1-10") first = 10;
    // Levels without pictures stop here with both lists empty. "1-5" takes entries 0 to 9, "1-10"
    // entries 10 to 19.
    if (first < 0) return;
    auto& pictures = topicFormula->boxFormulas;
    auto& answers = topicFormula->boxAnswers;
    for (int i = first; i < first + 10; ++i) {
        if (size_t(i) >= pictures.size() || size_t(i) >= answers.size()) {
            App::LogError("TopicFormula.boxFormulas/boxAnswers: box question " + std::to_string(i) +
                          " is missing (level " + themeLevelName + " needs 10 pictures with their answers)");
            break;
        }
        // Picture and answer are added together, since one index is used for both lists. A gap
        // ends the loop but keeps the pairs collected so far.
        boxTopicFormulas.push_back(pictures[size_t(i)]);
        boxTopicAnswers.push_back(answers[size_t(i)]);
    }
    // Covers the other level's pictures too; BoxQuestion switches on the one it asks.
    for (auto& p : pictures)
        if (p) p->SetActive(false);
}

// --- TopicBoard_Basic: putting a question up -----------------------------------------------------

engine::Seq TopicBoard_Basic::TopicFormulaUpdate() {
    Kind kind;
    if (KindOf(themeLevelName, kind)) {
        if (kind == Kind::BoxFirst || kind == Kind::BoxSecond) {
            co_await BoxQuestion();
        } else {
            const bool three = IsThreeOperand(kind);
            // A fact due for review goes first, provided it suits this kind, the present
            // difficulty and is not the question just asked. A sum is drawn only when there is
            // none.
            const auto review = review_.Next(three, [this, kind](const Formula& f) { return Fits(kind, f); });
            const Formula q = review ? Accept(*review, three) : Generate(kind);
            currentFact = FactKey(q, three);
            if (topicFormula) {
                if (three)
                    topicFormula->FormulaUpdateShow(q.numA, q.operatorSign, q.numB, q.operatorSign2, q.numC);
                else
                    topicFormula->FormulaUpdateShow(q.numA, q.operatorSign, q.numB);
            }
        }
    }
    // A key outside the table leaves the panel as it is: the answers follow the old result.
    co_await NextFrame{};
    // Comes last because both branches above set rightNumber, from which the wrong answers are
    // drawn.
    AnswersAndPlacement();
}

engine::Seq TopicBoard_Basic::BoxQuestion() {
    // Pictures have no fact, and an empty one makes NoteFact skip the answer.
    currentFact.clear();
    if (tempNumberB >= 0 && size_t(tempNumberB) < boxTopicFormulas.size()) {
        if (auto& shown = boxTopicFormulas[size_t(tempNumberB)]) {
            shown->SetActive(false);
            // Copied before the erase below, which takes the picture out of the list; the end case
            // needs it when the list has run empty.
            lastBoxPicture_ = shown;
        }
        // A picture answered right leaves the pool together with its answer. One answered wrong
        // stays and can come back later.
        if (isAnswerRight) {
            boxTopicFormulas.erase(boxTopicFormulas.begin() + tempNumberB);
            boxTopicAnswers.erase(boxTopicAnswers.begin() + tempNumberB);
        }
    }
    co_await NextFrame{};
    if (boxTopicFormulas.empty()) {
        // Every picture has been answered (the battle's last shells are still landing): the
        // last picture stays up with its answer rather than reading past the end of the lists.
        tempNumberB = -1;
        if (lastBoxPicture_) {
            lastBoxPicture_->SetActive(true);
            if (topicFormula) topicFormula->FormulaUpdateShow(lastBoxPicture_.get());
        }
        co_return;
    }
    tempNumberB = BoxFormulaAddition();
    co_await NextFrame{};
    // The lists may have been refilled by SetLevel during the frame's wait, so the index is
    // checked again.
    if (size_t(tempNumberB) >= boxTopicFormulas.size()) co_return;
    rightNumber = boxTopicAnswers[size_t(tempNumberB)];
    if (auto& picture = boxTopicFormulas[size_t(tempNumberB)]) {
        picture->SetActive(true);
        if (topicFormula) topicFormula->FormulaUpdateShow(picture.get());
    }
}

// Returns an index into the remaining pictures and remembers it in tempNumberA.
int TopicBoard_Basic::BoxFormulaAddition() {
    const int left = int(boxTopicFormulas.size());
    if (left == 0) return 0;
    int n;
    for (;;) {
        // While updateTopicNum is at most 3 only the first three remaining pictures are drawn
        // from, later all of them: with 7 left, first 0..2, then 0..6. The outer minimum covers
        // fewer than three.
        const int k = std::min(updateTopicNum <= 3 ? 3 : left, left);
        n = engine::Random::Range(0, k);
        // After a right answer the shown picture is already gone, so the same index means another
        // picture and needs no check.
        if (isAnswerRight) {
            ++updateTopicNum;
            break;
        }
        // After a wrong answer the list is unchanged and the same index would repeat the picture.
        // With one left there is no alternative, and drawing again would loop forever.
        if (left > 1 && n == tempNumberA) continue;
        break;
    }
    tempNumberA = n;
    return n;
}

// --- TopicBoard_Basic: the arithmetic kinds ------------------------------------------------------

struct TopicBoard_Basic::TwoOperand {
    // Lowest and highest operand, both included, for the easy and the hard stage. With bBelowA the
    // upper end of B is not read.
    int aEasy[2], bEasy[2], aHard[2], bHard[2];
    bool bBelowA;     // B's upper end is A − 1 (the tables' "B 0..A−1")
    bool randomOrder;  // p and q drawn, then a coin decides p + q or q + p
    OperatorSign sign;
    // Bounds of the result, both included; a draw outside them is thrown away.
    int accMin, accMax;
};

// Draws until the result lies within the bounds and the pair differs from the last one. For
// additions within 20, 19 + 5 = 24 is drawn again while 15 + 5 = 20 is taken. The ranges must
// leave at least two fitting pairs, or the loop may not end.
Formula TopicBoard_Basic::DrawTwo(const TwoOperand& k) {
    const bool easy = updateTopicNum <= 3;
    const int* ra = easy ? k.aEasy : k.aHard;
    const int* rb = easy ? k.bEasy : k.bHard;
    Formula f;
    for (;;) {
        f = Formula{};
        if (k.randomOrder) {
            const int p = Draw(ra[0], ra[1]);
            const int q = Draw(rb[0], rb[1]);
            const bool swap = Draw(0, 1) == 1;
            f.numA = swap ? q : p;
            f.numB = swap ? p : q;
        } else {
            f.numA = Draw(ra[0], ra[1]);
            // Drawing B up to A − 1 keeps the difference at 1 or more: A = 3 allows B up to 2.
            f.numB = Draw(rb[0], k.bBelowA ? f.numA - 1 : rb[1]);
        }
        rightNumber = k.sign == OperatorSign::Plus ? f.numA + f.numB : f.numA - f.numB;
        if (rightNumber < k.accMin || rightNumber > k.accMax) continue;
        // Compares in order, so 4 + 3 may directly follow 3 + 4.
        if (f.numA == tempNumberA && f.numB == tempNumberB) continue;
        break;
    }
    // Only questions that follow a right answer count, so mistakes do not bring on the harder
    // ranges.
    if (isAnswerRight) ++updateTopicNum;
    f.operatorSign = k.sign;
    tempNumberA = f.numA;
    tempNumberB = f.numB;
    return f;
}

Formula TopicBoard_Basic::DrawThree(int aMin, int aMax, int accMin, int accMax) {
    const bool easy = updateTopicNum <= 3;
    Formula f;
    for (;;) {
        f = Formula{};
        f.numA = Draw(aMin, aMax);
        f.numB = Draw(0, 10);
        f.numC = Draw(1, 10);
        // Easy questions use A+B+C, A−B−C or A+B−C; hard ones drop the plain sum and add A−B+C.
        const int form = easy ? Draw(0, 2) : Draw(1, 3);
        switch (form) {
            case 0:
                f.operatorSign = OperatorSign::Plus, f.operatorSign2 = OperatorSign::Plus;
                rightNumber = f.numA + f.numB + f.numC;
                break;
            case 1:
                f.operatorSign = OperatorSign::Minus, f.operatorSign2 = OperatorSign::Minus;
                rightNumber = f.numA - f.numB - f.numC;
                break;
            case 2:
                f.operatorSign = OperatorSign::Plus, f.operatorSign2 = OperatorSign::Minus;
                rightNumber = f.numA + f.numB - f.numC;
                break;
            default:
                // Refuses a step below zero even if the end fits: 3 − 7 + 6 = 2 lies in 0..10 but
                // passes through −4. Form 1 needs no such test, as its lower bound of at least 0
                // rules that out. The continue belongs to the loop, not the switch.
                if (f.numA < f.numB) continue;
                f.operatorSign = OperatorSign::Minus, f.operatorSign2 = OperatorSign::Plus;
                rightNumber = f.numA - f.numB + f.numC;
                break;
        }
        if (rightNumber < accMin || rightNumber > accMax) continue;
        // A and B alone decide: a new C or other signs do not make it a different question.
        if (f.numA == tempNumberA && f.numB == tempNumberB) continue;
        break;
    }
    if (isAnswerRight) ++updateTopicNum;
    tempNumberA = f.numA;
    tempNumberB = f.numB;
    return f;
}

namespace {
// About a million, far beyond any result of these ranges, so as a bound it rejects nothing.
constexpr int kAny = 1 << 20;
using Sign = OperatorSign;
}  // namespace

// DrawTwo and FitsRanges both read these rows, so changing one alters the drawn sums, the accepted
// reviews and AskedFacts together. Null means the kind has no two-operand row, which sends
// FitsRanges on to the three-operand check.
const TopicBoard_Basic::TwoOperand* TopicBoard_Basic::TwoSpec(Kind kind) {
    static const TwoOperand within5Add{{1, 3}, {0, 3}, {2, 5}, {2, 5}, false, false, Sign::Plus, 1, 5};
    static const TwoOperand within10Add{{1, 2}, {1, 4}, {2, 5}, {2, 9}, false, true, Sign::Plus, -kAny, 10};
    static const TwoOperand within20Add{{10, 19}, {1, 5}, {12, 19}, {5, 10}, false, true, Sign::Plus, -kAny, 20};
    static const TwoOperand within5Sub{{1, 3}, {0, 0}, {2, 5}, {0, 0}, true, false, Sign::Minus, -kAny, kAny};
    // {1, 0} is not an empty range: bBelowA replaces the 0 by A − 1, so A = 8 gives B from 1 to 7.
    static const TwoOperand within10Sub{{6, 8}, {1, 0}, {7, 10}, {1, 0}, true, false, Sign::Minus, -kAny, kAny};
    // The lower bound of 10 narrows the draw: 11 − 4 = 7 is thrown away, 14 − 3 = 11 is kept.
    static const TwoOperand within20Sub{{11, 16}, {1, 4}, {14, 20}, {1, 9}, false, false, Sign::Minus, 10, kAny};
    static const TwoOperand advAdd1{{5, 7}, {1, 7}, {7, 10}, {1, 10}, false, true, Sign::Plus, 10, 15};
    static const TwoOperand advAdd2{{5, 10}, {5, 8}, {5, 10}, {5, 10}, false, true, Sign::Plus, 15, 20};
    static const TwoOperand advSub1{{11, 20}, {1, 4}, {15, 20}, {1, 10}, false, false, Sign::Minus, -kAny, 10};
    static const TwoOperand advSub2{{11, 16}, {1, 0}, {14, 20}, {1, 0}, true, false, Sign::Minus, 5, 10};
    switch (kind) {
        case Kind::WithinFiveAddition: return &within5Add;
        case Kind::WithinTenAddition: return &within10Add;
        case Kind::WithinTwentyAddition: return &within20Add;
        case Kind::WithinFiveSubtraction: return &within5Sub;
        case Kind::WithinTenSubtraction: return &within10Sub;
        case Kind::WithinTwentySubtraction: return &within20Sub;
        case Kind::AdvancedAddition_1: return &advAdd1;
        case Kind::AdvancedAddition_2: return &advAdd2;
        case Kind::AdvancedSubtraction_1: return &advSub1;
        case Kind::AdvancedSubtraction_2: return &advSub2;
        default: return nullptr;
    }
}

Formula TopicBoard_Basic::WithinFiveAddition() { return DrawTwo(*TwoSpec(Kind::WithinFiveAddition)); }
Formula TopicBoard_Basic::WithinTenAddition() { return DrawTwo(*TwoSpec(Kind::WithinTenAddition)); }
Formula TopicBoard_Basic::WithinTwentyAddition() { return DrawTwo(*TwoSpec(Kind::WithinTwentyAddition)); }
Formula TopicBoard_Basic::WithinFiveSubtraction() { return DrawTwo(*TwoSpec(Kind::WithinFiveSubtraction)); }
Formula TopicBoard_Basic::WithinTenSubtraction() { return DrawTwo(*TwoSpec(Kind::WithinTenSubtraction)); }
Formula TopicBoard_Basic::WithinTwentySubtraction() { return DrawTwo(*TwoSpec(Kind::WithinTwentySubtraction)); }
Formula TopicBoard_Basic::AdvancedAddition_1() { return DrawTwo(*TwoSpec(Kind::AdvancedAddition_1)); }
Formula TopicBoard_Basic::AdvancedAddition_2() { return DrawTwo(*TwoSpec(Kind::AdvancedAddition_2)); }
Formula TopicBoard_Basic::AdvancedSubtraction_1() { return DrawTwo(*TwoSpec(Kind::AdvancedSubtraction_1)); }
Formula TopicBoard_Basic::AdvancedSubtraction_2() { return DrawTwo(*TwoSpec(Kind::AdvancedSubtraction_2)); }
// The arguments are A's range, then the result's. FitsRanges holds the same numbers for both mixed
// kinds, so they have to be changed in both places.
Formula TopicBoard_Basic::MingleAdditionAndSubtraction_1() { return DrawThree(1, 10, 0, 10); }
Formula TopicBoard_Basic::MingleAdditionAndSubtraction_2() { return DrawThree(10, 20, 10, 20); }

// Tests against the stage and operands as they stand before the question is taken; Accept changes
// both.
bool TopicBoard_Basic::Fits(Kind kind, const Formula& f) const {
    if (f.numA == tempNumberA && f.numB == tempNumberB) return false;
    return FitsRanges(kind, f, updateTopicNum <= 3);
}

const std::vector<std::string>& TopicBoard_Basic::AskedFacts() {
    static const std::vector<std::string> facts = [] {
        std::set<std::string> keys;
        // Runs over the enum's values, so the two-operand kinds must stay together between these
        // two.
        for (int k = int(Kind::WithinFiveAddition); k <= int(Kind::AdvancedSubtraction_2); ++k)
            for (bool easy : {true, false})
                for (int a = 0; a <= 20; ++a)
                    for (int b = 0; b <= 20; ++b)
                        for (OperatorSign sign : {OperatorSign::Plus, OperatorSign::Minus}) {
                            // 0 to 20 covers each operand in the table. That makes 21 × 21 × 2
                            // signs × 2 stages = 1764 checks per kind, done once on the first
                            // call; the set drops facts shared by several kinds and sorts the
                            // rest.
                            const Formula f{a, sign, b};
                            if (FitsRanges(Kind(k), f, easy)) keys.insert(FactKey(f, false));
                        }
        return std::vector<std::string>(keys.begin(), keys.end());
    }();
    return facts;
}

bool TopicBoard_Basic::FitsRanges(Kind kind, const Formula& f, bool easy) {
    if (const TwoOperand* k = TwoSpec(kind)) {
        const int* ra = easy ? k->aEasy : k->aHard;
        const int* rb = easy ? k->bEasy : k->bHard;
        const auto in = [](int v, const int* r) { return v >= r[0] && v <= r[1]; };
        if (f.operatorSign != k->sign) return false;
        // A swapped pair counts as well: in the easy stage of additions within 20, 3 + 12 fits
        // just as 12 + 3 does.
        const bool operands = k->randomOrder ? (in(f.numA, ra) && in(f.numB, rb)) || (in(f.numA, rb) && in(f.numB, ra))
                                             : in(f.numA, ra) && f.numB >= rb[0] && f.numB <= (k->bBelowA ? f.numA - 1 : rb[1]);
        const int result = FactResult(f, false);
        return operands && result >= k->accMin && result <= k->accMax;
    }
    if (!IsThreeOperand(kind)) return false;
    const bool first = kind == Kind::MingleAdditionAndSubtraction_1;
    const int aMin = first ? 1 : 10, aMax = first ? 10 : 20, accMin = first ? 0 : 10, accMax = first ? 10 : 20;
    const bool plus1 = f.operatorSign == OperatorSign::Plus, plus2 = f.operatorSign2 == OperatorSign::Plus;
    // Uses DrawThree's numbering: ++ is 0, −− is 1, +− is 2 and −+ is 3. The next line then
    // refuses 3 in the easy stage and 0 in the hard one.
    const int form = plus1 ? (plus2 ? 0 : 2) : (plus2 ? 3 : 1);
    if (easy ? form > 2 : form < 1) return false;
    if (form == 3 && f.numA < f.numB) return false;
    const int result = FactResult(f, true);
    return f.numA >= aMin && f.numA <= aMax && f.numB >= 0 && f.numB <= 10 && f.numC >= 1 && f.numC <= 10 &&
           result >= accMin && result <= accMax;
}

// Does for a review fact what DrawTwo and DrawThree do for a drawn one. Without it the buttons
// would keep the old result, and reviews would neither count towards the harder stage nor be
// protected from repeating.
Formula TopicBoard_Basic::Accept(const Formula& f, bool three) {
    rightNumber = FactResult(f, three);
    if (isAnswerRight) ++updateTopicNum;
    tempNumberA = f.numA;
    tempNumberB = f.numB;
    return f;
}

Formula TopicBoard_Basic::Generate(Kind kind) {
    switch (kind) {
        case Kind::WithinFiveAddition: return WithinFiveAddition();
        case Kind::WithinTenAddition: return WithinTenAddition();
        case Kind::WithinTwentyAddition: return WithinTwentyAddition();
        case Kind::WithinFiveSubtraction: return WithinFiveSubtraction();
        case Kind::WithinTenSubtraction: return WithinTenSubtraction();
        case Kind::WithinTwentySubtraction: return WithinTwentySubtraction();
        case Kind::AdvancedAddition_1: return AdvancedAddition_1();
        case Kind::AdvancedAddition_2: return AdvancedAddition_2();
        case Kind::AdvancedSubtraction_1: return AdvancedSubtraction_1();
        case Kind::AdvancedSubtraction_2: return AdvancedSubtraction_2();
        case Kind::MingleAdditionAndSubtraction_1: return MingleAdditionAndSubtraction_1();
        case Kind::MingleAdditionAndSubtraction_2: return MingleAdditionAndSubtraction_2();
        case Kind::BoxFirst:
        case Kind::BoxSecond: break;
    }
    // Reached by the picture kinds, which TopicFormulaUpdate sends to BoxQuestion before it would
    // call this.
    return {};
}

}  // namespace game
