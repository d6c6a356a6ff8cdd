// How a window chooses to draw: the software canvas where the graphics driver is itself
// software (or there is none), SDL's hardware renderer otherwise, and --renderer to force either.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>

#include "engine/assets/Resources.h"

#include "engine/platform/Runner.h"
#include "engine/render/RenderBackend.h"
#include "support/LogCapture.h"
#include "support/TempAssets.h"

using namespace engine;

namespace {

// Covers how the drawing method is picked, from the driver's name up to the command line. Driver
// names are classified directly, then a Runner opens a small scene in a window under each choice
// and steps it, and last the built program is run as a separate process with a bad choice to check
// its exit code and message.
TEST(RendererChoice, GlDriversThatDrawOnTheProcessorAreKnownByName) {
    // The AMD name contains "LLVM" yet is hardware, so that word alone must not decide; an empty
    // name counts as not software.
    const std::pair<const char*, bool> cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Software Rasterizer", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"NVIDIA GeForce GTX 1060/PCIe/SSE2", false},
        {"AMD Radeon RX 580 (polaris10, LLVM 15.0.6, DRM 3.49, 6.1.0)", false},
        {"", false},
    };
    for (auto [name, software] : cases) EXPECT_EQ(IsSoftwareGlRenderer(name), software) << name;
}

TEST(RendererChoice, EveryChoiceDrawsAWindowAndAcceleratedFallsBackWhenThereIsNoHardware) {
    testing_support::TempAssets assets;
    assets.Scene("w", R"({"objects": [{"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
        "components": [{"type": "Camera", "backgroundColor": "#10a050"}]}]})");
    for (const char* choice : {"software", "accelerated", "auto"}) {
        SCOPED_TRACE(choice);
        RunOptions o;
        o.headless = false;
        o.width = 320;
        o.height = 240;
        o.renderer = choice;
        o.assets = assets.root();
        o.dataDir = assets.root() / "data";
        // Made before the Runner, to catch what Open logs, and anew for each choice, so a message
        // from an earlier one can't satisfy the check.
        testing_support::LogCapture log;
        Runner runner(o);
        ASSERT_TRUE(runner.Open("w"));
        // The tests' dummy video driver has no hardware renderer.
        EXPECT_TRUE(RenderDevice::software());
        // Only the forced choice has to report the fallback.
        if (std::string(choice) == "accelerated") {
            EXPECT_TRUE(log.Contains("No hardware renderer")) << log.Errors();
        }
        runner.Step(2);
        EXPECT_TRUE(RenderDevice::lastFrame().drew || RenderDevice::lastFrame().presented);
    }
}

TEST(RendererChoice, AnUnknownRendererIsRefusedByName) {
    const char* bin = std::getenv("TI_BINARY");
    if (!bin) GTEST_SKIP() << "TI_BINARY is not set";
    testing_support::TempAssets tmp;
    auto out = tmp.root() / "out.txt";
    // Standard output is redirected first, so 2>&1 sends errors to the same file.
    std::string cmd = std::string(bin) + " --headless --run-for 0.1 --renderer fast >" + out.string() + " 2>&1";
    int status = std::system(cmd.c_str());
    // system() returns a wait status, not the exit code; WEXITSTATUS means something only after a
    // normal exit.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    auto text = Resources::ReadFile(out);
    ASSERT_TRUE(text);
    EXPECT_NE(text->find("--renderer takes 'software', 'accelerated' or 'auto', not 'fast'"), std::string::npos) << *text;
}

}  // namespace
