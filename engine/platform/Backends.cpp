/*
 * Collects backend specs and end-of-run callbacks in two process-wide lists, handing the specs out
 * sorted and running the callbacks on request.
 */
#include "engine/platform/Backends.h"

#include <algorithm>

namespace engine {

namespace {
// Built on first use, because registrations run during static initialisation, possibly before this
// file's own globals.
std::vector<BackendSpec>& List() {
    static std::vector<BackendSpec> list;
    return list;
}
std::vector<std::function<void()>>& Ends() {
    static std::vector<std::function<void()>> list;
    return list;
}
}  // namespace

bool Backends::AtRunEnd(std::function<void()> fn) {
    Ends().push_back(std::move(fn));
    return true;
}

void Backends::RunEnd() {
    for (auto& fn : Ends()) fn();
}

bool Backends::Register(BackendSpec spec) {
    List().push_back(std::move(spec));
    return true;
}

std::vector<BackendSpec> Backends::All() {
    auto out = List();
    // Stable, so equal orders keep their registration order.
    std::stable_sort(out.begin(), out.end(), [](auto& a, auto& b) { return a.order < b.order; });
    return out;
}

}  // namespace engine
