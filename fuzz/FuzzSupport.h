#pragma once
// Shared by the content fuzz targets: one quiet set-up per process, and the split of one input
// into several files (templates that name each other, a skeleton and a look on it).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzz {

// Quiets the log and resets the runtime once per process.
void Init();

// The input as text, cut into at most `maxParts` parts at lines holding only "===".
std::vector<std::string> SplitParts(const std::uint8_t* data, std::size_t size, std::size_t maxParts);

}  // namespace fuzz
