// The parent gate on the real mode menu: two fingers held on both dots for three seconds, or the
// number in words typed on its keypad or a keyboard, pass it; taps, swipes, one finger, a hand
// resting before it opened, a child's random taps on the keypad or the back button never do.
#include <random>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/platform/CommandLine.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextRenderer.h"
#include "game/flow/LocalizedText.h"
#include "game/promo/StoreLink.h"
#include "game/flow/ParentGate.h"
#include "game/flow/SelectGameManage.h"
#include "scenario/LabelFaults.h"
#include "scenario/PromoFixture.h"
#include "scenario/ShotCheck.h"

using namespace scenario;
using game::ParentGate;

namespace {

class Gate : public PromoScenario {
protected:
    void SetUp() override {
        PromoScenario::SetUp();
        Open("selectgame");
        Run(0.5);
        menu = engine::Runtime::Get().activeScene().FindComponent<game::SelectGameManage>();
        ASSERT_NE(menu, nullptr);
    }
    ParentGate* AskGate() {
        ParentGate* g = ParentGate::Ask(*menu, [this] { ++passed; });
        EXPECT_NE(g, nullptr);
        runner->Step();
        gate = g;
        return g;
    }
    engine::Vec2 Dot(bool left) const {
        return engine::Camera::main()->WorldToScreen((left ? gate->_DotLeft : gate->_DotRight)->transform().position());
    }
    engine::Vec2 Screen(engine::Vec2 world) const { return engine::Camera::main()->WorldToScreen({world.x, world.y, 0}); }
    // Taps `digits` on the keypad ('d' for delete), a little apart, as a grown-up does.
    void TypeOnPad(const std::string& digits) {
        for (char c : digits) {
            TapObject(c == 'd' ? gate->_Delete.get() : gate->_Keys[size_t(c - '0')].get());
            Run(0.2);
        }
    }
    std::string AskText() const { return gate->_Ask->GetComponent<engine::TextRenderer>()->text(); }
    std::string TypedText() const { return gate->_Typed->GetComponent<engine::TextRenderer>()->text(); }
    static std::string Wrong(int n) { return std::to_string(n == 99 ? 98 : n + 1); }
    game::SelectGameManage* menu = nullptr;
    engine::Ref<ParentGate> gate;
    int passed = 0;
};

TEST_F(Gate, ChildsTapsSwipesAndOneFingerNeverPassIt) {
    AskGate();
    ASSERT_TRUE(ParentGate::Open());
    // Taps all over the panel and on both dots, quickly, as a child does.
    for (int i = 0; i < 4; ++i) {
        runner->Tap(Dot(true));
        runner->Tap(Dot(false));
        runner->Tap(Screen({0, 0}));
        Run(0.1);
    }
    // A swipe from one dot to the other, and one finger resting on one dot for ten seconds.
    runner->Down(0, Dot(true));
    for (int i = 0; i <= 10; ++i) {
        runner->Move(0, Screen({-5.5f + 1.1f * float(i), -1.2f}));
        runner->Step();
    }
    runner->Up(0, Dot(false));
    runner->Down(2, Dot(false));
    Run(10);
    runner->Up(2, Dot(false));
    // One finger sliding between the two dots, back and forth, for five seconds.
    runner->Down(3, Dot(true));
    for (int i = 0; i < 50; ++i) {
        runner->Move(3, Dot(i % 2 == 0));
        Run(0.1);
    }
    runner->Up(3, Dot(true));
    Run(1);
    EXPECT_EQ(passed, 0);
    EXPECT_TRUE(ParentGate::Open());
}

TEST_F(Gate, BothDotsHeldThreeSecondsTogetherPassOnceAndAShorterHoldStartsOver) {
    AskGate();
    HoldGate(2.5);
    HoldGate(2.5);  // two short holds do not add up
    EXPECT_EQ(passed, 0);
    ASSERT_TRUE(ParentGate::Open());
    // Two fingers on one dot are not two dots.
    runner->Down(0, Dot(true));
    runner->Down(1, Dot(true));
    Run(4);
    runner->Up(0, Dot(true));
    runner->Up(1, Dot(true));
    runner->Step();
    EXPECT_EQ(passed, 0);
    HoldGate(3.2);
    EXPECT_EQ(passed, 1);
    Run(0.5);
    EXPECT_FALSE(ParentGate::Open());
    EXPECT_FALSE(gate) << "the gate is gone once passed";
    EXPECT_EQ(passed, 1);
}

TEST_F(Gate, HandsRestingBeforeItOpenedDoNotCount) {
    runner->Down(0, Screen({-5.5f, -1.2f}));
    runner->Down(1, Screen({5.5f, -1.2f}));
    runner->Step();
    AskGate();
    Run(5);
    EXPECT_EQ(passed, 0);
    runner->Up(0, Dot(true));
    runner->Up(1, Dot(false));
    runner->Step();
    HoldGate(3.2);
    EXPECT_EQ(passed, 1);
}

TEST_F(Gate, TheBackButtonClosesItAndNothingPasses) {
    AskGate();
    TapObject(gate->_Back.get());
    Run(0.5);
    EXPECT_FALSE(ParentGate::Open());
    EXPECT_EQ(passed, 0);
    // The menu under it answers again.
    EXPECT_EQ(engine::Runtime::Get().activeScene().FindComponent<game::SelectGameManage>(), menu);
}

TEST_F(Gate, TheBackKeyLeavesNothingFromUnderIt) {
    AskGate();
    runner->PressKey(engine::Key::Escape);
    Run(1.5);
    EXPECT_EQ(SceneName(), "selectgame") << "the menu's back key leads to the title";
    EXPECT_TRUE(ParentGate::Open());
    HoldGate(3.2);
    EXPECT_EQ(passed, 1);
}

TEST_F(Gate, AGateWhoseOwnerIsGoneClosesAndNeverCallsBack) {
    AskGate();
    const engine::Vec2 left = Dot(true), right = Dot(false);
    runner->Down(0, left);
    runner->Down(1, right);
    Run(1.5);
    engine::GameObject::Destroy(&menu->gameObject());
    Run(3);
    runner->Up(0, left);
    runner->Up(1, right);
    runner->Step();
    EXPECT_EQ(passed, 0);
    EXPECT_FALSE(ParentGate::Open());
}

TEST_F(Gate, ItCountsRealTimeWhileGameTimeStandsStill) {
    AskGate();
    engine::Time::SetTimeScale(0);
    HoldGate(3.2);
    engine::Time::SetTimeScale(1);
    EXPECT_EQ(passed, 1);
}

TEST_F(Gate, AGrownUpTypesTheNumberInWordsOnTheKeypadAndTheLinkOpensOnce) {
    const std::string url = "https://example.org/page";
    ASSERT_TRUE(game::OpenOutsideAddress(*menu, url));
    runner->Step();
    gate = FindComponent<ParentGate>();
    ASSERT_TRUE(gate);
    const int n = gate->number();
    ASSERT_GE(n, 11);
    ASSERT_LE(n, 99);
    EXPECT_EQ(AskText(), ParentGate::NumberWords(game::LocalizedText::DeviceLanguage(), n));
    EXPECT_EQ(AskText().find(std::to_string(n)), std::string::npos) << "words, not digits";
    // A slip taken back with the delete key, then the number.
    const std::string digits = std::to_string(n);
    TypeOnPad(std::string(1, char('0' + (digits[0] - '0' + 1) % 10)));
    EXPECT_EQ(TypedText().size(), 1u) << "the digit typed shows in the box";
    TypeOnPad("d");
    EXPECT_EQ(TypedText(), "");
    TypeOnPad(digits.substr(0, 1));
    EXPECT_EQ(TypedText(), digits.substr(0, 1));
    EXPECT_TRUE(opened.empty());
    const engine::Vec2 last = engine::Camera::main()->WorldToScreen(gate->_Keys[size_t(digits[1] - '0')]->transform().position());
    TypeOnPad(digits.substr(1));
    EXPECT_EQ(opened, std::vector<std::string>{url});
    EXPECT_FALSE(ParentGate::Open());
    EXPECT_FALSE(gate);
    // The second tap of a quick double tap finds no gate, and nothing opens again.
    runner->Tap(last);
    Run(0.5);
    EXPECT_EQ(opened.size(), 1u);
}

TEST_F(Gate, AWrongNumberDrawsANewOneTheKeysRestLongerEachTimeAndThreeCloseIt) {
    AskGate();
    // Right after a wrong number the keys rest, a second and then twice as long: the right
    // answer typed during the rest is not taken, and the keys show that they wait.
    auto typedDuring = [&](double wait) {
        Run(wait);
        TapObject(gate->_Keys[size_t(std::to_string(gate->number())[0] - '0')].get());
        Run(0.1);  // a tap is taken when the finger lifts, the frame after
        const std::string shown = TypedText();
        if (!shown.empty()) TypeOnPad("d");
        return shown;
    };
    auto keyAlpha = [&] { return gate->_Keys[5]->GetComponent<engine::SpriteRenderer>()->color().a; };
    std::vector<int> asked{gate->number()};
    for (double rest : {1.0, 2.0}) {
        const std::string before = AskText();
        TypeOnPad(Wrong(gate->number()));
        EXPECT_EQ(TypedText(), "");
        EXPECT_NE(gate->number(), asked.back()) << "a new number after a wrong one";
        EXPECT_NE(AskText(), before);
        asked.push_back(gate->number());
        EXPECT_LT(keyAlpha(), 0.5f) << "the keys are dimmed while they rest";
        EXPECT_EQ(typedDuring(rest - 0.6), "") << "during a rest of " << rest << " s";
        EXPECT_NE(typedDuring(0.6), "") << "after a rest of " << rest << " s";
        EXPECT_EQ(keyAlpha(), 1.0f);
    }
    EXPECT_TRUE(ParentGate::Open());
    TypeOnPad(Wrong(gate->number()));
    EXPECT_FALSE(ParentGate::Open()) << "the third wrong number in a row closes the gate";
    EXPECT_EQ(passed, 0);
    // Asking again does not skip the rest, which is now four seconds; after it, the right
    // number passes.
    AskGate();
    EXPECT_EQ(typedDuring(3.0), "");
    Run(1.2);
    TypeOnPad(std::to_string(gate->number()));
    EXPECT_EQ(passed, 1);
    // A pass forgets the wrong numbers: the next slip rests one second again.
    AskGate();
    TypeOnPad(Wrong(gate->number()));
    EXPECT_NE(typedDuring(1.0), "");
}

TEST_F(Gate, TheKeyboardsDigitsTypeTheNumberEvenWhileGameTimeStandsStill) {
    AskGate();
    engine::Time::SetTimeScale(0);
    const std::string digits = std::to_string(gate->number());
    for (char c : {digits[0], '\b', digits[0]}) {
        runner->TypeKey(c);
        Run(0.2);
    }
    EXPECT_EQ(TypedText(), digits.substr(0, 1));
    runner->PressKey(engine::Key::Space);  // a key that types nothing
    Run(0.2);
    runner->TypeKey(digits[1]);
    Run(0.2);
    engine::Time::SetTimeScale(1);
    EXPECT_EQ(passed, 1);
    EXPECT_FALSE(ParentGate::Open());
}

TEST_F(Gate, TheNumberIsWrittenOutAsAGrownUpReadsItInEveryLanguage) {
    struct Case {
        const char* lang;
        int n;
        const char* says;
    };
    for (const Case& c : {Case{"en", 11, "Type eleven"}, Case{"en", 14, "Type fourteen"}, Case{"en", 40, "Type forty"},
                          Case{"en", 97, "Type ninety-seven"}, Case{"zh-Hans", 14, "输入“十四”"},
                          Case{"zh-Hans", 20, "输入“二十”"}, Case{"zh-Hant", 14, "輸入「十四」"},
                          Case{"zh-Hant", 99, "輸入「九十九」"}, Case{"ja", 14, "「十四」を入力"},
                          Case{"ja", 56, "「五十六」を入力"}, Case{"ko", 14, "열넷 입력"}, Case{"ko", 20, "스물 입력"},
                          Case{"ko", 73, "일흔셋 입력"}})
        EXPECT_EQ(ParentGate::NumberWords(c.lang, c.n), c.says) << c.lang << " " << c.n;
    for (const char* lang : {"en", "zh-Hans", "zh-Hant", "ja", "ko"})
        for (int n = 11; n <= 99; ++n) EXPECT_TRUE(ParentGate::NumberWords(lang, n)) << lang << " " << n;
}

// A child at the keypad: a seeded run of 200 taps on the keys, the dots and the panel, quick
// and slow, who taps the link again whenever the gate goes away. Nothing ever opens.
TEST_F(Gate, AChildsRandomTapsOnTheKeypadAndDotsNeverPassIt) {
    const std::string url = "https://example.org/page";
    std::mt19937 pick(20);
    int gates = 0, wrong = 0;
    for (int tap = 0; tap < 200; ++tap) {
        if (!ParentGate::Open()) {
            ASSERT_TRUE(game::OpenOutsideAddress(*menu, url));
            runner->Step();
            gate = FindComponent<ParentGate>();
            ASSERT_TRUE(gate);
            ++gates;
        }
        const int asked = gate->number();
        const int target = int(pick() % 14);
        if (target < 10) TapObject(gate->_Keys[size_t(target)].get());
        else if (target == 10) TapObject(gate->_Delete.get());
        else if (target < 13) runner->Tap(Dot(target == 11));
        else runner->Tap(Screen({float(pick() % 17) - 8.5f, float(pick() % 12) - 6.0f}));
        Run(0.1 + 0.1 * double(pick() % 5));
        if (gate && gate->number() != asked) ++wrong;
    }
    EXPECT_TRUE(opened.empty());
    EXPECT_GE(wrong, 4) << "the child typed many numbers";
    EXPECT_GE(gates, 2) << "and the gate closed on them";
}

// In every language and on both screen shapes, with a digit typed: every label fits its board,
// nothing covers it, and the longest number in words is not shrunk out of reach. The pictures
// go to <build>/screenshots/ for people to look at.
TEST_F(Gate, ItsTextsFitInEveryLanguageOnBothScreenShapes) {
    std::vector<std::string> faults;
    for (const char* lang : {"en", "zh-Hans", "zh-Hant", "ja", "ko"})
        for (auto [w, h] : {std::pair{1024, 768}, std::pair{1280, 720}}) {
            const std::string where = std::string(lang) + " " + std::to_string(w) + "x" + std::to_string(h);
            runner.reset();
            engine::Settings::Close();
            engine::CommandLine::Clear();
            engine::CommandLine::Set("lang", lang);
            OpenSized("selectgame", w, h, true);
            Run(0.5);
            menu = FindComponent<game::SelectGameManage>();
            ASSERT_NE(menu, nullptr) << where;
            AskGate();
            TypeOnPad(std::to_string(gate->number()).substr(0, 1));
            auto f = LabelFaults("gate (" + where + ")", &gate->gameObject());
            faults.insert(faults.end(), f.begin(), f.end());
            const auto file = ShotFolder() / ("gate_typed_" + std::string(lang) + "_" + std::to_string(w) + ".png");
            ASSERT_TRUE(engine::Runner::screenshotHook()(file.string()));
            runner->Step();
            int sw = 0, sh = 0;
            EXPECT_GE(DistinctColours(file, sw, sh), 4) << file;
            auto* ask = gate->_Ask->GetComponent<engine::TextRenderer>();
            for (int n = 11; n <= 99; ++n) {
                ask->SetText(ParentGate::NumberWords(game::LocalizedText::DeviceLanguage(), n).value_or(""));
                if (ask->shownSize() < 0.8f * ask->size()) faults.push_back(where + ": \"" + ask->text() + "\" is shrunk to " + std::to_string(ask->shownSize()));
            }
        }
    engine::CommandLine::Clear();
    std::string all;
    for (auto& f : faults) all += f + "\n";
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << all;
}

}  // namespace
