#pragma once
// The real mode menu and island map with the promotion pointed at a web server on 127.0.0.1,
// every address the game opens recorded instead of opened, and the parent gate passed the way
// a grown-up does.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/Download.h"
#include "engine/core/GameObject.h"
#include "engine/platform/OpenAddress.h"
#include "engine/render/Camera.h"
#include "game/app/App.h"
#include "game/flow/MgrLevel.h"
#include "game/flow/ParentGate.h"
#include "game/promo/AdView.h"
#include "scenario/ScenarioFixture.h"
#include "support/TempAssets.h"

namespace scenario {

class PromoScenario : public Scenario {
protected:
    void SetUp() override {
        ResetPromotion();
        engine::SetAddressOpener([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
    }
    void TearDown() override {
        engine::SetAddressOpener({});
        ResetPromotion();
        Scenario::TearDown();
    }
    static void ResetPromotion() {
        game::AdView::Message.reset();
        game::AdView::RandomList.clear();
        game::AdView::AdUrlRoot.clear();
    }

    // Loads `scene` again (or for the first time) and lets it settle.
    void Visit(const std::string& scene, double settle = 1.0, bool waitDownloads = true) {
        const size_t before = runner->Report()["scenes"].size();
        // The loader takes a request once the last change has ended.
        bool asked = false;
        for (int i = 0; i < 600 && !(asked = game::App::MgrLevel().Load(scene, 0, game::LoadType::Default)); ++i) runner->Step();
        ASSERT_TRUE(asked);
        for (int i = 0; i < 600 && runner->Report()["scenes"].size() == before; ++i) runner->Step();
        ASSERT_EQ(SceneName(), scene);
        Settle(settle, waitDownloads);
    }
    // Runs `seconds`; with `waitDownloads` every frame waits for the web downloads it started,
    // so that what a headless run shows does not depend on how fast the server answered.
    void Settle(double seconds, bool waitDownloads = true) {
        const double end = engine::Time::unscaledTime() + seconds;
        while (engine::Time::unscaledTime() + 1e-9 < end) {
            runner->Step();
            if (waitDownloads) engine::Download::WaitAll();
        }
    }
    template <typename T>
    T* FindComponent() const {
        return engine::Runtime::Get().activeScene().FindComponent<T>();
    }
    // Two fingers on the gate's two dots for `seconds`.
    void HoldGate(double seconds = 3.2) {
        game::ParentGate* gate = FindComponent<game::ParentGate>();
        ASSERT_NE(gate, nullptr);
        auto* cam = engine::Camera::main();
        const engine::Vec2 left = cam->WorldToScreen(gate->_DotLeft->transform().position());
        const engine::Vec2 right = cam->WorldToScreen(gate->_DotRight->transform().position());
        runner->Down(0, left);
        runner->Down(1, right);
        Run(seconds);
        runner->Up(0, left);
        runner->Up(1, right);
        runner->Step();
    }
    // Log lines of warning or error level since game time `from`.
    std::vector<std::string> Faults(double from) const {
        std::vector<std::string> out;
        const auto report = runner->Report();
        for (auto& l : report["log"])
            if (l["level"] != "info" && l["t"].get<double>() >= from) out.push_back(l["text"]);
        return out;
    }
    int AnalyticsCount(const std::string& event) const {
        int n = 0;
        const auto report = runner->Report();
        for (auto& e : report["analytics"]) n += e["event"] == event;
        return n;
    }

    std::vector<std::string> opened;
};

// A built picture of the game, as PNG bytes.
inline std::string PngBytes(const std::string& name = "common/button_ok") {
    std::ifstream in(testing_support::BuiltAssets() / "resources" / "Textures" / (name + ".png"), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A plain JPEG picture of `w` x `h` pixels.
inline std::string JpegBytes(int w, int h, std::uint8_t shade) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, shade, std::uint8_t(255 - shade), 160, 255));
    const auto file = testing_support::MakeTempDir("ti-jpeg") / "p.jpg";
    IMG_SaveJPG(s, file.string().c_str(), 80);
    SDL_FreeSurface(s);
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    std::filesystem::remove_all(file.parent_path());
    return out.str();
}

// The promotion's configuration: apps with these ids, each with its button and picture names.
inline nlohmann::json PromoConfig(int type, const std::vector<int>& ids, const std::vector<int>& googleList, int maxNum = 3) {
    nlohmann::json items = nlohmann::json::array();
    for (int id : ids) {
        const std::string n = std::to_string(id);
        items.push_back({{"AppID", id}, {"Name", "app" + n}, {"SortID", id}, {"RandomAd", true}, {"IcoName", ""},
                         {"AppleAdd", ""}, {"GoogleAdd", "https://play.example/details?id=app" + n}, {"AmazonAdd", ""},
                         {"HuaWeiAdd", ""}, {"OthersAdd", ""}, {"TitleButtonTexNameEn", "button" + n},
                         {"TitleButtonTexNameCn", "button" + n + "_cn"}, {"BigAdTexNameEn", "big" + n},
                         {"BigAdTexNameCn", "big" + n + "_cn"}, {"BigAdTexHeightEn", 400}, {"BigAdTexHeightCn", 400}});
    }
    return {{"Type", type}, {"BGColor", {{"r", 240}, {"g", 246}, {"b", 252}, {"a", 0}}}, {"AppMaxNum", maxNum},
            {"GoogleMaxNum", maxNum}, {"AmazonMaxNum", maxNum}, {"HuaWeiMaxNum", maxNum}, {"OthersMaxNum", 0},
            {"GoogleList", googleList}, {"AppleList", nlohmann::json::array()}, {"AmazonList", nlohmann::json::array()},
            {"HuaWeiList", nlohmann::json::array()}, {"OthersList", nlohmann::json::array()}, {"ADItemMessages", items}};
}

// What a server of that configuration serves: the file, every button and every picture.
inline std::map<std::string, std::string> PromoFiles(const nlohmann::json& config) {
    std::map<std::string, std::string> files{{"/ad/AdConfig.json", config.dump()}};
    std::uint8_t shade = 40;
    for (auto& item : config["ADItemMessages"]) {
        const std::string n = std::to_string(item["AppID"].get<int>());
        files["/ad/Texture/button" + n + ".png"] = PngBytes();
        files["/ad/Texture/button" + n + "_cn.png"] = PngBytes();
        files["/ad/Texture/big" + n + ".jpg"] = JpegBytes(900, 400, shade);
        files["/ad/Texture/big" + n + "_cn.jpg"] = JpegBytes(900, 400, shade);
        shade = std::uint8_t(shade + 50);
    }
    return files;
}

}  // namespace scenario
