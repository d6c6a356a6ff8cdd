// twentyisles: the game's executable. Opens the start scene in a window, or runs headless
// for tests and scripts (see --help).
#include <charconv>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <string>

#include "engine/assets/Resources.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/platform/CommandLine.h"
#include "engine/platform/Device.h"
#include "engine/platform/InstallPaths.h"
#include "engine/platform/Runner.h"
#include "game/Version.h"
#include "game/app/GameData.h"

namespace {

// The same table feeds both Parse and Usage, so an entry added here is accepted and listed in the
// help at once. The flag after the name is true when the option carries a value, as 'run-for'
// does, and false for a bare switch such as 'headless'.
const std::vector<engine::CommandLine::Option> kOptions = {
    {"headless", false, "no window and no sound device; each frame advances 1/60 s of game time"},
    {"run-for", true, "stop after S seconds (headless default: 10)"},
    {"scene", true, "open scene NAME instead of the start scene"},
    {"data-dir", true, "keep every file the game writes under DIR"},
    {"assets", true, "the built assets folder (default: assets beside the executable, else the installed share/twentyisles)"},
    {"size", true, "screen size WxH in pixels (default: headless 1024x768; a window the largest of that shape that fits the display)"},
    {"seed", true, "seed the shared random generator with N"},
    {"script", true, "play timed touches and keys from FILE (see the README)"},
    {"report", true, "write a JSON report of the run to FILE at exit ('-' for stdout)"},
    {"lang", true, "override the system language (zh, zh-Hans, zh-Hant, zh-TW, ja, ko, en, fr, ...)"},
    {"asset-type", true, "take scenes and templates from 'resource' folders or 'bundle' archives"},
    {"renderer", true, "draw with 'software', 'accelerated' or 'auto' (default: software when the graphics driver is itself software)"},
    {"date", true, "take YYYY-MM-DD as today's date (what the report writes), so a scripted run writes the same files every day"},
    {"console", false, "show the on-screen log console in every scene"},
    {"out", true, "the level layout tool (--scene leveltool) writes its screenshots and JSON to DIR (default: the data folder)"},
    {"level", true, "the level layout tool opens a question of the level file FILE"},
    {"question", true, "with --level: the question to open, 1 to 5 (default 1)"},
    {"day", true, "take day N (days since 1970-01-01) as today for the facts' review (headless default: 0, so a run does not depend on the date)"},
    {"help", false, "show this help"},
    {"version", false, "show the version"},
};

// Accepts two whole numbers around a lowercase 'x'. Each from_chars must stop precisely at the
// separator or at the end of the text, so '1024x768' gives 1024 and 768, while '800x600px' and
// '800x600x2' fail because the second number ends too early. w and h may already be changed when
// false is returned, so a caller must not go on with them.
bool ParseSize(const std::string& s, int& w, int& h) {
    auto x = s.find('x');
    if (x == std::string::npos) return false;
    auto r1 = std::from_chars(s.data(), s.data() + x, w);
    auto r2 = std::from_chars(s.data() + x + 1, s.data() + s.size(), h);
    return r1.ec == std::errc() && r1.ptr == s.data() + x && r2.ec == std::errc() && r2.ptr == s.data() + s.size() &&
           w > 0 && h > 0 && w <= 16384 && h <= 16384;
}

// Reads through Resources::root(), so main must mount the assets folder before it calls this. An
// unreadable file, text that is not a JSON object and a member that is not a string all end at the
// same message and the same fallback scene.
std::string StartScene() {
    // The content names its start scene in project.json.
    auto text = engine::Resources::ReadFile(engine::Resources::root() / "project.json");
    if (text) {
        auto doc = engine::ParseJson(*text);
        if (doc.is_object() && doc.contains("startScene") && doc["startScene"].is_string())
            return doc["startScene"].get<std::string>();
    }
    engine::Log::Error((engine::Resources::root() / "project.json").string() + ": startScene: missing; opening 'splash'");
    return "splash";
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    // Parsing comes first because Has and Get below answer from its result. Exit code 2 means a
    // bad command line, here and in the value checks that follow.
    if (!engine::CommandLine::Parse(argc, argv, kOptions, error)) {
        std::fprintf(stderr, "twentyisles: %s\n\nOptions:\n%s", error.c_str(), engine::CommandLine::Usage(kOptions).c_str());
        return 2;
    }
    using engine::CommandLine;
    if (CommandLine::Has("help")) {
        std::printf("Twenty Isles %s: a game of adding and taking away within twenty.\n\n"
                    "Usage: twentyisles [options]\n\n%s",
                    game::kVersion, CommandLine::Usage(kOptions).c_str());
        return 0;
    }
    if (CommandLine::Has("version")) {
        std::printf("twentyisles %s\n", game::kVersion);
        return 0;
    }

    engine::RunOptions opt;
    opt.headless = CommandLine::Has("headless");
    auto bad = [](const std::string& what) {
        std::fprintf(stderr, "twentyisles: %s\n", what.c_str());
        return 2;
    };
    if (auto v = CommandLine::Get("run-for")) {
        char* end = nullptr;
        opt.runFor = std::strtod(v->c_str(), &end);
        // strtod also reads 'inf' and 'nan' and stops quietly at the first character it can't use.
        // Testing *end refuses '10s', isfinite refuses the special values and an overflow such as
        // '1e999', and 0 is allowed.
        if (v->empty() || !end || *end || !std::isfinite(opt.runFor) || opt.runFor < 0)
            return bad("--run-for takes a finite number of seconds, not '" + *v + "'");
    }
    if (auto v = CommandLine::Get("size")) {
        if (!ParseSize(*v, opt.width, opt.height)) return bad("--size takes WxH, not '" + *v + "'");
    }
    opt.fitDisplay = !CommandLine::Has("size");
    if (auto v = CommandLine::Get("seed")) {
        // Unsigned, so from_chars refuses a minus sign as well as a number beyond 64 bits. Without
        // the option opt.seed keeps its own default.
        std::uint64_t seed = 0;
        auto r = std::from_chars(v->data(), v->data() + v->size(), seed);
        if (r.ec != std::errc() || r.ptr != v->data() + v->size()) return bad("--seed takes a whole number, not '" + *v + "'");
        opt.seed = seed;
    }
    if (auto v = CommandLine::Get("asset-type"); v && *v != "resource" && *v != "bundle")
        return bad("--asset-type takes 'resource' or 'bundle', not '" + *v + "'");
    if (auto v = CommandLine::Get("renderer")) {
        if (*v != "software" && *v != "accelerated" && *v != "auto")
            return bad("--renderer takes 'software', 'accelerated' or 'auto', not '" + *v + "'");
        opt.renderer = *v;
    }
    if (auto v = CommandLine::Get("day")) {
        int day = 0;
        auto r = std::from_chars(v->data(), v->data() + v->size(), day);
        if (r.ec != std::errc() || r.ptr != v->data() + v->size() || day < 0) return bad("--day takes a whole number of days, not '" + *v + "'");
        // The clock returns a constant, so the day can't change during a run that passes midnight.
        // A windowed run without the option leaves the clock as it was.
        game::GameData::SetClock([day] { return day; });
    } else if (opt.headless) {
        game::GameData::SetClock([] { return 0; });
    }
    opt.scene = CommandLine::Get("scene").value_or("");
    opt.dataDir = CommandLine::Get("data-dir").value_or("");
    opt.assets = CommandLine::Get("assets").value_or("");
    opt.script = CommandLine::Get("script").value_or("");
    opt.report = CommandLine::Get("report").value_or("");

    int code;
    {
        // Order matters here: StartScene reads project.json from the mounted folder, so Mount
        // comes before it. The inner block destroys the Runner before ShutdownPlatform is called,
        // which is why code is declared outside.
        engine::Runner runner(opt);
        std::filesystem::path assets = opt.assets.empty() ? engine::DefaultAssetsDir() : opt.assets;
        engine::Resources::Mount(assets);
        bool ok = runner.Open(StartScene());
        // Run is called even when Open fails; the failure then only turns an exit code of 0 into
        // 1, and a nonzero code from Run is kept.
        code = runner.Run();
        if (!ok && code == 0) code = 1;
    }
    engine::ShutdownPlatform();
    return code;
}
