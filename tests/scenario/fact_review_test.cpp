// The facts a child missed come back: a child who always gets 8 + 5 wrong plays island
// battles of level 4-5 one after another; every answer is stored by its fact with the
// battle's statistics, and with the report's switch on the missed fact returns in the next
// battle, never more than one question in three. With the switch off the questions of a seed
// are those of a child with no record at all.
#include <string>
#include <vector>

#include "game/app/App.h"
#include "game/app/GameData.h"
#include "game/battle/BasicPKManage.h"
#include "game/battle/TopicBoard.h"
#include "game/battle/TopicFormula.h"
#include "game/flow/MgrLevel.h"
#include "scenario/ScenarioFixture.h"

using namespace scenario;
using game::BasicPKManage;
using game::FactBook;
using game::GameData;

namespace {

class FactReviewBattle : public Scenario {
protected:
    void TearDown() override {
        GameData::SetClock({});
        Scenario::TearDown();
    }
    void Start(std::uint64_t seed) {
        OpenSized("battlefield", 1024, 768, false, seed);
        GameData::SetClock([this] { return day; });
        GameData::SetBoxSceneTheme(4);
        GameData::SetBoxThemeLevel(5);
        GameData::PlayerMachineName = "machinecar_3";
    }
    struct Played {
        std::vector<std::string> facts;  // every question put up, in order
        int asked = 0, reviewed = 0;
    };
    // One battle of 4-5, every answer right except 8 + 5; back on the island map after it.
    Played Battle() {
        Played out;
        EXPECT_TRUE(game::App::MgrLevel().Load("pkscene_4", 0, game::LoadType::LoadingCacheStreamFadeInAsync));
        EXPECT_TRUE(RunUntilScene("pkscene_4", 20));
        auto* battle = dynamic_cast<BasicPKManage*>(game::MachinePKManage::instance());
        EXPECT_NE(battle, nullptr);
        if (!battle) return out;
        const double end = engine::Time::time() + 400;
        while (!battle->ended() && engine::Time::time() < end) {
            game::TopicBoard_Basic* board = battle->topicBoardBasic.get();
            if (board && board->buttonCanPress) {
                const bool right = board->currentFact != "8+5";
                out.facts.push_back(board->currentFact);
                for (int i = 0; i < 3; ++i)
                    if ((board->buttonNumbers[size_t(i)] == board->rightNumber) == right) {
                        TapObject(&board->topicButtons[size_t(i)]->gameObject());
                        break;
                    }
            }
            Run(0.25);
        }
        EXPECT_TRUE(battle->ended());
        out.asked = battle->topicBoardBasic->review().asked();
        out.reviewed = battle->topicBoardBasic->review().reviewed();
        EXPECT_TRUE(RunUntilScene("selectlevel", 20));
        return out;
    }
    static int Count(const Played& p, const std::string& fact) {
        int n = 0;
        for (auto& f : p.facts) n += f == fact;
        return n;
    }
    int day = 20000;
};

TEST_F(FactReviewBattle, AFactMissedInOneBattleComesBackInTheNextAtMostOneInThree) {
    Start(3);
    GameData::SetPractiseMissed(true);
    int metIn = -1, answers = 0, missed = 0;
    for (int b = 0; b < 25 && metIn < 0; ++b, ++day) {
        const Played p = Battle();
        ASSERT_FALSE(p.facts.empty());
        EXPECT_LE(p.reviewed * 3, p.asked);
        EXPECT_EQ(p.reviewed, 0) << "nothing was missed yet, so nothing comes back";
        answers += int(p.facts.size());
        missed += Count(p, "8+5");
        if (missed > 0) metIn = b;
    }
    ASSERT_GE(metIn, 0) << "the child met 8 + 5 in some battle";
    // Stored with the battle's statistics: every answer under its fact.
    const FactBook book = FactBook::Read();
    ASSERT_NE(book.Find("8+5"), nullptr);
    EXPECT_EQ(book.Find("8+5")->asked, missed);
    EXPECT_EQ(book.Find("8+5")->right, 0);
    int recorded = 0;
    for (auto& [key, r] : book.records()) recorded += r.asked;
    EXPECT_EQ(recorded, answers);
    EXPECT_EQ(GameData::GetBasic_AllTopicCount(4), answers);

    const Played next = Battle();
    EXPECT_GE(Count(next, "8+5"), 1) << "the missed fact comes back in the next battle";
    EXPECT_GT(next.reviewed, 0);
    EXPECT_LE(next.reviewed * 3, next.asked) << "at most one question in three is a review";
    EXPECT_EQ(next.asked, int(next.facts.size()));
}

TEST_F(FactReviewBattle, WithTheSwitchOffAMissedFactChangesNoQuestionOfASeed) {
    Start(5);
    const Played fresh = Battle();
    TearDown();
    Start(5);
    GameData::SetFactRecords("v1 8+5 9 0 20000 0 0\nv1 9+4 5 1 19999 0 0\nv1 7+6 3 0 20000 0 0\n");
    GameData::SetPractiseMissed(false);
    const Played again = Battle();
    EXPECT_EQ(again.facts, fresh.facts);
    EXPECT_EQ(again.reviewed, 0);
}

}  // namespace
