#include "engine/platform/web/Page.h"

#include <emscripten.h>

#include <string>

#include "engine/platform/Report.h"
#include "engine/storage/Settings.h"

// The page's own script (library.js).
extern "C" {
void ti_page_open();
void ti_page_persist();
void ti_page_frame_ran(int firstSceneDrawn);

// What the run did so far, as the headless report has it (scenes, log, sounds, analytics), for
// the page's script and the browser tests: Module.tiReport() reads it.
EMSCRIPTEN_KEEPALIVE const char* ti_page_report() {
    static std::string text;
    text = engine::RunReport::Build().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return text.c_str();
}
}

namespace engine::page {

namespace {
std::function<void()>& Frame() {
    static std::function<void()> f;
    return f;
}
}  // namespace

std::filesystem::path DataDir() { return "/data"; }

void Open() {
    ti_page_open();
    // The browser keeps the files only once they are copied into its storage: after every write
    // the store has kept, so progress is there after a reload or a closed tab.
    Settings::SetWrittenHook([] { ti_page_persist(); });
}

void RunFrames(std::function<void()> frame) {
    Frame() = std::move(frame);
    emscripten_set_main_loop(
        [] {
            if (auto& f = Frame()) f();
        },
        0, 1);
}

void FrameRan(bool firstSceneDrawn) { ti_page_frame_ran(firstSceneDrawn ? 1 : 0); }

void StopFrames() { emscripten_cancel_main_loop(); }

}  // namespace engine::page
