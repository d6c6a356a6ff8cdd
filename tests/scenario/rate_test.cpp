// The rating prompts on the real menu and island map: the visits they wait for, the gate before
// the store page, and how an answer puts them off.
#include "game/app/GameData.h"
#include "game/promo/Rate.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "scenario/PromoFixture.h"

using namespace scenario;
using game::App;
using game::CenterRate;
using game::GameData;
using game::Rate;

namespace {

// Both queries look the component up again on each call and count a scene without one as not
// shown, so they can be asked on either side of a visit.
class RatePrompts : public PromoScenario {
protected:
    bool RateShown() const {
        auto* r = FindComponent<Rate>();
        return r && r->shown() && r->OK && r->OK->activeInHierarchy();
    }
    bool DialogShown() const {
        auto* c = FindComponent<CenterRate>();
        return c && c->shown() && c->All && c->All->activeInHierarchy();
    }
    // A tap on the dinosaur's body, the middle of its prompt's collider.
    void TapDinosaur(const Rate& rate) {
        auto* cam = engine::Camera::main();
        // The object's origin lies 1.4 units under the middle of the collider, so the point is
        // raised in the world before it becomes a screen position.
        const engine::Vec3 at = rate.OK->transform().position() + engine::Vec3{0, 1.4f, 0};
        runner->Tap(cam->WorldToScreen(at));
    }
};

TEST_F(RatePrompts, TheDinosaurComesOnTheThirdVisitStaysUntilAGrownUpAnswersAndReturnsSixVisitsLater) {
    Open("selectgame");  // visit 1
    Run(1);
    EXPECT_FALSE(RateShown());
    Visit("selectgame");  // 2
    EXPECT_FALSE(RateShown());
    // The counter equals the visit number on 3 and on 4: showing the prompt resets nothing, only
    // an answer does.
    for (int visit = 3; visit <= 4; ++visit) {
        Visit("selectgame");
        EXPECT_TRUE(RateShown()) << "visit " << visit;
        EXPECT_EQ(GameData::GetRateInterval(), visit);
    }
    auto* rate = FindComponent<Rate>();
    ASSERT_TRUE(rate->m_SkeletonAni);
    EXPECT_EQ(rate->m_SkeletonAni->gameObject().name(), "English");

    // A child's tap meets the gate; turned back, the prompt stays and nothing is counted.
    TapDinosaur(*rate);
    Run(0.5);
    ASSERT_TRUE(game::ParentGate::Open());
    TapObject(FindComponent<game::ParentGate>()->_Back.get());
    Run(0.5);
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(RateShown());
    EXPECT_EQ(GameData::GetRateInterval(), 4);

    // A grown-up goes through: the page of the build's flavour opens and the count restarts.
    TapDinosaur(*rate);
    Run(0.5);
    HoldGate();
    Run(0.5);
    EXPECT_EQ(opened, std::vector<std::string>{App::MgrConfig()._RateUrlGoogleFree});
    EXPECT_EQ(GameData::GetRateInterval(), Rate::kAfterAnswer);
    EXPECT_FALSE(RateShown());
    // Five quiet visits and a prompt on the sixth pin what kAfterAnswer means in visits, whatever
    // its value is.
    for (int visit = 1; visit <= 5; ++visit) {
        Visit("selectgame", 0.3);
        EXPECT_FALSE(RateShown()) << visit << " visits after the answer";
    }
    Visit("selectgame", 0.3);
    EXPECT_TRUE(RateShown()) << "back on the sixth";
}

TEST_F(RatePrompts, TheDialogComesOnTheFourthVisitItsButtonsWaitASecondAndBothAnswersPutItOffAlike) {
    enum class Answer { Later, Ok };
    // The whole course runs once for each answer, so both are held to the same ten quiet visits.
    for (Answer answer : {Answer::Later, Answer::Ok}) {
        SCOPED_TRACE(answer == Answer::Ok ? "OK" : "later");
        Open("selectgame");
        Run(1);
        for (int visit = 1; visit <= 3; ++visit) {
            Visit("selectlevel", 0.3);
            EXPECT_FALSE(DialogShown()) << "visit " << visit;
        }
        // The taps below come early: 0.2 s here and 0.3 s after them stay under the second, and
        // the further 0.6 s brings the wait to 1.1 s, when the buttons must be live.
        Visit("selectlevel", 0.2);
        ASSERT_TRUE(DialogShown()) << "visit 4";
        auto* dialog = FindComponent<CenterRate>();
        std::vector<std::string> loads;
        // Records each scene load that starts while the dialog is up. A tap that fell through to
        // the map would leave a name here.
        auto loadSub = App::MgrLevel().Event_BeforeLoad.SubscribeGlobal([&](const std::string& n) { loads.push_back(n); });
        // Taps within its first second do nothing.
        TapObject(dialog->OK.get());
        TapObject(dialog->Late.get());
        Run(0.3);
        EXPECT_TRUE(loads.empty()) << nlohmann::json(loads).dump();
        EXPECT_FALSE(dialog->buttonsLive());
        EXPECT_TRUE(DialogShown());
        EXPECT_FALSE(game::ParentGate::Open());
        Run(0.6);
        ASSERT_TRUE(dialog->buttonsLive());
        if (answer == Answer::Later) {
            TapObject(dialog->Late.get());
        } else {
            TapObject(dialog->OK.get());
            Run(0.3);
            EXPECT_TRUE(DialogShown()) << "still there while the gate is asked";
            HoldGate();
            EXPECT_EQ(opened, std::vector<std::string>{App::MgrConfig()._RateUrlGoogleFree});
        }
        Run(0.5);
        EXPECT_TRUE(loads.empty()) << "no tap reached the map under the dialog: " << nlohmann::json(loads).dump();
        // Unsubscribed before the visits below, whose own loads would otherwise be written into
        // the list.
        loadSub.Reset();
        EXPECT_FALSE(DialogShown());
        EXPECT_EQ(GameData::GetCenterRateInterval(), CenterRate::kAfterAnswer);
        // ASSERT, not EXPECT: once the dialog comes too early, the remaining visits of the count
        // mean nothing.
        for (int visit = 1; visit <= 10; ++visit) {
            Visit("selectlevel", 0.2);
            ASSERT_FALSE(DialogShown()) << visit << " visits after the answer";
        }
        Visit("selectlevel", 0.2);
        EXPECT_TRUE(DialogShown()) << "back on the eleventh";
        // The OK pass compares the list of opened pages as a whole, so each pass must begin with
        // an empty one.
        opened.clear();
        // The test framework calls SetUp before the body and TearDown after it. This pair gives
        // the next answer a new start and, after the last, leaves the fixture set up for the
        // framework's own TearDown.
        TearDown();
        SetUp();
    }
}

}  // namespace
