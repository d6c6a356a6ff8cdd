// Every label of every shipped scene, in all five languages and on both screen shapes, stays
// inside the board it sits on and inside the screen, and nothing drawn above it covers it.
#include <filesystem>
#include <sstream>

#include "engine/core/GameObject.h"
#include "engine/platform/CommandLine.h"
#include "engine/platform/Screen.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextRenderer.h"
#include "scenario/LabelFaults.h"
#include "scenario/ScenarioFixture.h"

using namespace scenario;

namespace {

struct Shape {
    int w, h;
};

class LabelsFit : public Scenario {
protected:
    void TearDown() override {
        Scenario::TearDown();
        engine::CommandLine::Clear();
    }
    void OpenAt(const std::string& scene, Shape s) {
        OpenSized(scene, s.w, s.h);
    }
};

TEST_F(LabelsFit, EveryLabelOfEveryShippedSceneStaysInsideItsBoardInEveryLanguage) {
    std::vector<std::string> scenes;
    for (auto& f : std::filesystem::directory_iterator(testing_support::BuiltAssets() / "scenes"))
        if (f.path().extension() == ".json" && f.path().stem() != "rendertest") scenes.push_back(f.path().stem().string());
    std::sort(scenes.begin(), scenes.end());
    ASSERT_GE(scenes.size(), 6u);
    std::vector<std::string> faults;
    int checked = 0;
    for (const char* lang : {"en", "zh", "zh-TW", "ja", "ko"})
        for (Shape shape : {Shape{1024, 768}, Shape{1280, 720}})
            for (auto& scene : scenes) {
                engine::CommandLine::Clear();
                engine::CommandLine::Set("lang", lang);
                OpenAt(scene, shape);
                const std::string where = scene + " (" + lang + ", " + std::to_string(shape.w) + "x" + std::to_string(shape.h) + ")";
                for (double t : {0.3, 2.6}) {  // the connect screen changes its words at 0.5 s, the title shows at 1 s
                    Run(t - engine::Time::time() > 0 ? t - engine::Time::time() : 0);
                    if (SceneName() != scene) break;  // a start scene that moved on by itself
                    auto f = Faults(where + " at " + std::to_string(t).substr(0, 3) + " s");
                    faults.insert(faults.end(), f.begin(), f.end());
                    ++checked;
                }
                runner.reset();
                engine::Settings::Close();
            }
    EXPECT_GT(checked, 60);
    std::string all;
    for (auto& f : faults) all += f + "\n";
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << all;
}

}  // namespace
