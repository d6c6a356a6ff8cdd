#pragma once
// A plain SDL window with no renderer: the fallback window backend when none is installed.
#include <memory>

#include "engine/core/Runtime.h"

namespace engine {

std::unique_ptr<System> MakeBasicWindow(int width, int height, bool headless);

}  // namespace engine
