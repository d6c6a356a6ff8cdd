// The on-screen log console: what it collects, its capacity, its layout, and --console.
#include <imgui.h>

#include "app_support.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/platform/Screen.h"
#include "game/app/TestConsole.h"

namespace {

using game::TestConsole;
using MyDebug = game::TestConsole::MyDebug;

// Checks the log console through its effects: a test creates a TestConsole, sends text through
// engine::Log or straight into HandleLog, then reads the parallel lists MyDebug::names and
// MyDebug::messages, where one index belongs to one entry. The lists are static, so they outlive a
// console and have to be emptied around each test of this fixture. Entries are added at once, but
// surplus ones are removed later, one per pass, so capacity checks need Frame calls first.
class Console : public app_test::CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        MyDebug::names.clear();
        MyDebug::messages.clear();
        engine::Screen::SetSize(1024, 768);
    }
    // The lists are emptied after the base teardown, so that anything logged while it runs is
    // dropped as well.
    void TearDown() override {
        CoreTest::TearDown();
        MyDebug::names.clear();
        MyDebug::messages.clear();
    }
    // The start entry is already listed when this returns, with no Frame needed. The caller does
    // not own the pointer; it dies with its game object.
    static TestConsole* MakeConsole() {
        return engine::GameObject::Create("Console")->AddComponent<TestConsole>();
    }
};

TEST_F(Console, StartsWithItsStartEntry) {
    TestConsole* console = MakeConsole();
    EXPECT_NE(console->gameObject().GetComponent<MyDebug>(), nullptr);
    ASSERT_EQ(MyDebug::names.size(), 1u);
    EXPECT_EQ(MyDebug::names[0], "调试测试程序");
    EXPECT_EQ(MyDebug::messages[0], "已启动！isLog : True; isWarning : True; isError : True; isException : True");
}

// Trimming spares index 0 and removes the oldest entry behind it. 26 entries minus the limit of 20
// makes 6 removals, so messages 1 to 6 go and 7 to 25 stay behind the start entry.
TEST_F(Console, TwentyFiveMessagesLeaveTheStartEntryAndTheLatestAfterAFewPasses) {
    MakeConsole();
    for (int i = 1; i <= 25; ++i) engine::Log::Info("message " + std::to_string(i));
    ASSERT_EQ(MyDebug::names.size(), 26u);
    Frame();  // one entry goes per pass
    EXPECT_EQ(MyDebug::names.size(), 25u);
    // Five more passes would be enough to get from 25 to 20; the extra ones show that trimming
    // stops at the limit.
    Frame(10);
    ASSERT_EQ(MyDebug::names.size(), 20u);
    ASSERT_EQ(MyDebug::messages.size(), 20u);
    EXPECT_EQ(MyDebug::names[0], "调试测试程序");
    EXPECT_EQ(MyDebug::names[1], "<color=#000000FF>message 7</color>");
    EXPECT_EQ(MyDebug::names[19], "<color=#000000FF>message 25</color>");
    EXPECT_EQ(MyDebug::messages[19], "<color=#000000FF></color>");  // the engine gives no stack traces
}

// Colour by severity; a switched-off severity is not listed, but the last texts are kept plain.
TEST_F(Console, ColoursBySeverityAndHonoursTheSwitches) {
    struct Case {
        TestConsole::LogType type;
        bool switchedOn;
        const char* listedAs;  // nullptr: not listed
    };
    using T = TestConsole::LogType;
    const Case cases[] = {
        {T::Error, true, "<color=#A90404FF>boom</color>"},     {T::Warning, true, "<color=#0002FFFF>boom</color>"},
        {T::Log, true, "<color=#000000FF>boom</color>"},       {T::Exception, true, "<color=#A90404FF>boom</color>"},
        {T::Assert, true, nullptr},                            {T::Error, false, nullptr},
        {T::Warning, false, nullptr},                          {T::Log, false, nullptr},
        {T::Exception, false, nullptr},
    };
    TestConsole* console = MakeConsole();
    for (const Case& c : cases) {
        // All cases share one console, so the switches are turned back on before the current case
        // turns its own off.
        console->isError = console->isWarning = console->isLog = console->isException = true;
        if (!c.switchedOn) {
            if (c.type == T::Error) console->isError = false;
            if (c.type == T::Warning) console->isWarning = false;
            if (c.type == T::Log) console->isLog = false;
            if (c.type == T::Exception) console->isException = false;
        }
        // The list keeps growing from case to case, so the check is relative to the count just
        // before the call.
        const size_t before = MyDebug::names.size();
        // A direct call reaches all five types and can pass a stack text, which engine messages
        // come without.
        console->HandleLog("boom", "at frame", c.type);
        if (c.listedAs) {
            ASSERT_EQ(MyDebug::names.size(), before + 1);
            EXPECT_EQ(MyDebug::names.back(), c.listedAs);
            EXPECT_EQ(console->output, c.listedAs);
            EXPECT_NE(console->stack.find("at frame</color>"), std::string::npos);
        } else {
            EXPECT_EQ(MyDebug::names.size(), before) << int(c.type);
            EXPECT_EQ(console->output, "boom");
            EXPECT_EQ(console->stack, "at frame");
        }
    }
}

// The switched-off warning leaves no gap: the start entry, the error and the info text make 3,
// with the info text directly at index 2.
TEST_F(Console, EngineLogLevelsArriveWithTheirColours) {
    TestConsole* console = MakeConsole();
    console->isWarning = false;
    engine::Log::Error("bad");
    engine::Log::Warning("odd");
    engine::Log::Info("fine");
    ASSERT_EQ(MyDebug::names.size(), 3u);
    EXPECT_EQ(MyDebug::names[1], "<color=#A90404FF>bad</color>");
    EXPECT_EQ(MyDebug::names[2], "<color=#000000FF>fine</color>");
}

// The count stays at 1 because the start entry survives its console in the static list, while the
// later message finds no listener.
TEST_F(Console, ListensOnlyWhileItExists) {
    TestConsole* console = MakeConsole();
    engine::GameObject::DestroyImmediate(&console->gameObject());
    engine::Log::Info("after");
    EXPECT_EQ(MyDebug::names.size(), 1u);
}

TEST(ConsoleLayout, WidthAndFontSizeGrowInStepsOf720Pixels) {
    struct Case {
        int screen, width, font;
    };
    // Whole steps count, as in integer division: 1024 / 720 gives 1, hence 600 and 10, while 1440
    // gives 2, hence 1200 and 20. Below 720 both results are 0.
    const Case cases[] = {{700, 0, 0}, {719, 0, 0}, {720, 600, 10}, {1024, 600, 10}, {1440, 1200, 20}, {2160, 1800, 30}};
    for (const Case& c : cases) {
        EXPECT_EQ(MyDebug::LabelWidth(c.screen), c.width) << c.screen;
        EXPECT_EQ(MyDebug::LabelFontSize(c.screen), c.font) << c.screen;
    }
    EXPECT_EQ(MyDebug::ContentHeight(0), 300.0f);
    EXPECT_EQ(MyDebug::ContentHeight(3), 3 * 250.0f + 300.0f);
    // The height stops growing at 20 entries, the capacity, so 26 entries give 5300 and not 6800.
    EXPECT_EQ(MyDebug::ContentHeight(26), 20 * 250.0f + 300.0f);
}

// --console puts a console in every scene; the entries carry over and each adds a start entry.
TEST_F(Console, ConsoleOptionPlacesOneInEveryScene) {
    app_test::Scenes scenes;
    scenes.Add("one", R"({"objects": [{"name": "Camera"}]})");
    scenes.Add("two", R"({"objects": [{"name": "Camera"}]})");
    // Set before the first load, so that scene one gets its console too.
    engine::CommandLine::Set("console", "");
    ASSERT_TRUE(engine::Runtime::Get().LoadScene("one"));
    Frame();
    std::vector<TestConsole*> consoles;
    engine::Runtime::Get().activeScene().FindComponents(consoles);
    ASSERT_EQ(consoles.size(), 1u);
    EXPECT_EQ(MyDebug::names.size(), 1u);

    ASSERT_TRUE(engine::Runtime::Get().LoadScene("two"));
    Frame();
    consoles.clear();
    engine::Runtime::Get().activeScene().FindComponents(consoles);
    ASSERT_EQ(consoles.size(), 1u);
    ASSERT_EQ(MyDebug::names.size(), 2u);
    EXPECT_EQ(MyDebug::names[1], "调试测试程序");
    // If both consoles were listening, this one message would be listed twice and the count would
    // be 4.
    engine::Log::Info("once");
    EXPECT_EQ(MyDebug::names.size(), 3u);  // the first scene's console is gone and no longer listens
}

TEST_F(Console, NoConsoleWithoutTheOption) {
    app_test::Scenes scenes;
    scenes.Add("one", R"({"objects": [{"name": "Camera"}]})");
    ASSERT_TRUE(engine::Runtime::Get().LoadScene("one"));
    Frame();
    std::vector<TestConsole*> consoles;
    engine::Runtime::Get().activeScene().FindComponents(consoles);
    EXPECT_TRUE(consoles.empty());
}

// With a GUI to draw into, the panel draws and its view owns the scroll position.
TEST_F(Console, DrawsIntoAGuiAndKeepsTheScrollPosition) {
    ASSERT_EQ(ImGui::GetCurrentContext(), nullptr);
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(1440, 900);
    io.DeltaTime = 1.0f / 60.0f;
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    // Asking for the pixels makes ImGui build its font atlas, which no renderer backend does here.
    // The pixels and sizes themselves are not used.
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    engine::Screen::SetSize(1440, 900);

    TestConsole* console = MakeConsole();
    for (int i = 0; i < 30; ++i) engine::Log::Warning("warning " + std::to_string(i) + " with a long text to wrap across the panel");
    MyDebug* panel = console->gameObject().GetComponent<MyDebug>();
    // Widgets may be submitted only between NewFrame and Render, and Render produces the draw data
    // that is read further down.
    auto pass = [] {
        ImGui::NewFrame();
        engine::Runtime::Get().RunGuiPass();
        ImGui::Render();
    };
    Frame();  // Start
    // 31 entries have to lose 11 to reach 20, and one goes per pass, so 12 passes are enough.
    for (int i = 0; i < 12; ++i) pass();
    EXPECT_EQ(MyDebug::names.size(), 20u);
    EXPECT_GT(ImGui::GetDrawData()->TotalVtxCount, 0);
    EXPECT_EQ(panel->ScrollPos.y, 0.0f);

    // Twenty entries make the content 5300 high against a display of 900, which leaves room to
    // scroll to 120. Several passes show that drawing does not reset the value.
    panel->ScrollPos = {0, 120};
    for (int i = 0; i < 3; ++i) pass();
    EXPECT_EQ(panel->ScrollPos.y, 120.0f);

    // The checks since CreateContext are EXPECTs, which continue after a failure, so the context
    // is still destroyed and later tests start without one.
    ImGui::DestroyContext();
    EXPECT_EQ(ImGui::GetCurrentContext(), nullptr);
}

}  // namespace
