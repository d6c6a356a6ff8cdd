#pragma once
// Backends that a run installs: the window and renderer, physics, audio, the GUI.
// Each backend registers itself from its own source file; the runner asks every one of them,
// in order, for the system it wants in the frame (nullptr: not in this run, e.g. a window
// in a headless run).
//
// Orders in use: 10 window and renderer, 30 physics, 40 audio, 50 GUI. The runner's own
// input aging runs first and its script feed at 15, after the window has pumped its events.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Registry.h"
#include "engine/core/Runtime.h"

namespace engine {

struct RunOptions;

struct BackendSpec {
    const char* name;
    int order;
    std::function<std::unique_ptr<System>(const RunOptions&)> make;
    // False when the run cannot go on without this backend and it gave nothing.
    bool required = false;
};

class Backends {
public:
    static bool Register(BackendSpec spec);
    // Sorted by order.
    static std::vector<BackendSpec> All();

    // Work to finish when a run ends, before its report is written (analytics flushes its
    // posts there, with a short bound). Called in registration order.
    static bool AtRunEnd(std::function<void()> fn);
    static void RunEnd();
};

}  // namespace engine

#define ENGINE_REGISTER_BACKEND(...) \
    [[maybe_unused]] static const bool ENGINE_CONCAT(kBackend_, __LINE__) = ::engine::Backends::Register(__VA_ARGS__)
