// Where the game's window opens: the largest size of the game's shape that fits the display's
// usable area (or the size asked), centred on it and never above its top edge; and a window run
// of the real program on a 1280x720 screen, which must open inside the screen and exit 0 (under
// the sanitizers too: the system's D-Bus library keeps allocations that are not ours).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include <nlohmann/json.hpp>
#include <sys/wait.h>

#include "engine/platform/Window.h"
#include "support/RunCommand.h"
#include "support/TempAssets.h"

using engine::PlaceWindow;
using engine::WindowRect;

namespace {

TEST(WindowPlace, TheLargestSizeOfTheShapeFitsTheUsableAreaCentred) {
    struct Case {
        const char* what;
        int width, height;
        bool fit;
        WindowRect usable;
        int left, right, top, bottom;
        WindowRect expected;
    } cases[] = {
        {"a 1280x720 screen", 1024, 768, true, {0, 0, 1280, 720}, 0, 0, 0, 0, {160, 0, 960, 720}},
        {"a panel on top and a title bar", 1024, 768, true, {0, 32, 1920, 1048}, 2, 2, 30, 2, {283, 62, 1354, 1016}},
        {"a wide screen", 1024, 768, true, {0, 0, 2560, 1440}, 0, 0, 0, 0, {320, 0, 1920, 1440}},
        {"a screen standing up", 1024, 768, true, {0, 0, 768, 1024}, 0, 0, 0, 0, {0, 224, 768, 576}},
        {"a second display to the right", 1024, 768, true, {1920, 0, 1024, 768}, 0, 0, 0, 0, {1920, 0, 1024, 768}},
        {"a size asked for, smaller", 800, 600, false, {0, 0, 1280, 720}, 0, 0, 0, 0, {240, 60, 800, 600}},
        {"a size asked for, larger than the screen", 1600, 1200, false, {0, 24, 1280, 696}, 0, 0, 20, 0,
         {0, 44, 1600, 1200}},
    };
    for (auto& c : cases)
        EXPECT_EQ(PlaceWindow(c.width, c.height, c.fit, c.usable, c.left, c.right, c.top, c.bottom), c.expected)
            << c.what;
}

// The real program in a window on a 1280x720 X screen (skipped where there is no Xvfb).
std::string RunInWindow(const std::string& args, int& status) {
    const char* bin = std::getenv("TI_BINARY");
    return testing_support::RunCommand(
        "env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy xvfb-run -a -s '-screen 0 1280x720x24' " + std::string(bin) + " " +
            args + " 2>&1",
        status);
}

TEST(WindowPlace, AWindowRunOnA1280x720ScreenOpensInsideItAndExitsZero) {
    if (!std::getenv("TI_BINARY")) GTEST_SKIP() << "TI_BINARY is not set";
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xvfb-run";
    testing_support::TempAssets tmp;
    const std::string dir = tmp.root().string();
    const std::string common = "--scene title --run-for 1 --data-dir " + dir + " --report " + dir + "/r.json";
    struct Case {
        const char* args;
        WindowRect expected;
    } cases[] = {{"", {160, 0, 960, 720}}, {"--size 800x600", {240, 60, 800, 600}}};
    for (auto& c : cases) {
        int status = 0;
        const std::string out = RunInWindow(common + " " + c.args, status);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.args << " → " << status << "\n" << out;
        std::ifstream in(dir + "/r.json");
        ASSERT_TRUE(in) << out;
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        auto report = nlohmann::json::parse(text, nullptr, false);
        ASSERT_TRUE(report.is_object() && report.contains("window") && report["window"].size() == 1) << text;
        const auto& w = report["window"][0];
        EXPECT_EQ((WindowRect{w["x"], w["y"], w["width"], w["height"]}), c.expected) << c.args << ": " << w.dump();
    }
}

}  // namespace
