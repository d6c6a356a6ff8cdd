// A headless run is a function of content, seed and script: two runs of the game binary give
// the same report, in both asset modes, however busy the machine is.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "support/TempAssets.h"

namespace fs = std::filesystem;

namespace {

// The start road, past the title into the loading scene and on (to the teaching scene, or its
// failed fetch while it is not built), with taps landing on whatever is there.
const char* kScript =
    "at 2 tap 512 384\n"
    "at 6 tap 300 500\n"
    "at 12 tap 512 384\n"
    "at 14.5 tap 225 430\n";

std::string Quote(const fs::path& p) { return "'" + p.string() + "'"; }

struct Played {
    int code = -1;
    nlohmann::json report;
};

Played Play(const fs::path& work, const std::string& tag, const std::string& mode) {
    const fs::path script = work / "road.txt", report = work / (tag + ".json"), data = work / ("data " + tag);
    std::ofstream(script) << kScript;
    const std::string cmd = Quote(std::getenv("TI_BINARY")) + " --headless --run-for 17 --seed 7 --asset-type " + mode +
                            " --assets " + Quote(testing_support::BuiltAssets()) + " --script " + Quote(script) +
                            " --data-dir " + Quote(data) + " --report " + Quote(report) + " 2>/dev/null";
    Played r;
    const int status = std::system(cmd.c_str());
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(report);
    r.report = nlohmann::json::parse(in, nullptr, false);
    return r;
}

// The fields that may differ between two runs, and only those: what measures real time
// (startup.firstFrameSeconds) and what names the run's own data folder (app[].settings, and
// the folder inside any log text).
nlohmann::json Comparable(nlohmann::json report, const fs::path& data) {
    for (auto& s : report["startup"]) s.erase("firstFrameSeconds");
    for (auto& a : report["app"]) a.erase("settings");
    for (auto& l : report["log"]) {
        std::string text = l["text"];
        for (size_t at; (at = text.find(data.string())) != std::string::npos;) text.replace(at, data.string().size(), "<data>");
        l["text"] = text;
    }
    return report;
}

TEST(Determinism, TwoRunsOfTheStartRoadGiveTheSameReportInBothAssetModes) {
    const fs::path work = testing_support::MakeTempDir("ti-determinism");
    for (const char* mode : {"resource", "bundle"}) {
        SCOPED_TRACE(mode);
        Played first = Play(work, std::string(mode) + "-1", mode), second = Play(work, std::string(mode) + "-2", mode);
        ASSERT_EQ(first.code, 0);
        ASSERT_EQ(second.code, 0);
        ASSERT_TRUE(first.report.is_object() && second.report.is_object());
        // The road was really walked, with sounds and events on the way.
        std::vector<std::string> scenes;
        for (auto& s : first.report["scenes"]) scenes.push_back(s["name"]);
        ASSERT_GE(scenes.size(), 4u);
        EXPECT_EQ(std::vector<std::string>(scenes.begin(), scenes.begin() + 4),
                  (std::vector<std::string>{"splash", "logo", "title", "Loading"}));
        EXPECT_GE(first.report["sounds"].size(), 5u);
        EXPECT_GE(first.report["analytics"].size(), 5u);
        // The fields allowed to differ are there to differ.
        EXPECT_NE(first.report["app"][0]["settings"], second.report["app"][0]["settings"]);
        ASSERT_TRUE(first.report["startup"][0].contains("firstFrameSeconds"));

        const auto a = Comparable(first.report, work / ("data " + std::string(mode) + "-1"));
        const auto b = Comparable(second.report, work / ("data " + std::string(mode) + "-2"));
        for (const char* section : {"scene", "scenes", "log", "sounds", "analytics", "app", "startup"})
            EXPECT_EQ(a[section], b[section]) << section << ":\n" << a[section].dump(1) << "\n" << b[section].dump(1);
        EXPECT_EQ(a, b);
    }
    std::error_code ec;
    fs::remove_all(work, ec);
}

}  // namespace
