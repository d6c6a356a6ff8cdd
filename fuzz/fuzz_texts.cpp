// A text table (one language's texts): read and looked up.
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "game/flow/LocalizedText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Init();
    auto table = game::LocalizedText::ReadTable(std::string(reinterpret_cast<const char*>(data), size), "fuzz/en.json");
    for (const char* key : {"title_tap", "loading", "", "a"}) (void)game::LocalizedText::Find(table, key);
    return 0;
}
