#pragma once
// Box level scenes played headless: island and level preset in the data folder, optional
// extra level files beside the built content, touches given in world units.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Runner.h"
#include "engine/render/Camera.h"
#include "engine/storage/Settings.h"
#include "game/boxes/BoxLevelManage.h"
#include "game/boxes/MathBox.h"
#include "game/boxes/MathBoxCar.h"
#include "game/boxes/MathBoxesPile.h"
#include "support/TempAssets.h"

namespace scenario {

using engine::Vec2;
using engine::Vec3;

// Two world points the box rules take as one place.
inline bool Near(Vec2 a, Vec2 b) { return (a - b).Length() < 1e-3f; }

class BoxScenario : public ::testing::Test {
protected:
    void TearDown() override {
        runner.reset();
        engine::Settings::Close();
        std::error_code ec;
        std::filesystem::remove_all(data, ec);
        if (!assets.empty()) std::filesystem::remove_all(assets, ec);
    }

    // A level file the next Open finds under Jsons/ (beside the built content).
    void AddLevelFile(const std::string& name, const std::string& text) { extraLevels.push_back({name, text}); }

    void Open(const std::string& scene, int island, int level, int width = 1024, int height = 768, bool shots = false) {
        engine::Settings::Close();
        data = testing_support::MakeTempDir("ti-box-data");
        {
            auto store = engine::Settings::OpenFolder(data);
            store->SetInt("BoxSceneTheme", island);
            store->SetInt("BoxThemeLevel", level);
        }
        engine::RunOptions o;
        o.headless = true;
        o.assets = AssetsFolder();
        o.dataDir = data;
        o.scene = scene;
        o.width = width;
        o.height = height;
        o.wantScreenshots = shots;
        o.seed = 1;
        runner = std::make_unique<engine::Runner>(o);
        ASSERT_TRUE(runner->Open("splash"));
        runner->Step();
    }

    // Opens the fixture field and waits until its piles stand and touch is open.
    void OpenField(int level = 1, int width = 1024, int height = 768, bool shots = false) {
        Open("boxfield", 1, level, width, height, shots);
        RunUntil([this] { return Ctrl() && Ctrl()->boxCanPress; }, 5);
        ASSERT_TRUE(Ctrl() && Ctrl()->boxCanPress);
    }

    game::BoxLevelManage* Ctrl() const { return game::BoxLevelManage::instance(); }
    game::MathBoxCar* Car() const { return Ctrl() ? Ctrl()->mathBoxCar.get() : nullptr; }
    std::string SceneName() const { return engine::Runtime::Get().activeScene().name(); }

    void Run(double seconds) { runner->StepSeconds(seconds); }
    void Frames(int n) { runner->Step(n); }
    template <typename F>
    bool RunUntil(F done, double limit) {
        for (int i = 0; i < int(limit * 60) && !done(); ++i) runner->Step();
        return done();
    }

    // Removes every pile of the field at once.
    void ClearField() {
        auto piles = Ctrl()->AllMathBoxesPileList;
        for (auto& p : piles)
            if (p) engine::GameObject::DestroyImmediate(&p->gameObject());
        Ctrl()->AllMathBoxesPileList.clear();
        Ctrl()->allMathBoxList.clear();
    }
    // A pile whose boxes stand at the given world positions (the first is the pile's place).
    game::MathBoxesPile* MakePile(std::vector<Vec2> world) {
        game::BoxesData d;
        d.boxesPilePosition = world.front();
        for (auto& w : world) d.boxesPosition.push_back(w - world.front());
        game::MathBoxesPile* p = Ctrl()->CreatePile(d);
        Ctrl()->CheckAllMathBoxSolidLineShow();
        return p;
    }
    // The pile that has a box standing at the world point.
    game::MathBoxesPile* PileAt(Vec2 world) const {
        for (auto& p : Ctrl()->AllMathBoxesPileList)
            if (p)
                for (auto& b : p->_mathBox)
                    if (b && (b->position().xy() - world).Length() < 1e-3f) return p.get();
        return nullptr;
    }
    int PileCount() const { return int(Ctrl()->AllMathBoxesPileList.size()); }
    // Every box of the field stands on a grid point of its own, and no pile is held.
    void ExpectAtRestOnTheGrid() const {
        const auto all = Ctrl()->AllBoxes();
        for (size_t i = 0; i < all.size(); ++i) {
            const Vec2 p = all[i]->position().xy();
            EXPECT_TRUE(Near(Ctrl()->GetBoxNewPosition(p, true), p)) << "off the grid: " << p.x << "," << p.y;
            for (size_t j = i + 1; j < all.size(); ++j)
                EXPECT_FALSE(Near(p, all[j]->position().xy())) << "two boxes at " << p.x << "," << p.y;
        }
        for (auto& pile : Ctrl()->AllMathBoxesPileList) EXPECT_FALSE(pile && pile->isPressed);
    }

    Vec2 Screen(Vec2 world) const { return engine::Camera::main()->WorldToScreen(Vec3{world.x, world.y, 0}); }
    void Down(Vec2 w) {
        runner->Down(0, Screen(w));
        runner->Step();
    }
    void MoveTo(Vec2 w) {
        runner->Move(0, Screen(w));
        runner->Step();
    }
    void Up(Vec2 w, int settle = 3) {
        runner->Up(0, Screen(w));
        runner->Step(settle);
    }
    // Presses at `from`, moves in `steps` frames to `to` (and holds there one frame).
    void DragTo(Vec2 from, Vec2 to, int steps = 8) {
        Down(from);
        for (int i = 1; i <= steps; ++i) MoveTo(from + (to - from) * (float(i) / float(steps)));
        MoveTo(to);
    }
    void Drag(Vec2 from, Vec2 to, int steps = 8) {
        DragTo(from, to, steps);
        Up(to);
    }
    // A slide from `from` to `to` in small steps (a finger never jumps over a box).
    void Slide(Vec2 from, Vec2 to, float step = 0.2f) {
        Down(from);
        const int n = std::max(1, int((to - from).Length() / step));
        for (int i = 1; i <= n; ++i) MoveTo(from + (to - from) * (float(i) / float(n)));
        Up(to);
    }

    int SoundCount(const std::string& clip) const {
        int n = 0;
        const auto report = runner->Report();
        for (auto& s : report["sounds"]) n += s["clip"] == clip;
        return n;
    }
    int LogCount(const std::string& level, const std::string& part = "") const {
        int n = 0;
        const auto report = runner->Report();
        for (auto& l : report["log"])
            n += l["level"] == level && l["text"].get<std::string>().find(part) != std::string::npos;
        return n;
    }

    std::filesystem::path data;
    std::unique_ptr<engine::Runner> runner;

private:
    struct Extra {
        std::string name, text;
    };
    std::vector<Extra> extraLevels;
    std::filesystem::path assets;

    // The built content, or a folder of links to it with the extra level files beside.
    std::filesystem::path AssetsFolder() {
        const auto built = std::filesystem::absolute(testing_support::BuiltAssets());
        if (extraLevels.empty()) return built;
        namespace fs = std::filesystem;
        assets = testing_support::MakeTempDir("ti-box-assets");
        for (auto& e : fs::directory_iterator(built))
            if (e.path().filename() != "resources") fs::create_directory_symlink(e.path(), assets / e.path().filename());
        fs::create_directories(assets / "resources" / "Jsons");
        for (auto& e : fs::directory_iterator(built / "resources")) {
            if (e.path().filename() == "Jsons") continue;
            if (e.is_directory()) fs::create_directory_symlink(e.path(), assets / "resources" / e.path().filename());
            else fs::create_symlink(e.path(), assets / "resources" / e.path().filename());
        }
        if (fs::exists(built / "resources" / "Jsons"))
            for (auto& e : fs::directory_iterator(built / "resources" / "Jsons"))
                fs::create_symlink(e.path(), assets / "resources" / "Jsons" / e.path().filename());
        for (auto& x : extraLevels) {
            fs::remove(assets / "resources" / "Jsons" / (x.name + ".json"));
            std::ofstream(assets / "resources" / "Jsons" / (x.name + ".json")) << x.text;
        }
        return assets;
    }
};

}  // namespace scenario
