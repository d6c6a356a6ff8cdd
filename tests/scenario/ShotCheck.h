#pragma once
// Where the scenario tests write the screenshots a person looks at, and a quick check that a
// picture is not blank.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/TempAssets.h"

namespace scenario {

inline std::filesystem::path ShotFolder() {
    auto dir = testing_support::BuiltAssets().parent_path() / "screenshots";
    std::filesystem::create_directories(dir);
    return dir;
}

// How many distinct colours a coarse grid of the picture holds: a blank or one-colour screen
// has one or two. Also gives the picture's size.
inline int DistinctColours(const std::filesystem::path& file, int& w, int& h) {
    SDL_Surface* raw = IMG_Load(file.string().c_str());
    if (!raw) return 0;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    w = s->w;
    h = s->h;
    std::set<std::uint32_t> colours;
    auto* px = static_cast<std::uint8_t*>(s->pixels);
    for (int y = 0; y < s->h; y += s->h / 16)
        for (int x = 0; x < s->w; x += s->w / 16) {
            std::uint8_t* p = px + y * s->pitch + x * 4;
            colours.insert((p[0] >> 4) << 8 | (p[1] >> 4) << 4 | (p[2] >> 4));  // RGB only
        }
    SDL_FreeSurface(s);
    return int(colours.size());
}

// A screen to look at: a language at a size. Every language at 4:3 and at 16:9:
//     INSTANTIATE_TEST_SUITE_P(Languages, MyShots, ::testing::ValuesIn(EveryLook()), LookName);
struct ShotLook {
    const char* lang;
    int width, height;
};
inline std::vector<ShotLook> EveryLook() {
    std::vector<ShotLook> out;
    for (const char* lang : {"en", "zh-Hans", "zh-Hant", "ja", "ko"})
        for (auto [w, h] : {std::pair{1024, 768}, std::pair{1280, 720}}) out.push_back({lang, w, h});
    return out;
}
inline std::string LookName(const ::testing::TestParamInfo<ShotLook>& info) {
    std::string n = std::string(info.param.lang) + "_" + std::to_string(info.param.width);
    for (char& c : n)
        if (c == '-') c = '_';
    return n;
}

}  // namespace scenario
